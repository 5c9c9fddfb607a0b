// The equip, loot and vendor judgements, the slot position of a wear, the
// equip key, the answer-version rule, and the word lists of all three acts.

#include "VandrelEquip.h"
#include "VandrelLoot.h"
#include "VandrelVendor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Turns names into plain strings that gtest can compare and print. Order and repeats are kept,
// because the word list test compares whole lists in order and looks for doubled words afterwards.
std::vector<std::string> Words(const TArray<FName>& Names)
{
	std::vector<std::string> Out;
	for (const FName& Name : Names)
	{
		Out.push_back(Name.ToString().ToUtf8());
	}
	return Out;
}

// Drops repeats, so a list holds a doubled word exactly when this set is smaller than the list.
// The judgement tests also use it for membership lookups.
std::set<std::string> Distinct(const std::vector<std::string>& List)
{
	return std::set<std::string>(List.begin(), List.end());
}

// The sixteen rows are all 2^4 combinations of four flags, so no mix of facts goes unjudged.
// Admission outranks death, death outranks an unknown instance, and that outranks a pending
// request: {true, true, false, true} answers "dead" although the instance is also unknown and a
// request is pending.
TEST(VandrelEquipRules, EveryCombinationOfTheFourFactsGivesItsWord)
{
	struct FRow
	{
		// The order matters: the loop below fills FVandrelEquipFacts by position from these four
		// flags. They are all bool, so two swapped members would still compile and only show up as
		// wrong words.
		bool bAdmitted, bDead, bKnown, bPending;
		const char* Word;
	};
	const FRow Rows[] = {
	    {false, false, false, false, "not_admitted"},
	    {false, false, false, true, "not_admitted"},
	    {false, false, true, false, "not_admitted"},
	    {false, false, true, true, "not_admitted"},
	    {false, true, false, false, "not_admitted"},
	    {false, true, false, true, "not_admitted"},
	    {false, true, true, false, "not_admitted"},
	    {false, true, true, true, "not_admitted"},
	    {true, true, false, false, "dead"},
	    {true, true, false, true, "dead"},
	    {true, true, true, false, "dead"},
	    {true, true, true, true, "dead"},
	    {true, false, false, false, "unknown_instance"},
	    {true, false, false, true, "unknown_instance"},
	    {true, false, true, true, "already_pending"},
	    {true, false, true, false, ""},
	};
	const std::set<std::string> Zone = Distinct(Words(VandrelEquip::ZoneReasons()));
	for (const FRow& Row : Rows)
	{
		const FVandrelEquipFacts Facts{Row.bAdmitted, Row.bDead, Row.bKnown, Row.bPending};
		SCOPED_TRACE(Facts.ToDebugString().ToUtf8());
		const FName Word = VandrelEquip::RequestReason(Facts);
		// The none name is mapped to an empty string, so a request that passes is compared with ""
		// and not with whatever text a none name prints as.
		EXPECT_EQ(Word.IsNone() ? std::string() : Word.ToString().ToUtf8(), Row.Word);
		// Only the last row passes, and its empty word has no place in the zone list, so the
		// lookup is skipped for it.
		if (!Word.IsNone())
		{
			EXPECT_TRUE(Zone.count(Row.Word)) << "every judgement word is a zone word";
		}
	}
}

