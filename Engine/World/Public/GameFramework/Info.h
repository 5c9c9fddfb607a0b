#pragma once

#include "GameFramework/Actor.h"

// An actor with no place of its own in the scene: game modes, game states,
// player states, game sessions.
class AInfo : public AActor
{
	DECLARE_VANDREL_CLASS(AInfo, AActor)

public:
	AInfo() = default;
};
