/*
 * Defines the log category object that the header declares as extern.
 */
#include "VandrelUILog.h"

DEFINE_LOG_CATEGORY(LogVandrelUI);