// A position asked for, 0 or higher, is returned untouched, even past the capacity: asking 1 of a
// chest with capacity 1 gives 1. A negative one means the lowest position below the capacity that
// no item of the same slot holds, or 0 when all are held. With bags at 0 and 2 and a capacity of 3
// the answer is 1.
TEST(VandrelEquipRules, ASlotPositionIsTheFirstFreeOneOrAsAsked)
{
	// Builds one worn item. The instance id is the same for all of them, since the cases differ
	// only in slot and position.
	const auto Worn = [](const char* Slot, int32 Position)
	{
		FVandrelWornItem Item;
		Item.InstanceId = TEXT("i");
		Item.SlotId = FName(Slot);
		Item.SlotPosition = Position;
		return Item;
	};
	struct FRow
	{
		const char* Name;
		TArray<FVandrelWornItem> Worn;
		const char* Slot;
		// Values below 1 are treated as 1, so a ring at 0 with capacity -3 leaves nothing free and
		// the answer falls back to 0.
		int32 Capacity;
		// Any negative value leaves the choice to the function: -7 behaves as -1 does.
		int32 Asked;
		int32 Expected;
	};
	// The rows also pin what must not matter: the order of the worn items, items in another slot,
	// and an item worn beyond the capacity. Rings at 0 and 5 with capacity 2 still leave position
	// 1 free.
	const FRow Rows[] = {
	    {"nothing worn", {}, "ring", 2, -1, 0},
	    {"a ring at 0", {Worn("ring", 0)}, "ring", 2, -1, 1},
	    {"both rings: the third replaces the first", {Worn("ring", 0), Worn("ring", 1)}, "ring", 2, -1, 0},
	    {"both rings, other order", {Worn("ring", 1), Worn("ring", 0)}, "ring", 2, -1, 0},
	    {"only a ring at 1", {Worn("ring", 1)}, "ring", 2, -1, 0},
	    {"a trinket at 0 of its own slot", {Worn("trinket", 0)}, "ring", 2, -1, 0},
	    {"a trinket and a ring at 0", {Worn("trinket", 1), Worn("ring", 0)}, "ring", 2, -1, 1},
	    {"a chest worn", {Worn("chest", 0)}, "chest", 1, -1, 0},
	    {"capacity 0 counts as 1", {}, "ring", 0, -1, 0},
	    {"a negative capacity counts as 1", {Worn("ring", 0)}, "ring", -3, -1, 0},
	    {"three places, the middle free", {Worn("bag", 0), Worn("bag", 2)}, "bag", 3, -1, 1},
	    {"a ring worn above the capacity", {Worn("ring", 0), Worn("ring", 5)}, "ring", 2, -1, 1},
	    {"asked 1 with both rings worn", {Worn("ring", 0), Worn("ring", 1)}, "ring", 2, 1, 1},
	    {"asked 1 of a chest", {}, "chest", 1, 1, 1},
	    {"asked 0", {Worn("ring", 0)}, "ring", 2, 0, 0},
	    {"any other negative asks nothing", {Worn("ring", 0)}, "ring", 2, -7, 1},
	};
	for (const FRow& Row : Rows)
	{
		EXPECT_EQ(VandrelEquip::ChooseSlotPosition(Row.Worn, FName(Row.Slot), Row.Capacity, Row.Asked),
		          Row.Expected)
		    << Row.Name;
	}
}

// The key is the act word, the region in lower case, the run string and the counter, joined by
// hyphens. Region and run are treated differently: "NorthReach" becomes "northreach" while
// "RunIDKept" keeps its capitals. The largest int64 counter must come out with all its digits.
TEST(VandrelEquipRules, TheKeyNamesTheActRegionRunAndCounter)
{
	const FName Region(TEXT("Dezazar"));
	EXPECT_EQ(VandrelEquip::MutationKey(false, Region, TEXT("abc"), 7), FString(TEXT("equip-dezazar-abc-7")));
	EXPECT_EQ(VandrelEquip::MutationKey(true, Region, TEXT("abc"), 8),
	          FString(TEXT("unequip-dezazar-abc-8")));
	EXPECT_EQ(
	    VandrelEquip::MutationKey(false, FName(TEXT("NorthReach")), TEXT("RunIDKept"), 9223372036854775807LL),
	    FString(TEXT("equip-northreach-RunIDKept-9223372036854775807")))
	    << "the run string is kept as given";
}

// Two rules work together here. An answer is current when its version is equal to or above the
// held one, and raising the held version takes the larger of the two, so a late answer can't pull
// it back.
TEST(VandrelEquipRules, AnAnswerIsCurrentFromTheHeldVersionUpAndTheHeldVersionNeverFalls)
{
	struct FCurrent
	{
		int64 Answer, Held;
		bool bCurrent;
	};
	// Equality counts as current: 12 against 12 passes and 11 against 12 does not. A held version
	// of 0 lets an answer of 0 or 3 through.
	for (const FCurrent& Row : {FCurrent{12, 12, true}, FCurrent{13, 12, true}, FCurrent{11, 12, false},
	                            FCurrent{0, 0, true}, FCurrent{3, 0, true}})
	{
		EXPECT_EQ(VandrelEquip::IsAnswerCurrent(Row.Answer, Row.Held), Row.bCurrent)
		    << Row.Answer << " against " << Row.Held;
	}
	struct FRaise
	{
		// Held comes first in this row, while RaiseHeldVersion takes the answer first, so the call
		// below names the fields in the other order. Both are int64, and a mix-up would compile.
		int64 Held, Answer, After;
	};
	// The row {14, 12, 14} is the late answer: version 12 arrives while 14 is held, and 14 stays.
	for (const FRaise& Row : {FRaise{10, 12, 12}, FRaise{14, 12, 14}, FRaise{0, 3, 3}, FRaise{5, 5, 5}})
	{
		EXPECT_EQ(VandrelEquip::RaiseHeldVersion(Row.Answer, Row.Held), Row.After)
		    << Row.Held << " raised by " << Row.Answer;
	}
}

