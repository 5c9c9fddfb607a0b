#pragma once

// The log category of the zone server's own code: every line begins "zone <region>: ".

#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogVandrelServer, Log, All);
