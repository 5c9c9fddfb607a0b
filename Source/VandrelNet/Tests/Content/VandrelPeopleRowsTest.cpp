// People and quests: the fixture's rows, the people kept with the empty look
// when their appearance cannot be read, their lines in bundle order, and quests
// with prerequisites, rewards and steps in step order.

#include "VandrelPeopleRows.h"
#include "VandrelContentTestSupport.h"
#include "VandrelLookDocument.h"

#include <gtest/gtest.h>

using namespace VandrelContentTest;

namespace
{
// Reads people and quests from the fixture and from inline documents, and compares the rows, the
// order of their nested lists and the warnings. A person's appearance goes through the look
// reader, and its result is checked by printing it back to text or by comparing it with a default
// look. Two orders matter: a person's lines stay as the array has them, while quest steps are
// sorted by number. Rows and lines without an id or key are skipped and named by their position in
// the array, and the version passed in appears both in the rows and in the warnings.
TEST(VandrelPeopleRows, TheFixturesPeople)
{
	TMap<FName, FVandrelNpcDefinition> Npcs;
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(VandrelContent::ParseNpcs(FixtureBundle(), 89, Npcs));
	EXPECT_EQ(Npcs.Num(), 3);
	EXPECT_EQ(Capture.Num(), 0);

	const FVandrelNpcDefinition& Anna = Npcs.FindChecked(FName(TEXT("smith_anna")));
	EXPECT_EQ(Anna.DisplayName, TEXT("Anna the Smith"));
	EXPECT_EQ(Anna.RegionId, FName(TEXT("dezazar")));
	EXPECT_EQ(Anna.PeopleId, FName(TEXT("reedfolk")));
	EXPECT_EQ(Anna.Marker, FName(TEXT("npc:smith_anna")));
	EXPECT_EQ(Anna.ProfessionId, FName(TEXT("smith")));
	EXPECT_EQ(Anna.Station, FName(TEXT("forge")));
	EXPECT_EQ(Anna.Summary, TEXT("Keeps the forge at the reed landing."));
	EXPECT_EQ(Anna.ContentVersion, 89);
	// Lines keep the array's order, both greetings included.
	EXPECT_EQ(Anna.Lines,
	          (TArray<FVandrelNpcLine>{{FName(TEXT("greeting")), TEXT("Mind the sparks."), 2},
	                                   {FName(TEXT("greeting")), TEXT("Welcome to the landing."), 1},
	                                   {FName(TEXT("farewell")), TEXT("Keep your blade dry."), 1}}));
	EXPECT_EQ(VandrelLook::Print(Anna.Appearance),
	          TEXT("{\"base_body\":\"feminine\",\"hair_colour\":\"umber\",\"height\":0.6200}"));
	EXPECT_EQ(Anna.Appearance.Revision, 0);

	const FVandrelNpcDefinition& Osk = Npcs.FindChecked(FName(TEXT("warden_osk")));
	EXPECT_TRUE(Osk.ProfessionId.IsNone()) << "null is None, not the name None";
	EXPECT_TRUE(Osk.Station.IsNone());
	const FVandrelNpcDefinition& Ulv = Npcs.FindChecked(FName(TEXT("ferryman_ulv")));
	EXPECT_TRUE(Ulv.Appearance.Values.IsEmpty()) << "no appearance: the empty look, silently";
}

// An appearance that cannot be read costs a person only their look, never their row; a missing id
// is what removes a person.
TEST(VandrelPeopleRows, EveryPersonWithAnIdIsKeptWhateverTheirAppearance)
{
	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelNpcDefinition> Npcs;
	ASSERT_TRUE(VandrelContent::ParseNpcs(
	    Document(
	        TEXT("{\"npcs\":[{\"id\":\"a_string\",\"appearance\":\"{}\"},"
	             "{\"id\":\"a_null\",\"appearance\":null},"
	             "{\"id\":\"a_bad\",\"appearance\":{\"hair_colour\":true}},"
	             "{\"name\":\"Nobody\"},"
	             "{\"id\":\"a_none\",\"mood\":\"grim\"},"
	             "{\"id\":\"a_good\",\"appearance\":{\"hair_colour\":\"ash\"}},"
	             "{\"id\":\"a_case\",\"appearance\":{\"hair_colour\":\"ash\"},\"Appearance\":{\"x\":1}}]}")),
	    89, Npcs));
	// Seven elements, of which only "Nobody" has no id.
	EXPECT_EQ(Npcs.Num(), 6);
	// Three of these fail for different reasons and the fourth has no appearance at all, yet all
	// end with the same default look. Only the first three are named in the warnings below.
	for (const TCHAR* Id : {TEXT("a_string"), TEXT("a_null"), TEXT("a_bad"), TEXT("a_none")})
	{
		SCOPED_TRACE(FString(Id).ToUtf8());
		const FVandrelNpcDefinition& Npc = Npcs.FindChecked(FName(Id));
		EXPECT_EQ(Npc.Appearance, FVandrelLook());
	}
	EXPECT_EQ(VandrelLook::Print(Npcs.FindChecked(FName(TEXT("a_good"))).Appearance),
	          TEXT("{\"hair_colour\":\"ash\"}"));
	// The later "Appearance" replaced "appearance", so the field is not there.
	EXPECT_EQ(Npcs.FindChecked(FName(TEXT("a_case"))).Appearance, FVandrelLook());
	EXPECT_EQ(
	    NetWarnings(Capture),
	    (TArray<FString>{
	        TEXT("content version 89: npc a_string carries an appearance that is not an object, so they wear "
	             "their people's body as it stands"),
	        TEXT("content version 89: npc a_null carries an appearance that is null, so they wear their "
	             "people's body as it stands"),
	        TEXT("content version 89: npc a_bad carries an appearance that is unreadable: the look's "
	             "'hair_colour' is neither an option id nor a number, so they wear their people's body as it "
	             "stands"),
	        TEXT("content version 89: npc 3 in the bundle has no id and was skipped")}));
}

// Covers lines that lack a usable key, and what becomes of a person's lines when a second row with
// the same id follows.
TEST(VandrelPeopleRows, LinesWithoutAKeyAreSkipped)
{
	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelNpcDefinition> Npcs;
	ASSERT_TRUE(VandrelContent::ParseNpcs(
	    Document(TEXT(
	        "{\"npcs\":[{\"id\":\"npc_odd\",\"lines\":[{\"text\":\"Keyless\"},{\"key\":\"greeting\","
	        "\"text\":\"Second\",\"sort_order\":2},\"loose\",{\"key\":\"greeting\",\"text\":\"First\","
	        "\"sort_order\":1},{\"key\":\"\",\"text\":\"Empty\"},{\"key\":\"bye\",\"sort_order\":\"4\"}]},"
	        "{\"id\":\"npc_odd\",\"name\":\"Later\"},{\"id\":\"npc_five\",\"lines\":[{\"key\":\"a\"},"
	        "{\"key\":\"b\"},{\"key\":\"c\"},{\"key\":\"d\"},{\"key\":\"e\"}]}]}")),
	    90, Npcs));
	// Positions count every element of the lines array, so the loose text at 2, itself dropped
	// without a warning, still pushes the line with the empty key to 4. The warnings appear
	// although the row is replaced later, because it is read in full first.
	EXPECT_EQ(
	    NetWarnings(Capture),
	    (TArray<FString>{TEXT("content version 90: line 0 of npc npc_odd has no key and was skipped"),
	                     TEXT("content version 90: line 4 of npc npc_odd has no key and was skipped")}));
	// The same id twice: the later row.
	EXPECT_EQ(Npcs.FindChecked(FName(TEXT("npc_odd"))).DisplayName, TEXT("Later"));
	// The later row replaces the earlier one whole; lines are not carried over from it.
	EXPECT_TRUE(Npcs.FindChecked(FName(TEXT("npc_odd"))).Lines.IsEmpty());
	EXPECT_EQ(Npcs.FindChecked(FName(TEXT("npc_five"))).Lines.Num(), 5);
	EXPECT_EQ(Npcs.FindChecked(FName(TEXT("npc_five"))).ContentVersion, 90);

	// Reads the odd person again without the second row, since above their lines were lost to the
	// replacement.
	TMap<FName, FVandrelNpcDefinition> First;
	ASSERT_TRUE(VandrelContent::ParseNpcs(
	    Document(
	        TEXT("{\"npcs\":[{\"id\":\"npc_odd\",\"lines\":[{\"text\":\"Keyless\"},{\"key\":\"greeting\","
	             "\"text\":\"Second\",\"sort_order\":2},{\"key\":\"greeting\",\"text\":\"First\",\"sort_"
	             "order\":1},"
	             "{\"key\":\"bye\",\"sort_order\":\"4\"}]}]}")),
	    90, First));
	// The sort order is stored but not applied: the line with 2 stays ahead of the line with 1.
	// The text "4" converts to 4, and a line without text is kept with an empty one.
	EXPECT_EQ(First.FindChecked(FName(TEXT("npc_odd"))).Lines,
	          (TArray<FVandrelNpcLine>{{FName(TEXT("greeting")), TEXT("Second"), 2},
	                                   {FName(TEXT("greeting")), TEXT("First"), 1},
	                                   {FName(TEXT("bye")), TEXT(""), 4}}));
}

// Takes one quest without prerequisites and one that depends on it, and checks that the nested
// prerequisites and rewards objects arrive as flat fields of the row.
TEST(VandrelPeopleRows, TheFixturesQuests)
{
	TMap<FName, FVandrelQuestDefinition> Quests;
	ASSERT_TRUE(VandrelContent::ParseQuests(FixtureBundle(), 89, Quests));
	ASSERT_EQ(Quests.Num(), 2);
	const FVandrelQuestDefinition& Arrival = Quests.FindChecked(FName(TEXT("q_dezazar_arrival")));
	EXPECT_EQ(Arrival.Name, TEXT("Arrival at Dezazar"));
	EXPECT_EQ(Arrival.GiverNpcId, FName(TEXT("warden_osk")));
	EXPECT_EQ(Arrival.RegionId, FName(TEXT("dezazar")));
	EXPECT_TRUE(Arrival.PrerequisiteQuestIds.IsEmpty()) << "an empty prerequisites object";
	EXPECT_EQ(Arrival.RewardExperience, 250);
	EXPECT_EQ(Arrival.RewardCopper, 120);
	EXPECT_FALSE(Arrival.bIsRepeatable);
	EXPECT_EQ(Arrival.ContentVersion, 89);
	// Steps 3, 1, 2 in the bundle come out 1, 2, 3.
	ASSERT_EQ(Arrival.Steps.Num(), 3);
	EXPECT_EQ(Arrival.Steps[0].StepNo, 1);
	EXPECT_EQ(Arrival.Steps[0].RequiredCount, 1);
	EXPECT_EQ(Arrival.Steps[1], (FVandrelQuestStep{2, FName(TEXT("kill")), TEXT("Thin the bog wolves."),
	                                               FName(TEXT("bog_wolf")), 4}));
	EXPECT_EQ(Arrival.Steps.Last().StepNo, 3);
	EXPECT_EQ(Arrival.Steps.Last().TargetRef, FName(TEXT("warden_osk")));

	const FVandrelQuestDefinition& Armour = Quests.FindChecked(FName(TEXT("q_reed_armour")));
	EXPECT_EQ(Armour.PrerequisiteQuestIds, (TArray<FName>{FName(TEXT("q_dezazar_arrival"))}));
	EXPECT_EQ(Armour.RewardCopper, 500);
	EXPECT_EQ(Armour.RewardExperience, 600);
	EXPECT_EQ(Armour.RewardItemIds, (TArray<FName>{FName(TEXT("bp_reed_armour"))}));
	EXPECT_EQ(Armour.MinLevel, 3);
}

// Gives nested quest parts the wrong type, a fraction or a value out of range, and shows that the
// quest is kept with whatever could be read.
TEST(VandrelPeopleRows, QuestsReadTheirPartsByTheEnginesConversions)
{
	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelQuestDefinition> Quests;
	ASSERT_TRUE(VandrelContent::ParseQuests(
	    Document(TEXT("{\"quests\":[{\"id\":\"q_a\",\"is_repeatable\":\"yes\",\"min_level\":\"4\","
	                  "\"prerequisites\":{\"quests\":[\"q_x\",\"\",null,7,\"q_x\",{}]},"
	                  "\"rewards\":{\"copper\":\"1e3\",\"experience\":2.5,\"items\":\"bp\"},"
	                  "\"steps\":[{\"step_no\":2,\"text\":\"b1\"},{},{\"step_no\":2,\"text\":\"b2\"},5,"
	                  "{\"step_no\":1},{\"step_no\":2,\"text\":\"b3\"}]},"
	                  "{\"id\":\"q_b\",\"prerequisites\":[\"q_a\"],\"rewards\":{\"copper\":\"-12.9\"}},"
	                  "{\"name\":\"No "
	                  "id\"},{\"id\":\"q_c\",\"rewards\":{\"copper\":1e30,\"experience\":\"600 xp\"}}]}")),
	    89, Quests));
	EXPECT_EQ(NetWarnings(Capture),
	          (TArray<FString>{TEXT("content version 89: quest 2 in the bundle has no id and was skipped")}));
	EXPECT_EQ(Quests.Num(), 3);

	const FVandrelQuestDefinition& A = Quests.FindChecked(FName(TEXT("q_a")));
	EXPECT_TRUE(A.bIsRepeatable);
	EXPECT_EQ(A.MinLevel, 4);
	// The empty text, the null and the object are dropped and the repeat is kept. Here a number
	// counts as an id by its text, so 7 becomes "7", unlike in a creature's loot_table_ids.
	EXPECT_EQ(A.PrerequisiteQuestIds,
	          (TArray<FName>{FName(TEXT("q_x")), FName(TEXT("7")), FName(TEXT("q_x"))}));
	EXPECT_EQ(A.RewardCopper, 0) << "\"1e3\" is no number to the double read";
	// The JSON number 2.5 is rounded to 3, whereas the text "-12.9" further down is cut to -12.
	EXPECT_EQ(A.RewardExperience, 3);
	// A single text is not taken as a list of one; items must be an array.
	EXPECT_TRUE(A.RewardItemIds.IsEmpty());
	// By step number; steps of one number keep the bundle's order.
	TArray<FString> Order;
	// Joins number and text into one string per step, so one comparison covers both the sorting
	// and the order among steps with equal numbers.
	for (const FVandrelQuestStep& Step : A.Steps)
	{
		Order.Add(FString::Printf(TEXT("%d%s"), Step.StepNo, *Step.Text));
	}
	// The empty object becomes step 0 and sorts first, and the bare 5 is dropped. The three steps
	// numbered 2 stay as b1, b2, b3, which only a stable sort guarantees.
	EXPECT_EQ(Order, (TArray<FString>{TEXT("0"), TEXT("1"), TEXT("2b1"), TEXT("2b2"), TEXT("2b3")}));

	const FVandrelQuestDefinition& B = Quests.FindChecked(FName(TEXT("q_b")));
	EXPECT_TRUE(B.PrerequisiteQuestIds.IsEmpty()) << "prerequisites must be an object";
	EXPECT_EQ(B.RewardCopper, -12) << "truncated toward zero";
	const FVandrelQuestDefinition& C = Quests.FindChecked(FName(TEXT("q_c")));
	// Unlike an item's required_level, which falls back to its default when the number is too
	// large, a reward is held at the limit.
	EXPECT_EQ(C.RewardCopper, MAX_int64) << "beyond int64 it stops at the end";
	// Text is read up to the first character that does not fit, so "600 xp" still gives 600.
	EXPECT_EQ(C.RewardExperience, 600);
	EXPECT_EQ(C.MinLevel, 1);
}
} // namespace