// The base state in which both a take and an open pass. The facts not set here, such as bDead,
// bCorpseExpired, bRollTaken and bTakeOnWire, keep their defaults, which must be false for the
// first take in the next test to pass.
FVandrelLootFacts LootInOrder()
{
	FVandrelLootFacts Facts;
	Facts.bAdmitted = true;
	Facts.bHasPawn = true;
	Facts.bCorpseExists = true;
	Facts.bParticipant = true;
	Facts.bHasReachRow = true;
	Facts.bWithinReach = true;
	Facts.bRollOnCorpse = true;
	return Facts;
}

// Each fact is tried twice. Spoiled on top of all the earlier ones it proves the order of
// judgement, and spoiled alone it proves that it is enough to refuse by itself.
TEST(VandrelLootRules, TheJudgementTakesTheFirstFailingRowAndAnOpenStopsBeforeTheRoll)
{
	struct FStep
	{
		// A pointer to a member lets one loop spoil a different flag on each pass.
		bool FVandrelLootFacts::*Flag;
		// The value that makes the fact fail: true for facts such as bDead, false for facts the
		// request needs, such as bHasPawn.
		bool bValue;
		const char* Word;
		// Set for the three roll facts, which an open is not judged on.
		bool bTakeOnly;
	};
	// Walked from the last row up: each step spoils one more fact, earlier
	// in the order than the one before.
	const FStep Steps[] = {
	    {&FVandrelLootFacts::bTakeOnWire, true, "taking", true},
	    {&FVandrelLootFacts::bRollTaken, true, "already_taken", true},
	    {&FVandrelLootFacts::bRollOnCorpse, false, "roll_not_on_this_corpse", true},
	    {&FVandrelLootFacts::bWithinReach, false, "out_of_reach", false},
	    {&FVandrelLootFacts::bHasReachRow, false, "no_reach_row", false},
	    {&FVandrelLootFacts::bParticipant, false, "not_a_participant", false},
	    {&FVandrelLootFacts::bCorpseExpired, true, "expired", false},
	    {&FVandrelLootFacts::bCorpseExists, false, "no_such_corpse", false},
	    {&FVandrelLootFacts::bDead, true, "dead", false},
	    {&FVandrelLootFacts::bHasPawn, false, "no_pawn", false},
	    {&FVandrelLootFacts::bAdmitted, false, "not_admitted", false},
	};
	// Gives the refusal word as a string, with "" for a request that passes, so both outcomes can
	// be compared with a table entry.
	const auto Judge = [](EVandrelLootAct Act, const FVandrelLootFacts& Facts)
	{
		const FName Word = VandrelLoot::RequestReason(Act, Facts);
		return Word.IsNone() ? std::string() : Word.ToString().ToUtf8();
	};
	const std::set<std::string> Zone = Distinct(Words(VandrelLoot::ZoneReasons()));
	// Matches neither Take nor Open, to pin what the judgement does with an unlisted value.
	const EVandrelLootAct AnotherValue = static_cast<EVandrelLootAct>(7);
	FVandrelLootFacts Facts = LootInOrder();
	EXPECT_EQ(Judge(EVandrelLootAct::Take, Facts), "");
	EXPECT_EQ(Judge(EVandrelLootAct::Open, Facts), "");
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.Word);
		// Facts is never reset within the loop. By the third step the take is on the wire, the
		// roll is taken and it is not on the corpse, yet the answer is "roll_not_on_this_corpse",
		// because that fact is judged before the other two.
		Facts.*Step.Flag = Step.bValue;
		EXPECT_EQ(Judge(EVandrelLootAct::Take, Facts), Step.Word);
		EXPECT_EQ(Judge(AnotherValue, Facts), Step.Word) << "any act but Open is a take";
		EXPECT_EQ(Judge(EVandrelLootAct::Open, Facts), Step.bTakeOnly ? "" : Step.Word)
		    << "an open passes whatever the roll facts say";
		EXPECT_TRUE(Zone.count(Step.Word));

		// A fresh base, so that only this step's fact is wrong.
		FVandrelLootFacts Alone = LootInOrder();
		Alone.*Step.Flag = Step.bValue;
		EXPECT_EQ(Judge(EVandrelLootAct::Take, Alone), Step.Word);
	}

	// Someone who is no participant and also too far away hears about the participation, since
	// that fact is judged before the distance.
	FVandrelLootFacts Bystander = LootInOrder();
	Bystander.bParticipant = false;
	Bystander.bWithinReach = false;
	EXPECT_EQ(Judge(EVandrelLootAct::Open, Bystander), "not_a_participant");
	// A roll that is taken while another take is on the wire answers with the settled fact, not
	// with "taking".
	FVandrelLootFacts TakenWhileTaking = LootInOrder();
	TakenWhileTaking.bRollTaken = true;
	TakenWhileTaking.bTakeOnWire = true;
	EXPECT_EQ(Judge(EVandrelLootAct::Take, TakenWhileTaking), "already_taken");

	EXPECT_EQ(FString(VandrelLoot::ActWord(EVandrelLootAct::Take)), FString(TEXT("take")));
	EXPECT_EQ(FString(VandrelLoot::ActWord(EVandrelLootAct::Open)), FString(TEXT("open")));
	// The word for an unlisted value falls back to "open", although the judgement above treats the
	// same value as a take.
	EXPECT_EQ(FString(VandrelLoot::ActWord(AnotherValue)), FString(TEXT("open")));
}

