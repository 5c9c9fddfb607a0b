// The talk card: what a conversation opens on, the talk refusals' words, and a
// person's answers handed by the panel-key listener to the shipped HUD, which
// opens the conversation frame for them.

#include "VandrelHudTestGame.h"

#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "VandrelHudWidget.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelRefusalWords.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTalkFrameRows.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkWidget.h"
#include "VandrelVendorWidget.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The name and the offer are the same for any id, so two entries made here differ by QuestId
// alone.
FVandrelTalkEntry Quest(const TCHAR* Id)
{
	FVandrelTalkEntry Entry;
	Entry.QuestId = FName(Id);
	Entry.QuestName = TEXT("What the Tide Left");
	Entry.Offer = EVandrelTalkOffer::Accept;
	return Entry;
}

// A plain greeting with no quest, counter, question or refusal. The tests take a copy and add just
// what their case needs.
FVandrelTalkAnswer Harbourmaster()
{
	FVandrelTalkAnswer Answer;
	Answer.Attempt = 1;
	Answer.NpcId = FName(TEXT("npc_harbourmaster"));
	Answer.Name = TEXT("Halla Tideward");
	Answer.LineKey = FName(TEXT("greeting"));
	Answer.Line = TEXT("The tide brings what it brings.");
	return Answer;
}

// Builds a whole log line, verbosity and widget name included, so a line written by another widget
// is not counted.
std::string HudLine(const UVandrelHudWidget* Hud, const std::string& Verbosity, const std::string& Text)
{
	return Verbosity + ": " + Str(Hud->GetName()) + ": " + Text;
}
} // namespace

// Two openings skip the list. The quest page needs exactly one entry and no counter, lead line,
// question or act; the merchant needs a counter with no entry, offer or act. The other rows, the
// bare greeting among them, open on the list.
TEST(VandrelTalkCard, TheOpeningFollowsItsOrder)
{
	using EOpen = EVandrelTalkOpening;
	// Offer here is the answer's own. The entries carry Accept from Quest whatever this says, so
	// "one quest alone" shows that an entry's offer does not keep the quest page from opening.
	struct FRow
	{
		const char* Name;
		int32 Entries;
		bool bCounter;
		bool bLead;
		bool bQuestion;
		bool bActed;
		EVandrelTalkOffer Offer;
		EOpen Want;
	};
	// Most rows add one thing to a case that would skip the list. A counter alone opens the
	// merchant, for example, and the same counter with an offer or an act falls back to the list.
	const FRow Rows[] = {
	    {"one quest and a counter", 1, true, false, false, false, EVandrelTalkOffer::None, EOpen::List},
	    {"one quest alone", 1, false, false, false, false, EVandrelTalkOffer::None, EOpen::QuestPage},
	    {"one quest and a lead line", 1, false, true, false, false, EVandrelTalkOffer::None, EOpen::List},
	    {"one quest and a question", 1, false, false, true, false, EVandrelTalkOffer::None, EOpen::List},
	    {"a counter alone", 0, true, false, false, false, EVandrelTalkOffer::None, EOpen::Merchant},
	    {"a counter and an offer", 0, true, false, false, false, EVandrelTalkOffer::Accept, EOpen::List},
	    {"a counter, acted", 0, true, false, false, true, EVandrelTalkOffer::None, EOpen::List},
	    {"one quest, acted", 1, false, false, false, true, EVandrelTalkOffer::None, EOpen::List},
	    {"a greeting alone", 0, false, false, false, false, EVandrelTalkOffer::None, EOpen::List},
	    {"two quests", 2, false, false, false, false, EVandrelTalkOffer::None, EOpen::List},
	};
	for (const FRow& Row : Rows)
	{
		FVandrelTalkAnswer Answer = Harbourmaster();
		for (int32 Index = 0; Index < Row.Entries; ++Index)
		{
			// The second entry takes another id, so the row with two quests holds two different
			// ones and not a repeat.
			Answer.Entries.Add(Quest(Index == 0 ? TEXT("q_dezazar_arrival") : TEXT("q_dezazar_wolves")));
		}
		// NAME_None stands for a person without a counter.
		Answer.VendorId = Row.bCounter ? FName(TEXT("vend_dezazar_harbour")) : NAME_None;
		if (Row.bLead)
		{
			Answer.LeadLines.Add(TEXT("You chose well."));
		}
		if (Row.bQuestion)
		{
			// A single option is enough for the answer to count as asking a question.
			FVandrelChoiceOption Option;
			Option.Id = FName(TEXT("opt_stay"));
			Option.Label = TEXT("I will stay.");
			Answer.Choice.Options.Add(Option);
		}
		Answer.bActed = Row.bActed;
		Answer.Offer = Row.Offer;
		EXPECT_EQ(VandrelTalkFrame::Opening(Answer), Row.Want) << Row.Name;
	}
}

