/*
 * Decides what the HUD says about a target: its level words, whether a slot is out of range and
 * whether another pawn is a friend. The range rule itself is left to VandrelCombat. Friendship is
 * read from both pawns' player states, and the catalogue is needed only when their peoples differ.
 */
#include "VandrelHudTarget.h"

#include "GameFramework/Pawn.h"
#include "VandrelContentClient.h"
#include "VandrelPlayerState.h"
#include "VandrelTargetJudgement.h"

namespace VandrelHudTarget
{
FString PlateLevelWords(int32 Level)
{
	return Level >= 1 ? FString::Printf(TEXT("Level %d"), Level) : FString();
}

FString TargetLevelWords(bool bDead, int32 Level)
{
	return bDead ? FString(TEXT("Dead")) : PlateLevelWords(Level);
}

bool IsSlotOutOfRange(FName TargetKind, bool bHasSelection, bool bKindAllows, double DistanceCm,
                      float MinRangeM, float RangeM)
{
	const bool bJudged = TargetKind == FName(TEXT("enemy")) || TargetKind == FName(TEXT("ally"));
	// A slot that is not judged reads as in range. The negated comparison also turns away a range
	// that is NaN.
	if (!bJudged || !bHasSelection || !bKindAllows || !(RangeM > 0.f))
	{
		return false;
	}
	// The limits come in metres and the distance in centimetres, so the limits are converted
	// first; a non-null reason means out of range.
	return VandrelCombat::RangeReason(static_cast<float>(DistanceCm),
	                                  VandrelCombat::RangeCentimetres(MinRangeM),
	                                  VandrelCombat::RangeCentimetres(RangeM)) != nullptr;
}

namespace
{
// The faction of a people in the catalogue; empty when it has none.
FString FactionOf(const UVandrelContentClient& Content, FName PeopleId)
{
	const FString Id = PeopleId.ToString();
	for (const FVandrelCatalogueEntry& People : Content.GetPeoples())
	{
		if (People.Id.Equals(Id, ESearchCase::IgnoreCase))
		{
			return People.FactionId;
		}
	}
	return FString();
}
} // namespace

bool IsFriendOf(const APawn* Own, const APawn* Other, const UVandrelContentClient* Content)
{
	const AVandrelPlayerState* Mine =
	    Own != nullptr ? Cast<AVandrelPlayerState>(Own->GetPlayerState()) : nullptr;
	const AVandrelPlayerState* Theirs =
	    Other != nullptr ? Cast<AVandrelPlayerState>(Other->GetPlayerState()) : nullptr;
	// A pawn without an AVandrelPlayerState is never a friend.
	if (Mine == nullptr || Theirs == nullptr || Mine->GetPeopleId().IsNone())
	{
		return false;
	}
	if (Mine->GetPeopleId() == Theirs->GetPeopleId())
	{
		return true;
	}
	if (Content == nullptr)
	{
		return false;
	}
	const FString Side = FactionOf(*Content, Mine->GetPeopleId());
	// Two peoples without a faction would both read as empty and compare equal, so an empty side
	// is ruled out first.
	return !Side.IsEmpty() &&
	       Side.Equals(FactionOf(*Content, Theirs->GetPeopleId()), ESearchCase::IgnoreCase);
}
} // namespace VandrelHudTarget
