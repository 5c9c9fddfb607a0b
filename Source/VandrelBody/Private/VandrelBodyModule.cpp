// The body module has no start-up of its own: linking it registers the module
// and its assembler class, which the core finds among the loaded classes.

#include "Modules/ModuleInterface.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, VandrelBody);
