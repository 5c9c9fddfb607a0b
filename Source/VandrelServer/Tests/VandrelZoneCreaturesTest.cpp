// The zone's creatures stood up at every content-ready, on the marsh test map
// (2.68 ha, three sumphjort points): the table's targets under the cap, the
// shortfall only, the refusals counted by word and warned once, the level
// band recorded for each creature, and the spawn table's log.

#include "Engine/TargetPoint.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "GameFramework/DamageType.h"
#include "Kismet/GameplayStatics.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelMarshContent.h"
#include "VandrelZoneWorld.h"

#include <map>

namespace
{
using namespace VandrelMarsh;

// Test bodies drive everything through Ready: parsing a bundle makes the zone run its creature
// pass before the call returns, so the counts, the log and the metrics page can be read on the
// next line without stepping frames.
class VandrelZoneCreatures : public FVandrelZoneWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		ASSERT_NE(
		    StartZone(std::string(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Marsh")),
		    nullptr);
		// Kept for the life of one zone. A test that starts another zone has to fetch it again
		// before calling Ready.
		Content = Client<UVandrelContentClient>();
		ASSERT_NE(Content, nullptr);
	}

	// A content-ready with Bundle, as the content client reports a new version.
	void Ready(const std::string& Bundle) { VandrelContent::ParseBundle(*Content, Utf(Bundle)); }

	// The creatures standing, by id.
	std::map<std::string, int32> Standing() const
	{
		std::map<std::string, int32> Counts;
		for (TActorIterator<AVandrelCreature> It(World); It; ++It)
		{
			// A killed creature's actor can still be in the world as a body, so without this test
			// a pass that replaced a dead one would seem to have one creature too many.
			if (!It->IsDead() && !It->IsActorBeingDestroyed())
			{
				++Counts[TCHAR_TO_UTF8(*It->GetCreatureId().ToString())];
			}
		}
		return Counts;
	}

	// A spawn point for Id, standing at Where.
	void AddPoint(const TCHAR* Id, const FVector& Where)
	{
		ATargetPoint* Point = World->SpawnActor<ATargetPoint>(Where, FRotator::ZeroRotator);
		// The tag is what ties a point to a creature id: AddPoint for myrvarg carries
		// spawn:myrvarg. The tag is added after the spawn, so a point counts from the next pass
		// on.
		Point->Tags.Add(FName(FString(TEXT("spawn:")) + Id));
	}

	// Gives 0 for a word that was never counted, so a test can't tell an absent entry from a zero
	// one here; the map itself has to be asked for that.
	int64 Refused(const TCHAR* Word) const
	{
		const int64* Count = GameMode->CreatureState.CreatureSpawnRefusals.Find(FName(Word));
		return Count != nullptr ? *Count : 0;
	}
	int64 Spawned(const TCHAR* Id) const
	{
		const int64* Count = GameMode->CreatureState.CreatureSpawns.Find(FName(Id));
		return Count != nullptr ? *Count : 0;
	}
	std::string Page() const { return TCHAR_TO_UTF8(*GameMode->BuildMetricsPage()); }

	UVandrelContentClient* Content = nullptr;
};

// The table wants 22 heads on this map: 12 sumphjort, whose points exist, and 10 spread over kinds
// that have none. Heads without a point must not use up the cap or be counted as cap_reached.
TEST_F(VandrelZoneCreatures, TheWholeCapGoesToTheOnlyKindWithPointsAndTheRestAreCountedWithoutPoints)
{
	const std::vector<FKind> Kinds = MarshKinds();
	// The arguments are the content version, the cap as the text of its row, the table's kinds and
	// the creature rows. Both passes of this test differ in the version alone.
	Ready(MarshBundle(7, "12", Kinds, RowsOf(Kinds)));
	EXPECT_EQ(Standing(), (std::map<std::string, int32>{{"sumphjort", 12}}));
	EXPECT_EQ(Spawned(TEXT("sumphjort")), 12);
	// The literal is a float widened to double, so this holds for land that was read at float
	// precision and would fail against a plain double 2.68.
	EXPECT_DOUBLE_EQ(GameMode->CreatureState.LandHectares, 2.68f);
	int32 Banded = 0;
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		EXPECT_GT(It->GetActorLocation().Size2D(), 2000.0) << "near one of the points, not at the origin";
		EXPECT_GE(It->GetCreatureLevel(), 2);
		EXPECT_LE(It->GetCreatureLevel(), 6);
		EXPECT_FLOAT_EQ(It->GetHealthFraction(), 1.0f);
		EXPECT_EQ(It->MaxHealth, 70.f);
		// Bands are keyed by weak pointer, one entry for each creature, so the lookup has to go by
		// the actor itself and not by its id.
		const FVandrelLevelBand* Band =
		    GameMode->CreatureState.CreatureLevelBands.Find(TWeakObjectPtr<AVandrelCreature>(*It));
		ASSERT_NE(Band, nullptr);
		EXPECT_EQ(Band->Min, 2);
		EXPECT_EQ(Band->Max, 6);
		// Counted so that an iterator that finds no creature can't let the checks in the loop pass
		// unseen.
		++Banded;
	}
	EXPECT_EQ(Banded, 12);
	// Equal to the creatures standing: a band left behind or recorded twice would show here.
	EXPECT_EQ(GameMode->CreatureState.CreatureLevelBands.Num(), 12);

