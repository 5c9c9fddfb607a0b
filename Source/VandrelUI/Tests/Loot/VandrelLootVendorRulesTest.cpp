// The loot window's and the vendor counter's pure rules as tables: the two
// refusal-word tables over every word either side may send, the words of an
// id, the frame, walk-away, takeable and placement rules, the counter's
// purse, price and trade sentences, its act offer and its stub stages.

#include "VandrelLoot.h"
#include "VandrelLootWindow.h"
#include "VandrelRefusalWords.h"
#include "VandrelUIText.h"
#include "VandrelVendor.h"
#include "VandrelVendorPreview.h"
#include "VandrelVendorText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Flattens an FText to a UTF-8 std::string, so a sentence can be compared with a plain literal,
// searched with find and printed readably by gtest when it differs.
std::string Str(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

using ESource = EVandrelWordingSource;
using EState = EVandrelLootRowState;

// One row of a refusal table: the word as sent, the exact sentence it must read as, and the source
// that must be reported with it. Rows are matched to the vocabularies by index, so their order is
// part of what is tested.
struct FWordCase
{
	const char* Word;
	const char* Sentence;
	ESource Source;
};

// A sentence the player can read: starts with a capital, ends with a full
// stop, and carries neither the detail, a word slug's underscore nor a digit.
void ExpectReadable(const std::string& Sentence, const std::string& Detail, const std::string& Context)
{
	// This has to be an ASSERT, because the next checks read the first and last characters, and
	// back() on an empty string is undefined. It returns from this helper only, so the caller's
	// loop still goes on to its next word.
	ASSERT_FALSE(Sentence.empty()) << Context;
	EXPECT_TRUE(Sentence[0] >= 'A' && Sentence[0] <= 'Z') << Context << ": " << Sentence;
	EXPECT_EQ(Sentence.back(), '.') << Context << ": " << Sentence;
	// Detail must not be empty here: find would report an empty string at position 0 and the check
	// would fail for a good sentence.
	EXPECT_EQ(Sentence.find(Detail), std::string::npos) << Context;
	EXPECT_EQ(Sentence.find('_'), std::string::npos) << Context << ": " << Sentence;
	EXPECT_EQ(Sentence.find_first_of("0123456789"), std::string::npos) << Context << ": " << Sentence;
}

// Builds a row from the two fields these rules turn on, the roll id and the state. The quantity
// stays at 1 and the item has a default, because the tables here do not vary them.
FVandrelLootRow LootRow(int64 RollId, EState State, const char* Item = "mat_marsh_hide")
{
	FVandrelLootRow Row;
	Row.RollId = RollId;
	Row.ItemId = FName(Item);
	Row.Quantity = 1;
	Row.State = State;
	return Row;
}
} // namespace

