#pragma once

// A socket of the operating system. Made by the socket subsystem (or a
// builder) and handed back to it with ISocketSubsystem::DestroySocket, which
// closes it. One thread at a time may use a socket; a blocking call waits on
// the calling thread.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Misc/Timespan.h"

class FInternetAddr;

enum class ESocketType : uint8
{
	SOCKTYPE_Unknown,
	SOCKTYPE_Datagram,
	SOCKTYPE_Streaming,
};

class FSocket
{
public:
	// Takes the descriptor; closes it when destroyed.
	FSocket(int InDescriptor, ESocketType InType, const FString& InDescription);
	~FSocket();
	FSocket(const FSocket&) = delete;
	FSocket& operator=(const FSocket&) = delete;

	// Closes the socket: a listener refuses new connections from then on, a
	// peer reads the end of the stream. False when it was closed already.
	bool Close();
	bool Bind(const FInternetAddr& Addr);
	bool Listen(int32 MaxBacklog);
	// Lets a listener bind a port whose earlier connections still linger in
	// the system (so it can listen again on the same port at once).
	bool SetReuseAddr(bool bAllowReuse = true);
	bool SetNonBlocking(bool bIsNonBlocking = true);

	// Waits at most WaitTime for a connection to be pending on a listening
	// socket and says whether one is. False when the wait itself failed (the
	// socket is closed or broken), with bHasPendingConnection false.
	bool WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& WaitTime);
	// The next pending connection as a new socket the caller destroys, with the
	// peer's address in OutAddr; null when none could be taken (a non-blocking
	// listener with nothing pending, a closed socket). A blocking listener waits
	// for one.
	FSocket* Accept(const FString& InSocketDescription);
	FSocket* Accept(FInternetAddr& OutAddr, const FString& InSocketDescription);

	// The address the socket is bound to (the port the system chose for port 0).
	void GetAddress(FInternetAddr& OutAddr) const;
	int32 GetPortNo() const;

	ESocketType GetSocketType() const { return SocketType; }
	const FString& GetDescription() const { return Description; }
	bool IsOpen() const { return Descriptor >= 0; }

private:
	int Descriptor = -1;
	ESocketType SocketType = ESocketType::SOCKTYPE_Unknown;
	FString Description;
};
