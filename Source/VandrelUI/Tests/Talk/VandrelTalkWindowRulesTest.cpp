// The conversation frame's pure rules as tables: the rows an answer lists and
// their marks, glyphs and inks, the quoted line, the opening view and where
// DECLINE leads, the row a quest page adopts, the quest page kinds, the
// button table, money, experience and step lines, the talk refusal words, and
// the previews' fixed answers and their choice and farewell composers.

#include "VandrelQuestFrame.h"
#include "VandrelRefusalWords.h"
#include "VandrelTalkFarewell.h"
#include "VandrelTalkFrameRows.h"
#include "VandrelTalkPreview.h"
#include "VandrelTalkWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using EKind = EVandrelTalkRowKind;
using EPage = EVandrelQuestFramePage;

// Both overloads bring engine text to a std::string, which gtest can compare with a plain literal
// and print when a check fails.
std::string Str(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// The line key starts with "offer:" whatever offer is passed, so even a turn-in built here carries
// "offer:q_second". The tests that adopt a row expect exactly that key.
FVandrelTalkEntry Entry(const TCHAR* QuestId, const TCHAR* Name, EVandrelTalkOffer Offer,
                        bool bRepeatable = false, bool bTrivial = false)
{
	FVandrelTalkEntry Made;
	Made.QuestId = FName(QuestId);
	Made.QuestName = Name;
	Made.Offer = Offer;
	Made.bRepeatable = bRepeatable;
	Made.bTrivial = bTrivial;
	Made.LineKey = FName(FString(TEXT("offer:")) + QuestId);
	Made.Line = FString(TEXT("Words about ")) + Name + TEXT(".");
	return Made;
}

// The harbourmaster's answer: one offer and her counter.
FVandrelTalkAnswer Harbourmaster()
{
	// The reason, the acted flag, the lead lines and the choice keep their defaults, which makes
	// this a plain, accepted answer. The tests take copies and change one or two fields each.
	FVandrelTalkAnswer Answer;
	Answer.Attempt = 1;
	Answer.NpcId = FName(TEXT("npc_harbourmaster"));
	Answer.Name = TEXT("Halla Tideward");
	Answer.LineKey = FName(TEXT("greeting"));
	Answer.Line = TEXT("The tide brings us what it likes.");
	Answer.VendorId = FName(TEXT("vend_dezazar_harbour"));
	Answer.Entries.Add(
	    Entry(TEXT("q_dezazar_arrival"), TEXT("What the Tide Left"), EVandrelTalkOffer::Accept));
	return Answer;
}

// Ids count from 0 while labels and sort orders count from 1, so the first option is opt_0, "Way
// 1." with order 1. Options are appended, so a second call on the same answer would add to the
// first.
void AddOptions(FVandrelTalkAnswer& Answer, int32 Count)
{
	Answer.Choice.ChoiceId = FName(TEXT("choice_way"));
	Answer.Choice.Prompt = TEXT("Which way?");
	for (int32 Index = 0; Index < Count; ++Index)
	{
		FVandrelChoiceOption Option;
		Option.Id = FName(*FString::Printf(TEXT("opt_%d"), Index));
		Option.Label = FString::Printf(TEXT("Way %d."), Index + 1);
		Option.SortOrder = Index + 1;
		Answer.Choice.Options.Add(Option);
	}
}

// "Q0 W C1 G": each row's kind letter with its index where it has one.
std::string Shape(const TArray<FVandrelTalkRow>& Rows)
{
	std::string Out;
	for (const FVandrelTalkRow& Row : Rows)
	{
		if (!Out.empty())
		{
			Out += ' ';
		}
		// The kind's number picks the letter, so this relies on the enum's order: quest, wares,
		// choice, goodbye. A kind added or moved there needs the same change here.
		Out += "QWCG"[static_cast<int>(Row.Kind)];
		// Rows that point at no entry or option, the counter and Goodbye, carry a negative index
		// and get the letter alone.
		if (Row.Index >= 0)
		{
			Out += std::to_string(Row.Index);
		}
	}
	return Out;
}
} // namespace

