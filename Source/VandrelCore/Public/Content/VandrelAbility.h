#pragma once

// One ability of the content bundle (or of a character's loadout): what it costs,
// its timings and ranges, what it is for and whom it targets, and the effect
// numbers the zone applies.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"
#include "UObject/SoftObjectPath.h"

struct FVandrelAbility
{
	FName Id;
	FText DisplayName;
	FName CallingId; // vaktare, ...
	FString Description;
	int32 Cost = 0;
	FName CostResource; // stamina, focus, weave
	int32 CooldownMs = 0;
	int32 GcdMs = 0;      // the global cooldown
	int32 CastTimeMs = 0; // 0 is an instant cast
	float RangeM = 0.0f;  // metres
	float MinRangeM = 0.0f;
	bool bHasFacingArc = false; // the row names its own arc
	float FacingArcDegrees = 0.0f;
	FName Intent;     // what the effects do: damage, heal, utility, redirect, ...
	FName TargetKind; // whom it is cast at: self, enemy, ally, ...
	bool bIsInterruptible = false;
	int32 InterruptLockoutMs = 0;
	float PressureMultiplier = 0.0f;
	// The effect object's members by the kind of their value; a key is in at
	// most one of the three.
	TMap<FName, double> EffectNumbers;
	TMap<FName, bool> EffectFlags;
	TMap<FName, FString> EffectWords;
	FSoftObjectPath IconRef;
	FSoftObjectPath VfxRef;
	int32 RequiredLevel = 1;
	int32 ContentVersion = 0; // the bundle's version; 0 for a loadout's row
};
