#include "Engine/NetConnection.h"

#include "ActorChannel.h"
#include "Engine/NetDriver.h"
#include "NetSendBatch.h"
#include "UObject/ClassBuilder.h"

#include <enet/enet.h>

IMPLEMENT_VANDREL_CLASS(UNetConnection, Engine) {}

UNetConnection::UNetConnection() : Batch(std::make_unique<FNetSendBatch>()) {}

UNetConnection::~UNetConnection()
{
	UNetDriver::ForgetOwningActor(this);
}

bool UNetConnection::HasActor(uint32 NetId) const
{
	return HasActorAt(Driver != nullptr ? Driver->FindSlot(NetId) : -1, NetId);
}

bool UNetConnection::HasActorAt(int32 Slot, uint32 NetId) const
{
	if (Slot < 0 || static_cast<size_t>(Slot) >= ChannelsBySlot.size())
	{
		return false;
	}
	const FActorChannel& Channel = ChannelsBySlot[static_cast<size_t>(Slot)];
	return Channel.bInUse && Channel.bOpen && Channel.NetId == NetId;
}

FActorChannel* UNetConnection::FindChannel(int32 Slot)
{
	if (Slot < 0 || static_cast<size_t>(Slot) >= ChannelsBySlot.size())
	{
		return nullptr;
	}
	FActorChannel& Channel = ChannelsBySlot[static_cast<size_t>(Slot)];
	return Channel.bInUse ? &Channel : nullptr;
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
	// What was said before (a refusal's text) goes before the goodbye.
	if (Driver != nullptr)
	{
		Driver->FlushBatch(this);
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
	return NetId != 0 && HasActor(NetId);
}
