/*
 * Finds the folder the launcher runs from and counts the finished content files in a folder.
 */
#include "InstallRoot.h"

#include "os/OsFolders.h"
#include "os/OsTree.h"

#include <vector>

namespace vdl
{

std::u16string InstallRoot()
{
	const std::u16string path = os::ExecutablePath();
	const size_t slash = path.rfind(os::kPathSeparator);
	if (slash == std::u16string::npos)
	{
		return std::u16string();
	}
	// For "/opt/v/VandrelLauncher" this gives "/opt/v". A separator at index 0 is kept, giving
	// "/", because an empty text means failure.
	return path.substr(0, slash == 0 ? 1 : slash);
}

size_t CountContentFiles(std::u16string_view folder)
{
	std::vector<os::FolderEntry> entries;
	if (!os::ListFolder(folder, entries))
	{
		return 0;
	}
	size_t count = 0;
	for (const auto& e : entries)
	{
		// The size test comes first because size() - 5 would wrap around for a shorter name.
		const bool part =
		    e.name.size() >= 5 && os::EqualsIgnoringCase(e.name.substr(e.name.size() - 5), u".part");
		if (!e.isFolder && !part)
		{
			++count;
		}
	}
	return count;
}

} // namespace vdl
