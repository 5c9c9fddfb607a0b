// Death and respawn on a zone seated through its real admission, with every
// back-end a loopback fake: a fallen player whose starts are all blocked, or
// who has none, wakes where it lies; rows that cannot wake leave the player
// down while the creature's row is still stamped and the player_died event
// reaches telemetry-service; a player who leaves while down departs from its
// wake point. The keeper's rules themselves, as tables.

#include "Components/BoxComponent.h"
#include "EngineUtils.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerStart.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelDamageTypes.h"
#include "VandrelRespawn.h"
#include "VandrelSeatWorld.h"

#include <cmath>
#include <limits>

namespace
{
const std::string IdAsk = "6b7c1f2e-1111-4a2b-8c3d-0000000000d1";
const std::string IdBryn = "6b7c1f2e-1111-4a2b-8c3d-0000000000d2";

// The refusal table comes first, then the deadline, the departure point and the result words. The
// rules are called directly with plain values, so no world or zone is started here.
TEST(VandrelRespawnRules, RowsThatCannotWakeAreNamedAndTheDeadlineIsInclusive)
{
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	const double Inf = std::numeric_limits<double>::infinity();
	struct FCase
	{
		bool bDelay;
		double Delay;
		bool bFraction;
		double Fraction;
	};
	// Each entry breaks one thing: a row is missing, the delay is zero, negative or not finite, or
	// the fraction is 0, above 1 or not a number. A delay must be finite and above 0, a fraction
	// above 0 and at most 1.
	const FCase Refused[] = {{false, 0, true, 1}, {true, 10, false, 0},  {true, 0, true, 1},
	                         {true, -5, true, 1}, {true, NaN, true, 1},  {true, Inf, true, 1},
	                         {true, 10, true, 0}, {true, 10, true, 1.5}, {true, 10, true, NaN}};
	for (const FCase& Case : Refused)
	{
		// Answers for the content rows. A missing row returns false and leaves Value untouched, so
		// ReadRows has to go by the return value.
		const auto Lookup = [&Case](FName Row, double& Value)
		{
			const bool bDelayRow = Row == FName(TEXT("respawn_delay_seconds"));
			if (bDelayRow ? !Case.bDelay : !Case.bFraction)
			{
				return false;
			}
			Value = bDelayRow ? Case.Delay : Case.Fraction;
			return true;
		};
		FVandrelRespawnRows Rows;
		FString Error;
		EXPECT_FALSE(VandrelRespawn::ReadRows(Lookup, Rows, Error)) << Case.Delay << " " << Case.Fraction;
		EXPECT_TRUE(Error.Contains(TEXT("respawn_"))) << TCHAR_TO_UTF8(*Error);
		// The delay stays 0 even where 10 was readable and only the fraction was bad: a refused
		// read hands over nothing partial.
		EXPECT_EQ(Rows.DelaySeconds, 0.0);
		// Down since 100 with a delay of 10, the player is long past due at 200, yet without
		// readable rows the verdict is NoRow and not Wake.
		EXPECT_EQ(VandrelRespawn::JudgeDown(true, false, 100, 10, 200), EVandrelDownVerdict::NoRow);
	}
	// The deadline is 100 + 10 = 110. At 109.99 the player still waits, at exactly 110.0 it wakes,
	// and a late look at 125 wakes it too.
	EXPECT_EQ(VandrelRespawn::JudgeDown(true, true, 100, 10, 109.99), EVandrelDownVerdict::Wait);
	EXPECT_EQ(VandrelRespawn::JudgeDown(true, true, 100, 10, 110.0), EVandrelDownVerdict::Wake);
	EXPECT_EQ(VandrelRespawn::JudgeDown(true, true, 100, 10, 125.0), EVandrelDownVerdict::Wake);
	// A player who is not down is Alive, even when the other numbers say the deadline has passed.
	EXPECT_EQ(VandrelRespawn::JudgeDown(false, true, 100, 10, 125.0), EVandrelDownVerdict::Alive);

	FVandrelZoneDown Down;
	Down.Starts.Add({FName(TEXT("Rot_A")), FVector(-1200, 300, 96), FRotator::ZeroRotator});
	const FVector Corpse(4200, 7800, 20);
	// The first start held at death is where a departure is recorded. With no down record, or one
	// without starts, the point passed in comes back unchanged.
	EXPECT_EQ(VandrelRespawn::DeparturePoint(&Down, Corpse), FVector(-1200, 300, 96));
	EXPECT_EQ(VandrelRespawn::DeparturePoint(nullptr, Corpse), Corpse);
	EXPECT_EQ(VandrelRespawn::DeparturePoint(&Down, Corpse), FVector(-1200, 300, 96));
	Down.Starts.Empty();
	EXPECT_EQ(VandrelRespawn::DeparturePoint(&Down, Corpse), Corpse);

	for (const auto& [Result, Word] : {std::pair{EVandrelRespawnResult::Woke, TEXT("woke")},
	                                   std::pair{EVandrelRespawnResult::WokeInPlace, TEXT("woke_in_place")},
	                                   std::pair{EVandrelRespawnResult::LeftFirst, TEXT("left_first")},
	                                   std::pair{EVandrelRespawnResult::NoRow, TEXT("no_row")},
	                                   std::pair{static_cast<EVandrelRespawnResult>(9), TEXT("unknown")}})
	{
		// The value 9 lies outside the named results and must still give a word, so a metric label
		// or log line built from it is never blank.
		EXPECT_EQ(FString(VandrelRespawn::EndWord(Result)), Word);
	}
}

// The number of keys at the top of the JSON object that starts at Text[From].
int32 TopKeys(const std::string& Text, size_t From)
{
	int32 Depth = 0;
	int32 Keys = 0;
	bool bInString = false;
	for (size_t At = From; At < Text.size(); ++At)
	{
		const char C = Text[At];
		if (bInString)
		{
			// A quote closes the string unless a backslash stands before it. Braces and commas
			// inside strings are skipped this way and cannot disturb the depth.
			bInString = C != '"' || Text[At - 1] == '\\';
			continue;
		}
		if (C == '"')
		{
			bInString = true;
			// A string that opens right after '{' or ',' at the top level is a key.
			size_t Before = At - 1;
			// The walk back cannot run off the front, because the object's own opening brace lies
			// before any string in it.
			while (Text[Before] == ' ')
			{
				--Before;
			}
			// A string value follows a colon and is not counted. In {"a":"b","c":{"d":1}} the keys
			// a and c count, b is a value and d sits at depth 2, so the answer is 2.
			Keys += Depth == 1 && (Text[Before] == '{' || Text[Before] == ',') ? 1 : 0;
		}
		else if (C == '{' || C == '[')
		{
			++Depth;
		}
		else if (C == '}' || C == ']')
		{
			// Back at depth 0 the object is complete. Stopping here keeps later events in the same
			// batch out of the count.
			if (--Depth == 0)
			{
				break;
			}
		}
	}
	return Keys;
}

class VandrelZoneRespawn : public FVandrelSeatWorldTest
{
protected:
	// Brings the zone up with the two rows as given. An ASSERT in here returns only from this
	// helper, so tests still check what they use afterwards.
	void StartWith(const std::string& Delay, const std::string& Fraction)
	{
		ServeContent({{"respawn_delay_seconds", Delay}, {"respawn_health_fraction", Fraction}});
		ASSERT_NE(StartSeatZone(), nullptr);
		Character->On("POST", "/characters/{}/departure").Answer(FFakeAnswer::Json(200, "{}"));
		Keeper = GameMode->GetRespawnKeeper();
		ASSERT_NE(Keeper, nullptr);
	}
	// A seated player with a sized health pool.
	AVandrelCharacter* SeatedPawn(const std::string& Id, const std::string& Name,
	                              AVandrelPlayerController*& OutController)
	{
		OutController = Seat(Id, Name);
		// ASSERT needs a function returning void, so this one records the failure with EXPECT and
		// returns null; the caller stops the test on that null.
		EXPECT_NE(OutController, nullptr);
		auto* Pawn = OutController != nullptr ? Cast<AVandrelCharacter>(OutController->GetPawn()) : nullptr;
		EXPECT_NE(Pawn, nullptr);
		if (Pawn != nullptr)
		{
			Pawn->SetStats({{FName(TEXT("health")), 100.f}, {FName(TEXT("stamina")), 40.f}});
		}
		return Pawn;
	}
	AVandrelCreature* Myrvarg()
	{
		FVandrelCreatureDefinition Row;
		Row.Id = FName(TEXT("myrvarg"));
		Row.DisplayName = FText::FromString(TEXT("Myrvarg"));
		Row.Stats.Add(FName(TEXT("health")), 500.f);
		const FVector Where(0.0, -3500.0, 100.0);
		auto* Creature =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		EXPECT_TRUE(Creature->InitialiseFromDefinition(Row, 4));
		return Creature;
	}
	// The blow of 1000 is ten times the health pool SeatedPawn sets. No instigating controller is
	// passed, so the creature is named only as the damage causer.
	static void Kill(AVandrelCharacter* Pawn, AVandrelCreature* Killer)
	{
		UGameplayStatics::ApplyDamage(Pawn, 1000.f, nullptr, Killer,
		                              UVandrelCreatureAttackDamage::StaticClass());
	}
	// Puts up a solid cube, 800 units a side since the extent is a half size, centred on the
	// point.
	void Block(const FVector& Where)
	{
		AActor* Box = World->SpawnActor<AActor>(Where, FRotator::ZeroRotator);
		UBoxComponent* Shape = NewObject<UBoxComponent>(Box, FName(TEXT("Wall")));
		Shape->SetBoxExtent(FVector(400.0, 400.0, 400.0));
		Shape->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Box->SetRootComponent(Shape);
		Shape->RegisterComponent();
		// A bare actor has no root component to hold its spawn location, so the box is placed
		// again once it is the root. Without this the wall could stand at the origin.
		Shape->SetWorldLocation(Where);
	}
	// The converted text lives only until the end of this statement; returning a std::string
	// copies it in time.
	std::string Page() const { return TCHAR_TO_UTF8(*GameMode->BuildMetricsPage()); }

