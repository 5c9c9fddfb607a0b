// Crafting stations: actors of the zone's world tagged "station:<kind>". The
// zone keeps no list of them: every content-ready and every craft that needs
// one walks every actor again, so a station placed or removed while the zone
// runs is seen at once. Each kind a recipe names is reported once in the
// zone's life; a craft stands at its station when the nearest of its kind is
// within crafting_station_reach_uu on the ground plane.

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelIdText.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelStation.h"

namespace
{
const FName StationReachRow(TEXT("crafting_station_reach_uu"));

FString LocationText(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}
} // namespace

void AVandrelGameMode::StandUpStations(UVandrelContentClient* Content)
{
	if (Content == nullptr)
	{
		return;
	}
	const TArray<FVandrelStationPoint> Points = VandrelCraft::FindStations(GetWorld());
	for (const auto& [Id, Recipe] : Content->GetRecipes())
	{
		if (Recipe.Station.IsNone() || CraftState.ReportedStations.Contains(Recipe.Station))
		{
			continue;
		}
		CraftState.ReportedStations.Add(Recipe.Station);
		const FString Tag = VandrelCraft::StationTag(Recipe.Station).ToString();
		int32 Count = 0;
		FVector First = FVector::ZeroVector;
		for (const FVandrelStationPoint& Point : Points)
		{
			if (Point.StationId == Recipe.Station)
			{
				First = Count == 0 ? Point.Location : First;
				++Count;
			}
		}
		if (Count > 0)
		{
			UE_LOG(
			    LogVandrelServer, Log,
			    TEXT("zone %s: station '%s' stands at %d point(s) tagged '%s', the first at %s; a craft of a "
			         "recipe naming it is judged against crafting_station_reach_uu (VDL-0214)"),
			    *RegionText(), *Recipe.Station.ToString(), Count, *Tag, *LocationText(First));
		}
		else
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: recipes in content version %d name station '%s' and no actor in this world "
			            "carries the tag '%s'; every craft of such a recipe here is refused no_station "
			            "(VDL-0214)"),
			       *RegionText(), Content->GetContentVersion(), *Recipe.Station.ToString(), *Tag);
		}
	}
}

// True to let the craft go on; false when it has been refused already.
bool AVandrelGameMode::JudgeCraftStation(APlayerController* Controller, FName RecipeId, int32 Attempt,
                                         FName Station)
{
	if (Station.IsNone() || Controller == nullptr)
	{
		return true;
	}
	const UVandrelContentClient* Content = GetContentClient();
	double Reach = 0.0;
	if (Content == nullptr || !Content->FindBalanceNumber(StationReachRow, Reach) || !(Reach > 0.0))
	{
		Reach = 0.0;
	}
	const APawn* Pawn = Controller->GetPawn();
	const USceneComponent* Root = Pawn != nullptr ? Pawn->GetRootComponent() : nullptr;
	const FVector Where = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
	const FVandrelStationJudgement Judgement = VandrelCraft::JudgeStation(
	    Station, VandrelCraft::FindStations(GetWorld()), Pawn != nullptr, Where, Reach);
	switch (Judgement.Verdict)
	{
	case EVandrelStationVerdict::AtStation:
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: craft of %s for %s (attempt %d) is at %s, %.0f of %.0f uu"), *RegionText(),
		       *RecipeId.ToString(), *Controller->GetName(), Attempt, *VandrelText::WithArticle(Station),
		       Judgement.NearestDistance, Reach);
		return true;
	case EVandrelStationVerdict::NoStation:
	case EVandrelStationVerdict::NotAtStation:
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: craft of %s for %s (attempt %d) at the station: %s"),
		       *RegionText(), *RecipeId.ToString(), *Controller->GetName(), Attempt,
		       *VandrelCraft::StationRefusalText(Station, Judgement, Reach));
		RefuseCraft(Controller, RecipeId, Attempt, FName(VandrelCraft::StationReason(Judgement)),
		            VandrelCraft::StationRequirementLine(Station, Judgement));
		return false;
	case EVandrelStationVerdict::NotJudged:
		if (VandrelZone::SayOnce(CraftState.bSaidNoStationReachRow))
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: content version %d carries no positive balance_config row %s, so a craft at a "
			         "station that stands in this world is NOT judged for reach until the bundle carries "
			         "one; vandrel_zone_crafting_station_reach_uu reads 0 meanwhile. Said once."),
			    *RegionText(), Content != nullptr ? Content->GetContentVersion() : 0,
			    *StationReachRow.ToString());
		}
		return true;
	default:
		return true;
	}
}
