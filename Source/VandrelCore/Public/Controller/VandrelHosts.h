#pragma once

// Where a feature's host is found: the authority game mode of the world the
// caller lives in, seen as the feature's interface. A client world has no
// authority game mode, and the menu game mode implements no host, so both find
// nothing. Asked afresh on every call: a world whose game mode changes is judged
// by the new one. Game thread only.

#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "UObject/Casts.h"
#include "UObject/Object.h"

namespace VandrelHosts
{
// The host of interface type InterfaceType (IVandrelCombatHost and its siblings)
// for WorldContextObject's world; null without a world, a game mode or the interface.
template <typename InterfaceType> InterfaceType* Find(const UObject* WorldContextObject)
{
	UWorld* World = WorldContextObject != nullptr ? WorldContextObject->GetWorld() : nullptr;
	AGameModeBase* GameMode = World != nullptr ? World->GetAuthGameMode() : nullptr;
	return GameMode != nullptr ? Cast<InterfaceType>(GameMode) : nullptr;
}
} // namespace VandrelHosts
