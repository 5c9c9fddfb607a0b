#include "ManifestRoute.h"

#include "BuildSettings.h"
#include "ContentFolderCheck.h"
#include "DiskErrorWords.h"
#include "FailureAdvice.h"
#include "FileDigest.h"
#include "InstallRoot.h"
#include "InstalledRecord.h"
#include "JsonValue.h"
#include "LastReleaseNotice.h"
#include "LauncherServices.h"
#include "ReleaseBucket.h"
#include "ReleaseManifest.h"
#include "ReleaseTexts.h"
#include "RetryRules.h"
#include "UiState.h"
#include "UnfinishedUpdate.h"
#include "UpdateOutcome.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"

#include <set>
#include <vector>

namespace vdl
{
namespace
{

std::u16string Cancelled()
{
	SetOutcome(u"cancelled", u"player_closed");
	return std::u16string();
}

// Whether the installed record names a file that `names` (the release being
// put in place) does not.
bool DropsRecordedFiles(const UpdatePaths& paths, const std::vector<std::u16string>& names)
{
	std::vector<std::u16string> recorded;
	if (!ReadInstalledChunkNames(paths.installedRecord, recorded))
	{
		return false;
	}
	const std::set<std::u16string> kept(names.begin(), names.end());
	for (const std::u16string& name : recorded)
	{
		if (kept.count(name) == 0)
		{
			return true;
		}
	}
	return false;
}

// After a step on the installation's files failed: when a folder on the way
// to the content files has become a link since the run began, that is why
// (no write goes through it), and the run ends saying so.
bool EndedByALinkSwappedIn(const UpdatePaths& paths)
{
	const std::u16string link = LinkOnTheWayToContent(paths, true);
	if (link.empty())
	{
		return false;
	}
	EndFailed(u"install_folder_link",
	          u"A folder of this installation became a link during the update, so the update stopped.",
	          FormatText(u"%s is a link -- the launcher writes only into folders of the installation itself; "
	                     u"put the folder it leads to in its place, and run the launcher again",
	                     link));
	return true;
}

// A content file, or the mark beside them, could not be written: chunk_move,
// with why in words where there are some.
void EndCouldNotWrite(const std::u16string& path)
{
	const uint32_t error = os::LastError();
	const std::u16string words = DiskErrorWords(error);
	EndFailed(u"chunk_move", u"A downloaded file could not be put in place. Is the game already running?",
	          words.empty()
	              ? FormatText(u"%s could not be written, %s error %lu", path, os::SystemName(), error)
	              : FormatText(u"%s could not be written: %s -- %s", path, words, DiskErrorAdvice(error)));
}

// What a download file left by an earlier attempt is, judged against its row.
enum class PartFile
{
	Resumable, // missing, or shorter than the file
	Complete,  // the whole file, with its digest
	Wrong,     // as long as the file or longer, yet not it
};

PartFile JudgePart(const std::u16string& part, const ChunkEntry& row)
{
	os::PathInfo info;
	if (!os::QueryPath(part, info) || info.isFolder || info.size < row.bytes)
	{
		return PartFile::Resumable;
	}
	return info.size == row.bytes && Sha256OfFile(part) == row.sha256 ? PartFile::Complete : PartFile::Wrong;
}

// Fetches one needed file into its download file and moves it into place.
// False when the run ends here (the outcome is then set).
bool InstallOne(const HttpSession& session, std::u16string_view version, const ChunkEntry& row, size_t i,
                size_t m, int64_t inPlace, int64_t neededTotal, const UpdatePaths& paths, bool& marked)
{
	UpdateOutcome& outcome = TheUpdateOutcome();
	const bool patchNumber = IsReleaseText(kLauncherRelease);
	const std::u16string target = os::JoinPath(paths.contentFolder, row.name);
	const std::u16string part = target + u".part";
	bool complete = false;
	if (FileExists(part))
	{
		ShowHeadline(u"Checking a partial download %zu of %zu", i + 1, m);
		ShowDetail(u"%s", row.name);
		if (Sha256OfFile(part) == row.sha256)
		{
			complete = true;
			ShowDetail(u"%s was already downloaded in full", row.name);
		}
	}
	if (!complete)
	{
		if (patchNumber)
		{
			ShowHeadline(u"Downloading Patch %s", kLauncherRelease);
			ShowDetail(u"Part %zu of %zu, %s", i + 1, m, row.name);
		}
		else
		{
			ShowHeadline(u"Downloading update %zu of %zu", i + 1, m);
		}
		const std::u16string url =
		    ReleaseBucketAddress() + u"/client/chunks/" + std::u16string(version) + u"/" + row.name;
		const ProgressCallback progress = [&](int64_t soFar, int64_t)
		{
			const int64_t done = inPlace + soFar;
			if (neededTotal > 0)
			{
				ShowProgress(static_cast<double>(done) / static_cast<double>(neededTotal));
			}
			const double doneMb = static_cast<double>(done) / 1048576.0;
			const double totalMb = static_cast<double>(neededTotal) / 1048576.0;
			if (patchNumber)
			{
				ShowQuietDetail(u"Part %zu of %zu, %s  \u2014  %.1f of %.1f MB", i + 1, m, row.name, doneMb,
				                totalMb);
			}
			else
			{
				ShowQuietDetail(u"%s  \u2014  %.1f of %.1f MB", row.name, doneMb, totalMb);
			}
			return KeepGoing();
		};
		// A download file that has all of the file's bytes but not its digest
		// was cut from an answer that ran on past the file's end: no range
		// of it can be asked for and no later run could resume it, so it
		// goes before each attempt and after the last.
		const auto attempt = [&]
		{
			switch (JudgePart(part, row))
			{
			case PartFile::Complete:
			{
				HttpResult whole;
				whole.ok = true;
				return whole;
			}
			case PartFile::Wrong:
				os::DeleteFile(part);
				break;
			case PartFile::Resumable:
				break;
			}
			return HttpGetToFile(session, url, part, progress, row.bytes);
		};
		int attempts = 0;
		const HttpResult r = WithRetries(attempt, attempts);
		const bool discarded = !r.ok && JudgePart(part, row) == PartFile::Wrong && os::DeleteFile(part);
		if (!r.ok)
		{
			outcome.httpStatus = r.status;
			if (r.localError != 0 && EndedByALinkSwappedIn(paths))
			{
				return false;
			}
			if (r.status == 403 || r.status == 404)
			{
				EndFailed(u"chunk_missing", u"This release is missing a file at our end. Please report this.",
				          FormatText(u"%s is not in the release (status %u). The release is %s.", row.name,
				                     static_cast<uint32_t>(r.status), version));
				return false;
			}
			// What the next run finds of the file, said as it is.
			os::PathInfo left;
			const std::u16string arrived = discarded ? u"What arrived was not the file, so it was discarded"
			                               : os::QueryPath(part, left) && left.size > 0
			                                   ? u"What arrived is kept"
			                                   : u"Nothing of it is on disk";
			const std::u16string detail = FormatText(u"%s (status %u), after %d attempt(s). %s", r.error,
			                                         static_cast<uint32_t>(r.status), attempts, arrived);
			if (!KeepGoing())
			{
				SetOutcome(u"cancelled", u"player_closed");
				ShowFailure(u"A file could not be downloaded. Run the launcher again to resume.");
				ShowDetail(u"%s.", detail);
				return false;
			}
			// A run again resumes what the network broke off; for anything
			// else the player is told what would mend it.
			if (r.fault == HttpFault::Network)
			{
				EndFailed(u"chunk_download",
				          u"A file could not be downloaded. Run the launcher again to resume.",
				          detail + u".");
			}
			else
			{
				EndFailed(u"chunk_download", u"A file could not be downloaded.",
				          detail + u" -- " + WhatToDo(r));
			}
			return false;
		}
	}
	ShowHeadline(u"Verifying update %zu of %zu", i + 1, m);
	ShowDetail(u"%s", row.name);
	if (Sha256OfFile(part) != row.sha256)
	{
		if (EndedByALinkSwappedIn(paths))
		{
			return false;
		}
		os::DeleteFile(part);
		// It came whole over a checked connection, so asking again would
		// bring the same bytes: the release itself is at fault.
		EndFailed(u"chunk_digest", u"A downloaded file did not match what the release promised.",
		          FormatText(u"%s was discarded: what the update service sent is not the file the release "
		                     u"names. That is a fault at our end -- please report it.",
		                     row.name));
		return false;
	}
	// From the first replaced file until the record names them all, the files
	// are of two versions; the mark says so to a later start.
	if (!marked && !MarkUpdateUnfinished(paths, version))
	{
		if (!EndedByALinkSwappedIn(paths))
		{
			EndCouldNotWrite(paths.unfinishedMark);
		}
		return false;
	}
	marked = true;
	// One replacing rename: the content file is never missing in between. The
	// folder is flushed once, before the record that names these files.
	if (!os::ReplaceFile(part, target, os::Durability::Later))
	{
		if (!EndedByALinkSwappedIn(paths))
		{
			EndCouldNotWrite(target);
		}
		return false;
	}
	outcome.bytes += row.bytes;
	outcome.files += 1;
	return true;
}

} // namespace

std::u16string RunManifestRoute(const HttpSession& session, std::u16string_view version,
                                std::u16string_view manifestPath, const UpdatePaths& paths, int& exitCode)
{
	UpdateOutcome& outcome = TheUpdateOutcome();
	if (Services().setPatchNotesRelease)
	{
		Services().setPatchNotesRelease(kLauncherRelease);
	}
	std::string body;
	const HttpResult got =
	    GetWithRetries(session, ReleaseBucketAddress() + u"/" + std::u16string(manifestPath), body);
	if (!got.ok)
	{
		outcome.httpStatus = got.status;
		if (FileExists(paths.gameExecutable) && CountContentFiles(paths.contentFolder) > 0)
		{
			const std::u16string unread =
			    FormatText(u"what release %s contains could not be read: %s", version, got.error);
			if (!StartsOnlyWhole(paths, unread))
			{
				return std::u16string();
			}
			return EndSkipped(u"manifest_unreachable", u"Starting with the version already installed",
			                  unread + u" -- nothing on disk has been changed", paths, exitCode);
		}
		EndFailed(
		    u"manifest_unreachable", u"Could not read what that release contains.",
		    got.fault == HttpFault::Network
		        ? FormatText(u"%s (status %u) -- there is no game here to fall back to, so this run needs "
		                     u"the connection. Please try again.",
		                     got.error, static_cast<uint32_t>(got.status))
		        : FormatText(u"%s (status %u) -- there is no game here to fall back to; %s", got.error,
		                     static_cast<uint32_t>(got.status), WhatToDo(got)));
		return std::u16string();
	}
	std::shared_ptr<JsonValue> document;
	std::u16string failure;
	if (!ParseJson(body, document, failure))
	{
		EndFailed(u"manifest_unreadable", u"The release manifest is unreadable.", failure);
		return std::u16string();
	}
	ReleaseManifest rows;
	if (!ReadReleaseManifest(*document, rows, failure))
	{
		EndFailed(u"manifest_no_files", u"The release manifest does not describe any files.", failure);
		return std::u16string();
	}
	if (rows.empty())
	{
		EndFailed(
		    u"manifest_empty", u"The release manifest describes an empty release.",
		    FormatText(u"the manifest for %s lists no files at all. That is a fault at our end -- please "
		               u"report it.",
		               version));
		return std::u16string();
	}
	std::vector<std::u16string> names;
	for (const auto& row : rows)
	{
		names.push_back(row.name);
	}
	// Files of the installed release that this one no longer names are taken
	// out of the content folder by the check: from then on the installation
	// is no whole release until the record names what is in place.
	bool marked = false;
	if (DropsRecordedFiles(paths, names))
	{
		if (!MarkUpdateUnfinished(paths, version))
		{
			EndCouldNotWrite(paths.unfinishedMark);
			return std::u16string();
		}
		marked = true;
	}
	const ContentCheckResult check = CheckContentFolders(paths.gameFolder, names, true, u"the manifest");
	outcome.foreignFiles = static_cast<int64_t>(check.outOfPlace);
	if (!check.ok)
	{
		if (Services().releaseUpdatingName)
		{
			Services().releaseUpdatingName();
		}
		EndFailed(u"foreign_file_kept",
		          u"A file that is not part of Vandrel could not be removed from its folders.",
		          check.statusLine);
		return std::u16string();
	}
	if (!check.statusLine.empty())
	{
		ShowDetail(u"%s", check.statusLine);
	}
	os::MakeFolder(paths.gameFolder);
	os::MakeFolder(os::ParentOf(paths.contentFolder));
	os::MakeFolder(paths.contentFolder);

	ShowHeadline(u"Checking what is installed");
	std::vector<const ChunkEntry*> needed;
	int64_t neededTotal = 0;
	for (size_t j = 0; j < rows.size(); ++j)
	{
		if (!KeepGoing())
		{
			return Cancelled();
		}
		ShowProgress(static_cast<double>(j) / static_cast<double>(rows.size()));
		ShowDetail(u"%zu of %zu file(s)", j + 1, rows.size());
		if (Sha256OfFile(os::JoinPath(paths.contentFolder, rows[j].name)) != rows[j].sha256)
		{
			needed.push_back(&rows[j]);
			neededTotal += rows[j].bytes;
		}
	}
	int64_t inPlace = 0;
	for (size_t i = 0; i < needed.size(); ++i)
	{
		if (!KeepGoing())
		{
			return Cancelled();
		}
		if (!InstallOne(session, version, *needed[i], i, needed.size(), inPlace, neededTotal, paths, marked))
		{
			return std::u16string();
		}
		inPlace += needed[i]->bytes;
	}
	if (!needed.empty())
	{
		os::SyncFolder(paths.contentFolder);
	}
	if (WriteInstalledRecord(paths.installedRecord, version, rows))
	{
		// Also the mark of an earlier run that was killed, now that the record
		// names what is in place.
		ClearUnfinishedUpdateMark(paths);
	}
	else
	{
		ShowDetail(u"(could not update the installed-version record)");
	}
	if (!FileExists(paths.gameExecutable))
	{
		EndFailed(u"game_missing", u"The game executable is missing. Please reinstall.");
		return std::u16string();
	}
	ShowProgress(1.0);
	MarkDone();
	SetOutcome(needed.empty() ? u"up_to_date" : u"updated", u"");
	ShowHeadline(needed.empty() ? u"Up to date" : u"Update complete");
	ShowDetail(u"Starting Vandrel");
	ShowLastReleaseNotice();
	exitCode = 0;
	return paths.gameExecutable;
}

} // namespace vdl