// Rows are compared as short strings, so one table checks order, cut-off and indices together.
// Goodbye keeps a place of its own, and the other rows share what is left of the limit.
TEST(VandrelTalkWindowRules, AnAnswerListsItsQuestsCounterAndOptionsThenGoodbyeInAtMostEightRows)
{
	struct FCase
	{
		const char* Name;
		FVandrelTalkAnswer Answer;
		const char* Shape;
		// How many options were left out. Quests that do not fit are not counted here.
		int32 Hidden;
	};
	FVandrelTalkAnswer Two = Harbourmaster();
	Two.VendorId = NAME_None;
	Two.Entries.Add(Entry(TEXT("q_second"), TEXT("Second Quest"), EVandrelTalkOffer::TurnIn));
	FVandrelTalkAnswer CounterAndQuestion = Harbourmaster();
	CounterAndQuestion.Entries.Reset();
	AddOptions(CounterAndQuestion, 2);
	FVandrelTalkAnswer Acted = Harbourmaster();
	// The quest and the counter stay in this answer, so the table shows that the acted flag alone
	// takes their rows away. The refused answer does the same with its reason.
	Acted.bActed = true;
	FVandrelTalkAnswer Refused = Harbourmaster();
	Refused.Reason = FName(TEXT("out_of_reach"));
	FVandrelTalkAnswer Twenty = Harbourmaster();
	Twenty.VendorId = NAME_None;
	Twenty.Entries.Reset();
	FVandrelTalkAnswer TenAndCounter = Harbourmaster();
	TenAndCounter.Entries.Reset();
	// Both long answers are filled from the same entries, all twenty in one and the first ten in
	// the other.
	for (int32 Index = 0; Index < 20; ++Index)
	{
		const FVandrelTalkEntry Made =
		    Entry(*FString::Printf(TEXT("q_%d"), Index), TEXT("Quest"), EVandrelTalkOffer::Accept);
		Twenty.Entries.Add(Made);
		if (Index < 10)
		{
			TenAndCounter.Entries.Add(Made);
		}
	}
	FVandrelTalkAnswer FiveOptions = Harbourmaster();
	FiveOptions.Entries.Reset();
	FiveOptions.VendorId = NAME_None;
	AddOptions(FiveOptions, 5);
	FVandrelTalkAnswer Greeting = Harbourmaster();
	Greeting.Entries.Reset();
	Greeting.VendorId = NAME_None;

	// Of the eight places Goodbye holds one, so twenty quests show seven, and ten quests push the
	// counter out altogether. Options have a tighter limit: five show three and hide two, though
	// there is room for more rows.
	const std::vector<FCase> Cases = {
	    {"the harbourmaster", Harbourmaster(), "Q0 W G", 0},
	    {"two quests, no counter", Two, "Q0 Q1 G", 0},
	    {"a counter and two options", CounterAndQuestion, "W C0 C1 G", 0},
	    {"an acted answer", Acted, "G", 0},
	    {"a refused answer", Refused, "G", 0},
	    {"twenty quests", Twenty, "Q0 Q1 Q2 Q3 Q4 Q5 Q6 G", 0},
	    {"ten quests and a counter", TenAndCounter, "Q0 Q1 Q2 Q3 Q4 Q5 Q6 G", 0},
	    {"five options", FiveOptions, "C0 C1 C2 G", 2},
	    {"a greeting alone", Greeting, "G", 0},
	};
	for (const FCase& Case : Cases)
	{
		const TArray<FVandrelTalkRow> Rows = VandrelTalkFrame::Rows(Case.Answer, VandrelTalkFrame::MaxRows);
		EXPECT_EQ(Shape(Rows), Case.Shape) << Case.Name;
		EXPECT_EQ(VandrelTalkFrame::HiddenOptions(Case.Answer), Case.Hidden) << Case.Name;
	}
	// A limit of 0 or less gives no rows at all, not even Goodbye. A limit of 1 gives Goodbye and
	// drops the quest and the counter, so the frame can still be left by a row.
	EXPECT_TRUE(VandrelTalkFrame::Rows(Harbourmaster(), 0).IsEmpty());
	EXPECT_TRUE(VandrelTalkFrame::Rows(Harbourmaster(), -1).IsEmpty());
	EXPECT_EQ(Shape(VandrelTalkFrame::Rows(Harbourmaster(), 1)), "G");

	const TArray<FVandrelTalkRow> Rows = VandrelTalkFrame::Rows(Harbourmaster(), VandrelTalkFrame::MaxRows);
	ASSERT_EQ(Rows.Num(), 3);
	EXPECT_EQ(Str(Rows[0].Words), "What the Tide Left");
	EXPECT_EQ(Str(Rows[1].Words), "Show me your wares.");
	EXPECT_EQ(Str(Rows[2].Words), "Goodbye.");
	EXPECT_EQ(Str(VandrelTalkFrame::Rows(Two, 8)[1].Words), "Second Quest");
	// The counter is row 0 here, so the first option is row 1: the row's place and its option
	// index differ by one.
	EXPECT_EQ(Str(VandrelTalkFrame::Rows(CounterAndQuestion, 8)[1].Words), "Way 1.");
	EXPECT_EQ(Str(VandrelTalkFrame::Rows(CounterAndQuestion, 8)[2].Words), "Way 2.");
}

// Mark, glyph and ink are asked for separately, and the table keeps the three in step for each
// kind of entry.
TEST(VandrelTalkWindowRules, AQuestRowWearsTheMarkGlyphAndInkOfItsEntryAndOtherRowsTheirSigns)
{
	struct FCase
	{
		const char* Name;
		EVandrelTalkOffer Offer;
		bool bRepeatable;
		bool bTrivial;
		EVandrelQuestMark Mark;
		const char* Glyph;
		EVandrelMarkInk Ink;
	};
	// Repeatable turns the ink blue but leaves the mark and glyph as they were, while trivial
	// changes both mark and ink. A quest in hand stays grey even though its row is repeatable, so
	// that state outweighs the blue.
	const FCase Cases[] = {
	    {"offer", EVandrelTalkOffer::Accept, false, false, EVandrelQuestMark::Available, "!",
	     EVandrelMarkInk::Gold},
	    {"trivial offer", EVandrelTalkOffer::Accept, false, true, EVandrelQuestMark::Trivial, "!",
	     EVandrelMarkInk::Grey},
	    {"repeatable offer", EVandrelTalkOffer::Accept, true, false, EVandrelQuestMark::Available, "!",
	     EVandrelMarkInk::Blue},
	    {"turn-in", EVandrelTalkOffer::TurnIn, false, false, EVandrelQuestMark::ReadyToTurnIn, "?",
	     EVandrelMarkInk::Gold},
	    {"repeatable turn-in", EVandrelTalkOffer::TurnIn, true, false, EVandrelQuestMark::ReadyToTurnIn, "?",
	     EVandrelMarkInk::Blue},
	    {"quest in hand", EVandrelTalkOffer::None, true, false, EVandrelQuestMark::InProgress, "?",
	     EVandrelMarkInk::Grey},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelTalkEntry Made =
		    Entry(TEXT("q"), TEXT("Q"), Case.Offer, Case.bRepeatable, Case.bTrivial);
		EXPECT_EQ(VandrelTalkFrame::EntryMark(Made).Mark, Case.Mark) << Case.Name;
		EXPECT_EQ(Str(VandrelTalkFrame::EntryGlyph(Made)), Case.Glyph) << Case.Name;
		EXPECT_EQ(VandrelTalkFrame::EntryInk(Made), Case.Ink) << Case.Name;
	}
	EXPECT_EQ(VandrelTalkFrame::RowGlyph(EKind::Wares), FString(TEXT("\u00A4")));
	EXPECT_EQ(VandrelTalkFrame::RowGlyph(EKind::Choice), FString(TEXT("\u201C")));
	EXPECT_EQ(VandrelTalkFrame::RowGlyph(EKind::Goodbye), FString(TEXT("\u00BB")));
	// A quest row has no sign by kind; its glyph depends on the entry and comes from EntryGlyph.
	EXPECT_TRUE(VandrelTalkFrame::RowGlyph(EKind::Quest).IsEmpty());

	EXPECT_EQ(VandrelTalkFrame::QuotedLine(TEXT("Hello.")).ToString(), FString(TEXT("\u201CHello.\u201D")));
	// An empty line stays empty and does not become a bare pair of quotation marks.
	EXPECT_TRUE(VandrelTalkFrame::QuotedLine(FString()).IsEmpty());
}

