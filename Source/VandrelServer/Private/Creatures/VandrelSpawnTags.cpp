/*
 * Reads creature facts out of actor tags: match the prefix, chop it off, check the rest, and write
 * the output only on success, so a caller can keep one variable across many tags.
 */
#include "VandrelSpawnTags.h"

#include "Containers/UnrealString.h"
#include "Misc/CString.h"

#include <cmath>

namespace VandrelZone
{
const TCHAR* const LandAreaPrefix = TEXT("land_ha:");
const TCHAR* const SpawnPointPrefix = TEXT("spawn:");

bool ParseLandArea(FName Tag, float& OutHectares)
{
	const FString Text = Tag.ToString();
	if (!Text.StartsWith(LandAreaPrefix, ESearchCase::CaseSensitive))
	{
		return false;
	}
	const FString Rest = Text.RightChop(FCString::Strlen(LandAreaPrefix));
	if (Rest.IsEmpty() || !Rest.IsNumeric())
	{
		return false;
	}
	const double Value = FCString::Atod(*Rest);
	// "land_ha:0" and "land_ha:-5" are numeric and are turned away only here.
	if (!std::isfinite(Value) || !(Value > 0.0))
	{
		return false;
	}
	OutHectares = static_cast<float>(Value);
	return true;
}

bool ParseSpawnPoint(FName Tag, FName& OutCreatureId)
{
	const FString Text = Tag.ToString();
	if (!Text.StartsWith(SpawnPointPrefix, ESearchCase::CaseSensitive))
	{
		return false;
	}
	const FString Rest = Text.RightChop(FCString::Strlen(SpawnPointPrefix));
	if (Rest.IsEmpty())
	{
		return false;
	}
	// FName compares without case, so "spawn:Wolf" and "spawn:wolf" name the same creature.
	OutCreatureId = FName(*Rest);
	return true;
}
} // namespace VandrelZone
