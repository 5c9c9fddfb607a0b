// Choices: which a person asks and which is pending, what a person leads with
// once a choice is recorded, the card the talk window draws, the judgement of
// a press, the ids a press may carry and the key it is written under.

#include "VandrelChoice.h"
#include "VandrelChoiceCard.h"
#include "VandrelChoiceTestRows.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelQuestTest;

// Builds a choice whose options run opt_a, opt_b and so on, with sort orders counted from 1.
// Passing 0 for Options gives a choice with nothing to pick, which the pending test needs. Region
// and prompt keep their defaults.
FVandrelChoiceDefinition Asked(const TCHAR* Id, const TCHAR* Npc, int32 SortOrder, int32 Options = 1)
{
	FVandrelChoiceDefinition Choice;
	Choice.Id = FName(Id);
	Choice.NpcId = FName(Npc);
	Choice.SortOrder = SortOrder;
	for (int32 Index = 0; Index < Options; ++Index)
	{
		// Index 0 gives opt_a with sort order 1, index 1 gives opt_b with 2; past 26 options the
		// letters would run out.
		Choice.Options.Add(
		    {FName(FString::Printf(TEXT("opt_%c"), TCHAR(u'a' + Index))), TEXT("Label"), Index + 1});
	}
	return Choice;
}

// Reduces the pointers to ids in the order received, so a test can compare the sequence itself.
// Each pointer is dereferenced, so the list must hold no null.
TArray<FName> Ids(const TArray<const FVandrelChoiceDefinition*>& Choices)
{
	TArray<FName> Out;
	for (const FVandrelChoiceDefinition* Choice : Choices)
	{
		Out.Add(Choice->Id);
	}
	return Out;
}

