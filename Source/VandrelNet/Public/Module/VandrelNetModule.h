#pragma once

// The network module, registered by name ("VandrelNet") during static
// initialisation. Its start-up puts the process into the state a released
// client needs before any service client exists: the transport guard first,
// then the zone-connection choke point, the client lock-down, and last the log
// ring on the engine log.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Modules/ModuleInterface.h"

#include <memory>

class FVandrelLogRing;

class FVandrelNetModule : public IModuleInterface
{
public:
	FVandrelNetModule();
	~FVandrelNetModule() override;
	// Game thread. Evaluates the transport guard once (a guard installed here
	// stays until the process ends; shut-down does not lift it), then attaches
	// a 64 KiB ring to the engine log when there is one.
	void StartupModule() override;
	// Game thread. Detaches the ring from the engine log before destroying it.
	void ShutdownModule() override;

	// The redacted tail of the loaded module's ring; empty when the module is
	// not loaded (it is never loaded by this call) or holds no ring.
	static FString GetLogTail();

	// The module's ring, or null.
	const FVandrelLogRing* GetLogRing() const { return LogRing.get(); }

private:
	std::unique_ptr<FVandrelLogRing> LogRing;
};
