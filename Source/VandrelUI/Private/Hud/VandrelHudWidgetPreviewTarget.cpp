// The preview display's "target" capture: the world's first creature is
// selected as the preview's wolf (stood 30 m before the camera for "far"),
// the menu under the display collapsed, the stub bar takes its reaches from
// the bundle so the keys tint as they would, and the ready line follows once
// the frame shows the creature.

#include "Camera/PlayerCameraManager.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "VandrelAbility.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelSelectSource.h"
#include "VandrelUILog.h"

void UVandrelHudWidget::TickTargetPreview()
{
	if (!bTargetPreview || bTargetPreviewDone)
	{
		return;
	}
	AVandrelPlayerController* Controller = GetVandrelController();
	UWorld* World = GetWorld();
	if (Controller == nullptr || World == nullptr)
	{
		return;
	}
	const APlayerCameraManager* Camera = Controller->PlayerCameraManager;
	const FString& Option = PreviewChoice.Option;
	if (!bTargetPreviewPicked)
	{
		TActorIterator<AVandrelCreature> First(World);
		if (!First)
		{
			return;
		}
		AVandrelCreature* Creature = *First;
		if (Option == TEXT("far") && Camera != nullptr)
		{
			const FVector Facing = Camera->GetCameraRotation().Vector();
			FVector Flat(Facing.X, Facing.Y, 0.0);
			Flat = Flat.SizeSquared() < 1e-8 ? FVector(1.0, 0.0, 0.0) : Flat.GetSafeNormal();
			const FVector From = Camera->GetCameraLocation();
			Creature->SetActorLocation(
			    FVector(From.X + Flat.X * 3000.0, From.Y + Flat.Y * 3000.0, Creature->GetActorLocation().Z));
		}
		if (const UVandrelContentClient* Content =
		        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
		{
			for (FVandrelBarSlot& Slot : PreviewBar.Slots)
			{
				FVandrelAbility Ability;
				if (Content->FindAbility(Slot.AbilityId, Ability))
				{
					Slot.RangeM = Ability.RangeM;
					Slot.MinRangeM = Ability.MinRangeM;
				}
			}
		}
		Controller->SelectPawn(Creature, EVandrelSelectSource::HudPreview);
		bTargetPreviewPicked = true;
		// As every staging does: the menu that opened this display would
		// cover the world the frame is about.
		CollapseMainMenus();
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: -VandrelHudPreview=target%s%s is a capture switch and not what a player would see; "
		            "the preview's wolf is selected%s, and with no pawn the range tint measures from the "
		            "camera"),
		       *GetName(), Option.IsEmpty() ? TEXT("") : TEXT(":"), *Option,
		       Option == TEXT("far") ? TEXT(" and stood 30 m out") : TEXT(""));
		return;
	}
	const AVandrelCreature* Selected = Cast<AVandrelCreature>(Controller->GetSelectedPawn());
	const FString Frame = DescribeTargetFrame();
	if (Selected == nullptr || Frame.IsEmpty() ||
	    (Option == TEXT("dead") && !Frame.Contains(TEXT("| Dead |"), ESearchCase::IgnoreCase)))
	{
		return;
	}
	bTargetPreviewDone = true;
	FString Tint;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		Tint += (TintMask & (1u << Index)) != 0 ? TEXT("R") : TEXT(".");
	}
	double Metres = -1.0;
	if (Camera != nullptr)
	{
		const FVector Gap = Selected->GetActorLocation() - Camera->GetCameraLocation();
		Metres = FVector2D(Gap.X, Gap.Y).Size() / 100.0;
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: hud target preview ready -- frame '%s', key tint '%s', the wolf %.1f m from the camera"),
	       *GetName(), *Frame, *Tint, Metres);
}
