// Quest progress over the journal and the bag: which items moved, whether an
// active quest names them, which explore steps are due and under which key
// they are reported, how a map actor declares an explore point, and reach on
// the ground plane.

#include "Math/Vector.h"
#include "VandrelBagMoves.h"
#include "VandrelDueExplore.h"
#include "VandrelExploreTags.h"
#include "VandrelQuestStepTargets.h"
#include "VandrelQuestTestRows.h"
#include "VandrelQuestWords.h"
#include "VandrelReach.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace VandrelQuestTest;

// Builds a bag whose stacks sit in consecutive slots from 0, in list order. Repeated ids are not
// merged and quantities are not checked, so a test can pass split stacks, a quantity of 0 or an
// empty id, which becomes the None name. Slots and Version are the same for every bag, so two bags
// built here differ in their stacks alone.
FVandrelBagSnapshot Bag(std::initializer_list<std::pair<const TCHAR*, int32>> Stacks)
{
	FVandrelBagSnapshot Bag;
	Bag.Slots = 16;
	Bag.Version = 1;
	int32 Slot = 0;
	for (const auto& [Item, Quantity] : Stacks)
	{
		FVandrelBagStack Stack;
		Stack.ItemId = FName(Item);
		Stack.Quantity = Quantity;
		Stack.SlotIndex = Slot++;
		Bag.Stacks.Add(Stack);
	}
	return Bag;
}

// Copies the set into an array in iteration order so it can be compared with an expected list.
// TArray equality is order-sensitive, so the lists in the table below fix the order in which moved
// items are reported as well as which ones they are.
TArray<FName> Names(const TSet<FName>& Set)
{
	TArray<FName> Out;
	for (const FName& Name : Set)
	{
		Out.Add(Name);
	}
	return Out;
}

TEST(VandrelQuest, ExactlyTheItemsWhoseTotalsDifferHaveMoved)
{
	const TCHAR* Fibre = TEXT("mat_reed_fibre");
	const TCHAR* Iron = TEXT("mat_bog_iron");
	const TCHAR* Spear = TEXT("wpn_reed_spear");
	struct FCase
	{
		const char* Name;
		FVandrelBagSnapshot Before;
		FVandrelBagSnapshot After;
		TArray<FName> Moved;
	};
	// Totals per id decide, not stacks or slots. Fibre 2 split into 1 and 1 still totals 2, and
	// fibre 1 and 3 merged into 4 stays 4, so neither moves. An absent id counts as 0, which is
	// why iron appearing or leaving with quantity 0 is no move, and a stack with an empty id is
	// passed over even when it holds 7.
	const FCase Cases[] = {
	    {"the same bag", Bag({{Fibre, 2}, {Iron, 1}}), Bag({{Fibre, 2}, {Iron, 1}}), {}},
	    {"fibre grows beside unchanged iron",
	     Bag({{Fibre, 2}, {Iron, 1}}),
	     Bag({{Iron, 1}, {Fibre, 5}}),
	     {N(Fibre)}},
	    {"iron vanishes", Bag({{Fibre, 2}, {Iron, 1}}), Bag({{Fibre, 2}}), {N(Iron)}},
	    {"a craft uses fibre and makes a spear",
	     Bag({{Fibre, 2}}),
	     Bag({{Fibre, 1}, {Spear, 1}}),
	     {N(Fibre), N(Spear)}},
	    {"fibre split into two stacks and reordered",
	     Bag({{Fibre, 2}, {Iron, 1}}),
	     Bag({{Iron, 1}, {Fibre, 1}, {Fibre, 1}}),
	     {}},
	    {"two stacks merged", Bag({{Fibre, 1}, {Iron, 1}, {Fibre, 3}}), Bag({{Fibre, 4}, {Iron, 1}}), {}},
	    {"an empty cell appears", Bag({{Fibre, 2}}), Bag({{Fibre, 2}, {TEXT(""), 7}}), {}},
	    {"a new id holding nothing", Bag({{Fibre, 2}}), Bag({{Fibre, 2}, {Iron, 0}}), {}},
	    {"an id holding nothing goes", Bag({{Fibre, 2}, {Iron, 0}}), Bag({{Fibre, 2}}), {}},
	    {"everything goes", Bag({{Fibre, 2}, {Iron, 1}}), Bag({}), {N(Fibre), N(Iron)}},
	    {"everything arrives", Bag({}), Bag({{Iron, 1}, {Fibre, 2}}), {N(Iron), N(Fibre)}},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Names(VandrelQuest::ItemsThatMoved(Case.Before, Case.After)), Case.Moved) << Case.Name;
	}
	// Twice 2147483647 is 4294967294, which a 32-bit sum could not hold. The result has two
	// entries: iron stays as a key with total 0, while the stack with the empty id is left out.
	const TMap<FName, int64> Counts =
	    VandrelBag::CountItems(Bag({{Fibre, 2147483647}, {Iron, 0}, {TEXT(""), 4}, {Fibre, 2147483647}}));
	// ASSERT rather than EXPECT, because it leaves the test on failure, and FindChecked below
	// halts the program when a key is missing.
	ASSERT_EQ(Counts.Num(), 2);
	EXPECT_EQ(Counts.FindChecked(N(Fibre)), int64(4294967294)) << "totals are counted in 64 bits";
	EXPECT_EQ(Counts.FindChecked(N(Iron)), 0);
}

