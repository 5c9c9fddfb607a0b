#pragma once

#include "UObject/CoreUObject.h"

// The base of the input components that pawns and controllers bind their
// handlers on. The player controller puts them on its input stack; only
// Enhanced Input components carry bindings the player input can call, so a
// plain one is made only when the configuration names it (and game code that
// needs bindings reports it). Kept out of the actor-component tree so that
// input needs no world.
class UInputComponent : public UObject
{
	DECLARE_VANDREL_CLASS(UInputComponent, UObject)

public:
	// Higher comes first among components that push themselves; the stack
	// built by the player controller ignores it (pawn first, its own last).
	int32 Priority = 0;
	// Components below this one on the stack see no input while it is there.
	bool bBlockInput = false;
};
