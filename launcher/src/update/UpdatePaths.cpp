/*
 * Works out an installation's paths once for the whole run, and gives the run its two common
 * endings. EndFailed and EndSkipped both record the outcome before they change what the player
 * sees.
 */
#include "UpdatePaths.h"

#include "InstallLayout.h"
#include "UiState.h"
#include "UpdateOutcome.h"
#include "os/OsFiles.h"

namespace vdl
{

UpdatePaths MakeUpdatePaths(std::u16string_view installRoot)
{
	UpdatePaths p;
	p.installRoot.assign(installRoot);
	p.gameFolder = GameFolder(installRoot);
	p.contentFolder = ContentPaksFolder(installRoot);
	p.installedRecord = InstalledRecordPath(installRoot);
	p.unfinishedMark = UnfinishedUpdateMarkPath(installRoot);
	p.gameExecutable = GameExecutablePath(installRoot);
	return p;
}

bool FileExists(std::u16string_view path)
{
	os::PathInfo info;
	return os::QueryPath(path, info) && !info.isFolder;
}

std::u16string LinkOnTheWayToContent(const UpdatePaths& paths, bool andContentFolder)
{
	// Without andContentFolder the third entry is an empty string, which the loop passes over.
	for (const std::u16string& folder : {paths.gameFolder, os::ParentOf(paths.contentFolder),
	                                     andContentFolder ? paths.contentFolder : std::u16string()})
	{
		if (folder.empty())
		{
			continue;
		}
		os::PathInfo info;
		// A folder that cannot be queried, for instance because it does not exist yet, is not
		// reported as a link.
		if (os::QueryPath(folder, info) && info.isLink)
		{
			return folder;
		}
	}
	return std::u16string();
}

void EndFailed(std::u16string_view reason, std::u16string sentence, std::u16string detail)
{
	SetOutcome(u"failed", reason);
	ShowFailure(std::move(sentence));
	if (!detail.empty())
	{
		// The detail goes in as an argument, so a percent sign in a path or error text is not read
		// as a format.
		ShowDetail(u"%s", detail);
	}
}

std::u16string EndSkipped(std::u16string_view reason, std::u16string sentence, std::u16string detail,
                          const UpdatePaths& paths, int& exitCode)
{
	SetOutcome(u"skipped", reason);
	ShowHeadline(u"%s", sentence);
	if (!detail.empty())
	{
		ShowDetail(u"%s", detail);
	}
	exitCode = 0;
	return paths.gameExecutable;
}

} // namespace vdl
