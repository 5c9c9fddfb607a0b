// Gather tags, the interact key's node, the press judgement and its sentences,
// the grow-back clock, the gather key and the quest step rule.

#include "VandrelGather.h"
#include "VandrelQuestStepTargets.h"
#include "VandrelReach.h"

#include <gtest/gtest.h>

namespace
{
// The prefix is matched without regard to case and the rest of the tag is the item id. A tag with
// nothing after the colon, or with another prefix, gives none.
TEST(VandrelGather, ItemIdFromTags)
{
	EXPECT_EQ(VandrelGather::NodeIdFromTag(FName(TEXT("gather:mat_reed_fibre"))),
	          FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(VandrelGather::NodeIdFromTag(FName(TEXT("Gather:mat_reed_fibre"))),
	          FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(VandrelGather::NodeIdFromTag(FName(TEXT("GATHER:x"))), FName(TEXT("x")));
	EXPECT_TRUE(VandrelGather::NodeIdFromTag(FName(TEXT("gather:"))).IsNone());
	EXPECT_TRUE(VandrelGather::NodeIdFromTag(FName(TEXT("station:forge"))).IsNone());
	EXPECT_TRUE(VandrelGather::NodeIdFromTag(FName()).IsNone());
	// A number suffix belongs to the item id.
	EXPECT_EQ(VandrelGather::NodeIdFromTag(FName(TEXT("gather:ore_2"))).ToString(), TEXT("ore_2"));

	EXPECT_TRUE(VandrelGather::NodeIdFromTags({}).IsNone());
	// The first tag that yields an id wins. The bare "gather:" is passed over and does not end the
	// search, and "gather:other" is never reached.
	EXPECT_EQ(
	    VandrelGather::NodeIdFromTags({FName(TEXT("station:forge")), FName(TEXT("gather:")),
	                                   FName(TEXT("gather:mat_reed_fibre")), FName(TEXT("gather:other"))}),
	    FName(TEXT("mat_reed_fibre")));
}

// The state in which a gather is allowed. bDead, bSpent and bInFlight keep their defaults, which
// must be false for the first check of the next test to pass.
FVandrelGatherFacts AllInOrder()
{
	FVandrelGatherFacts Facts;
	Facts.bAdmitted = true;
	Facts.bHasPawn = true;
	Facts.bNodeFound = true;
	Facts.bHasReachRow = true;
	Facts.bHasRespawnRow = true;
	Facts.bWithinReach = true;
	return Facts;
}

// The facts are spoiled from the last judged to the first. Piled up they prove the order, and
// alone they prove that each is enough to refuse.
TEST(VandrelGather, RequestReasonTakesTheFirstFailingFactInOrder)
{
	FVandrelGatherFacts Facts = AllInOrder();
	EXPECT_TRUE(VandrelGather::RequestReason(Facts).IsNone());

	// Each step spoils one more fact, earlier in the order than the last.
	struct FStep
	{
		bool FVandrelGatherFacts::*Flag;
		// The failing value of the flag: true for bInFlight, bSpent and bDead, false for the facts
		// a gather needs.
		bool bValue;
		const TCHAR* Word;
	};
	const FStep Steps[] = {
	    {&FVandrelGatherFacts::bInFlight, true, TEXT("gathering")},
	    {&FVandrelGatherFacts::bSpent, true, TEXT("spent")},
	    {&FVandrelGatherFacts::bWithinReach, false, TEXT("out_of_reach")},
	    {&FVandrelGatherFacts::bHasRespawnRow, false, TEXT("no_respawn_row")},
	    {&FVandrelGatherFacts::bHasReachRow, false, TEXT("no_reach_row")},
	    {&FVandrelGatherFacts::bNodeFound, false, TEXT("no_such_node")},
	    {&FVandrelGatherFacts::bDead, true, TEXT("dead")},
	    {&FVandrelGatherFacts::bHasPawn, false, TEXT("no_pawn")},
	    {&FVandrelGatherFacts::bAdmitted, false, TEXT("not_admitted")},
	};
	for (const FStep& Step : Steps)
	{
		// Facts keeps the earlier failures. After the third step the node is in flight, spent and
		// out of reach, and the answer is "out_of_reach".
		Facts.*Step.Flag = Step.bValue;
		EXPECT_EQ(VandrelGather::RequestReason(Facts).ToString(), Step.Word);

		// The same fact alone answers the same word.
		FVandrelGatherFacts Alone = AllInOrder();
		Alone.*Step.Flag = Step.bValue;
		EXPECT_EQ(VandrelGather::RequestReason(Alone).ToString(), Step.Word);
	}
}

// Height is left out of the distance, and a pawn exactly at the reach is still within it: 300
// passes and 301 does not. A reach of 0 or less refuses even a pawn standing on the node.
TEST(VandrelGather, ReachOnTheGroundPlane)
{
	const FVector Node(2329.3, 1090.1, -156.4);
	struct FCase
	{
		FVector Pawn;
		double Reach;
		bool bWithin;
	};
	// The fourth row is 5000 above the node but only 250 away on the ground. The last has a reach
	// whose square is too large for a double, and it must still count as within.
	const FCase Cases[] = {
	    {Node + FVector(0.0, 0.0, 200.0), 300.0, true},
	    {FVector(Node.X - 300.0, Node.Y, Node.Z), 300.0, true},
	    {FVector(Node.X - 301.0, Node.Y, Node.Z), 300.0, false},
	    {Node + FVector(0.0, 250.0, 5000.0), 300.0, true},
	    {Node, 0.0, false},
	    {Node, -1.0, false},
	    {FVector(0.0, 0.0, 0.0), 1e300, true},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelReach::IsWithin(Case.Pawn, Node, Case.Reach), Case.bWithin)
		    << Case.Pawn.X << "," << Case.Pawn.Y << "," << Case.Pawn.Z << " reach " << Case.Reach;
	}
	// 3 and 4 on the ground make exactly 5, whatever the 99 of height, so a reach of 5 holds the
	// point and 4.999 does not.
	EXPECT_TRUE(VandrelReach::IsWithin(FVector(0.0, 0.0, 0.0), FVector(3.0, 4.0, 99.0), 5.0));
	EXPECT_FALSE(VandrelReach::IsWithin(FVector(0.0, 0.0, 0.0), FVector(3.0, 4.0, 0.0), 4.999));
}

// The grow-back time is the present plus the wait, with a negative wait counted as 0. The node is
// back at that very second: 399.9 is too early for 400 and 400 is not.
TEST(VandrelGather, GrowBackClock)
{
	EXPECT_TRUE(VandrelGather::IsGrownBack(0.0, 0.0));
	const double GrowBack = VandrelGather::GrowBackTime(100.0, 300.0);
	EXPECT_EQ(GrowBack, 400.0);
	EXPECT_FALSE(VandrelGather::IsGrownBack(399.9, GrowBack));
	EXPECT_TRUE(VandrelGather::IsGrownBack(400.0, GrowBack));
	EXPECT_TRUE(VandrelGather::IsGrownBack(1000.0, GrowBack));
	EXPECT_EQ(VandrelGather::GrowBackTime(100.0, -50.0), 100.0);

	// A second, shorter spend never brings the regrowth nearer: the node keeps the later time.
	const double First = VandrelGather::GrowBackTime(10.0, 300.0);
	const double Second = VandrelGather::GrowBackTime(20.0, 100.0);
	// The later of 310 and 120. The clock functions don't compare two spends themselves, so
	// whoever holds the node's time has to take the larger one.
	const double Kept = First > Second ? First : Second;
	EXPECT_FALSE(VandrelGather::IsGrownBack(309.0, Kept));
	EXPECT_EQ(Kept - 309.0, 1.0);
	EXPECT_TRUE(VandrelGather::IsGrownBack(310.0, Kept));
}

// Accepts codes 33 to 126, which leaves out the space, control characters and anything beyond
// ASCII. An empty text passes.
bool IsVisibleAscii(const FString& Text)
{
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		if (Text[Index] < 33 || Text[Index] > 126)
		{
			return false;
		}
	}
	return true;
}

// The same region, run and counter give the same key again, and a change in any one of the three
// gives another key. The region is put in lower case.
TEST(VandrelGather, MutationKey)
{
	const FString Run = TEXT("0123456789abcdef0123456789abcdef");
	const FString Key = VandrelGather::MutationKey(FName(TEXT("Dezazar")), Run, 1);
	EXPECT_EQ(Key, TEXT("gather-dezazar-0123456789abcdef0123456789abcdef-1"));
	EXPECT_EQ(VandrelGather::MutationKey(FName(TEXT("Dezazar")), Run, 1), Key);
	EXPECT_NE(VandrelGather::MutationKey(FName(TEXT("Dezazar")), Run, 2), Key);
	EXPECT_NE(VandrelGather::MutationKey(FName(TEXT("Dezazar")), TEXT("fedcba9876543210fedcba9876543210"), 1),
	          Key);
	EXPECT_NE(VandrelGather::MutationKey(FName(TEXT("askvidderna")), Run, 1), Key);

	const FString Longest = VandrelGather::MutationKey(FName(TEXT("bindarens_djup")), Run, MAX_int64);
	EXPECT_EQ(Longest, TEXT("gather-bindarens_djup-0123456789abcdef0123456789abcdef-9223372036854775807"));
	// 128 characters is the limit the keys are held to. This one takes 74 with the largest
	// counter.
	EXPECT_LE(Longest.Len(), 128);
	EXPECT_TRUE(IsVisibleAscii(Longest));

	// A region of 68 visible characters is the longest that still fits.
	const FString Region68 = FString::ChrN(68, TEXT('r'));
	// "gather-" takes 7, the run 32, the largest counter 19 and the two hyphens 2, which is 60 and
	// leaves 68 for the region.
	EXPECT_EQ(VandrelGather::MutationKey(FName(Region68), Run, MAX_int64).Len(), 128);
}

// The node takes the press only when it is strictly nearer than the person and the body, so a tie
// at 200 goes against it. The distance of something that isn't there is ignored: a node at 900
// wins although the absent person and body both carry 0.
TEST(VandrelGather, PressDecision)
{
	struct FCase
	{
		bool bNode;
		double Node;
		bool bPerson;
		double Person;
		bool bBody;
		double Body;
		bool bTakes;
	};
	const FCase Cases[] = {
	    {false, 0.0, false, 0.0, false, 0.0, false},   {false, 10.0, true, 400.0, true, 400.0, false},
	    {true, 900.0, false, 0.0, false, 0.0, true},   {true, 100.0, true, 400.0, false, 0.0, true},
	    {true, 400.0, true, 100.0, false, 0.0, false}, {true, 200.0, true, 200.0, false, 0.0, false},
	    {true, 400.0, false, 0.0, true, 100.0, false}, {true, 200.0, false, 0.0, true, 200.0, false},
	    {true, 50.0, true, 60.0, true, 70.0, true},    {true, 50.0, true, 60.0, true, 40.0, false},
	};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(VandrelGather::NodeTakesPress(C.bNode, C.Node, C.bPerson, C.Person, C.bBody, C.Body),
		          C.bTakes)
		    << C.bNode << " " << C.Node << " " << C.bPerson << " " << C.Person << " " << C.bBody << " "
		    << C.Body;
	}
}

