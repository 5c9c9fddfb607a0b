/*
 * Turns spawn densities into head counts. EntrySpawnTarget picks the density total an entry is
 * measured against, through KnownDensity for one that can stand, and SplitSpawnCap takes the
 * smaller of its cap share and its land count. Nothing is kept between calls.
 */
#include "VandrelSpawnCap.h"

#include <algorithm>
#include <cmath>

namespace
{
// The nearest whole number, halves rounded up.
double RoundHalfUp(double Value)
{
	return std::floor(Value + 0.5);
}
} // namespace

namespace VandrelZone
{
int32 SplitSpawnCap(int32 Cap, float Density, float TotalDensity, float LandHectares)
{
	// Written as !(x > 0) so that a NaN gives 0 too.
	if (Cap <= 0 || !(Density > 0.0f) || !(TotalDensity > 0.0f) || !(LandHectares > 0.0f))
	{
		return 0;
	}
	// Each entry rounds alone, so shares can add up past the cap: three equal densities under a
	// cap of 5 get 2 each.
	const double Share = RoundHalfUp(static_cast<double>(Density) / static_cast<double>(TotalDensity) *
	                                 static_cast<double>(Cap));
	const double LandBound = RoundHalfUp(static_cast<double>(LandHectares) * static_cast<double>(Density));
	const double Smaller = std::min(Share, LandBound);
	if (!(Smaller > 0.0))
	{
		return 0;
	}
	// The share never exceeds the cap, so the result fits.
	return static_cast<int32>(std::min(Smaller, static_cast<double>(Cap)));
}

float KnownDensity(const TArray<FVandrelSpawnEntry>& Entries, const TSet<FName>& Known)
{
	float Sum = 0.0f;
	for (const FVandrelSpawnEntry& Entry : Entries)
	{
		if (Known.Contains(Entry.CreatureId))
		{
			Sum += Entry.Density;
		}
	}
	return Sum;
}

int32 EntrySpawnTarget(int32 Cap, const FVandrelSpawnEntry& Entry, const TArray<FVandrelSpawnEntry>& Entries,
                       const TSet<FName>& Standable, float LandHectares)
{
	float Total = 0.0f;
	if (Standable.Contains(Entry.CreatureId))
	{
		Total = KnownDensity(Entries, Standable);
	}
	else
	{
		// Entry's own density is in this sum, so one that cannot stand can still get a target and
		// have its heads counted as refused.
		for (const FVandrelSpawnEntry& Each : Entries)
		{
			Total += Each.Density;
		}
	}
	return SplitSpawnCap(Cap, Entry.Density, Total, LandHectares);
}
} // namespace VandrelZone
