/*
 * Stops the build if TCHAR is not two bytes wide.
 */
#include "CoreTypes.h"

static_assert(sizeof(TCHAR) == 2, "text is UTF-16");
