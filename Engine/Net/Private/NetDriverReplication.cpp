// Actor replication: the zone sends every replicating actor of its world to
// each joined connection (creation with its class, net id, owner and initial
// state; what changed, at the actor's update frequency; destruction), and the
// client makes, updates and removes its copies.

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "NetPackets.h"
#include "UObject/Class.h"
#include "UObject/Function.h"
#include "UObject/Property.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace
{
enum EStateParts : uint8
{
	StateHeader = 1 << 0,
	StateMovement = 1 << 1,
};

// The class's replicated properties, base class first, in registration order.
void GetNetProperties(const UClass* Class, TArray<FProperty*>& Out)
{
	Out.Reset();
	for (FProperty* Property : Class->GetProperties())
	{
		if (Property->HasAnyPropertyFlags(CPF_Net))
		{
			Out.Add(Property);
		}
	}
}

bool SameBytes(const TArray<uint8>& Bytes, const std::vector<uint8>& Last)
{
	return static_cast<size_t>(Bytes.Num()) == Last.size() &&
	       (Last.empty() || std::memcmp(Bytes.GetData(), Last.data(), Last.size()) == 0);
}

void Remember(std::vector<uint8>& Last, const TArray<uint8>& Bytes)
{
	Last.assign(Bytes.GetData(), Bytes.GetData() + Bytes.Num());
}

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

void WriteVector(FArchive& Ar, FVector& Value)
{
	Ar << Value.X << Value.Y << Value.Z;
}

bool IsFinite(const FVector& Value)
{
	return std::isfinite(Value.X) && std::isfinite(Value.Y) && std::isfinite(Value.Z);
}
} // namespace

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

uint32 UNetDriver::AssignNetId(AActor* Actor)
{
	if (const uint32 Existing = GetNetId(Actor))
	{
		return Existing;
	}
	const uint32 NetId = NextNetId++;
	ActorsById[NetId].Actor = Actor;
	IdsByActor[Actor] = NetId;
	return NetId;
}

