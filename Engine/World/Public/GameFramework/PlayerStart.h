#pragma once

#include "GameFramework/Actor.h"
#include "UObject/NameTypes.h"

// Where a player may enter the world; the game mode picks one per new player.
class APlayerStart : public AActor
{
	DECLARE_VANDREL_CLASS(APlayerStart, AActor)

public:
	APlayerStart();

	// Lets a game mode choose among starts (an arrival marker, a team).
	FName PlayerStartTag;
};
