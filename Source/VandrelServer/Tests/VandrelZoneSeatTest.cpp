// The seat after the join, in a dedicated zone of this process against
// loopback back-ends: the sheet, bag, bar, equipment and journal read and
// written onto the seat; a listen host saying why none of them is read; the
// departure body a leaver sends once, and every record of it gone; the session
// ledger's events at telemetry-service on the driven clocks.

#include "Components/CapsuleComponent.h"
#include "Dom/JsonObject.h"
#include "HAL/PlatformTime.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelCharacter.h"
#include "VandrelSeatWorld.h"
#include "VandrelSheetClient.h"
#include "VandrelTelemetryClient.h"

namespace
{
using V = EVandrelPositionSaveVerdict;

// Both ids have the form of a UUID, which a character needs for its telemetry session to be
// measured. The fakes answer the first with an old sheet and the second with a new one.
const std::string IdOld = "6b7c1f2e-1111-4a2b-8c3d-00000000000a";
const std::string IdNew = "6b7c1f2e-1111-4a2b-8c3d-00000000000b";

// Six stats, the number the zone's log line repeats, and level 5 against the ticket's 3, so a
// level taken from the sheet can be told from the one the seat arrived with.
std::string Sheet(const std::string& Id, int32 Version)
{
	return R"({"id":")" + Id +
	       R"(","stats":{"health":120,"stamina":40,"focus":30,"weave":30,"armour":10,)"
	       R"("damage":8.5},"stats_version":)" +
	       std::to_string(Version) + R"(,"stats_model":3,"level":5,"calling_id":"weaver"})";
}

// One filled slot on a bar of eight. Nearly every number in the slot is different, so a value read
// into the wrong field shows up in the checks.
std::string Loadout(const std::string& Id)
{
	return R"({"character_id":")" + Id +
	       R"(","calling_id":"weaver","bar_slots":8,"slots":[{"slot_no":0,"id":"weaver_bind","name":"Bind",)"
	       R"("cost":10,"cost_resource":"weave","cooldown_ms":10200,"gcd_ms":1000,"cast_time_ms":1500,)"
	       R"("range_m":30.0,"min_range_m":2.5,"pressure_multiplier":1.5,"intent":"utility",)"
	       R"("target_kind":"enemy"}]})";
}

// The character id a path names after /characters/.
std::string IdIn(const std::string& Path)
{
	const std::string Mark = "/characters/";
	// The mark is 12 characters long, so for "/characters/abc/quests" the id starts at 12 and ends
	// before the slash at 15. The path has to contain the mark.
	const size_t From = Path.find(Mark) + Mark.size();
	// When nothing follows the id, find gives npos and the count is huge; substr cuts it to the
	// end of the string, so the bare sheet path works too.
	return Path.substr(From, Path.find('/', From) - From);
}

// One telemetry event flattened to plain strings, so that the checks do not have to walk the JSON.
struct FEvent
{
	std::string Type;
	std::string Character;
	std::string Region;
	std::string Session;
	std::string Reason;
	std::string Time;
	// Lies outside the values a session can have, since a start carries 0; a value that was not
	// read could not pass for one.
	double Value = -1.0;
};

// Every event of every batch the fake received, in order.
std::vector<FEvent> EventsAt(const FLoopbackService& Telemetry)
{
	// Built again from all requests on each call, so a test can poll its size while batches
	// arrive.
	std::vector<FEvent> Found;
	for (const FFakeRequest& Request : Telemetry.GetRequests())
	{
		TSharedPtr<FJsonObject> Document;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Utf(Request.Body)), Document) ||
		    !Document.IsValid())
		{
			// A body that is not JSON adds no event, and shows up as a count that is too low.
			continue;
		}
		for (const TSharedPtr<FJsonValue>& Each : Document->GetArrayField(TEXT("events")))
		{
			const TSharedPtr<FJsonObject> Event = Each->AsObject();
			const TSharedPtr<FJsonObject> Payload = Event->GetObjectField(TEXT("payload"));
			FEvent Read;
			Read.Type = Event->GetStringField(TEXT("event_type")).ToUtf8();
			Read.Character = Event->GetStringField(TEXT("character_id")).ToUtf8();
			Read.Region = Event->GetStringField(TEXT("region_id")).ToUtf8();
			Read.Time = Event->GetStringField(TEXT("time")).ToUtf8();
			Read.Value = Event->GetNumberField(TEXT("value"));
			// The session id and the reason are nested in the payload; the other fields sit on the
			// event itself.
			if (Payload.IsValid())
			{
				Read.Session = Payload->GetStringField(TEXT("session")).ToUtf8();
				Read.Reason = Payload->GetStringField(TEXT("reason")).ToUtf8();
			}
			Found.push_back(Read);
		}
	}
	return Found;
}

