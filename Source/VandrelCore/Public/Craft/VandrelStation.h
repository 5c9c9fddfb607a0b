#pragma once

// Where a recipe may be crafted: any actor tagged "station:<id>" is a station
// of that kind, and a pawn stands at one when the nearest of its kind is within
// reach on the ground plane (heights ignored, exactly at the reach inside). The
// zone's craft keeper refuses with these words and lines, and the crafting
// window previews the same judgement. Nothing here keeps state or logs.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"
#include "VandrelStationJudgement.h"

class UWorld;

namespace VandrelCraft
{
// "station:" followed by the id: "station:forge".
FName StationTag(FName StationId);

// The id after "station:" (the prefix matched ignoring case, with at least one
// character after it): "STATION:herb_bench" gives herb_bench; "station:",
// "npc:smith" and "stationforge" give None.
FName StationIdFromTag(FName Tag);

// One point per station tag of every actor the world's actor walk yields, in
// the order met; an actor with two station tags is two stations at one place.
// Empty for a null world. Reads the world: call it where the world may be read.
TArray<FVandrelStationPoint> FindStations(const UWorld* World);

// Judges a pawn at PawnLocation (bHasPawn false: no pawn to measure from)
// against the stations of StationId's kind (ids compared ignoring case). In
// this order: None is NotNeeded; no such station in the region NoStation (even
// without a reach); a reach not above 0 (or not a number) NotJudged; no pawn
// NotAtStation; else AtStation when the nearest is within Reach.
FVandrelStationJudgement JudgeStation(FName StationId, const TArray<FVandrelStationPoint>& Stations,
                                      bool bHasPawn, const FVector& PawnLocation, double Reach);

// no_station for NoStation, not_at_station for NotAtStation, and null (no word
// at all) for every other verdict.
const TCHAR* StationReason(const FVandrelStationJudgement& Judgement);

// "Requires Forge" (the id as a title) for NoStation and NotAtStation; empty
// for the rest.
FString StationRequirementLine(FName StationId, const FVandrelStationJudgement& Judgement);

// The player's sentence for NoStation and NotAtStation ("Not at a forge: the
// nearest forge is 812 units away, and you must stand within 400 of it.");
// empty for the rest.
FString StationRefusalText(FName StationId, const FVandrelStationJudgement& Judgement, double Reach);
} // namespace VandrelCraft
