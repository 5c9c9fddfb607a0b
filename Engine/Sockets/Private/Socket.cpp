/*
 * Carries FSocket out with the system's own socket calls. Addresses pass through ToSystem and
 * FromSystem, which swap between host and network byte order. Bind, Listen, the option setters,
 * the wait and Accept leave their outcome, success included, as the calling thread's last error,
 * which the subsystem hands out. A negative Descriptor means closed.
 */
#include "IPAddress.h"
#include "Sockets.h"
#include "SocketsLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
sockaddr_in ToSystem(const FInternetAddr& Addr)
{
	uint32 Ip = 0;
	Addr.GetIp(Ip);
	sockaddr_in Raw{};
	Raw.sin_family = AF_INET;
	Raw.sin_addr.s_addr = htonl(Ip);
	Raw.sin_port = htons(static_cast<uint16_t>(Addr.GetPort()));
	return Raw;
}

void FromSystem(const sockaddr_in& Raw, FInternetAddr& OutAddr)
{
	OutAddr.SetIp(ntohl(Raw.sin_addr.s_addr));
	OutAddr.SetPort(ntohs(Raw.sin_port));
}

// Notes the outcome of a system call that answers 0 on success.
bool Succeeded(int Result)
{
	// A successful call need not reset errno, so it is read only after a failure.
	Vandrel::Sockets::NoteError(Result == 0 ? 0 : errno);
	return Result == 0;
}
} // namespace

FSocket::FSocket(int InDescriptor, ESocketType InType, const FString& InDescription)
    : Descriptor(InDescriptor), SocketType(InType), Description(InDescription)
{
}

FSocket::~FSocket()
{
	Close();
}

bool FSocket::Close()
{
	if (Descriptor < 0)
	{
		return false;
	}
	::close(Descriptor);
	// The system may give the same number to a new descriptor, so it is forgotten at once; a later
	// Close or the destructor then cannot close somebody else's.
	Descriptor = -1;
	return true;
}

bool FSocket::Bind(const FInternetAddr& Addr)
{
	const sockaddr_in Raw = ToSystem(Addr);
	return Succeeded(::bind(Descriptor, reinterpret_cast<const sockaddr*>(&Raw), sizeof(Raw)));
}

bool FSocket::Listen(int32 MaxBacklog)
{
	return Succeeded(::listen(Descriptor, MaxBacklog));
}

bool FSocket::SetReuseAddr(bool bAllowReuse)
{
	const int Value = bAllowReuse ? 1 : 0;
	return Succeeded(::setsockopt(Descriptor, SOL_SOCKET, SO_REUSEADDR, &Value, sizeof(Value)));
}

bool FSocket::SetNonBlocking(bool bIsNonBlocking)
{
	const int Flags = ::fcntl(Descriptor, F_GETFL, 0);
	if (Flags < 0)
	{
		Vandrel::Sockets::NoteError(errno);
		return false;
	}
	// The other status flags are read first and kept; only O_NONBLOCK changes.
	const int Wanted = bIsNonBlocking ? (Flags | O_NONBLOCK) : (Flags & ~O_NONBLOCK);
	return Succeeded(::fcntl(Descriptor, F_SETFL, Wanted));
}

bool FSocket::WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& WaitTime)
{
	bHasPendingConnection = false;
	if (Descriptor < 0)
	{
		Vandrel::Sockets::NoteError(EBADF);
		return false;
	}
	using FClock = std::chrono::steady_clock;
	// A tick is 100 ns, so dividing by 10 gives microseconds: 0.05 s is 500000 ticks, or 50000 µs.
	// A negative wait counts as zero.
	const auto Deadline =
	    FClock::now() + std::chrono::microseconds(std::max<int64>(WaitTime.GetTicks(), 0) / 10);
	for (;;)
	{
		// Taken anew each round, so an interrupted wait goes on with what is left instead of
		// starting over. Rounding up keeps poll from ending early: 0.4 ms left asks for 1 ms, not
		// 0.
		const auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - FClock::now());
		pollfd Poll{Descriptor, POLLIN, 0};
		const int Ready = ::poll(&Poll, 1, static_cast<int>(std::max<int64>(Left.count(), 0)));
		if (Ready < 0 && errno == EINTR)
		{
			continue;
		}
		if (Ready < 0 || (Poll.revents & (POLLERR | POLLNVAL)) != 0)
		{
			// When poll itself succeeds but flags the descriptor, errno says nothing about it, so
			// EBADF stands in.
			Vandrel::Sockets::NoteError(Ready < 0 ? errno : EBADF);
			return false;
		}
		Vandrel::Sockets::NoteError(0);
		// A timeout leaves revents at 0, so it returns true with nothing pending.
		bHasPendingConnection = (Poll.revents & POLLIN) != 0;
		return true;
	}
}

FSocket* FSocket::Accept(const FString& InSocketDescription)
{
	FInternetAddr Ignored;
	return Accept(Ignored, InSocketDescription);
}

FSocket* FSocket::Accept(FInternetAddr& OutAddr, const FString& InSocketDescription)
{
	if (Descriptor < 0)
	{
		Vandrel::Sockets::NoteError(EBADF);
		return nullptr;
	}
	sockaddr_in Peer{};
	socklen_t Length = sizeof(Peer);
	int Accepted = -1;
	do
	{
		// On Linux the accepted socket does not inherit the listener's non-blocking mode. A signal
		// during the call only repeats it.
		Accepted = ::accept4(Descriptor, reinterpret_cast<sockaddr*>(&Peer), &Length, SOCK_CLOEXEC);
	} while (Accepted < 0 && errno == EINTR);
	if (Accepted < 0)
	{
		Vandrel::Sockets::NoteError(errno);
		return nullptr;
	}
	Vandrel::Sockets::NoteError(0);
	FromSystem(Peer, OutAddr);
	return new FSocket(Accepted, SocketType, InSocketDescription);
}

void FSocket::GetAddress(FInternetAddr& OutAddr) const
{
	sockaddr_in Raw{};
	socklen_t Length = sizeof(Raw);
	if (Descriptor >= 0 && ::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Raw), &Length) == 0)
	{
		FromSystem(Raw, OutAddr);
		return;
	}
	OutAddr = FInternetAddr();
}

int32 FSocket::GetPortNo() const
{
	FInternetAddr Addr;
	GetAddress(Addr);
	return Addr.GetPort();
}
