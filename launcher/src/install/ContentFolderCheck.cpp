/*
 * Sorts the entries of the game's two package folders into kept and removed, then turns the tally
 * into log lines and a status line. CheckContentFolders drives the run: it picks a quarantine
 * path, has JudgePakFolders walk both folders, and reads the returned report. The walk hands what
 * is out of place to a Judging, whose methods move, unlink or delete it and pass the outcome to
 * Record. Names are matched through RecordedPakForm. Two process-wide atomics hold that a check
 * began and how much it found, for later callers.
 */
#include "ContentFolderCheck.h"

#include "DataFolder.h"
#include "FormatText.h"
#include "LauncherLog.h"
#include "os/OsClock.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsProcess.h"
#include "os/OsTree.h"

#include <atomic>
#include <set>

namespace vdl
{
namespace
{

std::atomic<bool> gChecked{false};
std::atomic<size_t> gOutOfPlace{0};

// One Judging serves both folders, so their outcomes add up in a single report.
struct Judging
{
	// Empty means out-of-place files are deleted without trying a move.
	std::u16string quarantine;
	// Not owned; it must be set before the first Record, and the report must outlive this object.
	PakFolderReport* report = nullptr;

	void Record(PakFolderEntry entry)
	{
		// The outcome text decides the counter, so it must be filled in before Record is called;
		// anything other than "kept" counts as removed.
		if (entry.outcome == u"kept")
		{
			++report->kept;
		}
		else
		{
			++report->removed;
		}
		// The counters run on after the list is full, so the totals stay right when entries are
		// dropped.
		if (report->entries.size() < kMaxListedEntries)
		{
			report->entries.push_back(std::move(entry));
		}
	}

	// Removes a link itself; recorded as unlinked or kept.
	void Unlink(const std::u16string& path)
	{
		PakFolderEntry entry;
		entry.path = path;
		if (os::RemoveLink(path))
		{
			entry.outcome = u"unlinked";
		}
		else
		{
			entry.outcome = u"kept";
			// Read straight after the failed call, before another system call can replace the
			// number.
			entry.error = os::LastError();
		}
		Record(std::move(entry));
	}

