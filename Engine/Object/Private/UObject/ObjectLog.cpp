/*
 * Defines the log category that the header declares for other files.
 */
#include "UObject/ObjectLog.h"

DEFINE_LOG_CATEGORY(LogObject);
