/*
 * Builds the paths of an installation by joining fixed names from InstallLayout.h to the install
 * root the caller passes in. Everything inside the game folder is built on GameFolder, so those
 * paths move together if its name changes. The executables and both lock files hang directly off
 * the root. The functions keep no state and make no check of their own that a path exists.
 */
#include "InstallLayout.h"

#include "os/OsFolders.h"

namespace vdl
{

std::u16string GameFolder(std::u16string_view installRoot)
{
	return os::JoinPath(installRoot, kGameFolderName);
}

std::u16string ContentPaksFolder(std::u16string_view installRoot)
{
	// With the root "/opt/v" this gives "/opt/v/Vandrel/Content/Paks".
	return os::JoinPath(GameFolder(installRoot), u"Content/Paks");
}

std::u16string SavedPaksFolder(std::u16string_view installRoot)
{
	return os::JoinPath(GameFolder(installRoot), u"Saved/Paks");
}

std::u16string CrashesFolder(std::u16string_view installRoot)
{
	return os::JoinPath(GameFolder(installRoot), u"Saved/Crashes");
}

std::u16string InstalledRecordPath(std::u16string_view installRoot)
{
	return os::JoinPath(GameFolder(installRoot), kInstalledRecordName);
}

std::u16string UnfinishedUpdateMarkPath(std::u16string_view installRoot)
{
	return os::JoinPath(GameFolder(installRoot), kUnfinishedUpdateMarkName);
}

std::u16string GameExecutablePath(std::u16string_view installRoot)
{
	return os::JoinPath(installRoot, kGameExecutableName);
}

std::u16string InstalledLauncherPath(std::u16string_view installRoot)
{
	return os::JoinPath(installRoot, kLauncherExecutableName);
}

std::u16string RunningLockPath(std::u16string_view installRoot)
{
	return os::JoinPath(installRoot, kRunningLockName);
}

std::u16string UpdatingLockPath(std::u16string_view installRoot)
{
	return os::JoinPath(installRoot, kUpdatingLockName);
}

} // namespace vdl
