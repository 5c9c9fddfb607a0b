/*
 * Reads the respawn delay and health fraction through a lookup and accepts them only as a pair:
 * OutRows is reset first and filled only when both are present and in range, and the faults of
 * both are joined into one reason.
 */
#include "VandrelRespawnRows.h"

#include "Containers/Array.h"

#include <cmath>

namespace VandrelRespawn
{
bool ReadRows(const FRowLookup& Lookup, FVandrelRespawnRows& OutRows, FString& OutReason)
{
	OutRows = FVandrelRespawnRows();
	OutReason.Reset();
	const TCHAR* DelayKey = TEXT("respawn_delay_seconds");
	const TCHAR* FractionKey = TEXT("respawn_health_fraction");
	TArray<FString> Faults;
	double Delay = 0.0;
	double Fraction = 0.0;
	// An unset lookup counts as both keys missing.
	const bool bHasDelay = Lookup && Lookup(FName(DelayKey), Delay);
	const bool bHasFraction = Lookup && Lookup(FName(FractionKey), Fraction);
	if (!bHasDelay)
	{
		Faults.Add(FString::Printf(TEXT("the bundle carries no %s"), DelayKey));
	}
	else if (!(std::isfinite(Delay) && Delay > 0.0))
	{
		Faults.Add(FString::Printf(TEXT("%s is %g, not a positive number of seconds"), DelayKey, Delay));
	}
	// NaN fails the comparisons below and the upper bound shuts out infinity, so the fraction
	// needs no isfinite.
	if (!bHasFraction)
	{
		Faults.Add(FString::Printf(TEXT("the bundle carries no %s"), FractionKey));
	}
	else if (!(Fraction > 0.0 && Fraction <= 1.0))
	{
		Faults.Add(FString::Printf(TEXT("%s is %g, outside (0, 1]"), FractionKey, Fraction));
	}
	if (!Faults.IsEmpty())
	{
		OutReason = FString::Join(Faults, TEXT("; "));
		return false;
	}
	OutRows.DelaySeconds = Delay;
	OutRows.HealthFraction = Fraction;
	return true;
}
} // namespace VandrelRespawn
