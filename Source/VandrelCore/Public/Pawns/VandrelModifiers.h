#pragma once

// Timed modifiers a character carries: factors on a key such as
// "damage_taken_scale" that hold until a moment on the platform clock. Entries
// are appended as they come and never merged by key.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

struct FVandrelModifier
{
	FName Key;                     // what it scales
	float Factor = 1.f;            // multiplies every other entry of the same key
	double ExpiresAtSeconds = 0.0; // platform time; the entry counts only before it
	FName SourceId;                // the ability whose effect set it; no rule reads it
};

struct FVandrelModifierList
{
	TArray<FVandrelModifier> Entries;

	void Add(const FVandrelModifier& Modifier) { Entries.Add(Modifier); }
	void Empty() { Entries.Empty(); }

	// Removes every entry that is not after Now (one expiring exactly at Now
	// goes), keeping the order of the rest; returns how many went.
	int32 PruneExpired(double Now);

	// The product of the factors of Key's entries still running at Now; 1 when
	// there is none. Keys compare as names do, ignoring case.
	float Product(FName Key, double Now) const;
};
