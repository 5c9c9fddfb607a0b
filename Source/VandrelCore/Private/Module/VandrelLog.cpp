/*
 * Defines the log category the module's other files write to.
 */
#include "VandrelLog.h"

DEFINE_LOG_CATEGORY(LogVandrel);
