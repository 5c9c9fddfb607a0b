#pragma once

// The platform's sockets: the one socket subsystem of the process, which
// makes sockets and addresses and takes sockets back. Any thread.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "IPAddress.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

class FSocket;

// The subsystem's name; there is only the platform's.
#define PLATFORM_SOCKETSUBSYSTEM FName()

enum ESocketErrors
{
	SE_NO_ERROR,
	SE_EINTR,
	SE_EBADF,
	SE_EACCES,
	SE_EWOULDBLOCK,
	SE_EINVAL,
	SE_EMFILE,
	SE_EADDRINUSE,
	SE_EADDRNOTAVAIL,
	SE_ECONNREFUSED,
	SE_ECONNRESET,
	SE_ENOTCONN,
	SE_ETIMEDOUT,
	SE_ENOBUFS,
	SE_EUNKNOWN,
};

class ISocketSubsystem
{
public:
	// The platform's subsystem (any name gives it).
	static ISocketSubsystem* Get(const FName& SubsystemName = PLATFORM_SOCKETSUBSYSTEM);

	// A new socket: SocketType "Stream" is TCP, "DGram" (or bForceUDP) UDP.
	// Null, with GetLastErrorCode saying why, when the system makes none.
	FSocket* CreateSocket(const FName& SocketType, const FString& SocketDescription, bool bForceUDP = false);
	// Closes and deletes Socket; null is ignored.
	void DestroySocket(FSocket* Socket);
	TSharedRef<FInternetAddr> CreateInternetAddr();

	// The last socket error of the calling thread.
	ESocketErrors GetLastErrorCode() const;
	// A short description of Code ("SE_EADDRINUSE", ...).
	const TCHAR* GetSocketError(ESocketErrors Code = SE_NO_ERROR) const;
};