TEST(VandrelLootWords, EveryWordOfTheZoneAndTheServiceReadsItsOwnSentence)
{
	// Rows follow the zone's reasons and then the service's, in the order the two lists return
	// them. Two words may share a sentence: expired and forfeited both say that the body was left
	// too long.
	const FWordCase Cases[] = {
	    {"not_admitted", "You are not in the world yet.", ESource::Own},
	    {"no_pawn", "You have no body in the world.", ESource::Own},
	    {"dead", "You can't do that when you're dead.", ESource::KolLive},
	    {"no_such_corpse", "There is nothing on this body for you.", ESource::Own},
	    {"expired", "This body was left too long, and its loot is gone.", ESource::Own},
	    {"not_a_participant", "You did not fight it, so it is not yours to loot.", ESource::Own},
	    {"no_reach_row", "Nothing can be looted here right now.", ESource::Own},
	    {"out_of_reach", "You are too far away from the body.", ESource::Own},
	    {"roll_not_on_this_corpse", "That is not on this body for you.", ESource::Own},
	    {"already_taken", "You have taken that already.", ESource::Own},
	    {"taking", "You are taking that already.", ESource::Own},
	    {"not_sent", "That could not be asked for. Try again.", ESource::Own},
	    {"unanswered", "No answer came back. Try again in a moment.", ESource::Own},
	    {"no_loot_host", "Nothing in this world can be looted.", ESource::Own},
	    {"no_such_character", "Your character could not be found.", ESource::Own},
	    {"no_such_roll", "That loot could not be found.", ESource::Own},
	    {"roll_not_yours", "That loot is not yours.", ESource::Own},
	    {"roll_produced_nothing", "There was nothing there to take.", ESource::Own},
	    {"already_granted", "That is in your bag already.", ESource::Own},
	    {"forfeited", "This body was left too long, and its loot is gone.", ESource::Own},
	    {"item_unpublished", "That cannot be taken right now.", ESource::Own},
	    {"bag_full", "Inventory is full.", ESource::KolLive},
	};
	// The table is the two vocabularies, word for word, in their order.
	TArray<FName> Vocabulary = VandrelLoot::ZoneReasons();
	// Appending keeps the zone's words first, and that puts each word at the same index as its row
	// in Cases.
	Vocabulary.Append(VandrelLoot::ServiceReasons());
	// The loop runs to the vocabulary's length but indexes Cases, which has 22 rows. Stopping here
	// on a different count keeps it from reading past the array; a new word needs its row added at
	// the matching place.
	ASSERT_EQ(Vocabulary.Num(), 22);
	// No loot word occurs in both lists, so the table holds as many entries as the joined
	// vocabulary. The vendor's table differs in this, with 23 entries for 26 words.
	ASSERT_EQ(VandrelRefusalWords::LootWords().Num(), 22);
	const std::string Detail = "a detail the zone wrote";
	for (int32 Index = 0; Index < Vocabulary.Num(); ++Index)
	{
		const FWordCase& Case = Cases[Index];
		EXPECT_EQ(Vocabulary[Index], FName(Case.Word)) << Index;
		// A detail is passed along with a known word on purpose. The table's sentence must win,
		// and the detail must not show up in it, which ExpectReadable checks below.
		const FVandrelRefusalWording Wording = VandrelRefusalWords::Loot(FName(Case.Word), Detail.c_str());
		EXPECT_EQ(Str(Wording.Text), Case.Sentence) << Case.Word;
		EXPECT_EQ(Wording.Source, Case.Source) << Case.Word;
		EXPECT_FALSE(Wording.bNeverDrawn) << Case.Word;
		// This guards the expectations as well as the code. If a row in Cases listed the fallback
		// as its sentence, the equality above could pass, but this line would fail.
		EXPECT_NE(Str(Wording.Text), "That could not be taken.") << Case.Word;
		ExpectReadable(Str(Wording.Text), Detail, Case.Word);
		// The text-only form must agree with the full wording, and a different detail, this time
		// one with digits in it, must leave the sentence unchanged.
		EXPECT_EQ(Str(VandrelRefusalWords::LootText(FName(Case.Word), TEXT("412 uu, reach 300"))),
		          Case.Sentence);
	}
}

TEST(VandrelLootWords, AWordNewerThanThisBuildIsItsDetailElseTheFallback)
{
	// For an unknown word the detail is trimmed, its first letter is raised and a full stop is
	// added unless it already ends in punctuation such as the question mark here. "  why not?  "
	// becomes "Why not?" with no stop after it. A detail of spaces alone trims to nothing and gets
	// the fallback, just like an empty one.
	const struct
	{
		const TCHAR* Detail;
		const char* Sentence;
	} Cases[] = {
	    {TEXT("the moon is in the way"), "The moon is in the way."},
	    {TEXT("  why not?  "), "Why not?"},
	    {TEXT(""), "That could not be taken."},
	    {TEXT("   "), "That could not be taken."},
	};
	for (const auto& Case : Cases)
	{
		const FVandrelRefusalWording Wording =
		    VandrelRefusalWords::Loot(FName(TEXT("brand_new_word")), Case.Detail);
		EXPECT_EQ(Str(Wording.Text), Case.Sentence);
		EXPECT_EQ(Wording.Source, ESource::Own);
		// The unknown word itself must not leak into the sentence, whether the detail or the
		// fallback was used.
		EXPECT_EQ(Str(Wording.Text).find("brand"), std::string::npos);
	}
}

