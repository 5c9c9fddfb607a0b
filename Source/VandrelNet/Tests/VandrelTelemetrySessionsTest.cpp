// The zone's session ledger on a driven monotonic clock: sessions open once
// per controller and only for a character id that is a UUID, beat on their
// grid (once per stall), end with their duration, and a controller that
// vanished is never confused with a later one in its object slot.

#include "VandrelTelemetrySessions.h"
#include "HAL/PlatformTime.h"
#include "UObject/Object.h"
#include "UObject/UObjectArray.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelServiceGlue.h"
#include "VandrelTelemetryService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The first id has upper-case hex digits in its first group, so the checks against ToLower() show
// that the ledger lower-cases the id it is given. The other two are in lower case already.
const FString CharacterA = TEXT("61E5DEAC-2f4a-4b8c-9d1e-000000000001");
const FString CharacterB = TEXT("61e5deac-2f4a-4b8c-9d1e-000000000002");
const FString CharacterC = TEXT("61e5deac-2f4a-4b8c-9d1e-000000000003");

// The monotonic clock at 1000 s and the wall clock at 2026-09-25 12:00 UTC,
// both moving only when the test says.
class VandrelTelemetrySessions : public testing::Test
{
protected:
	void SetUp() override
	{
		FPlatformTime::SetTestClock(1000.0);
		FDateTime::SetTestUtcNow(FDateTime(2026, 9, 25, 12, 0, 0));
	}
	void TearDown() override
	{
		// The test clocks are set through static calls and belong to the whole process. Without
		// these two calls the next test in the program would run on a stopped clock.
		FDateTime::ClearTestUtcNow();
		FPlatformTime::ClearTestClock();
	}
	// Moves both clocks to monotonic second Seconds.
	static void At(double Seconds) { FPlatformTime::AdvanceTestClock(Seconds - FPlatformTime::Seconds()); }
	static double Now() { return FPlatformTime::Seconds(); }
	static FDateTime Utc() { return FDateTime::UtcNow(); }

	// gtest builds a fresh fixture for each test, so neither open sessions nor a changed heartbeat
	// period carry over from one to the next.
	FVandrelTelemetrySessions Ledger;
};

