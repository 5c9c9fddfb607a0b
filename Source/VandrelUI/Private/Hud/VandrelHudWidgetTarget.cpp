// The HUD's target frame and range tint: the frame mirrors the controller's
// selection every tick (a creature, a person or another player), and the
// slots' key captions turn red while the selection is beyond a slot's own
// reach, so the player sees beforehand what the zone would answer.

#include "Camera/PlayerCameraManager.h"
#include "Components/Border.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "VandrelAbility.h"
#include "VandrelBar.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelErrorsFrame.h"
#include "VandrelHudBar.h"
#include "VandrelHudTarget.h"
#include "VandrelHudWidget.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelReach.h"
#include "VandrelUILog.h"

namespace
{
// What the frame draws of one target; Percent -1 for a target without health.
struct FTargetView
{
	FString Name;
	FString Level;
	int32 Percent = -1;
};

// Clamping comes before scaling, so a fraction of 1.2 gives 100 and -0.1 gives 0. The result is
// therefore never -1, which is kept for targets without health.
int32 WholePercent(float Fraction)
{
	return VandrelHudBar::RoundHalfUp(FMath::Clamp(Fraction, 0.f, 1.f) * 100.f);
}

// The first cast that succeeds fills the view. A target of no matching class keeps the defaults:
// empty name, empty level and -1 percent.
FTargetView ViewOf(const AActor* Target)
{
	FTargetView View;
	if (const AVandrelCreature* Creature = Cast<AVandrelCreature>(Target))
	{
		View.Name = Creature->GetDisplayName();
		View.Level = VandrelHudTarget::TargetLevelWords(Creature->IsDead(), Creature->GetCreatureLevel());
		// A dead creature draws an empty bar whatever its health fraction still says.
		View.Percent = Creature->IsDead() ? 0 : WholePercent(Creature->GetHealthFraction());
	}
	else if (const AVandrelNpc* Person = Cast<AVandrelNpc>(Target))
	{
		// Level stays empty and Percent stays -1, so a person's frame collapses the health bar.
		View.Name = Person->GetDisplayName();
	}
	else if (const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Target))
	{
		// The player state can be null, for instance before it has replicated; the frame then has
		// an empty name and passes level 0.
		const AVandrelPlayerState* State = Character->GetPlayerState<AVandrelPlayerState>();
		View.Name = State != nullptr ? State->GetPlayerName() : FString();
		// A maximum of 0 means the health is not known, so 0 of 0 does not count as dead.
		const bool bDead = Character->GetMaxHealth() > 0.f && Character->GetHealth() <= 0.f;
		View.Level =
		    VandrelHudTarget::TargetLevelWords(bDead, State != nullptr ? State->GetCharacterLevel() : 0);
		// The test keeps the division from a zero maximum: 30 of 120 gives 25, and an unknown
		// maximum gives 0.
		View.Percent = WholePercent(
		    Character->GetMaxHealth() > 0.f ? Character->GetHealth() / Character->GetMaxHealth() : 0.f);
	}
	return View;
}

// The errors frame's red, for keys out of reach.
FLinearColor TintRed()
{
	return VandrelErrorsFrame::InkColour(EVandrelErrorInk::Red);
}
} // namespace

// The log line is written only when the selection changes, but ShowTarget runs each tick because
// health and level can change while the selection stays the same.
void UVandrelHudWidget::TickTargetFrame()
{
	AVandrelPlayerController* Controller = GetVandrelController();
	APawn* Selection = Controller != nullptr ? Controller->GetSelectedPawn() : nullptr;
	if (Selection != TargetSeen.Get())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: target frame -- %s"), *GetName(),
		       Selection != nullptr ? *FString::Printf(TEXT("the selection, %s"), *Selection->GetName())
		                            : TEXT("empty"));
	}
	TargetSeen = Selection;
	ShowTarget(Selection);
}