TEST(VandrelVendorWords, TheTwentySixWordsReadTheirTwentyThreeSentences)
{
	// The zone's and the service's lists overlap, so no_such_vendor, not_in_bag and not_in_stock
	// each have two rows, one per list. Both rows must carry the same sentence, because the lookup
	// takes only the word and cannot tell which side sent it.
	const FWordCase Cases[] = {
	    {"not_admitted", "You are not in the world yet.", ESource::Own},
	    {"no_pawn", "You have no body in the world.", ESource::Own},
	    {"dead", "You can't do that when you're dead.", ESource::KolLive},
	    {"no_such_vendor", "The merchant is not trading right now.", ESource::Own},
	    {"no_person_actor", "The merchant is not trading right now.", ESource::Own},
	    {"no_reach_row", "Nothing can be traded here right now.", ESource::Own},
	    {"out_of_reach", "You are too far away from the merchant.", ESource::Own},
	    {"not_in_stock", "The merchant no longer sells that.", ESource::Own},
	    {"not_in_bag", "That item is not in your bag.", ESource::Own},
	    {"settling", "Your last trade is still being settled. Wait a moment.", ESource::Own},
	    {"not_settleable", "The merchant cannot take payment right now.", ESource::Own},
	    {"not_sent", "That trade could not be asked for. Try again.", ESource::Own},
	    {"unanswered", "No answer came back. Try again in a moment.", ESource::Own},
	    {"no_vendor_host", "Nothing can be traded in this world.", ESource::Own},
	    {"no_such_character", "Your character could not be found.", ESource::Own},
	    {"no_such_vendor", "The merchant is not trading right now.", ESource::Own},
	    {"vendor_unpublished", "The merchant is not trading right now.", ESource::Own},
	    {"no_such_instance", "That item is not in your bag.", ESource::Own},
	    {"not_in_bag", "That item is not in your bag.", ESource::Own},
	    {"quantity_exceeds_stack", "You don't have that many.", ESource::Own},
	    {"unsellable", "The merchant does not buy that.", ESource::Own},
	    {"not_in_stock", "The merchant no longer sells that.", ESource::Own},
	    {"item_unpublished", "That item cannot be traded right now.", ESource::Own},
	    {"insufficient_funds", "You don't have enough money.", ESource::KolRecalled},
	    {"bag_full", "Inventory is full.", ESource::KolLive},
	    {"no_quality_rows", "The merchant cannot price that right now.", ESource::Own},
	};
	TArray<FName> Vocabulary = VandrelVendor::ZoneReasons();
	Vocabulary.Append(VandrelVendor::ServiceReasons());
	// As with loot, the count has to match the 26 rows of Cases before the loop may index them.
	ASSERT_EQ(Vocabulary.Num(), 26);
	std::set<std::string> Distinct;
	// The detail holds figures, so a sentence that let it through would also trip the digit check
	// in ExpectReadable.
	const std::string Detail = "you have 26 copper and this costs 30";
	for (int32 Index = 0; Index < Vocabulary.Num(); ++Index)
	{
		const FWordCase& Case = Cases[Index];
		EXPECT_EQ(Vocabulary[Index], FName(Case.Word)) << Index;
		Distinct.insert(Case.Word);
		const FVandrelRefusalWording Wording = VandrelRefusalWords::Vendor(FName(Case.Word), Detail.c_str());
		EXPECT_EQ(Str(Wording.Text), Case.Sentence) << Case.Word;
		EXPECT_EQ(Wording.Source, Case.Source) << Case.Word;
		EXPECT_FALSE(Wording.bNeverDrawn) << Case.Word;
		// The counter's own helper must give the same sentence with no detail at all, which shows
		// that known words do not depend on one.
		EXPECT_EQ(Str(VandrelVendorText::RefusalSentence(FName(Case.Word), FString())), Case.Sentence);
		ExpectReadable(Str(Wording.Text), Detail, Case.Word);
	}
	// The set counts words, not sentences: 26 rows less the three repeated words leaves 23.
	// Several of those words still read alike, as no_person_actor and vendor_unpublished do.
	EXPECT_EQ(Distinct.size(), 23u);
	EXPECT_EQ(VandrelRefusalWords::VendorWords().Num(), 23);
	// The table above already expects KolRecalled for this word. The cast pins its numeric value
	// as well, so reordering the enum fails here even where comparisons by name still pass.
	EXPECT_EQ(
	    static_cast<int32>(VandrelRefusalWords::Vendor(FName(TEXT("insufficient_funds")), FString()).Source),
	    3);

	// An unknown trade word has its detail shaped as an unknown loot word does, with a capital and
	// a full stop. Only the fallback below is the counter's own.
	EXPECT_EQ(
	    Str(VandrelRefusalWords::Vendor(FName(TEXT("a_new_word")), TEXT("the moon is in the way")).Text),
	    "The moon is in the way.");
	const FVandrelRefusalWording Bare = VandrelRefusalWords::Vendor(FName(TEXT("a_new_word")), FString());
	EXPECT_EQ(Str(Bare.Text), "That trade could not be made.");
	EXPECT_EQ(Bare.Source, ESource::Own);
	EXPECT_FALSE(Bare.bNeverDrawn);
}

