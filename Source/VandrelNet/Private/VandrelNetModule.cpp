#include "VandrelNetModule.h"

#include "Modules/ModuleManager.h"
#include "VandrelTransportGuard.h"

IMPLEMENT_MODULE(FVandrelNetModule, VandrelNet);

FVandrelNetModule::~FVandrelNetModule() = default;

// TODO: bind the zone-connection choke point and apply the client lock-down
// here, in that order after the guard, once the engine's pending join and
// console exist; and unbind and release them in ShutdownModule.
void FVandrelNetModule::StartupModule()
{
	VandrelServiceUrl::GuardTransportAtStartup();
}

void FVandrelNetModule::ShutdownModule() {}