	// Borrowed from the game mode and filled in by StartWith; null before that.
	const FVandrelRespawn* Keeper = nullptr;
};

TEST_F(VandrelZoneRespawn, APlayerWhoseStartsAreAllBlockedOrWhoHasNoneWakesWhereItLies)
{
	StartWith("2", "1");
	AVandrelCreature* Killer = Myrvarg();
	AVandrelPlayerController* Controller = nullptr;
	AVandrelCharacter* Pawn = SeatedPawn(IdAsk, "Ask", Controller);
	ASSERT_NE(Pawn, nullptr);
	for (TActorIterator<APlayerStart> It(World); It; ++It)
	{
		// The walls go up only after the player is seated, so its admission still finds the starts
		// open.
		Block(It->GetActorLocation());
	}
	Kill(Pawn, Killer);
	ASSERT_EQ(Keeper->NumDown(), 1);
	// Only the count is kept, not the record, since the record is gone once the player wakes.
	const int32 Starts = Keeper->FindDown(FVandrelRespawn::KeyOf(Pawn))->Starts.Num();
	EXPECT_EQ(Starts, 2) << "the two starts of its arrival marker";
	const FVector Lying = Pawn->GetActorLocation();
	ASSERT_TRUE(FramesUntil([&] { return Keeper->NumDown() == 0; }));
	EXPECT_EQ(Pawn->GetActorLocation(), Lying);
	// A fraction of 1 on a pool of 100 gives 100 again.
	EXPECT_FLOAT_EQ(Pawn->GetHealth(), 100.f);
	EXPECT_EQ(Log.CountContaining(Utf("zone dezazar: character " + IdAsk + " woke where it lay at ")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT(": all 2 start(s) refused the capsule, at 1.00 of every pool")), 1);

	// With no start left on the map, the same.
	for (TActorIterator<APlayerStart> It(World); It; ++It)
	{
		It->Destroy();
	}
	Driver->StepFrames(1);
	// The same pawn falls a second time, which also shows that a woken player can be held down
	// again.
	Kill(Pawn, Killer);
	ASSERT_EQ(Keeper->NumDown(), 1);
	// One line across both deaths: the first death still had two starts to name, so only the
	// second announces the place where the body lies.
	EXPECT_EQ(Log.CountContaining(Utf("wakes at where it lies in 2 s")), 1);
	ASSERT_TRUE(FramesUntil([&] { return Keeper->NumDown() == 0; }));
	EXPECT_EQ(Log.CountContaining(TEXT(": this map has no start to wake it on, at 1.00 of every pool")), 1);
	EXPECT_EQ(Keeper->GetResultCount(EVandrelRespawnResult::WokeInPlace), 2);
	// The closing newline ends the number, so a count of 20 or more could not pass for 2.
	EXPECT_NE(Page().find("vandrel_zone_respawns_total{region=\"dezazar\",result=\"woke_in_place\"} 2\n"),
	          std::string::npos);
}

TEST_F(VandrelZoneRespawn, RowsThatCannotWakeLeaveThePlayerDownYetTheRowIsStampedAndTheDeathReported)
{
	// The delay of 10 is good and only the fraction is out of range, yet that alone must stop
	// every wake.
	StartWith("10", "1.5");
	AVandrelCreature* Killer = Myrvarg();
	AVandrelPlayerController* AskController = nullptr;
	AVandrelPlayerController* BrynController = nullptr;
	AVandrelCharacter* Ask = SeatedPawn(IdAsk, "Ask", AskController);
	AVandrelCharacter* Bryn = SeatedPawn(IdBryn, "Bryn", BrynController);
	ASSERT_NE(Ask, nullptr);
	ASSERT_NE(Bryn, nullptr);
	// Ask strikes the creature first so that it holds a row for Ask; 8 of its 500 health leaves it
	// alive to kill both players.
	UGameplayStatics::ApplyDamage(Killer, 8.f, AskController, Ask,
	                              UVandrelCreatureAttackDamage::StaticClass());
	ASSERT_NE(Killer->FindAttribution(Utf(IdAsk)), nullptr);

	Kill(Ask, Killer);
	Kill(Bryn, Killer);
	EXPECT_EQ(Keeper->NumDown(), 0) << "nothing is held";
	EXPECT_EQ(Keeper->GetResultCount(EVandrelRespawnResult::NoRow), 2);
	EXPECT_TRUE(Killer->FindAttribution(Utf(IdAsk))->bDied);
	// Two deaths, one explanation. The lines about each single death below are counted twice.
	EXPECT_EQ(
	    Log.CountContaining(TEXT("a player died and the respawn cannot wake them: respawn_health_fraction is "
	                             "1.5, outside (0, 1]. They stay down until they leave, counted no_row, "
	                             "until a publish carries the rows. Said once.")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT("died to myrvarg after ")), 2);
	EXPECT_EQ(Log.CountContaining(TEXT("; stays down (no_row)")), 2);
	// Twenty seconds is twice the delay, so a wake that went by the good row alone would have
	// happened by now.
	Driver->StepSeconds(20.0, 0.25f);
	EXPECT_EQ(Ask->GetHealth(), 0.f) << "down until it leaves";

	// The death reaches telemetry-service with exactly seven keys and no character.
	GameMode->FlushTelemetry();
	std::string Event;
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    for (const FFakeRequest& Request : Received(*Telemetry, "POST", "/events"))
		    {
			    if (Request.Body.find("player_died") != std::string::npos)
			    {
				    Event = Request.Body;
				    return true;
			    }
		    }
		    // Flushed again on each round, so an event that missed the first flush still goes out
		    // while the test waits.
		    GameMode->FlushTelemetry();
		    return false;
	    }));
	const size_t Type = Event.find("\"event_type\":\"player_died\"");
	ASSERT_NE(Type, std::string::npos) << Event;
	// The nearest brace before the type opens the event itself, provided no nested object comes
	// before event_type.
	const size_t Open = Event.rfind('{', Type);
	EXPECT_EQ(TopKeys(Event, Open), 7) << Event.substr(Open);
	// The cut runs from the event's opening brace to the first closing brace after the payload
	// key, which takes in a flat payload whole.
	const std::string Died = Event.substr(Open, Event.find('}', Event.find("\"payload\"", Open)) - Open);
	EXPECT_EQ(Died.find("character_id"), std::string::npos) << Died;
	// The id is searched for by value too, in case it travels under another key.
	EXPECT_EQ(Died.find(IdAsk), std::string::npos);
	EXPECT_NE(Died.find("\"region_id\":\"dezazar\""), std::string::npos) << Died;
	EXPECT_NE(Died.find("\"calling_id\":\"weaver\""), std::string::npos) << Died;
	EXPECT_NE(Died.find("\"level\":3"), std::string::npos) << Died;
	EXPECT_NE(Died.find("\"creature\":\"myrvarg\""), std::string::npos) << Died;
}

