#pragma once

// The log category of every screen, window and the heads-up display; each
// line begins with its area or the widget's name and a colon ("main menu: ").

#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogVandrelUI, Log, All);
