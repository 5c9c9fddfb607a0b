#pragma once

#include "Subsystems/Subsystem.h"

class UGameInstance;

// A subsystem of the game instance: one per game instance, made at its Init
// and gone at its Shutdown.
class UGameInstanceSubsystem : public USubsystem
{
	DECLARE_VANDREL_CLASS(UGameInstanceSubsystem, USubsystem)

public:
	// The owning game instance (the outer), as T.
	template <typename T = UGameInstance> T* GetGameInstance() const { return Cast<T>(GetOuter()); }
};
