#include "NetPackets.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/Actor.h"
#include "UObject/Casts.h"

DEFINE_LOG_CATEGORY(LogNet);

FNetPacketWriter::FNetPacketWriter(TArray<uint8>& Bytes, UNetDriver* InDriver, UNetConnection* InConnection)
    : FMemoryWriter(Bytes), Driver(InDriver), Connection(InConnection)
{
}

FArchive& FNetPacketWriter::operator<<(UObject*& Value)
{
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
	WriteActor(Actor, Driver->GetNetId(Actor));
	return *this;
}

void FNetPacketWriter::WriteActor(AActor* Actor, uint32 NetId)
{
	bool bNeverSent = false;
	bWroteReference = true;
	if (Actor != nullptr)
	{
		// The zone writes an id only for an actor the receiver has (or gets in this message).
		if (Driver->IsServer() && Connection != nullptr)
		{
			if (NetId != 0)
			{
				ReferencedIds.AddUnique(NetId);
			}
			if (NetId != 0 && !Connection->HasActor(NetId))
			{
				NetId = 0;
			}
			// Another player's controller, or an actor that does not replicate,
			// stays null here for good: nothing to wait for.
			bNeverSent = NetId == 0 && !Driver->CouldBeRelevantTo(Actor, Connection);
		}
	}
	bNulledActor |= Actor != nullptr && NetId == 0;
	if (Actor != nullptr && NetId == 0 && !bNeverSent)
	{
		bUnmapped = true;
		UnmappedActors.AddUnique(Actor);
	}
	*this << NetId;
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