TEST_F(VandrelTelemetrySessions, ASessionBeatsOnItsGridAndEndsWithItsDuration)
{
	UObject* Controller = NewObject<UObject>();
	// The grid below is worked out from this default period.
	EXPECT_EQ(Ledger.GetHeartbeatSeconds(), 300.0);

	FVandrelTelemetryEvent Start;
	// The region goes in with a capital letter and is expected back in lower case, like the
	// character id.
	ASSERT_TRUE(Ledger.Open(Controller, CharacterA, TEXT("Dezazar"), Utc(), Now(), Start));
	EXPECT_EQ(Start.EventType, FString(TEXT("session_start")));
	EXPECT_EQ(Start.Value, 0.0);
	EXPECT_EQ(Start.CharacterId, CharacterA.ToLower());
	EXPECT_EQ(Start.RegionId, FString(TEXT("dezazar")));
	EXPECT_EQ(Start.Time, FDateTime(2026, 9, 25, 12, 0, 0));
	EXPECT_EQ(Start.Session.Len(), 36);
	EXPECT_TRUE(VandrelNet::IsUuid(Start.Session));
	EXPECT_EQ(Start.Session, Start.Session.ToLower());
	EXPECT_TRUE(Start.Reason.IsEmpty());

	// A refused call must leave its out parameter as it was. This event stays at its defaults and
	// serves again for the second Close further down.
	FVandrelTelemetryEvent Untouched;
	// The character differs from the first call's, so it is the controller that decides whether a
	// session is already open.
	EXPECT_FALSE(Ledger.Open(Controller, CharacterB, TEXT("dezazar"), Utc(), Now(), Untouched));
	EXPECT_EQ(Untouched, FVandrelTelemetryEvent()) << "a second open of the same controller emits nothing";
	EXPECT_EQ(Ledger.Num(), 1);

	// Monotonic second -> the value of the one heartbeat due then, or none.
	const std::pair<double, double> Beats[] = {{1060.0, -1.0},   {1300.0, 300.0}, {1310.0, -1.0},
	                                           {2000.0, 1000.0}, {2199.0, -1.0},  {2200.0, 1200.0}};
	// The grid runs from the open: 1300, 1600, 1900, 2200. By 2000 the points 1600 and 1900 have
	// both passed, yet one beat goes out, with the real age 2000 - 1000 = 1000. The next one is
	// due at 2200, still on the grid, and not at 2000 + 300 = 2300; that is why 2199 is silent.
	for (const auto& [Second, Value] : Beats)
	{
		At(Second);
		const TArray<FVandrelTelemetryEvent> Due = Ledger.EmitHeartbeats(Utc(), Now());
		// A negative value in the table stands for no beat at that second.
		if (Value < 0.0)
		{
			EXPECT_EQ(Due.Num(), 0) << Second;
			continue;
		}
		ASSERT_EQ(Due.Num(), 1) << Second << ": one beat, not one per missed grid point";
		EXPECT_EQ(Due[0].EventType, FString(TEXT("session_heartbeat")));
		EXPECT_EQ(Due[0].Value, Value);
		EXPECT_EQ(Due[0].Session, Start.Session);
		// A late beat carries the wall time at which it was emitted, not that of the grid point it
		// missed: second 2000 gives 12:16:40.
		EXPECT_EQ(Due[0].Time, FDateTime(2026, 9, 25, 12, 0, 0) + FTimespan::FromSeconds(Second - 1000.0));
	}

	// The end reports the whole stay, 4600 - 1000 = 3600, and not the time since the last beat at
	// 2200.
	At(4600.0);
	FVandrelTelemetryEvent End;
	ASSERT_TRUE(Ledger.Close(Controller, TEXT("logout"), Utc(), Now(), End));
	EXPECT_EQ(End.EventType, FString(TEXT("session_end")));
	EXPECT_EQ(End.Value, 3600.0);
	EXPECT_EQ(End.Reason, FString(TEXT("logout")));
	EXPECT_EQ(End.Session, Start.Session);
	// The first Close removed the entry, so a repeated logout finds nothing and emits no second
	// end.
	EXPECT_FALSE(Ledger.Close(Controller, TEXT("logout"), Utc(), Now(), Untouched));
	EXPECT_EQ(Untouched, FVandrelTelemetryEvent());
	At(9000.0);
	EXPECT_EQ(Ledger.EmitHeartbeats(Utc(), Now()).Num(), 0) << "nothing beats after the end";

	// The body of a start and an end, exactly; no account id anywhere.
	const FString Body = VandrelTelemetryService::WriteEventsBody({Start, End});
	const FString Session = Start.Session;
	EXPECT_EQ(Body,
	          TEXT("{\"events\":[{\"event_type\":\"session_start\",\"time\":\"2026-09-25T12:00:00.000Z\","
	               "\"character_id\":\"61e5deac-2f4a-4b8c-9d1e-000000000001\",\"region_id\":\"dezazar\","
	               "\"value\":0,\"payload\":{\"session\":\"") +
	              Session +
	              TEXT("\"}},{\"event_type\":\"session_end\",\"time\":\"2026-09-25T13:00:00.000Z\","
	                   "\"character_id\":\"61e5deac-2f4a-4b8c-9d1e-000000000001\",\"region_id\":\"dezazar\","
	                   "\"value\":3600,\"payload\":{\"session\":\"") +
	              Session + TEXT("\",\"reason\":\"logout\"}}]}"));

	// Joining again is a new session.
	FVandrelTelemetryEvent Again;
	ASSERT_TRUE(Ledger.Open(Controller, CharacterA, TEXT("dezazar"), Utc(), Now(), Again));
	// Controller and character are the same as before, so a new id shows that it is made for each
	// open and not derived from either.
	EXPECT_NE(Again.Session, Start.Session);
	Controller->ConditionalBeginDestroy();
}