// The frame skips its list just where there is a single thing to show: one quest alone opens its
// page and a counter alone opens the merchant. The table then adds one thing at a time to show
// what brings the list back.
TEST(VandrelTalkWindowRules, AFreshAnswerOpensOnItsListPageOrCounterAndDeclineLeadsBackOrCloses)
{
	struct FCase
	{
		const char* Name;
		FVandrelTalkAnswer Answer;
		EVandrelTalkOpening Opening;
		const char* Word;
	};
	FVandrelTalkAnswer OneQuest = Harbourmaster();
	OneQuest.VendorId = NAME_None;
	// Most answers below start from the single quest, so the one change made to each is what turns
	// the quest page into the list.
	FVandrelTalkAnswer Lead = OneQuest;
	Lead.LeadLines.Add(TEXT("You chose well."));
	FVandrelTalkAnswer CounterAlone = Harbourmaster();
	CounterAlone.Entries.Reset();
	FVandrelTalkAnswer Question = OneQuest;
	AddOptions(Question, 1);
	FVandrelTalkAnswer Greeting = OneQuest;
	Greeting.Entries.Reset();
	FVandrelTalkAnswer Acted = OneQuest;
	Acted.bActed = true;
	FVandrelTalkAnswer TwoQuests = OneQuest;
	TwoQuests.Entries.Add(Entry(TEXT("q_second"), TEXT("Second Quest"), EVandrelTalkOffer::TurnIn));
	const std::vector<FCase> Cases = {
	    {"a quest and a counter", Harbourmaster(), EVandrelTalkOpening::List, "list"},
	    {"one quest alone", OneQuest, EVandrelTalkOpening::QuestPage, "quest page"},
	    {"a lead line", Lead, EVandrelTalkOpening::List, "list"},
	    {"a counter alone", CounterAlone, EVandrelTalkOpening::Merchant, "merchant"},
	    {"a question", Question, EVandrelTalkOpening::List, "list"},
	    {"a greeting alone", Greeting, EVandrelTalkOpening::List, "list"},
	    {"an act's answer", Acted, EVandrelTalkOpening::List, "list"},
	    {"two quests", TwoQuests, EVandrelTalkOpening::List, "list"},
	};
	for (const FCase& Case : Cases)
	{
		const EVandrelTalkOpening Opening = VandrelTalkFrame::Opening(Case.Answer);
		EXPECT_EQ(Opening, Case.Opening) << Case.Name;
		EXPECT_EQ(Str(VandrelTalkFrame::OpeningWord(Opening)), Case.Word) << Case.Name;
	}
	// The two results are opposites: given true, DECLINE leads back, and given false it closes the
	// frame.
	EXPECT_FALSE(VandrelTalkFrame::DeclineCloses(true));
	EXPECT_TRUE(VandrelTalkFrame::DeclineCloses(false));

	// The adopted entry's quest, name, offer, line key and line replace the answer's own, while
	// the person and the full list of entries stay. That list must survive so that the player can
	// go back to it.
	const FVandrelTalkAnswer Page = VandrelTalkFrame::AnswerForRow(TwoQuests, 1);
	EXPECT_EQ(Page.QuestId, FName(TEXT("q_second")));
	EXPECT_EQ(Page.QuestName, FString(TEXT("Second Quest")));
	EXPECT_EQ(Page.Offer, EVandrelTalkOffer::TurnIn);
	EXPECT_EQ(Page.LineKey, FName(TEXT("offer:q_second")));
	EXPECT_EQ(Page.Line, FString(TEXT("Words about Second Quest.")));
	EXPECT_EQ(Page.NpcId, FName(TEXT("npc_harbourmaster")));
	EXPECT_EQ(Page.Entries.Num(), 2);
	// The index counts entries from 0. With two entries, 2 and -1 are both out of range and give
	// the answer back unchanged.
	EXPECT_EQ(VandrelTalkFrame::AnswerForRow(TwoQuests, 2), TwoQuests);
	EXPECT_EQ(VandrelTalkFrame::AnswerForRow(TwoQuests, -1), TwoQuests);
}

TEST(VandrelTalkWindowRules, AChoiceOutcomeIsWordedOnTheStatusLineWithAStopOnlyWhereTheLabelLacksOne)
{
	struct FCase
	{
		EVandrelChoiceOutcome Outcome;
		const TCHAR* Label;
		const char* Text;
		bool bRefusal;
	};
	// A full stop is added to "North", but a label that already ends in a stop, "!" or "?" is left
	// as it is. A choice made earlier counts as a refusal, and no outcome gives an empty text.
	const FCase Cases[] = {
	    {EVandrelChoiceOutcome::Chosen, TEXT("North"), "You chose: North.", false},
	    {EVandrelChoiceOutcome::Chosen, TEXT("North!"), "You chose: North!", false},
	    {EVandrelChoiceOutcome::AlreadyChosen, TEXT("North?"), "You had already chosen: North?", true},
	    {EVandrelChoiceOutcome::AlreadyChosen, TEXT("The sea."), "You had already chosen: The sea.", true},
	    {EVandrelChoiceOutcome::None, TEXT("North"), "", false},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelTalkChoice Choice;
		Choice.Outcome = Case.Outcome;
		Choice.RecordedLabel = Case.Label;
		// Starts as the opposite of what is expected, so the check passes only if the function
		// writes the flag itself, even when there is no outcome to word.
		bool bRefusal = !Case.bRefusal;
		EXPECT_EQ(Str(VandrelTalkFrame::ChoiceOutcomeText(Choice, bRefusal)), Case.Text) << Case.Text;
		EXPECT_EQ(bRefusal, Case.bRefusal) << Case.Text;
	}
}

