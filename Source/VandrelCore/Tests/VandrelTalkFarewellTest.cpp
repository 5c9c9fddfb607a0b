// How a conversation's answer is read at its moments: the answer to an
// acceptance, the answer to a turn-in, and the farewell band's words when the
// conversation closes.

#include "VandrelTalkFarewell.h"
#include "VandrelQuestTestRows.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkRefusal.h"
#include "VandrelTalkRows.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelQuestTest;
using EOffer = EVandrelTalkOffer;

// The full sentence a close is expected to give: the person's name, a colon and a space, then the
// farewell line. Name and farewell reach the answers from the Harbourmaster fixture through
// Greeting(), so changing either one there means changing this text as well.
const TCHAR* const Said = TEXT("Halla Tideward: Mind the north flats after dark.");

// The harbourmaster's greeting answer, as her talk rules fill it.
FVandrelTalkAnswer Greeting()
{
	const FVandrelNpcDefinition Halla = Harbourmaster();
	FVandrelTalkAnswer Answer;
	Answer.NpcId = Halla.Id;
	Answer.Name = Halla.DisplayName;
	// LineOrGreeting returns the words and writes the key they were found under into
	// Answer.LineKey through its last argument.
	Answer.Line = VandrelTalk::LineOrGreeting(Halla, N(TEXT("greeting")), Answer.LineKey);
	Answer.Farewell = VandrelTalk::FarewellLine(Halla);
	return Answer;
}

// Starts from Greeting() and swaps in the quest fields and the key, while Line keeps the
// greeting's words. Cases sharing those words still expect different readings, because the key,
// the quest id, bActed, Offer and Reason tell them apart.
FVandrelTalkAnswer OnQuestLine(const TCHAR* Prefix, const TCHAR* QuestId, bool bActed, EOffer Offer)
{
	FVandrelTalkAnswer Answer = Greeting();
	Answer.QuestId = N(QuestId);
	Answer.QuestName = TEXT("What the Tide Left");
	Answer.LineKey = VandrelTalk::QuestLineKey(Prefix, N(QuestId));
	Answer.bActed = bActed;
	Answer.Offer = Offer;
	return Answer;
}

