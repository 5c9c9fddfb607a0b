#pragma once

// The initials a cell draws for a thing without a picture (an ability, an
// item): the first two characters of a one-word name, else the first
// character of each of its first two words, upper-cased ("Marsh hide" reads
// "MH"). Pure.

#include "Internationalization/Text.h"

namespace VandrelUI
{
// Words are split at blanks, empty pieces ignored; no words give empty text.
// A character is a code point: a surrogate pair is never split.
FText MakeInitials(const FText& Name);
} // namespace VandrelUI
