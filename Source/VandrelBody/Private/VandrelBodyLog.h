#pragma once

// The log category of the body module; its lines begin "body: ".

#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogVandrelBody, Log, All);
