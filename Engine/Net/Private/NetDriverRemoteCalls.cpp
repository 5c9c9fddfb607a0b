// Remote calls: where a call runs, what goes on the wire, and the checks on
// the zone (the sender must own the actor; the call's validation runs first,
// and a refusal closes the sender's connection).

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "NetPackets.h"
#include "UObject/Function.h"

namespace
{
void LogValidationFailure(UFunction* Function, const FString& Sender)
{
	UE_LOG(LogNet, Error,
	       TEXT("net: remote call %s_Validate failed for the call from %s; the call is dropped"),
	       *Function->GetName(), *Sender);
}

void RunHere(AActor* Actor, UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments)
{
	if (!UE::Net::CallLocally(Actor, Function, WriteArguments) &&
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
			FActorNetHooks::FindNetConnection = [](const AActor* Actor)
			{ return UNetDriver::FindConnectionOfOwner(Actor); };
		}
	}
}

void UNetDriver::ProcessRemoteCall(AActor* Actor, UFunction* Function,
                                   FRemoteCallHooks::FWriteArguments WriteArguments)
{
	if (Function->HasAnyFunctionFlags(FUNC_NetServer))
	{
		if (bIsServer)
		{
			RunHere(Actor, Function, WriteArguments);
			return;
		}
		UNetConnection* Connection = Actor->GetNetConnection();
		if (Connection == nullptr || Connection != ServerConnection)
		{
			UE_LOG(LogNet, Warning, TEXT("net: %s on %s was not sent: this client does not own the actor"),
			       *Function->GetName(), *Actor->GetName());
			return;
		}
		SendRemoteCall(Connection, Actor, Function, WriteArguments);
		return;
	}
	if (Function->HasAnyFunctionFlags(FUNC_NetClient))
	{
		if (!bIsServer)
		{
			RunHere(Actor, Function, WriteArguments);
			return;
		}
		UNetConnection* Connection = Actor->GetNetConnection();
		if (Connection == nullptr)
		{
			// The zone's own player (a listen server) or no player at all.
			RunHere(Actor, Function, WriteArguments);
			return;
		}
		if (Connection->GetDriver() == this)
		{
			SendRemoteCall(Connection, Actor, Function, WriteArguments);
		}
		return;
	}
	if (Function->HasAnyFunctionFlags(FUNC_NetMulticast))
	{
		RunHere(Actor, Function, WriteArguments);
		if (!bIsServer)
		{
			return;
		}
		const uint32 NetId = GetNetId(Actor);
		for (UNetConnection* Connection : ClientConnections)
		{
			if (Connection->State == USOCK_Open && Connection->Channels.contains(NetId))
			{
				SendRemoteCall(Connection, Actor, Function, WriteArguments);
			}
		}
	}
}

void UNetDriver::SendRemoteCall(UNetConnection* Connection, AActor* Actor, UFunction* Function,
                                FRemoteCallHooks::FWriteArguments WriteArguments)
{
	const uint32 NetId = GetNetId(Actor);
	if (NetId == 0 || Connection->IsClosingOrClosed())
	{
		UE_LOG(LogNet, Warning, TEXT("net: %s on %s was not sent: the actor does not replicate"),
		       *Function->GetName(), *Actor->GetName());
		return;
	}
	if (bIsServer && !Connection->Channels.contains(NetId))
	{
		// The client does not have the actor yet; send it first so that the call finds it.
		SendSpawn(Connection, Actor, NetId, 0);
	}
	TArray<uint8> Bytes;
	Bytes.Add(static_cast<uint8>(ENetMessage::RemoteCall));
	FNetPacketWriter Writer(Bytes, this, Connection);
	uint32 Id = NetId;
	FName Name = Function->GetFName();
	Writer << Id << Name;
	if (!WriteArguments(Writer))
	{
		UE_LOG(LogNet, Error, TEXT("net: the arguments of %s could not be written"), *Function->GetName());
		return;
	}
	if (Bytes.Num() > MaxPacketBytes)
	{
		UE_LOG(LogNet, Error, TEXT("net: %s takes %d bytes, over the limit of %d; not sent"),
		       *Function->GetName(), Bytes.Num(), MaxPacketBytes);
		return;
	}
	Send(Connection, Bytes, Function->HasAnyFunctionFlags(FUNC_NetReliable));
}

void UNetDriver::ReceiveRemoteCall(UNetConnection* Connection, FArchive& Ar, const uint8* Data, int64 Size)
{
	uint32 NetId = 0;
	FName Name;
	Ar << NetId << Name;
	if (Ar.IsError())
	{
		CloseForFault(Connection, TEXT("a malformed remote call"));
		return;
	}
	AActor* Actor = FindActor(NetId);
	if (bIsServer && !Connection->Channels.contains(NetId))
	{
		Actor = nullptr;
	}
	if (Actor == nullptr || Actor->IsActorBeingDestroyed())
	{
		UE_LOG(LogNet, Verbose, TEXT("net: %s for an actor this end does not have; dropped"),
		       *Name.ToString());
		return;
	}
	UFunction* Function = Actor->GetClass()->FindFunctionByName(Name);
	const EFunctionFlags Wanted = bIsServer ? FUNC_NetServer : (FUNC_NetClient | FUNC_NetMulticast);
	if (Function == nullptr || !Function->HasAnyFunctionFlags(FUNC_Net) ||
	    !Function->HasAnyFunctionFlags(Wanted))
	{
		CloseForFault(Connection, FString::Printf(TEXT("%s, which is no remote call it may make on %s"),
		                                          *Name.ToString(), *Actor->GetClass()->GetName()));
		return;
	}
	if (bIsServer && Actor->GetNetConnection() != Connection)
	{
		UE_LOG(LogNet, Warning, TEXT("net: %s on %s from %s, which does not own the actor; dropped"),
		       *Function->GetName(), *Actor->GetName(), *Connection->LowLevelGetRemoteAddress(true));
		return;
	}
	// Enumerations arrive as the bytes the sender wrote; the validation judges them.
	Ar.SetAcceptsAnyEnumValue(true);
	if (Function->CallFromArchive(Actor, Ar))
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