TEST(VandrelQuest, AnActiveQuestNamesTheItemsAndCreaturesOfItsSteps)
{
	FVandrelJournalSnapshot Journal;
	Journal.Quests = {ArrivalRow(TEXT("active"), true, true), WolvesRow(TEXT("active"), false, false),
	                  JournalQuest(TEXT("q_spear"), TEXT("active"),
	                               {JournalStep(1, TEXT("craft"), TEXT("wpn_reed_spear"), false)})};
	using EFamily = EVandrelStepFamily;
	struct FCase
	{
		const char* Name;
		// An id is looked up within one family, so the same name can be a target as a creature and
		// not as an item.
		EFamily Family;
		TArray<FName> Ids;
		bool bNamed;
	};
	// The satisfied fibre step still counts as naming fibre, so satisfaction does not matter here,
	// only that the quest is active. One matching id in the set is enough, as bog iron together
	// with fibre shows, and an empty set matches nothing.
	const FCase Cases[] = {
	    {"fibre (its step already satisfied)", EFamily::Items, {N(TEXT("mat_reed_fibre"))}, true},
	    {"bog iron", EFamily::Items, {N(TEXT("mat_bog_iron"))}, false},
	    {"the deer", EFamily::Creatures, {N(TEXT("sumphjort"))}, true},
	    {"another creature", EFamily::Creatures, {N(TEXT("myrvarg"))}, false},
	    {"an empty set", EFamily::Items, {}, false},
	    {"the deer asked as an item", EFamily::Items, {N(TEXT("sumphjort"))}, false},
	    {"fibre asked as a creature", EFamily::Creatures, {N(TEXT("mat_reed_fibre"))}, false},
	    {"the tracker as an item", EFamily::Items, {N(TEXT("npc_tracker"))}, false},
	    {"the tracker as a creature", EFamily::Creatures, {N(TEXT("npc_tracker"))}, false},
	    {"a craft's output", EFamily::Items, {N(TEXT("wpn_reed_spear"))}, true},
	    {"an explore point", EFamily::Items, {N(TEXT("dezazar_north_line"))}, false},
	    {"one of two", EFamily::Items, {N(TEXT("mat_bog_iron")), N(TEXT("mat_reed_fibre"))}, true},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelQuest::ActiveStepTargetsAny(Journal.Quests, Case.Family, TSet<FName>(Case.Ids)),
		          Case.bNamed)
		    << Case.Name;
	}
	// The spear quest stays active in this copy, so there is still an active quest to search. Its
	// one step names neither fibre nor the deer, so both answers turn false because the first two
	// quests have left the active state.
	FVandrelJournalSnapshot Later = Journal;
	Later.Quests[0].State = N(TEXT("completed"));
	Later.Quests[1].State = N(TEXT("abandoned"));
	EXPECT_FALSE(VandrelQuest::ActiveStepTargetsAny(Later.Quests, EFamily::Items,
	                                                TSet<FName>({N(TEXT("mat_reed_fibre"))})));
	EXPECT_FALSE(VandrelQuest::ActiveStepTargetsAny(Later.Quests, EFamily::Creatures,
	                                                TSet<FName>({N(TEXT("sumphjort"))})));
	EXPECT_FALSE(
	    VandrelQuest::ActiveStepTargetsAny({}, EFamily::Items, TSet<FName>({N(TEXT("mat_reed_fibre"))})));
}

