#include "os/OsFiles.h"

#include "os/OsConfinement.h"
#include "os/OsError.h"
#include "os/OsFaults.h"
#include "os/OsText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdl::os
{
namespace
{

bool Fail()
{
	SetLastError(static_cast<uint32_t>(errno));
	return false;
}

} // namespace

bool QueryPath(std::u16string_view path, PathInfo& info)
{
	std::string sys;
	if (!ToSystemPath(path, sys))
	{
		return false;
	}
	struct stat st
	{
	};
	if (::lstat(sys.c_str(), &st) != 0)
	{
		return Fail();
	}
	info.isLink = S_ISLNK(st.st_mode);
	info.isFolder = S_ISDIR(st.st_mode);
	info.size = static_cast<int64_t>(st.st_size);
	info.names = static_cast<int64_t>(st.st_nlink);
	return true;
}

File::~File()
{
	Close();
}

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_))
{
	other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept
{
	if (this != &other)
	{
		Close();
		fd_ = other.fd_;
		path_ = std::move(other.path_);
		other.fd_ = -1;
	}
	return *this;
}

bool File::Open(std::u16string_view path, OpenMode mode, bool* created)
{
	Close();
	if (created)
	{
		*created = false;
	}
	const bool reading = mode == OpenMode::ReadExisting;
	// Reading may follow links; what is written is reached without them
	// below a confined folder (OsConfinement.h).
	std::string sys;
	WritePlace place;
	if (reading ? !ToSystemPath(path, sys) : !place.Resolve(path))
	{
		return false;
	}
	if (AskFaultHook(reading ? FaultOp::OpenRead : FaultOp::OpenWrite, path) != 0)
	{
		return false;
	}
	// Writing never follows a link at the final name, and what is written
	// from its start is always a new file: a link or a second name planted
	// there is replaced, and whatever it pointed to stays as it was.
	int fd = -1;
	bool made = false;
	switch (mode)
	{
	case OpenMode::ReadExisting:
		fd = ::open(sys.c_str(), O_RDONLY | O_CLOEXEC);
		break;
	case OpenMode::WriteCreateAlways:
	{
		const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
		fd = ::openat(place.Folder(), place.Name(), flags, 0644);
		made = fd >= 0;
		if (fd < 0 && errno == EEXIST && ::unlinkat(place.Folder(), place.Name(), 0) == 0)
		{
			fd = ::openat(place.Folder(), place.Name(), flags, 0644);
		}
		break;
	}
	case OpenMode::WriteOpenAlways:
	case OpenMode::AppendOpenAlways:
	{
		const int extra = (mode == OpenMode::AppendOpenAlways ? O_APPEND : 0) | O_NOFOLLOW;
		// Creating exclusively first tells a new file from an existing one
		// without a race between a test and the open.
		fd = ::openat(place.Folder(), place.Name(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | extra, 0644);
		made = fd >= 0;
		if (fd < 0 && errno == EEXIST)
		{
			fd = ::openat(place.Folder(), place.Name(), O_WRONLY | O_CLOEXEC | extra);
		}
		break;
	}
	}
	if (fd < 0)
	{
		return Fail();
	}
	struct stat st
	{
	};
	if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
	{
		::close(fd);
		SetLastError(EISDIR);
		return false;
	}
	// Content kept and written to must be this name's alone: another name of
	// the same file (a hard link) may lie anywhere on the file system.
	if (!reading && !made && (!S_ISREG(st.st_mode) || st.st_nlink != 1))
	{
		::close(fd);
		SetLastError(EMLINK);
		return false;
	}
	fd_ = fd;
	path_.assign(path);
	if (created)
	{
		*created = made;
	}
	return true;
}

bool File::Read(void* buffer, size_t capacity, size_t& got)
{
	got = 0;
	if (fd_ < 0)
	{
		SetLastError(EBADF);
		return false;
	}
	for (;;)
	{
		const ssize_t n = ::read(fd_, buffer, capacity);
		if (n >= 0)
		{
			got = static_cast<size_t>(n);
			return true;
		}
		if (errno != EINTR)
		{
			return Fail();
		}
	}
}

bool File::Write(const void* data, size_t size, size_t& written)
{
	written = 0;
	if (fd_ < 0)
	{
		SetLastError(EBADF);
		return false;
	}
	if (AskFaultHook(FaultOp::Write, path_) != 0)
	{
		return false;
	}
	for (;;)
	{
		const ssize_t n = ::write(fd_, data, size);
		if (n >= 0)
		{
			written = static_cast<size_t>(n);
			return true;
		}
		if (errno != EINTR)
		{
			return Fail();
		}
	}
}

bool File::WriteAll(const void* data, size_t size)
{
	const char* p = static_cast<const char*>(data);
	while (size > 0)
	{
		size_t written = 0;
		if (!Write(p, size, written))
		{
			return false;
		}
		if (written == 0)
		{
			SetLastError(EIO);
			return false;
		}
		p += written;
		size -= written;
	}
	return true;
}

bool File::Flush()
{
	if (fd_ < 0)
	{
		SetLastError(EBADF);
		return false;
	}
	if (AskFaultHook(FaultOp::Flush, path_) != 0)
	{
		return false;
	}
	return ::fsync(fd_) == 0 ? true : Fail();
}

bool File::Seek(int64_t offset)
{
	if (fd_ < 0)
	{
		SetLastError(EBADF);
		return false;
	}
	return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0 ? true : Fail();
}

bool File::CopyModeFrom(const File& other)
{
	struct stat st
	{
	};
	if (fd_ < 0 || other.fd_ < 0 || ::fstat(other.fd_, &st) != 0 || ::fchmod(fd_, st.st_mode & 07777) != 0)
	{
		SetLastError(fd_ < 0 || other.fd_ < 0 ? EBADF : static_cast<uint32_t>(errno));
		return false;
	}
	return true;
}

void File::Close()
{
	if (fd_ >= 0)
	{
		::close(fd_);
		fd_ = -1;
	}
}

bool ReplaceFile(std::u16string_view from, std::u16string_view to, Durability durability)
{
	WritePlace a;
	WritePlace b;
	if (!a.Resolve(from) || !b.Resolve(to))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::Replace, from) != 0)
	{
		return false;
	}
	if (::renameat(a.Folder(), a.Name(), b.Folder(), b.Name()) != 0)
	{
		return Fail();
	}
	if (durability == Durability::Now)
	{
		b.SyncFolder();
	}
	return true;
}

