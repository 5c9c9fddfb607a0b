// The zone's small rules: the creature cap's share, known density, level
// bands, scorch, a corpse's seconds left and a roll's one take key; the
// neighbour a calmed creature goes to; whether a creature can stand; a
// cast's judgement order, timer floor and interrupt word; the
// zone's options; and the keys its maps match players, characters and words by.

#include "Containers/Set.h"
#include "Containers/StringConv.h"
#include "Engine/World.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelCastRules.h"
#include "VandrelGameMode.h"
#include "VandrelLevelBand.h"
#include "VandrelLootRules.h"
#include "VandrelNeighbours.h"
#include "VandrelScorch.h"
#include "VandrelSpawnCap.h"
#include "VandrelSpawnTags.h"
#include "VandrelTestDriver.h"
#include "VandrelZoneKeys.h"
#include "VandrelZoneOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace
{
TEST(VandrelZoneRules, TheCreatureCapIsSharedByDensityAndBoundedByTheLand)
{
	struct FCase
	{
		int32 Cap;
		float Density;
		float Total;
		float Land;
		int32 Expected;
	};
	// The share is cap times density over total, rounded, and never more than density times land.
	// 12 x 5.0907 / 32.4 = 1.89 gives 2, and 12 x 1.2 / 32.4 = 0.44 gives 0. With a cap of 1000
	// the land decides: 5 x 2.68 = 13.4 gives 13. A half goes up, as 10 x 1 / 4 = 2.5 gives 3.
	// Zero or negative input gives 0.
	const FCase Cases[] = {
	    {12, 5.0907f, 32.4f, 2.68f, 2}, {12, 1.2f, 32.4f, 2.68f, 0}, {1000, 5.0f, 5.0f, 2.68f, 13},
	    {12, 5.0f, 5.0f, 1000.0f, 12},  {12, 5.0f, 5.0f, 0.0f, 0},   {0, 5.0f, 5.0f, 2.68f, 0},
	    {-3, 5.0f, 5.0f, 2.68f, 0},     {12, 5.0f, 0.0f, 2.68f, 0},  {12, 0.0f, 5.0f, 2.68f, 0},
	    {12, -1.0f, 5.0f, 2.68f, 0},    {12, 5.0f, 5.0f, -2.0f, 0},  {10, 1.0f, 4.0f, 100.0f, 3},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelZone::SplitSpawnCap(Case.Cap, Case.Density, Case.Total, Case.Land), Case.Expected)
		    << Case.Cap << " " << Case.Density << " " << Case.Total << " " << Case.Land;
	}

	const TArray<FVandrelSpawnEntry> Entries = {{FName(TEXT("deer")), 1.5f, 1, 1, 0},
	                                            {FName(TEXT("wolf")), 0.5f, 2, 4, 0},
	                                            {FName(TEXT("Deer")), 2.0f, 1, 1, 0}};
	// Both deer rows count, 1.5 + 2.0 = 3.5, because FName comparison ignores case; the wolf's 0.5
	// is left out.
	EXPECT_FLOAT_EQ(VandrelZone::KnownDensity(Entries, TSet<FName>{FName(TEXT("deer"))}), 3.5f)
	    << "names ignore case";
	EXPECT_FLOAT_EQ(VandrelZone::KnownDensity(Entries, TSet<FName>{FName(TEXT("wolf"))}), 0.5f);
	EXPECT_EQ(VandrelZone::KnownDensity(Entries, TSet<FName>{FName(TEXT("bear"))}), 0.0f);
	EXPECT_EQ(VandrelZone::KnownDensity({}, TSet<FName>{FName(TEXT("deer"))}), 0.0f);
}

// The seven kinds of the marsh's table with the densities given, in this order.
TArray<FVandrelSpawnEntry> MarshTable(const TMap<FName, float>& Densities = {})
{
	const std::pair<const TCHAR*, float> Kinds[] = {{TEXT("dimmsnok"), 6.0f},    {TEXT("karrhare"), 4.7478f},
	                                                {TEXT("myrvarg"), 4.9749f},  {TEXT("savkryp"), 6.0f},
	                                                {TEXT("savlo"), 4.3852f},    {TEXT("sumpbjorn"), 1.2f},
	                                                {TEXT("sumphjort"), 5.0907f}};
	TArray<FVandrelSpawnEntry> Entries;
	for (const auto& [Id, Density] : Kinds)
	{
		// A density given by the caller replaces the default; a kind the caller leaves out keeps
		// the number above.
		const float* Given = Densities.Find(FName(Id));
		Entries.Add({FName(Id), Given != nullptr ? *Given : Density, 1, 1, 0});
	}
	return Entries;
}