TEST_F(VandrelTelemetrySessions, OnlyACharacterIdThatIsAUuidOpensASession)
{
	UObject* Controller = NewObject<UObject>();
	// In order: empty, a plain name, a UUID without dashes, one in braces, one with a letter that
	// is no hex digit, one with a leading space and a digit short, and one a digit too long. The
	// one with the space is still 36 characters, so a check of the length alone would let it pass.
	for (const TCHAR* Id :
	     {TEXT(""), TEXT("zone-host-07"), TEXT("61e5deac2f4a4b8c9d1e000000000001"),
	      TEXT("{61e5deac-2f4a-4b8c-9d1e-000000000001}"), TEXT("61e5deac-2f4a-4b8c-9d1e-00000000000g"),
	      TEXT(" 61e5deac-2f4a-4b8c-9d1e-00000000001"), TEXT("61e5deac-2f4a-4b8c-9d1e-0000000000012")})
	{
		FVandrelTelemetryEvent Out;
		EXPECT_FALSE(Ledger.Open(Controller, Id, TEXT("dezazar"), Utc(), Now(), Out)) << FString(Id).ToUtf8();
		EXPECT_EQ(Out, FVandrelTelemetryEvent());
	}
	EXPECT_EQ(Ledger.Num(), 0);
	Controller->ConditionalBeginDestroy();
}

TEST_F(VandrelTelemetrySessions, TheHeartbeatHasAFloorOfThirtySeconds)
{
	// Zero does not turn heartbeats off but gives the floor, as does a negative period. NaN
	// compares false with every number, so a bare "less than 30" test would let it through; the
	// clamp has to catch it as well.
	const std::pair<double, double> Cases[] = {{0.0, 30.0},
	                                           {30.0, 30.0},
	                                           {45.0, 45.0},
	                                           {-5.0, 30.0},
	                                           {29.9, 30.0},
	                                           {300.0, 300.0},
	                                           {std::numeric_limits<double>::quiet_NaN(), 30.0}};
	for (const auto& [Seconds, Expected] : Cases)
	{
		Ledger.SetHeartbeatSeconds(Seconds);
		EXPECT_EQ(Ledger.GetHeartbeatSeconds(), Expected) << Seconds;
	}

	// A 45-second grid from 1000.
	UObject* Controller = NewObject<UObject>();
	// This replaces the 30 left by the last case, and comes before Open so that the first beat is
	// planned with it.
	Ledger.SetHeartbeatSeconds(45.0);
	FVandrelTelemetryEvent Start;
	ASSERT_TRUE(Ledger.Open(Controller, CharacterB, TEXT("dezazar"), Utc(), Now(), Start));
	// A beat is due on the grid second itself: nothing at 1044, one at 1045, nothing at 1089, one
	// at 1090.
	At(1044.0);
	EXPECT_EQ(Ledger.EmitHeartbeats(Utc(), Now()).Num(), 0);
	At(1045.0);
	EXPECT_EQ(Ledger.EmitHeartbeats(Utc(), Now()).Num(), 1);
	At(1089.0);
	EXPECT_EQ(Ledger.EmitHeartbeats(Utc(), Now()).Num(), 0);
	At(1090.0);
	EXPECT_EQ(Ledger.EmitHeartbeats(Utc(), Now()).Num(), 1);
	Controller->ConditionalBeginDestroy();
}