void UNetDriver::ReplicateActors()
{
	if (World == nullptr)
	{
		return;
	}
	size_t LiveCount = 0;
	FrameStateIndex.clear();
	for (AActor* Actor : World->GetActors())
	{
		if (Actor == nullptr || !Actor->GetIsReplicated() || Actor->IsActorBeingDestroyed() ||
		    !IsValid(Actor))
		{
			continue;
		}
		const uint32 NetId = AssignNetId(Actor);
		if (FrameStates.size() <= LiveCount)
		{
			FrameStates.emplace_back();
		}
		FActorFrameState& Frame = FrameStates[LiveCount];
		FrameStateIndex[NetId] = LiveCount++;
		Frame.Actor = Actor;
		Frame.NetId = NetId;
		Frame.bDue = false;
		Frame.bPrepared = false;
		FReplicatedActor& Entry = ActorsById[NetId];
		const bool bForced = Actor->ConsumeForceNetUpdate();
		if (bForced || ElapsedSeconds >= Entry.NextUpdateTime)
		{
			Frame.bDue = true;
			const float Frequency = std::max(Actor->GetNetUpdateFrequency(), 0.01f);
			Entry.NextUpdateTime = ElapsedSeconds + 1.0 / Frequency;
		}
	}
	std::vector<uint32> Dead;
	for (const auto& [NetId, Entry] : ActorsById)
	{
		AActor* Actor = Entry.Actor.Get();
		if (Actor == nullptr || Actor->IsActorBeingDestroyed() || !Actor->GetIsReplicated())
		{
			Dead.push_back(NetId);
		}
	}

	// This connection's channel of each live actor, null where it has none or
	// got the actor in this frame's creations.
	std::vector<UNetConnection::FActorChannel*> ToUpdate;
	for (UNetConnection* Connection : ClientConnections)
	{
		if (Connection->State != USOCK_Open || Connection->IsClosingOrClosed())
		{
			continue;
		}
		BatchConnection = Connection;
		// Gone, or no longer this connection's to have: the copy goes.
		std::vector<uint32> Leaving = Dead;
		for (size_t Index = 0; Index < LiveCount; ++Index)
		{
			const FActorFrameState& Frame = FrameStates[Index];
			if (Frame.Actor->bOnlyRelevantToOwner && Connection->Channels.contains(Frame.NetId) &&
			    !IsRelevantTo(Frame.Actor, Connection))
			{
				Leaving.push_back(Frame.NetId);
			}
		}
		for (const uint32 NetId : Leaving)
		{
			if (Connection->Channels.erase(NetId) > 0)
			{
				TArray<uint8> Bytes;
				Bytes.Add(static_cast<uint8>(ENetMessage::ActorDestroy));
				FMemoryWriter Writer(Bytes);
				uint32 Id = NetId;
				Writer << Id;
				Send(Connection, std::move(Bytes));
			}
		}
		ToUpdate.assign(LiveCount, nullptr);
		for (size_t Index = 0; Index < LiveCount; ++Index)
		{
			FActorFrameState& Frame = FrameStates[Index];
			// Channels are nodes: what a later creation adds moves no earlier one.
			const auto Channel = Connection->Channels.find(Frame.NetId);
			if (Channel != Connection->Channels.end())
			{
				ToUpdate[Index] = &Channel->second;
			}
			else if (IsRelevantTo(Frame.Actor, Connection))
			{
				SendSpawn(Connection, Frame.Actor, Frame.NetId, 0, &Frame);
			}
		}
		for (size_t Index = 0; Index < LiveCount; ++Index)
		{
			FActorFrameState& Frame = FrameStates[Index];
			UNetConnection::FActorChannel* Channel = ToUpdate[Index];
			if (Channel == nullptr || !(Frame.bDue || Channel->bRetry))
			{
				continue;
			}
			TArray<uint8> Bytes;
			// Room for a moving actor's update without growing on the way.
			Bytes.Reserve(96);
			Bytes.Add(static_cast<uint8>(ENetMessage::ActorUpdate));
			FMemoryWriter Writer(Bytes);
			uint32 Id = Frame.NetId;
			Writer << Id;
			if (WriteActorState(Connection, *Channel, Frame, false, Bytes))
			{
				Send(Connection, std::move(Bytes));
			}
		}
		FlushBatch();
	}
	FrameStateIndex.clear();
	for (const uint32 NetId : Dead)
	{
		if (AActor* Actor = ActorsById[NetId].Actor.Get())
		{
			IdsByActor.erase(Actor);
		}
		ActorsById.erase(NetId);
	}
	std::erase_if(IdsByActor, [this](const auto& Pair) { return !ActorsById.contains(Pair.second); });
}

void UNetDriver::FlushBatch()
{
	// A batch stays within one datagram of the transport, so that it goes whole
	// or not at all and is never cut in fragments.
	constexpr int32 BatchBytes = 1200;
	UNetConnection* Connection = BatchConnection;
	BatchConnection = nullptr;
	size_t First = 0;
	while (First < Batch.size())
	{
		size_t End = First + 1;
		int32 Bytes = 3 + 4 + Batch[First].Num();
		while (End < Batch.size() && End - First < 0xFFFF && Bytes + 4 + Batch[End].Num() <= BatchBytes)
		{
			Bytes += 4 + Batch[End].Num();
			++End;
		}
		if (End - First == 1)
		{
			SendNow(Connection, Batch[First], true);
		}
		else
		{
			TArray<uint8> Packet;
			Packet.Reserve(Bytes);
			Packet.Add(static_cast<uint8>(ENetMessage::Batch));
			FMemoryWriter Writer(Packet);
			uint16 Count = static_cast<uint16>(End - First);
			Writer << Count;
			for (size_t Index = First; Index < End; ++Index)
			{
				uint32 Length = static_cast<uint32>(Batch[Index].Num());
				Writer << Length;
				Writer.Serialize(Batch[Index].GetData(), Batch[Index].Num());
			}
			SendNow(Connection, Packet, true);
		}
		First = End;
	}
	Batch.clear();
}

