// Records cross between client and zone field by field; a record written and read
// back is the same record, and the enumerations travel and show by their names.

#include "Engine/World.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/Enum.h"
#include "VandrelActionCue.h"
#include "VandrelAttackResult.h"
#include "VandrelBagSnapshot.h"
#include "VandrelBar.h"
#include "VandrelBodyLookup.h"
#include "VandrelBugReport.h"
#include "VandrelCastAnswer.h"
#include "VandrelChatRecords.h"
#include "VandrelCraftResult.h"
#include "VandrelCreature.h"
#include "VandrelEquipResult.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelExperience.h"
#include "VandrelGatherAnswer.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelLogoutAnswer.h"
#include "VandrelLootAnswer.h"
#include "VandrelPanels.h"
#include "VandrelPause.h"
#include "VandrelStat.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTargetChoice.h"
#include "VandrelTestDriver.h"
#include "VandrelVendorAnswer.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
// Writes Sent to a byte array and reads those bytes into a default-made record. A field that
// Serialize leaves out therefore comes back at its default, and the caller notices only if it had
// set that field to something else. The parameter is a non-const reference because the same
// Serialize member does both the writing and the reading, so callers pass a named variable.
template <typename RecordType> RecordType RoundTrip(RecordType& Sent)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	// EXPECT is used instead of ASSERT because a fatal gtest assertion needs a function returning
	// void, and this one returns the record.
	EXPECT_TRUE(Sent.Serialize(Writer));
	RecordType Received;
	FMemoryReader Reader(Bytes);
	EXPECT_TRUE(Received.Serialize(Reader));
	// Comparing the records cannot show bytes left over at the end; the reader's position can. It
	// must stand exactly at the end of what was written.
	EXPECT_EQ(Reader.Tell(), Bytes.Num()) << "a record reads back exactly what was written";
	return Received;
}

TEST(VandrelRecordWire, AnswersArriveWhole)
{
	FVandrelCraftResult Craft =
	    FVandrelCraftResult::Refusal(FName(TEXT("rcp_wpn_reed_bow")), 3, NAME_None, TEXT("made"));
	// Refusal gives a filled record to start from; the verdict is then replaced and the other
	// parts are filled in, so that one round trip covers the roll, both lists, the profession and
	// the mutation id together.
	Craft.Verdict = EVandrelCraftVerdict::Failure;
	Craft.Roll = {17, 40, 100};
	// Two unlike ingredients, one flagged true and one false with zero counts, make the reader
	// restore the length of the list, its order and both values of the flag.
	Craft.Ingredients.Add({FName(TEXT("mat_reed_fibre")), 4, true, 2, 2});
	Craft.Ingredients.Add({FName(TEXT("tool_knife")), 1, false, 0, 0});
	Craft.Produced.Add({TEXT("inst-1"), FName(TEXT("wpn_reed_bow")), 1, true, 2});
	Craft.Profession = {FName(TEXT("bowyer")), 3, 250, true};
	Craft.MutationId = 9007199254740993; // beyond what a double holds exactly
	Craft.bHasMutationId = true;
	Craft.Quality = 2;
	// The comparison is the record's own operator==. A new field is covered here only once it is
	// in both Serialize and that operator and is set to a non-default value above.
	EXPECT_EQ(RoundTrip(Craft), Craft);

	FVandrelTalkAnswer Talk;
	Talk.Attempt = 2;
	Talk.NpcId = FName(TEXT("npc_smith"));
	Talk.LineKey = FName(TEXT("offer:q_reeds"));
	Talk.Offer = EVandrelTalkOffer::Accept;
	// A negative amount makes sure the sign survives the trip; the vendor answer below does the
	// same with -1250.
	Talk.CopperOwed = -5;
	Talk.LeadLines = {TEXT("first"), TEXT("second")};
	Talk.Choice.ChoiceId = FName(TEXT("c_oath"));
	Talk.Choice.Options.Add({FName(TEXT("keep")), TEXT("Keep it"), 2});
	Talk.Choice.Outcome = EVandrelChoiceOutcome::AlreadyChosen;
	Talk.Entries.Add({FName(TEXT("q_reeds")), TEXT("Reeds"), EVandrelTalkOffer::TurnIn, true, false,
	                  FName(TEXT("complete:q_reeds")), TEXT("Thank you")});
	EXPECT_EQ(RoundTrip(Talk), Talk);

	FVandrelVendorAnswer Vendor;
	Vendor.Operation = EVandrelVendorOperation::Buy;
	Vendor.SettleCopper = -1250;
	Vendor.Produced.Add({TEXT("inst-2"), FName(TEXT("food_bread")), 5, false, 0});
	EXPECT_EQ(RoundTrip(Vendor), Vendor);

	FVandrelLogoutAnswer Logout =
	    FVandrelLogoutAnswer::Make(EVandrelLogoutState::Counting, EVandrelLogoutKind::Exit, 30000, NAME_None);
	EXPECT_EQ(RoundTrip(Logout), Logout);

	FVandrelChatLine Line{FName(TEXT("whisper")), TEXT("Aske"), TEXT("Bera"), TEXT("hej"), false, true};
	EXPECT_EQ(RoundTrip(Line), Line);

	// The values are matched by position, so inserting or moving a member of the record means
	// going through this list again.
	FVandrelEquipResult Equip{true, TEXT("inst-3"), FName(TEXT("arm_chest")),   FName(TEXT("chest")),
	                          0,    true,           FName(TEXT("under_level")), 12};
	EXPECT_EQ(RoundTrip(Equip), Equip);

	FVandrelGatherAnswer Gather{
	    4, FName(TEXT("dezazar_reed_bed_1")), FName(TEXT("mat_reed")), 3, true, NAME_None, FString()};
	EXPECT_EQ(RoundTrip(Gather), Gather);

	FVandrelLootRow Row{7, FName(TEXT("mat_hide")), 2, EVandrelLootRowState::Ready};
	EXPECT_EQ(RoundTrip(Row), Row);
}

