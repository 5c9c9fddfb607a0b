// The interface module has no start-up of its own: linking it registers the
// module and its widget classes. Console commands of the front end register
// themselves at static initialisation beside their screens.

#include "Modules/ModuleInterface.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, VandrelUI);
