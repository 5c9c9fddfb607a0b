/*
 * Lists folders and reads creation times through statx, and compares names ignoring ASCII case.
 * ListFolder and QueryCreationTime both turn the path into system bytes first and then fill a
 * FolderEntry through StatEntry, so they choose between birth and modification time by the same
 * rule. Failures are told through the last error. The name comparisons touch no files and share
 * only Lower.
 */
#include "os/OsTree.h"

#include "os/OsError.h"
#include "os/OsText.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdl::os
{
namespace
{

constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;

int64_t FileTimeOf(int64_t seconds, uint32_t nanoseconds)
{
	// Both parts become 100 ns steps: 1 second and 250 ns add 10000002, the remainder of the
	// division being dropped.
	return kUnixEpochAsFileTime + seconds * 10000000 + nanoseconds / 100;
}

// Birth time where the file system records it, else the modification time.
bool StatEntry(int folderFd, const char* name, FolderEntry& entry)
{
	struct statx sx
	{
	};
	if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_MTIME,
	            &sx) != 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	entry.isLink = S_ISLNK(sx.stx_mode);
	entry.isFolder = S_ISDIR(sx.stx_mode);
	entry.size = S_ISREG(sx.stx_mode) ? static_cast<int64_t>(sx.stx_size) : 0;
	// The returned mask, not the requested one, tells whether the file system supplied a birth
	// time.
	const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_mtime;
	entry.creationTime = FileTimeOf(t.tv_sec, t.tv_nsec);
	return true;
}

char16_t Lower(char16_t c)
{
	return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool ListFolder(std::u16string_view folder, std::vector<FolderEntry>& entries)
{
	entries.clear();
	std::string sys;
	if (!ToSystemPath(folder, sys))
	{
		return false;
	}
	const int fd = ::open(sys.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	DIR* dir = ::fdopendir(fd);
	if (dir == nullptr)
	{
		// errno is saved before close, which may change it. Once fdopendir succeeds the stream
		// owns fd, and closedir closes it.
		SetLastError(static_cast<uint32_t>(errno));
		::close(fd);
		return false;
	}
	while (const dirent* d = ::readdir(dir))
	{
		const std::string_view name(d->d_name);
		if (name == "." || name == "..")
		{
			continue;
		}
		FolderEntry entry;
		entry.name = FromSystemName(name);
		// The raw d_name is looked up relative to the open folder, so neither the name's
		// conversion nor a move of the folder meanwhile affects the lookup.
		if (!StatEntry(fd, d->d_name, entry))
		{
			continue; // gone since the listing began
		}
		entries.push_back(std::move(entry));
	}
	::closedir(dir);
	return true;
}

bool QueryCreationTime(std::u16string_view path, int64_t& creationTime)
{
	std::string sys;
	if (!ToSystemPath(path, sys))
	{
		return false;
	}
	FolderEntry entry;
	if (!StatEntry(AT_FDCWD, sys.c_str(), entry))
	{
		return false;
	}
	creationTime = entry.creationTime;
	return true;
}

bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name)
{
	size_t p = 0;
	size_t n = 0;
	size_t starP = std::u16string_view::npos;
	size_t starN = 0;
	while (n < name.size())
	{
		if (p < pattern.size() && (pattern[p] == u'?' || Lower(pattern[p]) == Lower(name[n])))
		{
			++p;
			++n;
		}
		else if (p < pattern.size() && pattern[p] == u'*')
		{
			starP = p++;
			starN = n;
		}
		else if (starP != std::u16string_view::npos)
		{
			// Gives the last star one more character and tries again from just after it. With
			// "*.json" and "a.b.json" the first dot matches but b is not j, so the star grows
			// until it holds "a.b".
			p = starP + 1;
			n = ++starN;
		}
		else
		{
			return false;
		}
	}
	while (p < pattern.size() && pattern[p] == u'*')
	{
		++p;
	}
	return p == pattern.size();
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
	if (a.size() != b.size())
	{
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i)
	{
		if (Lower(a[i]) != Lower(b[i]))
		{
			return false;
		}
	}
	return true;
}

} // namespace vdl::os
