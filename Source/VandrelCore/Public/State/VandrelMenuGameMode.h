#pragma once

// The game mode of the front-end map. The front end is a set of widgets over a
// camera, so a player gets the game's player controller and nothing else: no
// pawn and no heads-up display actor. It has no start-of-play logic and never
// ticks; the widgets belong to the interface.

#include "GameFramework/GameModeBase.h"

class AVandrelMenuGameMode : public AGameModeBase
{
	DECLARE_VANDREL_CLASS(AVandrelMenuGameMode, AGameModeBase)

public:
	AVandrelMenuGameMode();

	// Tells the client to make no HUD.
	void InitializeHUDForPlayer(APlayerController* NewPlayer) override;
	// Spawns nothing, for whoever asks.
	APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform) override;
};