TEST(VandrelQuest, OneExploreIsDueOverTheWolvesJournalUnderItsAcceptanceAndStep)
{
	// The fields are the acceptance id, the quest, the step number and the explore target.
	// Acceptance id and step number are the two parts that later make the ledger key.
	const FVandrelDueExplore NorthLine{TEXT("42"), N(TEXT("q_dezazar_wolves")), 1,
	                                   N(TEXT("dezazar_north_line"))};
	const FVandrelJournalQuest Wolves = WolvesRow(TEXT("active"), false, false);
	const FVandrelJournalQuest Arrival = ArrivalRow(TEXT("active"), true, false);

	// Each variant below is a separate copy with a small change, so altering its steps leaves
	// Wolves and KillFirst as they were, and a differing result in the table can be traced to that
	// change.
	FVandrelJournalQuest Explored = Wolves;
	Explored.Steps[0].bSatisfied = true;
	// Step 1 a kill (2 of 6), step 2 the explore.
	FVandrelJournalQuest KillFirst =
	    JournalQuest(TEXT("q_dezazar_wolves"), TEXT("active"),
	                 {JournalStep(1, TEXT("kill"), TEXT("sumphjort"), false, 6, 2),
	                  JournalStep(2, TEXT("explore"), TEXT("dezazar_north_line"), false)},
	                 TEXT("42"));
	// The count stays at 2 of 6 and just the flag changes. The explore behind it must then become
	// due, so bSatisfied decides whether a step is done, not the progress numbers.
	FVandrelJournalQuest KillDone = KillFirst;
	KillDone.Steps[0].bSatisfied = true;
	FVandrelJournalQuest Swapped = Wolves;
	// Array order is reversed while each step keeps its own number. The explore step is now last
	// in the array but still step 1, so it must still be due.
	Swapped.Steps = {Wolves.Steps[2], Wolves.Steps[1], Wolves.Steps[0]};
	FVandrelJournalQuest KillSwapped = KillFirst;
	// Here the explore step comes first in the array but is numbered 2, behind the unsatisfied
	// kill numbered 1. Taking the first array entry as the current step would wrongly report it as
	// due.
	KillSwapped.Steps = {KillFirst.Steps[1], KillFirst.Steps[0]};
	FVandrelJournalQuest Completed = Wolves;
	Completed.State = N(TEXT("completed"));
	FVandrelJournalQuest NoTarget = Wolves;
	NoTarget.Steps[0].TargetRef = FName();
	FVandrelJournalQuest NoAcceptance = Wolves;
	NoAcceptance.CharacterQuestId.Empty();
	FVandrelJournalQuest Shouting = Wolves;
	// FName equality ignores case, so this state equals "active" and the quest still yields its
	// explore step.
	Shouting.State = N(TEXT("Active"));
	FVandrelJournalQuest SecondAcceptance = Wolves;
	SecondAcceptance.CharacterQuestId = TEXT("43");

	struct FCase
	{
		const char* Name;
		TArray<FVandrelJournalQuest> Quests;
		TArray<FVandrelDueExplore> Due;
	};
	const FVandrelDueExplore SecondStep{TEXT("42"), N(TEXT("q_dezazar_wolves")), 2,
	                                    N(TEXT("dezazar_north_line"))};
	const FVandrelDueExplore Other{TEXT("43"), N(TEXT("q_dezazar_wolves")), 1, N(TEXT("dezazar_north_line"))};
	// Within a quest the step number sets the order, but across quests the results follow the
	// journal: acceptance 43 is listed before 42 and so comes out first. Two acceptances of the
	// same quest give two entries, told apart by their acceptance id.
	const FCase Cases[] = {
	    {"the wolves journal", {Arrival, Wolves}, {NorthLine}},
	    {"the explore step satisfied", {Arrival, Explored}, {}},
	    {"behind an unsatisfied kill", {KillFirst}, {}},
	    {"the kill satisfied", {KillDone}, {SecondStep}},
	    {"the steps in another array order", {Swapped}, {NorthLine}},
	    {"the kill-first steps swapped", {KillSwapped}, {}},
	    {"a completed quest", {Completed}, {}},
	    {"an explore step naming nothing", {NoTarget}, {}},
	    {"a row without an acceptance id", {NoAcceptance}, {}},
	    {"an active state in another case", {Shouting}, {NorthLine}},
	    {"two acceptances, in journal order", {SecondAcceptance, Wolves}, {Other, NorthLine}},
	    {"an empty journal", {}, {}},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelJournalSnapshot Journal;
		Journal.Quests = Case.Quests;
		const TArray<FVandrelDueExplore> Due = VandrelQuest::DueExplores(Journal);
		EXPECT_EQ(Due, Case.Due) << Case.Name;
	}

	// Follows the whole path once, from journal to due step to key: acceptance 42 at step 1
	// becomes "explore:42:1".
	FVandrelJournalSnapshot Journal;
	Journal.Quests = {Arrival, Wolves};
	const TArray<FVandrelDueExplore> Due = VandrelQuest::DueExplores(Journal);
	ASSERT_EQ(Due.Num(), 1);
	EXPECT_EQ(VandrelQuest::ExploreLedgerKey(Due[0].CharacterQuestId, Due[0].StepNo),
	          FString(TEXT("explore:42:1")));
}