// Known words are looked up in a table of fixed sentences, and the lines after the loop cover
// letter case, an unknown word with a detail and an unknown word without one.
TEST(VandrelTalkCard, EveryTalkWordHasItsSentenceAndAnUnknownWordIsWordedFromItsDetail)
{
	using ESource = EVandrelWordingSource;
	// The detail holds digits on purpose: no expected sentence has any, so a digit in the result
	// means the detail leaked into it.
	const FString Detail = TEXT("the person is 912 uu away and the reach is 300");
	struct FRow
	{
		const TCHAR* Word;
		std::string Sentence;
		ESource Source;
	};
	// Two words may share a sentence, as no_such_person and no_person_actor do. Source is checked
	// as well, so moving a sentence to another source fails here even when its text stays the
	// same.
	const FRow Rows[] = {
	    {TEXT("not_admitted"), "You are not in the world yet.", ESource::Own},
	    {TEXT("no_pawn"), "You have no body in the world.", ESource::Own},
	    {TEXT("dead"), "You can't do that when you're dead.", ESource::KolLive},
	    {TEXT("no_such_person"), "They have nothing to say right now.", ESource::Own},
	    {TEXT("no_person_actor"), "They have nothing to say right now.", ESource::Own},
	    {TEXT("no_reach_row"), "Nobody can be talked to here right now.", ESource::Own},
	    {TEXT("out_of_reach"), "You are too far away to talk to them.", ESource::Own},
	    {TEXT("no_quest"), "They have no such quest for you.", ESource::Own},
	    {TEXT("not_sent"), "That could not be asked. Try again.", ESource::Own},
	    {TEXT("unanswered"), "No answer came back. Try again in a moment.", ESource::Own},
	    {TEXT("no_talk_host"), "Nobody in this world can be talked to.", ESource::Own},
	    {TEXT("no_such_character"), "Your character could not be found.", ESource::Own},
	    {TEXT("bag_full"), "Inventory is full.", ESource::KolLive},
	};
	for (const FRow& Row : Rows)
	{
		const FVandrelRefusalWording Words = VandrelRefusalWords::Talk(FName(Row.Word), Detail);
		const std::string Text = Str(Words.Text.ToString());
		EXPECT_EQ(Text, Row.Sentence) << Str(Row.Word);
		EXPECT_EQ(Words.Source, Row.Source) << Str(Row.Word);
		EXPECT_FALSE(Words.bNeverDrawn) << Str(Row.Word);
		EXPECT_EQ(Text.find_first_of("0123456789"), std::string::npos) << Str(Row.Word);
	}
	// FName compares without regard to case, so the upper-case word finds the same sentence, and
	// it needs no detail to do so.
	EXPECT_EQ(Str(VandrelRefusalWords::Talk(FName(TEXT("OUT_OF_REACH")), FString()).Text.ToString()),
	          "You are too far away to talk to them.");
	// An unknown word falls back on its detail, tidied into a sentence: outer spaces are cut, the
	// first letter is raised and a full stop is added. A digit is allowed to stay here, unlike in
	// the known sentences.
	EXPECT_EQ(
	    Str(VandrelRefusalWords::Talk(FName(TEXT("under_level")), TEXT("  you need level 3 for this quest "))
	            .Text.ToString()),
	    "You need level 3 for this quest.");
	// A detail of spaces alone counts as empty, so the general sentence is used and not a blank
	// one.
	const std::string Fallback =
	    Str(VandrelRefusalWords::Talk(FName(TEXT("brand_new_word")), TEXT("   ")).Text.ToString());
	EXPECT_EQ(Fallback, "They cannot help you with that.");
}