// The page follows from the offer, the line key, the acted flag and whether a question is open.
// Each row changes few of these, so a failing name points at the rule that broke.
TEST(VandrelTalkWindowRules, AnAnswerShowsTheQuestPageItsOfferLineOrActCallsFor)
{
	const FName Quest(TEXT("q_dezazar_arrival"));
	// Builds the answer without entries, so the page is judged by the answer's own quest fields.
	auto Answer = [&](EVandrelTalkOffer Offer, const TCHAR* LineKey, bool bActed)
	{
		FVandrelTalkAnswer Made;
		Made.NpcId = FName(TEXT("npc_harbourmaster"));
		Made.QuestId = Quest;
		Made.QuestName = TEXT("What the Tide Left");
		Made.Offer = Offer;
		Made.LineKey = FName(LineKey);
		Made.bActed = bActed;
		return Made;
	};
	struct FCase
	{
		const char* Name;
		FVandrelTalkAnswer Answer;
		bool bQuestion;
		EPage Page;
	};
	FVandrelTalkAnswer Refused = Answer(EVandrelTalkOffer::Accept, TEXT("offer:q_dezazar_arrival"), false);
	Refused.Reason = FName(TEXT("out_of_reach"));
	FVandrelTalkAnswer NoQuest = Answer(EVandrelTalkOffer::Accept, TEXT("greeting"), false);
	NoQuest.QuestId = NAME_None;
	// The same line key can lead to different pages: "complete:" is the reward page while the
	// turn-in is on offer and the completed page once acted, and "progress:" shows no page after
	// an act. The key must also name the answer's own quest, so progress on q_other shows none. An
	// open question hides an offer's page but not a completed one.
	const std::vector<FCase> Cases = {
	    {"offer", Answer(EVandrelTalkOffer::Accept, TEXT("offer:q_dezazar_arrival"), false), false,
	     EPage::Detail},
	    {"turn-in", Answer(EVandrelTalkOffer::TurnIn, TEXT("complete:q_dezazar_arrival"), false), false,
	     EPage::Reward},
	    {"progress", Answer(EVandrelTalkOffer::None, TEXT("progress:q_dezazar_arrival"), false), false,
	     EPage::Progress},
	    {"completed", Answer(EVandrelTalkOffer::None, TEXT("complete:q_dezazar_arrival"), true), false,
	     EPage::Completed},
	    {"accepted", Answer(EVandrelTalkOffer::None, TEXT("progress:q_dezazar_arrival"), true), false,
	     EPage::None},
	    {"greeting", Answer(EVandrelTalkOffer::None, TEXT("greeting"), false), false, EPage::None},
	    {"too low", Answer(EVandrelTalkOffer::None, TEXT("too_low:q_dezazar_arrival"), false), false,
	     EPage::None},
	    {"another quest's progress", Answer(EVandrelTalkOffer::None, TEXT("progress:q_other"), false), false,
	     EPage::None},
	    {"refused", Refused, false, EPage::None},
	    {"no quest", NoQuest, false, EPage::None},
	    {"offer under a question", Answer(EVandrelTalkOffer::Accept, TEXT("offer:q_dezazar_arrival"), false),
	     true, EPage::None},
	    {"completed under a question",
	     Answer(EVandrelTalkOffer::None, TEXT("complete:q_dezazar_arrival"), true), true, EPage::Completed},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelQuestFrame::PageFor(Case.Answer, Case.bQuestion), Case.Page) << Case.Name;
		// PageFor is told about the question by a flag, while CardPage reads it from the answer.
		// One option is added so that the answer really asks something, and both ways must then
		// agree.
		FVandrelTalkAnswer Card = Case.Answer;
		if (Case.bQuestion)
		{
			FVandrelChoiceOption One;
			One.Id = FName(TEXT("opt_one"));
			One.Label = TEXT("One.");
			Card.Choice.ChoiceId = FName(TEXT("choice_test"));
			Card.Choice.Options.Add(One);
		}
		EXPECT_EQ(VandrelQuestFrame::CardPage(Card), Case.Page) << Case.Name;
	}

	struct FWord
	{
		EPage Page;
		const char* Word;
	};
	// The page names also stand in the capture's ready line, as in "on the reward page", so a
	// changed word would break that test too.
	const FWord Words[] = {{EPage::None, "none"},
	                       {EPage::Detail, "detail"},
	                       {EPage::Progress, "progress"},
	                       {EPage::Reward, "reward"},
	                       {EPage::Completed, "completed"}};
	for (const FWord& Word : Words)
	{
		EXPECT_EQ(Str(VandrelQuestFrame::PageName(Word.Page)), Word.Word);
	}
}

TEST(VandrelTalkWindowRules, EachPageDrawsItsButtonsCaptionsAndPressability)
{
	struct FCase
	{
		EPage Page;
		const char* Primary;
		// Drawn and pressable are separate rules because a button may be shown but give no way
		// forward.
		bool bDrawn;
		bool bPressable;
		const char* Secondary;
		bool bSecondaryDrawn;
		bool bDeclineBeside;
	};
	// The progress page draws CONTINUE but does not let it be pressed, since steps are still
	// unmet. Its CANCEL and that of the reward page do not stand beside the primary; of these
	// pages, just the detail page puts its secondary there.
	const FCase Cases[] = {
	    {EPage::None, "", false, false, "", false, false},
	    {EPage::Detail, "ACCEPT", true, true, "DECLINE", true, true},
	    {EPage::Progress, "CONTINUE", true, false, "CANCEL", true, false},
	    {EPage::Reward, "COMPLETE QUEST", true, true, "CANCEL", true, false},
	    {EPage::Completed, "", false, false, "", false, false},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Name = Str(VandrelQuestFrame::PageName(Case.Page));
		EXPECT_EQ(Str(VandrelQuestFrame::AcceptLabel(Case.Page)), Case.Primary) << Name;
		EXPECT_EQ(VandrelQuestFrame::IsPrimaryDrawn(Case.Page), Case.bDrawn) << Name;
		EXPECT_EQ(VandrelQuestFrame::IsPrimaryPressable(Case.Page), Case.bPressable) << Name;
		EXPECT_EQ(Str(VandrelQuestFrame::DeclineLabel(Case.Page)), Case.Secondary) << Name;
		EXPECT_EQ(VandrelQuestFrame::IsSecondaryDrawn(Case.Page), Case.bSecondaryDrawn) << Name;
		EXPECT_EQ(VandrelQuestFrame::IsDeclineBesidePrimary(Case.Page), Case.bDeclineBeside) << Name;
	}
}