TEST_F(VandrelZoneRespawn, APlayerWhoLeavesWhileDownDepartsFromItsWakePointAndCountsLeftFirst)
{
	StartWith("10", "0.5");
	AVandrelCreature* Killer = Myrvarg();
	AVandrelPlayerController* Controller = nullptr;
	AVandrelCharacter* Pawn = SeatedPawn(IdAsk, "Ask", Controller);
	ASSERT_NE(Pawn, nullptr);
	// Moved away from its starts before it dies, so the body's place and the wake point cannot be
	// mistaken for each other.
	Pawn->SetActorLocation(FVector(2500.0, 2500.0, 100.0));
	Kill(Pawn, Killer);
	const FVandrelZoneDown* Down = Keeper->FindDown(FVandrelRespawn::KeyOf(Pawn));
	ASSERT_NE(Down, nullptr);
	ASSERT_FALSE(Down->Starts.IsEmpty());
	// Copied before the player leaves, because the departure ends the down record that Down points
	// to.
	const FVector Wake = Down->Starts[0].Location;
	const FString StartName = Down->Starts[0].StartName.ToString();
	FVector Answered;
	EXPECT_TRUE(Keeper->WakePointOf(Controller, Answered));
	EXPECT_EQ(Answered, Wake);

	Leave(Controller);
	const std::string Path = "/characters/" + IdAsk + "/departure";
	ASSERT_TRUE(UntilReceived(*Character, "POST", Path, 1));
	const std::string Body = Received(*Character, "POST", Path)[0].Body;
	// The cast drops any fraction toward zero, so -1200.5 would be written -1200. The closing
	// brace keeps a z of 96 from matching 960.
	const std::string Expected = "\"position\":{\"x\":" + std::to_string(static_cast<int64>(Wake.X)) +
	                             ",\"y\":" + std::to_string(static_cast<int64>(Wake.Y)) +
	                             ",\"z\":" + std::to_string(static_cast<int64>(Wake.Z)) + "}";
	EXPECT_NE(Body.find(Expected), std::string::npos) << Body << " wanted " << Expected;
	EXPECT_EQ(Keeper->GetResultCount(EVandrelRespawnResult::LeftFirst), 1);
	// Leaving ends the hold at once, so no wake is left pending for a player who is gone.
	EXPECT_EQ(Keeper->NumDown(), 0);
	EXPECT_EQ(Log.CountContaining(Utf("zone dezazar: character " + IdAsk +
	                                  " left while down; the departure recorded its wake point ") +
	                              StartName + TEXT(", where the next admission seats it")),
	          1);
	EXPECT_NE(Page().find("vandrel_zone_respawns_total{region=\"dezazar\",result=\"left_first\"} 1\n"),
	          std::string::npos);
}
} // namespace
