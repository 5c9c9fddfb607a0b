#pragma once

// The installed record "Vandrel-Client.json", which the launcher writes into
// the game folder when it has installed a release. The game only reads it:
// its "version" (which release this install is) and, for a bug report, its
// "commit" and "working_tree".
//
// Stateless; any thread.

#include "Containers/UnrealString.h"

namespace VandrelInstalledRecord
{
// The record's place: the project folder joined with "Vandrel-Client.json".
FString DefaultPath();

// The record's "version" (empty when absent or not a string). A file that
// cannot be read gives empty text; one that is there and is not a JSON object
// gives empty text with bOutNotJson set.
FString ReadVersion(const FString& Path, bool& bOutNotJson);
} // namespace VandrelInstalledRecord
