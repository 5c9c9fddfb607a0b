// The region's creatures at every content-ready: the spawn table logged, then
// the creatures standing counted against the table's targets and only the
// shortfall stood up, one head at a time, until the zone's cap. A pass never
// moves or removes a creature that stands, and nothing replaces one that died
// until the next content-ready: the ecosystem decides what lives here, and a
// zone that refilled itself between publishes would hide its deaths from it.

#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "HAL/PlatformTime.h"
#include "Math/RandomStream.h"
#include "Math/UnrealMathUtility.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelGameMode.h"
#include "VandrelHunters.h"
#include "VandrelLevelBand.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelSpawnCap.h"
#include "VandrelSpawnDraws.h"
#include "VandrelSpawnTable.h"
#include "VandrelSpawnTags.h"

#include <algorithm>
#include <cmath>

namespace
{
const FName NoCreatureRow(TEXT("no_creature_row"));
const FName NoSpawnPoint(TEXT("no_spawn_point"));
const FName NoHealthStat(TEXT("no_health_stat"));
const FName CapReached(TEXT("cap_reached"));
const FName HealthStat(TEXT("health"));
const FName CapRow(TEXT("creature_spawn_cap_per_zone"));

float RowHealth(const FVandrelCreatureDefinition& Row)
{
	const float* Health = Row.Stats.Find(HealthStat);
	return Health != nullptr ? *Health : 0.0f;
}

FVector PointLocation(const AActor* Point)
{
	return Point->GetRootComponent() != nullptr ? Point->GetActorLocation() : FVector::ZeroVector;
}
// What one stand-up pass reads of the bundle and the map, and what it counts.
struct FSpawnPass
{
	int32 Version = 0;
	int32 Cap = 0;
	float Land = 0.0f;
	TMap<FName, TArray<AActor*>> Points;
	int32 PointCount = 0;
	TSet<FName> Standable;
	TMap<FName, int32> Alive;
	int32 AliveBefore = 0;
	int32 Wanted = 0;
	int32 StoodUp = 0;
};

// The zone's cap from creature_spawn_cap_per_zone, halves up; 0 (said once)
// without a positive row.
int32 ReadSpawnCap(const UVandrelContentClient& Content, FVandrelCreatureState& Creatures,
                   const FString& Region)
{
	double CapValue = 0.0;
	if (Content.FindBalanceNumber(CapRow, CapValue) && CapValue > 0.0)
	{
		return static_cast<int32>(std::min(std::floor(CapValue + 0.5), 2147483647.0));
	}
	if (VandrelZone::SayOnce(Creatures.bSaidNoSpawnCap))
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: content version %d carries no positive balance_config row %s, so this zone "
		            "stands up NO creature (every target is zero, so no refusal is counted either) until the "
		            "bundle carries one"),
		       *Region, Content.GetContentVersion(), *CapRow.ToString());
	}
	return 0;
}

// The map's tags: the land, and every kind's points in the order the world's
// actors come.
void ReadSpawnTags(UWorld& World, FSpawnPass& Pass)
{
	for (TActorIterator<AActor> It(&World); It; ++It)
	{
		AActor* Actor = *It;
		if (Actor == nullptr)
		{
			continue;
		}
		for (const FName& Tag : Actor->Tags)
		{
			FName CreatureId;
			if (VandrelZone::ParseLandArea(Tag, Pass.Land))
			{
				continue;
			}
			if (VandrelZone::ParseSpawnPoint(Tag, CreatureId))
			{
				Pass.Points.FindOrAdd(CreatureId).Add(Actor);
				++Pass.PointCount;
			}
		}
	}
}

// The entries that can stand (a row, a point and a positive health), which
// share the cap between them.
TSet<FName> StandableEntries(const FVandrelSpawnTable& Table, const UVandrelContentClient& Content,
                             const FSpawnPass& Pass)
{
	TSet<FName> Standable;
	for (const FVandrelSpawnEntry& Entry : Table.Entries)
	{
		FVandrelCreatureDefinition Row;
		const TArray<AActor*>* Found = Pass.Points.Find(Entry.CreatureId);
		if (Content.FindCreature(Entry.CreatureId, Row) && Found != nullptr && Found->Num() > 0 &&
		    RowHealth(Row) > 0.0f)
		{
			Standable.Add(Entry.CreatureId);
		}
	}
	return Standable;
}

// The living creatures standing before the pass, by id.
void CountStanding(UWorld& World, FSpawnPass& Pass)
{
	for (TActorIterator<AVandrelCreature> It(&World); It; ++It)
	{
		const AVandrelCreature* Creature = *It;
		if (IsValid(Creature) && !Creature->IsDead())
		{
			++Pass.Alive.FindOrAdd(Creature->GetCreatureId(), 0);
			++Pass.AliveBefore;
		}
	}
}

