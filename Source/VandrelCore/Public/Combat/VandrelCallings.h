#pragma once

// Callings the zone treats specially by id.

#include "Containers/Array.h"
#include "UObject/NameTypes.h"

namespace VandrelCallings
{
// The ash callings, whose kills add scorch: "askbarare", then "askspridare".
const TArray<FName>& AshCallingIds();
} // namespace VandrelCallings