// The defaults are the state in which both a purchase and a sale pass, so a test only sets the
// facts it wants to fail.
struct FVendorFacts
{
	bool bAdmitted = true, bHasPawn = true, bDead = false, bVendorExists = true, bPersonInWorld = true,
	     bHasReachRow = true, bWithinReach = true, bGoodsThere = true, bBusy = false, bSettleable = true;
};

// RequestReason takes ten bools in a row, and two swapped ones would compile unnoticed. Passing
// them in this one place keeps the order right for all the vendor cases.
std::string JudgeVendor(EVandrelVendorOperation Operation, const FVendorFacts& F)
{
	const FName Word = VandrelVendor::RequestReason(Operation, F.bAdmitted, F.bHasPawn, F.bDead,
	                                                F.bVendorExists, F.bPersonInWorld, F.bHasReachRow,
	                                                F.bWithinReach, F.bGoodsThere, F.bBusy, F.bSettleable);
	return Word.IsNone() ? std::string() : Word.ToString().ToUtf8();
}

// The steps run from the last judged fact to the first and pile up, so each new word must displace
// the one before. Buy and Sell part in two places: missing goods have a word for each, and
// bSettleable is asked of a purchase only.
TEST(VandrelVendorRules, TheJudgementTakesTheFirstFailingFactWithBusyBeforeSettleable)
{
	using Op = EVandrelVendorOperation;
	const Op Other = static_cast<Op>(9);
	struct FStep
	{
		bool FVendorFacts::*Flag;
		bool bValue;
		const char* Buy;
		// Empty when a sale passes in spite of the spoiled fact.
		const char* Sell;
	};
	const FStep Steps[] = {
	    {&FVendorFacts::bSettleable, false, "not_settleable", ""},
	    {&FVendorFacts::bBusy, true, "settling", "settling"},
	    {&FVendorFacts::bGoodsThere, false, "not_in_stock", "not_in_bag"},
	    {&FVendorFacts::bWithinReach, false, "out_of_reach", "out_of_reach"},
	    {&FVendorFacts::bHasReachRow, false, "no_reach_row", "no_reach_row"},
	    {&FVendorFacts::bPersonInWorld, false, "no_person_actor", "no_person_actor"},
	    {&FVendorFacts::bVendorExists, false, "no_such_vendor", "no_such_vendor"},
	    {&FVendorFacts::bDead, true, "dead", "dead"},
	    {&FVendorFacts::bHasPawn, false, "no_pawn", "no_pawn"},
	    {&FVendorFacts::bAdmitted, false, "not_admitted", "not_admitted"},
	};
	const std::set<std::string> Zone = Distinct(Words(VandrelVendor::ZoneReasons()));
	FVendorFacts Facts;
	EXPECT_EQ(JudgeVendor(Op::Buy, Facts), "");
	EXPECT_EQ(JudgeVendor(Op::Sell, Facts), "");
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.Buy);
		// The spoiled facts add up. After the second step the zone is both busy and unable to
		// settle, and a purchase answers "settling".
		Facts.*Step.Flag = Step.bValue;
		EXPECT_EQ(JudgeVendor(Op::Buy, Facts), Step.Buy);
		EXPECT_EQ(JudgeVendor(Op::Sell, Facts), Step.Sell);
		EXPECT_EQ(JudgeVendor(Other, Facts), Step.Sell) << "only Buy is a purchase";
		FVendorFacts Alone;
		Alone.*Step.Flag = Step.bValue;
		EXPECT_EQ(JudgeVendor(Op::Buy, Alone), Step.Buy);
		EXPECT_EQ(JudgeVendor(Op::Sell, Alone), Step.Sell);
		// Looks up the purchase word. The sale's own word, "not_in_bag", is held in the zone list
		// by the word list test further down.
		EXPECT_TRUE(Zone.count(Step.Buy));
	}

	struct FCase
	{
		const char* Name;
		Op Operation;
		FVendorFacts Facts;
		const char* Word;
	};
	FVendorFacts Unsettleable;
	Unsettleable.bSettleable = false;
	// Serves a purchase and a sale alike: bGoodsThere stands for the shelf when buying and for the
	// bag when selling, so the same facts give "not_in_stock" or "not_in_bag".
	FVendorFacts NotOnShelfAndBusy;
	NotOnShelfAndBusy.bGoodsThere = false;
	NotOnShelfAndBusy.bBusy = true;
	FVendorFacts BusyAndUnsettleable = Unsettleable;
	BusyAndUnsettleable.bBusy = true;
	// These spell out by name the orderings that the loop above covers only as part of a longer
	// pile of failures.
	const FCase Cases[] = {
	    {"a sale passes even when the zone cannot settle", Op::Sell, Unsettleable, ""},
	    {"the shelf is judged before busy", Op::Buy, NotOnShelfAndBusy, "not_in_stock"},
	    {"busy is judged before settleable", Op::Buy, BusyAndUnsettleable, "settling"},
	    {"a sale of what is not in the bag", Op::Sell, NotOnShelfAndBusy, "not_in_bag"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(JudgeVendor(Case.Operation, Case.Facts), Case.Word) << Case.Name;
	}
}