// The seat tests share these helpers on top of the common seat world. A test calls ServeSeat
// before it seats anyone, because the reads go out as part of the join.
class VandrelZoneSeat : public FVandrelSeatWorldTest
{
protected:
	// The start of the zone's lines; a region given as "Dezazar" is spelt in
	// them as the name table first held it.
	FString Zone() const { return TEXT("zone ") + GameMode->GetRegionId().ToString() + TEXT(": "); }
	// Answers the five reads of a joined seat. Each answer takes its character id from the
	// requested path, so one set of handlers serves several seats at once.
	void ServeSeat()
	{
		Character->On("GET", "/characters/{}")
		    .Handle(
		        [](const FFakeRequest& Request) {
			        // Version 6 is behind the ticket's 7 and version 9 is ahead of it, so a single
			        // handler covers both the stale and the newer sheet.
			        return FFakeAnswer::Json(200,
			                                 Sheet(IdIn(Request.Path), IdIn(Request.Path) == IdOld ? 6 : 9));
		        });
		// The bag's answer carries no version, so the version checked later is one the zone counts
		// itself.
		Character->On("GET", "/characters/{}/inventory")
		    .Handle(
		        [](const FFakeRequest& Request)
		        {
			        return FFakeAnswer::Json(200,
			                                 R"({"character_id":")" + IdIn(Request.Path) +
			                                     R"(","slots":20,"stacks":[{"instance_id":"i-1","item_id":)"
			                                     R"("mat_reed_fibre","quantity":4,"slot_index":0}]})");
		        });
		Character->On("GET", "/characters/{}/loadout")
		    .Handle([](const FFakeRequest& Request)
		            { return FFakeAnswer::Json(200, Loadout(IdIn(Request.Path))); });
		Character->On("GET", "/characters/{}/equipment")
		    .Handle(
		        [](const FFakeRequest& Request)
		        {
			        return FFakeAnswer::Json(200, R"({"character_id":")" + IdIn(Request.Path) +
			                                          R"(","stats_version":3,"worn":[]})");
		        });
		Character->On("GET", "/characters/{}/quests")
		    .Handle(
		        [](const FFakeRequest& Request)
		        { return FFakeAnswer::Json(200, R"({"id":")" + IdIn(Request.Path) + R"(","quests":[]})"); });
	}
};