TEST(VandrelLootWords, AnIdReadsAsWords)
{
	EXPECT_EQ(Str(VandrelUIText::SlugToWords(FName(TEXT("mat_reed_fibre")))), "Mat reed fibre");
	// Only the first letter is raised and the rest keep their case, so the D of Deep survives
	// while maul stays small.
	EXPECT_EQ(Str(VandrelUIText::SlugToWords(FName(TEXT("bp_Deep_maul")))), "Bp Deep maul");
	// NAME_None turns into the text "None" when converted, so it needs its own case to read as
	// nothing.
	EXPECT_TRUE(VandrelUIText::SlugToWords(NAME_None).IsEmpty());
}

TEST(VandrelLootRules, TheFrameRuleShowsWaitsOrCloses)
{
	using EFrame = EVandrelLootFrame;
	// A Ready or Taking row is enough to show the window, whatever the other rows or bSpent say.
	// Failing that, a Rolling row means waiting, but only until the re-asks are spent. Taken rows
	// count for nothing: taken plus rolling waits, the same pair when spent closes, and taken plus
	// ready still shows when spent.
	const struct
	{
		const char* Name;
		std::vector<EState> States;
		bool bSpent;
		EFrame Want;
	} Cases[] = {
	    {"all rolling", {EState::Rolling, EState::Rolling}, false, EFrame::Wait},
	    {"all rolling, re-asks spent", {EState::Rolling, EState::Rolling}, true, EFrame::Close},
	    {"no rows", {}, false, EFrame::Close},
	    {"one ready, one rolling", {EState::Ready, EState::Rolling}, false, EFrame::Show},
	    {"one taking, one rolling", {EState::Taking, EState::Rolling}, false, EFrame::Show},
	    {"one taken, one rolling", {EState::Taken, EState::Rolling}, false, EFrame::Wait},
	    {"one taken, one rolling, spent", {EState::Taken, EState::Rolling}, true, EFrame::Close},
	    {"one taken, one ready", {EState::Taken, EState::Ready}, true, EFrame::Show},
	    {"all taken", {EState::Taken, EState::Taken}, false, EFrame::Close},
	};
	for (const auto& Case : Cases)
	{
		TArray<FVandrelLootRow> Rows;
		for (const EState State : Case.States)
		{
			// Num() is read before the row is added, so the ids run 1, 2 and so on, and none of
			// them is 0, the id of a row that cannot be taken.
			Rows.Add(LootRow(Rows.Num() + 1, State));
		}
		EXPECT_EQ(VandrelLootWindow::DecideFrame(Rows, Case.bSpent), Case.Want) << Case.Name;
	}
	EXPECT_EQ(FString(VandrelLootWindow::FrameWord(EFrame::Wait)), FString(TEXT("wait")));
	EXPECT_EQ(FString(VandrelLootWindow::FrameWord(EFrame::Close)), FString(TEXT("close")));
}

