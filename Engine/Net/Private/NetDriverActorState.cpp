// An actor's state on the wire: net ids; the state written once per look for
// every connection (FNetworkObjectInfo) and what of it each connection is sent
// (its creation, then what changed since it was last brought up to date).

#include "ActorChannel.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "NetPackets.h"
#include "NetSendBatch.h"
#include "NetworkObjectInfo.h"
#include "UObject/Class.h"
#include "UObject/Property.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
enum EStateParts : uint8
{
	StateHeader = 1 << 0,
	StateMovement = 1 << 1,
};

bool ShouldSendProperty(ELifetimeCondition Condition, bool bInitial, bool bOwner)
{
	switch (Condition)
	{
	case COND_InitialOnly:
		return bInitial;
	case COND_OwnerOnly:
	case COND_AutonomousOnly:
		return bOwner;
	case COND_SkipOwner:
	case COND_SimulatedOnly:
	case COND_SimulatedOrPhysics:
		return !bOwner;
	case COND_InitialOrOwner:
		return bInitial || bOwner;
	case COND_Never:
		return false;
	default:
		return true;
	}
}

// Location, rotation (pitch, yaw, roll) and velocity: nine doubles, each as
// an archive writes it (little-endian), put straight into place, as every
// walker's are each frame.
void WriteMovement(AActor* Actor, uint8 (&Out)[FNetMovementBytes::Size])
{
	const FVector Location = Actor->GetActorLocation();
	const FRotator Rotation = Actor->GetActorRotation();
	const FVector Velocity = Actor->GetVelocity();
	const double Values[9] = {Location.X,    Location.Y, Location.Z, Rotation.Pitch, Rotation.Yaw,
	                          Rotation.Roll, Velocity.X, Velocity.Y, Velocity.Z};
	for (int32 Value = 0; Value < 9; ++Value)
	{
		const uint64 Bits = std::bit_cast<uint64>(Values[Value]);
		for (int32 Byte = 0; Byte < 8; ++Byte)
		{
			Out[Value * 8 + Byte] = static_cast<uint8>(Bits >> (8 * Byte));
		}
	}
}
} // namespace

void FNetStateShadows::Make(const TArray<FProperty*>& InProperties, const UObject* Object)
{
	Reset();
	const int32 InCount = InProperties.Num();
	// The entries first, then each shadow at its alignment (16 at most: the block's).
	size_t Size = sizeof(FEntry) * static_cast<size_t>(InCount);
	std::vector<FEntry> Layout(static_cast<size_t>(InCount));
	for (int32 Index = 0; Index < InCount; ++Index)
	{
		const FProperty* Property = InProperties[Index];
		FEntry& Entry = Layout[static_cast<size_t>(Index)];
		Entry.Property = Property;
		size_t ShadowSize = 0;
		size_t Alignment = 1;
		if (Property->GetShadowSize() > 0 &&
		    static_cast<size_t>(Property->GetShadowAlignment()) <= alignof(FBlock))
		{
			Entry.Kind = EKind::Value;
			ShadowSize = static_cast<size_t>(Property->GetShadowSize());
			Alignment = static_cast<size_t>(Property->GetShadowAlignment());
		}
		else if (Property->IsSingleReference())
		{
			Entry.Kind = EKind::Reference;
			ShadowSize = sizeof(FReference);
			Alignment = alignof(FReference);
		}
		Size = (Size + Alignment - 1) / Alignment * Alignment;
		Entry.Offset = static_cast<int32>(Size);
		Size += ShadowSize;
	}
	Memory = std::make_unique<FBlock[]>((Size + sizeof(FBlock) - 1) / sizeof(FBlock) + 1);
	Count = InCount;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FEntry& Entry = *new (Base() + sizeof(FEntry) * static_cast<size_t>(Index))
		                          FEntry(Layout[static_cast<size_t>(Index)]);
		if (Entry.Kind == EKind::Value)
		{
			InProperties[Index]->InitializeShadow(GetValue(Index), Object);
		}
		else if (Entry.Kind == EKind::Reference)
		{
			new (GetValue(Index)) FReference();
		}
	}
}