TEST_F(VandrelZoneSeat, AfterTheJoinTheSheetBagBarEquipmentAndJournalAreReadOntoTheSeat)
{
	ServeContent({});
	ServeSeat();
	ASSERT_NE(StartSeatZone(), nullptr);
	AVandrelPlayerController* Old = Seat(IdOld, "Ysolde");
	AVandrelPlayerController* New = Seat(IdNew, "Bryn");
	ASSERT_NE(Old, nullptr);
	ASSERT_NE(New, nullptr);
	// The answers arrive over several frames and in no fixed order. The wait therefore covers the
	// new seat's bar and bag as well as both outcomes of the sheet, one missing and one applied.
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    return StateOf(New)->GetBar().Version > 0 && StateOf(New)->GetBag().Version > 0 &&
		           GameMode->SeatState.StatsMissing > 0 && GameMode->SeatState.StatsApplied > 0;
	    }));
	// Journal and equipment are not part of the state waited for above, so their requests are
	// awaited at the service.
	ASSERT_TRUE(UntilReceived(*Character, "GET", "/characters/" + IdNew + "/quests", 1));
	ASSERT_TRUE(UntilReceived(*Character, "GET", "/characters/" + IdNew + "/equipment", 1));

	// The ticket named version 7: a sheet at 6 is stale and the pawn carries
	// nothing; one at 9 is newer, which is ordinary.
	const AVandrelCharacter* OldPawn = Cast<AVandrelCharacter>(Old->GetPawn());
	const AVandrelCharacter* NewPawn = Cast<AVandrelCharacter>(New->GetPawn());
	ASSERT_NE(OldPawn, nullptr);
	ASSERT_NE(NewPawn, nullptr);
	// A stale sheet is dropped whole: the pawn's stats stay empty and nothing falls back to the
	// values of version 6.
	EXPECT_TRUE(OldPawn->GetStats().IsEmpty());
	EXPECT_EQ(Log.CountContaining(Utf("zone dezazar: character " + IdOld + " has NO stats -- stale: ")), 1);
	// The end of the same warning is searched for on its own, so the wording between the two parts
	// is left open.
	EXPECT_EQ(Log.CountContaining(
	              TEXT(". Its pawn reads zero for every stat, which is an absence and not a default.")),
	          1);
	// 120 and 8.5 are exact in a float, so plain equality holds.
	EXPECT_EQ(NewPawn->GetStat(TEXT("health")), 120.0f);
	EXPECT_EQ(NewPawn->GetStat(TEXT("damage")), 8.5f);
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("", Utf("zone dezazar: character " + IdNew + "'s pawn now carries 6 stat(s) at v9"))));
	EXPECT_EQ(GameMode->SeatState.StatsMissing, 1);
	EXPECT_EQ(GameMode->SeatState.StatsApplied, 1);
	EXPECT_EQ(StateOf(New)->GetCharacterLevel(), 5) << "the sheet's level replaces the ticket's";
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "", Utf("zone dezazar: character " + IdNew + " is level 5 on its sheet (was 3 on this zone)"))));

	// The bag and the bar built from the loadout, on the player state.
	const FVandrelBagSnapshot Bag = StateOf(New)->GetBag();
	// The first bag a seat receives is version 1. It stays 1 only if the read was applied once.
	EXPECT_EQ(Bag.Version, 1);
	EXPECT_EQ(Bag.Slots, 20);
	ASSERT_EQ(Bag.Stacks.Num(), 1);
	EXPECT_EQ(Bag.Stacks[0].Quantity, 4);
	const FVandrelBar Bar = StateOf(New)->GetBar();
	EXPECT_EQ(Bar.BarSlots, 8);
	ASSERT_EQ(Bar.Slots.Num(), 1);
	const FVandrelBarSlot& Slot = Bar.Slots[0];
	EXPECT_EQ(Slot.SlotNo, 0);
	EXPECT_EQ(Slot.AbilityId, FName(TEXT("weaver_bind")));
	EXPECT_EQ(Slot.Name, TEXT("Bind"));
	EXPECT_EQ(Slot.Cost, 10);
	EXPECT_EQ(Slot.CostResource, FName(TEXT("weave")));
	EXPECT_EQ(Slot.CooldownMs, 10200);
	EXPECT_EQ(Slot.GcdMs, 1000);
	EXPECT_EQ(Slot.CastTimeMs, 1500);
	EXPECT_EQ(Slot.RangeM, 30.0f);
	EXPECT_EQ(Slot.MinRangeM, 2.5f);
	// The loadout is also kept on the server beside the bar that the player state shows; its
	// calling is checked there.
	ASSERT_NE(GameMode->SeatState.FindLoadout(New), nullptr);
	EXPECT_EQ(GameMode->SeatState.FindLoadout(New)->CallingId, FName(TEXT("weaver")));
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "", Utf("zone dezazar: character " + IdNew + "'s bar is 1 slot(s) filled of 8 for weaver"))));
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "", Utf("zone dezazar: character " + IdNew + "'s bag is now version 1: 1 stack(s) in 20 slot(s)"))));
	// Each counter only matters as a zero, so adding them tests both at once.
	EXPECT_EQ(GameMode->SeatState.BagReadsNotSent + GameMode->SeatState.BarReadsNotSent, 0);
	for (const std::string& Id : {IdOld, IdNew})
	{
		for (const char* Tail : {"", "/inventory", "/loadout", "/equipment", "/quests"})
		{
			// Exactly one request for each of the five paths and both characters, ten in all. The
			// empty tail is the sheet itself.
			EXPECT_EQ(Received(*Character, "GET", "/characters/" + Id + Tail).size(), 1u) << Id << Tail;
		}
	}
}

