#pragma once

// The log category of the network foundation and of every service client.

#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogVandrelNet, Log, All);
