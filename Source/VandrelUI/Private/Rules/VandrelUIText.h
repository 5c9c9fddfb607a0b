#pragma once

// Words for display made from an id written as a lower-case slug, where the
// content gives no name of its own: item slots, rarities, callings, stat keys.
// Pure.

#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"

namespace VandrelUIText
{
// Underscores become blanks and the first character is raised to a capital;
// the rest stays as written ("mat_reed_fibre" reads "Mat reed fibre"). None
// gives empty text.
FText SlugToWords(FName Id);
} // namespace VandrelUIText
