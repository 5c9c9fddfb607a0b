// The people of the zone: at every content version the bundle's persons of
// this region who are not yet standing are stood on the map's "npc:" points,
// on the floor under each point. Nobody is moved, refreshed or removed by a
// later pass; a person whose row or point was missing stands at the first pass
// that finds both. Each problem is logged once per game mode.

#include "Components/SceneComponent.h"
#include "Engine/TargetPoint.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelNpc.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelTalkLines.h"

#include <vector>

namespace
{
const FName SeatPersonTraceTag(TEXT("VandrelSeatPerson"));
// The point's tag prefix, matched exactly as written.
const FString PersonTagPrefix(TEXT("npc:"));
// The floor is looked for from a little above the point to well below it.
constexpr double FloorSearchAbove = 50.0;
constexpr double FloorSearchBelow = 400.0;
// The person's capsule half-height, and one unit so it starts clear of the floor.
constexpr double SeatAboveFloor = 96.0 + 1.0;

FString WrittenLocation(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}

bool IsStanding(const AActor* Actor)
{
	return Actor != nullptr && !Actor->IsActorBeingDestroyed();
}
} // namespace

void AVandrelGameMode::StandUpPeople(UVandrelContentClient* Content)
{
	UWorld* World = GetWorld();
	if (World == nullptr || !HasAuthority() || Content == nullptr)
	{
		return;
	}
	const int32 Version = Content->GetContentVersion();
	const TMap<FName, FVandrelNpcDefinition>& Npcs = Content->GetNpcs();
	if (Npcs.IsEmpty())
	{
		if (VandrelZone::SayOnce(PeopleState.bSaidNoPeople))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: content version %d carries no npcs, so this zone stands nobody up; every "
			            "press at a person is refused no_such_person until the bundle carries them"),
			       *RegionText(), Version);
		}
		PeopleState.PeopleStanding = 0;
		PeopleState.PeopleWithoutPoint = 0;
		return;
	}

	// Marker to point; of several points with one marker the last walked wins.
	TMap<FName, ATargetPoint*> Points;
	for (TActorIterator<ATargetPoint> It(World); It; ++It)
	{
		ATargetPoint* Point = *It;
		if (!IsStanding(Point))
		{
			continue;
		}
		for (const FName& Tag : Point->Tags)
		{
			const FString Text = Tag.ToString();
			if (Text.StartsWith(PersonTagPrefix, ESearchCase::CaseSensitive) &&
			    Text.Len() > PersonTagPrefix.Len())
			{
				Points.Add(FName(*Text.Mid(PersonTagPrefix.Len())), Point);
			}
		}
	}

	TSet<FName> Standing;
	for (TActorIterator<AVandrelNpc> It(World); It; ++It)
	{
		if (IsStanding(*It))
		{
			Standing.Add((*It)->GetNpcId());
		}
	}

	int32 StoodUp = 0;
	int32 WithoutPoint = 0;
	for (const auto& [Id, Row] : Npcs)
	{
		if (!Row.RegionId.IsNone() && Row.RegionId != RegionId)
		{
			continue;
		}
		if (Standing.Contains(Row.Id))
		{
			continue;
		}
		if (ATargetPoint* const* Point = Points.Find(Row.Marker))
		{
			StoodUp += SeatPerson(Row, **Point) ? 1 : 0;
			continue;
		}
		++WithoutPoint;
		if (VandrelZone::SayOnceFor(PeopleState.MarkersSaidWithoutPoint, Row.Marker))
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: the bundle names %s (%s) with marker '%s' and no actor in this world carries "
			         "the tag '%s'; counted on vandrel_zone_people_without_point on every pass until one "
			         "does"),
			    *RegionText(), *Row.Id.ToString(), *Row.DisplayName, *Row.Marker.ToString(),
			    *VandrelTalk::NpcTag(Row.Marker).ToString());
		}
	}

	// Rows of every region count as carrying a marker here.
	TSet<FName> RowMarkers;
	for (const auto& [Id, Row] : Npcs)
	{
		RowMarkers.Add(Row.Marker);
	}
	for (const auto& [Marker, Point] : Points)
	{
		if (!RowMarkers.Contains(Marker) &&
		    VandrelZone::SayOnceFor(PeopleState.PointMarkersSaidWithoutPerson, Marker))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: the map carries a point tagged '%s' and content version %d names no person "
			            "with marker '%s'; nobody stands there"),
			       *RegionText(), *VandrelTalk::NpcTag(Marker).ToString(), Version, *Marker.ToString());
		}
	}

	int32 Now = 0;
	for (TActorIterator<AVandrelNpc> It(World); It; ++It)
	{
		Now += IsStanding(*It) ? 1 : 0;
	}
	PeopleState.PeopleStanding = Now;
	PeopleState.PeopleWithoutPoint = WithoutPoint;
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT("zone %s: people reconciled against content version %d: %d standing, %d stood up this pass, %d "
	         "named with no point, %d point(s) tagged npc:"),
	    *RegionText(), Version, PeopleState.PeopleStanding, StoodUp, PeopleState.PeopleWithoutPoint,
	    Points.Num());
}

// Stands Row's person on the floor under Point; false when nobody stood.
bool AVandrelGameMode::SeatPerson(const FVandrelNpcDefinition& Row, const ATargetPoint& Point)
{
	UWorld* World = GetWorld();
	const USceneComponent* Root = Point.GetRootComponent();
	const FVector At = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;

	FHitResult Hit;
	const FCollisionQueryParams Query(SeatPersonTraceTag, false);
	const bool bFloor =
	    World->LineTraceSingleByChannel(Hit, At + FVector(0.0, 0.0, FloorSearchAbove),
	                                    At - FVector(0.0, 0.0, FloorSearchBelow), ECC_Visibility, Query);
	const double Height = bFloor ? Hit.ImpactPoint.Z + SeatAboveFloor : At.Z;
	const FTransform Transform(Point.GetActorRotation(), FVector(At.X, At.Y, Height), FVector(1.0, 1.0, 1.0));

	AVandrelNpc* Person =
	    World->SpawnActorDeferred<AVandrelNpc>(AVandrelNpc::StaticClass(), Transform, nullptr, nullptr,
	                                           ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
	if (Person == nullptr)
	{
		UE_LOG(LogVandrelServer, Error, TEXT("zone %s: SpawnActorDeferred answered null for person %s at %s"),
		       *RegionText(), *Row.Id.ToString(), *WrittenLocation(Transform.GetLocation()));
		return false;
	}
	if (!Person->InitialiseFromContent(Row))
	{
		Person->Destroy();
		return false;
	}
	Person->FinishSpawning(Transform);
	const FVector Stood = Person->GetActorLocation();
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: stood up %s (%s, people %s) at %s from point %s, %.0f uu under "
	            "the point"),
	       *RegionText(), *Row.Id.ToString(), *Row.DisplayName, *Row.PeopleId.ToString(),
	       *WrittenLocation(Stood), *Point.GetName(), At.Z - Stood.Z);
	return true;
}

// The standing person whose id is NpcId; null for None, without a world or
// when nobody stands so.
AVandrelNpc* AVandrelGameMode::FindPersonActor(FName NpcId) const
{
	const UWorld* World = GetWorld();
	if (World == nullptr || NpcId.IsNone())
	{
		return nullptr;
	}
	for (TActorIterator<AVandrelNpc> It(World); It; ++It)
	{
		if (IsStanding(*It) && (*It)->GetNpcId() == NpcId)
		{
			return *It;
		}
	}
	return nullptr;
}
