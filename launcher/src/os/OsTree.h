#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Walking folders and reading the times of what is in them.
namespace vdl::os
{

struct FolderEntry
{
	std::u16string name;
	bool isFolder = false; // a real folder, never a link to one
	bool isLink = false;   // a symbolic link (to anything), not followed
	int64_t size = 0;      // bytes of a file; 0 for folders and links
	// Creation time as a Windows file time (100 ns steps since 1601 UTC). Where
	// the file system keeps no birth time this is the modification time.
	int64_t creationTime = 0;
};

// Lists a folder completely (without "." and "..") before returning, so the
// caller may move and delete entries while handling them. False (with the last
// error) when the folder cannot be listed; `entries` is then empty.
bool ListFolder(std::u16string_view folder, std::vector<FolderEntry>& entries);

// The entry's creation time as ListFolder gives it, without following a final link.
bool QueryCreationTime(std::u16string_view path, int64_t& creationTime);

// Whether `name` matches a wildcard pattern of "*" (any run) and "?" (one
// character), letters compared without regard to ASCII case.
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name);

// Whether two names are equal ignoring ASCII case.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

} // namespace vdl::os
