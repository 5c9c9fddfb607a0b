#include "os/OsFiles.h"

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

// The system name of a path (see ToSystemName); false (EINVAL) for a text that
// is not valid UTF-16 or holds a NUL, which could otherwise name another file.
bool SystemPath(std::u16string_view path, std::string& out)
{
	if (path.empty() || path.find(u'\0') != std::u16string_view::npos || !ToSystemName(path, out))
	{
		SetLastError(EINVAL);
		return false;
	}
	return true;
}

bool Fail()
{
	SetLastError(static_cast<uint32_t>(errno));
	return false;
}

void SyncFolderOf(const std::string& path)
{
	const size_t slash = path.rfind('/');
	const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
	const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd >= 0)
	{
		::fsync(fd);
		::close(fd);
	}
}

} // namespace

bool QueryPath(std::u16string_view path, PathInfo& info)
{
	std::string sys;
	if (!SystemPath(path, sys))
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
	std::string sys;
	if (!SystemPath(path, sys))
	{
		return false;
	}
	const bool reading = mode == OpenMode::ReadExisting;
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
		fd = ::open(sys.c_str(), flags, 0644);
		made = fd >= 0;
		if (fd < 0 && errno == EEXIST && ::unlink(sys.c_str()) == 0)
		{
			fd = ::open(sys.c_str(), flags, 0644);
		}
		break;
	}
	case OpenMode::WriteOpenAlways:
	case OpenMode::AppendOpenAlways:
	{
		const int extra = (mode == OpenMode::AppendOpenAlways ? O_APPEND : 0) | O_NOFOLLOW;
		// Creating exclusively first tells a new file from an existing one
		// without a race between a test and the open.
		fd = ::open(sys.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | extra, 0644);
		made = fd >= 0;
		if (fd < 0 && errno == EEXIST)
		{
			fd = ::open(sys.c_str(), O_WRONLY | O_CLOEXEC | extra);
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
	std::string a;
	std::string b;
	if (!SystemPath(from, a) || !SystemPath(to, b))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::Replace, from) != 0)
	{
		return false;
	}
	if (::rename(a.c_str(), b.c_str()) != 0)
	{
		return Fail();
	}
	if (durability == Durability::Now)
	{
		SyncFolderOf(b);
	}
	return true;
}

bool SyncFolder(std::u16string_view folder)
{
	std::string sys;
	if (!SystemPath(folder, sys))
	{
		return false;
	}
	const int fd = ::open(sys.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
	std::string a;
	std::string b;
	if (!SystemPath(from, a) || !SystemPath(to, b))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::Move, from) != 0)
	{
		return false;
	}
	if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) != 0)
	{
		return Fail();
	}
	return true;
}

bool DeleteFile(std::u16string_view path)
{
	std::string sys;
	if (!SystemPath(path, sys))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::Delete, path) != 0)
	{
		return false;
	}
	return ::unlink(sys.c_str()) == 0 ? true : Fail();
}

bool MakeFolder(std::u16string_view path)
{
	std::string sys;
	if (!SystemPath(path, sys))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::MakeFolder, path) != 0)
	{
		return false;
	}
	return ::mkdir(sys.c_str(), 0755) == 0 ? true : Fail();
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
	std::string sys;
	if (!SystemPath(path, sys))
	{
		return false;
	}
	if (AskFaultHook(FaultOp::RemoveFolder, path) != 0)
	{
		return false;
	}
	return ::rmdir(sys.c_str()) == 0 ? true : Fail();
}

bool CopyFile(std::u16string_view from, std::u16string_view to)
{
	if (AskFaultHook(FaultOp::Copy, from) != 0)
	{
		return false;
	}
	File in;
	File out;
	if (!in.Open(from, OpenMode::ReadExisting) || !out.Open(to, OpenMode::WriteCreateAlways))
	{
		return false;
	}
	// A copied program must stay runnable.
	struct stat st
	{
	};
	std::string sys;
	if (SystemPath(from, sys) && ::stat(sys.c_str(), &st) == 0 && SystemPath(to, sys))
	{
		::chmod(sys.c_str(), st.st_mode & 07777);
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