// Picks the nearest node and then applies the press rule against the nearest person and body. It
// returns the node's index and writes its distance, or gives INDEX_NONE and -1 when there is no
// pawn, no node or a rival at least as near.
TEST(VandrelGather, NearestNodeForInteract)
{
	// A value no result can have, so the -1 below proves that the distance is written even without
	// a pawn.
	double Distance = 123.0;
	EXPECT_EQ(VandrelGather::NearestNodeForInteract(nullptr, {FVector(1.0, 0.0, 0.0)}, {}, {}, Distance),
	          INDEX_NONE);
	EXPECT_EQ(Distance, -1.0);

	const FVector Pawn(0.0, 0.0, 200.0);
	const TArray<FVector> Nodes = {FVector(900.0, 0.0, -150.0), FVector(100.0, 0.0, -150.0)};
	EXPECT_EQ(VandrelGather::NearestNodeForInteract(&Pawn, Nodes, {}, {}, Distance), 1);
	// Measured on the ground plane: with the 350 of height between them, the straight distance
	// would be about 364.
	EXPECT_EQ(Distance, 100.0);

	Distance = 5.0;
	EXPECT_EQ(VandrelGather::NearestNodeForInteract(&Pawn, {}, {}, {}, Distance), INDEX_NONE);
	EXPECT_EQ(Distance, -1.0);

	// Of two equally near nodes the first met stays.
	EXPECT_EQ(VandrelGather::NearestNodeForInteract(
	              &Pawn, {FVector(0.0, 100.0, 0.0), FVector(100.0, 0.0, 0.0)}, {}, {}, Distance),
	          0);

	// A person or a body at least as near takes the press; the distance is then -1.
	EXPECT_EQ(VandrelGather::NearestNodeForInteract(&Pawn, Nodes, {FVector(0.0, 100.0, 900.0)}, {}, Distance),
	          INDEX_NONE);
	EXPECT_EQ(Distance, -1.0);
	EXPECT_EQ(VandrelGather::NearestNodeForInteract(&Pawn, Nodes, {}, {FVector(-50.0, 0.0, 0.0)}, Distance),
	          INDEX_NONE);
	// The nearest rival counts, not the first in the list: the second person at 101 and the body
	// at 150 are both farther than the node at 100, so the node keeps the press.
	EXPECT_EQ(VandrelGather::NearestNodeForInteract(&Pawn, Nodes,
	                                                {FVector(500.0, 0.0, 0.0), FVector(101.0, 0.0, 0.0)},
	                                                {FVector(0.0, 150.0, 0.0)}, Distance),
	          1);
	EXPECT_EQ(Distance, 100.0);
}

