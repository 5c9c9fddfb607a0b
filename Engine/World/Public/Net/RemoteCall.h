#pragma once

// Remote calls and the actor's view of the network, as game code sees them.
// A class registers its calls in its registration block (Server, Client,
// NetMulticast) and its call site routes through CallRemote:
//
//   void AVandrelPlayerController::ServerRequestCast(int32 Slot)
//   {
//       UE::Net::CallRemote(this, TEXT("ServerRequestCast"), Slot);
//   }
//
// A component of a replicating actor declares its calls the same way and calls
// them the same way (UE::Net::CallRemote(this, TEXT("MulticastX"), Cue)); they
// travel with the actor, so the component must replicate and be found on the
// other end by its name (a default subobject's).
//
// Where the call runs is the networking layer's decision (it installs the
// dispatcher at start-up). Without one every call runs at once where it is
// made, a server call after its validation: that is a standalone game.
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"
#include "UObject/Class.h"
#include "UObject/Function.h"

class AActor;
class FArchive;
class UActorComponent;
class UNetConnection;

struct FActorNetHooks
{
	// The connection of an actor at the top of an owner chain (its player
	// controller's); installed by the networking layer.
	static TFunction<UNetConnection*(const AActor* Actor)> FindNetConnection;
};

struct FRemoteCallHooks
{
	// Writes a call's arguments in the form UFunction::CallFromArchive reads.
	using FWriteArguments = TFunctionRef<bool(FArchive& Ar)>;
	// Routes one call of a registered remote Function on Actor.
	static TFunction<void(AActor* Actor, UFunction* Function, FWriteArguments WriteArguments)> Dispatch;
	// Routes one call of a registered remote Function on a component.
	static TFunction<void(UActorComponent* Component, UFunction* Function, FWriteArguments WriteArguments)>
	    DispatchComponent;
};

namespace UE::Net
{
// Runs Function on Actor here, its validation first when it has one; false
// when the arguments did not pass (the call then did not run). Object
// references are kept as they are.
bool CallLocally(UObject* Object, UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments);

// Routes FunctionName, registered as a remote call of Actor's class, with Args.
// A name that is no registered remote call is logged as an error and dropped.
void DispatchRemoteCall(AActor* Actor, UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments);
UFunction* FindRemoteFunction(const AActor* Actor, const TCHAR* FunctionName);
void DispatchRemoteCall(UActorComponent* Component, UFunction* Function,
                        FRemoteCallHooks::FWriteArguments WriteArguments);
UFunction* FindRemoteFunction(const UActorComponent* Component, const TCHAR* FunctionName);

template <typename... ArgTypes>
void CallRemote(AActor* Actor, const TCHAR* FunctionName, const ArgTypes&... Args)
{
	UFunction* Function = FindRemoteFunction(Actor, FunctionName);
	if (Function == nullptr)
	{
		return;
	}
	DispatchRemoteCall(Actor, Function, [&](FArchive& Ar) { return UFunction::WriteArguments(Ar, Args...); });
}

// The same for a remote call registered on Component's class.
template <typename... ArgTypes>
void CallRemote(UActorComponent* Component, const TCHAR* FunctionName, const ArgTypes&... Args)
{
	UFunction* Function = FindRemoteFunction(Component, FunctionName);
	if (Function == nullptr)
	{
		return;
	}
	DispatchRemoteCall(Component, Function,
	                   [&](FArchive& Ar) { return UFunction::WriteArguments(Ar, Args...); });
}
} // namespace UE::Net
