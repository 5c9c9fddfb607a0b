#include "os/OsHeldFile.h"

#include "os/OsError.h"
#include "os/OsFaults.h"
#include "os/OsSha256.h"
#include "os/OsText.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vdl::os
{
namespace
{

bool IsPrivateStat(const struct stat& st)
{
	return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

HeldFile::~HeldFile()
{
	Close();
}

bool HeldFile::Open(std::u16string_view path)
{
	Close();
	std::string sys;
	if (path.empty() || !Utf16ToUtf8(path, sys) || sys.find('\0') != std::string::npos)
	{
		SetLastError(EINVAL);
		return false;
	}
	if (AskFaultHook(FaultOp::OpenRead, path) != 0)
	{
		return false;
	}
	fd_ = ::open(sys.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
	if (fd_ < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	return true;
}

void HeldFile::Close()
{
	if (fd_ >= 0)
	{
		::close(fd_);
		fd_ = -1;
	}
}

bool HeldFile::IsPrivate() const
{
	struct stat st
	{
	};
	return fd_ >= 0 && ::fstat(fd_, &st) == 0 && IsPrivateStat(st);
}

bool HeldFile::MakeExecutable() const
{
	struct stat st
	{
	};
	if (fd_ < 0 || ::fstat(fd_, &st) != 0 || ::fchmod(fd_, (st.st_mode & 07777) | S_IXUSR) != 0)
	{
		SetLastError(fd_ < 0 ? EBADF : static_cast<uint32_t>(errno));
		return false;
	}
	return true;
}

std::u16string HeldFile::Sha256Hex() const
{
	if (fd_ < 0)
	{
		return std::u16string();
	}
	Sha256 hash;
	std::vector<char> buffer(1 << 20);
	off_t offset = 0;
	for (;;)
	{
		const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), offset);
		if (n < 0)
		{
			if (errno == EINTR)
			{
				continue;
			}
			return std::u16string();
		}
		if (n == 0)
		{
			break;
		}
		if (!hash.Update(buffer.data(), static_cast<size_t>(n)))
		{
			return std::u16string();
		}
		offset += n;
	}
	std::array<uint8_t, 32> digest{};
	if (!hash.Finish(digest))
	{
		return std::u16string();
	}
	static const char16_t kHex[] = u"0123456789abcdef";
	std::u16string text;
	for (const uint8_t b : digest)
	{
		text.push_back(kHex[b >> 4]);
		text.push_back(kHex[b & 0x0F]);
	}
	return text;
}

bool IsPrivateFile(std::u16string_view path)
{
	std::string sys;
	struct stat st
	{
	};
	return !path.empty() && Utf16ToUtf8(path, sys) && ::lstat(sys.c_str(), &st) == 0 && IsPrivateStat(st);
}

} // namespace vdl::os
