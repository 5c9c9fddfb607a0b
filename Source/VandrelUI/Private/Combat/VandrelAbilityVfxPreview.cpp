// The capture switch -VandrelAbilityVfxPreview=<ability id>: a mire wolf stood
// in front of the camera, the local pawn's cast of the ability sent at it
// through the action cue (and, for a damaging ability, the wolf's hit), and the
// world paused 0.3 s after the cue with the drawn pieces in the settled line.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Camera/PlayerCameraManager.h"
#include "Engine/GameInstance.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "VandrelAbility.h"
#include "VandrelAbilityVfx.h"
#include "VandrelAbilityVfxSet.h"
#include "VandrelActionCueComponent.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelUILog.h"

namespace
{
const FName GroundTraceTag(TEXT("VandrelAbilityVfxPreviewGround"));
const FName DamageIntent(TEXT("damage"));

// Built in code rather than looked up in the content, so the wolf can stand before any content
// rows have arrived.
FVandrelCreatureDefinition PreviewWolf()
{
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	return Definition;
}

FString Place(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}
} // namespace

AVandrelCreature* UVandrelAbilityVfx::GetPreviewCreature() const
{
	return PreviewCreature.Get();
}

// Runs one stage per call and returns until its time has come: turn the view at 3 s, stand the
// wolf at 5 s, send the cues, then settle and pause. The bPreview flags remember which stages are
// done, so each happens once. Nothing moves on without a world, a camera manager and a pawn.
void UVandrelAbilityVfx::StepPreview()
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
	APlayerController* Controller =
	    GameInstance != nullptr ? GameInstance->GetFirstLocalPlayerController() : nullptr;
	APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
	if (World == nullptr || Controller == nullptr || Controller->PlayerCameraManager == nullptr ||
	    Pawn == nullptr)
	{
		return;
	}

	if (!bPreviewFaced && Clock >= 3.0)
	{
		const FRotator Now = Controller->GetControlRotation();
		Controller->SetControlRotation(FRotator(-10.0, Now.Yaw + 180.0, 0.0));
		bPreviewFaced = true;
	}

	if (!bPreviewStood)
	{
		if (Clock < 5.0)
		{
			return;
		}
		const FVector Camera = Controller->PlayerCameraManager->GetCameraLocation();
		FVector Forward = Controller->PlayerCameraManager->GetCameraRotation().Vector();
		// Only the heading counts. A camera looking straight up or down leaves nothing after Z is
		// dropped, so +X stands in.
		Forward.Z = 0.0;
		Forward = Forward.SizeSquared2D() > 1e-8 ? Forward.GetSafeNormal() : FVector(1.0, 0.0, 0.0);
		const FVector Right = FVector::CrossProduct(FVector(0.0, 0.0, 1.0), Forward);
		// Candidates in order of preference: two about 566 cm away to the right and left, two
		// about 710 cm away, and straight ahead last. If the view to each one is blocked, the loop
		// ends with Spot on the last, 650 cm ahead.
		const FVector Offsets[] = {Forward * 460.0 + Right * 330.0, Forward * 460.0 - Right * 330.0,
		                           Forward * 600.0 + Right * 380.0, Forward * 600.0 - Right * 380.0,
		                           Forward * 650.0};
		const FCollisionQueryParams Query(GroundTraceTag, true, Pawn);
		FVector Spot;
		for (const FVector& Offset : Offsets)
		{
			const FVector Point = Pawn->GetActorLocation() + Offset;
			FHitResult Ground;
			// The trace runs from 800 cm above the point to 3000 cm below it. On a miss, the 96 cm
			// taken off here and the 96 cm added for Stand cancel out, so the wolf stands at the
			// pawn's own height.
			Spot = World->LineTraceSingleByChannel(Ground, Point + FVector(0.0, 0.0, 800.0),
			                                       Point - FVector(0.0, 0.0, 3000.0), ECC_Visibility, Query)
			           ? Ground.ImpactPoint
			           : Point - FVector(0.0, 0.0, 96.0);
			FHitResult Between;
			if (!World->LineTraceSingleByChannel(Between, Camera, Spot + FVector(0.0, 0.0, 60.0),
			                                     ECC_Visibility, Query))
			{
				break;
			}
		}

		// The menu the shell shows over a standalone world would cover the picture.
		TArray<UUserWidget*> Menus;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Menus, UVandrelMainMenuWidget::StaticClass(),
		                                              false);
		for (UUserWidget* Menu : Menus)
		{
			Menu->SetVisibility(ESlateVisibility::Collapsed);
		}

		// Construction is held back so that InitialiseFromDefinition runs before FinishSpawning.
		// AlwaysSpawn keeps an overlap at the spot from refusing the wolf.
		FActorSpawnParameters Deferred;
		Deferred.bDeferConstruction = true;
		Deferred.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		const FVector Stand = Spot + FVector(0.0, 0.0, 96.0);
		// A quarter turn from the view shows the wolf side-on: with the camera at yaw 0 it faces
		// yaw 90, across the picture.
		const FRotator Facing(0.0, Forward.Rotation().Yaw + 90.0, 0.0);
		AVandrelCreature* Wolf = World->SpawnActor<AVandrelCreature>(Stand, Facing, Deferred);
		if (Wolf == nullptr)
		{
			UE_LOG(LogVandrelUI, Error, TEXT("ability vfx: the preview could not spawn its creature"));
			PreviewAbility = FName();
			return;
		}
		Wolf->InitialiseFromDefinition(PreviewWolf(), 7);
		Wolf->FinishSpawning(FTransform(Facing, Stand));
		if (UCharacterMovementComponent* Movement = Wolf->GetCharacterMovement())
		{
			// Without a movement mode the wolf neither walks nor falls from where it was placed.
			Movement->SetMovementMode(MOVE_None);
		}
		FVector Towards = Wolf->GetActorLocation() - Pawn->GetActorLocation();
		Towards.Z = 0.0;
		if (Towards.SizeSquared2D() > 1e-8)
		{
			Pawn->SetActorRotation(FRotator(0.0, Towards.Rotation().Yaw, 0.0));
		}
		PreviewCreature = Wolf;
		PreviewCueTime = Clock;
		PreviewStoodAt = Clock;
		bPreviewStood = true;
		UE_LOG(LogVandrelUI, Log, TEXT("ability vfx: preview '%s' stood %s at %s"),
		       *PreviewAbility.ToString(), *Wolf->GetName(), *Place(Wolf->GetActorLocation()));
		return;
	}

	if (!bPreviewCued)
	{
		if (Clock < PreviewCueTime + 0.5)
		{
			return;
		}
		UVandrelAbilityVfxSet* Set = nullptr;
		const EVandrelVfxResolution State = ResolveAbility(PreviewAbility, Set);
		// A missing row is an answer only once sets have been requested; before that it may just
		// mean that nothing was asked for yet.
		const bool bReady = State != EVandrelVfxResolution::Loading &&
		                    (State != EVandrelVfxResolution::NoRow || !Requested.IsEmpty());
		// The wait is bounded: 90 s after the wolf stood, the cue goes out whatever the
		// resolution, and the log names that state.
		if (!bReady && Clock - PreviewStoodAt < 90.0)
		{
			if (Requested.IsEmpty())
			{
				RequestSets();
			}
			return;
		}
		const UVandrelContentClient* Content = GameInstance->GetSubsystem<UVandrelContentClient>();
		FVandrelAbility Row;
		const bool bHasRow = Content != nullptr && Content->FindAbility(PreviewAbility, Row);
		AVandrelCreature* Wolf = PreviewCreature.Get();
		VandrelActionCue::Send(Pawn, EVandrelActionCueKind::Cast, Wolf, 0.0f, PreviewAbility);
		// The hit travels the other way, with the wolf as the actor and the pawn as the other
		// party.
		if (bHasRow && Row.Intent == DamageIntent && Wolf != nullptr)
		{
			VandrelActionCue::Send(Wolf, EVandrelActionCueKind::Hit, Pawn, 8.0f, PreviewAbility);
		}
		bPreviewCued = true;
		UE_LOG(LogVandrelUI, Log, TEXT("ability vfx: preview '%s' cued at %.2f s -- row %s, set %s"),
		       *PreviewAbility.ToString(), Clock - PreviewStoodAt,
		       bHasRow && !Row.VfxRef.IsNull() ? *Row.VfxRef.ToString() : TEXT("(none)"),
		       *VandrelAbilityVfx::ResolutionWord(State));
		// From here on the cue's moment is PreviewCueTime + 0.5. A cue at clock 6.0 stores 5.5,
		// and the settling test against 5.5 + 0.8 passes from 6.3, which is 0.3 s after the cue.
		PreviewCueTime = Clock - 0.5;
		return;
	}

	if (Clock < PreviewCueTime + 0.8)
	{
		return;
	}
	bPreviewSettled = true;
	// The pause can be refused, so its result goes into the settled line instead of being assumed.
	const bool bPaused = Controller->SetPause(true);
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("ability vfx: ability vfx preview settled -- ability=%s at %.2f s after the cue, %d linger(s) "
	         "standing, drawn: %s; the world is %s"),
	    *PreviewAbility.ToString(), Clock - (PreviewCueTime + 0.5), Lingers.Num(),
	    PreviewDrawn.IsEmpty() ? TEXT("nothing") : *PreviewDrawn,
	    bPaused ? TEXT("paused for the photograph") : TEXT("NOT paused"));
}
