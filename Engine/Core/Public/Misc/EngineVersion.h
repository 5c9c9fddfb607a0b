#pragma once

// The version of the engine interface this platform layer provides, as the
// game names it to the player ("Unreal 5.4.0" in the menu's footer).

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

class FEngineVersion
{
public:
	static const FEngineVersion& Current()
	{
		static const FEngineVersion Version(5, 4, 0);
		return Version;
	}
	uint16 GetMajor() const { return Major; }
	uint16 GetMinor() const { return Minor; }
	uint16 GetPatch() const { return Patch; }
	// "major.minor.patch".
	FString ToString() const { return FString::Printf(TEXT("%d.%d.%d"), Major, Minor, Patch); }

private:
	FEngineVersion(uint16 InMajor, uint16 InMinor, uint16 InPatch)
	    : Major(InMajor), Minor(InMinor), Patch(InPatch)
	{
	}
	uint16 Major;
	uint16 Minor;
	uint16 Patch;
};
