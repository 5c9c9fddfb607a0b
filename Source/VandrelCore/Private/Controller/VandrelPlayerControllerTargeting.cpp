// The player's selection on the client: made by a click, Tab, the zone's soft
// pick, a right-click or the HUD preview, cleared by Escape or by the pawn
// vanishing; every attack and cast carries it as a claim.

#include "Camera/PlayerCameraManager.h"
#include "CollisionQueryParams.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "Math/UnrealMathUtility.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelLog.h"
#include "VandrelNpc.h"
#include "VandrelPawnDescription.h"
#include "VandrelPlayerController.h"
#include "VandrelReach.h"
#include "VandrelSelectSource.h"
#include "VandrelTabTargeting.h"

#include <cmath>

namespace VandrelTarget
{
// Completes the "selected ... by ..." log line in SelectPawn. Clear leaves the switch and shares
// the last return, which also catches a value outside the enum, so the function returns a phrase
// for any input.
FString SelectSourceWord(EVandrelSelectSource Source)
{
	switch (Source)
	{
	case EVandrelSelectSource::Click:
		return TEXT("a click");
	case EVandrelSelectSource::Tab:
		return TEXT("Tab");
	case EVandrelSelectSource::SoftPick:
		return TEXT("the zone's soft pick");
	case EVandrelSelectSource::RightClick:
		return TEXT("a right-click");
	case EVandrelSelectSource::HudPreview:
		return TEXT("the HUD preview (a capture switch, not a player)");
	case EVandrelSelectSource::Clear:
		break;
	}
	return TEXT("a clear");
}
} // namespace VandrelTarget

namespace
{
// Creatures, persons and characters can be selected; nothing else.
bool IsSelectableKind(const APawn* Pawn)
{
	return Pawn->IsA<AVandrelCreature>() || Pawn->IsA<AVandrelNpc>() || Pawn->IsA<AVandrelCharacter>();
}
} // namespace

// Forgets the pawns already visited and sets the last press to -1, a time before any the world's
// clock gives. The next Tab then starts a fresh cycle.
void AVandrelPlayerController::ResetTabCycle()
{
	TabCycle.VisitedIds.Empty();
	TabCycle.LastPressSeconds = -1.0;
}

// The one place where a new selection is stored and announced. Null is a valid argument and means
// no selection; a pawn that is being destroyed or of the wrong kind is refused and the old
// selection kept.
void AVandrelPlayerController::SelectPawn(APawn* Pawn, EVandrelSelectSource Source)
{
	if (Pawn != nullptr && (!IsValid(Pawn) || Pawn->IsActorBeingDestroyed() || !IsSelectableKind(Pawn)))
	{
		UE_LOG(LogVandrel, Verbose, TEXT("%s: %s is not selectable; the selection stays"), *GetName(),
		       *Pawn->GetName());
		return;
	}
	// Runs before the check for an unchanged pawn, so clicking the pawn already selected still
	// restarts the Tab cycle. Tab itself must not reset it, or each press would forget which
	// creatures were visited.
	if (Source != EVandrelSelectSource::Tab)
	{
		ResetTabCycle();
	}
	// GetSelectedPawn first drops a selection whose pawn has gone, with its own broadcast.
	// Clearing after that finds null equal to null and returns, so listeners hear of the loss
	// once.
	if (Pawn == GetSelectedPawn())
	{
		return;
	}
	SelectedPawn = Pawn;
	bHasSelection = Pawn != nullptr;
	UE_LOG(LogVandrel, Log, TEXT("%s: selected %s by %s"), *GetName(), *VandrelTarget::DescribePawn(Pawn),
	       *VandrelTarget::SelectSourceWord(Source));
	OnSelectionChanged.Broadcast(Pawn);
}

void AVandrelPlayerController::ClearSelection()
{
	SelectPawn(nullptr, EVandrelSelectSource::Clear);
}

// Not a plain getter: when the selected pawn has gone it clears the selection and broadcasts null
// before returning. bHasSelection tells "nothing was selected" from "the selected pawn vanished",
// two cases in which the reference alone may read null.
APawn* AVandrelPlayerController::GetSelectedPawn()
{
	APawn* Pawn = SelectedPawn.Get();
	if (!bHasSelection || (Pawn != nullptr && IsValid(Pawn) && !Pawn->IsActorBeingDestroyed()))
	{
		return bHasSelection ? Pawn : nullptr;
	}
	// State is cleared before the broadcast, so a listener that calls GetSelectedPawn gets null at
	// once and does not set off a second announcement.
	SelectedPawn = nullptr;
	bHasSelection = false;
	ResetTabCycle();
	UE_LOG(LogVandrel, Log, TEXT("%s: selection cleared -- the selected pawn is gone from this client"),
	       *GetName());
	OnSelectionChanged.Broadcast(nullptr);
	return nullptr;
}

// Builds the claim from GetSelectedPawn, so a vanished pawn is never claimed; asking can therefore
// also raise OnSelectionChanged.
FVandrelTargetChoice AVandrelPlayerController::GetTargetChoice()
{
	FVandrelTargetChoice Claim;
	Claim.Pawn = GetSelectedPawn();
	Claim.bChosen = Claim.Pawn != nullptr;
	return Claim;
}

void AVandrelPlayerController::AdoptAnsweredTarget(APawn* Target, bool bSoftTarget, bool bLatestAnswer)
{
	if (!IsLocalController())
	{
		return;
	}
	// The zone's pick fills an empty selection and never replaces the player's own. An answer that
	// is not the latest is ignored, so a late reply cannot bring back an older target.
	if (!bLatestAnswer || GetSelectedPawn() != nullptr || !bSoftTarget || Target == nullptr ||
	    !IsValid(Target) || Target->IsActorBeingDestroyed())
	{
		return;
	}
	SelectPawn(Target, EVandrelSelectSource::SoftPick);
}

