#pragma once

#include "Logging/LogMacros.h"

// Spawning, destruction, collision settings and tear-down of worlds.
DECLARE_LOG_CATEGORY_EXTERN(LogWorld, Log, All);