TEST_F(VandrelZoneSeat, AListenHostReadsNothingForItsSeatAndSaysWhyForEachRead)
{
	// A listen server gets no back-end clients, so each read has to take its "not requested"
	// branch.
	ASSERT_NE(StartZone(SeatIni(), EProcessFlavour::Development, NM_ListenServer), nullptr);
	AVandrelPlayerController* Host = World->SpawnActor<AVandrelPlayerController>();
	ASSERT_NE(Host, nullptr);
	ASSERT_NE(StateOf(Host), nullptr);
	// Has to come before PostLogin: the warnings name this character id, and the login is where
	// the reads are tried.
	StateOf(Host)->SetAdmittedCharacter(Utf(IdNew), TEXT("acct-1"));
	GameMode->PostLogin(Host);
	ASSERT_NE(Host->GetPawn(), nullptr);
	const FString Id = Utf(IdNew);
	// One warning for each of the five reads. They do not share a wording, so every line is spelt
	// out in full.
	for (const FString& Line :
	     {ServerLine("Warning", TEXT("zone dezazar: no sheet client on the game instance, so ") + Id +
	                                TEXT("'s pawn will carry zero for every stat")),
	      ServerLine("Warning", TEXT("zone dezazar: the bag of ") + Id +
	                                TEXT(" was not requested -- this process has no craft client (a build or "
	                                     "configuration fault; a listen host takes this branch too)")),
	      ServerLine("Warning",
	                 TEXT("zone dezazar: the bar of ") + Id +
	                     TEXT(" was not requested -- this process has no craft client (a listen host "
	                          "takes this branch too)")),
	      ServerLine("Warning", TEXT("zone dezazar: the equipment of ") + Id +
	                                TEXT(" was not requested -- this process has no equip client (a build or "
	                                     "configuration fault; a listen host takes this branch too)")),
	      ServerLine("Warning",
	                 TEXT("zone dezazar: the journal of ") + Id +
	                     TEXT(" was not requested -- this process has no journal client (a build or "
	                          "configuration fault)"))})
	{
		// A count of one, not mere presence, so a read tried twice would fail.
		EXPECT_EQ(Log.CountLine(Line), 1) << TCHAR_TO_UTF8(*Line);
	}
	// The sheet, bag and bar have counters of their own; for equipment and journal the log line is
	// what gets checked.
	EXPECT_EQ(GameMode->SeatState.StatsMissing, 1);
	EXPECT_EQ(GameMode->SeatState.BagReadsNotSent, 1);
	EXPECT_EQ(GameMode->SeatState.BarReadsNotSent, 1);
	EXPECT_TRUE(Host->ChatHistory.ContainsByPredicate([](const FVandrelChatLine& Line)
	                                                  { return Line.Channel == FName(TEXT("system")); }))
	    << "without a social client the arrival is shown to everybody, the arriving player too";

	// Nor does it send a departure; it says why.
	Leave(Host);
	// The pawn was there to take a position from, so the missing client alone is what stops the
	// departure.
	EXPECT_EQ(GameMode->DepartureState.DeparturesNotSent, 1);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("but the departure was not sent -- this process has no sheet client, which "
	                             "is a build or configuration fault")),
	    1);
	// Neither the login nor the logout may have reached any of the three back-ends.
	for (const FLoopbackService* Service : {Character, Telemetry, Social})
	{
		EXPECT_TRUE(Service->GetRequests().empty()) << Service->GetName();
	}
}

