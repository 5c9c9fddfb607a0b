/*
 * Keeps an installation of mixed versions from being started. MarkUpdateUnfinished and
 * ClearUnfinishedUpdateMark bracket the replacing of content files, and JudgeInstallation reads
 * the mark first and then holds the installed record against the files on disk. StartsOnlyWhole
 * turns that judgement into a yes or a failed ending.
 */
#include "UnfinishedUpdate.h"

#include "FormatText.h"
#include "InstalledRecord.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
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
	// Flushing the file covers its contents; the folder is synced too so that the mark's name also
	// lasts through a power loss.
	return os::SyncFolder(paths.gameFolder);
}

void ClearUnfinishedUpdateMark(const UpdatePaths& paths)
{
	os::DeleteFile(paths.unfinishedMark);
}

InstallationState JudgeInstallation(const UpdatePaths& paths, std::u16string& file)
{
	os::PathInfo info;
	// Only a clear "no such file" counts as no mark. Another error, such as a denied lookup,
	// leaves the question open and is taken as unfinished.
	if (os::QueryPath(paths.unfinishedMark, info) || os::LastError() != ENOENT)
	{
		return InstallationState::Unfinished;
	}
	ReleaseManifest rows;
	if (!ReadInstalledChunks(paths.installedRecord, rows))
	{
		return InstallationState::Unfinished;
	}
	for (const ChunkEntry& row : rows)
	{
		const std::u16string path = os::JoinPath(paths.contentFolder, row.name);
		// A link is refused even when its size matches, since the record speaks of a plain file in
		// this place.
		if (!os::QueryPath(path, info) || info.isLink || info.isFolder || info.size != row.bytes)
		{
			file = path;
			return InstallationState::Incomplete;
		}
	}
	return InstallationState::Whole;
}

bool StartsOnlyWhole(const UpdatePaths& paths, std::u16string_view unreachable)
{
	std::u16string file;
	switch (JudgeInstallation(paths, file))
	{
	case InstallationState::Whole:
		return true;
	case InstallationState::Unfinished:
		EndFailed(u"update_unfinished",
		          u"The last update did not finish, and the update service could not be reached.",
		          std::u16string(unreachable) +
		              u" -- connect once so this launcher can finish it; the game is not started on files of "
		              u"two versions");
		return false;
	case InstallationState::Incomplete:
		EndFailed(u"installation_incomplete",
		          u"A file of the installed game is missing or damaged, and the update service could not be "
		          u"reached.",
		          FormatText(u"%s -- connect once so this launcher can fetch it again; %s is not as the "
		                     u"installed record says",
		                     unreachable, file));
		return false;
	}
	return false;
}

} // namespace vdl
