/*
 * Chooses which resource pool the bar draws, reads and formats its values, and fits the bottom row
 * to the screen width. ResourceBarView runs the first path: ResourcePool picks a name, ReadPool
 * fetches its numbers, and PoolFigures, PoolColour and a rounded share fill the view. FitColumn
 * stands apart and works on widths alone. Nothing is stored between calls.
 */
#include "VandrelHudBottom.h"

#include "Math/UnrealMathUtility.h"
#include "VandrelBar.h"
#include "VandrelHudBar.h"
#include "VandrelPools.h"

#include <cmath>

namespace VandrelHudBottom
{
FName ResourcePool(FName CallingWord, const FVandrelBar* Bar)
{
	const FName Own = VandrelPools::FindSpendable(CallingWord);
	if (!Own.IsNone() || Bar == nullptr)
	{
		return Own;
	}
	const FVandrelBarSlot* Lowest = nullptr;
	for (const FVandrelBarSlot& Slot : Bar->Slots)
	{
		// The slots are scanned in full because their order is not relied on; of two with the same
		// SlotNo, the earlier wins.
		if (!VandrelPools::FindSpendable(Slot.CostResource).IsNone() &&
		    (Lowest == nullptr || Slot.SlotNo < Lowest->SlotNo))
		{
			Lowest = &Slot;
		}
	}
	return Lowest == nullptr ? FName(NAME_None) : Lowest->CostResource;
}

FVandrelHudResourceView ResourceBarView(FName CallingWord, const FVandrelBar* Bar, const TArray<float>& Pools)
{
	FVandrelHudResourceView View;
	View.Pool = ResourcePool(CallingWord, Bar);
	if (View.Pool.IsNone())
	{
		return View;
	}
	const FVandrelHudPoolReading Reading = ReadPool(Pools, View.Pool);
	View.Figures = PoolFigures(Reading.Current, Reading.Maximum);
	if (Reading.Maximum > 0.f && std::isfinite(Reading.Current))
	{
		// Clamped here but not in PoolFigures, so 250 of 200 fills 100 per cent and still prints
		// 250 / 200.
		const float Share = FMath::Clamp(Reading.Current / Reading.Maximum, 0.f, 1.f);
		View.Percent = VandrelHudBar::RoundHalfUp(Share * 100.f);
	}
	View.Colour = PoolColour(View.Pool);
	return View;
}

FString PoolFigures(float Current, float Maximum)
{
	if (!(Maximum > 0.f) || !std::isfinite(Current))
	{
		return TEXT("--");
	}
	return FString::Printf(TEXT("%d / %d"), VandrelHudBar::RoundHalfUp(FMath::Max(Current, 0.f)),
	                       VandrelHudBar::RoundHalfUp(Maximum));
}

FLinearColor PoolColour(FName Pool)
{
	if (Pool == VandrelPools::WeaveName())
	{
		return FLinearColor(0.0f, 0.0f, 1.0f, 1.0f);
	}
	if (Pool == VandrelPools::FocusName())
	{
		return FLinearColor(1.0f, 0.215861f, 0.051269f, 1.0f);
	}
	if (Pool == VandrelPools::StaminaName())
	{
		return FLinearColor(1.0f, 1.0f, 0.0f, 1.0f);
	}
	return FLinearColor(0.396755f, 0.386429f, 0.356400f, 1.0f);
}

FVandrelHudPoolReading ReadPool(const TArray<float>& Pools, FName Pool)
{
	FVandrelHudPoolReading Reading;
	const int32 Index = VandrelPools::PoolIndex(Pool);
	if (Index < 0)
	{
		return Reading;
	}
	Reading.Current = Pools.IsValidIndex(Index) ? Pools[Index] : 0.f;
	// The maximum stands three places after its current value; an array too short for it yields 0,
	// which PoolFigures shows as dashes.
	Reading.Maximum = Pools.IsValidIndex(Index + 3) ? Pools[Index + 3] : 0.f;
	return Reading;
}

FVandrelHudColumnFit FitColumn(float HudWidth, float ChatEnd, float GlyphStart, float ColumnWidth,
                               float Margin)
{
	FVandrelHudColumnFit Fit;
	const float Clear = FMath::Max(Margin, 0.f);
	if (!(HudWidth > 0.f) || !(ColumnWidth > 0.f) || !std::isfinite(HudWidth) || !std::isfinite(ChatEnd) ||
	    !std::isfinite(GlyphStart))
	{
		return Fit;
	}
	// The chat corner, the column and the glyphs take one scale, so that a
	// raised interface scale or a narrow window shrinks the bottom row as one
	// and never the column alone into its neighbours.
	const float ChatWidth = FMath::Max(ChatEnd, 0.f);
	const float GlyphWidth = FMath::Max(HudWidth - GlyphStart, 0.f);
	const float Row = ChatWidth + ColumnWidth + GlyphWidth;
	// Row is above 0 because ColumnWidth is. Width 1000, chat end 500, glyph start 700, column 400
	// and margin 20 give Row 1200 and scale 960 / 1200 = 0.8. At the 0.25 floor the margins may no
	// longer hold.
	Fit.Scale = FMath::Clamp((HudWidth - 2.f * Clear) / Row, 0.25f, 1.f);
	const float Left = ChatWidth * Fit.Scale;
	const float Right = HudWidth - GlyphWidth * Fit.Scale;
	const float Middle = HudWidth * 0.5f;
	const float Half = ColumnWidth * Fit.Scale * 0.5f;
	if (Middle - Half < Left + Clear || Middle + Half > Right - Clear)
	{
		// In the same example the gap runs from 400 to 760 and the centred column from 340 to 660,
		// so it shifts by 580 - 500 = 80 to 420..740, leaving 20 on each side.
		Fit.Shift = (Left + Right) * 0.5f - Middle;
	}
	return Fit;
}

FName SwipePercentParameter()
{
	return FName(TEXT("Percent"));
}

FName SwipeFlashParameter()
{
	return FName(TEXT("Flash"));
}
} // namespace VandrelHudBottom
