#pragma once

#include "Logging/LogMacros.h"

// Joins, starts, logouts and the game mode's class choices.
DECLARE_LOG_CATEGORY_EXTERN(LogGameMode, Log, All);
// Possession, input and console lines of player controllers.
DECLARE_LOG_CATEGORY_EXTERN(LogPlayerController, Log, All);
// The game instance, local players, subsystems and user settings.
DECLARE_LOG_CATEGORY_EXTERN(LogGameFramework, Log, All);
