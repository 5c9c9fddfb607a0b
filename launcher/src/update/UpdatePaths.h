#pragma once

#include <string>
#include <string_view>

namespace vdl
{

// The places of one installation that an update run works on.
struct UpdatePaths
{
	std::u16string installRoot;
	std::u16string gameFolder;
	std::u16string contentFolder;
	std::u16string installedRecord;
	std::u16string unfinishedMark;
	std::u16string gameExecutable;
};

UpdatePaths MakeUpdatePaths(std::u16string_view installRoot);

// Whether the path names something that is not a folder.
bool FileExists(std::u16string_view path);

// The first folder on the way from the install root to the content folder
// (the game folder, then its Content folder, and with `andContentFolder` the
// content folder itself) that is a link, or empty. No write of an update goes
// through such a link (the run confines its writes to the installation), so
// before the run it refuses the installation, and during it a write fails.
// Before the run the content folder itself is judged by the content check.
std::u16string LinkOnTheWayToContent(const UpdatePaths& paths, bool andContentFolder = false);

// Ends the run as a failure: the outcome, the failure sentence and, when not
// empty, the detail in place of "The game was not started.".
void EndFailed(std::u16string_view reason, std::u16string sentence, std::u16string detail = std::u16string());

// Ends the run as a skip that starts the installed game: the outcome, the
// sentence as the headline and the detail; sets the exit code to 0 and gives
// the game executable.
std::u16string EndSkipped(std::u16string_view reason, std::u16string sentence, std::u16string detail,
                          const UpdatePaths& paths, int& exitCode);

} // namespace vdl