TEST(VandrelLootRules, RowsDrawnTakeableAndTheirWords)
{
	// Being drawn depends on the state, while being takeable also needs a roll id other than 0 and
	// no take pending. A Ready row with id 0 is therefore drawn but cannot be taken. A pending
	// take on a Ready row makes it read Taking before its state has changed.
	const struct
	{
		EState State;
		int64 RollId;
		bool bPending;
		bool bDrawn;
		bool bTakeable;
		const char* Word;
	} Cases[] = {
	    {EState::Ready, 40, false, true, true, ""},         {EState::Ready, 40, true, true, false, "Taking"},
	    {EState::Taking, 40, false, true, false, "Taking"}, {EState::Taken, 40, false, false, false, ""},
	    {EState::Rolling, 0, false, false, false, ""},      {EState::Ready, 0, false, true, false, ""},
	};
	for (const auto& Case : Cases)
	{
		const FVandrelLootRow Row = LootRow(Case.RollId, Case.State);
		const std::string Name = std::to_string(static_cast<int>(Case.State)) + "/" +
		                         std::to_string(Case.RollId) + (Case.bPending ? " pending" : "");
		EXPECT_EQ(VandrelLootWindow::IsRowDrawn(Row), Case.bDrawn) << Name;
		EXPECT_EQ(VandrelLootWindow::IsRowTakeable(Row, Case.bPending), Case.bTakeable) << Name;
		EXPECT_EQ(Str(VandrelLootWindow::RowStateWords(Case.State, Case.bPending)), Case.Word) << Name;
	}

	// The rows are out of numeric order and include 12 twice, so the expectations can show that
	// the list keeps row order and drops repeats. From 40, 12, 31, 0, 55, 20, 12 the Taken,
	// Rolling and Taking rows fall out, leaving 40, 12, 20.
	const TArray<FVandrelLootRow> Rows = {LootRow(40, EState::Ready),  LootRow(12, EState::Ready),
	                                      LootRow(31, EState::Taken),  LootRow(0, EState::Rolling),
	                                      LootRow(55, EState::Taking), LootRow(20, EState::Ready),
	                                      LootRow(12, EState::Ready)};
	EXPECT_EQ(VandrelLootWindow::TakeableRollIds(Rows, {}), (TArray<int64>{40, 12, 20}));
	// A pending id removes both rows that carry it, so the second 12 does not slip back in.
	EXPECT_EQ(VandrelLootWindow::TakeableRollIds(Rows, {12}), (TArray<int64>{40, 20}));
	EXPECT_TRUE(VandrelLootWindow::TakeableRollIds(Rows, {12, 40, 20}).IsEmpty());

	// Shift held XOR inverted; this build never inverts.
	EXPECT_FALSE(VandrelLootWindow::ShiftTakesEverything(false, false));
	EXPECT_TRUE(VandrelLootWindow::ShiftTakesEverything(false, true));
	EXPECT_TRUE(VandrelLootWindow::ShiftTakesEverything(true, false));
	EXPECT_FALSE(VandrelLootWindow::ShiftTakesEverything(true, true));
}

