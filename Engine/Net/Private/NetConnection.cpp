/*
 * Keeps one connection's channel entries and starts its closing. Entries live by value in a pool,
 * found through a per-slot index whose sign tells a channel from a mere entry, and emptied places
 * are reused. Close only marks the connection; the driver's sweep takes it off the lists.
 */
#include "Engine/NetConnection.h"

#include "ActorChannel.h"
#include "Engine/NetDriver.h"
#include "NetSendBatch.h"
#include "NetTransport.h"
#include "UObject/ClassBuilder.h"

#include <enet/enet.h>

IMPLEMENT_VANDREL_CLASS(UNetConnection, Engine) {}

UNetConnection::UNetConnection() : Batch(std::make_unique<FNetSendBatch>()) {}

// The driver's map from owning actors holds raw pointers to connections, so this one must leave it
// before it is freed.
UNetConnection::~UNetConnection()
{
	UNetDriver::ForgetOwningActor(this);
}

bool UNetConnection::HasActor(uint32 NetId) const
{
	return HasActorAt(Driver != nullptr ? Driver->FindSlot(NetId) : -1, NetId);
}

// May grow Channels, so references to entries taken earlier are invalid afterwards. A new entry at
// place 3 is indexed as -5, which EntryOfIndex turns back into 3.
FActorChannel& UNetConnection::MakeEntry(int32 Slot)
{
	if (FActorChannel* Existing = FindEntry(Slot))
	{
		return *Existing;
	}
	if (ChannelSlots.size() <= static_cast<size_t>(Slot))
	{
		ChannelSlots.resize(static_cast<size_t>(Slot) + 1);
	}
	int32 Index = 0;
	if (!FreeChannels.empty())
	{
		Index = FreeChannels.back();
		FreeChannels.pop_back();
		Channels[static_cast<size_t>(Index)] = FActorChannel();
	}
	else
	{
		Index = static_cast<int32>(Channels.size());
		// Grown by a quarter at a time: a crowd's connections hold hundreds
		// of channels each, and doubling would leave as many unused.
		if (Channels.size() == Channels.capacity())
		{
			// At 400 entries this reserves room for 516.
			Channels.reserve(Channels.size() + Channels.size() / 4 + 16);
		}
		Channels.emplace_back();
	}
	// No channel yet.
	ChannelSlots[static_cast<size_t>(Slot)].Index = -Index - 2;
	FActorChannel& Entry = Channels[static_cast<size_t>(Index)];
	Entry.Slot = Slot;
	return Entry;
}

// An entry still listed, in its actor's list or holding Referencers must keep its place, so only a
// wholly idle one returns to the pool.
void UNetConnection::ReleaseEntryIfEmpty(int32 Slot)
{
	FActorChannel* Entry = FindEntry(Slot);
	if (Entry == nullptr || Entry->bInUse || Entry->bListed || Entry->ActorIndex != -1 ||
	    !Entry->Referencers.empty())
	{
		return;
	}
	FreeChannels.push_back(UE::Net::Channels::EntryOfIndex(ChannelSlots[static_cast<size_t>(Slot)].Index));
	ChannelSlots[static_cast<size_t>(Slot)].Index = -1;
	*Entry = FActorChannel();
}

FString UNetConnection::LowLevelGetRemoteAddress(bool bAppendPort) const
{
	if (bAppendPort)
	{
		return FString::Printf(TEXT("%s:%d"), *RemoteHost, RemotePort);
	}
	return RemoteHost;
}

// Send drops messages once bClosing is set, so a refusal's text has to be sent before this is
// called.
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
	if (Peer != nullptr && Driver != nullptr && Driver->Transport != nullptr)
	{
		// What is queued (a refusal's text) still goes out before the goodbye.
		enet_peer_disconnect_later(Driver->Transport->Peer(Peer), 0);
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
