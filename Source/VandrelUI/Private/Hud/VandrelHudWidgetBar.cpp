// The action bar: twelve tiles drawn from the player state's replicated bar,
// each with its icon or initials, a cooldown swipe and countdown, the global
// cooldown on tiles at rest, a flash when a slot's own cooldown ends, and a
// hover and pushed highlight. Widgets are written only when a rounded value
// changes; icons load only when the tiles are redrawn.

#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "VandrelAbility.h"
#include "VandrelAbilityIcon.h"
#include "VandrelBar.h"
#include "VandrelContentClient.h"
#include "VandrelHudBottom.h"
#include "VandrelHudWidget.h"
#include "VandrelInitials.h"
#include "VandrelInput.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRefusalWords.h"
#include "VandrelSayOnce.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"

namespace
{
// The ability ids already reported missing from content, for the life of the program.
TSet<FName>& WarnedMissingAbilities()
{
	// The set is built on the first call and shared by every widget of this class, so a second HUD
	// draws on the same record of reported ids.
	static TSet<FName> Ids;
	return Ids;
}

// The hover's bone wash and the pushed night wash.
const FLinearColor HoverInk(0.806952f, 0.791298f, 0.752942f, 0.180392f);
// TickBarRow tints a tile's one Hover image with either this colour or HoverInk, so the two washes
// never stack. The fourth number is the opacity.
const FLinearColor PushedInk(0.003035f, 0.004391f, 0.008568f, 0.431373f);
} // namespace

// Gathers the separately named widgets into arrays whose position is the slot number, then puts
// each tile into its blank state. The order within each array therefore matters: a swapped pair
// would draw one slot's state on another slot's tile. Each widget is checked for null on its own,
// so a tile that lacks one still uses the rest.
void UVandrelHudWidget::ConstructBar()
{
	UButton* Buttons[12] = {HudSlot0Button, HudSlot1Button, HudSlot2Button,  HudSlot3Button,
	                        HudSlot4Button, HudSlot5Button, HudSlot6Button,  HudSlot7Button,
	                        HudSlot8Button, HudSlot9Button, HudSlot10Button, HudSlot11Button};
	UImage* Icons[12] = {HudSlot0Icon, HudSlot1Icon, HudSlot2Icon,  HudSlot3Icon,
	                     HudSlot4Icon, HudSlot5Icon, HudSlot6Icon,  HudSlot7Icon,
	                     HudSlot8Icon, HudSlot9Icon, HudSlot10Icon, HudSlot11Icon};
	UTextBlock* Initials[12] = {HudSlot0Initial, HudSlot1Initial, HudSlot2Initial,  HudSlot3Initial,
	                            HudSlot4Initial, HudSlot5Initial, HudSlot6Initial,  HudSlot7Initial,
	                            HudSlot8Initial, HudSlot9Initial, HudSlot10Initial, HudSlot11Initial};
	UImage* Swipes[12] = {HudSlot0Swipe, HudSlot1Swipe, HudSlot2Swipe,  HudSlot3Swipe,
	                      HudSlot4Swipe, HudSlot5Swipe, HudSlot6Swipe,  HudSlot7Swipe,
	                      HudSlot8Swipe, HudSlot9Swipe, HudSlot10Swipe, HudSlot11Swipe};
	UTextBlock* Seconds[12] = {HudSlot0Seconds, HudSlot1Seconds, HudSlot2Seconds,  HudSlot3Seconds,
	                           HudSlot4Seconds, HudSlot5Seconds, HudSlot6Seconds,  HudSlot7Seconds,
	                           HudSlot8Seconds, HudSlot9Seconds, HudSlot10Seconds, HudSlot11Seconds};
	UTextBlock* Keys[12] = {HudSlot0Key, HudSlot1Key, HudSlot2Key, HudSlot3Key, HudSlot4Key,  HudSlot5Key,
	                        HudSlot6Key, HudSlot7Key, HudSlot8Key, HudSlot9Key, HudSlot10Key, HudSlot11Key};
	UImage* Hovers[12] = {HudSlot0Hover, HudSlot1Hover, HudSlot2Hover,  HudSlot3Hover,
	                      HudSlot4Hover, HudSlot5Hover, HudSlot6Hover,  HudSlot7Hover,
	                      HudSlot8Hover, HudSlot9Hover, HudSlot10Hover, HudSlot11Hover};
	// Emptied first so that a second construction does not add to the materials of the one before.
	SwipeMaterials.Reset();
	int32 WithoutSwipe = 0;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		FVandrelHudSlotTile& Tile = Tiles[Index];
		// The remembered drawn values must go back to their defaults together with the widgets
		// below. If old ones stayed, DrawSlotTile could find its value unchanged and skip a write
		// that the blanked widget needs.
		Tile = FVandrelHudSlotTile();
		Tile.Button = Buttons[Index];
		Tile.Icon = Icons[Index];
		Tile.Initial = Initials[Index];
		Tile.Swipe = Swipes[Index];
		Tile.Seconds = Seconds[Index];
		Tile.Key = Keys[Index];
		Tile.Hover = Hovers[Index];
		// Index 3 binds HandleSlot3Clicked, so each handler must remain a reflected function with
		// exactly that form of name; a rename would not be caught by the compiler. The unique form
		// of the call keeps a repeated construction from binding the same handler twice.
		if (Tile.Button != nullptr)
		{
			// Bound by the handler's reflected name: the binding macro names the
			// expression it is given, so a handler picked from an array would
			// bind a name no function has.
			Tile.Button->OnClicked.AddUniqueUFunction(
			    this, FName(*FString::Printf(TEXT("HandleSlot%dClicked"), Index)));
		}
		if (Tile.Initial != nullptr)
		{
			Tile.Initial->SetText(FText::GetEmpty());
		}
		if (Tile.Icon != nullptr)
		{
			Tile.Icon->SetVisibility(ESlateVisibility::Collapsed);
			Tile.Icon->SetColorAndOpacity(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
		}
		if (Tile.Seconds != nullptr)
		{
			Tile.Seconds->SetText(FText::GetEmpty());
			Tile.Seconds->SetVisibility(ESlateVisibility::Collapsed);
		}
		if (Tile.Hover != nullptr)
		{
			Tile.Hover->SetVisibility(ESlateVisibility::Collapsed);
		}
		// Each image gets its own material instance, which lets every tile hold its own swipe and
		// flash values. The result is null when the brush has no material to instance.
		Tile.SwipeMaterial = Tile.Swipe != nullptr ? Tile.Swipe->GetDynamicMaterial() : nullptr;
		if (Tile.SwipeMaterial == nullptr)
		{
			++WithoutSwipe;
			// Only material setup follows in the loop body, so skipping the rest loses nothing
			// else for this tile.
			continue;
		}
		Tile.SwipeMaterial->SetScalarParameterValue(VandrelHudBottom::SwipePercentParameter(), 0.0f);
		Tile.SwipeMaterial->SetScalarParameterValue(VandrelHudBottom::SwipeFlashParameter(), 0.0f);
		// Only tiles with a material are added, so a position here is not a slot number: if tile 3
		// has none, tile 4's material sits at index 3.
		SwipeMaterials.Add(Tile.SwipeMaterial);
	}
	if (WithoutSwipe > 0)
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("%s: %d of %d tiles carry no swipe material, so their cooldowns are not drawn; the asset is "
		         "behind make_widget_blueprints (HudSlot<N>Swipe's brush should be M_VN_CooldownSwipe)"),
		    *GetName(), WithoutSwipe, 12);
	}
}

