#include "UnfinishedUpdate.h"

#include "InstalledRecord.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsText.h"

#include <cerrno>
#include <string>
#include <vector>

namespace vdl
{

bool MarkUpdateUnfinished(const UpdatePaths& paths, std::u16string_view version)
{
	const std::string text = os::ToUtf8(version) + "\n";
	os::File file;
	if (!file.Open(paths.unfinishedMark, os::OpenMode::WriteCreateAlways) ||
	    !file.WriteAll(text.data(), text.size()) || !file.Flush())
	{
		return false;
	}
	file.Close();
	return os::SyncFolder(paths.gameFolder);
}

void ClearUnfinishedUpdateMark(const UpdatePaths& paths)
{
	os::DeleteFile(paths.unfinishedMark);
}

bool InstallationIsWhole(const UpdatePaths& paths)
{
	os::PathInfo info;
	if (os::QueryPath(paths.unfinishedMark, info) || os::LastError() != ENOENT)
	{
		return false;
	}
	std::vector<std::u16string> names;
	return ReadInstalledChunkNames(paths.installedRecord, names);
}

} // namespace vdl
