// The zone server module, registered by name ("VandrelServer") during static
// initialisation. It has no start-up of its own: its classes register
// themselves, and the zone's game mode does its work when a zone map loads.

#include "Modules/ModuleInterface.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FDefaultGameModuleImpl, VandrelServer);
