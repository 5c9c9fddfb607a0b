#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

class FSocket;

// Builds a TCP socket in one expression:
//   FSocket* Listener = FTcpSocketBuilder(TEXT("VandrelBeacon")).AsReusable().AsBlocking()
//       .BoundToAddress(FIPv4Address::InternalLoopback).BoundToPort(Port).Listening(8).Build();
// By default the socket is non-blocking, not reusable, unbound and not
// listening.
class FTcpSocketBuilder
{
public:
	explicit FTcpSocketBuilder(const FString& InDescription) : Description(InDescription) {}

	FTcpSocketBuilder& AsBlocking()
	{
		bBlocking = true;
		return *this;
	}
	FTcpSocketBuilder& AsNonBlocking()
	{
		bBlocking = false;
		return *this;
	}
	FTcpSocketBuilder& AsReusable(bool bInReusable = true)
	{
		bReusable = bInReusable;
		return *this;
	}
	FTcpSocketBuilder& BoundToAddress(const FIPv4Address& Address)
	{
		BoundEndpoint.Address = Address;
		bBound = true;
		return *this;
	}
	FTcpSocketBuilder& BoundToEndpoint(const FIPv4Endpoint& Endpoint)
	{
		BoundEndpoint = Endpoint;
		bBound = true;
		return *this;
	}
	// Port 0 lets the system choose one (FSocket::GetPortNo tells which).
	FTcpSocketBuilder& BoundToPort(uint16 Port)
	{
		BoundEndpoint.Port = Port;
		bBound = true;
		return *this;
	}
	FTcpSocketBuilder& Listening(int32 MaxBacklog)
	{
		bListen = true;
		ListenBacklog = MaxBacklog;
		return *this;
	}

	// The socket, which the caller hands back with ISocketSubsystem::DestroySocket;
	// null when any step fails (the port is held by another socket, the port is
	// privileged, the address is not this host's), with the subsystem's last
	// error saying why and a Verbose line on LogSockets.
	FSocket* Build() const;

private:
	FString Description;
	FIPv4Endpoint BoundEndpoint;
	int32 ListenBacklog = 1;
	bool bBlocking = false;
	bool bBound = false;
	bool bListen = false;
	bool bReusable = false;
};
