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

enum class InstallationState
{
	Whole,      // the record reads, every file it names is there with its size
	Unfinished, // an update was left unfinished, or there is no readable record
	Incomplete, // a file the record names is missing or of another size
};

// Whether the content files are those of the installed record, judged by
// their sizes (a start without the update service reads no digests). For
// Incomplete, `file` names the first file that is not as recorded.
InstallationState JudgeInstallation(const UpdatePaths& paths, std::u16string& file);

// For a run that could not reach the update service and would start the game
// installed: true when the installation is whole. Otherwise the run ends,
// failed / update_unfinished or installation_incomplete, with why the service
// was not reached (`unreachable`).
bool StartsOnlyWhole(const UpdatePaths& paths, std::u16string_view unreachable);

} // namespace vdl
