// Presses at the people of the harbour map by the seeded characters, seated
// through the real pre-login against the local back-end: the judgement's
// refusals in their order, none of which reads the journal, and the card
// composed from the journal character-service holds for the press (once the
// person's question is on record: nothing of a quest stands beside one), for
// a quest in progress at its giver, two quests at one person and a person who
// has nothing to offer but her greeting and her counter; and, with a bundle
// that carries no reach for a conversation, every press refused for that and
// the row missed once.

#include "Engine/DamageEvents.h"
#include "UObject/ClassBuilder.h"
#include "VandrelBackendWorld.h"
#include "VandrelTalkAnswer.h"

#include <functional>
#include <regex>

// Keeps every talk answer a controller was sent.
class UVandrelServerTestBackendTalkListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestBackendTalkListener, UObject)

public:
	std::vector<FVandrelTalkAnswer> Answers;
	void HandleTalk(const FVandrelTalkAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestBackendTalkListener, VandrelServerTests)
{
	Class.Function(TEXT("HandleTalk"), &UVandrelServerTestBackendTalkListener::HandleTalk);
}

namespace
{
const FName Edda(TEXT("npc_harbourmaster"));
const FName Arrival(TEXT("q_dezazar_arrival"));
const FName Letter(TEXT("q_tide_letter"));
// Beside the quay's point, where Edda stands.
const FVector AtEdda(550.0, 50.0, 97.0);
} // namespace

