#pragma once

// The game's primary module, registered by name ("VandrelCore") during static
// initialisation and started and stopped with the engine.

#include "CoreTypes.h"
#include "Modules/ModuleInterface.h"

class FVandrelCoreModule : public IModuleInterface
{
public:
	void StartupModule() override;
	void ShutdownModule() override;
	bool IsGameModule() const override { return true; }
};
