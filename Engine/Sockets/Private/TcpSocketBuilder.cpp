/*
 * Makes the socket and applies the chosen settings in a fixed order, each step only when those
 * before it succeeded. Step holds the words for the step last tried, so the log line tells which
 * one failed; a failed socket is destroyed before null is returned.
 */
#include "Common/TcpSocketBuilder.h"

#include "IPAddress.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "SocketsLog.h"

FSocket* FTcpSocketBuilder::Build() const
{
	ISocketSubsystem* Subsystem = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	FSocket* Socket = Subsystem->CreateSocket(FName(TEXT("Stream")), Description);
	const TCHAR* Step = TEXT("make");
	bool bBuilt = Socket != nullptr;
	if (bBuilt && bReusable)
	{
		Step = TEXT("reuse the address of");
		// Must come before Bind, which is where the system looks at the option.
		bBuilt = Socket->SetReuseAddr(true);
	}
	if (bBuilt)
	{
		Step = TEXT("set the blocking mode of");
		bBuilt = Socket->SetNonBlocking(!bBlocking);
	}
	if (bBuilt && bBound)
	{
		Step = TEXT("bind");
		bBuilt = Socket->Bind(*BoundEndpoint.ToInternetAddr());
	}
	if (bBuilt && bListen)
	{
		Step = TEXT("listen on");
		bBuilt = Socket->Listen(ListenBacklog);
	}
	if (bBuilt)
	{
		return Socket;
	}
	const ESocketErrors Error = Subsystem->GetLastErrorCode();
	UE_LOG(LogSockets, Verbose, TEXT("could not %s the socket %s at %s: %s"), Step, *Description,
	       *BoundEndpoint.ToString(), Subsystem->GetSocketError(Error));
	// The last error stays for the caller: closing does not touch it.
	Subsystem->DestroySocket(Socket);
	return nullptr;
}