// Either flag alone is enough to be busy. Both word functions give the sale's word for an
// operation that is not Buy, in line with the judgement, which also treats such a value as a sale.
TEST(VandrelVendorRules, BusyAndTheOperationWords)
{
	EXPECT_FALSE(VandrelVendor::IsBusy(false, false));
	EXPECT_TRUE(VandrelVendor::IsBusy(true, false)) << "on the wire before any settlement exists";
	EXPECT_TRUE(VandrelVendor::IsBusy(false, true));
	EXPECT_TRUE(VandrelVendor::IsBusy(true, true));

	using Op = EVandrelVendorOperation;
	EXPECT_EQ(FString(VandrelVendor::OperationWord(Op::Buy)), FString(TEXT("buy")));
	EXPECT_EQ(FString(VandrelVendor::OperationWord(Op::Sell)), FString(TEXT("sell")));
	EXPECT_EQ(FString(VandrelVendor::OperationWord(static_cast<Op>(5))), FString(TEXT("sell")));
	EXPECT_EQ(FString(VandrelVendor::OperationMetricWord(Op::Buy)), FString(TEXT("vendor_buy")));
	EXPECT_EQ(FString(VandrelVendor::OperationMetricWord(Op::Sell)), FString(TEXT("vendor_sell")));
	EXPECT_EQ(FString(VandrelVendor::OperationMetricWord(static_cast<Op>(5))), FString(TEXT("vendor_sell")));
}