TEST(VandrelLootRules, WalkingAwayAndTheBodyGoing)
{
	using EWalk = EVandrelLootWalkAway;
	// The body is judged before the distance: a missing or living body is BodyGone even at 10 of
	// 300. After that, walking away needs a pawn, a known reach above 0 and a distance strictly
	// beyond it, so 300 stays and 300.5 leaves. Where the distance cannot be judged the window
	// stays open, even at 5000.
	const struct
	{
		const char* Name;
		bool bBody, bDead, bPawn, bReach;
		double Distance, Reach;
		EWalk Want;
	} Cases[] = {
	    {"no body", false, false, true, true, 10.0, 300.0, EWalk::BodyGone},
	    {"a body not dead", true, false, true, true, 10.0, 300.0, EWalk::BodyGone},
	    {"well within", true, true, true, true, 120.0, 300.0, EWalk::Stay},
	    {"exactly at the reach", true, true, true, true, 300.0, 300.0, EWalk::Stay},
	    {"just past it", true, true, true, true, 300.5, 300.0, EWalk::WalkedAway},
	    {"no reach row", true, true, true, false, 5000.0, 0.0, EWalk::Stay},
	    {"a reach of 0", true, true, true, true, 5000.0, 0.0, EWalk::Stay},
	    {"no pawn", true, true, false, true, 5000.0, 300.0, EWalk::Stay},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelLootWindow::DecideWalkAway(Case.bBody, Case.bDead, Case.bPawn, Case.bReach,
		                                            Case.Distance, Case.Reach),
		          Case.Want)
		    << Case.Name;
	}
	EXPECT_EQ(Str(VandrelLootWindow::WalkAwaySentence(EWalk::BodyGone)), "The body is gone.");
	EXPECT_EQ(Str(VandrelLootWindow::WalkAwaySentence(EWalk::WalkedAway)), "You walked away from the body.");
	// Stay has no sentence, so a caller that asks for one anyway gets empty text.
	EXPECT_TRUE(VandrelLootWindow::WalkAwaySentence(EWalk::Stay).IsEmpty());
}

TEST(VandrelLootRules, TheFrameGoesUnderThePointerInsideTheMargin)
{
	// The wanted corner is the pointer less the offset (58, 110): 800, 600 gives 742, 490. It is
	// then held inside the margin of 11. On the right 1900 - 58 = 1842 is cut to 1920 - 333 - 11 =
	// 1576, and at the bottom 960 is cut to 1080 - 300 - 11 = 769. Near the top left, -38 and -90
	// are raised to 11. For a frame larger than the screen the far limit is negative, and the near
	// margin wins, keeping its top left corner in view.
	const struct
	{
		FVector2D Pointer;
		FVector2D Frame;
		FVector2D Want;
	} Cases[] = {
	    {{800, 600}, {333, 300}, {742, 490}},  {{1900, 600}, {333, 300}, {1576, 490}},
	    {{800, 1070}, {333, 300}, {742, 769}}, {{20, 20}, {333, 300}, {11, 11}},
	    {{800, 600}, {2400, 1400}, {11, 11}},
	};
	for (const auto& Case : Cases)
	{
		const FVector2D Got = VandrelLootWindow::FramePosition(Case.Pointer, FVector2D(58, 110), Case.Frame,
		                                                       FVector2D(1920, 1080), 11.0f);
		EXPECT_DOUBLE_EQ(Got.X, Case.Want.X) << Case.Pointer.X << "," << Case.Pointer.Y;
		EXPECT_DOUBLE_EQ(Got.Y, Case.Want.Y) << Case.Pointer.X << "," << Case.Pointer.Y;
	}
}

TEST(VandrelLootRules, TheWindowsSentences)
{
	EXPECT_EQ(Str(VandrelLootWindow::TakenSentence(FText::FromString(TEXT("Marsh hide")), 3, false)),
	          "Marsh hide x 3 is in your bag.");
	// Only the word "already" is required when the last flag is set, which leaves the rest of that
	// sentence free to change.
	EXPECT_NE(
	    Str(VandrelLootWindow::TakenSentence(FText::FromString(TEXT("Marsh hide")), 3, true)).find("already"),
	    std::string::npos);
	EXPECT_EQ(Str(VandrelLootWindow::TitleWords(FText::FromString(TEXT("Marsh deer")))),
	          "Marsh deer Remains");
	// Without a name the title drops the joining space too, not just the name.
	EXPECT_EQ(Str(VandrelLootWindow::TitleWords(FText())), "Remains");
	// These reasons mean the body itself has nothing more for the player.
	for (const char* Word : {"expired", "forfeited", "no_such_corpse"})
	{
		EXPECT_TRUE(VandrelLootWindow::IsBodyEndingReason(FName(Word))) << Word;
	}
	// A full bag or a take under way says nothing about the body, so such refusals must not count
	// as its end.
	for (const char* Word : {"bag_full", "taking", "no_loot_host"})
	{
		EXPECT_FALSE(VandrelLootWindow::IsBodyEndingReason(FName(Word))) << Word;
	}
}