TEST(VandrelTalkWindowRules, MoneyExperienceAndTheActSentencesReadInGroupedNumbers)
{
	struct FMoney
	{
		int64 Copper;
		const char* Text;
	};
	// A hundred copper make a silver and a hundred silver a gold, so 12345 is 1g 23s 45c. Parts
	// that are zero are left out, as in "1g 1c" for 10001, except that 0 itself reads "0c". A
	// negative sum gives an empty text, and the gold is grouped in thousands.
	const FMoney Money[] = {{500, "5s"},   {2200, "22s"},    {12345, "1g 23s 45c"},
	                        {10000, "1g"}, {7, "7c"},        {0, "0c"},
	                        {-5, ""},      {10001, "1g 1c"}, {123456789, "12,345g 67s 89c"}};
	for (const FMoney& Case : Money)
	{
		EXPECT_EQ(Str(VandrelQuestFrame::MoneyText(Case.Copper)), Case.Text) << Case.Copper;
	}
	// 1234567 holds 123 gold of 10000 each; the 4567 left over are 45 silver and 67 copper.
	const FVandrelMoneySplit Split = VandrelQuestFrame::SplitMoney(1234567);
	EXPECT_EQ(Split.Gold, 123);
	EXPECT_EQ(Split.Silver, 45);
	EXPECT_EQ(Split.Copper, 67);

	struct FExperience
	{
		int64 Experience;
		const char* Text;
	};
	// Unlike money, an experience of 0 gives an empty text and not a line with a zero in it, and
	// so does a negative one.
	const FExperience Experience[] = {{1800, "Experience: 1,800"},
	                                  {600, "Experience: 600"},
	                                  {1234567, "Experience: 1,234,567"},
	                                  {1, "Experience: 1"},
	                                  {0, ""},
	                                  {-3, ""}};
	for (const FExperience& Case : Experience)
	{
		EXPECT_EQ(Str(VandrelQuestFrame::ExperienceText(Case.Experience)), Case.Text) << Case.Experience;
	}
	EXPECT_EQ(Str(VandrelQuestFrame::AcceptedText(TEXT("What the Tide Left"))),
	          "Quest accepted: What the Tide Left");
	EXPECT_EQ(Str(VandrelQuestFrame::CompletedText(TEXT("What the Tide Left"))),
	          "What the Tide Left completed.");
}

// A closing step that the turn-in itself carries out is not listed as unmet, or the page would ask
// for something the player does by pressing the button.
TEST(VandrelTalkWindowRules, APageListsTheDefinitionsStepsAndTheStepsTheTurnInDoesNotDo)
{
	auto Step = [](const TCHAR* Kind, const TCHAR* Text, int32 Current, int32 Required, bool bSatisfied)
	{
		FVandrelJournalStep Made;
		Made.Kind = FName(Kind);
		Made.Text = Text;
		Made.Current = Current;
		Made.RequiredCount = Required;
		Made.bSatisfied = bSatisfied;
		return Made;
	};
	auto Lines = [](const FVandrelJournalQuest& Quest)
	{
		std::vector<std::string> Out;
		for (const FText& Line : VandrelQuestFrame::UnmetStepLines(Quest))
		{
			Out.push_back(Str(Line));
		}
		return Out;
	};

	FVandrelJournalQuest Arrival;
	// The talk is satisfied and the closing delivery belongs to the turn-in, so the gathering is
	// the one line left.
	Arrival.Steps = {Step(TEXT("talk"), TEXT("Speak with the harbourmaster."), 1, 1, true),
	                 Step(TEXT("gather"), TEXT("Cut five lengths of reed fibre."), 2, 5, false),
	                 Step(TEXT("deliver"), TEXT("Bring the fibre back."), 0, 1, false)};
	EXPECT_EQ(Lines(Arrival), std::vector<std::string>{"Cut five lengths of reed fibre. (2/5)"});

	FVandrelJournalQuest Wolves;
	// Two talks are unmet, but only the last step is dropped. "Ask the smith." stays, which shows
	// that the place in the list matters and not the kind alone.
	Wolves.Steps = {Step(TEXT("explore"), TEXT("Walk the line."), 0, 1, false),
	                Step(TEXT("talk"), TEXT("Ask the smith."), 0, 1, false),
	                Step(TEXT("kill"), TEXT("Thin the herd."), 1, 6, false),
	                Step(TEXT("talk"), TEXT("Report back."), 0, 1, false)};
	// The extra round brackets keep the commas in the braces from being read as separate macro
	// arguments.
	EXPECT_EQ(Lines(Wolves), (std::vector<std::string>{"Walk the line. (0/1)", "Ask the smith. (0/1)",
	                                                   "Thin the herd. (1/6)"}));

	FVandrelJournalQuest Odd;
	// A count of -4 is shown as 0 and a required count of 0 as 1, so the line reads (0/1). The
	// last step here is a gathering, which the turn-in does not do, so it is listed, with its
	// numbers grouped.
	Odd.Steps = {Step(TEXT("kill"), TEXT("Count badly."), -4, 0, false),
	             Step(TEXT("gather"), TEXT("Gather a lot."), 1500, 2000, false)};
	EXPECT_EQ(Lines(Odd), (std::vector<std::string>{"Count badly. (0/1)", "Gather a lot. (1,500/2,000)"}));

	FVandrelQuestDefinition Definition;
	FVandrelQuestStep Spoken;
	Spoken.Text = TEXT("  Speak to the harbourmaster. ");
	FVandrelQuestStep Blank;
	Blank.Text = TEXT("   ");
	// Of these two steps one line comes out: the first is trimmed at both ends, and the second is
	// left out because nothing but blanks remains.
	Definition.Steps = {Spoken, Blank};
	const TArray<FString> StepLines = VandrelQuestFrame::StepLines(Definition);
	ASSERT_EQ(StepLines.Num(), 1);
	EXPECT_EQ(StepLines[0], FString(TEXT("Speak to the harbourmaster.")));

	// Steps alone are no reward. Each copy below adds a single kind, so an item, one copper or one
	// point of experience must be enough by itself.
	EXPECT_FALSE(VandrelQuestFrame::HasRewards(Definition));
	FVandrelQuestDefinition Item = Definition;
	Item.RewardItemIds.Add(FName(TEXT("bp_reed_armour")));
	EXPECT_TRUE(VandrelQuestFrame::HasRewards(Item));
	FVandrelQuestDefinition Copper = Definition;
	Copper.RewardCopper = 1;
	EXPECT_TRUE(VandrelQuestFrame::HasRewards(Copper));
	FVandrelQuestDefinition Experience = Definition;
	Experience.RewardExperience = 1;
	EXPECT_TRUE(VandrelQuestFrame::HasRewards(Experience));
}