// The reference points into the caller's array, which must outlive it and must not be empty.
const FVandrelSpawnEntry& EntryOf(const TArray<FVandrelSpawnEntry>& Entries, const TCHAR* Id)
{
	for (const FVandrelSpawnEntry& Entry : Entries)
	{
		if (Entry.CreatureId == FName(Id))
		{
			return Entry;
		}
	}
	// An id that is not in the table gives the first entry, so the ids in the case tables have to
	// be spelled as the table has them.
	return Entries[0];
}

TEST(VandrelZoneRules, AnEntrysTargetSharesTheCapAmongTheKindsThatCanStand)
{
	const FName Karrhare(TEXT("karrhare")), Myrvarg(TEXT("myrvarg")), Sumphjort(TEXT("sumphjort"));
	const TArray<FVandrelSpawnEntry> Table = MarshTable();
	TSet<FName> Every;
	for (const FVandrelSpawnEntry& Entry : Table)
	{
		Every.Add(Entry.CreatureId);
	}
	EXPECT_NEAR(VandrelZone::KnownDensity(Table, {Sumphjort}), 5.0907f, 0.0001f);
	// The sum of all seven defaults. It is the divisor whenever the whole table shares the cap.
	EXPECT_NEAR(VandrelZone::KnownDensity(Table, Every), 32.3986f, 0.001f);

	struct FCase
	{
		TArray<FVandrelSpawnEntry> Entries;
		TSet<FName> Standable;
		int32 Cap;
		const TCHAR* Id;
		int32 Expected;
	};
	// Sumpbjorn is not listed and keeps its 1.2. The cases using this map let only kinds of
	// density 6 stand, or sumphjort beside them, also at 6.
	const TMap<FName, float> EverySix = {
	    {FName(TEXT("dimmsnok")), 6.0f}, {Karrhare, 6.0f}, {Myrvarg, 6.0f}, {FName(TEXT("savkryp")), 6.0f},
	    {FName(TEXT("savlo")), 6.0f},    {Sumphjort, 6.0f}};
	// The two pairs lie just either side of a half. Sumphjort's share of 16 is 7.503 beside 5.765
	// and 7.4996 beside 5.77, so it drops from 8 to 7.
	const TArray<FVandrelSpawnEntry> Halves = {{Myrvarg, 5.765f, 1, 1, 0}, {Sumphjort, 5.0907f, 1, 1, 0}};
	const TArray<FVandrelSpawnEntry> HalvesUp = {{Myrvarg, 5.77f, 1, 1, 0}, {Sumphjort, 5.0907f, 1, 1, 0}};
	// The same edge with three kinds under a cap of 26: sumphjort's share is 7.507 beside two of
	// 6.27 and 7.490 beside two of 6.29.
	const TArray<FVandrelSpawnEntry> Three = {
	    {Karrhare, 6.27f, 1, 1, 0}, {Myrvarg, 6.27f, 1, 1, 0}, {Sumphjort, 5.0907f, 1, 1, 0}};
	const TArray<FVandrelSpawnEntry> ThreeUp = {
	    {Karrhare, 6.29f, 1, 1, 0}, {Myrvarg, 6.29f, 1, 1, 0}, {Sumphjort, 5.0907f, 1, 1, 0}};
	// A kind that can stand divides by the density of the standing kinds only: myrvarg and
	// sumphjort under 15 get 7.41 and 7.59, so 7 and 8. A kind outside the set divides by the
	// whole table: karrhare under 12 gets 12 x 4.7478 / 32.3986 = 1.76, so 2. Each share is
	// rounded by itself, so two equal kinds under 15 get 7.5 each and both become 8, one above the
	// cap together.
	const FCase Cases[] = {
	    {Table, {Sumphjort}, 12, TEXT("sumphjort"), 12},
	    {Table, Every, 12, TEXT("sumphjort"), 2},
	    {Table, {}, 12, TEXT("sumphjort"), 2},
	    {Table, {Sumphjort}, 12, TEXT("karrhare"), 2},
	    {Table, {Myrvarg, Sumphjort}, 12, TEXT("myrvarg"), 6},
	    {Table, {Myrvarg, Sumphjort}, 12, TEXT("sumphjort"), 6},
	    {Table, {Myrvarg, Sumphjort}, 15, TEXT("sumphjort"), 8},
	    {Table, {Myrvarg, Sumphjort}, 15, TEXT("myrvarg"), 7},
	    {Table, {Myrvarg, Sumphjort}, 16, TEXT("sumphjort"), 8},
	    {Table, {Myrvarg, Sumphjort}, 16, TEXT("myrvarg"), 8},
	    {Table, {Karrhare, Myrvarg, Sumphjort}, 16, TEXT("sumphjort"), 5},
	    {Table, {Karrhare, Myrvarg, Sumphjort}, 26, TEXT("karrhare"), 8},
	    {Table, {Karrhare, Myrvarg, Sumphjort}, 26, TEXT("myrvarg"), 9},
	    {Table, {Karrhare, Myrvarg, Sumphjort}, 26, TEXT("sumphjort"), 9},
	    {MarshTable(EverySix), {Myrvarg, Sumphjort}, 15, TEXT("myrvarg"), 8},
	    {MarshTable(EverySix), {Myrvarg, Sumphjort}, 15, TEXT("sumphjort"), 8},
	    {MarshTable(EverySix), {Karrhare, Myrvarg, Sumphjort}, 26, TEXT("karrhare"), 9},
	    {Halves, {Myrvarg, Sumphjort}, 16, TEXT("sumphjort"), 8},
	    {HalvesUp, {Myrvarg, Sumphjort}, 16, TEXT("sumphjort"), 7},
	    {HalvesUp, {Myrvarg, Sumphjort}, 16, TEXT("myrvarg"), 9},
	    {Three, {Karrhare, Myrvarg, Sumphjort}, 26, TEXT("sumphjort"), 8},
	    {ThreeUp, {Karrhare, Myrvarg, Sumphjort}, 26, TEXT("sumphjort"), 7},
	    {ThreeUp, {Karrhare, Myrvarg, Sumphjort}, 26, TEXT("karrhare"), 9},
	    {ThreeUp, {Karrhare, Myrvarg, Sumphjort}, 26, TEXT("myrvarg"), 9},
	};
	for (const FCase& Case : Cases)
	{
		// The entry is looked up in the same array that is passed as the table, so its density is
		// also part of the divisor.
		EXPECT_EQ(VandrelZone::EntrySpawnTarget(Case.Cap, EntryOf(Case.Entries, Case.Id), Case.Entries,
		                                        Case.Standable, 2.68f),
		          Case.Expected)
		    << TCHAR_TO_UTF8(Case.Id) << " under cap " << Case.Cap << " with " << Case.Standable.Num()
		    << " standing";
	}
	// The land term alone.
	for (const auto& [Density, Expected] : {std::pair{4.7478f, 13}, std::pair{5.0907f, 14}})
	{
		// A lone kind has the whole cap of 1000 as its share, so only the land limits it: 4.7478 x
		// 2.68 = 12.72 gives 13 and 5.0907 x 2.68 = 13.64 gives 14. The land term is rounded, not
		// cut down.
		const TArray<FVandrelSpawnEntry> Alone = {{Sumphjort, Density, 1, 1, 0}};
		EXPECT_EQ(VandrelZone::EntrySpawnTarget(1000, Alone[0], Alone, {Sumphjort}, 2.68f), Expected)
		    << Density;
	}
}

