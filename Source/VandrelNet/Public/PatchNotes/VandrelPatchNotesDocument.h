#pragma once

// What the game reads of the patch-notes document the website publishes: the
// notes of the latest releases, newest first, at most ten with at most three
// highlights each, and the states of reading it and of the what's-new offer.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/Enum.h"

VANDREL_ENUM(EVandrelPatchNotesState, uint8, Loading = 0, Ready = 1, Unavailable = 2);
VANDREL_ENUM(EVandrelWhatsNewOffer, uint8, Nothing = 0, WaitForNotes = 1, Show = 2);

struct FVandrelPatchHighlight
{
	FString Title;
	FString Text;
	// A picture's address; empty when none.
	FString Image;
};

struct FVandrelPatchNotes
{
	// "major.minor.patch".
	FString Version;
	FString Title;
	// "YYYY-MM-DD"; empty when the document gave no valid day.
	FString Date;
	FString Introduction;
	TArray<FVandrelPatchHighlight> Highlights;
};