// The reason word picks a fixed sentence, and the detail passed with it must not show through. The
// source tells whether the wording is the game's own or comes from elsewhere.
TEST(VandrelTalkWindowRules, ARefusedTalkReadsItsSentenceNeverItsWordOrTheZonesNumbers)
{
	struct FCase
	{
		const char* Word;
		const char* Text;
		EVandrelWordingSource Source;
	};
	using ESource = EVandrelWordingSource;
	const FCase Cases[] = {
	    {"not_admitted", "You are not in the world yet.", ESource::Own},
	    {"no_pawn", "You have no body in the world.", ESource::Own},
	    {"dead", "You can't do that when you're dead.", ESource::KolLive},
	    {"no_such_person", "They have nothing to say right now.", ESource::Own},
	    {"no_person_actor", "They have nothing to say right now.", ESource::Own},
	    {"no_reach_row", "Nobody can be talked to here right now.", ESource::Own},
	    {"out_of_reach", "You are too far away to talk to them.", ESource::Own},
	    {"no_quest", "They have no such quest for you.", ESource::Own},
	    {"not_sent", "That could not be asked. Try again.", ESource::Own},
	    {"unanswered", "No answer came back. Try again in a moment.", ESource::Own},
	    {"no_talk_host", "Nobody in this world can be talked to.", ESource::Own},
	    {"no_such_character", "Your character could not be found.", ESource::Own},
	    {"bag_full", "Inventory is full.", ESource::KolLive},
	};
	// The detail holds numbers on purpose: if any of it reached the text, the search for digits
	// below would find them.
	const FString Detail = TEXT("the person is 912 uu away and the reach is 300");
	for (const FCase& Case : Cases)
	{
		const FVandrelRefusalWording Words = VandrelRefusalWords::Talk(FName(Case.Word), Detail);
		const std::string Text = Str(Words.Text);
		EXPECT_EQ(Text, Case.Text) << Case.Word;
		EXPECT_EQ(Words.Source, Case.Source) << Case.Word;
		EXPECT_FALSE(Words.bNeverDrawn) << Case.Word;
		EXPECT_EQ(Text.find_first_of("0123456789"), std::string::npos) << Case.Word;
	}
	// This number matches the rows of the table above, so a newly worded reason needs a row there
	// as well as a new count here.
	EXPECT_EQ(VandrelRefusalWords::TalkWords().Num(), 13);
	// Each reason the zone can give must have its sentence. The list of words is longer, 13
	// against 11, so the check runs from the zone's side and not the other way.
	for (const FName& Word : VandrelTalk::ZoneReasons())
	{
		EXPECT_TRUE(VandrelRefusalWords::TalkWords().Contains(Word)) << Word.ToString().ToUtf8();
	}
	EXPECT_EQ(VandrelTalk::ZoneReasons().Num(), 11);

	// This word is not in the table above and reads its detail instead, with a capital and a full
	// stop added. The level number is therefore meant to show here.
	EXPECT_EQ(
	    Str(VandrelRefusalWords::Talk(FName(TEXT("under_level")), TEXT("you need level 3 for this quest"))
	            .Text),
	    "You need level 3 for this quest.");
	// An unknown word with a blank detail has nothing to show, so a general sentence is used and
	// the raw word is kept out of it.
	const FVandrelRefusalWording Unknown =
	    VandrelRefusalWords::Talk(FName(TEXT("brand_new_word")), TEXT("  "));
	EXPECT_EQ(Str(Unknown.Text), "They cannot help you with that.");
	EXPECT_EQ(Unknown.Source, EVandrelWordingSource::Own);
	EXPECT_EQ(Str(Unknown.Text).find("brand_new_word"), std::string::npos);
}

namespace
{
// Builds a person from pairs of line key and words. The sort order follows the order of the pairs
// and starts at 1.
FVandrelNpcDefinition Person(const TCHAR* Id, const TCHAR* Name,
                             std::initializer_list<std::pair<const TCHAR*, const TCHAR*>> Lines)
{
	FVandrelNpcDefinition Npc;
	Npc.Id = FName(Id);
	Npc.DisplayName = Name;
	int32 Order = 1;
	for (const auto& [Key, Words] : Lines)
	{
		FVandrelNpcLine Line;
		Line.Key = FName(Key);
		Line.Text = Words;
		Line.SortOrder = Order++;
		Npc.Lines.Add(Line);
	}
	return Npc;
}
} // namespace