bool UNetDriver::IsRelevantTo(const AActor* Actor, const UNetConnection* Connection) const
{
	if (Actor == nullptr || Connection == nullptr)
	{
		return false;
	}
	if (!Actor->bOnlyRelevantToOwner)
	{
		return true;
	}
	// The connection's own controller at the top of the owner chain (the same
	// answer as GetNetConnection, without a search of every connection).
	const AActor* Top = Actor;
	for (int32 Depth = 0; Top->GetOwner() != nullptr && Top->GetOwner() != Top && Depth < 16; ++Depth)
	{
		Top = Top->GetOwner();
	}
	return Connection->OwningActor != nullptr && Top == Connection->OwningActor;
}

void UNetDriver::SendSpawn(UNetConnection* Connection, AActor* Actor, uint32 NetId, int32 Depth,
                           FActorFrameState* Frame)
{
	if (Connection->Channels.contains(NetId))
	{
		return;
	}
	// The owner goes first, so that the copy's owner chain is whole from the start
	// (where this connection is to have the owner at all).
	AActor* Owner = Actor->GetOwner();
	const uint32 OwnerId = GetNetId(Owner);
	if (OwnerId != 0 && Depth < 16 && !Connection->Channels.contains(OwnerId) &&
	    IsRelevantTo(Owner, Connection))
	{
		const auto OwnerFrame = FrameStateIndex.find(OwnerId);
		SendSpawn(Connection, Owner, OwnerId, Depth + 1,
		          OwnerFrame != FrameStateIndex.end() ? &FrameStates[OwnerFrame->second] : nullptr);
	}
	UNetConnection::FActorChannel& Channel = Connection->Channels[NetId];
	TArray<uint8> Bytes;
	Bytes.Add(static_cast<uint8>(ENetMessage::ActorSpawn));
	FMemoryWriter Writer(Bytes);
	uint32 Id = NetId;
	FString ClassPath = Actor->GetClass()->GetPathName();
	Writer << Id << ClassPath;
	FActorFrameState Fresh;
	if (Frame == nullptr)
	{
		Fresh.Actor = Actor;
		Fresh.NetId = NetId;
		Frame = &Fresh;
	}
	WriteActorState(Connection, Channel, *Frame, true, Bytes);
	Send(Connection, std::move(Bytes));
}

void UNetDriver::PrepareFrameState(FActorFrameState& Frame)
{
	if (Frame.bPrepared)
	{
		return;
	}
	Frame.bPrepared = true;
	AActor* Actor = Frame.Actor;
	Frame.OwnerConnection = Actor->GetNetConnection();
	Frame.Owner = Actor->GetOwner();
	Frame.OwnerNetId = GetNetId(Frame.Owner);
	GetNetProperties(Actor->GetClass(), Frame.Properties);
	Frame.Movement.Reset();
	if (Actor->IsReplicatingMovement())
	{
		FMemoryWriter Writer(Frame.Movement);
		FVector Location = Actor->GetActorLocation();
		const FRotator Rotation = Actor->GetActorRotation();
		FVector Velocity = Actor->GetVelocity();
		double Pitch = Rotation.Pitch;
		double Yaw = Rotation.Yaw;
		double Roll = Rotation.Roll;
		WriteVector(Writer, Location);
		Writer << Pitch << Yaw << Roll;
		WriteVector(Writer, Velocity);
	}
	const size_t Count = static_cast<size_t>(Frame.Properties.Num());
	Frame.Values.resize(Count);
	Frame.HasReference.assign(Count, 0);
	for (size_t Index = 0; Index < Count; ++Index)
	{
		TArray<uint8>& Value = Frame.Values[Index];
		Value.Reset();
		// No connection: references are written per connection below anyway.
		FNetPacketWriter Writer(Value, this, nullptr);
		Frame.Properties[static_cast<int32>(Index)]->SerializeValue(Writer, Actor);
		Frame.HasReference[Index] = Writer.HasWrittenReference() ? 1 : 0;
	}
}

