#pragma once

#include "Logging/LogMacros.h"

// Lines about objects, classes, delegates and records: programmer errors that
// are answered with a value, such as a class asked to make what it cannot.
DECLARE_LOG_CATEGORY_EXTERN(LogObject, Log, All);
