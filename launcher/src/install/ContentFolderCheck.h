#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The check that the game's package folders hold only what the release put
// there. In Content/Paks every entry whose name is not a recorded chunk name
// (or that name followed by ".part") is out of place, and so is a case variant
// of one beside the file of the exact name; in Saved/Paks every entry is. What
// is out of place is moved to a quarantine folder in the data folder, or
// deleted when it cannot be moved; links are unlinked and never followed.
// Anything that can be neither is "kept", and the run may not start the game.
//
// Nothing outside the installation is moved or deleted: a Content or Content/
// Paks that is a link is kept as it is, and what a Saved that is a link leads
// to is read but kept where it lies.
namespace vdl
{

struct PakFolderEntry
{
	std::u16string path;        // full path
	std::u16string outcome;     // "quarantined", "unlinked", "deleted" or "kept"
	std::u16string destination; // the quarantine path when quarantined
	int64_t bytes = 0;          // the file's size from the listing; 0 for links
	uint32_t error = 0;         // the system's error number when kept
};

struct PakFolderReport
{
	size_t removed = 0; // quarantined, unlinked or deleted
	size_t kept = 0;
	bool judged = false;                 // whether Content/Paks was judged
	std::vector<PakFolderEntry> entries; // the first kMaxListedEntries handled, in order
	std::u16string leadsOut;             // a Saved that is a link, when something behind it was kept
};

inline constexpr size_t kMaxListedEntries = 50;

// The outcome of a whole check, for the run that asked.
struct ContentCheckResult
{
	bool ok = true;               // nothing out of place remains
	size_t outOfPlace = 0;        // removed + kept, for the report's foreign_files
	std::u16string statusLine;    // the status line to show; empty when none
	std::u16string keptComponent; // on failure: the name the administrator line names
};

// Runs the check once for this process and logs its lines: the game folder
// holds Content/Paks and Saved/Paks; `names` are the release's chunk names;
// `judged` false leaves Content/Paks alone; `source` names where the names
// came from ("the manifest", "the installed record", "the installed record
// could not be read"). The caller turns a failure into its outcome and notice.
ContentCheckResult CheckContentFolders(std::u16string_view gameFolder,
                                       const std::vector<std::u16string>& names, bool judged,
                                       std::u16string_view source);

// Whether CheckContentFolders has run in this process.
bool ContentFoldersChecked();

// Forgets that the check ran (tests run several checks in one process).
void ResetContentFoldersCheckedForTests();

// The things out of place found by the check of this process (0 before it ran).
size_t ContentCheckOutOfPlaceCount();

// Judges both folders and takes away what is out of place. An empty
// `quarantine` deletes instead of moving.
PakFolderReport JudgePakFolders(std::u16string_view gameFolder, std::u16string_view quarantine,
                                const std::vector<std::u16string>& names, bool judged);

// The quarantine folder of a check made now: the data folder, "/quarantine/",
// the UTC time as "YYYYMMDDThhmmssZ" and "-" with the process id. Empty
// without a data folder.
std::u16string QuarantineFolderPath();

// Whether the file name is a recorded name, or one followed by ".part",
// ignoring ASCII case.
bool IsRecordedPakName(const std::vector<std::u16string>& names, std::u16string_view fileName);

// The recorded name (or it followed by ".part") that the file name matches
// ignoring ASCII case, as recorded; empty when none does. In Content/Paks a
// match that differs from it only in case is out of place when the folder
// also holds a file of exactly that name.
std::u16string RecordedPakForm(const std::vector<std::u16string>& names, std::u16string_view fileName);

// Whether the folder that holds `path` exists as a folder afterwards (made,
// with its parents, when missing).
bool EnsureParentFolder(std::u16string_view path);

} // namespace vdl
