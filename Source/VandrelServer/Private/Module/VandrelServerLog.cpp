/*
 * Holds the one definition of the log category the header declares.
 */
#include "VandrelServerLog.h"

DEFINE_LOG_CATEGORY(LogVandrelServer);
