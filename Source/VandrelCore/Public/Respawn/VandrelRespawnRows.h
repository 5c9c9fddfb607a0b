#pragma once

// The two content rows that time a fall and a waking, read alike by the zone's
// respawn and by the HUD's fallen line, so both count the same delay.

#include "Containers/UnrealString.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"

struct FVandrelRespawnRows
{
	double DelaySeconds = 0.0;
	double HealthFraction = 0.0;
};

namespace VandrelRespawn
{
// Answers whether the row exists, writing its number when it does.
using FRowLookup = TFunction<bool(FName, double&)>;

// Reads respawn_delay_seconds and respawn_health_fraction. True only for a
// positive finite delay and a fraction in (0, 1]; otherwise false with one
// sentence per fault joined by "; ". OutRows is zeroed first and written only
// on success.
bool ReadRows(const FRowLookup& Lookup, FVandrelRespawnRows& OutRows, FString& OutReason);
} // namespace VandrelRespawn
