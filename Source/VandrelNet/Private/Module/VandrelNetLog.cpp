/*
 * Holds the one definition behind the extern declaration of LogVandrelNet.
 */
#include "VandrelNetLog.h"

DEFINE_LOG_CATEGORY(LogVandrelNet);