// Compares the new view with what was last drawn and writes a text or the bar only where they
// differ. Null collapses the plate and forgets the drawn values.
void UVandrelHudWidget::ShowTarget(AActor* Target)
{
	if (Target == nullptr)
	{
		if (HudTargetPlate != nullptr)
		{
			HudTargetPlate->SetVisibility(ESlateVisibility::Collapsed);
		}
		TargetNameDrawn.Reset();
		TargetLevelDrawn.Reset();
		TargetPercentDrawn = -1;
		// Makes the next target write every widget. The reset values alone would not do: a
		// person's -1 equals the reset -1, and the bar would be left as the last creature had it.
		bTargetCleared = true;
		return;
	}
	const FTargetView View = ViewOf(Target);
	if (bTargetCleared || !View.Name.Equals(TargetNameDrawn, ESearchCase::IgnoreCase))
	{
		if (HudTargetName != nullptr)
		{
			HudTargetName->SetText(FText::FromString(View.Name));
		}
	}
	if (bTargetCleared || !View.Level.Equals(TargetLevelDrawn, ESearchCase::IgnoreCase))
	{
		if (HudTargetLevel != nullptr)
		{
			HudTargetLevel->SetText(FText::FromString(View.Level));
		}
	}
	// After a clearing the bar is written too: the last target's bar may still stand in it.
	if ((bTargetCleared || View.Percent != TargetPercentDrawn) && HudTargetHealthBar != nullptr)
	{
		HudTargetHealthBar->SetVisibility(View.Percent < 0 ? ESlateVisibility::Collapsed
		                                                   : ESlateVisibility::HitTestInvisible);
		// The bar takes a fraction, so 43 is written as 0.43.
		HudTargetHealthBar->SetPercent(View.Percent < 0 ? 0.f : static_cast<float>(View.Percent) * 0.01f);
	}
	// Stored even when a widget is missing, since DescribeTargetFrame reads these fields and not
	// the widgets.
	TargetNameDrawn = View.Name;
	TargetLevelDrawn = View.Level;
	TargetPercentDrawn = View.Percent;
	bTargetCleared = false;
	if (HudTargetPlate != nullptr)
	{
		HudTargetPlate->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
}

// Gives for example "Wolf | Dead | 0%", or an empty string while the plate is absent or collapsed.
// TickTargetPreview waits for a non-empty result and searches it for "| Dead |", so the separators
// must stay in step with that search.
FString UVandrelHudWidget::DescribeTargetFrame() const
{
	if (HudTargetPlate == nullptr || HudTargetPlate->GetVisibility() == ESlateVisibility::Collapsed)
	{
		return FString();
	}
	return FString::Printf(TEXT("%s | %s | %d%%"), *TargetNameDrawn, *TargetLevelDrawn, TargetPercentDrawn);
}

// Builds a fresh mask, bit n for slot n, and repaints only the keys whose bit differs from
// TintMask. If the bar, selection, origin or content is missing the mask stays 0, which gives the
// red keys their own colours back.
void UVandrelHudWidget::TickRangeTint()
{
	FVandrelBar Bar;
	const bool bHasBar = GetBar(Bar);
	AVandrelPlayerController* Controller = GetVandrelController();
	const APawn* Selection = Controller != nullptr ? Controller->GetSelectedPawn() : nullptr;
	const APawn* Own = GetOwningPlayerPawn();
	// Without a pawn the target preview measures from the camera.
	FVector Origin = Own != nullptr ? Own->GetActorLocation() : FVector::ZeroVector;
	// Kept apart from Origin so that a missing pawn means no tint, not a distance measured from
	// the world's zero point.
	bool bOrigin = Own != nullptr;
	if (!bOrigin && bTargetPreview && Controller != nullptr && Controller->PlayerCameraManager != nullptr)
	{
		Origin = Controller->PlayerCameraManager->GetCameraLocation();
		bOrigin = true;
	}
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	uint16 Mask = 0;
	if (bHasBar && Selection != nullptr && bOrigin && Content != nullptr)
	{
		const double DistanceCm = VandrelReach::GroundDistance(Origin, Selection->GetActorLocation());
		const bool bHostile = Selection->IsA<AVandrelCreature>();
		const bool bFriend = Selection != Own && Selection->IsA<AVandrelCharacter>() &&
		                     VandrelHudTarget::IsFriendOf(Own, Selection, Content);
		for (const FVandrelBarSlot& Slot : Bar.Slots)
		{
			// The slot number becomes a shift count here and matches an index into the twelve
			// Tiles below, so anything outside 0..11 is dropped.
			if (Slot.SlotNo < 0 || Slot.SlotNo >= 12)
			{
				continue;
			}
			FVandrelAbility Ability;
			const FName Kind = Content->FindAbility(Slot.AbilityId, Ability) ? Ability.TargetKind : FName();
			// Only "enemy" asks for a creature; any other kind, including the empty one of an
			// unknown ability, asks for a friend.
			const bool bAllows = Kind == FName(TEXT("enemy")) ? bHostile : bFriend;
			if (VandrelHudTarget::IsSlotOutOfRange(Kind, true, bAllows, DistanceCm, Slot.MinRangeM,
			                                       Slot.RangeM))
			{
				// Slots 0 and 3 out of range give 0x1 | 0x8 = 0x9.
				Mask |= static_cast<uint16>(1u << Slot.SlotNo);
			}
		}
	}
	if (Mask == TintMask)
	{
		return;
	}
	FString Red;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		const uint16 Bit = static_cast<uint16>(1u << Index);
		UTextBlock* Key = Tiles[Index].Key;
		if ((Mask & Bit) != 0)
		{
			// Lists all red keys, not just the changed ones, counted from 1: mask 0x9 reads "1,4".
			Red += FString::Printf(TEXT("%s%d"), Red.IsEmpty() ? TEXT("") : TEXT(","), Index + 1);
		}
		// The XOR leaves the changed bits: from 0x1 to 0x9 it is 0x8, so only the key at index 3
		// is repainted.
		if (((Mask ^ TintMask) & Bit) == 0 || Key == nullptr)
		{
			continue;
		}
		// The key's own colour is saved once, before its first repaint. Saving again later could
		// take the red for the original.
		if ((SavedKeyColourMask & Bit) == 0)
		{
			SavedKeyColours[Index] = Key->GetColorAndOpacity();
			SavedKeyColourMask |= Bit;
		}
		Key->SetColorAndOpacity((Mask & Bit) != 0 ? FSlateColor(TintRed()) : SavedKeyColours[Index]);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: range tint -- keys [%s] red for %s"), *GetName(), *Red,
	       Selection != nullptr ? *Selection->GetName() : TEXT("None"));
	// Stored after the loop, which needs the old mask to find the changes.
	TintMask = Mask;
}
