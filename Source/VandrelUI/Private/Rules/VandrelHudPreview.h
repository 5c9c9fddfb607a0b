#pragma once

// The grammar of the display's capture switch, -VandrelHudPreview=<state>[:<option>]:
// which one state a preview display stages over its base stubs. Pure.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

enum class EVandrelHudPreviewState : uint8
{
	None, // no switch, or an empty value
	ChatOpen,
	Errors,
	Bottom,
	Talk,
	Target,
	Farewell,
	FarewellCard,
	Unknown, // a value that names no state
};

struct FVandrelHudPreviewChoice
{
	EVandrelHudPreviewState State = EVandrelHudPreviewState::None;
	// Lower case for bottom, target and talk ("list" when talk has none); the
	// person's id as written for the farewells ("npc_harbourmaster" when absent).
	FString Option;
};

namespace VandrelHudPreview
{
// "chat-open" and "errors" are matched against the whole value, the others
// against the part before the first ":"; case never matters.
FVandrelHudPreviewChoice Parse(const FString& Value);
// The switch's value on the command line; empty without it.
FString SwitchValue();
} // namespace VandrelHudPreview