void FNetStateShadows::Reset()
{
	if (Memory == nullptr)
	{
		return;
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FEntry& Entry = Entries()[Index];
		if (Entry.Kind == EKind::Value)
		{
			Entry.Property->DestroyShadow(GetValue(Index));
		}
	}
	Count = 0;
	Memory.reset();
}

FNetWriteScratch& GetNetWriteScratch()
{
	thread_local FNetWriteScratch Scratch;
	return Scratch;
}

uint32 UNetDriver::GetNetId(const AActor* Actor) const
{
	if (Actor == nullptr)
	{
		return 0;
	}
	const auto Found = IdsByActor.find(Actor);
	if (Found == IdsByActor.end())
	{
		return 0;
	}
	// The pointer may belong to a later actor at the same address.
	const auto Entry = ActorsById.find(Found->second);
	return Entry != ActorsById.end() && Entry->second.Actor.Get() == Actor ? Found->second : 0;
}

AActor* UNetDriver::FindActor(uint32 NetId) const
{
	const auto Entry = ActorsById.find(NetId);
	return Entry != ActorsById.end() ? Entry->second.Actor.Get() : nullptr;
}

int32 UNetDriver::FindSlot(uint32 NetId) const
{
	const auto Entry = ActorsById.find(NetId);
	return Entry != ActorsById.end() ? Entry->second.Slot : -1;
}

uint32 UNetDriver::AssignNetId(AActor* Actor)
{
	if (const uint32 Existing = GetNetId(Actor))
	{
		return Existing;
	}
	const uint32 NetId = NextNetId++;
	FNetIdEntry& Entry = ActorsById[NetId];
	Entry.Actor = Actor;
	IdsByActor[Actor] = NetId;
	if (!bIsServer)
	{
		return NetId;
	}
	int32 Slot = 0;
	if (!FreeSlots.empty())
	{
		Slot = FreeSlots.back();
		FreeSlots.pop_back();
	}
	else
	{
		Slot = static_cast<int32>(Objects.size());
		Objects.push_back(nullptr);
		UnlistedBySlot.push_back(0);
	}
	// Fresh, so that nothing of an earlier actor of the slot is left.
	Objects[Slot] = std::make_unique<FNetworkObjectInfo>();
	FNetworkObjectInfo& Info = *Objects[Slot];
	Info.WeakActor = Actor;
	Info.Actor = Actor;
	Info.NetId = NetId;
	Info.Slot = Slot;
	Info.bInUse = true;
	Info.SeenFrame = ReplicationFrame;
	Entry.Slot = Slot;
	const int32 ObjectIndex = Actor->GetInternalIndex();
	Info.ObjectIndex = ObjectIndex;
	if (ObjectIndex >= 0)
	{
		if (SlotsByObjectIndex.size() <= static_cast<size_t>(ObjectIndex))
		{
			SlotsByObjectIndex.resize(static_cast<size_t>(ObjectIndex) + 1);
		}
		SlotsByObjectIndex[static_cast<size_t>(ObjectIndex)] = {Actor, Slot};
	}
	return NetId;
}

int32 UNetDriver::FindKnownSlot(const AActor* Actor) const
{
	const int32 ObjectIndex = Actor->GetInternalIndex();
	if (ObjectIndex < 0 || static_cast<size_t>(ObjectIndex) >= SlotsByObjectIndex.size())
	{
		return -1;
	}
	const FSlotOfObject& Known = SlotsByObjectIndex[static_cast<size_t>(ObjectIndex)];
	return Known.Slot >= 0 && Known.Actor.Get() == Actor ? Known.Slot : -1;
}

FString& UNetDriver::GetClassPath(const UClass* Class)
{
	const auto Found = ClassPathsByClass.find(Class);
	if (Found != ClassPathsByClass.end())
	{
		return Found->second;
	}
	return ClassPathsByClass[Class] = Class->GetPathName();
}

const TArray<uint8>& UNetDriver::GetClassPathBytes(const UClass* Class)
{
	const auto Found = ClassPathBytesByClass.find(Class);
	if (Found != ClassPathBytesByClass.end())
	{
		return Found->second;
	}
	TArray<uint8>& Bytes = ClassPathBytesByClass[Class];
	FMemoryWriter Writer(Bytes);
	Writer << GetClassPath(Class);
	return Bytes;
}