TEST(VandrelQuest, TheExploreKeyIsOnePerAcceptanceAndStepAndNeverBeyondTheServicesBound)
{
	// The key depends on acceptance id and step number alone. Changing either one changes the key,
	// and the same pair gives the same key on each call.
	EXPECT_EQ(VandrelQuest::ExploreLedgerKey(TEXT("42"), 1), FString(TEXT("explore:42:1")));
	EXPECT_NE(VandrelQuest::ExploreLedgerKey(TEXT("42"), 1), VandrelQuest::ExploreLedgerKey(TEXT("42"), 2));
	EXPECT_NE(VandrelQuest::ExploreLedgerKey(TEXT("42"), 1), VandrelQuest::ExploreLedgerKey(TEXT("43"), 1));
	EXPECT_EQ(VandrelQuest::ExploreLedgerKey(TEXT("42"), 1), VandrelQuest::ExploreLedgerKey(TEXT("42"), 1));
	// The id is the largest unsigned 64-bit number, 20 digits long. With the 8 characters of
	// "explore:", a colon and the 4 digits of 1000, the key is 33 characters, well below the bound
	// of 128.
	const FString Long = VandrelQuest::ExploreLedgerKey(TEXT("18446744073709551615"), 1000);
	EXPECT_EQ(Long, FString(TEXT("explore:18446744073709551615:1000")));
	EXPECT_EQ(Long.Len(), 33);

	// An acceptance id the service sent that cannot make a key gives none, and
	// its step is not offered as due: the report could not be sent under it.
	FString AtTheBound; // "explore:" + id + ":1" is 128 characters
	// The fixed parts take 10 characters, 8 for "explore:" and 2 for ":1", so the id grows to 118
	// digits. This holds for a one-digit step number; the tests below use step 1 throughout.
	while (AtTheBound.Len() < 128 - 10)
	{
		AtTheBound += TEXT("7");
	}
	const FString OneMore = AtTheBound + TEXT("7");
	struct FCase
	{
		const char* Name;
		FString Id;
		bool bKey;
	};
	const FCase Cases[] = {
	    {"128 characters", AtTheBound, true},
	    {"129 characters", OneMore, false},
	    {"a space", TEXT("4 2"), false},
	    {"a tab", TEXT("4\t2"), false},
	    {"a letter beyond ASCII", TEXT("4\u00e92"), false},
	};
	for (const FCase& Case : Cases)
	{
		const FString Key = VandrelQuest::ExploreLedgerKey(Case.Id, 1);
		// An empty string is how ExploreLedgerKey refuses an id. An overlong id is refused
		// outright, not cut down to fit, since two long ids could then share a key.
		EXPECT_EQ(!Key.IsEmpty(), Case.bKey) << Case.Name;
		EXPECT_LE(Key.Len(), 128) << Case.Name;
		FVandrelJournalSnapshot Journal;
		FVandrelJournalQuest Row = WolvesRow(TEXT("active"), false, false);
		Row.CharacterQuestId = Case.Id;
		Journal.Quests = {Row};
		// DueExplores has to agree with the key builder: the same id that yields no key yields no
		// due step, so a caller never holds a due step that it cannot name.
		EXPECT_EQ(VandrelQuest::DueExplores(Journal).Num(), Case.bKey ? 1 : 0) << Case.Name;
	}
}

