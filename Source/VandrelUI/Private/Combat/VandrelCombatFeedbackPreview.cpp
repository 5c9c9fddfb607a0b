// The capture switch -VandrelCombatPreview=<stage>: a mire wolf stood in front
// of the camera and struck for real through the engine's damage entry, on a
// feedback clock that lands every blow and the settle on their planned times
// whatever the frame rate, then frozen with the world paused for the picture.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/HitResult.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCharacter.h"
#include "VandrelCombatFeedback.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelUILog.h"

#include <limits>

namespace
{
const FName GroundTraceTag(TEXT("VandrelCombatPreviewGround"));

FVandrelCreatureDefinition PreviewWolf()
{
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	// If damage lands unaltered, the death stage's blows of 8, 12 and 100 add up to exactly this
	// 120, so the last one empties the pool; the numbers stage takes 29 and leaves 91.
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	return Definition;
}

FString Place(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}

// A plain actor whose root is a static mesh: the ground and the bare causer of
// a preview without a pawn.
AActor* SpawnMeshActor(UWorld& World, const FVector& Location, const FRotator& Rotation, UStaticMesh* Mesh)
{
	AActor* Actor = World.SpawnActor<AActor>(Location, Rotation);
	if (Actor == nullptr)
	{
		return nullptr;
	}
	UStaticMeshComponent* Body = NewObject<UStaticMeshComponent>(Actor, FName(TEXT("StaticMeshComponent0")));
	// Set before registration: a static component refuses to be moved during play, and the actor
	// is placed just below.
	Body->SetMobility(EComponentMobility::Movable);
	Actor->SetRootComponent(Body);
	Body->RegisterComponent();
	// A plain actor has no root when it spawns, so nothing holds the spawn transform; it has to be
	// applied again once the root exists.
	Actor->SetActorLocationAndRotation(Location, Rotation);
	if (Mesh != nullptr)
	{
		Body->SetStaticMesh(Mesh);
	}
	return Actor;
}
} // namespace

AVandrelCreature* UVandrelCombatFeedback::GetPreviewCreature() const
{
	return PreviewCreature.Get();
}

// An unknown name returns before any member is touched, so an earlier arming stays as it was. The
// events are copied here, while StagePreview looks the settle time up again once the start is
// known.
bool UVandrelCombatFeedback::ArmPreview(const FString& StageName)
{
	const FVandrelPreviewPlan Plan = VandrelCombatFeedback::FindPreviewStage(StageName, DeathFallSeconds);
	if (!Plan.bFound)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("combat feedback: -VandrelCombatPreview=%s names no stage. Try standing, hit, numbers, "
		            "death, "
		            "down or wake."),
		       *StageName);
		return false;
	}
	PreviewStage = StageName;
	PreviewEvents = Plan.Events;
	bPreviewBitesPlayer = Plan.bBitesPlayer;
	bPreviewWake = Plan.bWake;
	// Filled for every stage but read only in a wake stage, where the plan's SettleSeconds is the
	// bare margin of 1.0 s, counted from the waking.
	PreviewWakeMargin = Plan.SettleSeconds;
	PreviewNextEvent = 0;
	bPreviewStaged = false;
	bPreviewTurned = false;
	bPreviewFrozen = false;
	bPreviewSawDown = false;
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("combat feedback: -VandrelCombatPreview=%s is a capture switch and not what a player would "
	            "see; a "
	            "mire wolf will stand in front of the camera and be hit for real"),
	       *StageName);
	return true;
}

// Until the stage stands, the clock runs freely and each call tries the staging first. The call
// that succeeds goes straight on to the timed advance below. After a failed spawn the stage name
// is empty and the clock simply keeps running.
void UVandrelCombatFeedback::AdvancePreviewClock(float DeltaTime)
{
	if (!bPreviewStaged)
	{
		StepPreview();
		if (!bPreviewStaged || PreviewStage.IsEmpty())
		{
			Clock += DeltaTime;
			return;
		}
	}
	// Flashes, falls and numbers take their age from this clock, so holding it holds them all as
	// they are.
	if (bPreviewFrozen)
	{
		return;
	}
	// Never past the settle, nor past the next blow: each lands on its own time.
	double Next = Clock + DeltaTime;
	// In a wake stage the settle is the largest double until the pawn wakes, so until then this
	// bound changes nothing.
	Next = FMath::Min(Next, PreviewSettleAt);
	if (PreviewNextEvent < PreviewEvents.Num())
	{
		// With the hit stage stood at 5.0, blows are due at 5.3 and 5.4 and the settle at 5.46. A
		// half-second frame moves the clock from 5.0 only to 5.3, the next ones to 5.4 and then
		// 5.46.
		Next = FMath::Min(Next, PreviewStageStart + PreviewEvents[PreviewNextEvent].Seconds);
	}
	// A planned time already behind the clock must not pull it back, or every age measured from it
	// would shrink.
	Clock = FMath::Max(Clock, Next);
	StepPreview();
}

