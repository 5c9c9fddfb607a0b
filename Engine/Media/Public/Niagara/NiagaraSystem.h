#pragma once

#include "UObject/Object.h"

// A particle effect asset. Nothing is simulated: an effect is a span of time.
// Asset files set Duration (seconds an activated effect emits before it
// completes by itself; 0 emits until it is deactivated) and ParticleLifetime
// (seconds its last particles live once emission stops).
class UNiagaraSystem : public UObject
{
	DECLARE_VANDREL_CLASS(UNiagaraSystem, UObject)

public:
	UNiagaraSystem() = default;

	float Duration = 0.0f;
	float ParticleLifetime = 0.0f;
};
