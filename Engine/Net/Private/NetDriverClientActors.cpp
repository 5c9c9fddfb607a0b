// The client's side of replication: the zone's actors arrive (made here with
// their class, owner, roles and first state, their notifies run before
// BeginPlay), change and go.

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

#include <cmath>

namespace
{
// The bits of the byte that opens an actor's state, with the same values as the writer's. They
// also fix the order: 3 means the header, then the movement, then the property list; 0 means the
// property list follows at once.
enum EStateParts : uint8
{
	StateHeader = 1 << 0,
	StateMovement = 1 << 1,
};

void SerializeVector(FArchive& Ar, FVector& Value)
{
	Ar << Value.X << Value.Y << Value.Z;
}

// False for NaN as well as for either infinity, in any one component.
bool IsFinite(const FVector& Value)
{
	return std::isfinite(Value.X) && std::isfinite(Value.Y) && std::isfinite(Value.Z);
}
} // namespace

void UNetDriver::ReceiveSpawn(UNetConnection* Connection, FArchive& Ar, const uint8* Data, int64 Size)
{
	uint32 NetId = 0;
	FString ClassPath;
	Ar << NetId << ClassPath;
	// Id 0 stands for "no actor" in GetNetId, so no actor can arrive under it. An id already
	// listed is refused, as going on would overwrite the entry of the copy it names.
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
	// Construction is deferred so that the first state is in place before FinishSpawning below.
	// Collision must not prevent the spawn, since the zone already has the actor there.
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
	// Listed under its id before its state is read, so that a reference to itself in that state
	// can be found. The sender marks its channel open before writing for the same reason.
	ActorsById[NetId].Actor = Actor;
	IdsByActor[Actor] = NetId;
	// A starting role only: a first state is written with a header, which sets the role this
	// connection really has.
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
	// A notify may have destroyed the actor, which then must not be finished. Otherwise it is
	// finished at the transform it has by now, after the movement just read and whatever the
	// notifies did.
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
	// Run only once the whole message is read, so each notify sees all the new values together.
	// One of them may destroy the actor, and the rest are then dropped.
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

// Reads the parts in the order WriteActorState writes them and applies each as it goes. On false
// the connection has been closed for a fault, but parts read earlier stay applied. Notifies are
// only gathered, for the caller to run.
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
		// The sender writes owner id 0 while this connection lacks the owner, and sends the header
		// again once that changes, so an owner may be set by a later update.
		Actor->SetOwner(Cast<AActor>(Owner));
		Actor->SetRole(static_cast<ENetRole>(Role));
		// A header may come again, for a new owner or role; the controller is set up only when it
		// is not already the connection's own actor.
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
		SerializeVector(Ar, Location);
		Ar << Pitch << Yaw << Roll;
		SerializeVector(Ar, Velocity);
		const FRotator Rotation(Pitch, Yaw, Roll);
		// All nine numbers are checked before any is used, so a bad movement leaves the actor
		// where it was.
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
	// The wire names a property by its place in this list, so both sides must list the class's
	// replicated properties in the same order.
	const TArray<FProperty*>& Properties = GetNetProperties(Actor->GetClass());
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
		// Length is compared as 64 bits before it is narrowed: 4294967295 would become -1 as an
		// int32, but here it is simply more than the bytes left.
		if (Ar.IsError() || Index >= Properties.Num() || static_cast<int64>(Length) > Ar.RemainingBytes())
		{
			CloseForFault(Connection, TEXT("a malformed property"));
			return false;
		}
		// The scratch buffers are kept from message to message.
		TArray<uint8>& Value = ValueScratch;
		Value.SetNum(static_cast<int32>(Length), false);
		Ar.Serialize(Value.GetData(), Length);
		FProperty* Property = Properties[Index];

		// The value held now is written out in wire form before the reader overwrites it. Equal
		// bytes mean no change, so an integer of 7 that arrives as 7 again gives no notify.
		TArray<uint8>& Current = PropertyScratch;
		Current.Reset();
		FNetPacketWriter CurrentWriter(Current, this, Connection);
		CurrentWriter.bByAddressOnly = true;
		Property->SerializeValue(CurrentWriter, Actor);
		const bool bChanged = !(Current == Value);

		FNetPacketReader Reader(Value.GetData(), Value.Num(), this, Connection);
		// The reader sees this value's bytes alone and must use them all; leftover bytes are as
		// much a fault as too few.
		if (!Property->SerializeValue(Reader, Actor) || !Reader.AtEnd())
		{
			CloseForFault(Connection, FString::Printf(TEXT("a value of %s.%s that does not read"),
			                                          *Actor->GetClass()->GetName(), *Property->GetName()));
			return false;
		}
		if (bChanged && Property->HasAnyPropertyFlags(CPF_RepNotify) &&
		    !Property->GetRepNotifyFunc().IsNone())
		{
			// Added once per changed property, so two that share a function run it twice.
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
	// Looked up before the erase, as FindActor reads that entry. The id is forgotten even if the
	// copy is already gone here, and an unknown id does nothing.
	AActor* Actor = FindActor(NetId);
	ActorsById.erase(NetId);
	if (Actor != nullptr)
	{
		IdsByActor.erase(Actor);
		// The connection no longer stands for a controller that is gone here.
		if (Connection->OwningActor == Actor)
		{
			SetOwningActor(Connection, nullptr);
		}
		if (Connection->PlayerController == Actor)
		{
			Connection->PlayerController = nullptr;
		}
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
	// A copy of the list, so that destroying actors cannot disturb the loop.
	const TArray<AActor*> Actors = World->GetActors();
	for (AActor* Actor : Actors)
	{
		// An actor that has an id came from the zone and is kept.
		if (Actor != nullptr && Actor->GetIsReplicated() && GetNetId(Actor) == 0 &&
		    !Actor->IsActorBeingDestroyed())
		{
			Actor->Destroy();
		}
	}
}