// Copies the current bar out, from the preview bar or from the owning player's state. On false
// OutBar is left as it was, so callers must test the result before reading it. True does not mean
// that any slot is filled.
bool UVandrelHudWidget::GetBar(FVandrelBar& OutBar) const
{
	if (bPreview)
	{
		OutBar = PreviewBar;
		return true;
	}
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	if (State == nullptr)
	{
		return false;
	}
	OutBar = State->GetBar();
	return true;
}

void UVandrelHudWidget::HandleBarChanged(const FVandrelBar& Bar)
{
	RedrawBar(Bar);
}

void UVandrelHudWidget::RedrawBar(const FVandrelBar& Bar)
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	// Zero stands for no content client. The version is stored before the loop because the
	// missing-ability warning reads it, and TickBarRow later compares against it to decide on
	// another redraw.
	ContentVersionDrawn = Content != nullptr ? Content->GetContentVersion() : 0;
	bInitialsDrawn = false;
	int32 IconCount = 0;
	int32 InitialCount = 0;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		FVandrelHudSlotTile& Tile = Tiles[Index];
		const FVandrelBarSlot* Slot = Bar.FindSlot(Index);
		UTexture2D* Icon = nullptr;
		bool bFound = false;
		if (Slot != nullptr && Content != nullptr)
		{
			FVandrelAbility Ability;
			bFound = Content->FindAbility(Slot->AbilityId, Ability);
			// An ability that is found but yields no icon also falls back to initials, though
			// without the warning below.
			Icon = bFound ? VandrelUI::LoadAbilityIcon(Ability) : nullptr;
		}
		if (Tile.Icon != nullptr)
		{
			if (Icon != nullptr)
			{
				Tile.Icon->SetBrushFromTexture(Icon);
				Tile.Icon->SetVisibility(ESlateVisibility::HitTestInvisible);
			}
			else
			{
				// Without this a tile would go on showing the icon of the ability that was there
				// before.
				Tile.Icon->SetVisibility(ESlateVisibility::Collapsed);
			}
		}
		// Initials come from the slot's own name, not from content, so a filled tile can be
		// labelled before content arrives. The text is empty for an empty slot or a tile with an
		// icon, which clears old letters.
		const FText Initials = Slot != nullptr && Icon == nullptr
		                           ? VandrelUI::MakeInitials(FText::FromString(Slot->Name))
		                           : FText::GetEmpty();
		if (Tile.Initial != nullptr)
		{
			Tile.Initial->SetText(Initials);
		}
		if (Slot == nullptr)
		{
			continue;
		}
		if (Icon != nullptr)
		{
			++IconCount;
			continue;
		}
		++InitialCount;
		bInitialsDrawn = true;
		// At version 0 no content has been drawn against, so a failed lookup says nothing about
		// the ability. The set is consulted last, so lookups that fail that early leave it
		// untouched.
		if (!bFound && ContentVersionDrawn >= 1 &&
		    VandrelSayOnce::First(WarnedMissingAbilities(), Slot->AbilityId))
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("%s: ability %s is on the bar and not in content version %d; its tile draws the "
			            "initials %s"),
			       *GetName(), *Slot->AbilityId.ToString(), ContentVersionDrawn, *Initials.ToString());
		}
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: bar version %d drawn against content version %d: %d icon(s), %d initial(s), %d slot(s) "
	            "named "
	            "of %d"),
	       *GetName(), Bar.Version, ContentVersionDrawn, IconCount, InitialCount, Bar.Slots.Num(),
	       Bar.BarSlots);
}