	// The others want 2 each by the whole table's share; sumpbjorn wants none.
	EXPECT_EQ(Refused(TEXT("no_spawn_point")), 10);
	EXPECT_EQ(Refused(TEXT("cap_reached")), 0);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: the spawn table wants 2 karrhare and no actor in this world "
	                             "carries the tag 'spawn:karrhare'; counted no_spawn_point on every pass "
	                             "until one does")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT("sumpbjorn and no actor")), 0);
	EXPECT_EQ(Log.CountContaining(TEXT(": stood up sumphjort (level ")), 12);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: creatures reconciled against content version 7: 0 alive "
	                             "before, 22 wanted, 12 stood up, cap 12, land 2.68 ha, 3 tagged point(s) "
	                             "for 1 creature id(s), seed ")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT(", 1 of 7 entr(ies) can stand")), 1);

	// Another pass stands nothing, counts the pointless heads again and warns no more.
	Ready(MarshBundle(8, "12", Kinds, RowsOf(Kinds)));
	EXPECT_EQ(Standing(), (std::map<std::string, int32>{{"sumphjort", 12}}));
	// The count is of heads and not of passes: 10 at the first and 10 more at this one. The
	// warnings below stay at one for each id.
	EXPECT_EQ(Refused(TEXT("no_spawn_point")), 20);
	EXPECT_EQ(Log.CountContaining(TEXT("carries the tag 'spawn:karrhare'")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("carries the tag 'spawn:")), 5) << "once per id";

	const std::string Metrics = Page();
	const char* Order[] = {
	    "vandrel_zone_creature_spawn_refusals_total{region=\"dezazar\",reason=\"no_health_stat\"} 0\n",
	    "vandrel_zone_creature_spawn_refusals_total{region=\"dezazar\",reason=\"no_spawn_point\"} 20\n",
	    "vandrel_zone_creature_spawn_refusals_total{region=\"dezazar\",reason=\"cap_reached\"} 0\n",
	    "vandrel_zone_creature_spawn_refusals_total{region=\"dezazar\",reason=\"no_creature_row\"} 0\n"};
	// Each search starts where the last one matched, so the four reasons must come in this order
	// on the page, and the reasons that stand at zero must be written out too.
	size_t At = 0;
	for (const char* Line : Order)
	{
		const size_t Found = Metrics.find(Line, At);
		ASSERT_NE(Found, std::string::npos) << Line << Metrics;
		At = Found;
	}
	EXPECT_NE(Metrics.find("vandrel_zone_creatures{region=\"dezazar\",creature=\"sumphjort\"} 12\n"),
	          std::string::npos);
	EXPECT_NE(
	    Metrics.find("vandrel_zone_creature_spawns_total{region=\"dezazar\",creature=\"sumphjort\"} 12\n"),
	    std::string::npos);
	EXPECT_NE(Metrics.find("vandrel_zone_land_ha{region=\"dezazar\"} 2.68\n"), std::string::npos);
	EXPECT_NE(Metrics.find("vandrel_zone_creature_spawn_cap{region=\"dezazar\"} 12\n"), std::string::npos);
}