// Counts and says why an entry's missing heads cannot stand, if they cannot:
// no creature row, no spawn point, no positive health, in that order.
bool JudgeSpawnEntry(AVandrelGameMode& GameMode, FName Id, int32 Heads, int32 Target,
                     const UVandrelContentClient& Content, const FSpawnPass& Pass,
                     FVandrelCreatureDefinition& OutRow)
{
	if (!Content.FindCreature(Id, OutRow))
	{
		GameMode.CountSpawnRefusal(NoCreatureRow, Heads);
		// Every content check hands the held version on again: a line per
		// pass would repeat for as long as the version stands.
		const FString Said = FString::Printf(TEXT("%s@%d"), *Id.ToString().ToLower(), Pass.Version);
		if (!VandrelZone::SayOnceFor(GameMode.CreatureState.CreatureRowWarned, Said))
		{
			return false;
		}
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the spawn table names %s and content version %d carries no such creature; "
		            "%d head(s) refused no_creature_row"),
		       *GameMode.GetRegionId().ToString(), *Id.ToString(), Pass.Version, Heads);
		return false;
	}
	const TArray<AActor*>* IdPoints = Pass.Points.Find(Id);
	if (IdPoints == nullptr || IdPoints->IsEmpty())
	{
		GameMode.CountSpawnRefusal(NoSpawnPoint, Heads);
		if (VandrelZone::SayOnceFor(GameMode.CreatureState.SpawnPointWarned, Id))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: the spawn table wants %d %s and no actor in this world carries the tag "
			            "'%s'; counted no_spawn_point on every pass until one does"),
			       *GameMode.GetRegionId().ToString(), Target, *Id.ToString(),
			       *VandrelCreatures::SpawnTag(Id).ToString());
		}
		return false;
	}
	if (!Pass.Standable.Contains(Id))
	{
		GameMode.CountSpawnRefusal(NoHealthStat, Heads);
		if (VandrelZone::SayOnceFor(GameMode.CreatureState.HealthStatWarned, Id))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: the spawn table wants %d %s and content version %d gives it no positive "
			            "'%s' in creatures.stats; counted no_health_stat on every pass until a publish "
			            "does, and its share of the cap goes to the entries that can stand"),
			       *GameMode.GetRegionId().ToString(), Target, *Id.ToString(), Pass.Version,
			       *HealthStat.ToString());
		}
		return false;
	}
	return true;
}

// Stands an entry's missing heads up at its points, one at a time, until the
// zone's cap; each is handed to the hunters when the zone keeps them.
void StandUpHeads(AVandrelGameMode& GameMode, UWorld& World, FVandrelHunters* Hunters, FName Id, int32 Heads,
                  const FVandrelCreatureDefinition& Row, const TArray<AActor*>& IdPoints,
                  FRandomStream& Stream, FSpawnPass& Pass)
{
	for (int32 Head = 0; Head < Heads; ++Head)
	{
		if (Pass.AliveBefore + Pass.StoodUp >= Pass.Cap)
		{
			GameMode.CountSpawnRefusal(CapReached, Heads - Head);
			return;
		}
		const int32 PointIndex =
		    std::min(static_cast<int32>(Stream.GetFraction() * static_cast<float>(IdPoints.Num())),
		             IdPoints.Num() - 1);
		AActor* Point = IdPoints[PointIndex];
		const FVector Location = PointLocation(Point);
		const FRotator Facing(0.0, static_cast<double>(Stream.GetFraction()) * 360.0, 0.0);
		const FTransform Where(Facing, Location, FVector::OneVector);
		AVandrelCreature* Creature = World.SpawnActorDeferred<AVandrelCreature>(
		    AVandrelCreature::StaticClass(), Where, nullptr, nullptr,
		    ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn);
		if (Creature == nullptr)
		{
			UE_LOG(LogVandrelServer, Error,
			       TEXT("zone %s: SpawnActorDeferred answered null for %s at %s, which the engine does not "
			            "do for a valid class and a finite transform"),
			       *GameMode.GetRegionId().ToString(), *Id.ToString(), *Location.ToString());
			return;
		}
		const int32 Level = VandrelCreatures::DrawInRange(Row.LevelMin, Row.LevelMax, Stream);
		if (!GameMode.InitialiseStoodCreature(Creature, Row, Level))
		{
			Creature->Destroy();
			GameMode.CountSpawnRefusal(NoHealthStat, Heads - Head);
			return;
		}
		Creature->FinishSpawning(Where);
		++Pass.StoodUp;
		++GameMode.CreatureState.CreatureSpawns.FindOrAdd(Id, 0);
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: stood up %s (level %d) at %s from spawn point %s"),
		       *GameMode.GetRegionId().ToString(), *Id.ToString(), Level, *Location.ToString(),
		       *Point->GetName());
		if (Hunters != nullptr)
		{
			Hunters->Offer(Creature);
		}
	}
}
} // namespace