TEST(VandrelZoneRules, OnlyAPositiveLandTagAndANamedSpawnTagAreRead)
{
	float Land = 0.0f;
	EXPECT_TRUE(VandrelZone::ParseLandArea(FName(TEXT("land_ha:2.68")), Land));
	EXPECT_NEAR(Land, 2.68f, 0.0001f);
	// Refused are another tag, a missing number, a word, zero, a negative, a prefix in other case,
	// and a text that only begins as a number.
	for (const TCHAR* Refused :
	     {TEXT("spawn:sumphjort"), TEXT("land_ha:"), TEXT("land_ha:some"), TEXT("land_ha:0"),
	      TEXT("land_ha:-1"), TEXT("Land_ha:3"), TEXT("land_ha:1.2.3")})
	{
		// Set anew for each tag to a value none of them carries, so a parser that writes before it
		// refuses is caught.
		Land = 7.5f;
		EXPECT_FALSE(VandrelZone::ParseLandArea(FName(Refused), Land)) << TCHAR_TO_UTF8(Refused);
		EXPECT_EQ(Land, 7.5f) << "a refused tag leaves the value alone";
	}
	FName Id;
	EXPECT_TRUE(VandrelZone::ParseSpawnPoint(FName(TEXT("spawn:sumphjort")), Id));
	// The id ignores case, while the prefix in front of it does not: Spawn: is refused below.
	EXPECT_EQ(Id, FName(TEXT("SUMPHJORT"))) << "an id matches ignoring case";
	for (const TCHAR* Refused : {TEXT("spawn:"), TEXT("Spawn:sumphjort"), TEXT("land_ha:2.68")})
	{
		Id = FName(TEXT("kept"));
		EXPECT_FALSE(VandrelZone::ParseSpawnPoint(FName(Refused), Id)) << TCHAR_TO_UTF8(Refused);
		EXPECT_EQ(Id, FName(TEXT("kept")));
	}
}

