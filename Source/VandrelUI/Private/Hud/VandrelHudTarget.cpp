/*
 * Words the target's level and judges range and friendship for the HUD. The judgements gather
 * their inputs here and leave the decision to the shared combat functions, so the display follows
 * the same rules as a cast. A case that cannot be judged answers false: no range tint, no friend.
 */
#include "VandrelHudTarget.h"

#include "GameFramework/Pawn.h"
#include "VandrelCatalogueEntry.h"
#include "VandrelContentClient.h"
#include "VandrelPlayerState.h"
#include "VandrelSides.h"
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
	// Written as a negated comparison so that a reach that is not a number is also left unjudged.
	if (!bJudged || !bHasSelection || !bKindAllows || !(RangeM > 0.f))
	{
		return false;
	}
	return VandrelCombat::RangeReason(static_cast<float>(DistanceCm),
	                                  VandrelCombat::RangeCentimetres(MinRangeM),
	                                  VandrelCombat::RangeCentimetres(RangeM)) != nullptr;
}

bool IsFriendOf(const APawn* Own, const APawn* Other, const UVandrelContentClient* Content)
{
	// A null pawn, a pawn without a player state and one with another class of state all end as
	// null here, and so as no friend.
	const AVandrelPlayerState* Mine =
	    Own != nullptr ? Cast<AVandrelPlayerState>(Own->GetPlayerState()) : nullptr;
	const AVandrelPlayerState* Theirs =
	    Other != nullptr ? Cast<AVandrelPlayerState>(Other->GetPlayerState()) : nullptr;
	if (Mine == nullptr || Theirs == nullptr)
	{
		return false;
	}
	// The zone's comparison of an ally cast's sides, over the same catalogue.
	const auto SideOf = [Content](FName PeopleId) {
		// Without a catalogue both sides are empty, which leaves only a shared people to make two
		// players friends.
		return Content != nullptr ? VandrelCatalogue::SideOfPeople(Content->GetPeoples(), PeopleId)
		                          : FString();
	};
	bool bSideKnown = false;
	bool bSameSide = false;
	VandrelCombat::CompareSides(Mine->GetPeopleId(), Theirs->GetPeopleId(), SideOf(Mine->GetPeopleId()),
	                            SideOf(Theirs->GetPeopleId()), bSideKnown, bSameSide);
	return bSideKnown && bSameSide;
}
} // namespace VandrelHudTarget
