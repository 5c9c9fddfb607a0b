#pragma once

#include "CoreTypes.h"
#include "UObject/Object.h"

// What a full group of voices does with one more sound.
enum class EMaxConcurrentResolutionRule : uint8
{
	// The new sound does not play.
	PreventNew,
	// The voice that started first stops for the new one.
	StopOldest,
	// There is no listener here to measure distance from, so these stop the
	// oldest voice as well.
	StopFarthestThenPreventNew,
	StopFarthestThenOldest,
};

// How many sounds of one group may play at once.
struct FSoundConcurrencySettings
{
	int32 MaxCount = 16;
	// Count only the voices of the same owning actor.
	bool bLimitToOwner = false;
	EMaxConcurrentResolutionRule ResolutionRule = EMaxConcurrentResolutionRule::StopFarthestThenOldest;
};

// A concurrency group: every sound played with the same object shares its limit.
class USoundConcurrency : public UObject
{
	DECLARE_VANDREL_CLASS(USoundConcurrency, UObject)

public:
	USoundConcurrency() = default;

	FSoundConcurrencySettings Concurrency;
};