TEST(VandrelGather, WordLists)
{
	const TArray<FName>& Zone = VandrelGather::ZoneReasons();
	const TArray<FName>& Service = VandrelGather::ServiceReasons();
	// Has to stop the test when the count is wrong, because the loop below uses the list's length
	// to index an array of eleven words.
	ASSERT_EQ(Zone.Num(), 11);
	ASSERT_EQ(Service.Num(), 3);
	// The first nine words stand in the order in which RequestReason judges them. The last two,
	// "not_sent" and "unanswered", are not among the words the judgement test expects.
	const TCHAR* const ZoneOrder[] = {TEXT("not_admitted"), TEXT("no_pawn"),      TEXT("dead"),
	                                  TEXT("no_such_node"), TEXT("no_reach_row"), TEXT("no_respawn_row"),
	                                  TEXT("out_of_reach"), TEXT("spent"),        TEXT("gathering"),
	                                  TEXT("not_sent"),     TEXT("unanswered")};
	for (int32 Index = 0; Index < Zone.Num(); ++Index)
	{
		EXPECT_EQ(Zone[Index].ToString(), ZoneOrder[Index]);
		// The search returns the first match, so it gives back the same index only when the word
		// has not appeared earlier in the list.
		EXPECT_EQ(Zone.IndexOfByKey(Zone[Index]), Index);
		EXPECT_FALSE(Service.Contains(Zone[Index]));
	}
	EXPECT_EQ(Service[0], FName(TEXT("no_such_character")));
	EXPECT_EQ(Service[1], FName(TEXT("bag_full")));
	EXPECT_EQ(Service[2], FName(TEXT("item_unpublished")));
	EXPECT_FALSE(Zone.Contains(FName(TEXT("bag_full"))));
	// This word is in neither list, yet the next test expects RefusalText to have a sentence for
	// it.
	EXPECT_FALSE(Zone.Contains(FName(TEXT("no_gather_host"))));
	EXPECT_FALSE(Service.Contains(FName(TEXT("no_gather_host"))));
}

