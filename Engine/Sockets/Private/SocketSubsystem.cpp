/*
 * Makes and destroys the process's sockets and keeps the last error of each thread. Socket code
 * passes errno values to NoteError, which folds them into ESocketErrors; GetLastErrorCode reads
 * the result back and GetSocketError names it. Successful calls that note 0 clear the earlier
 * error, so the code must be read before the thread makes another socket call.
 */
#include "SocketSubsystem.h"

#include "Sockets.h"
#include "SocketsLog.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

DEFINE_LOG_CATEGORY(LogSockets);

namespace
{
// One per thread, so a failure on one thread neither shows on another nor needs a lock.
thread_local ESocketErrors ThreadLastError = SE_NO_ERROR;
} // namespace

namespace Vandrel::Sockets
{
void NoteError(int ErrorNumber)
{
	switch (ErrorNumber)
	{
	case 0:
		ThreadLastError = SE_NO_ERROR;
		break;
	case EINTR:
		ThreadLastError = SE_EINTR;
		break;
	case EBADF:
		ThreadLastError = SE_EBADF;
		break;
	case EACCES:
	case EPERM:
		ThreadLastError = SE_EACCES;
		break;
	// On Linux EWOULDBLOCK is the same number as EAGAIN, so a label of its own would be a
	// duplicate case.
	case EAGAIN:
		ThreadLastError = SE_EWOULDBLOCK;
		break;
	case EINVAL:
		ThreadLastError = SE_EINVAL;
		break;
	case EMFILE:
	case ENFILE:
		ThreadLastError = SE_EMFILE;
		break;
	case EADDRINUSE:
		ThreadLastError = SE_EADDRINUSE;
		break;
	case EADDRNOTAVAIL:
		ThreadLastError = SE_EADDRNOTAVAIL;
		break;
	case ECONNREFUSED:
		ThreadLastError = SE_ECONNREFUSED;
		break;
	case ECONNRESET:
		ThreadLastError = SE_ECONNRESET;
		break;
	case ENOTCONN:
		ThreadLastError = SE_ENOTCONN;
		break;
	case ETIMEDOUT:
		ThreadLastError = SE_ETIMEDOUT;
		break;
	case ENOBUFS:
	case ENOMEM:
		ThreadLastError = SE_ENOBUFS;
		break;
	// An errno without a case of its own ends here, and its number is lost to the caller.
	default:
		ThreadLastError = SE_EUNKNOWN;
		break;
	}
}

ESocketErrors LastError()
{
	return ThreadLastError;
}
} // namespace Vandrel::Sockets

ISocketSubsystem* ISocketSubsystem::Get(const FName& /*SubsystemName*/)
{
	// Built on the first call, which the language makes safe when several threads arrive together;
	// all callers share it.
	static ISocketSubsystem Platform;
	return &Platform;
}

FSocket* ISocketSubsystem::CreateSocket(const FName& SocketType, const FString& SocketDescription,
                                        bool bForceUDP)
{
	// bForceUDP wins over the name: with it set, even "Stream" or an unknown name gives a UDP
	// socket.
	const bool bDatagram = bForceUDP || SocketType == FName(TEXT("DGram"));
	if (!bDatagram && SocketType != FName(TEXT("Stream")))
	{
		// No system call was made, so errno would be stale; the error is given by hand.
		Vandrel::Sockets::NoteError(EINVAL);
		return nullptr;
	}
	// SOCK_CLOEXEC keeps the descriptor from leaking into a program started with exec.
	const int Descriptor = ::socket(AF_INET, (bDatagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC,
	                                bDatagram ? IPPROTO_UDP : IPPROTO_TCP);
	if (Descriptor < 0)
	{
		Vandrel::Sockets::NoteError(errno);
		return nullptr;
	}
	Vandrel::Sockets::NoteError(0);
	return new FSocket(Descriptor,
	                   bDatagram ? ESocketType::SOCKTYPE_Datagram : ESocketType::SOCKTYPE_Streaming,
	                   SocketDescription);
}

void ISocketSubsystem::DestroySocket(FSocket* Socket)
{
	delete Socket;
}

TSharedRef<FInternetAddr> ISocketSubsystem::CreateInternetAddr()
{
	return MakeShared<FInternetAddr>();
}

ESocketErrors ISocketSubsystem::GetLastErrorCode() const
{
	return Vandrel::Sockets::LastError();
}

const TCHAR* ISocketSubsystem::GetSocketError(ESocketErrors Code) const
{
	// The names are string literals, so the pointer stays valid and the caller frees nothing.
	switch (Code)
	{
	case SE_NO_ERROR:
		return TEXT("SE_NO_ERROR");
	case SE_EINTR:
		return TEXT("SE_EINTR");
	case SE_EBADF:
		return TEXT("SE_EBADF");
	case SE_EACCES:
		return TEXT("SE_EACCES");
	case SE_EWOULDBLOCK:
		return TEXT("SE_EWOULDBLOCK");
	case SE_EINVAL:
		return TEXT("SE_EINVAL");
	case SE_EMFILE:
		return TEXT("SE_EMFILE");
	case SE_EADDRINUSE:
		return TEXT("SE_EADDRINUSE");
	case SE_EADDRNOTAVAIL:
		return TEXT("SE_EADDRNOTAVAIL");
	case SE_ECONNREFUSED:
		return TEXT("SE_ECONNREFUSED");
	case SE_ECONNRESET:
		return TEXT("SE_ECONNRESET");
	case SE_ENOTCONN:
		return TEXT("SE_ENOTCONN");
	case SE_ETIMEDOUT:
		return TEXT("SE_ETIMEDOUT");
	case SE_ENOBUFS:
		return TEXT("SE_ENOBUFS");
	default:
		return TEXT("SE_EUNKNOWN");
	}
}
