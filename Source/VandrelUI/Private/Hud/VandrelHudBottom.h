#pragma once

// The bottom column's rules: which pool the resource bar draws and how, and how
// the whole column is fitted between the chat corner and the toolbar's glyphs
// on a narrow screen. Pure; the HUD and its capture states share them.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "UObject/NameTypes.h"

struct FVandrelBar;

struct FVandrelHudResourceView
{
	FName Pool; // None: no bar to draw
	FString Figures;
	int32 Percent = 0;
	FLinearColor Colour = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
};

struct FVandrelHudPoolReading
{
	float Current = 0.f;
	float Maximum = 0.f;
};

struct FVandrelHudColumnFit
{
	float Scale = 1.f;
	float Shift = 0.f;
};

namespace VandrelHudBottom
{
// The Calling's spendable pool when its word names one; otherwise the pool of
// the lowest-numbered bar slot whose cost names one (its cost not looked at);
// None without either.
FName ResourcePool(FName CallingWord, const FVandrelBar* Bar);
// Pool, figures, per cent and colour from the six pool values.
FVandrelHudResourceView ResourceBarView(FName CallingWord, const FVandrelBar* Bar,
                                        const TArray<float>& Pools);
// "%d / %d" of max(current, 0) and the maximum, rounded half up, when the
// maximum is above 0 and the current value finite; "--" otherwise.
FString PoolFigures(float Current, float Maximum);
FLinearColor PoolColour(FName Pool);
// A pool's current value and maximum from the six values; 0 and 0 for a word
// that is not stamina, focus or weave.
FVandrelHudPoolReading ReadPool(const TArray<float>& Pools, FName Pool);
// The bottom row's fit: one scale for the chat corner (ending at ChatEnd), the
// column and the glyphs (from GlyphStart), each shrunk toward its own edge,
// that leaves Margin between them, and the shift that centres the column in
// the gap when it would come closer than Margin to either; 1 and 0 whenever
// the row already fits centred (a chat corner and glyphs that meet shrink too).
FVandrelHudColumnFit FitColumn(float HudWidth, float ChatEnd, float GlyphStart, float ColumnWidth,
                               float Margin);
// The swipe material's two scalar parameters.
FName SwipePercentParameter();
FName SwipeFlashParameter();
} // namespace VandrelHudBottom