const TArray<FProperty*>& UNetDriver::GetNetProperties(const UClass* Class)
{
	const auto Found = NetPropertiesByClass.find(Class);
	if (Found != NetPropertiesByClass.end())
	{
		return Found->second;
	}
	TArray<FProperty*>& Properties = NetPropertiesByClass[Class];
	for (FProperty* Property : Class->GetProperties())
	{
		if (Property->HasAnyPropertyFlags(CPF_Net))
		{
			Properties.Add(Property);
		}
	}
	return Properties;
}

bool UNetDriver::RefreshOwner(FNetworkObjectInfo& Info)
{
	AActor* Owner = Info.Actor->GetOwner();
	// An actor of no owner has a connection only as a connection's own actor:
	// that is asked again only once the connections' own actors changed.
	const uint64 OwnersVersion = GetOwningActorsVersion();
	if (Owner == nullptr && Info.Owner == nullptr && Info.OwningActorsVersion == OwnersVersion)
	{
		return false;
	}
	Info.OwningActorsVersion = OwnersVersion;
	UNetConnection* OwnerConnection = Info.Actor->GetNetConnection();
	// A replicating owner is known by its slot, without a search of the ids.
	const int32 KnownSlot = Owner != nullptr && bIsServer ? FindKnownSlot(Owner) : -1;
	const uint32 OwnerNetId =
	    KnownSlot >= 0 ? Objects[static_cast<size_t>(KnownSlot)]->NetId : GetNetId(Owner);
	if (Owner == Info.Owner && OwnerConnection == Info.OwnerConnection && OwnerNetId == Info.OwnerNetId)
	{
		return false;
	}
	Info.Owner = Owner;
	Info.OwnerConnection = OwnerConnection;
	Info.OwnerNetId = OwnerNetId;
	Info.OwnerSlot = KnownSlot >= 0 ? KnownSlot : OwnerNetId != 0 ? FindSlot(OwnerNetId) : -1;
	return true;
}

FNetChangeMask UNetDriver::WriteSharedState(FNetworkObjectInfo& Info)
{
	AActor* Actor = Info.Actor;
	FNetChangeMask Mask = RefreshOwner(Info) ? NetChange::Header : 0;

	if (Actor->IsReplicatingMovement())
	{
		uint8 Movement[FNetMovementBytes::Size];
		WriteMovement(Actor, Movement);
		if (!Info.Movement.bSet || std::memcmp(Movement, Info.Movement.Bytes, sizeof(Movement)) != 0)
		{
			Mask |= NetChange::Movement;
			Info.Movement.bSet = true;
			std::memcpy(Info.Movement.Bytes, Movement, sizeof(Movement));
		}
	}
	else if (!Info.Movement.IsEmpty())
	{
		Mask |= NetChange::Movement;
		Info.Movement.Reset();
	}

	if (Info.Properties == nullptr)
	{
		Info.Properties = &GetNetProperties(Actor->GetClass());
	}
	const TArray<FProperty*>& Properties = *Info.Properties;
	const int32 Count = Properties.Num();
	FNetWriteScratch& Scratch = GetNetWriteScratch();
	// The values not as they were last written out (every one the first
	// time): only those are written out again and compared.
	std::vector<int32>& Changed = Scratch.Changed;
	Changed.clear();
	const bool bHad = Info.NumValues() == Count;
	if (bHad && bShadowState && Info.Shadows.IsMade())
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			if (!IsAsLastWritten(Info, Index))
			{
				Changed.push_back(Index);
			}
		}
	}
	else
	{
		Info.Shadows.Reset();
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Changed.push_back(Index);
		}
	}
	if (!Changed.empty())
	{
		Mask |= WriteChangedValues(Info, Changed, bHad);
	}
	if (!Info.bWritten)
	{
		Info.bWritten = true;
		Mask = NetChange::Everything;
	}
	Info.WrittenFrame = ReplicationFrame;
	return Mask;
}

