#pragma once

// The loopback zone of the core's network tests with the game's own classes:
// its game mode, not the harness's test game, logs the players in.

#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "NetTestHarness.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

namespace VandrelNetTest
{
// A game mode of class TMode in place of the one the zone's map brought.
template <typename TMode> TMode* ReplaceGameMode(FNetLoopback& Net)
{
	if (AGameModeBase* Map = Net.ZoneWorld->GetAuthGameMode())
	{
		Net.ZoneWorld->SetAuthGameMode(nullptr);
		Map->Destroy();
	}
	TMode* Mode = Net.ZoneWorld->SpawnActor<TMode>();
	Net.ZoneWorld->SetAuthGameMode(Mode);
	FString Error;
	Mode->InitGame(TEXT("Dezazar"), FString(), Error);
	return Mode;
}

// Mode seats players with the game's controller and player state, and with
// Pawn as their pawn where one is given; the zone hands every login to it.
inline void SeatGameClasses(FNetLoopback& Net, AGameModeBase& Mode, UClass* Pawn)
{
	if (Pawn != nullptr)
	{
		Mode.DefaultPawnClass = Pawn;
	}
	Mode.PlayerControllerClass = AVandrelPlayerController::StaticClass();
	Mode.PlayerStateClass = AVandrelPlayerState::StaticClass();
	Net.Zone->SetGameHost(nullptr);
}

// Joins with Options and steps until the zone has made this client's
// controller; that controller, or null when it was not made in time.
inline AVandrelPlayerController* JoinSeated(FNetLoopback& Net, FNetTestClient*& Client,
                                            const FString& Options)
{
	const int32 Index = Net.Zone->ClientConnections.Num();
	Client = &Net.StartJoin(Options);
	AVandrelPlayerController* Controller = nullptr;
	Net.StepUntil(
	    [&]
	    {
		    if (!Client->IsJoined() || Net.Zone->ClientConnections.Num() != Index + 1)
		    {
			    return false;
		    }
		    Controller = Cast<AVandrelPlayerController>(Net.Zone->ClientConnections[Index]->PlayerController);
		    return Controller != nullptr;
	    });
	return Controller;
}
} // namespace VandrelNetTest
