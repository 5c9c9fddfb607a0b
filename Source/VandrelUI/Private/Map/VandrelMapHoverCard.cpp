/*
 * Update opens the card once a mark has been hovered long enough, Hide collapses it, and Remove
 * drops it with both marks.
 */
#include "VandrelMapHoverCard.h"

#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "GameFramework/PlayerController.h"

bool FVandrelMapHoverCard::Update(const APlayerController* Player, double Now)
{
	if (HoveredMark < 0 || HoveredMark == ShownMark || Now - HoverBegan < OpenAfterSeconds)
	{
		return false;
	}
	float X = 0.0f;
	float Y = 0.0f;
	if (Player == nullptr || !Player->GetMousePosition(X, Y))
	{
		// No pointer over the viewport: nowhere to show it yet.
		return false;
	}
	if (UWidget* Widget = Card.Get())
	{
		Widget->SetRenderTranslation(FVector2D(X, Y));
		Widget->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	// Recorded even when Card is empty, so Update answers true once per mark and not on every
	// tick.
	ShownMark = HoveredMark;
	return true;
}

void FVandrelMapHoverCard::Hide()
{
	if (ShownMark < 0)
	{
		return;
	}
	if (UWidget* Widget = Card.Get())
	{
		Widget->SetVisibility(ESlateVisibility::Collapsed);
	}
	ShownMark = -1;
}

void FVandrelMapHoverCard::Remove()
{
	if (UWidget* Widget = Card.Get())
	{
		Widget->RemoveFromParent();
	}
	Card.Reset();
	HoveredMark = -1;
	ShownMark = -1;
}