bool UNetDriver::IsAsLastWritten(FNetworkObjectInfo& Info, int32 Index) const
{
	const FProperty* Property = (*Info.Properties)[Index];
	switch (Info.Shadows.GetKind(Index))
	{
	case FNetStateShadows::EKind::Value:
		return Property->IdenticalToShadow(Info.Actor, Info.Shadows.GetValue(Index));
	case FNetStateShadows::EKind::Reference:
	{
		// The same object, still the live actor of a slot whose id it was
		// written as (an actor keeps its id while it has its slot), writes
		// the same; anything else (an actor without an id, one gone) is
		// written out again.
		const FNetStateShadows::FReference& Last = Info.Shadows.GetReference(Index);
		const UObject* Object = Property->GetSingleReference(Info.Actor);
		if (Object != Last.Object)
		{
			return false;
		}
		if (Object == nullptr)
		{
			return true;
		}
		if (Last.NetId == 0 || Last.ObjectIndex < 0 ||
		    static_cast<size_t>(Last.ObjectIndex) >= SlotsByObjectIndex.size())
		{
			return false;
		}
		const FSlotOfObject& Known = SlotsByObjectIndex[static_cast<size_t>(Last.ObjectIndex)];
		return Known.Slot >= 0 && Known.Actor.Get() == Object &&
		       Objects[static_cast<size_t>(Known.Slot)]->NetId == Last.NetId;
	}
	default:
		return false;
	}
}

FNetChangeMask UNetDriver::WriteChangedValues(FNetworkObjectInfo& Info, const std::vector<int32>& Changed,
                                              bool bHad)
{
	AActor* Actor = Info.Actor;
	const TArray<FProperty*>& Properties = *Info.Properties;
	const int32 Count = Properties.Num();
	FNetWriteScratch& Scratch = GetNetWriteScratch();
	TArray<uint8>& Bytes = Scratch.Value;
	std::vector<int32>& Ends = Scratch.ValueEnds;
	Bytes.Reset();
	Ends.resize(static_cast<size_t>(Count));
	Scratch.HasReference.resize(static_cast<size_t>(Count));
	Scratch.NamedEnds.resize(static_cast<size_t>(Count));
	Scratch.NamedNulled.resize(static_cast<size_t>(Count));
	Scratch.NamedSlots.clear();
	Scratch.NamedIds.clear();
	{
		// No connection: every actor named is written as its id, and noted, so
		// that a connection that has them all is sent these bytes.
		FNetPacketWriter Writer(Bytes, this, nullptr);
		size_t Next = 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const size_t At = static_cast<size_t>(Index);
			if (Next < Changed.size() && Changed[Next] == Index)
			{
				++Next;
				Properties[Index]->SerializeValue(Writer, Actor);
				Scratch.HasReference[At] = Writer.TakeWrittenReference() ? 1 : 0;
				Scratch.NamedNulled[At] = Writer.TakeReferences(Scratch.NamedSlots, Scratch.NamedIds) ? 1 : 0;
			}
			else
			{
				if (const int32 Size = Info.ValueSize(Index); Size > 0)
				{
					Writer.Serialize(const_cast<uint8*>(Info.ValueData(Index)), Size);
				}
				Scratch.HasReference[At] = Info.HasReference[At];
				Scratch.NamedNulled[At] = Info.NamedNulled[At];
				const size_t NamedStart = Index > 0 ? static_cast<size_t>(Info.NamedEnds[At - 1]) : 0;
				const size_t NamedEnd = static_cast<size_t>(Info.NamedEnds[At]);
				Scratch.NamedSlots.insert(Scratch.NamedSlots.end(), Info.NamedSlots.begin() + NamedStart,
				                          Info.NamedSlots.begin() + NamedEnd);
				Scratch.NamedIds.insert(Scratch.NamedIds.end(), Info.NamedIds.begin() + NamedStart,
				                        Info.NamedIds.begin() + NamedEnd);
			}
			Scratch.NamedEnds[At] = static_cast<int32>(Scratch.NamedIds.size());
			Ends[At] = Bytes.Num();
		}
	}
	FNetChangeMask Mask = 0;
	for (const int32 Index : Changed)
	{
		const size_t At = static_cast<size_t>(Index);
		const int32 Start = Index > 0 ? Ends[At - 1] : 0;
		const int32 Size = Ends[At] - Start;
		if (!bHad || Size != Info.ValueSize(Index) ||
		    (Size > 0 && std::memcmp(Bytes.GetData() + Start, Info.ValueData(Index), Size) != 0))
		{
			Mask |= NetChange::Property(Index);
		}
	}
	std::swap(Bytes, Info.ValueBytes);
	std::swap(Ends, Info.ValueEnds);
	std::swap(Scratch.HasReference, Info.HasReference);
	std::swap(Scratch.NamedEnds, Info.NamedEnds);
	std::swap(Scratch.NamedNulled, Info.NamedNulled);
	std::swap(Scratch.NamedSlots, Info.NamedSlots);
	std::swap(Scratch.NamedIds, Info.NamedIds);

	// The shadows of what was written out: each value's as it is now, each
	// reference's as it was written (an id when it named an actor that has one).
	if (!bShadowState)
	{
		return Mask;
	}
	if (!Info.Shadows.IsMade())
	{
		Info.Shadows.Make(Properties, Actor);
	}
	for (const int32 Index : Changed)
	{
		const size_t At = static_cast<size_t>(Index);
		switch (Info.Shadows.GetKind(Index))
		{
		case FNetStateShadows::EKind::Value:
			Properties[Index]->CopyToShadow(Info.Shadows.GetValue(Index), Actor);
			break;
		case FNetStateShadows::EKind::Reference:
		{
			FNetStateShadows::FReference& Last = Info.Shadows.GetReference(Index);
			Last.Object = Properties[Index]->GetSingleReference(Actor);
			Last.ObjectIndex = Last.Object != nullptr ? Last.Object->GetInternalIndex() : -1;
			const size_t NamedStart = Index > 0 ? static_cast<size_t>(Info.NamedEnds[At - 1]) : 0;
			Last.NetId = Info.NamedEnds[At] - static_cast<int32>(NamedStart) == 1 && Info.NamedNulled[At] == 0
			                 ? Info.NamedIds[NamedStart]
			                 : 0;
			break;
		}
		default:
			break;
		}
	}
	return Mask;
}