TEST(VandrelChoice, APersonAsksItsChoicesBySortOrderThenIdAndTheFirstUnansweredIsPending)
{
	// The rows are added out of order, with ties at sort orders 1 and 3, another person's row at
	// 0, and one choice without options that sorts ahead of the rest.
	const TMap<FName, FVandrelChoiceDefinition> Map = Choices(
	    {Asked(TEXT("b_second"), TEXT("npc_fixture"), 2), Asked(TEXT("Z_first"), TEXT("npc_fixture"), 1),
	     Asked(TEXT("a_first"), TEXT("npc_fixture"), 1), Asked(TEXT("q_10"), TEXT("npc_fixture"), 3),
	     Asked(TEXT("q_9"), TEXT("npc_fixture"), 3), Asked(TEXT("elsewhere"), TEXT("npc_tracker"), 0),
	     Asked(TEXT("a_empty"), TEXT("npc_fixture"), 0, 0)});
	// The tie at 1 is broken by id without regard to case: a_first precedes Z_first, though the
	// character code of Z is lower than that of a. The tie at 3 compares number suffixes as
	// numbers, so q_9 precedes q_10, where plain text would reverse them. a_empty is still listed
	// here; being askable is a matter for PendingChoice. The person is looked up in capitals and
	// still found.
	EXPECT_EQ(Ids(VandrelChoice::ChoicesOfNpc(Map, N(TEXT("NPC_FIXTURE")))),
	          (TArray<FName>{N(TEXT("a_empty")), N(TEXT("a_first")), N(TEXT("Z_first")), N(TEXT("b_second")),
	                         N(TEXT("q_9")), N(TEXT("q_10"))}));
	EXPECT_EQ(Ids(VandrelChoice::ChoicesOfNpc(Map, N(TEXT("npc_tracker")))),
	          (TArray<FName>{N(TEXT("elsewhere"))}));
	// No person, and a person who asks nothing, both give an empty list.
	EXPECT_TRUE(VandrelChoice::ChoicesOfNpc(Map, FName()).IsEmpty());
	EXPECT_TRUE(VandrelChoice::ChoicesOfNpc(Map, N(TEXT("npc_mute"))).IsEmpty());

	struct FCase
	{
		const char* Name;
		FVandrelChoiceRecords Records;
		const TCHAR* Pending; // empty: nothing pending
	};
	// An unread set yields nothing pending even if it holds a record, because a missing record
	// proves nothing until the set has been read. Once read, the walk follows the order checked
	// above and passes over a_empty. Any record answers its choice, whatever option it names: in
	// the last case a_first has an empty option and the others name "x", which is no option of
	// theirs.
	const FCase Cases[] = {
	    {"unread", Records(false, {}), TEXT("")},
	    {"unread, with a record", Records(false, {{TEXT("a_first"), TEXT("opt_a")}}), TEXT("")},
	    {"read and empty: the one without options is skipped", Records(true, {}), TEXT("a_first")},
	    {"the first answered", Records(true, {{TEXT("A_FIRST"), TEXT("opt_a")}}), TEXT("Z_first")},
	    {"the first two answered",
	     Records(true, {{TEXT("z_first"), TEXT("opt_a")}, {TEXT("a_first"), TEXT("opt_a")}}),
	     TEXT("b_second")},
	    {"all answered",
	     Records(true, {{TEXT("a_first"), TEXT("")},
	                    {TEXT("z_first"), TEXT("x")},
	                    {TEXT("b_second"), TEXT("x")},
	                    {TEXT("q_9"), TEXT("x")},
	                    {TEXT("q_10"), TEXT("x")}}),
	     TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelChoiceDefinition* Pending =
		    VandrelChoice::PendingChoice(Map, N(TEXT("npc_fixture")), Case.Records);
		// A null result is turned into None first, so one comparison covers both outcomes and a
		// failure never dereferences null.
		EXPECT_EQ(Pending != nullptr ? Pending->Id : FName(), N(Case.Pending)) << Case.Name;
	}
	// The records are read in both calls, so the null comes from the missing person or the empty
	// map and not from the unread rule.
	EXPECT_EQ(VandrelChoice::PendingChoice(Map, FName(), Records(true, {})), nullptr);
	EXPECT_EQ(VandrelChoice::PendingChoice({}, N(TEXT("npc_fixture")), Records(true, {})), nullptr);
}

TEST(VandrelChoice, APersonLeadsWithTheLinesOfTheRecordedOptionsInSortOrder)
{
	EXPECT_EQ(VandrelChoice::OptionLineKey(N(TEXT("opt_first"))), N(TEXT("choice:opt_first")));
	// Name equality ignores case, so the text is compared as well to pin the exact spelling of the
	// key.
	EXPECT_EQ(VandrelChoice::OptionLineKey(N(TEXT("opt_first"))).ToString(),
	          FString(TEXT("choice:opt_first")));
	struct FCase
	{
		const char* Name;
		FVandrelChoiceRecords Records;
		const TCHAR* Key;
		TArray<FString> Lines;
	};
	// Unlike PendingChoice, the lead does not depend on bRead: opt_first gives the same lines read
	// or unread. The fixture lists the second sentence of opt_first before the first, so the
	// expected order proves the sort. With several records, their own order decides: choice_other
	// has no line and is passed over, choice_b speaks first and supplies the key, and
	// choice_fixture adds its two lines after it, three in all.
	const FCase Cases[] = {
	    {"read and empty", Records(true, {}), TEXT(""), {}},
	    {"unread and empty", Records(false, {}), TEXT(""), {}},
	    {"opt_first",
	     Records(true, {{TEXT("choice_fixture"), TEXT("opt_first")}}),
	     TEXT("choice:opt_first"),
	     {TEXT("First, first sentence."), TEXT("First, second sentence.")}},
	    {"opt_first, unread",
	     Records(false, {{TEXT("choice_fixture"), TEXT("opt_first")}}),
	     TEXT("choice:opt_first"),
	     {TEXT("First, first sentence."), TEXT("First, second sentence.")}},
	    {"opt_second",
	     Records(true, {{TEXT("choice_fixture"), TEXT("opt_second")}}),
	     TEXT("choice:opt_second"),
	     {TEXT("Second words.")}},
	    {"an option she has no line for",
	     Records(true, {{TEXT("choice_other"), TEXT("opt_elsewhere")}}),
	     TEXT(""),
	     {}},
	    {"a record without an option", Records(true, {{TEXT("choice_fixture"), TEXT("")}}), TEXT(""), {}},
	    {"two records: the first that speaks keys the lead",
	     Records(true, {{TEXT("choice_other"), TEXT("opt_elsewhere")},
	                    {TEXT("choice_b"), TEXT("opt_second")},
	                    {TEXT("choice_fixture"), TEXT("opt_first")}}),
	     TEXT("choice:opt_second"),
	     {TEXT("Second words."), TEXT("First, first sentence."), TEXT("First, second sentence.")}},
	};
	const FVandrelNpcDefinition Person = FixturePerson();
	for (const FCase& Case : Cases)
	{
		// The array starts with a stale line to show that LeadFromRecords replaces what it is
		// given, also when there is nothing to say; appending would fail every case.
		TArray<FString> Lines = {TEXT("left over")};
		EXPECT_EQ(VandrelChoice::LeadFromRecords(Person, Case.Records, Lines), N(Case.Key)) << Case.Name;
		EXPECT_EQ(Lines, Case.Lines) << Case.Name;
	}
}

TEST(VandrelChoice, TheCardDrawsAtMostThreeOptionsAndTheQuestActOnlyWhenNothingIsAsked)
{
	struct FCase
	{
		const char* Name;
		int32 Options;
		EVandrelTalkOffer Offer;
		TArray<FString> Lead;
		EVandrelChoiceOutcome Outcome;
		FVandrelChoiceCard Card;
	};
	using EOffer = EVandrelTalkOffer;
	using EOutcome = EVandrelChoiceOutcome;
	// Each expected card reads, in order: the joined lead, whether a choice is asked, options
	// drawn, options left over, whether the quest act shows, and the outcome. Five options give 3
	// drawn and 2 over. Having options hides the quest act even beside an Accept or TurnIn offer;
	// with no options it shows exactly when there is an offer. Lead lines are joined with a blank
	// line between them.
	const FCase Cases[] = {
	    {"two options beside an offer",
	     2,
	     EOffer::Accept,
	     {},
	     EOutcome::None,
	     {TEXT(""), true, 2, 0, false, EOutcome::None}},
	    {"five options", 5, EOffer::None, {}, EOutcome::None, {TEXT(""), true, 3, 2, false, EOutcome::None}},
	    {"three options",
	     3,
	     EOffer::TurnIn,
	     {},
	     EOutcome::None,
	     {TEXT(""), true, 3, 0, false, EOutcome::None}},
	    {"answered, with its quest act back",
	     0,
	     EOffer::Accept,
	     {TEXT("First, first sentence."), TEXT("First, second sentence.")},
	     EOutcome::Chosen,
	     {TEXT("First, first sentence.\n\nFirst, second sentence."), false, 0, 0, true, EOutcome::Chosen}},
	    {"already chosen, nothing to act on",
	     0,
	     EOffer::None,
	     {TEXT("Second words.")},
	     EOutcome::AlreadyChosen,
	     {TEXT("Second words."), false, 0, 0, false, EOutcome::AlreadyChosen}},
	    {"a turn-in alone",
	     0,
	     EOffer::TurnIn,
	     {},
	     EOutcome::None,
	     {TEXT(""), false, 0, 0, true, EOutcome::None}},
	};
	for (const FCase& Case : Cases)
	{
		// The answer carries just the offer, the lead, the outcome and the options; the rest stays
		// at its defaults, so the card must follow from these four.
		FVandrelTalkAnswer Answer;
		Answer.Offer = Case.Offer;
		Answer.LeadLines = Case.Lead;
		Answer.Choice.Outcome = Case.Outcome;
		for (int32 Index = 0; Index < Case.Options; ++Index)
		{
			Answer.Choice.Options.Add({FName(FString::Printf(TEXT("opt_%d"), Index)), TEXT("Label"), Index});
		}
		EXPECT_EQ(VandrelChoice::ComposeCard(Answer), Case.Card) << Case.Name;
	}
}

TEST(VandrelChoice, APressIsJudgedByChoiceThenOptionThenRecords)
{
	using EOutcome = EVandrelChoiceOutcome;
	const FName NoChoice(TEXT("no_choice"));
	const FName NoOption(TEXT("no_option"));
	const FName Unread(TEXT("record_unread"));
	const FName Made(TEXT("choice_already_made"));
	// Collects each word the judgement gives, to be matched against the zone's list further down.
	TSet<FName> Reached;
	// Every combination of the five facts, with the first failing word expected.
	for (int32 Mask = 0; Mask < 16; ++Mask)
	{
		// Each bit of the mask is one yes-or-no fact, and the held outcome is the fifth: 16 masks
		// by 3 outcomes make 48 calls. Mask 7, for example, has the choice, the person and the
		// option right but the records unread, so it expects record_unread whatever is held.
		const bool bInContent = (Mask & 1) != 0;
		const bool bPersonAsks = (Mask & 2) != 0;
		const bool bOption = (Mask & 4) != 0;
		const bool bRead = (Mask & 8) != 0;
		for (EOutcome Held : {EOutcome::None, EOutcome::Chosen, EOutcome::AlreadyChosen})
		{
			// Stays None for mask 15 with None or Chosen held, which means the press may go ahead.
			FName Expected;
			// The two facts share one word, so the answer does not tell an unknown choice from one
			// that another person asks.
			if (!bInContent || !bPersonAsks)
			{
				Expected = NoChoice;
			}
			else if (!bOption)
			{
				Expected = NoOption;
			}
			else if (!bRead)
			{
				// This must come before the held outcome is looked at, since an outcome drawn from
				// unread records settles nothing.
				Expected = Unread;
			}
			else if (Held == EOutcome::AlreadyChosen)
			{
				Expected = Made;
			}
			const FName Word = VandrelChoice::JudgeReason(bInContent, bPersonAsks, bOption, bRead, Held);
			EXPECT_EQ(Word, Expected) << "mask " << Mask << ", held " << static_cast<int>(Held);
			if (!Word.IsNone())
			{
				Reached.Add(Word);
			}
		}
	}
	EXPECT_EQ(VandrelChoice::JudgeReason(false, true, true, false, EOutcome::None), NoChoice)
	    << "a choice the zone lacks, even unread";
	EXPECT_EQ(VandrelChoice::JudgeReason(true, true, false, true, EOutcome::AlreadyChosen), NoOption)
	    << "a foreign option, even with another recorded";
	EXPECT_TRUE(VandrelChoice::JudgeReason(true, true, true, true, EOutcome::Chosen).IsNone())
	    << "the option already recorded is written again";

	// The order is part of what is checked: the loop below takes the first four entries, by index,
	// to be the judgement's words. A new judgement word belongs before not_sent, and the counts
	// here change with it.
	const TArray<FName> Zone = VandrelChoice::ZoneReasons();
	EXPECT_EQ(Zone,
	          (TArray<FName>{NoChoice, NoOption, Unread, Made, N(TEXT("not_sent")), N(TEXT("unanswered"))}));
	// The judgement reaches the first four; the transport the last two.
	EXPECT_EQ(Reached.Num(), 4);
	// Together with the count of 4 above, finding each of these in Reached shows that the
	// judgement gives exactly these words and no others.
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_TRUE(Reached.Contains(Zone[Index])) << Zone[Index].ToString().ToUtf8();
	}

	const TArray<FName> Service = VandrelChoice::ServiceReasons();
	EXPECT_EQ(Service, (TArray<FName>{N(TEXT("no_such_character")), N(TEXT("no_such_choice")),
	                                  N(TEXT("no_such_option")), Made}));
	TSet<FName> All(Zone);
	for (const FName& Word : Service)
	{
		All.Add(Word);
	}
	// Six zone words and four service words make ten, less the shared one.
	EXPECT_EQ(All.Num(), 9) << "choice_already_made is one fact in both lists";
}

