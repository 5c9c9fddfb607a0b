#pragma once

#include "Sound/SoundBase.h"

// A recorded sound asset. Asset files set Duration (seconds) and bLooping.
class USoundWave : public USoundBase
{
	DECLARE_VANDREL_CLASS(USoundWave, USoundBase)

public:
	USoundWave() = default;

	float Duration = 0.0f;
	bool bLooping = false;

	float GetDuration() const override { return Duration > 0.0f ? Duration : 0.0f; }
	bool IsLooping() const override { return bLooping; }
};
