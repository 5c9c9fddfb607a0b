#pragma once

#include <string>
#include <string_view>

// Where things lie in an installation. The install root is the launcher's own
// folder; it holds the game executable, the launcher and the game folder:
//
//   <root>/Vandrel.x86_64               the game executable
//   <root>/VandrelLauncher              this launcher
//   <root>/VandrelLauncher.lock         locked by a normal start while it works
//   <root>/VandrelLauncher-updating.lock
//                                       locked while an installer update runs
//   <root>/Vandrel/Content/Paks         content chunks
//   <root>/Vandrel/Saved/Paks           never the release's
//   <root>/Vandrel/Saved/Crashes        the crash reporter's folders
//   <root>/Vandrel/Vandrel-Client.json  the installed record
//   <root>/Vandrel/Vandrel-Client.unfinished
//                                       an update changing content files
namespace vdl
{

// Executable names carry no ".exe" on this system. The game's takes the
// architecture as its suffix, since "Vandrel" itself is the game folder.
inline constexpr std::u16string_view kGameExecutableName = u"Vandrel.x86_64";
inline constexpr std::u16string_view kLauncherExecutableName = u"VandrelLauncher";
inline constexpr std::u16string_view kGameFolderName = u"Vandrel";
inline constexpr std::u16string_view kInstalledRecordName = u"Vandrel-Client.json";
inline constexpr std::u16string_view kUnfinishedUpdateMarkName = u"Vandrel-Client.unfinished";
inline constexpr std::u16string_view kRunningLockName = u"VandrelLauncher.lock";
inline constexpr std::u16string_view kUpdatingLockName = u"VandrelLauncher-updating.lock";
// What follows a program's name on this system (the installer and the
// launcher's temporary copy are named with it).
inline constexpr std::u16string_view kExecutableSuffix = u"";

std::u16string GameFolder(std::u16string_view installRoot);
std::u16string ContentPaksFolder(std::u16string_view installRoot);
std::u16string SavedPaksFolder(std::u16string_view installRoot);
std::u16string CrashesFolder(std::u16string_view installRoot);
std::u16string InstalledRecordPath(std::u16string_view installRoot);
std::u16string UnfinishedUpdateMarkPath(std::u16string_view installRoot);
std::u16string GameExecutablePath(std::u16string_view installRoot);
std::u16string InstalledLauncherPath(std::u16string_view installRoot);

// The lock files (OsLock.h) of the two locks: held by a normal start while it
// works on the installation, and while an installer update is in progress
// (by the launcher that prepares it, then by the copy that runs the
// installer). They lie in the installation, so only those who may write it
// can hold them.
std::u16string RunningLockPath(std::u16string_view installRoot);
std::u16string UpdatingLockPath(std::u16string_view installRoot);

} // namespace vdl
