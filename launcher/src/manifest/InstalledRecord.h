#pragma once

#include "ReleaseManifest.h"

#include <string>
#include <string_view>
#include <vector>

// The installed record "Vandrel-Client.json" in the game folder: which
// content version is installed and which content files belong to it. The game
// reads the same file.
namespace vdl
{

// Writes the record in its fixed layout (UTF-8, LF, no byte-order mark)
// through "<path>.new", flushed to disk and renamed over the record. False
// when any step failed; the old record then stays whole and the ".new" file
// is gone.
bool WriteInstalledRecord(std::u16string_view path, std::u16string_view version, const ReleaseManifest& rows);

// The record's `version` when it is a usable release name; empty when the
// record is missing, unreadable or names none.
std::u16string ReadInstalledVersion(std::u16string_view path);

// The record's rows in file order, read under the manifest's row rules. True
// only when at least one row was read and all were usable; only then `rows`
// is replaced.
bool ReadInstalledChunks(std::u16string_view path, ReleaseManifest& rows);

// The names of those rows, under the same rules.
bool ReadInstalledChunkNames(std::u16string_view path, std::vector<std::u16string>& names);

// The record's text exactly as WriteInstalledRecord writes it; false when a
// value cannot be written (a text that is not valid UTF-16).
bool InstalledRecordText(std::u16string_view version, const ReleaseManifest& rows, std::string& text);

} // namespace vdl