// Known words have their own sentence, found without regard to case. Any other word is shown as it
// is with each underscore turned into a space, so "Odd_New__Word" keeps its capitals and gets two
// spaces. An empty or null word gives the general refusal.
TEST(VandrelGather, RefusalText)
{
	struct FCase
	{
		const TCHAR* Word;
		const TCHAR* Sentence;
	};
	const FCase Cases[] = {
	    {TEXT("out_of_reach"), TEXT("You are too far away!")},
	    {TEXT("spent"), TEXT("The reeds here have already been cut.")},
	    {TEXT("gathering"), TEXT("That is already being gathered.")},
	    {TEXT("no_such_node"), TEXT("There is nothing here to gather.")},
	    {TEXT("not_admitted"), TEXT("You are not in the world yet.")},
	    {TEXT("no_pawn"), TEXT("You have no body in the world to gather with.")},
	    {TEXT("dead"), TEXT("You cannot gather while you are down.")},
	    {TEXT("no_reach_row"), TEXT("Gathering is not open in this world yet.")},
	    {TEXT("no_respawn_row"), TEXT("Gathering is not open in this world yet.")},
	    {TEXT("not_sent"), TEXT("The gather could not be recorded. Try again in a moment.")},
	    {TEXT("unanswered"), TEXT("The gather could not be recorded. Try again in a moment.")},
	    {TEXT("no_gather_host"), TEXT("Nothing can be gathered in this world.")},
	    {TEXT("OUT_OF_REACH"), TEXT("You are too far away!")},
	    {TEXT("bag_full"), TEXT("bag full")},
	    {TEXT("no_such_character"), TEXT("no such character")},
	    {TEXT("item_unpublished"), TEXT("item unpublished")},
	    {TEXT("Odd_New__Word"), TEXT("Odd New  Word")},
	    {TEXT(""), TEXT("The gather was refused.")},
	    {nullptr, TEXT("The gather was refused.")},
	};
	for (const FCase& Case : Cases)
	{
		// The null row reaches the function as a null pointer, but the failure message needs real
		// text in its place.
		EXPECT_EQ(VandrelGather::RefusalText(Case.Word), Case.Sentence)
		    << FString(Case.Word ? Case.Word : TEXT("null")).ToUtf8();
		// The same sentence must come from a name as from text. The null row is left out, as a
		// name can't be built from it here, and the empty text goes in as a none name.
		if (Case.Word != nullptr)
		{
			EXPECT_EQ(VandrelGather::RefusalText(FName(Case.Word)), Case.Sentence);
		}
	}

	// Every zone word has a sentence of its own: not empty, no digit, no underscore.
	for (const FName& Word : VandrelGather::ZoneReasons())
	{
		const FString Sentence = VandrelGather::RefusalText(Word);
		EXPECT_FALSE(Sentence.IsEmpty()) << Word.ToString().ToUtf8();
		for (int32 Index = 0; Index < Sentence.Len(); ++Index)
		{
			EXPECT_FALSE(Sentence[Index] == TEXT('_') ||
			             (Sentence[Index] >= TEXT('0') && Sentence[Index] <= TEXT('9')))
			    << Sentence.ToUtf8();
		}
	}
}