TEST_F(VandrelZoneSeat, ALeaverSendsItsDepartureOnceAndLeavesNoRecordBehind)
{
	ServeContent({});
	ServeSeat();
	Character->On("POST", "/characters/{}/departure").Answer(FFakeAnswer::Json(200, "{}"));
	// The region is given in mixed case. The departure bodies below must still carry it in lower
	// case, while the log lines take their spelling from Zone().
	ASSERT_NE(StartZone(SeatIni(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Landing"),
	                    TEXT("?zone=Dezazar")),
	          nullptr);
	AVandrelPlayerController* Walker = Seat(IdNew, "Bryn");
	AVandrelPlayerController* Ghost = Seat(IdOld, "Ysolde");
	ASSERT_NE(Walker, nullptr);
	ASSERT_NE(Ghost, nullptr);
	// Both seats finish their bar reads before anyone leaves, so the logout meets settled seats.
	ASSERT_TRUE(FramesUntil(
	    [&] { return StateOf(Walker)->GetBar().Version > 0 && StateOf(Ghost)->GetBar().Version > 0; }));
	// A pass run by hand gives the seats position samples, one more kind of record that the logout
	// has to clear. The count above zero makes the later zero mean something.
	GameMode->RunPeriodicPositionSave();
	EXPECT_GT(GameMode->NumPlayerRecords(), 0);

	// The values are exact in binary, so the body can be compared as text: 1234 and 89 appear
	// without decimals and -567.5 with one.
	Walker->GetPawn()->SetActorLocation(FVector(1234.0, -567.5, 89.0));
	Leave(Walker);
	// Kept in a local because UnPossess takes the pawn away from the controller.
	APawn* GhostPawn = Ghost->GetPawn();
	// Released before it is destroyed, so the pawn no longer belongs to the controller when it
	// goes and no location is captured for the leaver. The other way round this would be the
	// walker's case.
	Ghost->UnPossess();
	GhostPawn->Destroy();
	Leave(Ghost);
	const std::string WalkerPath = "/characters/" + IdNew + "/departure";
	const std::string GhostPath = "/characters/" + IdOld + "/departure";
	// The departures are sent asynchronously, so both are awaited before any body is read.
	ASSERT_TRUE(UntilReceived(*Character, "POST", GhostPath, 1));
	ASSERT_TRUE(UntilReceived(*Character, "POST", WalkerPath, 1));
	const FFakeRequest Sent = Received(*Character, "POST", WalkerPath)[0];
	EXPECT_EQ(Sent.Body, R"({"region_id":"dezazar","position":{"x":1234,"y":-567.5,"z":89}})");
	// A departure goes out without an idempotency key, as the periodic save does.
	EXPECT_FALSE(Sent.HasHeader("Idempotency-Key"));
	EXPECT_EQ(Sent.Header("Authorization"), "Bearer tok-character.token");
	// An unknown position is sent as an explicit null; the field is neither left out nor filled
	// with the origin.
	EXPECT_EQ(Received(*Character, "POST", GhostPath)[0].Body, R"({"region_id":"dezazar","position":null})");
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "", Zone() + Utf("character " + IdNew +
	                     " left from X=1234.000 Y=-567.500 Z=89.000 (captured as its pawn was destroyed)"))));
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("", Zone() + Utf("character " + IdOld +
	                                " left from nowhere -- it had no pawn and no captured location"))));
	// Each departure is counted in one of two counters, with or without a position, and there was
	// one of each.
	EXPECT_EQ(GameMode->DepartureState.DeparturesWithPosition, 1);
	EXPECT_EQ(GameMode->DepartureState.DeparturesWithoutPosition, 1);
	EXPECT_TRUE(Log.HasLine(ServerLine("", Zone() + TEXT("player left, 0 now connected"))));
	EXPECT_EQ(GameMode->NumPlayerRecords(), 0) << "every per-player record of the zone went with its player";
	EXPECT_EQ(GameMode->GetTelemetrySessions().Num(), 0);

	// Never sent again, whatever passes.
	Driver->StepSeconds(61.0);
	ASSERT_TRUE(FramesUntil([&] { return GameMode->TelemetryBatchesInFlight() == 0; }));
	// Periodic saves use this same path, so the count of one rules out a late save as well as a
	// second departure.
	EXPECT_EQ(Received(*Character, "POST", WalkerPath).size(), 1u);
	EXPECT_EQ(Received(*Character, "POST", GhostPath).size(), 1u);

	// The same character joining again starts fresh: its reads, a session of
	// its own and a seat in chat.
	AVandrelPlayerController* Again = Seat(IdNew, "Bryn");
	ASSERT_NE(Again, nullptr);
	ASSERT_TRUE(FramesUntil(
	    [&] { return StateOf(Again)->GetBar().Version > 0 && StateOf(Again)->GetBag().Version > 0; }));
	EXPECT_EQ(StateOf(Again)->GetBag().Version, 1) << "a new seat's first bag";
	EXPECT_EQ(GameMode->GetTelemetrySessions().Num(), 1);
	// No pass has run since the new seat, so a sample found here could only be left over from the
	// first one.
	EXPECT_EQ(GameMode->PositionSaveState.FindPositionSample(Again), nullptr);
	// Two for this character over the whole test, one for each time it joined.
	EXPECT_EQ(Received(*Character, "GET", "/characters/" + IdNew + "/loadout").size(), 2u);
}

