#include "os/OsLock.h"

#include "os/OsError.h"
#include "os/OsText.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vdl::os
{
namespace
{

// The socket address of a name, with its length. Tests that run launchers side
// by side give each test its own scope, so their names never meet.
bool AddressOf(std::u16string_view name, sockaddr_un& address, socklen_t& length)
{
	std::string text = "vandrel/" + std::to_string(static_cast<unsigned long>(::getuid())) + "/";
#if defined(VANDREL_LAUNCHER_TESTING)
	if (const char* scope = std::getenv("VANDREL_TEST_LOCK_SCOPE"); scope != nullptr && *scope != '\0')
	{
		text += scope;
		text += "/";
	}
#endif
	std::string utf8;
	if (name.empty() || !Utf16ToUtf8(name, utf8))
	{
		SetLastError(EINVAL);
		return false;
	}
	text += utf8;
	std::memset(&address, 0, sizeof address);
	address.sun_family = AF_UNIX;
	// The leading NUL puts the name in the abstract namespace.
	if (text.size() + 1 > sizeof address.sun_path)
	{
		SetLastError(ENAMETOOLONG);
		return false;
	}
	std::memcpy(address.sun_path + 1, text.data(), text.size());
	length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
	return true;
}

} // namespace

NamedLock::~NamedLock()
{
	Release();
}

NamedLock::NamedLock(NamedLock&& other) noexcept : fd_(other.fd_)
{
	other.fd_ = -1;
}

NamedLock& NamedLock::operator=(NamedLock&& other) noexcept
{
	if (this != &other)
	{
		Release();
		fd_ = other.fd_;
		other.fd_ = -1;
	}
	return *this;
}

NamedLock::Outcome NamedLock::Create(std::u16string_view name)
{
	Release();
	sockaddr_un address{};
	socklen_t length = 0;
	if (!AddressOf(name, address, length))
	{
		return Outcome::Failed;
	}
	const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return Outcome::Failed;
	}
	if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
	{
		const int error = errno;
		::close(fd);
		SetLastError(static_cast<uint32_t>(error));
		return error == EADDRINUSE ? Outcome::AlreadyHeld : Outcome::Failed;
	}
	fd_ = fd;
	return Outcome::Created;
}

bool NamedLock::IsHeld(std::u16string_view name)
{
	sockaddr_un address{};
	socklen_t length = 0;
	if (!AddressOf(name, address, length))
	{
		return false;
	}
	const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	// Connecting a datagram socket only names the peer; it reaches a bound name
	// and is refused when nobody holds it.
	const bool held = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
	if (!held)
	{
		SetLastError(static_cast<uint32_t>(errno));
	}
	::close(fd);
	return held;
}

bool NamedLock::AdoptInherited(int descriptor, std::u16string_view name)
{
	sockaddr_un expected{};
	socklen_t expectedLength = 0;
	if (descriptor < 0 || !AddressOf(name, expected, expectedLength))
	{
		SetLastError(EBADF);
		return false;
	}
	sockaddr_un actual{};
	socklen_t actualLength = sizeof actual;
	if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&actual), &actualLength) != 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	if (actual.sun_family != AF_UNIX || actualLength != expectedLength ||
	    std::memcmp(actual.sun_path, expected.sun_path, expectedLength - offsetof(sockaddr_un, sun_path)) !=
	        0)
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
	Release();
	fd_ = copy;
	return true;
}

bool NamedLock::SameObject(int a, int b)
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

bool NamedLock::MakeInheritable()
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

void NamedLock::Release()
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