TEST(VandrelZoneRules, LevelBandsScorchSecondsLeftAndTheTakeKeyFollowTheirRules)
{
	struct FBandCase
	{
		int32 Min;
		int32 Max;
		int32 Low;
		int32 High;
	};
	// The lower end is raised to at least 1 and the upper end to at least the lower one. So 0-0
	// becomes 1-1, the reversed 6-2 becomes 6-6 and -3-4 becomes 1-4.
	for (const FBandCase& Case :
	     {FBandCase{2, 6, 2, 6}, FBandCase{0, 0, 1, 1}, FBandCase{6, 2, 6, 6}, FBandCase{-3, 4, 1, 4}})
	{
		FVandrelLevelBand Band;
		const FVandrelLevelBand& Filled = VandrelZone::ClampLevelBand(Band, Case.Min, Case.Max);
		// The address is compared because the call fills the band it is given and returns that
		// same band, not a copy.
		EXPECT_EQ(&Filled, &Band);
		EXPECT_EQ(Band.Min, Case.Low) << Case.Min << "-" << Case.Max;
		EXPECT_EQ(Band.Max, Case.High) << Case.Min << "-" << Case.Max;
	}

	const FName Bearer(TEXT("askbarare"));
	const FName Spreader(TEXT("askspridare"));
	// Only these two callings scorch, and only with the flag set and a value above 0. A negative
	// value gives 0, so scorch can never turn into its opposite.
	EXPECT_EQ(VandrelCombat::AshScorchValue(Bearer, true, 2.5), 2.5);
	EXPECT_EQ(VandrelCombat::AshScorchValue(Spreader, true, 1.0), 1.0);
	EXPECT_EQ(VandrelCombat::AshScorchValue(FName(TEXT("vaktare")), true, 2.5), 0.0);
	EXPECT_EQ(VandrelCombat::AshScorchValue(Bearer, true, 0.0), 0.0);
	EXPECT_EQ(VandrelCombat::AshScorchValue(Bearer, true, -1.0), 0.0);
	EXPECT_EQ(VandrelCombat::AshScorchValue(Bearer, false, 2.5), 0.0);
	EXPECT_EQ(VandrelCombat::AshScorchValue(NAME_None, true, 2.5), 0.0) << "a swing without a calling";

	// Part of a second counts as a whole one: 2.1 seconds left reads 3. A time already past reads
	// 0, and a span too long for an int32 stops at its maximum and does not overflow.
	EXPECT_EQ(VandrelLoot::SecondsLeft(102.1, 100.0), 3);
	EXPECT_EQ(VandrelLoot::SecondsLeft(100.0, 100.0), 0);
	EXPECT_EQ(VandrelLoot::SecondsLeft(90.0, 100.0), 0);
	EXPECT_EQ(VandrelLoot::SecondsLeft(1e12, 0.0), std::numeric_limits<int32>::max());

	// The least a roll needs for ResolveLazyString: a place to keep the key and a call that marks
	// the taking.
	struct FRoll
	{
		FString TakeKey;
		int32 Takes = 0;
		void BeginTaking() { ++Takes; }
	};
	FRoll Roll;
	int32 Built = 0;
	// Each run would give a different key, so a second build would show in the text as well as in
	// the count.
	const auto Builder = [&Built]
	{
		++Built;
		return FString::Printf(TEXT("key-%d"), Built);
	};
	FString First;
	FString Second;
	// The first call finds no key, builds one and stores it on the roll; the second hands back the
	// stored one. Repeated takes therefore share one key.
	VandrelLoot::ResolveLazyString(Roll, Builder, First);
	VandrelLoot::ResolveLazyString(Roll, Builder, Second);
	EXPECT_EQ(Built, 1) << "a second take builds no second key";
	EXPECT_EQ(First, TEXT("key-1"));
	EXPECT_EQ(Second, First);
	EXPECT_EQ(Roll.TakeKey, First);
	EXPECT_EQ(Roll.Takes, 2) << "every take marks the roll as taking";
}

