// Remote calls: where a call runs, what goes on the wire, and the checks on
// the zone (the sender must own the actor; the call's validation runs first,
// and a refusal closes the sender's connection). A component's calls travel
// with its actor, the component named by its name.

#include "Components/ActorComponent.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "NetPackets.h"
#include "UObject/Function.h"

#include <algorithm>

namespace
{
void LogValidationFailure(UFunction* Function, const FString& Sender)
{
	UE_LOG(LogNet, Error,
	       TEXT("net: remote call %s_Validate failed for the call from %s; the call is dropped"),
	       *Function->GetName(), *Sender);
}

void RunHere(UObject* Target, UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments)
{
	if (!UE::Net::CallLocally(Target, Function, WriteArguments) &&
	    Function->HasAnyFunctionFlags(FUNC_NetValidate))
	{
		LogValidationFailure(Function, TEXT("this process"));
	}
}

} // namespace

// The world's hooks are filled when the first driver is made (a world without
// a driver runs every call where it is made anyway).
void UE::Net::InstallRemoteCallRouting()
{
	static bool bInstalled = false;
	if (bInstalled)
	{
		return;
	}
	bInstalled = true;
	{
		{
			FRemoteCallHooks::Dispatch =
			    [](AActor* Actor, UFunction* Function, FRemoteCallHooks::FWriteArguments Write)
			{
				UWorld* World = Actor != nullptr ? Actor->GetWorld() : nullptr;
				UNetDriver* Driver = World != nullptr ? World->GetNetDriver() : nullptr;
				if (Driver == nullptr)
				{
					RunHere(Actor, Function, Write);
					return;
				}
				Driver->ProcessRemoteCall(Actor, Function, Write);
			};
			FRemoteCallHooks::DispatchComponent =
			    [](UActorComponent* Component, UFunction* Function, FRemoteCallHooks::FWriteArguments Write)
			{
				AActor* Actor = Component != nullptr ? Component->GetOwner() : nullptr;
				UWorld* World = Actor != nullptr ? Actor->GetWorld() : nullptr;
				UNetDriver* Driver = World != nullptr ? World->GetNetDriver() : nullptr;
				if (Driver == nullptr)
				{
					RunHere(Component, Function, Write);
					return;
				}
				Driver->ProcessRemoteCall(Component, Function, Write);
			};
			FActorNetHooks::FindNetConnection = [](const AActor* Actor)
			{ return UNetDriver::FindConnectionOfOwner(Actor); };
		}
	}
}

void UNetDriver::ProcessRemoteCall(AActor* Actor, UFunction* Function,
                                   FRemoteCallHooks::FWriteArguments WriteArguments)
{
	RouteRemoteCall(Actor, nullptr, Function, WriteArguments);
}

void UNetDriver::ProcessRemoteCall(UActorComponent* Component, UFunction* Function,
                                   FRemoteCallHooks::FWriteArguments WriteArguments)
{
	AActor* Actor = Component->GetOwner();
	if (Actor == nullptr)
	{
		// A component of no actor has no connection to reach.
		RunHere(Component, Function, WriteArguments);
		return;
	}
	RouteRemoteCall(Actor, Component, Function, WriteArguments);
}

void UNetDriver::RouteRemoteCall(AActor* Actor, UActorComponent* Component, UFunction* Function,
                                 FRemoteCallHooks::FWriteArguments WriteArguments)
{
	UObject* Target = Component != nullptr ? static_cast<UObject*>(Component) : Actor;
	if (Function->HasAnyFunctionFlags(FUNC_NetServer))
	{
		if (bIsServer)
		{
			RunHere(Target, Function, WriteArguments);
			return;
		}
		UNetConnection* Connection = Actor->GetNetConnection();
		if (Connection == nullptr || Connection != ServerConnection)
		{
			UE_LOG(LogNet, Warning, TEXT("net: %s on %s was not sent: this client does not own the actor"),
			       *Function->GetName(), *Actor->GetName());
			return;
		}
		SendRemoteCall(Connection, Actor, Component, Function, WriteArguments);
		return;
	}
	if (Function->HasAnyFunctionFlags(FUNC_NetClient))
	{
		if (!bIsServer)
		{
			RunHere(Target, Function, WriteArguments);
			return;
		}
		UNetConnection* Connection = Actor->GetNetConnection();
		if (Connection == nullptr)
		{
			// The zone's own player (a listen server) or no player at all.
			RunHere(Target, Function, WriteArguments);
			return;
		}
		if (Connection->GetDriver() == this)
		{
			SendRemoteCall(Connection, Actor, Component, Function, WriteArguments);
		}
		return;
	}
	if (Function->HasAnyFunctionFlags(FUNC_NetMulticast))
	{
		RunHere(Target, Function, WriteArguments);
		if (!bIsServer)
		{
			return;
		}
		const uint32 NetId = GetNetId(Actor);
		if (NetId == 0)
		{
			// No client has the actor yet: there is nobody to tell.
			return;
		}
		for (UNetConnection* Connection : ClientConnections)
		{
			if (Connection->State == USOCK_Open && Connection->HasActor(NetId))
			{
				SendRemoteCall(Connection, Actor, Component, Function, WriteArguments);
			}
		}
	}
}

