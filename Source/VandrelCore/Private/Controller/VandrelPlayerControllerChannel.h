#pragma once

// What every feature's file of the player controller shares: the forwarder that
// is the body of each server call with a host, the words a host is named with
// in the zone's warning, and the texts the controller's lines name things by.
//
//   template <> struct TVandrelHostWords<IVandrelCraftHost>
//   {
//       static constexpr const TCHAR* Words = TEXT("a craft host");
//   };
//
//   void AVandrelPlayerController::ServerRequestCraft_Implementation(FName RecipeId)
//   {
//       ForwardToHost<IVandrelCraftHost>(
//           [&](IVandrelCraftHost& Host) { Host.RequestCraft(this, RecipeId); },
//           [&] { return FString::Printf(TEXT("asked to craft %s"), *NameText(RecipeId)); },
//           [&] { ClientCraftAnswered(CraftRefusal(RecipeId)); });
//   }
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "GameFramework/Actor.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"
#include "VandrelHosts.h"
#include "VandrelLog.h"
#include "VandrelPlayerController.h"

// How the zone's warning names a world's missing host of HostType ("a combat
// host"). Each feature's file specialises it for its hosts; a host without the
// specialisation does not compile.
template <typename HostType> struct TVandrelHostWords;

template <typename HostType, typename ForwardType, typename AskedType, typename RefuseType>
void AVandrelPlayerController::ForwardToHost(ForwardType&& Forward, AskedType&& Asked, RefuseType&& Refuse)
{
	if (HostType* Host = VandrelHosts::Find<HostType>(this))
	{
		Forward(*Host);
		return;
	}
	UE_LOG(LogVandrel, Warning, TEXT("%s %s in a world whose game mode is not %s; refused"), *GetName(),
	       *Asked(), TVandrelHostWords<HostType>::Words);
	Refuse();
}

namespace VandrelControllerText
{
inline FString NameText(FName Name)
{
	return Name.ToString();
}

// An actor argument by its object name, "None" for a null reference.
inline FString ActorText(const AActor* Actor)
{
	return Actor != nullptr ? Actor->GetName() : FString(TEXT("None"));
}

inline FString LocationText(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}
} // namespace VandrelControllerText