TEST(VandrelZoneRules, ACalmedCreatureGoesToTheMostPermeableNeighbourTheFirstOfEqualOnes)
{
	const FName A(TEXT("a"));
	const FName B(TEXT("b"));
	const FName D(TEXT("d"));
	// B and D tie at 0.9 and B is listed first, so the order of the neighbours decides between
	// equals.
	EXPECT_EQ(VandrelZone::StrongestNeighbour({{A, 0.2f}, {B, 0.9f}, {D, 0.9f}}), B);
	// A permeability of 0 does not rule a neighbour out; only an empty list gives no destination.
	EXPECT_EQ(VandrelZone::StrongestNeighbour({{A, 0.0f}}), A);
	EXPECT_EQ(VandrelZone::StrongestNeighbour({}), NAME_None);
}

TEST(VandrelZoneRules, ACreatureStandsOnlyWithARowASpawnPointAndHealthInThatOrder)
{
	struct FCase
	{
		bool bRow;
		int32 Points;
		float Health;
		const TCHAR* Word;
	};
	const float NotANumber = std::numeric_limits<float>::quiet_NaN();
	// The first case fails on all three counts and names the missing row, which fixes the order.
	// Health that is not a number has to be refused too, and a plain test for zero or less would
	// let it through, since every comparison with it is false.
	const FCase Cases[] = {
	    {false, 0, 0.0f, TEXT("no_creature_row")},     {false, 3, 50.0f, TEXT("no_creature_row")},
	    {true, 0, 0.0f, TEXT("no_spawn_point")},       {true, -1, 50.0f, TEXT("no_spawn_point")},
	    {true, 1, 0.0f, TEXT("no_health_stat")},       {true, 1, -5.0f, TEXT("no_health_stat")},
	    {true, 1, NotANumber, TEXT("no_health_stat")}, {true, 1, 0.5f, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		const FName Word = AVandrelGameMode::CreatureSpawnRefusalWord(Case.bRow, Case.Points, Case.Health);
		// A null word in the table stands for NAME_None, the answer when the creature may stand.
		EXPECT_EQ(Word, Case.Word != nullptr ? FName(Case.Word) : NAME_None)
		    << Case.bRow << " " << Case.Points << " " << Case.Health;
	}
}

TEST(VandrelZoneRules, TheRegionAndTheCeilingComeFromTheOptionsAndTheSwitchOnlyFromABuildThatAllowsIt)
{
	struct FRegionCase
	{
		const TCHAR* Options;
		const TCHAR* CommandLine;
		const TCHAR* Region;
	};
	// The option wins over the command line when both name a zone, and it ends at the next
	// question mark. An option with no value counts as not given. The longer switch -VandrelZone=
	// is not taken for zone=, so that case falls back to dezazar.
	const FRegionCase Regions[] = {
	    {TEXT("?zone=Bindarens_djup?maxplayers=9999"), TEXT("Landing zone=dezazar"), TEXT("Bindarens_djup")},
	    {TEXT(""), TEXT("Landing zone=arena -Port=0"), TEXT("arena")},
	    {TEXT("?zone="), TEXT("Landing -VandrelZone=elsewhere"), TEXT("dezazar")},
	    {TEXT(""), TEXT(""), TEXT("dezazar")},
	};
	for (const FRegionCase& Case : Regions)
	{
		EXPECT_EQ(VandrelZone::ChooseRegion(Case.Options, Case.CommandLine), Case.Region)
		    << TCHAR_TO_UTF8(Case.CommandLine);
	}
	struct FCeilingCase
	{
		const TCHAR* Options;
		int32 Ceiling;
	};
	// A given number is held between 1 and 500, so -5 becomes 1 and 9999 becomes 500. Text that is
	// no number also ends at 1. An option without a value keeps the default passed in, and the
	// option's name ignores case.
	for (const FCeilingCase& Case :
	     {FCeilingCase{TEXT("?maxplayers=0"), 1}, FCeilingCase{TEXT("?maxplayers=-5"), 1},
	      FCeilingCase{TEXT("?maxplayers=9999"), 500}, FCeilingCase{TEXT("?maxplayers=abc"), 1},
	      FCeilingCase{TEXT("?maxplayers=150"), 150}, FCeilingCase{TEXT("?MaxPlayers=42"), 42},
	      FCeilingCase{TEXT("?maxplayers="), 150}, FCeilingCase{TEXT(""), 150}})
	{
		EXPECT_EQ(VandrelZone::ReadPlayerCeiling(Case.Options, 150), Case.Ceiling)
		    << TCHAR_TO_UTF8(Case.Options);
	}
	// One combination of four is honoured: a build that allows it, in a process not run as
	// released.
	EXPECT_TRUE(VandrelZone::HonoursUnticketed(true, false));
	EXPECT_FALSE(VandrelZone::HonoursUnticketed(true, true)) << "never in a process run as released";
	EXPECT_FALSE(VandrelZone::HonoursUnticketed(false, false)) << "never in a zone built for release";
	EXPECT_FALSE(VandrelZone::HonoursUnticketed(false, true));
}

TEST(VandrelZoneKeys, ALiveControllerFindsOnlyItsOwnRecordAndCharactersAndWordsMatchAsNames)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	APlayerController* Kept = World->SpawnActor<APlayerController>();
	APlayerController* Gone = World->SpawnActor<APlayerController>();
	APlayerController* AlsoGone = World->SpawnActor<APlayerController>();
	TVandrelPlayerMap<int32> Records;
	Records.Add(FVandrelPlayerKey(Kept), 1);
	Records.Add(FVandrelPlayerKey(Gone), 2);
	Records.Add(FVandrelPlayerKey(AlsoGone), 3);
	// The keys are made while both controllers still live, so they carry the identity the records
	// were filed under.
	const FVandrelPlayerKey GoneKey(Gone);
	const FVandrelPlayerKey AlsoGoneKey(AlsoGone);
	Gone->Destroy();
	AlsoGone->Destroy();
	Driver.StepFrames(1);
	// Spawned after the two are gone, so it is the one that would inherit a dead player's record
	// if keys matched on anything that gets reused.
	APlayerController* Newcomer = World->SpawnActor<APlayerController>();

	ASSERT_NE(Records.Find(FVandrelPlayerKey(Kept)), nullptr);
	EXPECT_EQ(*Records.Find(FVandrelPlayerKey(Kept)), 1);
	EXPECT_EQ(Records.Find(FVandrelPlayerKey(Newcomer)), nullptr)
	    << "a record of a gone controller is nobody's";
	EXPECT_TRUE(GoneKey.IsStale());
	// A dead key finds its own record and never another dead player's, so a
	// lookup made with one cannot act on somebody else.
	ASSERT_NE(Records.Find(GoneKey), nullptr);
	EXPECT_EQ(*Records.Find(GoneKey), 2);
	ASSERT_NE(Records.Find(AlsoGoneKey), nullptr);
	EXPECT_EQ(*Records.Find(AlsoGoneKey), 3);
	// A dead key can still remove its own record, which is how the entry of a player who has gone
	// is cleared. Only the living controller's record remains.
	Records.Remove(GoneKey);
	Records.Remove(AlsoGoneKey);
	EXPECT_EQ(Records.Num(), 1);

	TVandrelCharacterMap<int32> Characters;
	Characters.Add(TEXT("C-7"), 7);
	// Character ids match ignoring case, so one character written two ways cannot hold two
	// records.
	ASSERT_NE(Characters.Find(TEXT("c-7")), nullptr);
	EXPECT_EQ(*Characters.Find(TEXT("c-7")), 7);
	Characters.Add(TEXT(""), 0);
	EXPECT_EQ(Characters.Num(), 2) << "the empty id is a key of its own";
	EXPECT_EQ(Characters.Find(TEXT(" ")), nullptr);

	FVandrelWordCounts Counts;
	EXPECT_EQ(VandrelZone::ReadCount(Counts, FName(TEXT("refused"))), 0) << "a word never counted reads 0";
	VandrelZone::CountWord(Counts, FName(TEXT("refused")));
	// Counted under the same word as the line before, since words are names and ignore case; the
	// total of 2 can be read in any spelling.
	VandrelZone::CountWord(Counts, FName(TEXT("Refused")));
	EXPECT_EQ(VandrelZone::ReadCount(Counts, FName(TEXT("REFUSED"))), 2);
}
TEST(VandrelZoneRules, ACastIsJudgedInItsOrderAndEachWordWinsOverTheRest)
{
	// Each fact alone gives its word, and with every later fault set as well it still wins.
	using FSet = void (*)(FVandrelCastFacts&);
	struct FCase
	{
		// None of the faults captures anything, which is what lets each lambda be stored as a
		// plain function pointer.
		const char* Word;
		FSet Fault;
	};
	// The order of this table is the order of judgement. A new reason belongs at the place where
	// the judge tests it, or the check with later faults fails.
	const FCase Cases[] = {
	    {"not_admitted", [](FVandrelCastFacts& F) { F.bAdmitted = false; }},
	    {"no_pawn", [](FVandrelCastFacts& F) { F.bHasPawn = false; }},
	    {"dead", [](FVandrelCastFacts& F) { F.bDead = true; }},
	    {"empty_slot", [](FVandrelCastFacts& F) { F.bSlotFilled = false; }},
	    {"unknown_ability", [](FVandrelCastFacts& F) { F.bKnownAbility = false; }},
	    {"already_casting", [](FVandrelCastFacts& F) { F.bAlreadyCasting = true; }},
	    {"on_global_cooldown", [](FVandrelCastFacts& F) { F.bOnGlobalCooldown = true; }},
	    {"on_cooldown", [](FVandrelCastFacts& F) { F.bOnCooldown = true; }},
	    {"locked_out", [](FVandrelCastFacts& F) { F.bLockedOut = true; }},
	    {"insufficient_stamina", [](FVandrelCastFacts& F) { F.bInsufficient = true; }},
	    {"no_target", [](FVandrelCastFacts& F) { F.bNoTarget = true; }},
	    {"too_close", [](FVandrelCastFacts& F) { F.bTooClose = true; }},
	    {"not_facing", [](FVandrelCastFacts& F) { F.bNotFacing = true; }},
	    {"out_of_range", [](FVandrelCastFacts& F) { F.TargetWord = TEXT("out_of_range"); }},
	    {"effect_not_built", [](FVandrelCastFacts& F) { F.bEffectNotBuilt = true; }},
	};
	// A cast nothing stands against: four facts have to be set to true, and the other faults stay
	// at their defaults. The resource is named because the word for a lack is made from it.
	FVandrelCastFacts Clear;
	Clear.bAdmitted = true;
	Clear.bHasPawn = true;
	Clear.bSlotFilled = true;
	Clear.bKnownAbility = true;
	Clear.CostResource = FName(TEXT("stamina"));
	// Null is the answer for a cast that may go ahead.
	EXPECT_EQ(AVandrelGameMode::CastRefusalWord(Clear), nullptr);
	const int32 Count = static_cast<int32>(std::size(Cases));
	for (int32 Index = 0; Index < Count; ++Index)
	{
		FVandrelCastFacts Alone = Clear;
		Cases[Index].Fault(Alone);
		EXPECT_STREQ(TCHAR_TO_UTF8(AVandrelGameMode::CastRefusalWord(Alone)), Cases[Index].Word);
		// Starts from the single fault and adds every later one. For dead, at index 2, that is
		// twelve more, and dead must still be the word. The last case has none to add and repeats
		// the first check.
		FVandrelCastFacts WithLater = Alone;
		for (int32 Later = Index + 1; Later < Count; ++Later)
		{
			Cases[Later].Fault(WithLater);
		}
		EXPECT_STREQ(TCHAR_TO_UTF8(AVandrelGameMode::CastRefusalWord(WithLater)), Cases[Index].Word);
	}
	// The word follows the resource the ability costs, so a lack of focus is not reported as a
	// lack of stamina.
	for (const auto& [Resource, Word] :
	     {std::pair{"focus", "insufficient_focus"}, std::pair{"weave", "insufficient_weave"},
	      std::pair{"stamina", "insufficient_stamina"}})
	{
		FVandrelCastFacts Poor = Clear;
		Poor.bInsufficient = true;
		Poor.CostResource = FName(Resource);
		EXPECT_STREQ(TCHAR_TO_UTF8(AVandrelGameMode::CastRefusalWord(Poor)), Word);
	}
	const TSet<FName>& Known = VandrelCombat::KnownCastReasonSet();
	// The size is pinned, so adding or dropping a reason has to be matched here.
	EXPECT_EQ(Known.Num(), 21);
	EXPECT_TRUE(Known.Contains(FName(TEXT("effect_not_built"))));
	EXPECT_FALSE(Known.Contains(FName(TEXT("no_combat_host"))));
	// This is the word CastInterruptWord gives a cast already running, not a reason for refusing
	// one, so it stays out of the set.
	EXPECT_FALSE(Known.Contains(FName(TEXT("interrupted"))));
}

