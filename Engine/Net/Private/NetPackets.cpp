#include "NetPackets.h"

#include "ActorChannel.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/Actor.h"
#include "NetworkObjectInfo.h"
#include "UObject/Casts.h"

DEFINE_LOG_CATEGORY(LogNet);

FNetPacketWriter::FLists& FNetPacketWriter::ThreadLists()
{
	thread_local FLists Lists;
	return Lists;
}

FNetPacketWriter::FNetPacketWriter(TArray<uint8>& Bytes, UNetDriver* InDriver, UNetConnection* InConnection)
    : FMemoryWriter(Bytes), Driver(InDriver), Connection(InConnection)
{
	FLists& Kept = ThreadLists();
	if (Kept.bLent)
	{
		OwnLists = std::make_unique<FLists>();
		Lists = OwnLists.get();
		return;
	}
	Kept.bLent = true;
	Kept.UnmappedActors.Reset();
	Kept.ReferencedIds.Reset();
	Kept.ReferencedSlots.Reset();
	Lists = &Kept;
}

FNetPacketWriter::~FNetPacketWriter()
{
	if (OwnLists == nullptr)
	{
		Lists->bLent = false;
	}
}

FArchive& FNetPacketWriter::operator<<(UObject*& Value)
{
	if (bByAddressOnly)
	{
		// Only the address is looked up (an actor's is known while it lives,
		// and an actor starts with its object), so no cast reads the object.
		bWroteReference = true;
		uint32 NetId = Driver->GetNetId(reinterpret_cast<const AActor*>(Value));
		*this << NetId;
		return *this;
	}
	AActor* Actor = Cast<AActor>(Value);
	if (Actor == nullptr && Value != nullptr)
	{
		// Only actors travel: anything else is null for the receiver.
		bWroteReference = true;
		bUnmapped = true;
		uint32 NetId = 0;
		*this << NetId;
		return *this;
	}
	// On the zone a replicating actor is found by its slot, without a search.
	const int32 Slot = Actor != nullptr && Driver->IsServer() ? Driver->FindKnownSlot(Actor) : -1;
	WriteActor(Actor, Slot >= 0 ? Driver->Objects[Slot]->NetId : Driver->GetNetId(Actor), Slot);
	return *this;
}

void FNetPacketWriter::WriteActor(AActor* Actor, uint32 NetId, int32 Slot)
{
	bool bNeverSent = false;
	bWroteReference = true;
	if (Actor != nullptr)
	{
		// The zone writes an id only for an actor the receiver has (or gets in
		// this message); written for no connection, every id is written.
		if (Driver->IsServer())
		{
			if (NetId != 0)
			{
				if (Slot < 0)
				{
					Slot = Driver->FindSlot(NetId);
				}
				if (!Lists->ReferencedIds.Contains(NetId))
				{
					Lists->ReferencedIds.Add(NetId);
					Lists->ReferencedSlots.Add(Slot);
				}
				if (Connection != nullptr && !Connection->HasActorAt(Slot, NetId))
				{
					NetId = 0;
				}
			}
			// Another player's controller, or an actor that does not replicate,
			// stays null here for good: nothing to wait for.
			bNeverSent = NetId == 0 && Connection != nullptr && !Driver->CouldBeRelevantTo(Actor, Connection);
		}
	}
	bNulledActor |= Actor != nullptr && NetId == 0;
	if (Actor != nullptr && NetId == 0 && !bNeverSent)
	{
		bUnmapped = true;
		Lists->UnmappedActors.AddUnique(Actor);
	}
	*this << NetId;
}

bool FNetPacketWriter::TakeReferences(std::vector<int32>& OutSlots, std::vector<uint32>& OutIds)
{
	TArray<uint32>& Ids = Lists->ReferencedIds;
	TArray<int32>& Slots = Lists->ReferencedSlots;
	OutIds.insert(OutIds.end(), Ids.GetData(), Ids.GetData() + Ids.Num());
	OutSlots.insert(OutSlots.end(), Slots.GetData(), Slots.GetData() + Slots.Num());
	Ids.Reset();
	Slots.Reset();
	const bool bNulled = bNulledActor;
	bNulledActor = false;
	return bNulled;
}

FNetPacketReader::FNetPacketReader(const uint8* Data, int64 Size, UNetDriver* InDriver,
                                   UNetConnection* InConnection)
    : FMemoryReader(Data, Size), Driver(InDriver), Connection(InConnection)
{
	SetMaxStringLength(UNetDriver::MaxStringUnits);
	SetMaxArrayNum(UNetDriver::MaxArrayElements);
}

FArchive& FNetPacketReader::operator<<(UObject*& Value)
{
	uint32 NetId = 0;
	*this << NetId;
	Value = nullptr;
	if (NetId != 0 && !IsError())
	{
		if (Driver->IsServer() && (Connection == nullptr || !Connection->HasActor(NetId)))
		{
			return *this;
		}
		Value = Driver->FindActor(NetId);
	}
	return *this;
}