void UNetDriver::SendRemoteCall(UNetConnection* Connection, AActor* Actor, UActorComponent* Component,
                                UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments)
{
	if (Connection->IsClosingOrClosed())
	{
		return;
	}
	uint32 NetId = GetNetId(Actor);
	if (NetId == 0 && bIsServer && Actor->GetIsReplicated() && !Actor->IsActorBeingDestroyed() &&
	    Actor->GetWorld() == World)
	{
		// Spawned in this frame (a controller its login made): it gets its id now.
		NetId = AssignNetId(Actor);
	}
	if (NetId == 0)
	{
		UE_LOG(LogNet, Warning, TEXT("net: %s on %s was not sent: the actor does not replicate"),
		       *Function->GetName(), *Actor->GetName());
		return;
	}
	if (Component != nullptr && !Component->GetIsReplicated())
	{
		UE_LOG(LogNet, Warning, TEXT("net: %s on %s of %s was not sent: the component does not replicate"),
		       *Function->GetName(), *Component->GetName(), *Actor->GetName());
		return;
	}
	if (bIsServer && !Connection->HasActor(NetId))
	{
		if (!IsRelevantTo(Actor, Connection))
		{
			return;
		}
		// The client does not have the actor yet; send it first so that the call finds it.
		SendSpawn(Connection, Actor, NetId, 0);
	}
	TArray<uint8> Bytes;
	// On the zone, replicating actors an argument names go to the client first
	// (the pawn a possession hands over in the frame it was spawned), so that
	// the call finds them there instead of null.
	for (int32 Attempt = 0; Attempt < 2; ++Attempt)
	{
		Bytes.Reset();
		Bytes.Add(static_cast<uint8>(Component != nullptr ? ENetMessage::ComponentRemoteCall
		                                                  : ENetMessage::RemoteCall));
		FNetPacketWriter Writer(Bytes, this, Connection);
		uint32 Id = NetId;
		Writer << Id;
		if (Component != nullptr)
		{
			FName ComponentName = Component->GetFName();
			Writer << ComponentName;
		}
		FName Name = Function->GetFName();
		Writer << Name;
		if (!WriteArguments(Writer))
		{
			UE_LOG(LogNet, Error, TEXT("net: the arguments of %s could not be written"),
			       *Function->GetName());
			return;
		}
		bool bSentMissing = false;
		if (bIsServer && Attempt == 0)
		{
			for (AActor* Missing : Writer.GetUnmappedActors())
			{
				if (IsValid(Missing) && Missing->GetIsReplicated() && !Missing->IsActorBeingDestroyed() &&
				    Missing->GetWorld() == World && IsRelevantTo(Missing, Connection))
				{
					SendSpawn(Connection, Missing, AssignNetId(Missing), 0);
					bSentMissing = true;
				}
			}
		}
		if (!bSentMissing)
		{
			break;
		}
	}
	if (Bytes.Num() > MaxPacketBytes)
	{
		UE_LOG(LogNet, Error, TEXT("net: %s takes %d bytes, over the limit of %d; not sent"),
		       *Function->GetName(), Bytes.Num(), MaxPacketBytes);
		return;
	}
	Send(Connection, Bytes, Function->HasAnyFunctionFlags(FUNC_NetReliable));
}

