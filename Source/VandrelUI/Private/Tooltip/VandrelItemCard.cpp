/*
 * Carries an item card from its making to its place by the pointer, in small steps over a card the
 * caller holds; no state is kept here between calls. ShowFromContent looks up the item's rows and
 * hands them to Show, which raises, fills and reveals the card. PlaceAtPointer belongs after that,
 * because it measures the card with its new text.
 */
#include "VandrelItemCard.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "GameFramework/PlayerController.h"
#include "VandrelContentClient.h"
#include "VandrelItem.h"
#include "VandrelItemSlot.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPopupPlacement.h"
#include "VandrelRarity.h"
#include "VandrelUILog.h"

namespace VandrelItemCard
{
const TCHAR* const Path = TEXT("/Game/UI/WBP_VandrelItemTooltip");

void WarnNoClass(const UUserWidget& Owner)
{
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("%s: %s did not load, so no item tooltip can open. The Blueprint is made by "
	            "game/Scripts/make-widget-blueprints.bat."),
	       *Owner.GetName(), Path);
}

UVandrelItemTooltipWidget* Make(const UUserWidget& Owner, UClass* Class)
{
	UVandrelItemTooltipWidget* Card = CreateWidget<UVandrelItemTooltipWidget>(Owner.GetOwningPlayer(), Class);
	if (Card == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: CreateWidget returned null for the item tooltip (%s)"),
		       *Owner.GetName(), *Class->GetPathName());
	}
	return Card;
}

void Raise(UVandrelItemTooltipWidget& Card, int32 InZOrder)
{
	// A card already up keeps its layer: InZOrder counts only on the call that adds it.
	if (!Card.IsInViewport())
	{
		Card.AddToViewport(InZOrder);
		Card.SetAlignmentInViewport(FVector2D(0.0, 0.0));
	}
}

void Show(UVandrelItemTooltipWidget& Card, int32 InZOrder, const FVandrelItem& Item,
          const FVandrelRarity* Rarity, const FVandrelItemSlot* Slot, int32 PawnLevel,
          const FVandrelTooltipInstance* Copy)
{
	Raise(Card, InZOrder);
	Card.ShowItem(Item, Rarity, Slot, PawnLevel, Copy);
	// Set on every call, since the window may have hidden the card since the last one.
	Card.SetVisibility(ESlateVisibility::HitTestInvisible);
}

bool ShowFromContent(UVandrelItemTooltipWidget& Card, int32 InZOrder, const UVandrelContentClient& Content,
                     const FVandrelItem& Item, int32 PawnLevel, const FVandrelTooltipInstance* Copy)
{
	FVandrelRarity Rarity;
	const bool bRarity = Content.FindRarity(Item.RarityId, Rarity);
	FVandrelItemSlot Slot;
	const bool bSlot = Content.FindItemSlot(Item.SlotId, Slot);
	// A row that was not found goes on as null, not as a default record that would pass for a real
	// one. Both records are locals, so the pointers are good only during this call.
	Show(Card, InZOrder, Item, bRarity ? &Rarity : nullptr, bSlot ? &Slot : nullptr, PawnLevel, Copy);
	return bRarity;
}

FVandrelCardPlacement PlaceAtPointer(UVandrelItemTooltipWidget& Card, UObject& Context,
                                     const FVector2D& Pointer, float Gap)
{
	FVandrelCardPlacement Placed;
	Placed.Scale = UWidgetLayoutLibrary::GetViewportScale(&Context);
	// Without this the desired size could still be that of the item shown before.
	Card.ForceLayoutPrepass();
	// Slate units to pixels: a desired 300 x 200 at scale 1.5 is 450 x 300, and a Gap of 12
	// becomes 18. Pointer and the viewport size are in pixels already.
	Placed.Size = Card.GetDesiredSize() * Placed.Scale;
	Placed.Position = VandrelUI::ClampPopupPosition(
	    Pointer, Placed.Size, UWidgetLayoutLibrary::GetViewportSize(&Context), Gap * Placed.Scale);
	// The true has the viewport scale divided out again, as the position is in pixels.
	Card.SetPositionInViewport(Placed.Position, true);
	return Placed;
}
} // namespace VandrelItemCard