bool UNetDriver::WriteActorState(UNetConnection* Connection, int32 Slot, FNetworkObjectInfo& Info,
                                 bool bInitial, FNetChangeMask Mask, TArray<uint8>& Out)
{
	AActor* Actor = Info.Actor;
	// What this writing names is noted once it is done with the channel:
	// noting may move the connection's channels.
	FActorChannel& Channel = Connection->EntryAt(Slot);
	FNetWriteScratch& Scratch = GetNetWriteScratch();
	std::vector<int32>& NoteScratch = Scratch.Note;
	NoteScratch.clear();
	const bool bOwner = Info.OwnerConnection == Connection;
	const bool bRetry = Channel.bRetry;
	Channel.bRetry = false;
	// Owner-only parts follow ownership: a connection that gains or loses it
	// is sent every part again.
	if (bInitial || bOwner != Channel.bWasOwner)
	{
		Mask = NetChange::Everything;
	}
	Channel.bWasOwner = bOwner;

	// The header: the owner as this connection has it, the role, the controller mark.
	uint32 OwnerNetId = Info.OwnerNetId;
	if (OwnerNetId != 0)
	{
		if (OwnerNetId != Channel.NotedOwnerId)
		{
			NoteScratch.push_back(Info.OwnerSlot);
			Channel.NotedOwnerId = OwnerNetId;
		}
		if (!Connection->HasActorAt(Info.OwnerSlot, OwnerNetId))
		{
			OwnerNetId = 0;
		}
	}
	uint8 Role = bOwner ? ROLE_AutonomousProxy : ROLE_SimulatedProxy;
	uint8 bIsConnectionController = Connection->OwningActor == Actor ? 1 : 0;
	uint8 Parts = 0;
	if (bInitial || OwnerNetId != Channel.LastOwnerNetId || Role != Channel.LastRole ||
	    bIsConnectionController != Channel.LastIsController)
	{
		Parts |= StateHeader;
		Channel.LastOwnerNetId = OwnerNetId;
		Channel.LastRole = Role;
		Channel.LastIsController = bIsConnectionController;
	}
	// An actor that does not replicate movement still arrives where it stands
	// (a node or a person placed in the map): its first state carries its
	// placement once, and later moves stay on the zone.
	const FNetMovementBytes* MovementBytes = &Info.Movement;
	if (bInitial && MovementBytes->IsEmpty())
	{
		WriteMovement(Actor, Scratch.Placement.Bytes);
		Scratch.Placement.bSet = true;
		MovementBytes = &Scratch.Placement;
	}
	const FNetMovementBytes& Movement = *MovementBytes;
	if (!Movement.IsEmpty() && (Mask & NetChange::Movement) != 0)
	{
		Parts |= StateMovement;
	}

	TArray<uint8>& PropertyBytes = Scratch.Property;
	PropertyBytes.Reset();
	uint16 Count = 0;
	const TArray<FProperty*>& Properties = *Info.Properties;
	{
		FMemoryWriter Writer(PropertyBytes);
		for (int32 Index = 0; Index < Properties.Num(); ++Index)
		{
			const bool bChanged = (Mask & NetChange::Property(Index)) != 0;
			const bool bReference = Info.HasReference[Index] != 0;
			if ((!bChanged && !(bReference && bRetry)) ||
			    !ShouldSendProperty(Properties[Index]->GetRepCondition(), bInitial, bOwner))
			{
				continue;
			}
			const uint8* ValueBytes = Info.ValueData(Index);
			int32 ValueSize = Info.ValueSize(Index);
			if (bReference)
			{
				// A connection that has every actor the value names (none
				// written as null) reads the shared bytes as they are; any
				// other has the value written for it.
				const size_t NamedStart = Index > 0 ? static_cast<size_t>(Info.NamedEnds[Index - 1]) : 0;
				const size_t NamedEnd = static_cast<size_t>(Info.NamedEnds[Index]);
				bool bShared = Info.NamedNulled[Index] == 0;
				for (size_t Named = NamedStart; bShared && Named < NamedEnd; ++Named)
				{
					bShared = Connection->HasActorAt(Info.NamedSlots[Named], Info.NamedIds[Named]);
				}
				bool bNulled = false;
				if (!bShared)
				{
					Scratch.Value.Reset();
					FNetPacketWriter ValueWriter(Scratch.Value, this, Connection);
					Properties[Index]->SerializeValue(ValueWriter, Actor);
					bNulled = ValueWriter.HasNulledActor();
					Scratch.Named.assign(ValueWriter.GetReferencedSlots().begin(),
					                     ValueWriter.GetReferencedSlots().end());
					ValueBytes = Scratch.Value.GetData();
					ValueSize = Scratch.Value.Num();
				}
				if (Channel.ReferenceValues.size() != static_cast<size_t>(Info.NumValues()))
				{
					Channel.ReferenceValues.resize(static_cast<size_t>(Info.NumValues()));
				}
				TArray<uint8>& Last = Channel.ReferenceValues[Index];
				const bool bSame =
				    !bInitial && Last.Num() == ValueSize &&
				    (ValueSize == 0 || std::memcmp(Last.GetData(), ValueBytes, ValueSize) == 0);
				// What it names is noted when the value itself changed (a retry
				// names what was noted before), unless the bytes, which then name
				// every actor as itself, are those noted when they were last sent.
				if (bChanged && (!bSame || bNulled))
				{
					if (bShared)
					{
						NoteScratch.insert(NoteScratch.end(), Info.NamedSlots.begin() + NamedStart,
						                   Info.NamedSlots.begin() + NamedEnd);
					}
					else
					{
						NoteScratch.insert(NoteScratch.end(), Scratch.Named.begin(), Scratch.Named.end());
					}
				}
				if (bSame)
				{
					continue;
				}
				Last.SetNumUninitialized(ValueSize, false);
				if (ValueSize > 0)
				{
					std::memcpy(Last.GetData(), ValueBytes, ValueSize);
				}
			}
			uint16 PropertyIndex = static_cast<uint16>(Index);
			uint32 Length = static_cast<uint32>(ValueSize);
			Writer << PropertyIndex << Length;
			Writer.Serialize(const_cast<uint8*>(ValueBytes), ValueSize);
			++Count;
		}
	}
	for (const int32 Named : NoteScratch)
	{
		NoteReference(Connection, Named, Slot);
	}
	if (!bInitial && Parts == 0 && Count == 0)
	{
		return false;
	}
	FMemoryWriter Writer(Out);
	Writer << Parts;
	if (Parts & StateHeader)
	{
		Writer << OwnerNetId << Role << bIsConnectionController;
	}
	if (Parts & StateMovement)
	{
		Writer.Serialize(const_cast<uint8*>(Movement.GetData()), Movement.Num());
	}
	Writer << Count;
	Writer.Serialize(PropertyBytes.GetData(), PropertyBytes.Num());
	return true;
}