TEST(VandrelChoice, APressCarriesIdsOfSixtyFourCharactersAtMost)
{
	// Makes a name of exactly the given length from a repeated letter, with no digits that could
	// be split off as a number suffix.
	const auto Of = [](int32 Length)
	{
		FString Text;
		while (Text.Len() < Length)
		{
			Text += TEXT("o");
		}
		return FName(Text);
	};
	const FName Person(TEXT("npc_fixture"));
	const FName Choice(TEXT("choice_fixture"));
	const FName Option(TEXT("opt_first"));
	struct FCase
	{
		const char* Name;
		FName Person;
		FName Choice;
		FName Option;
		bool bAcceptable;
	};
	// The limit holds for each id on its own, so each place gets a 65-character id while the other
	// two stay short; a check that skipped one place would fail its case. A name keeps a suffix
	// such as _12 as a number apart from its text, so the length must be that of the full
	// spelling: 61 and 3 make 64 and pass, 62 and 3 make 65 and fail, though the stored text is
	// just 62 long.
	const FCase Cases[] = {
	    {"three plain ids", Person, Choice, Option, true},
	    {"no person", FName(), Choice, Option, false},
	    {"no choice", Person, FName(), Option, false},
	    {"no option", Person, Choice, FName(), false},
	    {"a 64-character option", Person, Choice, Of(64), true},
	    {"a 65-character option", Person, Choice, Of(65), false},
	    {"a 65-character choice", Person, Of(65), Option, false},
	    {"a 65-character person", Of(65), Choice, Option, false},
	    {"64 characters with a number suffix", Person, Choice,
	     FName(FString(Of(61).ToString()) + TEXT("_12")), true},
	    {"65 characters with a number suffix", Person, Choice,
	     FName(FString(Of(62).ToString()) + TEXT("_12")), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelChoice::AreSlugsAcceptable(Case.Person, Case.Choice, Case.Option), Case.bAcceptable)
		    << Case.Name;
	}
}