TEST_F(VandrelZoneSeat, ASessionStartsBeatsOnItsGridAndEndsAtTelemetryService)
{
	ServeContent({});
	ServeSeat();
	ASSERT_NE(StartZone(SeatIni(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Landing"),
	                    TEXT("?zone=Dezazar")),
	          nullptr);
	AVandrelPlayerController* Player = Seat(IdNew, "Bryn");
	ASSERT_NE(Player, nullptr);
	// Sessions are keyed by a weak pointer to the controller, not by the character id.
	const FVandrelTelemetrySession* Open = GameMode->GetTelemetrySessions().Find(FWeakObjectPtr(Player));
	ASSERT_NE(Open, nullptr);
	// Start time and id are copied out now, because the session's entry is gone once the player
	// leaves and the pointer must not be used after that.
	const double Started = Open->StartedAt;
	const std::string Session = Open->SessionId.ToUtf8();

	// Nothing due a minute in; the beat at 300 s; none ten seconds later.
	Driver->StepSeconds(Started + 60.0 - FPlatformTime::Seconds());
	GameMode->FlushTelemetry();
	// Waits for the answer as well as the event: a batch still in flight would hold back the next
	// flush.
	ASSERT_TRUE(FramesUntil(
	    [&] { return EventsAt(*Telemetry).size() >= 1 && GameMode->TelemetryBatchesInFlight() == 0; }));
	Driver->StepSeconds(Started + 300.0 - FPlatformTime::Seconds());
	GameMode->FlushTelemetry();
	ASSERT_TRUE(FramesUntil([&] { return EventsAt(*Telemetry).size() >= 2; }));
	// Now at 310 s. The next beat on the 300 s grid is at 600, so this flush has nothing to add.
	Driver->StepSeconds(10.0);
	GameMode->FlushTelemetry();
	// A stall to 1000 s after the start: one beat, whatever was missed.
	Driver->StepFrames(1, static_cast<float>(Started + 1000.0 - FPlatformTime::Seconds()));
	GameMode->FlushTelemetry();
	// The logout at that same moment: its end waits in the queue for the
	// beat's batch to be answered.
	Leave(Player);
	// The flush is repeated inside the wait, because one made while the beat's batch is unanswered
	// leaves the end event in the queue.
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    GameMode->FlushTelemetry();
		    return EventsAt(*Telemetry).size() >= 4;
	    }));

	const std::vector<FEvent> Events = EventsAt(*Telemetry);
	// Exactly four: a beat at 310 s, or a second one after the stall, would make it five. The
	// asserted size also keeps the indexing of Types in range.
	ASSERT_EQ(Events.size(), 4u);
	const char* Types[] = {"session_start", "session_heartbeat", "session_heartbeat", "session_end"};
	for (size_t Index = 0; Index < Events.size(); ++Index)
	{
		const FEvent& Event = Events[Index];
		EXPECT_EQ(Event.Type, Types[Index]);
		EXPECT_EQ(Event.Session, Session) << Index;
		EXPECT_EQ(Event.Character, IdNew);
		EXPECT_EQ(Event.Region, "dezazar") << "the region travels lower-cased";
		// Ten characters of date, T, eight of time, a dot, three of milliseconds and Z make 24.
		// Asserted first, because the checks below index into the string.
		ASSERT_EQ(Event.Time.size(), 24u) << Event.Time;
		EXPECT_EQ(Event.Time[10], 'T');
		EXPECT_EQ(Event.Time[19], '.') << "milliseconds";
		EXPECT_EQ(Event.Time.back(), 'Z');
	}
	// The session id is a hyphenated UUID of 36 characters; the next check holds it to lower case.
	EXPECT_EQ(Session.size(), 36u);
	EXPECT_EQ(Session, Utf(Session).ToLower().ToUtf8());
	EXPECT_EQ(Events[0].Value, 0.0);
	EXPECT_NEAR(Events[1].Value, 300.0, 0.1);
	EXPECT_NEAR(Events[2].Value, 1000.0, 0.1);
	EXPECT_EQ(Events[3].Reason, "logout");
	// The end carries the whole length of the session, not the time since the last beat.
	EXPECT_NEAR(Events[3].Value, 1000.0, 0.5);
	for (const FFakeRequest& Request : Telemetry->GetRequests())
	{
		// rfind limited to position 0 is a test for the prefix.
		EXPECT_EQ(Request.Body.rfind("{\"events\":[", 0), 0u);
		// Events name the character and the session; the account must not appear in any batch.
		EXPECT_EQ(Request.Body.find("account_id"), std::string::npos);
	}
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "", Zone() + Utf("session " + Session + " started for character " + IdNew + " (1 open)"))));
	// Matched as a part of the line, so whatever follows the open count is left free.
	EXPECT_EQ(Log.CountContaining(Zone() + Utf("session " + Session + " of character " + IdNew +
	                                           " ended (logout) after 1000 s (0 open)")),
	          1);

	// A character id that is not a UUID is never measured.
	Log.Clear();
	// Taken before the seat, so a batch sent for the new player at any later point would change
	// the count.
	const size_t Before = Telemetry->GetRequests().size();
	ASSERT_NE(Seat("c-machine-name", "Aria"), nullptr);
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "Warning", Zone() + TEXT("character id 'c-machine-name' is not a UUID, so its session is not "
	                             "measured; telemetry-service would refuse the whole batch it rode in"))));
	// The first player's session has ended and this seat was given none, so the ledger is empty.
	EXPECT_EQ(GameMode->GetTelemetrySessions().Num(), 0);
	GameMode->FlushTelemetry();
	// A few frames after the flush give an unwanted batch time to arrive before the count is
	// compared.
	Driver->StepFrames(5);
	EXPECT_EQ(Telemetry->GetRequests().size(), Before);
}
TEST_F(VandrelZoneSeat, PeriodicSavesFollowThePumpsClockAndWriteOnlyWhatMoved)
{
	ServeContent({});
	ServeSeat();
	// The three answers are used in turn: the first save is recorded, the second refused with 409,
	// the third recorded.
	Character->On("POST", "/characters/{}/departure")
	    .Answer(FFakeAnswer::Json(200, "{}"))
	    .Answer(FFakeAnswer::Json(409, R"({"detail":"no such region"})"))
	    .Answer(FFakeAnswer::Json(200, "{}"));
	ASSERT_NE(
	    StartSeatZone(IniSection("/Script/VandrelServer.VandrelGameMode", {{"PeriodicSaveSeconds", "20"}})),
	    nullptr);
	// The pump ticks every 15 s, so 20 s needs two ticks and the interval in force is 30 s.
	EXPECT_EQ(GameMode->PositionSaveState.GetPositionSaveSeconds(), 30.0f)
	    << "20 s is rounded up to two ticks of the pump";
	AVandrelPlayerController* Player = Seat(IdNew, "Bryn");
	ASSERT_NE(Player, nullptr);
	APawn* Pawn = Player->GetPawn();
	ASSERT_NE(Pawn, nullptr);
	const std::string Path = "/characters/" + IdNew + "/departure";
	// Departures and periodic saves share this path; nobody leaves in this test, so the count is
	// of saves alone.
	const auto Saves = [&] { return Received(*Character, "POST", Path).size(); };
	const auto Verdicts = [&](V Verdict)
	{ return GameMode->PositionSaveState.GetPositionSaveVerdicts(Verdict); };
	UVandrelSheetClient* Sheets = Client<UVandrelSheetClient>();
	ASSERT_NE(Sheets, nullptr);

	// The first pass only tracks.
	const int64 Passes = GameMode->PositionSaveState.PositionSavePasses;
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return GameMode->PositionSaveState.PositionSavePasses > Passes; }, 60 * 16));
	EXPECT_EQ(Verdicts(V::FirstSample), 1);
	ASSERT_NE(GameMode->PositionSaveState.FindPositionSample(Player), nullptr);
	// The seat is tracked but has nothing recorded yet. Its first due pass will therefore write
	// whatever the distance.
	EXPECT_FALSE(GameMode->PositionSaveState.FindPositionSample(Player)->bHasBaseline);
	EXPECT_EQ(Saves(), 0u);

	// Due within the interval: the departure body, marked, with no key.
	Pawn->SetActorLocation(FVector(1000.0, 0.0, 89.0));
	// Read back from the pawn, because the baseline is later compared with it exactly.
	const FVector Start = Pawn->GetActorLocation();
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    // The driven clock moves only when stepped, so each poll adds a second until a due
		    // pass has sent the save.
		    Driver->StepSeconds(1.0);
		    return Saves() >= 1;
	    }));
	// One pass to take the first sample, then at most the two slots of a 30 s interval: 1 + 2 = 3.
	EXPECT_LE(GameMode->PositionSaveState.PositionSavePasses - Passes, 3)
	    << "due within one interval of its first sample";
	const FFakeRequest First = Received(*Character, "POST", Path)[0];
	// The same body as a departure plus the kind, which tells the service that the character is
	// still in the zone.
	EXPECT_EQ(First.Body,
	          R"({"region_id":"dezazar","position":{"x":1000,"y":0,"z":89},"kind":"periodic_save"})");
	EXPECT_FALSE(First.HasHeader("Idempotency-Key"));
	// The baseline is set by the answer and not by the sending, so it has to be awaited after the
	// request has arrived.
	ASSERT_TRUE(
	    FramesUntil([&] { return GameMode->PositionSaveState.FindPositionSample(Player)->bHasBaseline; }));
	EXPECT_EQ(GameMode->PositionSaveState.FindPositionSample(Player)->Baseline, Start);

	// Under 50 uu from what was recorded: not written again.
	Pawn->SetActorLocation(Start + FVector(30.0, 0.0, 0.0));
	// The verdict is a running count, so only its growth shows that a pass has judged the new
	// place.
	const int64 UnmovedBefore = Verdicts(V::Unmoved);
	// Room for a little more than one 30 s interval at sixty frames a second, within which the
	// seat must fall due once.
	ASSERT_TRUE(Driver->StepUntil([&] { return Verdicts(V::Unmoved) > UnmovedBefore; }, 60 * 31));
	EXPECT_EQ(Saves(), 1u);

	// Far enough: written; refused, so the baseline stays and the next due
	// pass writes again.
	Pawn->SetActorLocation(Start + FVector(100.0, 0.0, 0.0));
	// 100 uu from the baseline is over the threshold of 50. The wait includes the refusal counter,
	// so the 409 has been handled before the baseline is looked at.
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    Driver->StepSeconds(1.0);
		    return Saves() >= 2 && Sheets->PositionSavesRefused == 1;
	    }));
	// Had the refused save moved the baseline, the distance would now be 0 and the third save
	// would not be sent.
	EXPECT_EQ(GameMode->PositionSaveState.FindPositionSample(Player)->Baseline, Start);
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    Driver->StepSeconds(1.0);
		    // Two recorded saves are the first and the third; the refused one is counted apart.
		    return Saves() >= 3 && Sheets->PositionSavesRecorded == 2;
	    }));
	// The pawn has not moved since the refusal, so the retry reports the same place, 1000 + 100.
	EXPECT_EQ(Received(*Character, "POST", Path)[2].Body,
	          R"({"region_id":"dezazar","position":{"x":1100,"y":0,"z":89},"kind":"periodic_save"})");
	EXPECT_EQ(GameMode->PositionSaveState.FindPositionSample(Player)->Baseline,
	          Start + FVector(100.0, 0.0, 0.0));
	EXPECT_EQ(GameMode->PositionSaveState.PositionSavesNotSent, 0);
}