void UNetDriver::NoteReference(UNetConnection* Connection, int32 NamedSlot, int32 Slot)
{
	if (NamedSlot < 0)
	{
		return;
	}
	FActorChannel* Entry = Connection->FindEntry(NamedSlot);
	std::vector<int32>& Referencers =
	    (Entry != nullptr ? *Entry : Connection->MakeEntry(NamedSlot)).Referencers;
	if (std::find(Referencers.begin(), Referencers.end(), Slot) == Referencers.end())
	{
		Referencers.push_back(Slot);
	}
}

void UNetDriver::RetryReferencesTo(UNetConnection* Connection, int32 Slot)
{
	const FActorChannel* Entry = Connection->FindEntry(Slot);
	if (Entry == nullptr)
	{
		return;
	}
	// Listing moves no entry.
	for (const int32 Referencer : Entry->Referencers)
	{
		FActorChannel* Channel = Connection->FindChannel(Referencer);
		if (Channel == nullptr || !Channel->bOpen)
		{
			continue;
		}
		Channel->bRetry = true;
		ListChannel(Connection, *Channel);
	}
}

void UNetDriver::SendSpawn(UNetConnection* Connection, AActor* Actor, uint32 NetId, int32 Depth)
{
	const int32 Slot = FindSlot(NetId);
	if (Slot < 0 || !Objects[Slot]->bInUse)
	{
		return;
	}
	const FActorChannel* Channel = Connection->FindChannel(Slot);
	if (Channel != nullptr && Channel->bOpen)
	{
		return;
	}
	if (Channel == nullptr)
	{
		MakeChannel(Connection, Slot);
	}
	OpenChannel(Connection, Slot, Depth);
}