TEST(VandrelChoice, ThePressKeyIsTheDigestOfCharacterChoiceAndOptionWhateverTheirCase)
{
	// The expected digests are written out in full to pin what goes into them. A change to the
	// order, the joining or the case folding of the three parts would give the same press a new
	// key, and a repeat of it would no longer match the earlier one.
	const FString Key = VandrelChoice::ActKey(TEXT("c"), N(TEXT("k")), N(TEXT("o")));
	EXPECT_EQ(Key, FString(TEXT("choice-ff53abb90a6f2ac907b941d72092d4b79c938f09")));
	// Seven characters of "choice-" and 40 hex digits.
	EXPECT_EQ(Key.Len(), 47);
	for (int32 Index = 0; Index < Key.Len(); ++Index)
	{
		// Printable ASCII without the space: 0x21 to 0x7E.
		EXPECT_TRUE(Key[Index] > 0x20 && Key[Index] < 0x7F) << Index;
	}
	// The character id is plain text, not a name, so its case has to be folded by ActKey itself.
	EXPECT_EQ(VandrelChoice::ActKey(TEXT("C"), N(TEXT("k")), N(TEXT("o"))), Key)
	    << "an upper-case character id";
	EXPECT_EQ(VandrelChoice::ActKey(TEXT("c"), N(TEXT("k")), N(TEXT("o"))), Key) << "the same press";
	EXPECT_EQ(VandrelChoice::ActKey(TEXT("d"), N(TEXT("k")), N(TEXT("o"))),
	          FString(TEXT("choice-bda6d8c46896157f602b97bc8da79c7e59c53315")));
	// The option alone differs here and the choice alone in the next check; with the other
	// character above, each of the three parts is shown to change the key.
	EXPECT_NE(VandrelChoice::ActKey(TEXT("c"), N(TEXT("k")), N(TEXT("p"))), Key) << "another option";
	EXPECT_NE(VandrelChoice::ActKey(TEXT("c"), N(TEXT("j")), N(TEXT("o"))), Key) << "another choice";

	const FString First = VandrelChoice::ActKey(TEXT("c"), N(TEXT("choice_fixture")), N(TEXT("opt_first")));
	EXPECT_EQ(First, FString(TEXT("choice-136709ef83191f26965d253ff957ae299991670c")));
	EXPECT_EQ(VandrelChoice::ActKey(TEXT("c"), N(TEXT("choice_fixture")), N(TEXT("opt_second"))),
	          FString(TEXT("choice-0c0940991ac2795f3777c3b2d2262a36bea88dc9")));
	// A press names the option as the player's client spelled it; names match
	// whatever their case, so the same option pressed in capitals is the same
	// press and must be deduplicated under the same key.
	EXPECT_EQ(VandrelChoice::ActKey(TEXT("C"), N(TEXT("CHOICE_FIXTURE")), N(TEXT("Opt_First"))), First);
}
} // namespace
