// Resuming the saved position: a character that left a zone arrives again
// where it left, when that place is in this zone's region and still a safe
// floor; otherwise it stays at its arrival start. Every judgement ends in one
// of six verdicts, counted for the metrics page.

#include "CollisionQueryParams.h"
#include "Components/CapsuleComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"

#include <algorithm>
#include <cmath>

namespace
{
const FName ResumeFloorTag(TEXT("VandrelResumeFloor"));

FString LocationText(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}

bool IsUsablePoint(const FVector& Point)
{
	// Copied into an array so that one loop applies the same test to all three axes.
	const double Axes[] = {Point.X, Point.Y, Point.Z};
	for (const double Axis : Axes)
	{
		// The finite test has to stand beside the limit, because a NaN compares false with
		// everything and would pass the limit alone. The limit itself is allowed: an axis of
		// 1000000.0 or -1000000.0 passes, 1000000.5 does not.
		if (!std::isfinite(Axis) || std::fabs(Axis) > VandrelResume::LargestCoordinate)
		{
			return false;
		}
	}
	return true;
}
} // namespace

namespace VandrelResume
{
const TCHAR* VerdictWord(EVandrelResumeVerdict Verdict)
{
	// The switch has no default; a value outside the enum leaves it and gets the word of Unusable
	// from the last return.
	switch (Verdict)
	{
	case EVandrelResumeVerdict::Resumed:
		return TEXT("resumed");
	case EVandrelResumeVerdict::FirstJoin:
		return TEXT("first_join");
	case EVandrelResumeVerdict::OtherRegion:
		return TEXT("other_region");
	case EVandrelResumeVerdict::Unusable:
		return TEXT("unusable");
	case EVandrelResumeVerdict::NoFloor:
		return TEXT("no_floor");
	case EVandrelResumeVerdict::InsideGeometry:
		return TEXT("inside_geometry");
	}
	return TEXT("unusable");
}
} // namespace VandrelResume