void UNetDriver::WriteForOpen(FNetworkObjectInfo& Info)
{
	WriteIfDue(Info);
	if (Info.WrittenFrame != ReplicationFrame || !Info.bWritten)
	{
		if (const FNetChangeMask Changed =
		        WriteSharedState(Info) | (Info.bOwnerChanged ? NetChange::Header : 0))
		{
			RecordChange(Info, Changed);
		}
		Info.bOwnerChanged = false;
	}
}

void UNetDriver::OpenChannel(UNetConnection* Connection, int32 Slot, int32 Depth)
{
	FNetworkObjectInfo* State = Objects[Slot].get();
	AActor* Actor = State->Actor;
	const bool bStale = State->WrittenFrame != ReplicationFrame || !State->bWritten;
	if (bStale && bDeferSharedChanges)
	{
		// Its state as it is now, written for this connection into a copy of
		// the actor's entry; the entry itself is written the same way on the
		// game thread afterwards (to the same bytes and serial: the world
		// stands still meanwhile), whichever connections opened it.
		FNetworkObjectInfo& Fresh = GetNetWriteScratch().Fresh[static_cast<size_t>(Depth)];
		Fresh = *State;
		State = &Fresh;
		Fresh.Channels.clear();
		const FNetChangeMask Changed =
		    WriteSharedState(Fresh) | (Fresh.bOwnerChanged ? NetChange::Header : 0);
		if (Changed != 0)
		{
			Fresh.RecordChange(Changed);
		}
		Fresh.bOwnerChanged = false;
		NoteSharedChange(Connection, Slot, OpenedFresh);
	}
	else if (bStale)
	{
		// Its state as it is now, not as of its last look (an actor that
		// stopped changing is looked at seldom, and one made since the frame's
		// look, a remote call's, not at all yet).
		WriteForOpen(*State);
	}
	FNetworkObjectInfo& Info = *State;
	// The owner goes first, so that the copy's owner chain is whole from the
	// start (where this connection is to have the owner at all). That makes
	// channels: this one is found by its slot afterwards.
	AActor* Owner = Actor->GetOwner();
	if (Owner != nullptr && Owner != Actor && Depth < 16 && IsValid(Owner) && Owner->GetIsReplicated() &&
	    !Owner->IsActorBeingDestroyed() && Owner->GetWorld() == World && IsRelevantTo(Owner, Connection))
	{
		// A replicating owner in the world has its id since the frame's look.
		const uint32 OwnerId = bDeferSharedChanges ? GetNetId(Owner) : AssignNetId(Owner);
		if (OwnerId != 0 && !Connection->HasActor(OwnerId))
		{
			SendSpawn(Connection, Owner, OwnerId, Depth + 1);
		}
	}
	// The owner may have had no id when the state was written (not so for a
	// state written this frame while the connections replicate).
	if (!bDeferSharedChanges || &Info != Objects[Slot].get())
	{
		RefreshOwner(Info);
	}

	TArray<uint8>& Bytes = Connection->Batch->BeginMessage();
	const int32 Start = Bytes.Num();
	Bytes.Add(static_cast<uint8>(ENetMessage::ActorSpawn));
	{
		FMemoryWriter Writer(Bytes);
		uint32 Id = Info.NetId;
		Writer << Id;
	}
	// Known since the actor's first look (GatherActors), but for a remote call's.
	Bytes.Append(Info.ClassPathBytes != nullptr ? *Info.ClassPathBytes
	                                            : GetClassPathBytes(Actor->GetClass()));
	// The message makes the actor: a reference to itself in it resolves.
	Connection->EntryAt(Slot).bOpen = true;
	WriteActorState(Connection, Slot, Info, true, NetChange::Everything, Bytes);
	FActorChannel& Channel = Connection->EntryAt(Slot);
	const int32 Size = Bytes.Num() - Start;
	if (Size > MaxPacketBytes)
	{
		Channel.bOpen = false;
		Connection->Batch->CancelMessage();
		UE_LOG(LogNet, Error, TEXT("net: the state of %s takes %d bytes, over the limit of %d; not sent"),
		       *Actor->GetName(), Size, MaxPacketBytes);
		Channel.LastSendTime = ElapsedSeconds;
		return;
	}
	Connection->Batch->EndMessage();
	Connection->SendBudget -= Size + 4;
	Channel.SentSerial = Info.StateSerial;
	Channel.LastSendTime = ElapsedSeconds;
	// What named this actor while the connection lacked it can name it now.
	RetryReferencesTo(Connection, Slot);
}

