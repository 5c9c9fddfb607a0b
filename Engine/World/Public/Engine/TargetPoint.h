#pragma once

#include "GameFramework/Actor.h"

// A named place in a map that game code looks up (a path point, a marker).
class ATargetPoint : public AActor
{
	DECLARE_VANDREL_CLASS(ATargetPoint, AActor)

public:
	ATargetPoint();
};
