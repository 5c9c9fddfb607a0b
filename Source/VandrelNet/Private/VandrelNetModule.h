#pragma once

// The network module, registered by name ("VandrelNet") during static
// initialisation. Its start-up puts the process into the state a released
// client needs before any service client exists: the transport guard first.

#include "CoreTypes.h"
#include "Modules/ModuleInterface.h"

class FVandrelNetModule : public IModuleInterface
{
public:
	~FVandrelNetModule() override;
	// Game thread. Evaluates the transport guard once; a guard installed here
	// stays until the process ends, shut-down does not lift it.
	void StartupModule() override;
	void ShutdownModule() override;
};