// The kinds share one cap, and the one that comes first in the table takes its heads first. With a
// cap of 15, myrvarg gets its 8 and leaves 7 for sumphjort, which wanted 8, so a single head is
// refused as cap_reached.
TEST_F(VandrelZoneCreatures, KindsFillInTableOrderUntilTheCapAndOnlyTheDeadAreReplacedAtTheNextPass)
{
	// The points must stand before the first content-ready, because that pass already has to find
	// them; without them myrvarg would be refused for want of a point.
	AddPoint(TEXT("myrvarg"), FVector(0.0, -1500.0, 100.0));
	AddPoint(TEXT("myrvarg"), FVector(1500.0, 1500.0, 100.0));
	const std::vector<FKind> Kinds = MarshKinds("6.0");
	Ready(MarshBundle(7, "15", Kinds, RowsOf(Kinds), 1204));
	EXPECT_EQ(Standing(), (std::map<std::string, int32>{{"myrvarg", 8}, {"sumphjort", 7}}));
	EXPECT_EQ(Refused(TEXT("cap_reached")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT(" (CHANGED)")), 0) << "the first table is never news";
	EXPECT_EQ(GameMode->CreatureState.SpawnTick, 1204);

	// A later tick is logged as a change with every entry; nothing died, so nothing stands.
	Ready(MarshBundle(8, "15", Kinds, RowsOf(Kinds), 1300));
	// The first table had tick 1204. The CHANGED mark comes from the tick moving to 1300, as the
	// kinds and their densities are the same in both bundles.
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: 7 spawn entries, 37.20 creatures/ha total, tick 1300 "
	                                   "(CHANGED)")),
	          1);
	EXPECT_EQ(Log.CountContaining(TEXT("  sumpbjorn: 1.200/ha, groups of 1-3, tick 1300")), 1);
	EXPECT_EQ(Standing(), (std::map<std::string, int32>{{"myrvarg", 8}, {"sumphjort", 7}}));
	EXPECT_EQ(Spawned(TEXT("myrvarg")) + Spawned(TEXT("sumphjort")), 15);
	EXPECT_EQ(Log.CountContaining(TEXT(": 15 alive before, 9 wanted, 0 stood up, cap 15")), 1)
	    << "sumphjort's last head is wanted again and the cap keeps it out";
	EXPECT_EQ(Refused(TEXT("cap_reached")), 2);

	// One death frees a head (and its band); the next pass stands that one and no more.
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		// One myrvarg is enough, and the kind matters: it is first in the table, so the freed head
		// goes back to it and not to the sumphjort that the cap is keeping out.
		if (It->GetCreatureId() == FName(TEXT("myrvarg")))
		{
			const TWeakObjectPtr<AVandrelCreature> Dying(*It);
			ASSERT_NE(GameMode->CreatureState.CreatureLevelBands.Find(Dying), nullptr);
			// 1000 is far above the health in the rows, so one hit kills at any level of the band.
			UGameplayStatics::ApplyDamage(*It, 1000.f, nullptr, nullptr, UDamageType::StaticClass());
			EXPECT_TRUE(It->IsDead());
			EXPECT_EQ(GameMode->CreatureState.CreatureLevelBands.Find(Dying), nullptr);
			break;
		}
	}
	// 15 less the one that died. This also catches a loop that found no myrvarg to kill.
	EXPECT_EQ(GameMode->CreatureState.CreatureLevelBands.Num(), 14);
	Ready(MarshBundle(9, "15", Kinds, RowsOf(Kinds), 1300));
	EXPECT_EQ(Standing(), (std::map<std::string, int32>{{"myrvarg", 8}, {"sumphjort", 7}}));
	// Standing reads the same as before the death, so only the running total shows the
	// replacement: 8 at the first pass and 1 now.
	EXPECT_EQ(Spawned(TEXT("myrvarg")), 9);
}

