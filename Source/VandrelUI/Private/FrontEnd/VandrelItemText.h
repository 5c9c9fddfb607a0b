#pragma once

// Item and stat numbers as the windows show them. No state, no log; game thread.

#include "Internationalization/Text.h"

namespace VandrelItemText
{
// A whole value without a fraction, anything else with one fractional digit;
// never grouped, and always in the invariant culture (a point, whatever the
// player's language): 12.5 is "12.5", 1234 is "1234", 7 is "7".
FText FormatStatNumber(float Value);
} // namespace VandrelItemText