// StagePreview uses the world, controller and camera manager unchecked, so these guards must stay
// ahead of it. One step either stages or plays blows, never both.
void UVandrelCombatFeedback::StepPreview()
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
	APlayerController* Controller =
	    GameInstance != nullptr ? GameInstance->GetFirstLocalPlayerController() : nullptr;
	if (World == nullptr || Controller == nullptr || Controller->PlayerCameraManager == nullptr ||
	    PreviewStage.IsEmpty())
	{
		return;
	}
	if (!bPreviewStaged)
	{
		StagePreview();
		return;
	}
	APawn* Pawn = Controller->GetPawn();
	AVandrelCreature* Wolf = PreviewCreature.Get();
	// AdvancePreviewClock stops on this same sum of start and seconds, so the two compare equal
	// and the blow is struck in that very step.
	while (Wolf != nullptr && PreviewNextEvent < PreviewEvents.Num() &&
	       PreviewStageStart + PreviewEvents[PreviewNextEvent].Seconds <= Clock)
	{
		// Copied and counted off before the blow, so the event is spent whatever the damage call
		// sets off.
		const FVandrelPreviewEvent Event = PreviewEvents[PreviewNextEvent++];
		if (bPreviewBitesPlayer)
		{
			// Without a pawn the event is still spent, but nothing is struck.
			if (Pawn != nullptr)
			{
				VandrelActionCue::Send(Wolf, EVandrelActionCueKind::Swing, Pawn, 0.0f, NAME_None);
				UGameplayStatics::ApplyDamage(Pawn, Event.Amount, nullptr, Wolf, UDamageType::StaticClass());
			}
		}
		else if (Event.Amount > 0.0f)
		{
			UGameplayStatics::ApplyDamage(Wolf, Event.Amount, Controller, PreviewAttacker.Get(),
			                              UDamageType::StaticClass());
		}
		else
		{
			// An amount of zero, as in the first event of the hit stage, deals no damage and only
			// sends this cue.
			VandrelActionCue::SendThrottled(Wolf, PreviewAttacker.Get(), 0.0);
		}
	}
	const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Pawn);
	// The largest double marks a settle not yet planned. Once the waking has set a real time, this
	// watch no longer runs.
	if (bPreviewWake && !bPreviewFrozen && PreviewSettleAt == std::numeric_limits<double>::max())
	{
		// A pool of no size does not count as down, so a pawn whose health has not been set up is
		// not taken for a dead one.
		const bool bDown =
		    Character != nullptr && Character->GetMaxHealth() > 0.0f && Character->GetHealth() <= 0.0f;
		if (bDown)
		{
			// Remembered because a pawn that has not been bitten yet also has health; only health
			// after this flag means a waking.
			bPreviewSawDown = true;
		}
		else if (bPreviewSawDown)
		{
			PreviewSettleAt = Clock + PreviewWakeMargin;
			UE_LOG(LogVandrelUI, Log,
			       TEXT("combat feedback: preview '%s' saw the local pawn woken at %s, %.2f s after the "
			            "stage stood; "
			            "settling %.2f s from now"),
			       *PreviewStage, *Place(Pawn->GetActorLocation()), Clock - PreviewStageStart,
			       PreviewWakeMargin);
		}
	}
	if (bPreviewFrozen || Clock < PreviewSettleAt)
	{
		return;
	}
	// Set before the pause is asked for, and whatever the answer: if the world refuses to pause,
	// the feedback clock still stands still and this report is written once.
	bPreviewFrozen = true;
	const bool bPaused = Controller->SetPause(true);
	const FVandrelFlashState* State = FindFlashState(Wolf);
	// A start of -1 means no flash. Without the test, a clock of 0.1 would give an age of 1.1,
	// which a long enough FlashSeconds would count as drawn.
	const bool bFlashing = State != nullptr && State->FlashStart > -1.0 &&
	                       VandrelCombatFeedback::FlashDraws(Clock - State->FlashStart, FlashSeconds);
	const bool bDown = State != nullptr && State->bFallen;
	// The death stage settles 0.05 s after the fall's full length, so a fall begun by the last
	// blow reads 1.00 here.
	const float Over =
	    bDown ? VandrelCombatFeedback::FallFraction(Clock - State->FallStart, DeathFallSeconds) : 0.0f;
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("combat feedback: combat preview settled -- stage=%s at %.2f s, %d number(s) up, flashing=%s, "
	         "down=%s (%.2f of the way over); the clock is frozen here for the photograph, and the world is "
	         "%s"),
	    *PreviewStage, Clock - PreviewStageStart, Numbers.Num(), bFlashing ? TEXT("yes") : TEXT("no"),
	    bDown ? TEXT("yes") : TEXT("no"), Over,
	    bPaused ? TEXT("paused, so no timer takes the body")
	            : TEXT("NOT paused (a zone client, or a game mode that refuses)"));
	if (bPreviewBitesPlayer)
	{
		// The bitten pawn's fall is kept apart from the creature records, so the report above,
		// which is about the wolf, does not cover it.
		const FVandrelFlashState* Fall = FindPlayerFall(Pawn);
		const bool bPawnDown = Fall != nullptr && Fall->bFallen;
		const float PawnOver =
		    bPawnDown ? VandrelCombatFeedback::FallFraction(Clock - Fall->FallStart, DeathFallSeconds) : 0.0f;
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT("combat feedback: combat preview settled -- player=%s down=%s (%.2f of the way over), pool "
		         "%.0f/%.0f at %s"),
		    Pawn != nullptr ? *Pawn->GetName() : TEXT("None"), bPawnDown ? TEXT("yes") : TEXT("no"), PawnOver,
		    Character != nullptr ? Character->GetHealth() : 0.0f,
		    Character != nullptr ? Character->GetMaxHealth() : 0.0f,
		    Pawn != nullptr ? *Place(Pawn->GetActorLocation()) : TEXT("(none)"));
	}
}