void UVandrelHudWidget::PressSlot(int32 SlotNo)
{
	if (SlotNo < 0 || SlotNo >= 12)
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("%s: slot %d pressed and the bar has %d; nothing to press"),
		       *GetName(), SlotNo, 12);
		return;
	}
	const FString Key = VandrelInput::SlotKey(SlotNo).GetDisplayName().ToString();
	FVandrelBar Bar;
	// A missing bar and an unfilled slot are treated alike. Cooldowns are not tested here: a press
	// on a cooling slot still goes on to the controller.
	if (!GetBar(Bar) || Bar.FindSlot(SlotNo) == nullptr)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: slot %d (key %s) pressed and it is empty; nothing sent"),
		       *GetName(), SlotNo, *Key);
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: slot %d (key %s) pressed"), *GetName(), SlotNo, *Key);
	if (bPreview)
	{
		// A preview shows a sample refusal and returns before any controller is asked to cast.
		AddErrorLine(false, VandrelRefusalWords::Cast(FName(TEXT("no_target"))).Text);
		return;
	}
	if (AVandrelPlayerController* Controller = GetVandrelController())
	{
		Controller->RequestCastOnSelection(SlotNo);
		return;
	}
	AddErrorLine(false, NSLOCTEXT("Vandrel", "NoControllerToCast", "No connection to cast through."));
}

void UVandrelHudWidget::UpdateCooldowns()
{
	const UWorld* World = GetWorld();
	// The cooldown clocks are compared with this world time, so they must be kept on the same time
	// base. World time stands still while the game is paused.
	const double Now = World != nullptr ? World->GetTimeSeconds() : 0.0;
	// The player's own choice, read each frame so that the settings screen's
	// change shows on the next one.
	const UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	const bool bCountdowns = Settings != nullptr && Settings->GetCountdownForCooldowns();
	FVandrelBar Bar;
	const bool bHasBar = GetBar(Bar);
	for (int32 Index = 0; Index < 12; ++Index)
	{
		FVandrelHudSlotTile& Tile = Tiles[Index];
		// With no bar every tile counts as unfilled, but the loop still runs so that each one is
		// redrawn.
		const bool bFilled = bHasBar && Bar.FindSlot(Index) != nullptr;
		const FVandrelHudTileCooldown Drawn =
		    VandrelHudBar::TileCooldown(bFilled, CooldownClocks.Slots[Index], CooldownClocks.Global, Now);
		// Only the end of the slot's own cooldown flashes, and only on a filled tile.
		const int64 OwnLeft = VandrelHudBar::RemainingMs(CooldownClocks.Slots[Index], Now);
		// With 40 ms left last frame and 0 now, the flash starts; next frame the remembered value
		// is 0, so it does not start again.
		if (bFilled && Tile.LastRemainingMs > 0 && OwnLeft < 1)
		{
			Tile.FlashStartedAt = Now;
		}
		// Updated for unfilled tiles too, so a cooldown that ran out while the slot was empty does
		// not flash once the slot is filled.
		Tile.LastRemainingMs = OwnLeft;
		// A negative start time means that no flash has begun. It is not cleared afterwards; the
		// age passed to FlashAlpha simply keeps growing.
		const float Flash = Tile.FlashStartedAt >= 0.0
		                        ? VandrelHudBar::FlashAlpha(Now - Tile.FlashStartedAt, CooldownFlashSeconds)
		                        : 0.f;
		const int64 Countdown = bCountdowns && Drawn.DrawnRemainingMs > 0
		                            ? VandrelHudBar::CountdownSeconds(Drawn.DrawnRemainingMs)
		                            : 0;
		DrawSlotTile(Index, Drawn.Fraction, static_cast<int32>(Countdown), Flash);
	}
}

