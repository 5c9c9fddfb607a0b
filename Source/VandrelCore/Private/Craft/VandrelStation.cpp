/*
 * Finds crafting stations by the tags on a world's actors and judges whether a pawn stands near
 * enough to one. FindStations turns tags into points, JudgeStation reduces those points to a
 * verdict, and the text functions turn the verdict into a reason word or a sentence. The judging
 * works on plain values and reads no world itself.
 */
#include "VandrelStation.h"

#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "VandrelIdText.h"
#include "VandrelReach.h"

namespace VandrelCraft
{
namespace
{
const TCHAR* const StationTagPrefix = TEXT("station:");
// Must match the length of the prefix above, since this many characters are cut off a tag to leave
// the id.
constexpr int32 StationTagPrefixLen = 8;

FString Spaced(FName StationId)
{
	FString Text = StationId.ToString();
	Text.ReplaceInline(TEXT("_"), TEXT(" "), ESearchCase::CaseSensitive);
	return Text;
}
} // namespace

FName StationTag(FName StationId)
{
	return FName(StationTagPrefix + StationId.ToString());
}

FName StationIdFromTag(FName Tag)
{
	if (Tag.IsNone())
	{
		return FName();
	}
	const FString Text = Tag.ToString();
	// A tag that is the bare prefix carries no id, hence the "<=". Case is ignored because FName
	// itself compares without case.
	if (Text.Len() <= StationTagPrefixLen || !Text.StartsWith(StationTagPrefix, ESearchCase::IgnoreCase))
	{
		return FName();
	}
	return FName(Text.RightChop(StationTagPrefixLen));
}

TArray<FVandrelStationPoint> FindStations(const UWorld* World)
{
	TArray<FVandrelStationPoint> Points;
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		// An actor with two station tags gives two points at the same place.
		for (const FName& Tag : It->Tags)
		{
			const FName StationId = StationIdFromTag(Tag);
			if (!StationId.IsNone())
			{
				FVandrelStationPoint& Point = Points.AddDefaulted_GetRef();
				Point.StationId = StationId;
				Point.Location = It->GetActorLocation();
			}
		}
	}
	return Points;
}

FVandrelStationJudgement JudgeStation(FName StationId, const TArray<FVandrelStationPoint>& Stations,
                                      bool bHasPawn, const FVector& PawnLocation, double Reach)
{
	FVandrelStationJudgement Judgement;
	if (StationId.IsNone())
	{
		return Judgement;
	}
	// A negative value means nothing measured yet, so the first matching point is taken whatever
	// its distance.
	double Nearest = -1.0;
	for (const FVandrelStationPoint& Point : Stations)
	{
		if (Point.StationId != StationId)
		{
			continue;
		}
		// Counted even without a pawn, so that a region with no such station is told apart from a
		// player with no body.
		++Judgement.Count;
		if (bHasPawn)
		{
			const double Distance = VandrelReach::GroundDistance(PawnLocation, Point.Location);
			if (Nearest < 0.0 || Distance < Nearest)
			{
				Nearest = Distance;
			}
		}
	}
	if (Judgement.Count == 0)
	{
		Judgement.Verdict = EVandrelStationVerdict::NoStation;
		return Judgement;
	}
	// Comes before the pawn test, so without a positive reach the verdict is NotJudged even for a
	// player with no pawn. The negated form also catches a NaN reach.
	if (!(Reach > 0.0))
	{
		Judgement.Verdict = EVandrelStationVerdict::NotJudged;
		return Judgement;
	}
	if (!bHasPawn)
	{
		Judgement.Verdict = EVandrelStationVerdict::NotAtStation;
		return Judgement;
	}
	// With matching stations at 500 and 120 and a Reach of 200, Count is 2, Nearest is 120 and the
	// verdict is AtStation.
	Judgement.NearestDistance = Nearest;
	Judgement.Verdict = VandrelReach::IsDistanceWithin(Nearest, Reach) ? EVandrelStationVerdict::AtStation
	                                                                   : EVandrelStationVerdict::NotAtStation;
	return Judgement;
}

const TCHAR* StationReason(const FVandrelStationJudgement& Judgement)
{
	switch (Judgement.Verdict)
	{
	case EVandrelStationVerdict::NoStation:
		return TEXT("no_station");
	case EVandrelStationVerdict::NotAtStation:
		return TEXT("not_at_station");
	case EVandrelStationVerdict::NotNeeded:
	case EVandrelStationVerdict::AtStation:
	case EVandrelStationVerdict::NotJudged:
		break;
	}
	// Null means the station does not stand in the way, which includes NotJudged;
	// StationRequirementLine relies on this to stay empty.
	return nullptr;
}

FString StationRequirementLine(FName StationId, const FVandrelStationJudgement& Judgement)
{
	if (StationReason(Judgement) == nullptr)
	{
		return FString();
	}
	return FString::Printf(TEXT("Requires %s"), *VandrelText::TitleFromId(StationId));
}

FString StationRefusalText(FName StationId, const FVandrelStationJudgement& Judgement, double Reach)
{
	const FString Article = VandrelText::WithArticle(StationId);
	if (Judgement.Verdict == EVandrelStationVerdict::NoStation)
	{
		return FString::Printf(
		    TEXT("Not at %s: this recipe is made at %s, and there is no %s in this region."), *Article,
		    *Article, *Spaced(StationId));
	}
	if (Judgement.Verdict != EVandrelStationVerdict::NotAtStation)
	{
		return FString();
	}
	if (Judgement.NearestDistance < 0.0)
	{
		return FString::Printf(TEXT("Not at %s: you have no body in the world to stand at one."), *Article);
	}
	return FString::Printf(
	    TEXT("Not at %s: the nearest %s is %.0f units away, and you must stand within %.0f of it."), *Article,
	    *Spaced(StationId), Judgement.NearestDistance, Reach);
}
} // namespace VandrelCraft