// The words are compared in full and in order, so adding, renaming or moving a word in a list
// needs the same change here.
TEST(VandrelTradeWordLists, EachListHoldsItsWordsInOrderWithoutRepeats)
{
	using L = std::vector<std::string>;
	struct FList
	{
		const char* Name;
		L Found;
		L Expected;
	};
	const FList Lists[] = {
	    {"equip zone", Words(VandrelEquip::ZoneReasons()),
	     L{"not_admitted", "dead", "unknown_instance", "already_pending", "not_sent", "unanswered"}},
	    {"equip service", Words(VandrelEquip::ServiceReasons()),
	     L{"no_such_instance", "not_in_bag", "no_such_item", "unpublished", "not_equippable",
	       "no_such_character", "under_level", "wrong_calling", "bound_to_another", "not_single",
	       "not_equipped", "bag_full", "refused_by_database"}},
	    {"loot zone", Words(VandrelLoot::ZoneReasons()),
	     L{"not_admitted", "no_pawn", "dead", "no_such_corpse", "expired", "not_a_participant",
	       "no_reach_row", "out_of_reach", "roll_not_on_this_corpse", "already_taken", "taking", "not_sent",
	       "unanswered", "no_loot_host"}},
	    {"loot service", Words(VandrelLoot::ServiceReasons()),
	     L{"no_such_character", "no_such_roll", "roll_not_yours", "roll_produced_nothing", "already_granted",
	       "forfeited", "item_unpublished", "bag_full"}},
	    {"vendor zone", Words(VandrelVendor::ZoneReasons()),
	     L{"not_admitted", "no_pawn", "dead", "no_such_vendor", "no_person_actor", "no_reach_row",
	       "out_of_reach", "not_in_stock", "not_in_bag", "settling", "not_settleable", "not_sent",
	       "unanswered", "no_vendor_host"}},
	    {"vendor service", Words(VandrelVendor::ServiceReasons()),
	     L{"no_such_character", "no_such_vendor", "vendor_unpublished", "no_such_instance", "not_in_bag",
	       "quantity_exceeds_stack", "unsellable", "not_in_stock", "item_unpublished", "insufficient_funds",
	       "bag_full", "no_quality_rows"}},
	    {"vendor quality data", Words(VandrelVendor::QualityDataReasons()), L{"no_quality_rows"}},
	};
	for (const FList& List : Lists)
	{
		SCOPED_TRACE(List.Name);
		EXPECT_EQ(List.Found, List.Expected);
		// Checked apart from the comparison above, so that a word doubled in both the list and its
		// expectation is still caught.
		EXPECT_EQ(Distinct(List.Found).size(), List.Found.size()) << "no word twice";
		for (const std::string& Word : List.Found)
		{
			// Needed next to the character check, which an empty word would pass: there is no
			// wrong character to find in it.
			EXPECT_FALSE(Word.empty());
			EXPECT_EQ(Word.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << Word;
		}
	}

	std::set<std::string> Equip = Distinct(Words(VandrelEquip::ZoneReasons()));
	for (const std::string& Word : Words(VandrelEquip::ServiceReasons()))
	{
		// With no word in both lists, an equip refusal word by itself tells whether the zone or
		// the service gave it.
		EXPECT_FALSE(Equip.count(Word)) << "the equip lists share no word: " << Word;
	}
	std::set<std::string> Vendor = Distinct(Words(VandrelVendor::ZoneReasons()));
	std::set<std::string> Shared;
	for (const std::string& Word : Words(VandrelVendor::ServiceReasons()))
	{
		// Vendor starts as the zone list and grows into the union of both. The insert reports
		// false for a word already held, and as the service list has no repeats, that can only be
		// a word shared with the zone.
		if (!Vendor.insert(Word).second)
		{
			Shared.insert(Word);
		}
	}
	EXPECT_EQ(Shared, (std::set<std::string>{"no_such_vendor", "not_in_stock", "not_in_bag"}));
	// 14 zone words and 12 service words, less the 3 shared ones, make 23.
	EXPECT_EQ(Vendor.size(), 23u) << "the vocabulary the zone counts vendor refusals under";
	for (const std::string& Word : Words(VandrelVendor::QualityDataReasons()))
	{
		// The zone list has no "no_quality_rows", so finding it in the union means that it came in
		// with the service words.
		EXPECT_TRUE(Vendor.count(Word)) << "a quality-data word is a service word";
	}
}
} // namespace
