#pragma once

#include "Logging/LogMacros.h"

// The widgets and their data.
DECLARE_LOG_CATEGORY_EXTERN(LogUMG, Log, All);
// The application: windows, input routing, pictures.
DECLARE_LOG_CATEGORY_EXTERN(LogSlate, Log, All);