void UNetDriver::UpdateChannel(UNetConnection* Connection, int32 Slot)
{
	FNetworkObjectInfo& Info = *Objects[Slot];
	FActorChannel& Channel = Connection->EntryAt(Slot);
	const FNetChangeMask Changed = Info.ChangesSince(Channel.SentSerial);
	Channel.SentSerial = Info.StateSerial;
	Channel.LastSendTime = ElapsedSeconds;
	TArray<uint8>& Bytes = Connection->Batch->BeginMessage();
	const int32 Start = Bytes.Num();
	Bytes.Add(static_cast<uint8>(ENetMessage::ActorUpdate));
	{
		FMemoryWriter Writer(Bytes);
		uint32 Id = Info.NetId;
		Writer << Id;
	}
	if (!WriteActorState(Connection, Slot, Info, false, Changed, Bytes))
	{
		Connection->Batch->CancelMessage();
		return;
	}
	const int32 Size = Bytes.Num() - Start;
	if (Size > MaxPacketBytes)
	{
		Connection->Batch->CancelMessage();
		UE_LOG(LogNet, Error, TEXT("net: the state of %s takes %d bytes, over the limit of %d; not sent"),
		       *Info.Actor->GetName(), Size, MaxPacketBytes);
		return;
	}
	Connection->Batch->EndMessage();
	Connection->SendBudget -= Size + 4;
}