// One zone goes through each missing piece in turn, so the refusal counts add up across the steps
// and each expectation is a running total. The warnings differ in how often they repeat, which is
// what the version numbers are chosen to show.
TEST_F(VandrelZoneCreatures, RowsPointsHealthCapAndLandThatAreMissingStandNothingAndSaySo)
{
	const FKind Only[] = {{"sumphjort", "5.0907"}};
	// With a single kind in the table the whole cap of 12 is its share, so a failed pass refuses
	// 12 heads.
	const std::vector<FKind> Sumphjort(std::begin(Only), std::end(Only));

	// No row: counted at every pass, warned once for each content version.
	Ready(MarshBundle(7, "12", Sumphjort, {CreatureRow("marsh_deer")}));
	Ready(MarshBundle(8, "12", Sumphjort, {CreatureRow("marsh_deer")}));
	// Version 8 a second time: the heads are counted again, 3 passes of 12 making 36, but the
	// warning is not repeated, so two lines remain, one for 7 and one for 8.
	Ready(MarshBundle(8, "12", Sumphjort, {CreatureRow("marsh_deer")}));
	EXPECT_EQ(Refused(TEXT("no_creature_row")), 36);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("the spawn table names sumphjort and content version 8 carries no such "
	                             "creature; 12 head(s) refused no_creature_row")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT("refused no_creature_row")), 2);

	// A row without health: counted at every pass, warned once.
	Ready(MarshBundle(9, "12", Sumphjort, {CreatureRow("sumphjort", R"({"speed": 300})")}));
	// Version 10 has the same fault as 9 and adds 12 more heads, but no second line: this warning
	// is not renewed by a new version.
	Ready(MarshBundle(10, "12", Sumphjort, {CreatureRow("sumphjort", R"({"speed": 300})")}));
	EXPECT_EQ(Refused(TEXT("no_health_stat")), 24) << "12 heads a pass, by the whole table's share";
	EXPECT_EQ(
	    Log.CountContaining(TEXT("and content version 9 gives it no positive 'health' in creatures.stats")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT("gives it no positive 'health'")), 1);
	EXPECT_TRUE(Standing().empty());

	// No cap row: nothing wanted, nothing counted, warned once.
	const int64 Before = Refused(TEXT("no_health_stat"));
	Ready(MarshBundle(11, "", Sumphjort, {CreatureRow("sumphjort")}));
	// A cap of 0 is treated like a missing one, and it brings no line of its own since version 11
	// has already been warned about.
	Ready(MarshBundle(12, "0", Sumphjort, {CreatureRow("sumphjort")}));
	EXPECT_TRUE(Standing().empty());
	EXPECT_EQ(Refused(TEXT("no_health_stat")), Before);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: content version 11 carries no positive balance_config row "
	                             "creature_spawn_cap_per_zone, so this zone stands up NO creature")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT("carries no positive balance_config row creature_spawn_cap_per_zone")),
	          1);

	// With the cap back, 12 stand (the cap bounds the land's 14).
	Ready(MarshBundle(13, "12", Sumphjort, {CreatureRow("sumphjort")}));
	// 5.0907 per hectare over 2.68 hectares is 13.64, which makes the land's 14; the cap cuts that
	// to 12. Standing them now shows that the earlier refusals left nothing switched off.
	EXPECT_EQ(Standing(), (std::map<std::string, int32>{{"sumphjort", 12}}));
	EXPECT_EQ(Log.CountContaining(TEXT("no actor in this world carries a land_ha:<number> tag")), 0);
}

// Both cases end before any head is worked out, so neither leaves a refusal behind, unlike a kind
// that lacks a row, a point or health.
TEST_F(VandrelZoneCreatures, AMapWithoutLandOrATableStandsNothing)
{
	// The landing map has no land tag.
	ASSERT_NE(StartZone(std::string()), nullptr);
	// The client that SetUp fetched belongs to the marsh zone, which this second StartZone has
	// replaced.
	Content = Client<UVandrelContentClient>();
	// With a point, a row and a cap in place, the missing land is the one thing that can keep the
	// creature from standing.
	AddPoint(TEXT("sumphjort"), FVector(0.0, 0.0, 100.0));
	const FKind Only[] = {{"sumphjort", "5.0907"}};
	const std::vector<FKind> Sumphjort(std::begin(Only), std::end(Only));
	Ready(MarshBundle(7, "12", Sumphjort, {CreatureRow("sumphjort")}));
	Ready(MarshBundle(8, "12", Sumphjort, {CreatureRow("sumphjort")}));
	EXPECT_TRUE(Standing().empty());
	// The map must be empty, which Refused could not show: it gives 0 for a zero entry as well.
	EXPECT_TRUE(GameMode->CreatureState.CreatureSpawnRefusals.IsEmpty());
	EXPECT_EQ(Log.CountContaining(
	              TEXT("zone dezazar: no actor in this world carries a land_ha:<number> tag, so the "
	                   "density cannot become a count and this zone stands up NO creature")),
	          1);
	EXPECT_EQ(GameMode->CreatureState.LandHectares, 0.0);

	// A bundle without the region's table: warned at every content-ready.
	std::string Bundle = BundleWith(9);
	ReplaceArray(Bundle, "spawn_tables", "");
	Ready(Bundle);
	std::string Elsewhere = BundleWith(10);
	const std::string Region = "\"region_id\": \"dezazar\"";
	// Renames the first region_id in the bundle, so a table is present but for another region. It
	// must be reported just as the emptied list above is, which makes two lines.
	Elsewhere.replace(Elsewhere.find(Region), Region.size(), "\"region_id\": \"norrvik\"");
	Ready(Elsewhere);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar has no spawn table in content version ")), 2);
	EXPECT_TRUE(Standing().empty());
}
} // namespace
