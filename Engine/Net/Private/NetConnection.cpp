#include "Engine/NetConnection.h"

#include "Engine/NetDriver.h"
#include "UObject/ClassBuilder.h"

#include <enet/enet.h>

IMPLEMENT_VANDREL_CLASS(UNetConnection, Engine) {}

UNetConnection::UNetConnection() = default;
UNetConnection::~UNetConnection()
{
	UNetDriver::ForgetOwningActor(this);
}

FString UNetConnection::LowLevelGetRemoteAddress(bool bAppendPort) const
{
	if (bAppendPort)
	{
		return FString::Printf(TEXT("%s:%d"), *RemoteHost, RemotePort);
	}
	return RemoteHost;
}

void UNetConnection::Close()
{
	if (IsClosingOrClosed())
	{
		return;
	}
	bClosing = true;
	if (Peer != nullptr)
	{
		// What is queued (a refusal's text) still goes out before the goodbye.
		enet_peer_disconnect_later(Peer, 0);
	}
}

bool UNetConnection::HasActorChannel(const AActor* Actor) const
{
	if (Actor == nullptr || Driver == nullptr)
	{
		return false;
	}
	const uint32 NetId = Driver->GetNetId(Actor);
	return NetId != 0 && Channels.contains(NetId);
}