TEST(VandrelZoneRules, ACastTimerWaitsAtLeastAMillisecondAndTheCheckJudgesMovementOnlyWhenInterruptible)
{
	EXPECT_FLOAT_EQ(VandrelCombat::CastTimerSeconds(1200), 1.2f);
	// Zero and negative times are treated as one millisecond. An engine timer set with a rate of
	// zero or less is cleared and never fires, so such a cast would never finish.
	EXPECT_GT(VandrelCombat::CastTimerSeconds(0), 0.f);
	EXPECT_EQ(VandrelCombat::CastTimerSeconds(0), VandrelCombat::CastTimerSeconds(1));
	EXPECT_EQ(VandrelCombat::CastTimerSeconds(-5), VandrelCombat::CastTimerSeconds(1));
	EXPECT_EQ(VandrelCombat::CastTimerSeconds(1800), VandrelCombat::CastTimerSeconds(1800));

	struct FCase
	{
		bool bInterruptible;
		bool bHasPawn;
		bool bDead;
		double Moved;
		double Limit;
		bool bInterrupted;
	};
	// Losing the pawn or dying interrupts every cast, even one marked as not interruptible.
	// Movement counts only for an interruptible cast and only beyond the limit: 100.5 against 100
	// interrupts, exactly 100 does not. A limit of 0 turns the movement check off, so even 5000
	// passes.
	const FCase Cases[] = {
	    {true, true, false, 0.0, 100.0, false},   {true, false, false, 0.0, 100.0, true},
	    {true, true, true, 0.0, 100.0, true},     {true, true, false, 100.5, 100.0, true},
	    {true, true, false, 100.0, 100.0, false}, {true, true, false, 5000.0, 0.0, false},
	    {true, true, true, 5000.0, 0.0, true},    {false, true, false, 5000.0, 100.0, false},
	    {false, true, true, 0.0, 100.0, true},    {false, false, false, 0.0, 100.0, true},
	};
	for (const FCase& Case : Cases)
	{
		const TCHAR* Word = VandrelCombat::CastInterruptWord(Case.bInterruptible, Case.bHasPawn, Case.bDead,
		                                                     Case.Moved, Case.Limit);
		// Null means the cast carries on; anything else is the word for its end.
		EXPECT_EQ(Word != nullptr, Case.bInterrupted)
		    << Case.bInterruptible << Case.bHasPawn << Case.bDead << " " << Case.Moved << "/" << Case.Limit;
		if (Word != nullptr)
		{
			EXPECT_STREQ(TCHAR_TO_UTF8(Word), "interrupted");
		}
	}
}

} // namespace