TEST_F(VandrelTelemetrySessions, AShutdownEndsEverySessionAndLeavesTheLedgerEmpty)
{
	UObject* Controllers[] = {NewObject<UObject>(), NewObject<UObject>(), NewObject<UObject>()};
	const FString Characters[] = {CharacterA, CharacterB, CharacterC};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		FVandrelTelemetryEvent Start;
		ASSERT_TRUE(Ledger.Open(Controllers[Index], Characters[Index], TEXT("dezazar"), Utc(), Now(), Start));
		// The sessions open at 1000, 1010 and 1020 and the loop leaves the clock at 1030, so at
		// the shutdown they are 30, 20 and 10 seconds old.
		At(Now() + 10.0);
	}
	const TArray<FVandrelTelemetryEvent> Ends = Ledger.CloseAll(TEXT("shutdown"), Utc(), Now());
	ASSERT_EQ(Ends.Num(), 3);
	// Matching by index relies on CloseAll returning the ends in the order in which the sessions
	// were opened.
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Ends[Index].EventType, FString(TEXT("session_end")));
		EXPECT_EQ(Ends[Index].Reason, FString(TEXT("shutdown")));
		EXPECT_EQ(Ends[Index].CharacterId, Characters[Index].ToLower());
		EXPECT_EQ(Ends[Index].Value, 30.0 - 10.0 * Index);
	}
	EXPECT_EQ(Ledger.Num(), 0);
	FVandrelTelemetryEvent Out;
	EXPECT_FALSE(Ledger.Close(Controllers[0], TEXT("logout"), Utc(), Now(), Out))
	    << "a logout after the shutdown finds nothing to close";
	for (UObject* Controller : Controllers)
	{
		Controller->ConditionalBeginDestroy();
	}
}

TEST_F(VandrelTelemetrySessions, AControllerThatVanishedIsNotConfusedWithALaterOneInItsSlot)
{
	UObject* Vanished = NewObject<UObject>();
	// The unique id is the object's index in the global object array. It is handed out again after
	// destruction, so it cannot identify a controller by itself.
	const uint32 Slot = Vanished->GetUniqueID();
	FVandrelTelemetryEvent Start;
	ASSERT_TRUE(Ledger.Open(Vanished, CharacterA, TEXT("dezazar"), Utc(), Now(), Start));
	// Gone without a logout, as on a crash path.
	Vanished->ConditionalBeginDestroy();

	// Objects take the oldest free slots first; make them until one lands in the vanished one's.
	TArray<UObject*> Made;
	UObject* Reused = nullptr;
	// Each new object takes one free slot, and no more slots can be free than the array has, so
	// the wanted one must come up within this many attempts. The bound keeps the loop from running
	// forever if slots were not reused.
	const int32 Bound = GetUObjectArray().GetObjectArrayNum() + 1;
	for (int32 Attempt = 0; Attempt < Bound && Reused == nullptr; ++Attempt)
	{
		UObject* Object = NewObject<UObject>();
		// The objects stay alive until the end of the test, so each attempt has to take a further
		// slot. Reused is among them and is destroyed with them.
		Made.Add(Object);
		Reused = Object->GetUniqueID() == Slot ? Object : nullptr;
	}
	ASSERT_NE(Reused, nullptr);

	FVandrelTelemetryEvent Newcomer;
	ASSERT_TRUE(Ledger.Open(Reused, CharacterB, TEXT("dezazar"), Utc(), Now(), Newcomer))
	    << "the newcomer in the same slot gets its own session";
	EXPECT_NE(Newcomer.Session, Start.Session);
	// Opening for the newcomer does not drop the stale entry; both count, though their controllers
	// share a slot number.
	EXPECT_EQ(Ledger.Num(), 2);
	FVandrelTelemetryEvent End;
	ASSERT_TRUE(Ledger.Close(Reused, TEXT("logout"), Utc(), Now(), End));
	EXPECT_EQ(End.Session, Newcomer.Session) << "its logout ends its own session, not the vanished one's";
	// The controller of this session no longer exists, so its end event has to come from what the
	// ledger itself stored.
	const TArray<FVandrelTelemetryEvent> Rest = Ledger.CloseAll(TEXT("shutdown"), Utc(), Now());
	ASSERT_EQ(Rest.Num(), 1);
	EXPECT_EQ(Rest[0].Session, Start.Session);
	for (UObject* Object : Made)
	{
		Object->ConditionalBeginDestroy();
	}
}
} // namespace