// An acceptance here is an acted answer whose progress key names its own QuestId, with no offer
// left and no Reason. A turn-in is an acted answer on a complete key without a Reason; an offer
// still attached does not spoil it. The near misses below each break one of these conditions.
TEST(VandrelTalk, AnActedAnswerIsAnAcceptanceOrATurnInByItsLine)
{
	const TCHAR* Arrival = TEXT("q_dezazar_arrival");
	FVandrelTalkAnswer Accepted = OnQuestLine(TEXT("progress"), Arrival, true, EOffer::None);
	Accepted.Line = TEXT("Five. Not four.");
	FVandrelTalkAnswer Paid = OnQuestLine(TEXT("complete"), Arrival, true, EOffer::None);
	Paid.Experience = 600;
	Paid.CopperOwed = 500;
	FVandrelTalkAnswer CopperOnly = OnQuestLine(TEXT("complete"), Arrival, true, EOffer::None);
	CopperOnly.CopperOwed = 500;
	// Matches Accepted in key, quest, bActed and Offer, so the refusal it carries is what stops it
	// from being read as an acceptance. RefusedComplete does the same for a turn-in: the case with
	// the same TurnIn offer but no Reason does count as one.
	FVandrelTalkAnswer RefusedProgress = OnQuestLine(TEXT("progress"), Arrival, true, EOffer::None);
	RefusedProgress.Reason = N(TEXT("out_of_reach"));
	RefusedProgress.Detail = TEXT("too far");
	FVandrelTalkAnswer RefusedComplete = OnQuestLine(TEXT("complete"), Arrival, true, EOffer::TurnIn);
	RefusedComplete.Reason = N(TEXT("out_of_reach"));
	FVandrelTalkAnswer ChoiceRecorded = OnQuestLine(TEXT("offer"), Arrival, false, EOffer::Accept);
	ChoiceRecorded.Choice.Outcome = EVandrelChoiceOutcome::Chosen;
	ChoiceRecorded.Choice.ChoiceId = N(TEXT("choice_fixture"));
	// The key still says progress:q_dezazar_arrival, but with QuestId cleared there is no quest
	// for it to match, so this is not an acceptance.
	FVandrelTalkAnswer ProgressNoQuest = OnQuestLine(TEXT("progress"), Arrival, true, EOffer::None);
	ProgressNoQuest.QuestId = FName();
	FVandrelTalkAnswer WhiteFarewell = Greeting();
	WhiteFarewell.Farewell = TEXT("   ");
	FVandrelTalkAnswer PaddedFarewell = Greeting();
	PaddedFarewell.Farewell = TEXT("  Mind the north flats after dark.  ");
	FVandrelTalkAnswer NoFarewell = Greeting();
	NoFarewell.Farewell.Empty();
	FVandrelTalkAnswer Nameless = Greeting();
	Nameless.Name.Empty();
	// Copied from PaddedFarewell, so one answer shows both treatments: the spaces around the
	// farewell are trimmed, while those around the name stay, giving " Halla : Mind the north
	// flats after dark."
	FVandrelTalkAnswer PaddedName = PaddedFarewell;
	PaddedName.Name = TEXT(" Halla ");

	struct FCase
	{
		const char* Name;
		FVandrelTalkAnswer Answer;
		bool bAcceptance;
		bool bTurnIn;
		const TCHAR* Closing; // said on a close after the person answered
	};
	const FCase Cases[] = {
	    {"the greeting", Greeting(), false, false, Said},
	    {"an acceptance", Accepted, true, false, TEXT("")},
	    {"an acceptance still offering", OnQuestLine(TEXT("progress"), Arrival, true, EOffer::Accept), false,
	     false, Said},
	    {"a progress line not acted on", OnQuestLine(TEXT("progress"), Arrival, false, EOffer::None), false,
	     false, Said},
	    {"a turn-in paying nothing", OnQuestLine(TEXT("complete"), Arrival, true, EOffer::None), false, true,
	     Said},
	    {"a turn-in paying 600 experience and 500 copper", Paid, false, true, Said},
	    {"a turn-in paying 500 copper", CopperOnly, false, true, Said},
	    {"a turn-in answer still offering", OnQuestLine(TEXT("complete"), Arrival, true, EOffer::TurnIn),
	     false, true, Said},
	    {"another quest's progress line",
	     []
	     {
		     // The key is built for q_dezazar_wolves and QuestId is then set to q_dezazar_arrival.
		     // A progress prefix alone is therefore not enough; the id after the colon must agree
		     // with the answer's quest.
		     FVandrelTalkAnswer Answer =
		         OnQuestLine(TEXT("progress"), TEXT("q_dezazar_wolves"), true, EOffer::None);
		     Answer.QuestId = N(TEXT("q_dezazar_arrival"));
		     return Answer;
	     }(),
	     false, false, Said},
	    {"an acted greeting",
	     []
	     {
		     // Acted and naming a quest, but still under the greeting key, so neither reading may
		     // claim it.
		     FVandrelTalkAnswer Answer = Greeting();
		     Answer.bActed = true;
		     Answer.QuestId = N(TEXT("q_dezazar_arrival"));
		     return Answer;
	     }(),
	     false, false, Said},
	    {"a progress line naming no quest", ProgressNoQuest, false, false, Said},
	    {"an offer, declined", OnQuestLine(TEXT("offer"), Arrival, false, EOffer::Accept), false, false,
	     Said},
	    {"a recorded choice", ChoiceRecorded, false, false, Said},
	    {"a refusal on a progress line", RefusedProgress, false, false, TEXT("")},
	    {"a refusal on a complete line", RefusedComplete, false, false, TEXT("")},
	    {"a plain refusal",
	     VandrelTalk::MakeRefusal(N(TEXT("npc_harbourmaster")), 2, N(TEXT("out_of_reach")), TEXT("too far")),
	     false, false, TEXT("")},
	    {"no farewell", NoFarewell, false, false, TEXT("")},
	    {"a farewell of three spaces", WhiteFarewell, false, false, TEXT("")},
	    {"a farewell with spaces around it", PaddedFarewell, false, false, Said},
	    {"a person without a name", Nameless, false, false, TEXT("Mind the north flats after dark.")},
	    {"a name is not trimmed", PaddedName, false, false,
	     TEXT(" Halla : Mind the north flats after dark.")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelTalk::IsPlainProgressLine(Case.Answer), Case.bAcceptance) << Case.Name;
		EXPECT_EQ(VandrelTalk::IsCompleteLine(Case.Answer), Case.bTurnIn) << Case.Name;
		// The first flag says that the person has answered, the second that the talk goes on to
		// the counter. Only true with false may produce words; the three checks below cover the
		// other combinations for the same answer, including the ones that have a farewell to say.
		EXPECT_EQ(VandrelTalk::FarewellText(Case.Answer, true, false), FString(Case.Closing)) << Case.Name;
		// Before the person answered, or going on to the counter, a close says nothing.
		EXPECT_EQ(VandrelTalk::FarewellText(Case.Answer, false, false), FString()) << Case.Name;
		EXPECT_EQ(VandrelTalk::FarewellText(Case.Answer, true, true), FString()) << Case.Name;
		EXPECT_EQ(VandrelTalk::FarewellText(Case.Answer, false, true), FString()) << Case.Name;
	}
	EXPECT_EQ(Greeting().LineKey, N(TEXT("greeting")));
	EXPECT_EQ(Greeting().Line, FString(TEXT("The tide brings us what it likes.")));
}
} // namespace
