#pragma once

#include "GameFramework/Actor.h"

// The base of player and AI controllers: the actor that stands for whoever
// drives a pawn, and the instigator of what that pawn does. Possession,
// control rotation and the player's side come with the gameplay framework.
class AController : public AActor
{
	DECLARE_VANDREL_CLASS(AController, AActor)

public:
	AController() = default;
};