// Appends [parts][header][movement][count][(index, length, value)...]; true
// when anything is new for this connection.
bool UNetDriver::WriteActorState(UNetConnection* Connection, UNetConnection::FActorChannel& Channel,
                                 FActorFrameState& Frame, bool bInitial, TArray<uint8>& Out)
{
	PrepareFrameState(Frame);
	AActor* Actor = Frame.Actor;
	const bool bOwner = Frame.OwnerConnection == Connection;
	bool bUnmapped = false;

	TArray<uint8>& Header = HeaderScratch;
	Header.Reset();
	{
		FNetPacketWriter Writer(Header, this, Connection);
		uint8 Role = bOwner ? ROLE_AutonomousProxy : ROLE_SimulatedProxy;
		uint8 bIsConnectionController = Connection->OwningActor == Actor ? 1 : 0;
		Writer.WriteActor(Frame.Owner, Frame.OwnerNetId);
		Writer << Role << bIsConnectionController;
		bUnmapped |= Writer.HasUnmappedReference();
	}
	const TArray<uint8>& Movement = Frame.Movement;
	const TArray<FProperty*>& Properties = Frame.Properties;
	if (Channel.LastSent.size() != static_cast<size_t>(Properties.Num()))
	{
		Channel.LastSent.assign(Properties.Num(), {});
	}
	uint8 Parts = 0;
	if (bInitial || !SameBytes(Header, Channel.LastHeader))
	{
		Parts |= StateHeader;
		Remember(Channel.LastHeader, Header);
	}
	if (!Movement.IsEmpty() && (bInitial || !SameBytes(Movement, Channel.LastMovement)))
	{
		Parts |= StateMovement;
		Remember(Channel.LastMovement, Movement);
	}

	TArray<uint8>& PropertyBytes = PropertyScratch;
	PropertyBytes.Reset();
	uint16 Count = 0;
	{
		FMemoryWriter Writer(PropertyBytes);
		for (int32 Index = 0; Index < Properties.Num(); ++Index)
		{
			FProperty* Property = Properties[Index];
			if (!ShouldSendProperty(Property->GetRepCondition(), bInitial, bOwner))
			{
				continue;
			}
			const TArray<uint8>* Value = &Frame.Values[Index];
			if (Frame.HasReference[Index])
			{
				ValueScratch.Reset();
				FNetPacketWriter ValueWriter(ValueScratch, this, Connection);
				Property->SerializeValue(ValueWriter, Actor);
				bUnmapped |= ValueWriter.HasUnmappedReference();
				Value = &ValueScratch;
			}
			if (!bInitial && Channel.bHasLastSent && SameBytes(*Value, Channel.LastSent[Index]))
			{
				continue;
			}
			Remember(Channel.LastSent[Index], *Value);
			uint16 PropertyIndex = static_cast<uint16>(Index);
			uint32 Length = static_cast<uint32>(Value->Num());
			Writer << PropertyIndex << Length;
			Writer.Serialize(const_cast<uint8*>(Value->GetData()), Value->Num());
			++Count;
		}
	}
	Channel.bHasLastSent = true;
	Channel.bRetry = bUnmapped;
	if (!bInitial && Parts == 0 && Count == 0)
	{
		return false;
	}
	FMemoryWriter Writer(Out);
	Writer << Parts;
	if (Parts & StateHeader)
	{
		Writer.Serialize(Header.GetData(), Header.Num());
	}
	if (Parts & StateMovement)
	{
		Writer.Serialize(const_cast<uint8*>(Movement.GetData()), Movement.Num());
	}
	Writer << Count;
	Writer.Serialize(PropertyBytes.GetData(), PropertyBytes.Num());
	if (Out.Num() > MaxPacketBytes)
	{
		UE_LOG(LogNet, Error, TEXT("net: the state of %s takes %d bytes, over the limit of %d; not sent"),
		       *Actor->GetName(), Out.Num(), MaxPacketBytes);
		Channel.bHasLastSent = false;
		return false;
	}
	return true;
}