	// `relative` begins with "/" and is the entry's path below the judged folder.
	void HandleOutOfPlace(const std::u16string& path, const std::u16string& relative, std::u16string_view tag,
	                      const os::FolderEntry& listed)
	{
		// Tested before isFolder so that a link leading to a folder is unlinked, not walked into
		// and emptied.
		if (listed.isLink)
		{
			Unlink(path);
			return;
		}
		if (listed.isFolder)
		{
			std::vector<os::FolderEntry> inner;
			os::ListFolder(path, inner); // a folder that cannot be listed counts as empty
			for (const os::FolderEntry& e : inner)
			{
				// The relative path grows with each level, so the quarantine mirrors the folder
				// tree: x.pak inside mods gets "/mods/x.pak" and ends at
				// quarantine/Content-Paks/mods/x.pak. Files of the same name from different
				// subfolders therefore don't collide.
				HandleOutOfPlace(os::JoinPath(path, e.name), relative + u"/" + e.name, tag, e);
			}
			os::RemoveFolder(path); // succeeds only when it ended up empty
			return;
		}
		PakFolderEntry entry;
		entry.path = path;
		entry.bytes = listed.size;
		if (!quarantine.empty())
		{
			const std::u16string destination = quarantine + u"/" + std::u16string(tag) + relative;
			// No replacing and no copying between file systems: a move that
			// cannot be made in one step falls back to deleting.
			if (EnsureParentFolder(destination) && os::MoveFile(path, destination))
			{
				entry.outcome = u"quarantined";
				entry.destination = destination;
				Record(std::move(entry));
				return;
			}
		}
		// On this system a file's own permission bits never stop its deletion,
		// so there is nothing to clear first.
		if (os::DeleteFile(path))
		{
			entry.outcome = u"deleted";
		}
		else
		{
			entry.outcome = u"kept";
			entry.error = os::LastError();
		}
		Record(std::move(entry));
	}
};

// The text after the last slash: "/games/Saved" gives "Saved". A path without a slash comes back
// whole, and one ending in a slash gives an empty text.
std::u16string LastComponent(std::u16string_view path)
{
	const size_t slash = path.find_last_of(u'/');
	return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::u16string RecordedPakForm(const std::vector<std::u16string>& names, std::u16string_view fileName)
{
	constexpr std::u16string_view kPart = u".part";
	for (const std::u16string& name : names)
	{
		if (os::EqualsIgnoringCase(fileName, name))
		{
			return name;
		}
		// The length test comes first and keeps both substr calls in range. With "a.pak" recorded,
		// "A.PAK.Part" has 5 + 5 characters, both halves match, and the result is "a.pak.part".
		if (fileName.size() == name.size() + kPart.size() &&
		    os::EqualsIgnoringCase(fileName.substr(0, name.size()), name) &&
		    os::EqualsIgnoringCase(fileName.substr(name.size()), kPart))
		{
			return name + std::u16string(kPart);
		}
	}
	return std::u16string();
}

bool IsRecordedPakName(const std::vector<std::u16string>& names, std::u16string_view fileName)
{
	return !RecordedPakForm(names, fileName).empty();
}

// Works by recursion towards the root, then makes folders on the way back. For "/d/q/t/x" with
// only "/d" present, the calls climb until "/d" is found, then "/d/q" and "/d/q/t" are made. A
// path without a slash is refused.
bool EnsureParentFolder(std::u16string_view path)
{
	const size_t slash = path.find_last_of(u'/');
	if (slash == std::u16string_view::npos)
	{
		return false;
	}
	const std::u16string folder(path.substr(0, slash));
	if (folder.empty())
	{
		return true; // the root
	}
	os::PathInfo info;
	if (os::QueryPath(folder, info))
	{
		return info.isFolder;
	}
	if (!EnsureParentFolder(folder))
	{
		return false;
	}
	if (os::MakeFolder(folder))
	{
		return true;
	}
	// Something else may have made the folder since the query above, which is fine if it is a
	// folder. LastError is compared first because QueryPath may change it.
	return os::LastError() == EEXIST && os::QueryPath(folder, info) && info.isFolder;
}

// Only builds the name. The folder is made by EnsureParentFolder when the first file is moved, so
// a check that moves nothing leaves no empty folder behind.
std::u16string QuarantineFolderPath()
{
	const std::u16string data = DataFolder();
	if (data.empty())
	{
		return std::u16string();
	}
	const os::CalendarTime t = os::UtcNow();
	return os::JoinPath(data, u"quarantine") + u"/" +
	       FormatText(u"%04u%02u%02uT%02u%02u%02uZ-%lu", uint32_t{t.year}, uint32_t{t.month}, uint32_t{t.day},
	                  uint32_t{t.hour}, uint32_t{t.minute}, uint32_t{t.second}, os::CurrentProcessId());
}

PakFolderReport JudgePakFolders(std::u16string_view gameFolder, std::u16string_view quarantine,
                                const std::vector<std::u16string>& names, bool judged)
{
	PakFolderReport report;
	Judging judging{std::u16string(quarantine), &report};
	os::PathInfo info;
	if (judged)
	{
		report.judged = true;
		const std::u16string contentRoot = os::JoinPath(gameFolder, u"Content");
		const std::u16string content = os::JoinPath(contentRoot, u"Paks");
		const bool rootIsLink = os::QueryPath(contentRoot, info) && info.isLink;
		// When Content itself is a link, the query for Paks is skipped, so nothing is looked up
		// through the link. A missing Paks folder simply adds no entries.
		if (rootIsLink || os::QueryPath(content, info))
		{
			if (rootIsLink || info.isLink)
			{
				// Never followed and never removed: whatever it points to is not
				// ours to judge, so the check fails.
				PakFolderEntry entry;
				entry.path = rootIsLink ? contentRoot : content;
				entry.outcome = u"kept";
				judging.Record(std::move(entry));
			}
			else if (info.isFolder)
			{
				std::vector<os::FolderEntry> entries;
				os::ListFolder(content, entries);
				// This system tells names apart by case, Windows does not: a
				// case variant of a chunk's name beside the chunk itself is a
				// second file the release never put there.
				std::set<std::u16string> exact;
				// The set must be complete before judging starts, since a variant may be listed
				// ahead of the exact name. Folders and links are left out: they are out of place
				// themselves and cannot make a file a variant.
				for (const os::FolderEntry& e : entries)
				{
					if (!e.isFolder && !e.isLink)
					{
						exact.insert(e.name);
					}
				}
				for (const os::FolderEntry& e : entries)
				{
					const std::u16string form = RecordedPakForm(names, e.name);
					// With "a.pak" recorded, "A.pak" has the form "a.pak". It is a variant only if
					// a plain file "a.pak" is listed too; alone, it stays.
					const bool variant = !form.empty() && form != e.name && exact.count(form) > 0;
					if (e.isFolder || e.isLink || form.empty() || variant)
					{
						judging.HandleOutOfPlace(os::JoinPath(content, e.name), u"/" + e.name,
						                         u"Content-Paks", e);
					}
				}
			}
		}
	}
	const std::u16string savedRoot = os::JoinPath(gameFolder, u"Saved");
	const std::u16string saved = os::JoinPath(savedRoot, u"Paks");
	// A Saved that is a link is the player's to lead where it likes, and what
	// it leads to is read like the rest of it; but that is outside the
	// installation, so what is out of place there stays where it is.
	const bool savedLeadsOut = os::QueryPath(savedRoot, info) && info.isLink;
	if (os::QueryPath(saved, info))
	{
		if (savedLeadsOut)
		{
			std::vector<os::FolderEntry> entries;
			if (info.isFolder && !info.isLink)
			{
				os::ListFolder(saved, entries);
			}
			else
			{
				// Paks is itself a link or a file here, so one nameless entry stands for it; the
				// empty name makes the loop below report the path of Paks.
				os::FolderEntry itself;
				itself.isLink = info.isLink;
				entries.push_back(itself);
			}
			for (const os::FolderEntry& e : entries)
			{
				PakFolderEntry entry;
				entry.path = e.name.empty() ? saved : os::JoinPath(saved, e.name);
				entry.outcome = u"kept";
				entry.bytes = e.size;
				judging.Record(std::move(entry));
				// Set only once something was found, so a linked Saved with an empty Paks folder
				// passes the check.
				report.leadsOut = savedRoot;
			}
		}
		else if (info.isLink)
		{
			judging.Unlink(saved);
		}
		else if (info.isFolder)
		{
			std::vector<os::FolderEntry> entries;
			os::ListFolder(saved, entries);
			for (const os::FolderEntry& e : entries)
			{
				judging.HandleOutOfPlace(os::JoinPath(saved, e.name), u"/" + e.name, u"Saved-Paks", e);
			}
		}
	}
	return report;
}

bool ContentFoldersChecked()
{
	return gChecked.load();
}

void ResetContentFoldersCheckedForTests()
{
	gChecked.store(false);
	gOutOfPlace.store(0);
}

size_t ContentCheckOutOfPlaceCount()
{
	return gOutOfPlace.load();
}

ContentCheckResult CheckContentFolders(std::u16string_view gameFolder,
                                       const std::vector<std::u16string>& names, bool judged,
                                       std::u16string_view source)
{
	// Set before the work starts, so it tells that a check began, not that it ended well.
	gChecked.store(true);
	const std::u16string quarantine = QuarantineFolderPath();
	const PakFolderReport report = JudgePakFolders(gameFolder, quarantine, names, judged);
	ContentCheckResult result;
	result.outOfPlace = report.removed + report.kept;
	gOutOfPlace.store(result.outOfPlace);
	// Saved/Paks is judged even then, as it needs no list of names; the label below becomes "no
	// list".
	if (!report.judged)
	{
		Log(u"    pak folders: Content/Paks not judged, %s", source);
	}
	const std::u16string label = report.judged ? std::u16string(source) : std::u16string(u"no list");
	if (result.outOfPlace == 0)
	{
		Log(u"    pak folders: nothing out of place (names from %s)", label);
		return result;
	}
	Log(u"    pak folders: %zu thing(s) out of place, names from %s; %zu removed, %zu kept",
	    result.outOfPlace, label, report.removed, report.kept);
	for (const PakFolderEntry& e : report.entries)
	{
		if (e.outcome == u"quarantined")
		{
			Log(u"      quarantined %s (%lld bytes) to %s", e.path, e.bytes, e.destination);
		}
		else if (e.outcome == u"kept")
		{
			Log(u"      KEPT %s (%lld bytes): error %lu", e.path, e.bytes, e.error);
		}
		else
		{
			Log(u"      %s %s (%lld bytes)", e.outcome, e.path, e.bytes);
		}
	}
	// The list stops at kMaxListedEntries: with 53 things handled, 50 are logged and this line
	// says 3 more.
	if (report.entries.size() < result.outOfPlace)
	{
		Log(u"      and %zu more not listed", result.outOfPlace - report.entries.size());
	}
	// Comes before the general case because the remedy differs: the player has to deal with the
	// link, not have one file deleted.
	if (report.kept > 0 && !report.leadsOut.empty())
	{
		result.ok = false;
		result.keptComponent = LastComponent(report.leadsOut);
		Log(u"    pak folders: %s is a link out of the installation; what is out of place behind it was left "
		    u"there",
		    report.leadsOut);
		result.statusLine =
		    FormatText(u"%s is a link that leads out of the installation, so nothing behind it was moved or "
		               u"deleted -- empty the Paks folder it leads to, or put the folder itself in the "
		               u"link's place",
		               report.leadsOut);
		return result;
	}
	if (report.kept > 0)
	{
		result.ok = false;
		// The game folder's name is the fallback for when the kept things all came after the list
		// was full; otherwise the first kept entry is named.
		result.keptComponent = LastComponent(gameFolder);
		for (const PakFolderEntry& e : report.entries)
		{
			if (e.outcome == u"kept")
			{
				result.keptComponent = LastComponent(e.path);
				break;
			}
		}
		result.statusLine = FormatText(
		    u"%s -- an administrator must delete it; launcher.log names where it is", result.keptComponent);
		return result;
	}
	// Reached only when nothing was kept, so ok is still true and the line merely informs.
	result.statusLine =
	    FormatText(u"moved %zu file(s) that are not part of Vandrel out of its folders", report.removed);
	return result;
}

} // namespace vdl
