#pragma once

// What the zone has sent one connection of one actor. A channel is made when
// the actor becomes relevant to the connection and opens when the actor's
// creation goes out (the budget of the connection may hold that back a few
// frames); it closes when the actor is gone, or has not been relevant for the
// grace period, and the client's copy is destroyed then.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Engine/NetConnection.h"
#include "NetworkObjectInfo.h"

#include <vector>

class UNetConnection;

struct FActorChannel
{
	// A connection keeps its channels by value, one entry per slot of the
	// driver's list of actors (UNetConnection::ChannelsBySlot): an entry that
	// is not in use is no channel, but still holds the notes of what named
	// that slot's actor (Referencers). The entries move when the list grows,
	// so nothing holds one across a call that may make a channel or note a
	// reference (MakeChannel, NoteReference): the lists of channels hold slots.
	bool bInUse = false;
	// The actor's place in the driver's list and its net id.
	int32 Slot = -1;
	uint32 NetId = 0;
	// This channel's places in the actor's list of its connections (-1: not
	// in it; -2: to join it) and in the connection's list of its channels. A
	// channel made or closed while the connections replicate side by side
	// joins or leaves the actor's list afterwards, and its entry is kept
	// until then.
	int32 ActorIndex = -1;
	int32 ConnectionIndex = -1;
	// The creation went out: the client has the actor.
	bool bOpen = false;
	// In the connection's list of channels replication walks this frame: one
	// that is up to date leaves it until its actor is due again, a reference
	// in it is to be written again, or the connection's relevancy check comes.
	// An entry closed while listed stays marked until the walk drops it (a
	// channel made at the slot meanwhile is listed already).
	bool bListed = false;

	// The actor's StateSerial this connection was last brought up to date with.
	uint32 SentSerial = 0;
	// Whether this connection owned the actor then: owner-only properties
	// follow ownership, so a change of it sends every part again.
	bool bWasOwner = false;
	// A value that names actors reads differently for this connection as the
	// actors it names come and go (null while it lacks one): such values are
	// compared here as written for it, and written again when one of those
	// actors opens or closes on this connection (bRetry). By property index;
	// empty for a value without references.
	std::vector<TArray<uint8>> ReferenceValues;
	bool bRetry = false;
	// The header as last sent: the owner's net id as this connection has it,
	// the role and whether the actor is this connection's own controller.
	uint32 LastOwnerNetId = 0;
	// The owner this channel's header last noted as named (NoteReference).
	uint32 NotedOwnerId = 0;
	uint8 LastRole = 0;
	uint8 LastIsController = 0;

	// When this connection was last sent anything of it (or the channel was
	// made); when it was last found relevant is kept by slot
	// (UNetConnection::GetRelevantTime).
	double LastSendTime = 0.0;

	// The slots of the channels on this connection whose state named this
	// slot's actor: they are written again when it opens or closes here. Kept
	// while there is no channel (the actor named may never have been sent) and
	// forgotten when the actor is gone.
	std::vector<int32> Referencers;

	// Makes the entry a fresh channel of the actor in Slot, keeping the notes
	// of what names it, whether the walk still lists the slot and its place
	// in the actor's list.
	void Begin(int32 InSlot, uint32 InNetId, double Now)
	{
		std::vector<int32> KeptReferencers = std::move(Referencers);
		const bool bStillListed = bListed;
		const int32 KeptActorIndex = ActorIndex;
		*this = FActorChannel();
		Referencers = std::move(KeptReferencers);
		bListed = bStillListed;
		ActorIndex = KeptActorIndex;
		bInUse = true;
		Slot = InSlot;
		NetId = InNetId;
		LastSendTime = Now;
	}
};

// The connection's look-ups of its channels, inline for replication's walks.
// A slot's index is the entry's place for a channel in use, -1 for no entry,
// and -(place + 2) for an entry that is no channel: a crowd's relevancy looks
// ask whether hundreds of slots have a channel each frame, answered without
// reading the entries.
namespace UE::Net::Channels
{
inline int32 EntryOfIndex(int32 Index)
{
	return Index >= 0 ? Index : -Index - 2;
}
} // namespace UE::Net::Channels

inline bool UNetConnection::HasActorAt(int32 Slot, uint32 NetId) const
{
	if (Slot < 0 || static_cast<size_t>(Slot) >= ChannelSlots.size())
	{
		return false;
	}
	const int32 Index = ChannelSlots[static_cast<size_t>(Slot)].Index;
	if (Index < 0)
	{
		return false;
	}
	const FActorChannel& Channel = Channels[static_cast<size_t>(Index)];
	return Channel.bOpen && Channel.NetId == NetId;
}

inline FActorChannel* UNetConnection::FindEntry(int32 Slot)
{
	if (Slot < 0 || static_cast<size_t>(Slot) >= ChannelSlots.size())
	{
		return nullptr;
	}
	const int32 Index = ChannelSlots[static_cast<size_t>(Slot)].Index;
	return Index != -1 ? &Channels[static_cast<size_t>(UE::Net::Channels::EntryOfIndex(Index))] : nullptr;
}

inline FActorChannel& UNetConnection::EntryAt(int32 Slot)
{
	return Channels[static_cast<size_t>(
	    UE::Net::Channels::EntryOfIndex(ChannelSlots[static_cast<size_t>(Slot)].Index))];
}

inline FActorChannel* UNetConnection::FindChannel(int32 Slot)
{
	if (Slot < 0 || static_cast<size_t>(Slot) >= ChannelSlots.size())
	{
		return nullptr;
	}
	const int32 Index = ChannelSlots[static_cast<size_t>(Slot)].Index;
	return Index >= 0 ? &Channels[static_cast<size_t>(Index)] : nullptr;
}

inline void UNetConnection::MarkChannelInUse(int32 Slot, bool bInUse)
{
	FActorChannel& Entry = EntryAt(Slot);
	Entry.bInUse = bInUse;
	const int32 Place = UE::Net::Channels::EntryOfIndex(ChannelSlots[static_cast<size_t>(Slot)].Index);
	ChannelSlots[static_cast<size_t>(Slot)].Index = bInUse ? Place : -Place - 2;
}

inline void UNetConnection::SetRelevantTime(int32 Slot, double Now)
{
	ChannelSlots[static_cast<size_t>(Slot)].RelevantAt = static_cast<float>(Now - ConnectedAt);
}

inline double UNetConnection::GetRelevantTime(int32 Slot) const
{
	return ConnectedAt + static_cast<double>(ChannelSlots[static_cast<size_t>(Slot)].RelevantAt);
}
