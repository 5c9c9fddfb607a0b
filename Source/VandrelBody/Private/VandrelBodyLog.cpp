/*
 * Defines the one log category that the body module's sources share.
 */
#include "VandrelBodyLog.h"

DEFINE_LOG_CATEGORY(LogVandrelBody);
