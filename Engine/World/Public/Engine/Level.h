#pragma once

#include "UObject/Object.h"

class UWorld;

// The level of a world that its actors belong to (their outer). A world has
// one, its persistent level; maps loaded from data fill it.
class ULevel : public UObject
{
	DECLARE_VANDREL_CLASS(ULevel, UObject)

public:
	ULevel() = default;

	UWorld* OwningWorld = nullptr;

	UWorld* GetWorld() const override { return OwningWorld; }
};
