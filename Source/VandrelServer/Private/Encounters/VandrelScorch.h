#pragma once

// The scorch one kill adds: only the Ash callings' kills scorch.

#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelCombat
{
// The row's value when the row was found, CallingId is one of the Ash callings
// (VandrelCallings::AshCallingIds) and the value is above 0; 0 otherwise.
double AshScorchValue(FName CallingId, bool bRowFound, double RowValue);
} // namespace VandrelCombat