// The fixed answers are run through the same row, opening and page rules as live ones, so a change
// to those rules that would spoil a preview shows up here.
TEST(VandrelTalkWindowRules, ThePreviewsAnswersDrawTheHarbourmastersFourPagesOverTheStubJournal)
{
	const FVandrelTalkAnswer Offer = VandrelTalkPreview::OfferAnswer();
	EXPECT_TRUE(Offer.Reason.IsNone());
	EXPECT_EQ(Offer.Name, FString(TEXT("Halla Tideward")));
	EXPECT_EQ(Offer.LineKey, FName(TEXT("offer:q_dezazar_arrival")));
	EXPECT_TRUE(Offer.Line.StartsWith(TEXT("Something is out on the flats")));
	ASSERT_EQ(Offer.Entries.Num(), 1);
	// Adopting row 0 copies the entry's line over the answer's, so both must be the same or the
	// words would change when the quest is opened.
	EXPECT_EQ(Offer.Entries[0].Line, Offer.Line);

	const FVandrelTalkAnswer TurnIn = VandrelTalkPreview::TurnInAnswer();
	EXPECT_EQ(TurnIn.LineKey, FName(TEXT("complete:q_dezazar_arrival")));
	EXPECT_TRUE(TurnIn.Line.StartsWith(TEXT("Reed keeps its shape")));

	// The line falls back in steps. The person's progress line comes first, then the greeting, as
	// with GreetingOnly below, and with no person at all the line is the harbourmaster's name.
	const FVandrelTalkAnswer Lacking = VandrelTalkPreview::ProgressAnswer(nullptr);
	EXPECT_EQ(Lacking.Line, FString(TEXT("Halla Tideward")));
	const FVandrelNpcDefinition Halla =
	    Person(TEXT("npc_harbourmaster"), TEXT("Halla of the Bundle"),
	           {{TEXT("greeting"), TEXT("Tide's in.")},
	            {TEXT("progress:q_dezazar_arrival"), TEXT("Five lengths, I said.")}});
	const FVandrelTalkAnswer Progress = VandrelTalkPreview::ProgressAnswer(&Halla);
	// With a person at hand the name comes from that definition too, and not from the fixed
	// answer.
	EXPECT_EQ(Progress.Name, FString(TEXT("Halla of the Bundle")));
	EXPECT_EQ(Progress.Line, FString(TEXT("Five lengths, I said.")));
	const FVandrelNpcDefinition GreetingOnly =
	    Person(TEXT("npc_harbourmaster"), TEXT("Halla"), {{TEXT("greeting"), TEXT("Tide's in.")}});
	EXPECT_EQ(VandrelTalkPreview::ProgressAnswer(&GreetingOnly).Line, FString(TEXT("Tide's in.")));

	// Each answer opens where the preview stage says and shows its page.
	struct FCase
	{
		const char* Stage;
		FVandrelTalkAnswer Answer;
		EVandrelTalkOpening Opening;
		EPage Page;
		const char* Rows;
	};
	// The first three hold a quest and a counter, which is why they open on the list. The
	// completed answer has Goodbye alone, like any answer to an act.
	const std::vector<FCase> Cases = {
	    {"talk", Offer, EVandrelTalkOpening::List, EPage::Detail, "Q0 W G"},
	    {"progress", Progress, EVandrelTalkOpening::List, EPage::Progress, "Q0 W G"},
	    {"turnin", TurnIn, EVandrelTalkOpening::List, EPage::Reward, "Q0 W G"},
	    {"completed", VandrelTalkPreview::CompletedAnswer(), EVandrelTalkOpening::List, EPage::Completed,
	     "G"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelTalkFrame::Opening(Case.Answer), Case.Opening) << Case.Stage;
		// Row 0 is adopted before the page is asked for, as a click on the quest would do. The
		// completed answer must still show its page after this step, although it lists no quest
		// row.
		EXPECT_EQ(VandrelQuestFrame::CardPage(VandrelTalkFrame::AnswerForRow(Case.Answer, 0)), Case.Page)
		    << Case.Stage;
		EXPECT_EQ(Shape(VandrelTalkFrame::Rows(Case.Answer, VandrelTalkFrame::MaxRows)), Case.Rows)
		    << Case.Stage;
	}

	const FVandrelJournalSnapshot InProgress = VandrelTalkPreview::JournalInProgress();
	ASSERT_EQ(InProgress.Quests.Num(), 1);
	EXPECT_EQ(InProgress.Quests[0].State, FName(TEXT("active")));
	const TArray<FText> Wanted = VandrelQuestFrame::UnmetStepLines(InProgress.Quests[0]);
	ASSERT_EQ(Wanted.Num(), 1);
	// The same line is expected from the progress preview in the capture test, so the stub's count
	// of 2 of 5 is relied on in both places.
	EXPECT_EQ(Str(Wanted[0]), "Cut five lengths of reed fibre. (2/5)");
	const FVandrelJournalSnapshot Ready = VandrelTalkPreview::JournalReady();
	// No unmet line is left although the third step is still unsatisfied, as checked below. That
	// step closes the quest and is done by the turn-in.
	EXPECT_TRUE(VandrelQuestFrame::UnmetStepLines(Ready.Quests[0]).IsEmpty());
	EXPECT_EQ(Ready.Quests[0].Steps[1].Current, 5);
	EXPECT_FALSE(Ready.Quests[0].Steps[2].bSatisfied);

	const FVandrelQuestDefinition Greyed = VandrelTalkPreview::GreyedQuest();
	EXPECT_EQ(Greyed.Id, FName(TEXT("q_dezazar_wolves")));
	EXPECT_EQ(Greyed.MinLevel, 8);
	ASSERT_EQ(Greyed.Steps.Num(), 3);
	EXPECT_EQ(Greyed.Steps.Last().Kind, FName(TEXT("talk")));
}