class VandrelZoneBackendTalk : public FVandrelBackendWorldTest
{
protected:
	UVandrelServerTestBackendTalkListener* Hear(AVandrelPlayerController* Controller)
	{
		auto* Heard = NewObject<UVandrelServerTestBackendTalkListener>();
		Controller->OnTalkAnswered.AddDynamic(Heard, &UVandrelServerTestBackendTalkListener::HandleTalk);
		return Heard;
	}
	// A press at NpcId and its answer, once it came.
	FVandrelTalkAnswer Press(AVandrelPlayerController* Controller,
	                         UVandrelServerTestBackendTalkListener* Heard, FName NpcId)
	{
		const size_t Before = Heard->Answers.size();
		Controller->ServerRequestTalk(NpcId);
		EXPECT_TRUE(FramesUntil([&] { return Heard->Answers.size() > Before; })) << NpcId.ToString().ToUtf8();
		return Heard->Answers.size() > Before ? Heard->Answers.back() : FVandrelTalkAnswer();
	}
	// A seated character standing still at Where, with her first journal read applied.
	AVandrelPlayerController* SeatAt(AVandrelPlayerController* Controller, const FVector& Where)
	{
		EXPECT_NE(Controller, nullptr);
		AVandrelCharacter* Pawn =
		    Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
		EXPECT_NE(Pawn, nullptr);
		if (Pawn == nullptr)
		{
			return nullptr;
		}
		HoldStill(Pawn);
		Pawn->SetActorLocation(Where);
		EXPECT_TRUE(FramesUntil([&] { return StateOf(Controller)->GetJournal().Version >= 1; }));
		return Controller;
	}
	// Edda's question answered with its first option, recorded.
	void Choose(AVandrelPlayerController* Controller, UVandrelServerTestBackendTalkListener* Heard)
	{
		const size_t Before = Heard->Answers.size();
		Controller->ServerRequestTalkChoice(Edda, FName(TEXT("choice_fixture")), FName(TEXT("opt_first")));
		ASSERT_TRUE(FramesUntil([&] { return Heard->Answers.size() > Before; }));
		EXPECT_EQ(Heard->Answers.back().Choice.Outcome, EVandrelChoiceOutcome::Chosen)
		    << Heard->Answers.back().Reason.ToString().ToUtf8() << " "
		    << Heard->Answers.back().Detail.ToUtf8();
	}
	size_t JournalReads(const std::string& Character) const
	{
		return BackendLines("GET /api/character/characters/" + Character + "/quests -> 200");
	}
	AVandrelGameMode* StartHarbour()
	{
		if (StartZone(BackendIni(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Harbour")) ==
		    nullptr)
		{
			return nullptr;
		}
		EXPECT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		return GameMode;
	}
};

TEST_F(VandrelZoneBackendTalk, RefusalsComeInTheirOrderAndTheCardIsTheJournalTheServiceHolds)
{
	ASSERT_TRUE(StartBackend()) << BackendOutput();
	ASSERT_NE(StartHarbour(), nullptr);
	// Edda at the quay; the tracker's north line is not on this map.
	ASSERT_EQ(GameMode->PeopleState.PeopleStanding, 1);
	AVandrelPlayerController* Ysoldes = SeatAt(TrySeatYsolde(), AtEdda);
	ASSERT_NE(Ysoldes, nullptr) << BackendOutput();
	AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Ysoldes->GetPawn());
	UVandrelServerTestBackendTalkListener* Heard = Hear(Ysoldes);
	FPlayer Stranger = Join(TEXT(""), AtEdda);
	UVandrelServerTestBackendTalkListener* StrangerHeard = Hear(Stranger.Controller);
	const size_t ReadsBefore = JournalReads(Ysolde);

	// The refusals, each judged on the zone before anything is read: with no
	// character, with no body, at a person the content lacks, at one who does
	// not stand on this map, and at Edda from four metres (down comes below).
	struct FCase
	{
		const char* Name;
		AVandrelPlayerController* Who;
		UVandrelServerTestBackendTalkListener* Heard;
		FName NpcId;
		std::function<void()> Before;
		const char* Word;
		const char* Sentence;
		int32 Attempt;
		std::function<void()> After;
	};
	const FCase Cases[] = {
	    {"no character", Stranger.Controller, StrangerHeard, Edda, [] {}, "not_admitted",
	     "no admitted character is behind this connection", 1, [] {}},
	    {"no body", Ysoldes, Heard, Edda, [&] { Ysoldes->UnPossess(); }, "no_pawn",
	     "you have no body in the world to stand next to anybody with", 1, [&] { Ysoldes->Possess(Pawn); }},
	    {"a person the content lacks", Ysoldes, Heard, FName(TEXT("npc_smith")), [] {}, "no_such_person",
	     "this zone's content (version 7) has no person npc_smith", 2, [] {}},
	    {"a person of the content not on this map", Ysoldes, Heard, FName(TEXT("npc_tracker")), [] {},
	     "no_person_actor", "Tracker Oskel is not in this zone", 3, [] {}},
	    {"out of reach", Ysoldes, Heard, Edda, [&] { Pawn->SetActorLocation(FVector(500.0, 400.0, 97.0)); },
	     "out_of_reach", "Harbourmaster Edda is 4.0 m away and a conversation reaches 3.5 m", 4,
	     [&] { Pawn->SetActorLocation(AtEdda); }},
	};
	for (const FCase& Case : Cases)
	{
		Case.Before();
		const FVandrelTalkAnswer Refused = Press(Case.Who, Case.Heard, Case.NpcId);
		EXPECT_EQ(Refused.Reason.ToString().ToUtf8(), Case.Word) << Case.Name;
		EXPECT_EQ(Refused.Detail.ToUtf8(), Case.Sentence) << Case.Name;
		EXPECT_EQ(Refused.Attempt, Case.Attempt) << Case.Name;
		EXPECT_TRUE(Refused.Name.IsEmpty() && Refused.Line.IsEmpty() && Refused.Entries.IsEmpty())
		    << Case.Name;
		Case.After();
	}
	EXPECT_EQ(JournalReads(Ysolde), ReadsBefore) << "no refused press reads the journal";
	const std::string Written = Page();
	for (const char* Word : {"not_admitted", "no_pawn", "no_such_person", "no_person_actor", "out_of_reach"})
	{
		EXPECT_TRUE(
		    PageHas(Written, std::string("vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"") +
		                         Word + "\"} 1"))
		    << Word << "\n"
		    << Written;
	}

	// Edda first asks her choice: no quest row stands beside a question, so
	// the card holds none, though the arrival quest she gave is in progress.
	const FVandrelTalkAnswer Asked = Press(Ysoldes, Heard, Edda);
	EXPECT_TRUE(Asked.Reason.IsNone()) << Asked.Detail.ToUtf8();
	EXPECT_EQ(Asked.Attempt, 5);
	EXPECT_EQ(JournalReads(Ysolde), ReadsBefore + 1) << "a fresh read for the press";
	EXPECT_EQ(Asked.Choice.ChoiceId, FName(TEXT("choice_fixture")));
	EXPECT_TRUE(Asked.QuestId.IsNone() && Asked.Entries.IsEmpty());
	EXPECT_EQ(Asked.Line, TEXT("Name and boat?"));
	Choose(Ysoldes, Heard);

	// In progress: the arrival quest, its talk with the tracker not yet had,
	// at its giver, who takes it back too (its last step is a walk); she has
	// no line for it, so she greets.
	const FVandrelTalkAnswer Progress = Press(Ysoldes, Heard, Edda);
	EXPECT_TRUE(Progress.Reason.IsNone()) << Progress.Detail.ToUtf8();
	EXPECT_EQ(Progress.Attempt, 7);
	EXPECT_EQ(Progress.QuestId, Arrival);
	EXPECT_EQ(Progress.Offer, EVandrelTalkOffer::None);
	EXPECT_EQ(Progress.LineKey, FName(TEXT("greeting")));
	EXPECT_EQ(Progress.Line, TEXT("Name and boat?"));
	ASSERT_EQ(Progress.Entries.Num(), 1);
	EXPECT_EQ(Progress.Entries[0].QuestId, Arrival);
	EXPECT_EQ(Progress.Entries[0].Offer, EVandrelTalkOffer::None);
	EXPECT_TRUE(Progress.Choice.Options.IsEmpty()) << "the choice is on record";
	EXPECT_EQ(Progress.VendorId, FName(TEXT("vend_dezazar_harbour")));

	// Both quests: the tracker's letter, accepted at character-service as the
	// tracker hands it (its one step a delivery to Edda), beside the arrival
	// quest: the turn-in first, the quest in progress second, the head the first.
	const FReply Accepted = Call("POST", "/api/character/characters/" + Ysolde + "/quests",
	                             R"({"quest_id":"q_tide_letter","npc_id":"npc_tracker"})", Token("character"),
	                             {{"Idempotency-Key", "test-accept-tide-letter"}});
	ASSERT_EQ(Accepted.Status, 200) << Accepted.Body;
	const FVandrelTalkAnswer Both = Press(Ysoldes, Heard, Edda);
	EXPECT_TRUE(Both.Reason.IsNone()) << Both.Detail.ToUtf8();
	ASSERT_EQ(Both.Entries.Num(), 2);
	EXPECT_EQ(Both.Entries[0].QuestId, Letter);
	EXPECT_EQ(Both.Entries[0].Offer, EVandrelTalkOffer::TurnIn);
	EXPECT_EQ(Both.Entries[1].QuestId, Arrival);
	EXPECT_EQ(Both.Entries[1].Offer, EVandrelTalkOffer::None);
	EXPECT_EQ(Both.QuestId, Letter);
	EXPECT_EQ(Both.Offer, EVandrelTalkOffer::TurnIn);
	EXPECT_EQ(Both.QuestName, TEXT("A letter for the harbour"));

	// Nothing but the greeting and the counter: Maren, whose arrival is long
	// done, at Edda, who gives nothing else, once her choice is on record.
	AVandrelPlayerController* Marens = SeatAt(TrySeatMaren(), AtEdda + FVector(0.0, -100.0, 0.0));
	ASSERT_NE(Marens, nullptr) << BackendOutput();
	UVandrelServerTestBackendTalkListener* MarenHeard = Hear(Marens);
	EXPECT_EQ(Press(Marens, MarenHeard, Edda).Choice.ChoiceId, FName(TEXT("choice_fixture")));
	Choose(Marens, MarenHeard);
	const FVandrelTalkAnswer Greeting = Press(Marens, MarenHeard, Edda);
	EXPECT_TRUE(Greeting.Reason.IsNone()) << Greeting.Detail.ToUtf8();
	EXPECT_EQ(Greeting.Attempt, 3);
	EXPECT_TRUE(Greeting.QuestId.IsNone()) << Greeting.QuestId.ToString().ToUtf8();
	EXPECT_EQ(Greeting.Offer, EVandrelTalkOffer::None);
	EXPECT_EQ(Greeting.LineKey, FName(TEXT("greeting")));
	EXPECT_EQ(Greeting.Line, TEXT("Name and boat?"));
	EXPECT_TRUE(Greeting.Entries.IsEmpty());
	EXPECT_EQ(Greeting.Farewell, TEXT("Mind the tide."));
	EXPECT_EQ(Greeting.VendorId, FName(TEXT("vend_dezazar_harbour")));
	EXPECT_TRUE(PageHas(Page(), "vandrel_zone_talks_total{region=\"dezazar\",act=\"greet\"} 5")) << Page();
	// Down, she is refused for that before the person is looked up.
	AVandrelCharacter* MarensPawn = Cast<AVandrelCharacter>(Marens->GetPawn());
	ASSERT_NE(MarensPawn, nullptr);
	MarensPawn->TakeDamage(100000.f, FDamageEvent(), nullptr, nullptr);
	ASSERT_LE(MarensPawn->GetHealth(), 0.f);
	const size_t MarensReads = JournalReads(Maren);
	const FVandrelTalkAnswer Down = Press(Marens, MarenHeard, FName(TEXT("npc_smith")));
	EXPECT_EQ(Down.Reason, FName(TEXT("dead")));
	EXPECT_EQ(Down.Detail, TEXT("you are dead"));
	EXPECT_EQ(Down.Attempt, 4);
	EXPECT_EQ(JournalReads(Maren), MarensReads);
	EXPECT_TRUE(PageHas(Page(), "vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"dead\"} 1"));

	// A zone whose bundle carries no reach row (the back-end serves its own
	// bundle without it, once, to the zone's first read): every press is
	// refused for that, the row is missed once, and nothing is read.
	const FReply Bundle = Call("GET", "/api/content/content/bundle");
	ASSERT_EQ(Bundle.Status, 200);
	const std::string Reachless = std::regex_replace(
	    Bundle.Body, std::regex(R"(\{"key": ?"npc_talk_reach_uu", ?"value": ?[0-9.]+\},?)"), "");
	ASSERT_NE(Reachless.size(), Bundle.Body.size());
	ASSERT_EQ(Call("POST", "/test/faults",
	               R"({"route":"content.bundle","action":"fail","status":200,"body":)" + Reachless + "}")
	              .Status,
	          201);
	ASSERT_NE(StartHarbour(), nullptr);
	AVandrelPlayerController* Again = SeatAt(TrySeatYsolde(), AtEdda);
	ASSERT_NE(Again, nullptr) << BackendOutput();
	UVandrelServerTestBackendTalkListener* HeardAgain = Hear(Again);
	const size_t Reads = JournalReads(Ysolde);
	for (int32 Attempt = 1; Attempt <= 2; ++Attempt)
	{
		const FVandrelTalkAnswer Refused = Press(Again, HeardAgain, Edda);
		EXPECT_EQ(Refused.Reason, FName(TEXT("no_reach_row"))) << Refused.Detail.ToUtf8();
		EXPECT_EQ(Refused.Detail,
		          TEXT("this zone's content (version 7) carries no reach for a conversation"));
		EXPECT_EQ(Refused.Attempt, Attempt);
	}
	EXPECT_EQ(JournalReads(Ysolde), Reads);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("carries no positive balance_config row npc_talk_reach_uu, so this zone "
	                             "judges NO press at a person")),
	    1);
	EXPECT_TRUE(
	    PageHas(Page(), "vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"no_reach_row\"} 2"));
	EXPECT_TRUE(PageHas(Page(), "vandrel_zone_npc_talk_reach_uu{region=\"dezazar\"} 0"));
}
