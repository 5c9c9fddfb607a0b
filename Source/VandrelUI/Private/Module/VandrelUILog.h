#pragma once

// The log category of the interface module. A widget's lines begin with its
// object name and a colon.

#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogVandrelUI, Log, All);
