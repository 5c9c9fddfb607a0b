#pragma once

// The log category every line of the core module is written under.

#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogVandrel, Log, All);
