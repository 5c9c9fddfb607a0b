#pragma once

// The card a map mark would show under the pointer: which mark is hovered and
// since when, and which one the card shows. The map panel holds one, updates
// it every tick and removes it when it goes. Nothing on the panel makes a
// mark hovered yet, so in play the card never shows. Game thread only.

#include "CoreTypes.h"
#include "UObject/WeakObjectPtr.h"

class APlayerController;
class UWidget;

struct FVandrelMapHoverCard
{
	// How long the pointer rests on a mark before its card opens.
	static constexpr double OpenAfterSeconds = 0.25;

	TWeakObjectPtr<UWidget> Card;
	int32 HoveredMark = -1;  // -1: none
	double HoverBegan = 0.0; // platform seconds
	int32 ShownMark = -1;    // -1: none

	// Shows the card at Player's mouse position when a mark is hovered, is
	// not the one shown and has been hovered OpenAfterSeconds by Now; true
	// when it showed the card now.
	bool Update(const APlayerController* Player, double Now);
	// Collapses a shown card and forgets the shown mark.
	void Hide();
	// Takes the card out of its parent, forgets it and both marks.
	void Remove();
};
