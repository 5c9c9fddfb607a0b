#pragma once

// Words for display made from an id written as a lower-case slug, where the
// content gives no name of its own: item slots, rarities, callings, stat keys.
// Pure.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"

namespace VandrelUIText
{
// Underscores become blanks and the first character is raised to a capital;
// the rest stays as written ("mat_reed_fibre" reads "Mat reed fibre"). None
// gives empty text.
FText SlugToWords(FName Id);

// The decimal digits of Value with a comma before every group of three counted
// from the right and the sign outside the commas: 1500 reads "1,500",
// -1234567 "-1,234,567". The most negative value reads its whole magnitude.
FString GroupThousands(int64 Value);
} // namespace VandrelUIText
