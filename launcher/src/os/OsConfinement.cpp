/*
 * Turns a path into a folder descriptor and a last name for the *at() calls, and holds the one
 * process-wide confined folder. ConfineWritesBelow opens that folder once; Resolve then walks from
 * its descriptor through each folder on the way, refusing links. Paths elsewhere pass through
 * unchanged.
 */
#include "os/OsConfinement.h"

#include "os/OsError.h"
#include "os/OsText.h"

#include <cerrno>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vdl::os
{
namespace
{

struct Confinement
{
	std::mutex lock;
	int fd = -1;
	std::u16string folder;
	std::string system; // the folder's system name, without a final "/"
};

Confinement& TheConfinement()
{
	static Confinement confinement;
	return confinement;
}

void SyncFolderNamed(const std::string& path)
{
	const size_t slash = path.rfind('/');
	// "a" gives ".", "/a" gives "/" and "/a/b" gives "/a".
	const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
	const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd >= 0)
	{
		::fsync(fd);
		::close(fd);
	}
}

} // namespace

bool ConfineWritesBelow(std::u16string_view folder)
{
	Confinement& c = TheConfinement();
	std::lock_guard<std::mutex> guard(c.lock);
	// The old confinement ends first, so a failure below leaves none.
	if (c.fd >= 0)
	{
		::close(c.fd);
	}
	c.fd = -1;
	c.folder.clear();
	c.system.clear();
	if (folder.empty())
	{
		return true;
	}
	std::string sys;
	if (!ToSystemPath(folder, sys) || sys.front() != '/')
	{
		SetLastError(EINVAL);
		return false;
	}
	const int fd = ::open(sys.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	while (sys.size() > 1 && sys.back() == '/')
	{
		sys.pop_back();
	}
	c.fd = fd;
	c.folder.assign(folder);
	// "/" becomes empty so that Resolve finds a "/" right after the prefix here too.
	c.system = sys == "/" ? std::string() : sys;
	return true;
}

std::u16string ConfinedFolder()
{
	Confinement& c = TheConfinement();
	std::lock_guard<std::mutex> guard(c.lock);
	return c.folder;
}

WritePlace::~WritePlace()
{
	Reset();
}

void WritePlace::Reset()
{
	if (owned_)
	{
		::close(folder_);
	}
	folder_ = AT_FDCWD;
	owned_ = false;
	confined_ = false;
	name_.clear();
}

bool WritePlace::Resolve(std::u16string_view path)
{
	Reset();
	std::string sys;
	if (!ToSystemPath(path, sys))
	{
		return false;
	}
	int root = -1;
	std::string below;
	{
		Confinement& c = TheConfinement();
		std::lock_guard<std::mutex> guard(c.lock);
		// For "/data/game", "/data/game/a/b" leaves "a/b"; "/data/gamer/x" fails the "/" test, and
		// the folder itself is too short.
		if (c.fd >= 0 && sys.size() > c.system.size() + 1 && sys.compare(0, c.system.size(), c.system) == 0 &&
		    sys[c.system.size()] == '/')
		{
			root = c.fd;
			below = sys.substr(c.system.size() + 1);
		}
	}
	if (root < 0)
	{
		name_ = std::move(sys);
		return true;
	}
	confined_ = true;
	// Borrowed, not owned: Reset must not close it, and it is valid only while the confinement
	// stands.
	folder_ = root;
	size_t start = 0;
	for (;;)
	{
		const size_t slash = below.find('/', start);
		const std::string part =
		    below.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
		if (part.empty() || part == "." || part == "..")
		{
			Reset();
			SetLastError(EINVAL);
			return false;
		}
		if (slash == std::string::npos)
		{
			// The last component is not opened, as it may not exist yet.
			name_ = part;
			return true;
		}
		const int next = ::openat(folder_, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
		if (next < 0)
		{
			// Saved at once, since fstatat and the close in Reset can change errno.
			int error = errno;
			// A link opened as a folder without following it reads as "no
			// folder"; it is told apart, as the link it is.
			struct stat st
			{
			};
			if (error == ENOTDIR && ::fstatat(folder_, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
			    S_ISLNK(st.st_mode))
			{
				error = ELOOP;
			}
			Reset();
			SetLastError(static_cast<uint32_t>(error));
			return false;
		}
		// Closes the previous step's folder, but not the borrowed root.
		if (owned_)
		{
			::close(folder_);
		}
		folder_ = next;
		owned_ = true;
		start = slash + 1;
	}
}

bool WritePlace::SyncFolder() const
{
	if (!Confined())
	{
		// Best effort: outside the confinement a failed flush is not reported.
		SyncFolderNamed(name_);
		return true;
	}
	return ::fsync(folder_) == 0;
}

} // namespace vdl::os
