#include "os/OsLock.h"

#include "os/OsError.h"
#include "os/OsText.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vdl::os
{
namespace
{

struct flock WholeFile(short type)
{
	struct flock lock
	{
	};
	lock.l_type = type;
	lock.l_whence = SEEK_SET;
	lock.l_start = 0;
	lock.l_len = 0;
	return lock;
}

// Opens the lock file for writing without following a link at its name; with
// `create`, a missing file is made. A regular file is required, and one of
// this user's own is made private when it is not: a lock file others can read
// lets them take a shared lock that blocks ours.
int OpenLockFile(std::u16string_view path, bool create)
{
	std::string sys;
	if (!ToSystemPath(path, sys))
	{
		return -1;
	}
	const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
	const int fd = ::open(sys.c_str(), flags, 0600);
	if (fd < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return -1;
	}
	struct stat st
	{
	};
	if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
	{
		::close(fd);
		SetLastError(EINVAL);
		return -1;
	}
	if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
	{
		::fchmod(fd, 0600);
	}
	return fd;
}

} // namespace

FileLock::~FileLock()
{
	Release();
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_)
{
	other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
	if (this != &other)
	{
		Release();
		fd_ = other.fd_;
		other.fd_ = -1;
	}
	return *this;
}

FileLock::Outcome FileLock::Create(std::u16string_view path)
{
	Release();
	const int fd = OpenLockFile(path, true);
	if (fd < 0)
	{
		return Outcome::Failed;
	}
	struct flock lock = WholeFile(F_WRLCK);
	if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
	{
		const int error = errno;
		::close(fd);
		SetLastError(static_cast<uint32_t>(error));
		return error == EAGAIN || error == EACCES ? Outcome::AlreadyHeld : Outcome::Failed;
	}
	fd_ = fd;
	return Outcome::Created;
}

bool FileLock::IsHeld(std::u16string_view path)
{
	const int fd = OpenLockFile(path, false);
	if (fd < 0)
	{
		return false;
	}
	struct flock lock = WholeFile(F_WRLCK);
	const bool asked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
	const int error = errno;
	::close(fd);
	if (!asked)
	{
		SetLastError(static_cast<uint32_t>(error));
		return false;
	}
	return lock.l_type != F_UNLCK;
}

bool FileLock::AdoptInherited(int descriptor, std::u16string_view path)
{
	std::string sys;
	struct stat given
	{
	};
	struct stat named
	{
	};
	if (descriptor < 0 || ::fstat(descriptor, &given) != 0)
	{
		SetLastError(EBADF);
		return false;
	}
	if (!ToSystemPath(path, sys) || ::lstat(sys.c_str(), &named) != 0 || !S_ISREG(given.st_mode) ||
	    given.st_dev != named.st_dev || given.st_ino != named.st_ino)
	{
		SetLastError(EINVAL);
		return false;
	}
	const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
	if (copy < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	// Setting the lock again through the open file that holds it succeeds and
	// changes nothing; through any other it conflicts with the holder.
	struct flock lock = WholeFile(F_WRLCK);
	if (::fcntl(copy, F_OFD_SETLK, &lock) != 0)
	{
		const int error = errno;
		::close(copy);
		SetLastError(static_cast<uint32_t>(error));
		return false;
	}
	Release();
	fd_ = copy;
	return true;
}

bool FileLock::SameObject(int a, int b)
{
	struct stat sa
	{
	};
	struct stat sb
	{
	};
	if (a < 0 || b < 0 || ::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0)
	{
		return false;
	}
	return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FileLock::MakeInheritable()
{
	if (fd_ < 0)
	{
		SetLastError(EBADF);
		return false;
	}
	const int flags = ::fcntl(fd_, F_GETFD);
	if (flags < 0 || ::fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC) != 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	return true;
}

void FileLock::Release()
{
	if (fd_ >= 0)
	{
		::close(fd_);
		fd_ = -1;
	}
}

void CloseDescriptor(int descriptor)
{
	if (descriptor >= 0)
	{
		::close(descriptor);
	}
}

} // namespace vdl::os
