#include "VandrelCoreModule.h"

#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FVandrelCoreModule, VandrelCore, "Vandrel");

// TODO: bind the engine's local-network-version override to the release this
// build names and its compatibility check to VandrelCore::CheckNetworkCompatibility
// (and unbind both at shut-down) once the engine's network layer offers them;
// until then the engine compares its own version and no join is refused by release.
void FVandrelCoreModule::StartupModule() {}

void FVandrelCoreModule::ShutdownModule() {}