// The composers fill an answer from the bundle's people and choices, or return false with a
// sentence that says what is missing. One answer and one reason are reused throughout, so anything
// left over from an earlier call would show.
TEST(VandrelTalkWindowRules, TheChoiceAndFarewellComposersReadTheBundlesRowsOrSayWhatIsMissing)
{
	TMap<FName, FVandrelNpcDefinition> People;
	People.Add(FName(TEXT("npc_fixture")), Person(TEXT("npc_fixture"), TEXT("Fixture Person"),
	                                              {{TEXT("greeting"), TEXT("Greeting words.")},
	                                               {TEXT("choice:opt_first"), TEXT("First words.")},
	                                               {TEXT("choice:opt_second"), TEXT("Second words.")}}));
	People.Add(
	    FName(TEXT("npc_harbourmaster")),
	    Person(TEXT("npc_harbourmaster"), TEXT("Halla Tideward"),
	           {{TEXT("greeting"), TEXT("The tide brings us what it likes. This morning it brought you.")},
	            {TEXT("farewell"), TEXT("Mind the north flats after dark.")}}));
	// The smith has no farewell and the ferryman no greeting, so each tests one of the two gaps.
	People.Add(FName(TEXT("npc_smith")),
	           Person(TEXT("npc_smith"), TEXT("The Smith"), {{TEXT("greeting"), TEXT("Hot iron.")}}));
	People.Add(FName(TEXT("npc_ferry")),
	           Person(TEXT("npc_ferry"), TEXT("The Ferryman"), {{TEXT("farewell"), TEXT("  Go well. ")}}));
	FVandrelChoiceDefinition Choice;
	Choice.Id = FName(TEXT("choice_fixture"));
	Choice.NpcId = FName(TEXT("npc_fixture"));
	Choice.Prompt = TEXT("Prompt words?");
	FVandrelChoiceOption Second;
	Second.Id = FName(TEXT("opt_second"));
	Second.Label = TEXT("Second label");
	Second.SortOrder = 2;
	FVandrelChoiceOption First;
	First.Id = FName(TEXT("opt_first"));
	First.Label = TEXT("First label");
	First.SortOrder = 1;
	// The options are stored in the wrong order on purpose. The answer must follow the sort order,
	// so opt_first has to come out at index 0.
	Choice.Options = {Second, First};
	TMap<FName, FVandrelChoiceDefinition> Choices;
	Choices.Add(Choice.Id, Choice);

	FVandrelTalkAnswer Answer;
	FString Reason;
	// Option 0 means that nothing has been picked yet, so the answer carries the question with its
	// options and has no lead line or outcome.
	ASSERT_TRUE(VandrelTalkPreview::BuildChoiceAnswer(Choices, People, 0, Answer, Reason));
	EXPECT_EQ(Answer.Name, FString(TEXT("Fixture Person")));
	EXPECT_EQ(Answer.Line, FString(TEXT("Greeting words.")));
	EXPECT_EQ(Answer.Choice.ChoiceId, Choice.Id);
	ASSERT_EQ(Answer.Choice.Options.Num(), 2);
	EXPECT_EQ(Answer.Choice.Options[0].Id, First.Id);
	EXPECT_TRUE(Answer.LeadLines.IsEmpty());
	EXPECT_EQ(Answer.Choice.Outcome, EVandrelChoiceOutcome::None);
	EXPECT_EQ(Shape(VandrelTalkFrame::Rows(Answer, VandrelTalkFrame::MaxRows)), "C0 C1 G");

	struct FPick
	{
		int32 Option;
		const char* LeadKey;
		const char* Lead;
		const char* Status;
	};
	// Picks count from 1 in sorted order: option 1 is opt_first, though the definition stores it
	// second. The lead key is "choice:" followed by the option's id.
	const FPick Picks[] = {{1, "choice:opt_first", "First words.", "You chose: First label."},
	                       {2, "choice:opt_second", "Second words.", "You chose: Second label."}};
	for (const FPick& Pick : Picks)
	{
		ASSERT_TRUE(VandrelTalkPreview::BuildChoiceAnswer(Choices, People, Pick.Option, Answer, Reason))
		    << Pick.Option;
		// Once an option is picked the question is over, so the options go and the person's reply
		// takes their place as a lead line.
		EXPECT_TRUE(Answer.Choice.Options.IsEmpty()) << Pick.Option;
		EXPECT_EQ(Answer.LeadKey, FName(Pick.LeadKey)) << Pick.Option;
		ASSERT_EQ(Answer.LeadLines.Num(), 1) << Pick.Option;
		EXPECT_EQ(Str(Answer.LeadLines[0]), Pick.Lead) << Pick.Option;
		// Starts as true so that a chosen outcome has to clear it.
		bool bRefusal = true;
		EXPECT_EQ(Str(VandrelTalkFrame::ChoiceOutcomeText(Answer.Choice, bRefusal)), Pick.Status)
		    << Pick.Option;
		EXPECT_FALSE(bRefusal);
	}
	EXPECT_FALSE(VandrelTalkPreview::BuildChoiceAnswer(Choices, People, 3, Answer, Reason));
	EXPECT_EQ(Str(Reason), "choice_fixture has 2 option(s), and option 3 was asked for.");
	// Before the failed call the answer still held the second pick. It must come back as a default
	// answer, so that no stale words can be drawn beside the reason.
	EXPECT_EQ(Answer, FVandrelTalkAnswer());

	FVandrelChoiceDefinition One = Choice;
	One.Options = {First};
	TMap<FName, FVandrelChoiceDefinition> OneOption;
	OneOption.Add(One.Id, One);
	// Option 2 was accepted above and is refused here, so the limit comes from the choice's own
	// options and is not a fixed two.
	EXPECT_FALSE(VandrelTalkPreview::BuildChoiceAnswer(OneOption, People, 2, Answer, Reason));
	EXPECT_EQ(Str(Reason), "choice_fixture has 1 option(s), and option 2 was asked for.");

	EXPECT_FALSE(VandrelTalkPreview::BuildChoiceAnswer({}, People, 0, Answer, Reason));
	EXPECT_EQ(Str(Reason), "This bundle carries no choice, so nobody asks one.");
	// A choice exists here but the person who asks it is not among the people, which is told apart
	// from a bundle with no choice at all.
	FVandrelChoiceDefinition Absent = Choice;
	Absent.NpcId = FName(TEXT("npc_absent"));
	TMap<FName, FVandrelChoiceDefinition> Nobody;
	Nobody.Add(Absent.Id, Absent);
	EXPECT_FALSE(VandrelTalkPreview::BuildChoiceAnswer(Nobody, People, 0, Answer, Reason));
	EXPECT_EQ(Str(Reason), "This bundle's choices are asked by nobody it carries.");

	struct FFarewell
	{
		const TCHAR* Npc;
		bool bComposed;
		const char* Line;
		const char* Farewell;
		const char* Reason;
	};
	// A missing greeting gives way to the person's name, but a missing farewell stays empty. The
	// ferryman's farewell keeps its blanks, so nothing is trimmed at this stage. An unknown person
	// fails, and the reason names the id.
	const FFarewell Farewells[] = {
	    {TEXT("npc_harbourmaster"), true, "The tide brings us what it likes. This morning it brought you.",
	     "Mind the north flats after dark.", ""},
	    {TEXT("npc_smith"), true, "Hot iron.", "", ""},
	    {TEXT("npc_ferry"), true, "The Ferryman", "  Go well. ", ""},
	    {TEXT("npc_cook"), false, "", "", "This bundle carries no person npc_cook, so nobody says goodbye."},
	};
	for (const FFarewell& Case : Farewells)
	{
		EXPECT_EQ(VandrelTalkPreview::FarewellAnswer(People, FName(Case.Npc), Answer, Reason), Case.bComposed)
		    << Str(FString(Case.Npc));
		EXPECT_EQ(Str(Answer.Line), Case.Line);
		EXPECT_EQ(Str(Answer.Farewell), Case.Farewell);
		// The calls above left a reason behind, so the empty one expected for the harbourmaster
		// shows that success clears it.
		EXPECT_EQ(Str(Reason), Case.Reason);
		EXPECT_EQ(Answer.Offer, EVandrelTalkOffer::None);
		if (Case.bComposed)
		{
			// The key stays "greeting" even for the ferryman, whose line is his name because he
			// has no greeting.
			EXPECT_EQ(Answer.LineKey, FName(TEXT("greeting")));
		}
	}
	ASSERT_TRUE(VandrelTalkPreview::FarewellAnswer(People, FName(TEXT("npc_harbourmaster")), Answer, Reason));
	// The spoken farewell puts the person's name and a colon before the words.
	EXPECT_EQ(Str(VandrelTalk::FarewellText(Answer, true, false)),
	          "Halla Tideward: Mind the north flats after dark.");
	ASSERT_TRUE(VandrelTalkPreview::FarewellAnswer(People, FName(TEXT("npc_smith")), Answer, Reason));
	// Without farewell words the text is empty, and not a name followed by a bare colon.
	EXPECT_TRUE(VandrelTalk::FarewellText(Answer, true, false).IsEmpty());
}