// Returning before bPreviewStaged is set means "try again next step", which is how the waits on
// the clock work.
void UVandrelCombatFeedback::StagePreview()
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance->GetWorld();
	APlayerController* Controller = GameInstance->GetFirstLocalPlayerController();
	APawn* Pawn = Controller->GetPawn();
	if (Pawn != nullptr)
	{
		// The view is turned once, at 3 s, and the camera is read at 5 s, which leaves it time to
		// follow. Without the flag the view would spin half a turn on each step.
		if (Clock >= 3.0 && !bPreviewTurned)
		{
			const FRotator Now = Controller->GetControlRotation();
			Controller->SetControlRotation(FRotator(-10.0, Now.Yaw + 180.0, 0.0));
			bPreviewTurned = true;
		}
		if (Clock < 5.0)
		{
			return;
		}
	}
	else if (Clock < 0.25)
	{
		return;
	}

	const FVector Camera = Controller->PlayerCameraManager->GetCameraLocation();
	const FRotator View = Controller->PlayerCameraManager->GetCameraRotation();
	FVector Forward = View.Vector();
	Forward.Z = 0.0;
	// A camera looking straight up or down leaves almost nothing on the ground plane to normalise,
	// so world X stands in.
	Forward = Forward.SizeSquared2D() > 1e-8 ? Forward.GetSafeNormal() : FVector(1.0, 0.0, 0.0);
	// Up cross forward is right in Unreal's left-handed axes: forward (1,0,0) gives (0,1,0).
	const FVector Right = FVector::CrossProduct(FVector(0.0, 0.0, 1.0), Forward);
	const double Yaw = Forward.Rotation().Yaw;

	TArray<UUserWidget*> Menus;
	// The final false also finds menus nested in other widgets, not just top-level ones.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Menus, UVandrelMainMenuWidget::StaticClass(), false);
	for (UUserWidget* Menu : Menus)
	{
		Menu->SetVisibility(ESlateVisibility::Collapsed);
	}

	FVector Spot;
	if (Pawn != nullptr)
	{
		FCollisionQueryParams Ground(GroundTraceTag, true, Pawn);
		// Tried in order, and the first one in view wins: near right, near left, the same pair
		// further out, then straight ahead.
		const FVector Offsets[] = {Forward * 320.0 + Right * 200.0, Forward * 320.0 - Right * 200.0,
		                           Forward * 480.0 + Right * 260.0, Forward * 480.0 - Right * 260.0,
		                           Forward * 600.0};
		bool bSeen = false;
		for (const FVector& Offset : Offsets)
		{
			const FVector Point = Pawn->GetActorLocation() + Offset;
			FHitResult Hit;
			// Looks for ground from 800 above the pawn's height to 3000 below it. With no hit, the
			// spot is taken as 96 below the pawn's own location.
			Spot = World->LineTraceSingleByChannel(Hit, Point + FVector(0.0, 0.0, 800.0),
			                                       Point - FVector(0.0, 0.0, 3000.0), ECC_Visibility, Ground)
			           ? Hit.ImpactPoint
			           : Point - FVector(0.0, 0.0, 96.0);
			FHitResult Between;
			// The line ends 60 above the spot so that the ground itself does not block it. The
			// wolf is not spawned yet and cannot be in the way.
			if (!World->LineTraceSingleByChannel(Between, Camera, Spot + FVector(0.0, 0.0, 60.0),
			                                     ECC_Visibility, Ground))
			{
				bSeen = true;
				break;
			}
		}
		if (!bSeen)
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("combat feedback: the preview found no spot in front of the pawn the camera can see; "
			            "the wolf "
			            "stands at the last one tried"));
		}
	}
	else
	{
		Spot = Camera + Forward * 520.0 - FVector(0.0, 0.0, 170.0);
		UStaticMesh* Plane = LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Plane.Plane"),
		                                             nullptr, LOAD_NoWarn | LOAD_Quiet);
		if (AActor* Floor = SpawnMeshActor(*World, Spot, FRotator(0.0, Yaw, 0.0), Plane))
		{
			UStaticMeshComponent* Body = Cast<UStaticMeshComponent>(Floor->GetRootComponent());
			// The engine's plane is 100 units across, so this makes a floor of 4000 by 4000.
			Body->SetRelativeScale3D(FVector(40.0, 40.0, 1.0));
			if (FlashBase != nullptr)
			{
				UMaterialInstanceDynamic* Earth = UMaterialInstanceDynamic::Create(FlashBase, Floor);
				Earth->SetVectorParameterValue(FName(TEXT("Color")),
				                               FLinearColor::FromSRGBColor(FColor(96, 80, 64)));
				Body->SetMaterial(0, Earth);
			}
		}
	}

	FActorSpawnParameters Deferred;
	// Deferred so that the definition is in place before construction and BeginPlay run in
	// FinishSpawning.
	Deferred.bDeferConstruction = true;
	Deferred.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Adds back the 96 that the no-ground fallback took off, so in that case the wolf stands level
	// with the pawn.
	const FVector Stand = Spot + FVector(0.0, 0.0, 96.0);
	// A quarter turn from the view direction puts the wolf side-on to the camera.
	const FRotator Facing(0.0, Yaw + 90.0, 0.0);
	AVandrelCreature* Wolf = World->SpawnActor<AVandrelCreature>(Stand, Facing, Deferred);
	if (Wolf == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("combat feedback: the preview could not spawn its creature"));
		// An empty name ends the preview: StepPreview returns at its guard from now on, so the
		// spawn is not tried again.
		PreviewStage.Empty();
		return;
	}
	Wolf->InitialiseFromDefinition(PreviewWolf(), 7);
	Wolf->FinishSpawning(FTransform(Facing, Stand));
	if (UCharacterMovementComponent* Movement = Wolf->GetCharacterMovement())
	{
		// With no movement mode the wolf neither falls nor walks off the chosen spot.
		Movement->SetMovementMode(MOVE_None);
	}
	PreviewCreature = Wolf;
	// Without a pawn, a bare actor at the camera is the causer, so the blows still have a place to
	// come from.
	PreviewAttacker = Pawn != nullptr ? static_cast<AActor*>(Pawn)
	                                  : SpawnMeshActor(*World, Camera, FRotator::ZeroRotator, nullptr);

	if (bPreviewBitesPlayer)
	{
		if (AVandrelCharacter* Character = Cast<AVandrelCharacter>(Pawn))
		{
			// The same 120 as the wolf's pool, matched by the bites of 8, 12 and 100.
			Character->SetStats({{FName(TEXT("health")), 120.0f}});
			UE_LOG(LogVandrelUI, Log,
			       TEXT("combat feedback: preview '%s' sized the local pawn %s to a stub pool of %.0f; the "
			            "wolf will "
			            "bite it through the engine's damage entry"),
			       *PreviewStage, *Character->GetName(), Character->GetMaxHealth());
		}
		else
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("combat feedback: preview '%s' bites the local player and there is no player pawn "
			            "here; run "
			            "it on a zone map (-game /Game/Maps/Dezazar)"),
			       *PreviewStage);
		}
	}

	PreviewStageStart = Clock;
	// The hit stage settles at its start plus 0.4 + 0.06 = 0.46 s. A wake stage has no time yet;
	// StepPreview sets it when the pawn is up again.
	PreviewSettleAt =
	    bPreviewWake
	        ? std::numeric_limits<double>::max()
	        : PreviewStageStart +
	              VandrelCombatFeedback::FindPreviewStage(PreviewStage, DeathFallSeconds).SettleSeconds;
	bPreviewStaged = true;
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("combat feedback: preview '%s' stood %s at %s, %d event(s) to play, settling %.2f s from now"),
	    *PreviewStage, *Wolf->GetName(), *Place(Wolf->GetActorLocation()), PreviewEvents.Num(),
	    PreviewSettleAt - PreviewStageStart);
}