void UNetDriver::ReceiveRemoteCall(UNetConnection* Connection, FArchive& Ar, bool bOfComponent)
{
	uint32 NetId = 0;
	FName ComponentName;
	FName Name;
	Ar << NetId;
	// On the zone the names of the call are only looked up: one the zone does
	// not know reads as None instead of growing its name table for ever.
	const bool bFindsNames = Ar.FindsNamesOnly();
	Ar.SetFindsNamesOnly(bIsServer);
	if (bOfComponent)
	{
		Ar << ComponentName;
	}
	Ar << Name;
	Ar.SetFindsNamesOnly(bFindsNames);
	if (Ar.IsError())
	{
		CloseForFault(Connection, TEXT("a malformed remote call"));
		return;
	}
	AActor* Actor = FindActor(NetId);
	if (bIsServer && !Connection->HasActor(NetId))
	{
		Actor = nullptr;
	}
	if (Actor == nullptr || Actor->IsActorBeingDestroyed())
	{
		UE_LOG(LogNet, Verbose, TEXT("net: %s for an actor this end does not have; dropped"),
		       *Name.ToString());
		DropMisdirectedCall(Connection, EMisdirectedCall::UnknownTarget);
		return;
	}
	UObject* Target = Actor;
	if (bOfComponent)
	{
		Target = nullptr;
		for (UActorComponent* Component : Actor->GetComponents())
		{
			if (Component != nullptr && Component->GetFName() == ComponentName)
			{
				Target = Component;
				break;
			}
		}
		if (Target == nullptr)
		{
			UE_LOG(LogNet, Verbose, TEXT("net: %s for a component %s that %s does not have here; dropped"),
			       *Name.ToString(), *ComponentName.ToString(), *Actor->GetName());
			DropMisdirectedCall(Connection, EMisdirectedCall::UnknownTarget);
			return;
		}
	}
	if (Name.IsNone())
	{
		// On the zone, a name it never knew reads as None.
		CloseForFault(Connection, FString::Printf(TEXT("a remote call of a function %s does not have"),
		                                          *Target->GetClass()->GetName()));
		return;
	}
	UFunction* Function = Target->GetClass()->FindFunctionByName(Name);
	const EFunctionFlags Wanted = bIsServer ? FUNC_NetServer : (FUNC_NetClient | FUNC_NetMulticast);
	if (Function == nullptr || !Function->HasAnyFunctionFlags(FUNC_Net) ||
	    !Function->HasAnyFunctionFlags(Wanted))
	{
		CloseForFault(Connection, FString::Printf(TEXT("%s, which is no remote call it may make on %s"),
		                                          *Name.ToString(), *Target->GetClass()->GetName()));
		return;
	}
	if (bIsServer && Actor->GetNetConnection() != Connection)
	{
		// A pawn that changed hands while the call was on its way is not a
		// fault; a sender that keeps at it is. Each is counted, the first of
		// a second written.
		++Connection->NotOwnedCallsDropped;
		LogRefusal(ERefusal::NotOwned,
		           FString::Printf(TEXT("net: %s on %s from %s, which does not own the actor; dropped"),
		                           *Function->GetName(), *Actor->GetName(),
		                           *Connection->LowLevelGetRemoteAddress(true)),
		           TEXT("remote calls on actors their senders do not own"));
		DropMisdirectedCall(Connection, EMisdirectedCall::NotOwned);
		return;
	}
	// Enumerations arrive as the bytes the sender wrote; the validation judges them.
	Ar.SetAcceptsAnyEnumValue(true);
	// On the zone a name among the arguments that it does not know (an id of
	// content it lacks) is added within the connection's budget, so that the
	// game reads it and answers in its own words, and reads as None past it.
	int32* const Budget = Ar.GetNewNameBudget();
	if (bIsServer)
	{
		Ar.SetNewNameBudget(&Connection->NewNamesLeft);
	}
	const bool bCalled = Function->CallFromArchive(Target, Ar);
	Ar.SetNewNameBudget(Budget);
	if (bCalled)
	{
		return;
	}
	if (Ar.IsError())
	{
		CloseForFault(Connection,
		              FString::Printf(TEXT("arguments of %s that do not read"), *Function->GetName()));
		return;
	}
	LogValidationFailure(Function, Connection->LowLevelGetRemoteAddress(true));
	CloseForFault(Connection,
	              FString::Printf(TEXT("a call of %s that failed its validation"), *Function->GetName()));
}

void UNetDriver::DropMisdirectedCall(UNetConnection* Connection, EMisdirectedCall Kind)
{
	if (!bIsServer)
	{
		return;
	}
	const bool bUnknown = Kind == EMisdirectedCall::UnknownTarget;
	const int32 Grace = bUnknown ? UnknownTargetCallGrace : NotOwnedCallGrace;
	UNetConnection::FCallAllowance& Allowance =
	    bUnknown ? Connection->UnknownTargetCalls : Connection->NotOwnedCalls;
	const int32 Regained = static_cast<int32>(ElapsedSeconds - Allowance.Since);
	if (Regained > 0)
	{
		Allowance.Left = std::min(Grace, Allowance.Left + Regained);
		Allowance.Since += Regained;
	}
	if (Allowance.Left >= Grace)
	{
		Allowance.Since = ElapsedSeconds;
	}
	if (--Allowance.Left < 0)
	{
		CloseForFault(
		    Connection,
		    bUnknown ? FString::Printf(TEXT("more than %d remote calls for actors it was not sent"), Grace)
		             : FString::Printf(TEXT("more than %d remote calls on actors it does not own (%d "
		                                    "in all)"),
		                               Grace, Connection->NotOwnedCallsDropped));
	}
}