void UNetDriver::ReceiveSpawn(UNetConnection* Connection, FArchive& Ar, const uint8* Data, int64 Size)
{
	uint32 NetId = 0;
	FString ClassPath;
	Ar << NetId << ClassPath;
	if (Ar.IsError() || NetId == 0 || ActorsById.contains(NetId))
	{
		CloseForFault(Connection, TEXT("a malformed or repeated actor"));
		return;
	}
	UClass* Class = UClass::FindClass(ClassPath);
	if (Class == nullptr || !Class->IsChildOf(AActor::StaticClass()) || !Class->CanCreateObjects())
	{
		CloseForFault(Connection, FString::Printf(TEXT("an actor of the unknown class %s"), *ClassPath));
		return;
	}
	if (World == nullptr)
	{
		return;
	}
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	Parameters.bNoFail = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AActor* Actor = World->SpawnActor(Class, static_cast<const FTransform*>(nullptr), Parameters);
	if (Actor == nullptr)
	{
		UE_LOG(LogNet, Error, TEXT("net: the zone's %s could not be made here"), *ClassPath);
		return;
	}
	ActorsById[NetId].Actor = Actor;
	IdsByActor[Actor] = NetId;
	Actor->SetRole(ROLE_SimulatedProxy);
	Actor->SetRemoteRoleForBackwardsCompat(ROLE_Authority);
	TArray<FName> Notifies;
	if (!ReadActorState(Connection, Actor, Ar, Data, Size, Notifies))
	{
		Actor->Destroy();
		return;
	}
	UE_LOG(
	    LogNet, Verbose, TEXT("net: the zone's %s arrived as %s (%s)"), *Class->GetName(), *Actor->GetName(),
	    Actor->GetLocalRole() == ROLE_AutonomousProxy ? TEXT("autonomous proxy") : TEXT("simulated proxy"));
	// Notifies of the first state run before BeginPlay, as HasActorBegunPlay tells.
	for (const FName& Notify : Notifies)
	{
		if (UFunction* Function = Actor->GetClass()->FindFunctionByName(Notify))
		{
			Function->TryInvoke(Actor);
		}
	}
	if (IsValid(Actor) && !Actor->IsActorBeingDestroyed())
	{
		Actor->FinishSpawning(Actor->GetActorTransform());
	}
}

void UNetDriver::ReceiveUpdate(UNetConnection* Connection, FArchive& Ar, const uint8* Data, int64 Size)
{
	uint32 NetId = 0;
	Ar << NetId;
	if (Ar.IsError())
	{
		CloseForFault(Connection, TEXT("a malformed actor update"));
		return;
	}
	AActor* Actor = FindActor(NetId);
	if (Actor == nullptr)
	{
		// Destroyed here already (or never made): nothing to update.
		return;
	}
	TArray<FName> Notifies;
	if (!ReadActorState(Connection, Actor, Ar, Data, Size, Notifies))
	{
		return;
	}
	for (const FName& Notify : Notifies)
	{
		if (!IsValid(Actor))
		{
			break;
		}
		if (UFunction* Function = Actor->GetClass()->FindFunctionByName(Notify))
		{
			Function->TryInvoke(Actor);
		}
	}
}

