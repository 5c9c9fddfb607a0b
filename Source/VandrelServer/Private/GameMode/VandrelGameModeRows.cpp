// Two small rules of the zone's game mode over content rows: whether a
// creature can stand, and a balance row read as a whole number.

#include "VandrelContentClient.h"
#include "VandrelGameMode.h"

#include <cmath>

// "no_creature_row", "no_spawn_point", "no_health_stat" in that order; None when it can stand.
FName AVandrelGameMode::CreatureSpawnRefusalWord(bool bHasCreatureRow, int32 SpawnPointCount,
                                                 float HealthStat)
{
	if (!bHasCreatureRow)
	{
		return FName(TEXT("no_creature_row"));
	}
	if (SpawnPointCount <= 0)
	{
		return FName(TEXT("no_spawn_point"));
	}
	if (!(HealthStat > 0.0f))
	{
		return FName(TEXT("no_health_stat"));
	}
	return NAME_None;
}

// A balance_config row as a whole number within -2147483647..2147483647;
// false with Error (Number untouched) otherwise.
bool AVandrelGameMode::ReadBalanceWholeNumber(const UVandrelContentClient* Content, FName RowName,
                                              int64& Number, FString& Error)
{
	double Value = 0.0;
	if (Content == nullptr || !Content->FindBalanceNumber(RowName, Value))
	{
		Error = FString::Printf(TEXT("the bundle carries no balance_config row %s"), *RowName.ToString());
		return false;
	}
	if (std::isfinite(Value) && Value == std::trunc(Value) && std::fabs(Value) <= 2147483647.0)
	{
		Number = static_cast<int64>(Value);
		return true;
	}
	Error = FString::Printf(TEXT("balance_config row %s is %s, which is not a whole number"),
	                        *RowName.ToString(), *FString::SanitizeFloat(Value));
	return false;
}