TEST(VandrelVendorRules, PursePriceAndTradeSentences)
{
	// The flag decides, not the amount. A known purse of 0 is shown as 0, while an unknown one
	// reads "--" even when 500 is passed with it.
	EXPECT_EQ(Str(VandrelVendorText::PurseLine(true, 500)), "Purse: 500 copper");
	EXPECT_EQ(Str(VandrelVendorText::PurseLine(true, 0)), "Purse: 0 copper");
	EXPECT_EQ(Str(VandrelVendorText::PurseLine(false, 0)), "Purse: --");
	EXPECT_EQ(Str(VandrelVendorText::PurseLine(false, 500)), "Purse: --");
	EXPECT_EQ(Str(VandrelVendorText::PriceText(12)), "12 copper");

	const FText Fibre = FText::FromString(TEXT("Reed fibre"));
	const FText Hide = FText::FromString(TEXT("Marsh hide"));
	// The arguments are whether it was bought, the item, the quantity, the price of one and
	// whether it is a replay. The sentence states the total, so 2 at 30 reads 60.
	EXPECT_EQ(Str(VandrelVendorText::AnswerSentence(false, Fibre, 1, 3, false)),
	          "Sold 1 Reed fibre for 3 copper.");
	EXPECT_EQ(Str(VandrelVendorText::AnswerSentence(true, Hide, 2, 30, false)),
	          "Bought 2 Marsh hide for 60 copper.");
	// A replay keeps the same sentence and total and adds its note after the full stop.
	EXPECT_EQ(Str(VandrelVendorText::AnswerSentence(true, Hide, 2, 30, true)),
	          "Bought 2 Marsh hide for 60 copper. (a replay: nothing traded twice)");
	// Two int32s whose product passes the int32 range: the total stays whole.
	const std::string Large = Str(VandrelVendorText::AnswerSentence(true, Hide, 10000, 2147483647, false));
	// Wrapped to 32 bits, 10000 times 2147483647 would come out as -10000, so a minus sign gives
	// the narrow multiplication away. The next check wants the whole total with its thousands
	// grouped.
	EXPECT_EQ(Large.find('-'), std::string::npos) << Large;
	EXPECT_NE(Large.find("21,474,836,470,000"), std::string::npos) << Large;
}

TEST(VandrelVendorRules, WhatTheActButtonOffers)
{
	using EAct = EVandrelVendorAct;
	// Nothing is offered without a selection. A shelf item can be bought even at price 0, but a
	// bag item can be sold only at a price above 0.
	const struct
	{
		bool bSelected, bShelf;
		int32 Price;
		EAct Want;
	} Cases[] = {
	    {false, true, 12, EAct::None}, {false, false, 12, EAct::None}, {true, true, 0, EAct::Buy},
	    {true, true, 30, EAct::Buy},   {true, false, 3, EAct::Sell},   {true, false, 0, EAct::None},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelVendorText::ActionFor(Case.bSelected, Case.bShelf, Case.Price), Case.Want)
		    << Case.bSelected << Case.bShelf << Case.Price;
	}
}