bool UNetDriver::ReadActorState(UNetConnection* Connection, AActor* Actor, FArchive& Ar, const uint8* Data,
                                int64 Size, TArray<FName>& OutNotifies)
{
	uint8 Parts = 0;
	Ar << Parts;
	if (Parts & StateHeader)
	{
		UObject* Owner = nullptr;
		uint8 Role = 0;
		uint8 bIsConnectionController = 0;
		Ar << Owner << Role << bIsConnectionController;
		if (Ar.IsError() || (Role != ROLE_SimulatedProxy && Role != ROLE_AutonomousProxy) ||
		    bIsConnectionController > 1)
		{
			CloseForFault(Connection, TEXT("a malformed actor header"));
			return false;
		}
		Actor->SetOwner(Cast<AActor>(Owner));
		Actor->SetRole(static_cast<ENetRole>(Role));
		if (bIsConnectionController && Connection->OwningActor != Actor)
		{
			SetOwningActor(Connection, Actor);
			UE_LOG(LogNet, Log, TEXT("net: joined %s; this player's controller is %s (%s)"),
			       *Connection->LowLevelGetRemoteAddress(true), *Actor->GetName(),
			       Role == ROLE_AutonomousProxy ? TEXT("autonomous proxy") : TEXT("simulated proxy"));
			// The zone's controller of this player: its connection here is the
			// link to the zone, and the local player drives it.
			if (APlayerController* Controller = Cast<APlayerController>(Actor))
			{
				Connection->PlayerController = Controller;
				Controller->NetConnection = Connection;
				UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
				if (ULocalPlayer* LocalPlayer =
				        GameInstance != nullptr ? GameInstance->GetFirstGamePlayer() : nullptr)
				{
					Controller->SetPlayer(LocalPlayer);
				}
			}
		}
	}
	if (Parts & StateMovement)
	{
		FVector Location;
		FVector Velocity;
		double Pitch = 0.0;
		double Yaw = 0.0;
		double Roll = 0.0;
		WriteVector(Ar, Location);
		Ar << Pitch << Yaw << Roll;
		WriteVector(Ar, Velocity);
		const FRotator Rotation(Pitch, Yaw, Roll);
		if (Ar.IsError() || !IsFinite(Location) || !IsFinite(Velocity) || !std::isfinite(Pitch) ||
		    !std::isfinite(Yaw) || !std::isfinite(Roll))
		{
			CloseForFault(Connection, TEXT("a malformed movement"));
			return false;
		}
		Actor->SetActorLocationAndRotation(Location, Rotation, false, nullptr,
		                                   ETeleportType::TeleportPhysics);
		Actor->PostNetReceiveVelocity(Velocity);
	}
	TArray<FProperty*> Properties;
	GetNetProperties(Actor->GetClass(), Properties);
	uint16 Count = 0;
	Ar << Count;
	if (Ar.IsError() || Count > Properties.Num())
	{
		CloseForFault(Connection, TEXT("a malformed property list"));
		return false;
	}
	for (uint16 Each = 0; Each < Count; ++Each)
	{
		uint16 Index = 0;
		uint32 Length = 0;
		Ar << Index << Length;
		if (Ar.IsError() || Index >= Properties.Num() || static_cast<int64>(Length) > Ar.RemainingBytes())
		{
			CloseForFault(Connection, TEXT("a malformed property"));
			return false;
		}
		TArray<uint8> Value;
		Value.SetNum(static_cast<int32>(Length));
		Ar.Serialize(Value.GetData(), Length);
		FProperty* Property = Properties[Index];

		TArray<uint8> Current;
		FNetPacketWriter CurrentWriter(Current, this, Connection);
		Property->SerializeValue(CurrentWriter, Actor);
		const bool bChanged = !(Current == Value);

		FNetPacketReader Reader(Value.GetData(), Value.Num(), this, Connection);
		if (!Property->SerializeValue(Reader, Actor) || !Reader.AtEnd())
		{
			CloseForFault(Connection, FString::Printf(TEXT("a value of %s.%s that does not read"),
			                                          *Actor->GetClass()->GetName(), *Property->GetName()));
			return false;
		}
		if (bChanged && Property->HasAnyPropertyFlags(CPF_RepNotify) &&
		    !Property->GetRepNotifyFunc().IsNone())
		{
			OutNotifies.Add(Property->GetRepNotifyFunc());
		}
	}
	return true;
}

void UNetDriver::ReceiveDestroy(UNetConnection* Connection, FArchive& Ar)
{
	uint32 NetId = 0;
	Ar << NetId;
	if (Ar.IsError())
	{
		CloseForFault(Connection, TEXT("a malformed destruction"));
		return;
	}
	AActor* Actor = FindActor(NetId);
	ActorsById.erase(NetId);
	if (Actor != nullptr)
	{
		IdsByActor.erase(Actor);
		Actor->Destroy(true);
	}
}

void UNetDriver::RemoveLocalCopiesOfReplicatedActors()
{
	// The zone sends its own copy of every replicating actor, so the map's
	// local ones would be doubles.
	if (World == nullptr)
	{
		return;
	}
	const TArray<AActor*> Actors = World->GetActors();
	for (AActor* Actor : Actors)
	{
		if (Actor != nullptr && Actor->GetIsReplicated() && GetNetId(Actor) == 0 &&
		    !Actor->IsActorBeingDestroyed())
		{
			Actor->Destroy();
		}
	}
}