// ParseExploreTags has three outcomes. It returns true with slug and reach; false with an empty
// reason when no explore: tag is present, so the actor is simply not an explore point; or false
// with a reason when the actor declares a point badly.
TEST(VandrelQuest, ExploreTagsDeclareAPointWithASlugAndAWholePositiveReach)
{
	struct FCase
	{
		const char* Name;
		TArray<FName> Tags;
		bool bRead;
		const TCHAR* Slug;
		double Reach;
		const TCHAR* ReasonHolds; // empty: the reason is empty
	};
	const FName Point(TEXT("explore:dezazar_north_line"));
	const FName Reach(TEXT("explore_reach_uu:600"));
	// Passing empty text leaves the bare prefix. That counts as a reach tag with a bad value, not
	// as a missing one, so it gets a different reason.
	const auto ReachOf = [](const TCHAR* Text) { return FName(FString(TEXT("explore_reach_uu:")) + Text); };
	const TCHAR* NotWhole = TEXT("not a positive whole number");
	const TCHAR* Line = TEXT("dezazar_north_line");
	// Prefixes are matched case-sensitively, unlike FName equality. A reach is one to seven digits
	// and above zero: 9999999 passes, 12345678 and 0000000 fail, and 0600 reads as 600. Later tags
	// replace earlier ones, and a later bad reach spoils a good one, but a bare explore: tag does
	// not displace a slug already found. When the reach tag is missing the slug is still handed
	// back; when the reach is malformed the slug comes back empty.
	const FCase Cases[] = {
	    {"point then reach", {Point, Reach}, true, Line, 600.0, TEXT("")},
	    {"reach then point", {Reach, Point}, true, Line, 600.0, TEXT("")},
	    {"among other tags",
	     {N(TEXT("spawn:sumphjort")), Reach, N(TEXT("land_ha:2")), Point},
	     true,
	     Line,
	     600.0,
	     TEXT("")},
	    {"a lone spawn tag", {N(TEXT("spawn:sumphjort"))}, false, TEXT(""), 0.0, TEXT("")},
	    {"no tags", {}, false, TEXT(""), 0.0, TEXT("")},
	    {"a reach tag alone", {Reach}, false, TEXT(""), 0.0, TEXT("")},
	    {"the prefix in another case",
	     {N(TEXT("Explore:dezazar_north_line")), Reach},
	     false,
	     TEXT(""),
	     0.0,
	     TEXT("")},
	    {"a reach prefix in another case",
	     {Point, N(TEXT("Explore_Reach_UU:600"))},
	     false,
	     Line,
	     0.0,
	     TEXT("no explore_reach_uu")},
	    {"reach 0", {Point, ReachOf(TEXT("0"))}, false, TEXT(""), 0.0, NotWhole},
	    {"reach -600", {Point, ReachOf(TEXT("-600"))}, false, TEXT(""), 0.0, NotWhole},
	    {"reach 600.5", {Point, ReachOf(TEXT("600.5"))}, false, TEXT(""), 0.0, NotWhole},
	    {"reach 6e2", {Point, ReachOf(TEXT("6e2"))}, false, TEXT(""), 0.0, NotWhole},
	    {"an empty reach", {Point, ReachOf(TEXT(""))}, false, TEXT(""), 0.0, NotWhole},
	    {"reach 12345678", {Point, ReachOf(TEXT("12345678"))}, false, TEXT(""), 0.0, NotWhole},
	    {"reach 0000000", {Point, ReachOf(TEXT("0000000"))}, false, TEXT(""), 0.0, NotWhole},
	    {"reach 9999999", {Point, ReachOf(TEXT("9999999"))}, true, Line, 9999999.0, TEXT("")},
	    {"reach 0600", {Point, ReachOf(TEXT("0600"))}, true, Line, 600.0, TEXT("")},
	    {"reach 1", {Point, ReachOf(TEXT("1"))}, true, Line, 1.0, TEXT("")},
	    {"no reach tag", {Point}, false, Line, 0.0, TEXT("no explore_reach_uu")},
	    {"a bare explore tag", {N(TEXT("explore:")), Reach}, false, TEXT(""), 0.0, TEXT("no slug")},
	    {"a bare explore tag after a slug", {Point, N(TEXT("explore:")), Reach}, true, Line, 600.0, TEXT("")},
	    {"a later slug wins",
	     {Point, N(TEXT("explore:reed_landing")), Reach},
	     true,
	     TEXT("reed_landing"),
	     600.0,
	     TEXT("")},
	    {"a later reach wins", {Point, ReachOf(TEXT("5")), Reach}, true, Line, 600.0, TEXT("")},
	    {"a later bad reach wins", {Point, Reach, ReachOf(TEXT("x"))}, false, TEXT(""), 0.0, NotWhole},
	    {"a slug with a number", {N(TEXT("explore:point_2")), Reach}, true, TEXT("point_2"), 600.0, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		// The outputs start with values that no row expects, so a path that returns without
		// writing one of them fails the checks below. Callers can therefore reuse their variables
		// between actors.
		FName Slug(TEXT("left_over"));
		double Read = -1.0;
		FString Reason(TEXT("left over"));
		EXPECT_EQ(VandrelQuest::ParseExploreTags(Case.Tags, Slug, Read, Reason), Case.bRead) << Case.Name;
		EXPECT_EQ(Slug, N(Case.Slug)) << Case.Name;
		// FName equality ignores case, so the text is compared too, to see that the slug keeps its
		// spelling.
		EXPECT_EQ(Slug.ToString(), N(Case.Slug).ToString()) << Case.Name;
		EXPECT_EQ(Read, Case.Reach) << Case.Name;
		// An expected empty reason needs its own check, since searching for an empty fragment
		// would say nothing about what the reason holds.
		if (*Case.ReasonHolds == 0)
		{
			EXPECT_TRUE(Reason.IsEmpty()) << Case.Name << ": " << Reason.ToUtf8();
		}
		else
		{
			EXPECT_TRUE(Reason.Contains(Case.ReasonHolds, ESearchCase::CaseSensitive))
			    << Case.Name << ": " << Reason.ToUtf8();
		}
	}
	// The table looks for fragments; these calls fix the full wording, including that a bad reach
	// is quoted as it was written. The three calls share their output variables, so each reason
	// must replace the one before it.
	FName Slug;
	double Read = 0.0;
	FString Reason;
	EXPECT_FALSE(VandrelQuest::ParseExploreTags({Point, ReachOf(TEXT("6e2"))}, Slug, Read, Reason));
	EXPECT_EQ(Reason, FString(TEXT("its reach '6e2' is not a positive whole number of uu")));
	EXPECT_FALSE(VandrelQuest::ParseExploreTags({N(TEXT("explore:")), Reach}, Slug, Read, Reason));
	EXPECT_EQ(Reason, FString(TEXT("its explore: tag names no slug")));
	EXPECT_FALSE(VandrelQuest::ParseExploreTags({Point}, Slug, Read, Reason));
	EXPECT_EQ(Reason, FString(TEXT("it carries no explore_reach_uu: tag")));
}

TEST(VandrelReach, AnExplorePointReachesOnTheGroundPlaneAndExactlyAtItsReach)
{
	const FVector Point(6700.0, 4800.0, 0.0);
	struct FCase
	{
		const char* Name;
		FVector Player;
		double Reach;
		bool bWithin;
	};
	// Height is ignored, so a player 5000 lower is still on the point. The limit is inclusive:
	// offsets of 360 and 480 give 129600 + 230400 = 360000, exactly 600 squared. A reach of 0 or
	// less admits nobody, even on the point itself. That needs a check on the sign before
	// squaring, because -1 squared is 1 and would let a distance of 0 through.
	const FCase Cases[] = {
	    {"on the point", FVector(6700.0, 4800.0, 0.0), 600.0, true},
	    {"exactly 600 away", FVector(6700.0, 4200.0, 0.0), 600.0, true},
	    {"one further", FVector(6700.0, 4199.0, 0.0), 600.0, false},
	    {"5000 lower", FVector(6700.0, 4800.0, -5000.0), 600.0, true},
	    {"diagonally outside", FVector(6253.5, 3619.0, 0.0), 600.0, false},
	    {"exactly at a 3-4-5 reach", FVector(7060.0, 5280.0, 12.0), 600.0, true},
	    {"reach 0 on the point", FVector(6700.0, 4800.0, 0.0), 0.0, false},
	    {"a negative reach", FVector(6700.0, 4800.0, 0.0), -1.0, false},
	};
	for (const FCase& Case : Cases)
	{
		// All three forms are held to one answer per row, so a change to the limit or to the sign
		// check has to be made in each. IsWithinSquared is given the plain reach, not its square.
		EXPECT_EQ(VandrelReach::IsWithinSquared(Case.Player, Point, Case.Reach), Case.bWithin) << Case.Name;
		EXPECT_EQ(VandrelReach::IsWithin(Case.Player, Point, Case.Reach), Case.bWithin) << Case.Name;
		// A window that measured the distance first judges it by the same rule.
		EXPECT_EQ(
		    VandrelReach::IsDistanceWithin(VandrelReach::GroundDistance(Case.Player, Point), Case.Reach),
		    Case.bWithin)
		    << Case.Name;
	}
	// The height difference of -75 must not enter the distance. Exact equality is fine here
	// because 360000 has a whole square root.
	EXPECT_EQ(VandrelReach::GroundDistance(FVector(0.0, 0.0, 0.0), FVector(360.0, 480.0, -75.0)), 600.0);
	// Comparisons such as <= and > are false for NaN, so the rule has to be written as "distance
	// is at most reach". Written as "not greater than reach" it would accept a NaN distance.
	EXPECT_FALSE(VandrelReach::IsDistanceWithin(std::numeric_limits<double>::quiet_NaN(), 600.0));
}

TEST(VandrelQuest, TheQuestServicesNineteenWordsComeInTheirOrder)
{
	// The position of each word is part of what is checked, because arrays compare element by
	// element. A new word has to be added here at the same place as in ServiceReasons, and both
	// counts of 19 below raised with it.
	const TArray<FName> Expected = {
	    N(TEXT("no_such_character")),
	    N(TEXT("no_such_quest")),
	    N(TEXT("quest_unpublished")),
	    N(TEXT("under_level")),
	    N(TEXT("prerequisite_missing")),
	    N(TEXT("already_active")),
	    N(TEXT("already_completed")),
	    N(TEXT("no_giver")),
	    N(TEXT("wrong_person")),
	    N(TEXT("not_active")),
	    N(TEXT("step_not_reportable")),
	    N(TEXT("wrong_marker")),
	    N(TEXT("out_of_order")),
	    N(TEXT("steps_unsatisfied")),
	    N(TEXT("bound_to_another")),
	    N(TEXT("missing_items")),
	    N(TEXT("reward_unknown")),
	    N(TEXT("item_unpublished")),
	    N(TEXT("bag_full")),
	};
	const TArray<FName> Words = VandrelQuest::ServiceReasons();
	EXPECT_EQ(Words, Expected);
	EXPECT_EQ(Words.Num(), 19);
	// A set drops duplicates, so it would hold fewer than 19 entries if a word came twice,
	// including one that differs just in case.
	EXPECT_EQ(TSet<FName>(Words).Num(), 19) << "no word twice";
	TArray<FName> Changed = VandrelQuest::ServiceReasons();
	Changed.Reset();
	EXPECT_EQ(VandrelQuest::ServiceReasons(), Expected) << "a new array on every call";
}
} // namespace