// One game and one HUD serve the whole test, and each answer builds on what the earlier ones left
// open or logged. The steps can't be reordered without working out the counts again.
TEST(VandrelTalkCard, AnswersReachTheErrorsFrameTheBandOrTheCounter)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer());
	ASSERT_NE(Listener, nullptr);
	// The listener passes answers to the HUD it holds; were it another one, the checks below would
	// read a widget that never got them.
	ASSERT_EQ(Listener->GetHud(), Hud);
	// Counts from the start of the game, not since the last answer, so later expectations include
	// earlier lines.
	const auto Red = [&](const std::string& Text)
	{ return Game.CountUILines(HudLine(Hud, "Log", "errors frame (red): " + Text)); };

	// A refusal is its words in red, never the zone's detail.
	FVandrelTalkAnswer Far = Harbourmaster();
	// The reason is what makes this a refusal; the name and greeting from Harbourmaster are still
	// in it and must not be shown instead.
	Far.Reason = FName(TEXT("out_of_reach"));
	Far.Detail = TEXT("912 uu away");
	Listener->HandleTalkAnswered(Far);
	EXPECT_EQ(Red("You are too far away to talk to them."), 1);

	// An accept with no frame up is a band line and opens nothing.
	FVandrelTalkAnswer Accepted = Harbourmaster();
	// bActed marks an answer to something the player did, and the progress line key is what makes
	// it read as an accept.
	Accepted.bActed = true;
	Accepted.QuestId = FName(TEXT("q_dezazar_arrival"));
	Accepted.QuestName = TEXT("What the Tide Left");
	Accepted.LineKey = VandrelTalk::QuestLineKey(TEXT("progress"), Accepted.QuestId);
	Listener->HandleTalkAnswered(Accepted);
	ASSERT_NE(Hud->HudStatusText, nullptr);
	EXPECT_EQ(Str(Hud->HudStatusText->GetText().ToString()), "Quest accepted: What the Tide Left");
	EXPECT_EQ(Hud->GetOpenPanel(), EVandrelPanel::None);
	EXPECT_EQ(Hud->GetOpenTalk(), nullptr);

	// A turn-in on the quest's complete line says it is completed.
	FVandrelTalkAnswer TurnedIn = Accepted;
	// Only the line key differs from the accept above, so the key alone turns "Quest accepted"
	// into "completed".
	TurnedIn.LineKey = VandrelTalk::QuestLineKey(TEXT("complete"), Accepted.QuestId);
	Listener->HandleTalkAnswered(TurnedIn);
	EXPECT_EQ(Str(Hud->HudStatusText->GetText().ToString()), "What the Tide Left completed.");

	// A person with nothing but a counter asks for it at once.
	FVandrelTalkAnswer Merchant = Harbourmaster();
	// With no entries, offer or act, this is the "a counter alone" case of the opening test.
	Merchant.VendorId = FName(TEXT("vend_dezazar_harbour"));
	Listener->HandleTalkAnswered(Merchant);
	EXPECT_EQ(
	    Game.CountUILines(HudLine(
	        Hud, "Log", "Halla Tideward has nothing but a counter; vend_dezazar_harbour opens at once")),
	    1);
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "vendor asked for with none open -> outcome 3")), 1);
	UVandrelVendorWidget* Counter = Hud->GetOpenVendor();
	ASSERT_NE(Counter, nullptr);
	EXPECT_EQ(Counter->GetVendorId(), FName(TEXT("vend_dezazar_harbour")));
	// Once the counter is up, no vendor may be left pending.
	EXPECT_EQ(Hud->GetPendingVendorId(), NAME_None);
	// The same answer again leaves the counter as it is: not twice, not shut.
	Listener->HandleTalkAnswered(Merchant);
	// The pointers are compared, so a counter closed and opened again for the same vendor would
	// fail too.
	EXPECT_EQ(Hud->GetOpenVendor(), Counter);
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "vendor asked for with none open -> outcome 3")), 1);

	// One quest and a counter open the conversation frame on its list, which
	// is handed the answer; no counter opens and nothing is read in red.
	FVandrelTalkAnswer Both = Merchant;
	// The vendor id is kept from Merchant; the added quest alone moves the opening from the
	// counter to the list.
	Both.Entries.Add(Quest(TEXT("q_dezazar_arrival")));
	Listener->HandleTalkAnswered(Both);
	const UVandrelTalkWidget* Frame = Cast<UVandrelTalkWidget>(Hud->GetOpenTalk());
	ASSERT_NE(Frame, nullptr);
	EXPECT_EQ(Frame->GetView(), 1);
	EXPECT_EQ(Frame->GetRows().Num(), 3);
	EXPECT_EQ(Frame->GetShownAnswer().NpcId, Both.NpcId);
	EXPECT_EQ(Red("The tide brings what it brings."), 0);
	// The one line is still the one from the merchant step, so this answer asked for no counter of
	// its own.
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "vendor asked for with none open -> outcome 3")), 1);

	// A refusal while it is up goes to the errors frame again, where the same
	// words still on top are lit again.
	Listener->HandleTalkAnswered(Far);
	// The first refusal left one red line. The repeat adds either a second one or a re-lit line,
	// depending on whether the same words are still on top, so the sum is 2 both ways: 2 + 0 or 1
	// + 1.
	EXPECT_EQ(
	    Red("You are too far away to talk to them.") +
	        Game.CountUILines(HudLine(
	            Hud, "Log", "errors frame (red), a repeat re-lit: You are too far away to talk to them.")),
	    2);
	// The refusal leaves the open conversation as it was, with its rows still in place.
	EXPECT_EQ(Frame->GetRows().Num(), 3);
}
