#pragma once

// Where the in-game patcher stands: what its last check or download came to,
// or what it is doing now.

#include "CoreTypes.h"
#include "UObject/Enum.h"

VANDREL_ENUM(EVandrelPatchState, uint8, NotChecked = 0, Checking = 1, UpToDate = 2, UpdateAvailable = 3,
             Undetermined = 4, Downloading = 5, Downloaded = 6, Failed = 7);

namespace VandrelPatch
{
// The state's word in log lines, refusals and the plan's description ("not
// checked", "could not tell", ...); "failed" for a value outside the list.
const TCHAR* StateWord(EVandrelPatchState State);
} // namespace VandrelPatch
