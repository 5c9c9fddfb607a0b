#pragma once

#include "UObject/Object.h"

// Anything that can be played as a sound. Nothing reaches a sound card: what
// plays is kept by the world's audio device (AudioDevice.h).
class USoundBase : public UObject
{
	DECLARE_VANDREL_CLASS(USoundBase, UObject)

public:
	USoundBase() = default;

	// Seconds one play lasts; 0 for a sound that ends at once.
	virtual float GetDuration() const { return 0.0f; }
	virtual bool IsLooping() const { return false; }
};
