#pragma once

// Showing the item card a window owns: the steps every window that keeps one
// takes in the same order (make it once, bring it onto the viewport, fill it
// for an item, place it beside the pointer). The window keeps the card, says
// when it shows and hides it, and logs what it showed. Game thread only.

#include "CoreTypes.h"
#include "Math/Vector2D.h"

class UClass;
class UObject;
class UUserWidget;
class UVandrelContentClient;
class UVandrelItemTooltipWidget;
struct FVandrelItem;
struct FVandrelItemSlot;
struct FVandrelRarity;
struct FVandrelTooltipInstance;

// Where a card went, in viewport pixels, and the viewport's scale it was
// placed at.
struct FVandrelCardPlacement
{
	FVector2D Position = FVector2D(0.0, 0.0);
	FVector2D Size = FVector2D(0.0, 0.0);
	float Scale = 1.0f;
};

namespace VandrelItemCard
{
// The windows' card sits over them and under the confirm card.
constexpr int32 ZOrder = 950;
// The card's Blueprint, as a window names it in its warnings.
extern const TCHAR* const Path;

// The warning of a window whose card class did not load (once per hover the
// window decides, so that a missing Blueprint is said once, not every tick).
void WarnNoClass(const UUserWidget& Owner);

// A new card of Class owned by Owner's player; null with an Error naming
// Owner when the widget cannot be made.
UVandrelItemTooltipWidget* Make(const UUserWidget& Owner, UClass* Class);

// The card onto the viewport at InZOrder, placed by its top-left corner,
// unless it is there already.
void Raise(UVandrelItemTooltipWidget& Card, int32 InZOrder);

// Raise, then the card filled for Item (Rarity and Slot may be null) and shown
// without taking the mouse.
void Show(UVandrelItemTooltipWidget& Card, int32 InZOrder, const FVandrelItem& Item,
          const FVandrelRarity* Rarity, const FVandrelItemSlot* Slot, int32 PawnLevel,
          const FVandrelTooltipInstance* Copy);

// Show with the rarity and slot rows Content has for Item; true when it has
// the rarity.
bool ShowFromContent(UVandrelItemTooltipWidget& Card, int32 InZOrder, const UVandrelContentClient& Content,
                     const FVandrelItem& Item, int32 PawnLevel, const FVandrelTooltipInstance* Copy);

// The card beside Pointer (viewport pixels), Gap pixels at the viewport's
// scale to the right and below, pulled back inside the viewport
// (VandrelUI::ClampPopupPosition). Context is the owning window, whose
// viewport is measured.
FVandrelCardPlacement PlaceAtPointer(UVandrelItemTooltipWidget& Card, UObject& Context,
                                     const FVector2D& Pointer, float Gap);

// The window's card taken off the viewport and forgotten (a raw or weak
// pointer); nothing without one.
template <typename TCardPointer> void Drop(TCardPointer& Card)
{
	if (Card != nullptr)
	{
		Card->RemoveFromParent();
		Card = nullptr;
	}
}
} // namespace VandrelItemCard