TEST_F(VandrelZoneSeat, OnlyTheGameModesOwnSectionSetsTheSaveIntervalAndZeroTurnsItOff)
{
	// Configured is what the ini yields, Effective what the running zone uses after rounding to
	// ticks.
	struct FCase
	{
		std::string Ini;
		float Configured;
		float Effective;
	};
	// 45 s is three whole ticks and stays as it is. The third row puts the same key under a
	// section with a longer name, which must not be picked up, so the default of 60 stands.
	const FCase Cases[] = {
	    {"", 60.0f, 60.0f},
	    {IniSection("/Script/VandrelServer.VandrelGameMode", {{"PeriodicSaveSeconds", "45"}}), 45.0f, 45.0f},
	    {IniSection("/Script/VandrelServer.VandrelGameModeBase", {{"PeriodicSaveSeconds", "45"}}), 60.0f,
	     60.0f},
	    {IniSection("/Script/VandrelServer.VandrelGameMode", {{"PeriodicSaveSeconds", "0"}}), 0.0f, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		// The zone is started anew for each row, as the interval is taken from the ini given here.
		ASSERT_NE(StartSeatZone(Case.Ini, false), nullptr);
		EXPECT_EQ(AVandrelGameMode::GetPeriodicSaveSeconds(), Case.Configured) << Case.Ini;
		EXPECT_EQ(GameMode->PositionSaveState.GetPositionSaveSeconds(), Case.Effective) << Case.Ini;
		if (Case.Effective == 0.0f)
		{
			// Gives a pass somebody to look at, so that nothing considered is not merely the
			// result of an empty zone.
			World->SpawnActor<AVandrelPlayerController>();
			// Two ticks of 15 s fit into this time, so a pass would have shown up if the save were
			// on.
			Driver->StepSeconds(31.0);
			EXPECT_EQ(GameMode->PositionSaveState.PositionSavePasses, 0)
			    << "no pass runs while the save is off";
			EXPECT_EQ(GameMode->PositionSaveState.PositionSaveConsidered, 0);
		}
	}
}
} // namespace