// Both parts are needed: no refusal reason and a quantity above 0. A reason outweighs a quantity
// of 2, and an answer with neither reason nor quantity is no gather.
TEST(VandrelGather, AnswerCountsAsAGather)
{
	FVandrelGatherAnswer Answer;
	Answer.Quantity = 2;
	EXPECT_TRUE(VandrelGather::IsGathered(Answer));
	Answer.Reason = FName(TEXT("spent"));
	EXPECT_FALSE(VandrelGather::IsGathered(Answer));
	Answer.Reason = FName();
	Answer.Quantity = 0;
	EXPECT_FALSE(VandrelGather::IsGathered(Answer));
}

// Builds a journal quest from a state and pairs of step kind and target. The steps keep their
// default for bSatisfied, so a test that needs a satisfied one sets it afterwards.
FVandrelJournalQuest Quest(const TCHAR* State,
                           std::initializer_list<std::pair<const TCHAR*, const TCHAR*>> Steps)
{
	FVandrelJournalQuest Result;
	Result.State = FName(State);
	for (const auto& [Kind, Target] : Steps)
	{
		FVandrelJournalStep Step;
		Step.Kind = FName(Kind);
		Step.TargetRef = FName(Target);
		Result.Steps.Add(Step);
	}
	return Result;
}

