#pragma once

#include "CoreTypes.h"

// Names one timer of a timer manager. A default handle names none. Handles are
// unique for the life of the process, so a handle kept past its timer (or past
// its world) never names a later timer by accident.
struct FTimerHandle
{
	FTimerHandle() = default;

	bool IsValid() const { return Handle != 0; }
	void Invalidate() { Handle = 0; }

	bool operator==(const FTimerHandle& Other) const { return Handle == Other.Handle; }
	bool operator!=(const FTimerHandle& Other) const { return Handle != Other.Handle; }

private:
	friend class FTimerManager;
	explicit FTimerHandle(uint64 InHandle) : Handle(InHandle) {}

	uint64 Handle = 0;
};