void UVandrelHudWidget::DrawSlotTile(int32 SlotNo, float Fraction, int32 CountdownSeconds, float Flash)
{
	if (SlotNo < 0 || SlotNo >= 12)
	{
		return;
	}
	FVandrelHudSlotTile& Tile = Tiles[SlotNo];
	const float Clamped = FMath::Clamp(Fraction, 0.f, 1.f);
	Tile.FillPercent = VandrelHudBar::RoundHalfUp(Clamped * 100.f);
	// A fraction of 0.4567 becomes 457 and is written as 0.457; a following 0.4569 also gives 457,
	// so the material is left alone.
	const int32 Thousandths = VandrelHudBar::RoundHalfUp(Clamped * 1000.f);
	if (Tile.SwipeMaterial != nullptr && Thousandths != Tile.PercentDrawn)
	{
		Tile.PercentDrawn = Thousandths;
		Tile.SwipeMaterial->SetScalarParameterValue(VandrelHudBottom::SwipePercentParameter(),
		                                            static_cast<float>(Thousandths) * 0.001f);
	}
	const int32 Hundredths = VandrelHudBar::RoundHalfUp(FMath::Clamp(Flash, 0.f, 1.f) * 100.f);
	if (Tile.SwipeMaterial != nullptr && Hundredths != Tile.FlashDrawn)
	{
		Tile.FlashDrawn = Hundredths;
		Tile.SwipeMaterial->SetScalarParameterValue(VandrelHudBottom::SwipeFlashParameter(),
		                                            static_cast<float>(Hundredths) * 0.01f);
	}
	if (Tile.Seconds != nullptr && CountdownSeconds != Tile.CountdownDrawn)
	{
		Tile.CountdownDrawn = CountdownSeconds;
		if (CountdownSeconds < 1)
		{
			Tile.Seconds->SetText(FText::GetEmpty());
			Tile.Seconds->SetVisibility(ESlateVisibility::Collapsed);
		}
		else
		{
			// AsNumber formats for the player's culture, so large values may carry a grouping
			// mark.
			Tile.Seconds->SetText(FText::AsNumber(CountdownSeconds));
			Tile.Seconds->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
	}
}

void UVandrelHudWidget::TickBarRow()
{
	// Tiles that fell back to initials pick up their icons when content arrives or changes.
	if (bInitialsDrawn)
	{
		const UVandrelContentClient* Content =
		    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
		FVandrelBar Bar;
		// The bar is copied only once the version is known to differ. RedrawBar then stores the
		// new version, so one content change causes one redraw even if some tiles still show
		// initials.
		if (Content != nullptr && Content->GetContentVersion() != ContentVersionDrawn && GetBar(Bar))
		{
			RedrawBar(Bar);
		}
	}
	// The errors capture draws tile 1 pushed and tile 2 hovered whatever the pointer does.
	const bool bErrorsHighlights = bErrorsCapture && bErrorsStaged;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		FVandrelHudSlotTile& Tile = Tiles[Index];
		if (Tile.Button == nullptr || Tile.Hover == nullptr)
		{
			continue;
		}
		// The staged tiles are decided first, then pressed comes before hovered, because a button
		// held under the pointer is usually both.
		const uint8 State = bErrorsHighlights && Index == 1   ? 2
		                    : bErrorsHighlights && Index == 2 ? 1
		                    : Tile.Button->IsPressed()        ? 2
		                    : Tile.Button->IsHovered()        ? 1
		                                                      : 0;
		if (State == Tile.Highlight)
		{
			continue;
		}
		Tile.Highlight = State;
		if (State == 0)
		{
			Tile.Hover->SetVisibility(ESlateVisibility::Collapsed);
			continue;
		}
		Tile.Hover->SetColorAndOpacity(State == 2 ? PushedInk : HoverInk);
		// The wash lies on a clickable tile, so it is shown without taking part in hit testing.
		Tile.Hover->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	if (bErrorsCapture)
	{
		TickErrorsPreview();
	}
}
