#pragma once

#include <string>

namespace vdl
{

// The launcher's per-user data folder (log, last-release marker, reports,
// quarantine): the user's data base (XDG_DATA_HOME, else ~/.local/share)
// followed by "/Vandrel" when that base has 1 to 259 characters; otherwise the
// temporary folder followed by "Vandrel" when it has 1 to 259 characters;
// otherwise empty, which means the run has no data folder.
std::u16string DataFolder();

} // namespace vdl