bool SyncFolder(std::u16string_view folder)
{
	WritePlace place;
	if (!place.Resolve(folder))
	{
		return false;
	}
	const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (place.Confined() ? O_NOFOLLOW : 0);
	const int fd = ::openat(place.Folder(), place.Name(), flags);
	if (fd < 0)
	{
		return Fail();
	}
	const bool ok = ::fsync(fd) == 0;
	const int error = errno;
	::close(fd);
	if (!ok)
	{
		SetLastError(static_cast<uint32_t>(error));
	}
	return ok;
}

bool MoveFile(std::u16string_view from, std::u16string_view to)
{
	WritePlace a;
	WritePlace b;
	if (!a.Resolve(from) || !b.Resolve(to))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::Move, from) != 0)
	{
		return false;
	}
	if (::renameat2(a.Folder(), a.Name(), b.Folder(), b.Name(), RENAME_NOREPLACE) != 0)
	{
		return Fail();
	}
	return true;
}

bool DeleteFile(std::u16string_view path)
{
	WritePlace place;
	if (!place.Resolve(path))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::Delete, path) != 0)
	{
		return false;
	}
	return ::unlinkat(place.Folder(), place.Name(), 0) == 0 ? true : Fail();
}

bool MakeFolder(std::u16string_view path)
{
	WritePlace place;
	if (!place.Resolve(path))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::MakeFolder, path) != 0)
	{
		return false;
	}
	return ::mkdirat(place.Folder(), place.Name(), 0755) == 0 ? true : Fail();
}

bool MakeFolderPath(std::u16string_view path)
{
	for (size_t slash = path.find(u'/', 1);; slash = path.find(u'/', slash + 1))
	{
		const std::u16string_view part = path.substr(0, slash);
		if (!part.empty() && !MakeFolder(part) && LastError() != EEXIST)
		{
			return false;
		}
		if (slash == std::u16string_view::npos)
		{
			break;
		}
	}
	PathInfo info;
	return QueryPath(path, info) && info.isFolder;
}

bool RemoveFolder(std::u16string_view path)
{
	WritePlace place;
	if (!place.Resolve(path))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::RemoveFolder, path) != 0)
	{
		return false;
	}
	return ::unlinkat(place.Folder(), place.Name(), AT_REMOVEDIR) == 0 ? true : Fail();
}

bool RemoveLink(std::u16string_view path)
{
	WritePlace place;
	if (!place.Resolve(path))
	{
		return false;
	}
	struct stat st
	{
	};
	if (::fstatat(place.Folder(), place.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
	{
		return Fail();
	}
	if (!S_ISLNK(st.st_mode))
	{
		SetLastError(EINVAL);
		return false;
	}
	if (AskFaultHook(FaultOp::Delete, path) != 0)
	{
		return false;
	}
	// Removing the name removes the link itself; it never follows it.
	return ::unlinkat(place.Folder(), place.Name(), 0) == 0 ? true : Fail();
}

bool CopyFile(std::u16string_view from, std::u16string_view to)
{
	if (AskFaultHook(FaultOp::Copy, from) != 0)
	{
		return false;
	}
	File in;
	File out;
	// A copied program must stay runnable.
	if (!in.Open(from, OpenMode::ReadExisting) || !out.Open(to, OpenMode::WriteCreateAlways) ||
	    !out.CopyModeFrom(in))
	{
		return false;
	}
	char buffer[65536];
	for (;;)
	{
		size_t got = 0;
		if (!in.Read(buffer, sizeof buffer, got))
		{
			return false;
		}
		if (got == 0)
		{
			break;
		}
		if (!out.WriteAll(buffer, got))
		{
			return false;
		}
	}
	return out.Flush();
}

std::u16string ParentOf(std::u16string_view path)
{
	const size_t slash = path.rfind(u'/');
	if (slash == std::u16string_view::npos)
	{
		return std::u16string();
	}
	return std::u16string(path.substr(0, slash == 0 ? 1 : slash));
}

} // namespace vdl::os