// Gathers facts on each creature in the world, lets NextTabTarget choose an id, and turns that id
// back into a pawn to select. Persons and other characters are not candidates, although a click
// may select them.
void AVandrelPlayerController::TargetNearestEnemy()
{
	if (!IsLocalController())
	{
		return;
	}
	UWorld* World = GetWorld();
	APawn* Own = GetPawn();
	if (Own == nullptr || World == nullptr || PlayerCameraManager == nullptr)
	{
		UE_LOG(LogVandrel, Verbose, TEXT("%s: Tab with no pawn or no camera; nothing to target"), *GetName());
		return;
	}
	const bool bBackwards = IsInputKeyDown(EKeys::LeftShift) || IsInputKeyDown(EKeys::RightShift);
	// Warns once per controller, not on each press.
	if (!bTabSettingsWarned && (TabTargetRangeCentimetres <= 0.0f || TabCycleResetSeconds <= 0.0f))
	{
		bTabSettingsWarned = true;
		UE_LOG(
		    LogVandrel, Warning,
		    TEXT("%s: TabTargetRangeCentimetres %.0f and TabCycleResetSeconds %.1f from "
		         "[/Script/VandrelCore.VandrelPlayerController] in Game.ini; a zero range targets nothing"),
		    *GetName(), TabTargetRangeCentimetres, TabCycleResetSeconds);
	}

	const FVector PawnLocation = Own->GetActorLocation();
	const FVector CameraLocation = PlayerCameraManager->GetCameraLocation();
	int32 Width = 0;
	int32 Height = 0;
	GetViewportSize(Width, Height);
	// Half the screen's diagonal in pixels, about 1101 for 1920 by 1080. The sides are widened to
	// double before multiplying, and the minimum of 1 keeps the division below defined when the
	// viewport has no size.
	const double HalfDiagonal = FMath::Max(
	    1.0, std::sqrt((static_cast<double>(Width) * Width + static_cast<double>(Height) * Height) / 4.0));

	TArray<FVandrelTabCandidate> Candidates;
	TArray<TPair<int32, APawn*>> ById;
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		AVandrelCreature* Creature = *It;
		if (Creature == nullptr || Creature->IsActorBeingDestroyed())
		{
			continue;
		}
		FVandrelTabCandidate Candidate;
		Candidate.Id = Creature->GetInternalIndex();
		Candidate.bAlive = !Creature->IsDead();
		const FVector Location = Creature->GetActorLocation();
		Candidate.DistanceCentimetres = VandrelReach::GroundDistance(PawnLocation, Location);
		Candidate.Name = Creature->GetName();
		FVector2D Screen;
		if (ProjectWorldLocationToScreen(Location, Screen) && Screen.X >= 0.0 && Screen.X <= Width &&
		    Screen.Y >= 0.0 && Screen.Y <= Height)
		{
			Candidate.bOnScreen = true;
			// Not a true angle but the pixel distance from the screen's centre scaled to 90 at a
			// corner. At 1920 by 1080 a creature at the middle of the right edge is 960 pixels
			// out, giving about 78.
			const double DX = Width / 2.0 - Screen.X;
			const double DY = Height / 2.0 - Screen.Y;
			Candidate.ScreenAngle = std::sqrt(DX * DX + DY * DY) * 90.0 / HalfDiagonal;
		}
		else
		{
			// Above the 90 that an on-screen creature can reach, so off-screen ones rank as
			// farther out than all of those.
			Candidate.ScreenAngle = 180.0;
		}
		// The ray is the costly test, so it is spent on living, visible creatures within range.
		if (Candidate.bAlive && Candidate.bOnScreen &&
		    Candidate.DistanceCentimetres <= TabTargetRangeCentimetres)
		{
			FCollisionQueryParams Params(FName(TEXT("VandrelTabTarget")), false, Own);
			// The player's pawn and the creature are both ignored, so a hit means something else
			// stands between them and the camera. The ray starts at the camera because that is
			// where the player looks from.
			Params.AddIgnoredActor(Creature);
			FHitResult Hit;
			Candidate.bInSight =
			    !World->LineTraceSingleByChannel(Hit, CameraLocation, Location, ECC_Visibility, Params);
		}
		Candidates.Add(Candidate);
		ById.Add(TPair<int32, APawn*>(Candidate.Id, Creature));
	}

	APawn* Current = GetSelectedPawn();
	// Id 0 stands for no pawn, both here and in the answer. A selected person has an id that
	// matches no candidate, since the list holds creatures.
	const int32 CurrentId = Current != nullptr ? Current->GetInternalIndex() : 0;
	const int32 Chosen =
	    VandrelTarget::NextTabTarget(Candidates, CurrentId, bBackwards, World->GetRealTimeSeconds(),
	                                 TabTargetRangeCentimetres, TabCycleResetSeconds, TabCycle);
	if (Chosen != 0)
	{
		for (const TPair<int32, APawn*>& Entry : ById)
		{
			if (Entry.Key == Chosen)
			{
				// The Tab source keeps the cycle's memory alive for the next press.
				SelectPawn(Entry.Value, EVandrelSelectSource::Tab);
				return;
			}
		}
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: %s found no creature to target among %d; the selection stays"),
	       *GetName(), bBackwards ? TEXT("Shift-Tab") : TEXT("Tab"), Candidates.Num());
}