// To the saved position when it is in this region and a safe floor; else the start.
void AVandrelGameMode::ResumeSavedPosition(APlayerController* Controller, APawn* Pawn)
{
	const FString Who = Controller != nullptr ? Controller->GetName() : FString(TEXT("None"));
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	// A null controller ends here too, since State is then null. This exit counts no verdict,
	// because without an admitted character there is nothing to judge.
	if (State == nullptr || !State->IsAdmitted())
	{
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: %s has no admitted character, so there is no saved position to judge"),
		       *RegionText(), *Who);
		return;
	}
	// The verdict's numeric value is the index into ResumeCounts, so the enum must stay contiguous
	// from 0 and the array must have a slot for every value.
	const auto Count = [this](EVandrelResumeVerdict Verdict)
	{ ++AdmissionState.ResumeCounts[static_cast<int32>(Verdict)]; };
	FVandrelResumePoint Saved;
	// The point is taken out of the map before it is judged, so it is used at most once: a refused
	// point is gone as well, and a second call for the same key would count FirstJoin.
	// SeatAdmission or SeatOverPreviousSession must have stored it beforehand.
	if (!AdmissionState.ResumePositions.RemoveAndCopyValue(FVandrelPlayerKey(Controller), Saved))
	{
		Count(EVandrelResumeVerdict::FirstJoin);
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: %s has no saved position; seated at its arrival start"),
		       *RegionText(), *Who);
		return;
	}
	const FString ZoneRegion = RegionForServices();
	// An empty region is refused first, so an unstamped point cannot match a zone whose own region
	// is empty. A point stored by SeatOverPreviousSession carries RegionForServices() of this zone
	// and so passes.
	if (Saved.Region.IsEmpty() || !Saved.Region.Equals(ZoneRegion, ESearchCase::CaseSensitive))
	{
		Count(EVandrelResumeVerdict::OtherRegion);
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: %s's saved position is in %s, not %s; seated at its arrival start"),
		       *RegionText(), *Who, Saved.Region.IsEmpty() ? TEXT("an unstamped row") : *Saved.Region,
		       *ZoneRegion);
		return;
	}
	ACharacter* Character = Cast<ACharacter>(Pawn);
	// The capsule is needed further down to lift the pawn's centre above the floor. A null pawn
	// gives a null capsule and takes the same exit.
	UCapsuleComponent* Capsule = Character != nullptr ? Character->GetCapsuleComponent() : nullptr;
	if (Capsule == nullptr)
	{
		// The position itself may be fine; what cannot be judged is where this
		// pawn would stand, so the line says that and not that the point is bad.
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: %s's pawn %s is not an ACharacter, so its capsule cannot be measured and its saved "
		        "position cannot be judged"),
		    *RegionText(), *Who, Pawn != nullptr ? *Pawn->GetName() : TEXT("None"));
		Count(EVandrelResumeVerdict::Unusable);
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT("zone %s: %s's saved position %s was not judged, because its pawn cannot stand on a floor "
		         "there; seated at its arrival start"),
		    *RegionText(), *Who, *LocationText(Saved.Position));
		return;
	}
	// Must come before the trace, whose end points are computed from this position.
	if (!IsUsablePoint(Saved.Position))
	{
		Count(EVandrelResumeVerdict::Unusable);
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: %s's saved position %s is not a usable vector; seated at its arrival start"),
		       *RegionText(), *Who, *LocationText(Saved.Position));
		return;
	}

	UWorld* World = GetWorld();
	FHitResult Hit;
	// The trace starts above the saved point so that a floor slightly higher than it is still
	// found. A saved Z of 100 is searched from 150 down to -400.
	const FVector Start = Saved.Position + FVector(0.0, 0.0, VandrelResume::TraceAbove);
	const FVector End = Saved.Position - FVector(0.0, 0.0, VandrelResume::TraceBelow);
	// Simple collision is traced, and the pawn itself is ignored.
	const FCollisionQueryParams Query(ResumeFloorTag, false, Pawn);
	// Only WorldStatic objects are asked for, so other pawns and movable things are never taken
	// for a floor. With no world bHit stays false and the verdict is NoFloor.
	const bool bHit = World != nullptr &&
	                  World->LineTraceSingleByObjectType(Hit, Start, End,
	                                                     FCollisionObjectQueryParams(ECC_WorldStatic), Query);
	if (bHit)
	{
		const UPrimitiveComponent* Floor = Hit.GetComponent();
		// A query by object type reports a hit whatever that object's responses are, so whether it
		// holds a pawn up is asked separately. Only the nearest hit is looked at: if it lets pawns
		// through, the search does not go on below it and the verdict is NoFloor.
		if (Floor != nullptr && Floor->GetCollisionResponseToChannel(ECC_Pawn) == ECR_Block)
		{
			const double HalfHeight = Capsule->GetScaledCapsuleHalfHeight();
			// An actor location is the capsule's centre, so half the height is added to the floor.
			// With a floor at Z 10 and a half height of 88, the destination is 10 + 88 + 2 = 100.
			const FVector Destination(Hit.ImpactPoint.X, Hit.ImpactPoint.Y,
			                          Hit.ImpactPoint.Z + HalfHeight + VandrelResume::Clearance);
			// TeleportTo returns false when the pawn does not fit there, and then leaves it at its
			// arrival start.
			if (Pawn->TeleportTo(Destination, Pawn->GetActorRotation()))
			{
				Count(EVandrelResumeVerdict::Resumed);
				// Read back from the pawn, because the engine may shift a teleport slightly to
				// make it fit; the logged distance is to where the pawn really stands.
				const FVector Now = Pawn->GetActorLocation();
				UE_LOG(LogVandrelServer, Log,
				       TEXT("zone %s: %s resumed at %s, %.1f uu from where character %s left (saved in %s at "
				            "%s)"),
				       *RegionText(), *Who, *LocationText(Now), FVector::Dist(Now, Saved.Position),
				       *State->GetCharacterId(), *Saved.Region,
				       Saved.RecordedAt.IsEmpty() ? TEXT("an unrecorded time") : *Saved.RecordedAt);
				return;
			}
			Count(EVandrelResumeVerdict::InsideGeometry);
			UE_LOG(
			    LogVandrelServer, Log,
			    TEXT("zone %s: the saved position %s for %s is inside geometry; seated at its arrival start"),
			    *RegionText(), *LocationText(Saved.Position), *Who);
			return;
		}
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT(
		        "zone %s: the WorldStatic hit under the saved position %s for %s is %s, which does not block "
		        "pawns, so it is not a floor"),
		    *RegionText(), *LocationText(Saved.Position), *Who,
		    Floor != nullptr ? *Floor->GetName() : TEXT("a hit with no component"));
	}
	// Reached both when the trace hit nothing and when what it hit does not block pawns.
	Count(EVandrelResumeVerdict::NoFloor);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: no floor within %.0f uu under the saved position %s for %s; seated at its arrival "
	            "start"),
	       *RegionText(), VandrelResume::TraceBelow, *LocationText(Saved.Position), *Who);
}