void AVandrelGameMode::LogSpawnTable(UVandrelContentClient* Content)
{
	FVandrelSpawnTable Table;
	if (Content == nullptr || !Content->FindSpawnTable(RegionId, Table))
	{
		UE_LOG(LogVandrelServer, Warning, TEXT("zone %s has no spawn table in content version %d"),
		       *RegionText(), Content != nullptr ? Content->GetContentVersion() : 0);
		return;
	}
	float DensitySum = 0.0f;
	int64 HighestTick = 0;
	for (const FVandrelSpawnEntry& Entry : Table.Entries)
	{
		DensitySum += Entry.Density;
		HighestTick = std::max(HighestTick, Entry.UpdatedByTick);
	}
	const bool bChanged = CreatureState.SpawnTick != 0 && CreatureState.SpawnTick < HighestTick;
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: %d spawn entries, %.2f creatures/ha total, tick %lld%s"),
	       *RegionText(), Table.Entries.Num(), DensitySum, HighestTick,
	       bChanged ? TEXT(" (CHANGED)") : TEXT(""));
	if (bChanged)
	{
		for (const FVandrelSpawnEntry& Entry : Table.Entries)
		{
			UE_LOG(LogVandrelServer, Log, TEXT("  %s: %.3f/ha, groups of %d-%d, tick %lld"),
			       *Entry.CreatureId.ToString(), Entry.Density, Entry.GroupMin, Entry.GroupMax,
			       Entry.UpdatedByTick);
		}
	}
	CreatureState.SpawnTick = HighestTick;
}

// Adds Heads under Reason when there is at least one.
void AVandrelGameMode::CountSpawnRefusal(FName Reason, int32 Heads)
{
	if (Heads >= 1)
	{
		CreatureState.CreatureSpawnRefusals.FindOrAdd(Reason, 0) += Heads;
	}
}

// Initialises a creature just spawned from Row at Level and records its
// band; false when the creature refuses the row.
bool AVandrelGameMode::InitialiseStoodCreature(AVandrelCreature* Creature,
                                               const FVandrelCreatureDefinition& Row, int32 Level)
{
	if (Creature == nullptr || !Creature->InitialiseFromDefinition(Row, Level))
	{
		return false;
	}
	for (auto It = CreatureState.CreatureLevelBands.CreateIterator(); It; ++It)
	{
		if (!It->Key.IsValid())
		{
			It.RemoveCurrent();
		}
	}
	FVandrelLevelBand Band;
	VandrelZone::ClampLevelBand(Band, Row.LevelMin, Row.LevelMax);
	CreatureState.CreatureLevelBands.Add(TWeakObjectPtr<AVandrelCreature>(Creature), Band);
	return true;
}

void AVandrelGameMode::StandUpCreatures(UVandrelContentClient* Content)
{
	UWorld* World = GetWorld();
	FVandrelSpawnTable Table;
	if (World == nullptr || !HasAuthority() || Content == nullptr ||
	    !Content->FindSpawnTable(RegionId, Table))
	{
		return;
	}
	FSpawnPass Pass;
	Pass.Version = Content->GetContentVersion();
	Pass.Cap = ReadSpawnCap(*Content, CreatureState, RegionText());
	ReadSpawnTags(*World, Pass);
	CreatureState.LandHectares = Pass.Land;
	if (!(Pass.Land > 0.0f) && VandrelZone::SayOnce(CreatureState.bSaidNoLandArea))
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: no actor in this world carries a %s<number> tag, so the density cannot become a "
		         "count and this zone stands up NO creature; make_dezazar's place_zone_facts writes it"),
		    *RegionText(), VandrelZone::LandAreaPrefix);
	}
	Pass.Standable = StandableEntries(Table, *Content, Pass);
	CountStanding(*World, Pass);

	const int32 Seed = static_cast<int32>(static_cast<uint32>(FPlatformTime::Cycles64() & 0xffffffffu));
	FRandomStream Stream(Seed);
	for (const FVandrelSpawnEntry& Entry : Table.Entries)
	{
		const FName Id = Entry.CreatureId;
		const int32 Target =
		    VandrelZone::EntrySpawnTarget(Pass.Cap, Entry, Table.Entries, Pass.Standable, Pass.Land);
		const int32* Standing = Pass.Alive.Find(Id);
		const int32 Heads = Target - (Standing != nullptr ? *Standing : 0);
		if (Heads < 1)
		{
			continue;
		}
		Pass.Wanted += Heads;
		FVandrelCreatureDefinition Row;
		const TArray<AActor*>* IdPoints = Pass.Points.Find(Id);
		if (JudgeSpawnEntry(*this, Id, Heads, Target, *Content, Pass, Row))
		{
			StandUpHeads(*this, *World, HuntKeeper.Get(), Id, Heads, Row, *IdPoints, Stream, Pass);
		}
	}

	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT("zone %s: creatures reconciled against content version %d: %d alive before, %d wanted, %d stood "
	         "up, cap %d, land %.2f ha, %d tagged point(s) for %d creature id(s), seed %d, %d of %d "
	         "entr(ies) can stand"),
	    *RegionText(), Pass.Version, Pass.AliveBefore, Pass.Wanted, Pass.StoodUp, Pass.Cap, Pass.Land,
	    Pass.PointCount, Pass.Points.Num(), Seed, Pass.Standable.Num(), Table.Entries.Num());
}