TEST(VandrelRecordWire, AnActorTheReceiverDoesNotHaveArrivesNullAndTheRestIntact)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	FVandrelActionCue Cue{EVandrelActionCueKind::Hit, World->SpawnActor<AActor>(), 12.5f,
	                      FName(TEXT("vaktare_stand"))};
	// If the spawn gave null, the null check after the round trip would pass without proving
	// anything, so the test stops here instead.
	ASSERT_NE(Cue.Other, nullptr);
	// A plain archive knows no actors, as an end without the actor does not.
	const FVandrelActionCue Received = RoundTrip(Cue);
	EXPECT_EQ(Received.Other, nullptr);
	EXPECT_EQ(Received.Kind, EVandrelActionCueKind::Hit);
	// 12.5 has an exact binary form, and the round trip does no arithmetic on it, so plain
	// equality is enough and no tolerance is needed.
	EXPECT_EQ(Received.Amount, 12.5f);
	EXPECT_EQ(Received.Tag, FName(TEXT("vaktare_stand")));

	// The answers that name a pawn keep every other field.
	APawn* Pawn = World->SpawnActor<APawn>();
	FVandrelTargetChoice Choice{Pawn, true};
	const FVandrelTargetChoice ChoiceBack = RoundTrip(Choice);
	EXPECT_EQ(ChoiceBack.Pawn, nullptr);
	EXPECT_TRUE(ChoiceBack.bChosen);

	FVandrelAttackResult Attack;
	Attack.Attempt = 4;
	Attack.Verdict = EVandrelAttackVerdict::Killed;
	Attack.Reason = FName(TEXT("landed"));
	Attack.CreatureId = FName(TEXT("crt_deer"));
	Attack.CreatureName = TEXT("Deer");
	Attack.CreatureLevel = 4;
	Attack.Damage = 8.5f;
	Attack.IntervalMs = 1500;
	Attack.Target = Pawn;
	Attack.bSoftTarget = true;
	FVandrelAttackResult AttackBack = RoundTrip(Attack);
	EXPECT_EQ(AttackBack.Target, nullptr);
	// With the pointer put back by hand, the missing actor cannot count as a difference, and one
	// comparison can judge the other fields. The cast and loot answers below follow the same three
	// steps: expect null, restore, compare.
	AttackBack.Target = Pawn;
	EXPECT_EQ(AttackBack, Attack);

	FVandrelCastAnswer CastAnswer = FVandrelCastAnswer::Refusal(2, 3, FName(TEXT("abl_spark")), TEXT("Spark"),
	                                                            FName(TEXT("cooldown")), TEXT("wait"), 700);
	CastAnswer.Target = Pawn;
	CastAnswer.PoolAfter = 12.5f;
	FVandrelCastAnswer CastBack = RoundTrip(CastAnswer);
	EXPECT_EQ(CastBack.Target, nullptr);
	CastBack.Target = Pawn;
	EXPECT_EQ(CastBack, CastAnswer);

	FVandrelLootAnswer Loot;
	Loot.Attempt = 2;
	Loot.Act = EVandrelLootAct::Take;
	Loot.Corpse = World->SpawnActor<AVandrelCreature>();
	Loot.CreatureId = FName(TEXT("sumphjort"));
	// This is 2^53 + 1. Through a double it would come back as 9007199254740992, one too low, and
	// the comparison below would fail. The first row's id uses the same number to check the list
	// elements as well.
	Loot.RollId = 9007199254740993;
	Loot.ItemId = FName(TEXT("mat_hide"));
	Loot.Quantity = 2;
	Loot.MutationId = -7;
	Loot.Produced.Add(FVandrelCraftProduced{TEXT("0f8fad5b-d9cb-469f-a165-70867728950e"),
	                                        FName(TEXT("mat_hide")), 2, true, 0});
	Loot.bReplayed = true;
	Loot.Rows = {FVandrelLootRow{9007199254740993, FName(TEXT("mat_hide")), 2, EVandrelLootRowState::Taken},
	             FVandrelLootRow{8, FName(TEXT("mat_antler")), 1, EVandrelLootRowState::Ready}};
	Loot.SecondsLeft = 61;
	Loot.Reason = FName(TEXT("partly"));
	Loot.Detail = TEXT("One row is still rolling.");
	// As with the cue, the corpse has to exist on the sending side for its null arrival to mean
	// anything.
	ASSERT_NE(Loot.Corpse, nullptr);
	FVandrelLootAnswer LootBack = RoundTrip(Loot);
	EXPECT_EQ(LootBack.Corpse, nullptr);
	LootBack.Corpse = Loot.Corpse;
	EXPECT_EQ(LootBack, Loot);
	// An answer that nobody filled in must travel too: no corpse is set and no row is added, and
	// the result has to equal a freshly made record.
	FVandrelLootAnswer Blank;
	EXPECT_EQ(RoundTrip(Blank), FVandrelLootAnswer());
}