TEST(VandrelVendorRules, TheStubCounterAndBags)
{
	FVandrelVendorDefinition Counter;
	VandrelVendorPreview::StubCounter(Counter);
	EXPECT_EQ(Counter.Id, FName(TEXT("vend_dezazar_harbour")));
	EXPECT_EQ(Counter.NpcId, FName(TEXT("npc_harbourmaster")));
	EXPECT_EQ(Counter.DisplayName.ToUtf8(), "The harbour trade");
	// Stock[2] is read below, so a shorter list has to stop the test here.
	ASSERT_EQ(Counter.Stock.Num(), 3);
	EXPECT_EQ(Counter.Stock[0].ItemId, FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(Counter.Stock[2].SortOrder, 3);
	EXPECT_EQ(Counter.ContentVersion, 89);

	using EStage = EVandrelVendorPreviewState;
	// The stages differ in stacks and purse: Empty keeps its 500 copper but holds nothing, Refused
	// has just 26, and UnknownPurse has stacks but no known amount. Asking for qualities adds a
	// third stack to the Stocked bag.
	const struct
	{
		EStage Stage;
		bool bQualities;
		int32 Stacks;
		bool bKnown;
		int64 Copper;
		const char* Purse;
	} Cases[] = {
	    {EStage::Stocked, false, 2, true, 500, "Purse: 500 copper"},
	    {EStage::Empty, false, 0, true, 500, "Purse: 500 copper"},
	    {EStage::Refused, false, 2, true, 26, "Purse: 26 copper"},
	    {EStage::UnknownPurse, false, 2, false, 0, "Purse: --"},
	    {EStage::Stocked, true, 3, true, 500, "Purse: 500 copper"},
	};
	for (const auto& Case : Cases)
	{
		// A fresh bag for each case keeps the stacks and purse of one stage from showing up in the
		// next.
		FVandrelBagSnapshot Bag;
		VandrelVendorPreview::StubBag(Case.Stage, Case.bQualities, Bag);
		const std::string Name =
		    std::to_string(static_cast<int>(Case.Stage)) + (Case.bQualities ? " ranked" : "");
		EXPECT_EQ(Bag.Version, 1) << Name;
		EXPECT_EQ(Bag.Slots, 40) << Name;
		EXPECT_EQ(Bag.Stacks.Num(), Case.Stacks) << Name;
		EXPECT_EQ(Bag.bCopperKnown, Case.bKnown) << Name;
		EXPECT_EQ(Bag.Copper, Case.Copper) << Name;
		// Ties the stub to the line drawn from it. UnknownPurse holds 0 copper, and it is
		// bCopperKnown that makes it read "--" instead of 0.
		EXPECT_EQ(Str(VandrelVendorText::PurseLine(Bag.bCopperKnown, Bag.Copper)), Case.Purse) << Name;
		for (const FVandrelBagStack& Stack : Bag.Stacks)
		{
			EXPECT_FALSE(Stack.bBoundToMe) << Name;
		}
		// The Empty stage has no stacks to index, so the checks by position are kept for the
		// others.
		if (Case.Stacks >= 2)
		{
			EXPECT_EQ(Bag.Stacks[0].InstanceId.ToUtf8(), "preview-0");
			EXPECT_EQ(Bag.Stacks[0].ItemId, FName(TEXT("wpn_reed_bow")));
			// Only the first stack's quality follows bQualities, 2 when asked for and 0 otherwise.
			// The second stays at 0 in both.
			EXPECT_EQ(Bag.Stacks[0].Quality, Case.bQualities ? 2 : 0) << Name;
			EXPECT_EQ(Bag.Stacks[1].Quantity, 5);
			EXPECT_EQ(Bag.Stacks[1].Quality, 0);
		}
		// The third stack exists only in the ranked bag, and its slot index matches its place in
		// the list.
		if (Case.Stacks == 3)
		{
			EXPECT_EQ(Bag.Stacks[2].ItemId, FName(TEXT("wpn_reed_stave")));
			EXPECT_EQ(Bag.Stacks[2].Quality, 4);
			EXPECT_EQ(Bag.Stacks[2].SlotIndex, 2);
		}
	}
}
