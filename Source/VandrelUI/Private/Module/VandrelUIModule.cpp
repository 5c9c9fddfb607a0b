// The interface module has no start-up of its own: linking it registers the
// module, its log category, its console commands and its classes.

#include "Modules/ModuleInterface.h"
#include "Modules/ModuleManager.h"
#include "VandrelUILog.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, VandrelUI);

DEFINE_LOG_CATEGORY(LogVandrelUI);