TEST(VandrelRecordWire, SnapshotsArriveWhole)
{
	FVandrelBagSnapshot Bag;
	Bag.Slots = 40;
	Bag.Version = 3;
	Bag.Copper = 123456789012;
	// This needs more than 32 bits. Cut to an unsigned 32-bit number it would read back as
	// 3197704724.
	Bag.bCopperKnown = true;
	Bag.Stacks.Add({TEXT("inst-1"), FName(TEXT("mat_reed")), 12, 4, true, 1});
	EXPECT_EQ(RoundTrip(Bag), Bag);

	FVandrelBar Bar;
	Bar.BarSlots = 12;
	Bar.Slots.Add({3, FName(TEXT("vaktare_stand")), TEXT("Stand Fast"), 20, FName(TEXT("stamina")), 8000,
	               1500, 0, 5.f, 0.5f});
	EXPECT_EQ(RoundTrip(Bar), Bar);

	FVandrelEquipmentSnapshot Equipment;
	// A default-made item still has to be written and read as one element of the list; the fields
	// set after it show that the record around it is intact as well.
	Equipment.Worn.Add(FVandrelWornItem());
	Equipment.StatsVersion = 88;
	Equipment.ItemLevelTenths = 41;
	EXPECT_EQ(RoundTrip(Equipment), Equipment);

	FVandrelJournalSnapshot Journal;
	FVandrelJournalQuest Quest;
	Quest.QuestId = FName(TEXT("q_reeds"));
	Quest.Steps.Add({2, FName(TEXT("gather")), TEXT("Cut reeds"), FName(TEXT("mat_reed")), 10, 4, false});
	// A default step follows a filled one, inside a quest that is itself a list element. If an
	// element read more or fewer bytes than it wrote, the reader would be in the wrong place for
	// whatever follows.
	Quest.Steps.Add(FVandrelJournalStep());
	Journal.Quests.Add(Quest);
	Journal.Version = 1;
	EXPECT_EQ(RoundTrip(Journal), Journal);

	FVandrelExperience Experience = FVandrelExperience::FromTotal(600, 4, true, 1.62, 40);
	EXPECT_EQ(RoundTrip(Experience), Experience);

	FVandrelStat Stat{FName(TEXT("damage")), 12.5f};
	EXPECT_EQ(RoundTrip(Stat), Stat);
}

