#pragma once

#include "UpdatePaths.h"

#include <string_view>

// An update replaces content files one by one and names them in the installed
// record only at its end, so between its first replacement and that record
// the files are of two versions. A mark in the game folder says so for as
// long as it lasts, through a failure or a killed process, and a start without
// the update service refuses such an installation rather than start the game
// on it.
namespace vdl
{

// Makes the mark (naming the version being put in place) and flushes it to
// the disk, before the first content file is replaced. False when it could
// not be made; nothing may be replaced then.
bool MarkUpdateUnfinished(const UpdatePaths& paths, std::u16string_view version);

// Removes the mark once the installed record names what is in place.
void ClearUnfinishedUpdateMark(const UpdatePaths& paths);

// Whether the content files are those of the installed record: the record
// reads, with its rows, and no update was left unfinished.
bool InstallationIsWhole(const UpdatePaths& paths);

} // namespace vdl
