#pragma once

// One key the player moved: the action (by its object's name), the key the
// game maps to it by default and the key chosen instead. At most one per
// action name and default key. Saved one array element per line.

#include "InputCoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelKeyOverride
{
	FName ActionName;
	FKey DefaultKey;
	FKey OverrideKey;

	VANDREL_RECORD(FVandrelKeyOverride, ActionName, DefaultKey, OverrideKey);
};