TEST(VandrelRecordWire, ACopyComparesEqualUntilAFieldChanges)
{
	FVandrelJournalSnapshot Journal;
	Journal.Quests.Add(FVandrelJournalQuest());
	FVandrelJournalSnapshot Copy = Journal;
	EXPECT_EQ(Copy, Journal);
	// The change is made two levels down, in an element of the copy's array. Equality must
	// therefore compare the elements and not just the lengths, and the original must still hold 1
	// afterwards, which shows that the two do not share the array.
	Copy.Quests[0].MinLevel = 2;
	EXPECT_FALSE(Copy == Journal);
	EXPECT_EQ(Journal.Quests[0].MinLevel, 1);
}

struct FEnumCase
{
	const UEnum* Enum;
	const TCHAR* Name;
	// The list owns nothing; it refers to an array that lives as long as the braced Cases table it
	// is written in. Do not keep a case beyond that table.
	std::initializer_list<const TCHAR*> Values; // by value from 0
};

// Each enumeration is walked from 0 without gaps, and the first value after the listed names must
// be invalid. For EVandrelLootAct, 0 must be Open, 1 must be Take and 2 must be rejected.
// Renaming, reordering or appending an enumerator therefore fails until the table is changed with
// it.
TEST(VandrelRecordWire, EnumerationsAreRegisteredWithExactlyTheirValues)
{
	const FEnumCase Cases[] = {
	    {StaticEnum<EVandrelCraftVerdict>(),
	     TEXT("EVandrelCraftVerdict"),
	     {TEXT("Refused"), TEXT("Success"), TEXT("Failure")}},
	    {StaticEnum<EVandrelLogoutKind>(), TEXT("EVandrelLogoutKind"), {TEXT("Logout"), TEXT("Exit")}},
	    {StaticEnum<EVandrelLogoutState>(),
	     TEXT("EVandrelLogoutState"),
	     {TEXT("Refused"), TEXT("Counting"), TEXT("Finished"), TEXT("Cancelled")}},
	    {StaticEnum<EVandrelLootAct>(), TEXT("EVandrelLootAct"), {TEXT("Open"), TEXT("Take")}},
	    {StaticEnum<EVandrelLootRowState>(),
	     TEXT("EVandrelLootRowState"),
	     {TEXT("Rolling"), TEXT("Ready"), TEXT("Taking"), TEXT("Taken")}},
	    {StaticEnum<EVandrelTalkAct>(), TEXT("EVandrelTalkAct"), {TEXT("Accept"), TEXT("TurnIn")}},
	    {StaticEnum<EVandrelTalkOffer>(),
	     TEXT("EVandrelTalkOffer"),
	     {TEXT("None"), TEXT("Accept"), TEXT("TurnIn")}},
	    {StaticEnum<EVandrelVendorOperation>(), TEXT("EVandrelVendorOperation"), {TEXT("Sell"), TEXT("Buy")}},
	    {StaticEnum<EVandrelChoiceOutcome>(),
	     TEXT("EVandrelChoiceOutcome"),
	     {TEXT("None"), TEXT("Chosen"), TEXT("AlreadyChosen")}},
	    {StaticEnum<EVandrelPanel>(),
	     TEXT("EVandrelPanel"),
	     {TEXT("None"), TEXT("Crafting"), TEXT("Bag"), TEXT("Pause"), TEXT("Settings"), TEXT("Bug"),
	      TEXT("Loot"), TEXT("Weave"), TEXT("Journal"), TEXT("Character"), TEXT("Map"), TEXT("Guild"),
	      TEXT("Vendor"), TEXT("WhatsNew")}},
	    {StaticEnum<EVandrelPausePress>(),
	     TEXT("EVandrelPausePress"),
	     {TEXT("Resume"), TEXT("Settings"), TEXT("Characters"), TEXT("LogOut"), TEXT("Quit"),
	      TEXT("ReportBug"), TEXT("WhatsNew")}},
	    {StaticEnum<EVandrelPauseOutcome>(),
	     TEXT("EVandrelPauseOutcome"),
	     {TEXT("Resume"), TEXT("OpenSettings"), TEXT("OpenBugReport"), TEXT("ForgetSelectionThenLeave"),
	      TEXT("LogOutThenForgetSessionThenLeave"), TEXT("Quit"), TEXT("RefusedNoShell"),
	      TEXT("OpenWhatsNew")}},
	    {StaticEnum<EVandrelBugSendOutcome>(),
	     TEXT("EVandrelBugSendOutcome"),
	     {TEXT("NothingToSend"), TEXT("KeptNotSignedIn"), TEXT("Sent"), TEXT("KeptRateLimited"),
	      TEXT("RefusedText"), TEXT("RefusedTooLarge"), TEXT("RefusedMalformed"), TEXT("KeptServiceSilent")}},
	    {StaticEnum<EVandrelBugOutboxAction>(),
	     TEXT("EVandrelBugOutboxAction"),
	     {TEXT("Untouched"), TEXT("Delete"), TEXT("Keep")}},
	    {StaticEnum<EVandrelBugScreenshotFit>(),
	     TEXT("EVandrelBugScreenshotFit"),
	     {TEXT("Keep"), TEXT("Halve"), TEXT("Drop")}},
	    {StaticEnum<EVandrelBodyLookup>(),
	     TEXT("EVandrelBodyLookup"),
	     {TEXT("NoCatalogue"), TEXT("UnknownPeople"), TEXT("NoBodyRecorded"), TEXT("Found")}},
	};
	for (const FEnumCase& Case : Cases)
	{
		// The lines below dereference the enumeration, so a missing one ends the test here and
		// names the case in the message.
		ASSERT_NE(Case.Enum, nullptr) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(Case.Enum->GetName(), FString(Case.Name));
		int64 Value = 0;
		for (const TCHAR* Name : Case.Values)
		{
			EXPECT_EQ(Case.Enum->GetNameStringByValue(Value), FString(Name)) << FString(Case.Name).ToUtf8();
			++Value;
		}
		// After the loop Value equals the number of names: 14 for EVandrelPanel, whose names run
		// from 0 to 13.
		EXPECT_FALSE(Case.Enum->IsValidEnumValue(Value)) << FString(Case.Name).ToUtf8();
	}
}

TEST(VandrelRecordWire, AnEnumerationValueOutsideItsListDoesNotRead)
{
	FVandrelLogoutAnswer Answer;
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	Answer.Serialize(Writer);
	// The next line overwrites the first byte, so there has to be one.
	ASSERT_GE(Bytes.Num(), 1);
	// EVandrelLogoutState has the values 0 to 3, so 7 names none of them. The other bytes stay as
	// they were written, which leaves the state as the sole cause of the failed read. Moving
	// another field to the front of the record would break this.
	Bytes[0] = 7; // the state's byte leads the record
	// The receiver starts out filled on purpose. Ending equal to a default answer then shows that
	// a failed read clears the record, and does not leave the old values or a half-read mixture
	// behind.
	FVandrelLogoutAnswer Received = FVandrelLogoutAnswer::Make(
	    EVandrelLogoutState::Counting, EVandrelLogoutKind::Exit, 10, FName(TEXT("moved")));
	FMemoryReader Reader(Bytes);
	EXPECT_FALSE(Received.Serialize(Reader));
	EXPECT_EQ(Received, FVandrelLogoutAnswer());
}
} // namespace