// Only quests in the active state count, whatever the case of the word. Gather and craft steps
// belong to Items and kill steps to Creatures, while talk and deliver belong to neither:
// "mat_parcel" is the target of an active deliver step and still answers false.
TEST(VandrelQuest, ActiveStepTargetsAny)
{
	TArray<FVandrelJournalQuest> Journal = {
	    Quest(TEXT("active"),
	          {{TEXT("talk"), TEXT("npc_tracker")}, {TEXT("gather"), TEXT("mat_reed_fibre")}}),
	    Quest(TEXT("Active"),
	          {{TEXT("kill"), TEXT("sumphjort")}, {TEXT("craft"), TEXT("con_ember_draught")}}),
	    Quest(TEXT("completed"), {{TEXT("gather"), TEXT("mat_old_item")}}),
	    Quest(TEXT("abandoned"), {{TEXT("kill"), TEXT("old_creature")}}),
	    Quest(TEXT("active"), {{TEXT("gather"), TEXT("")}, {TEXT("deliver"), TEXT("mat_parcel")}}),
	};
	// Marks the reed fibre step as done. The first case still expects true, so a satisfied step
	// counts as long as its quest is active.
	Journal[0].Steps[1].bSatisfied = true;

	struct FCase
	{
		EVandrelStepFamily Family;
		TArray<FName> Ids;
		bool bMoves;
	};
	const EVandrelStepFamily Items = EVandrelStepFamily::Items;
	const EVandrelStepFamily Creatures = EVandrelStepFamily::Creatures;
	// Ids must match a step of the asked family, so "sumphjort" is found among creatures but not
	// among items. A none id matches nothing, not even the gather step whose target is empty.
	const FCase Cases[] = {
	    {Items, {FName(TEXT("mat_reed_fibre"))}, true},
	    {Items, {FName(TEXT("MAT_REED_FIBRE"))}, true},
	    {Items, {FName(TEXT("mat_unnamed"))}, false},
	    {Creatures, {FName(TEXT("sumphjort"))}, true},
	    {Creatures, {FName(TEXT("no_such_creature"))}, false},
	    {Items, {}, false},
	    {Items, {FName(TEXT("sumphjort"))}, false},
	    {Creatures, {FName(TEXT("mat_reed_fibre"))}, false},
	    {Items, {FName(TEXT("npc_tracker"))}, false},
	    {Creatures, {FName(TEXT("npc_tracker"))}, false},
	    {Items, {FName(TEXT("con_ember_draught"))}, true},
	    {Items, {FName(TEXT("mat_old_item"))}, false},
	    {Creatures, {FName(TEXT("old_creature"))}, false},
	    {Items, {FName(TEXT("mat_parcel"))}, false},
	    {Items, {FName()}, false},
	};
	for (const FCase& Case : Cases)
	{
		const TSet<FName> Ids(Case.Ids);
		// The message checks the count first, because one case has no ids and reading its first
		// element would be out of bounds.
		EXPECT_EQ(VandrelQuest::ActiveStepTargetsAny(Journal, Case.Family, Ids), Case.bMoves)
		    << (Case.Ids.Num() ? Case.Ids[0].ToString().ToUtf8() : std::string("(empty)"));
	}
	EXPECT_FALSE(VandrelQuest::ActiveStepTargetsAny({}, Items, TSet<FName>({FName(TEXT("mat_reed_fibre"))})));
}
} // namespace
