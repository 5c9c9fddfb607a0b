/*
 * Passes a row's scorch value through for an Ash calling and gives 0 for anything else.
 */
#include "VandrelScorch.h"

#include "VandrelCallings.h"

namespace VandrelCombat
{
double AshScorchValue(FName CallingId, bool bRowFound, double RowValue)
{
	// Negating the comparison makes a NaN value fail it too.
	if (!bRowFound || !(RowValue > 0.0) || CallingId.IsNone())
	{
		return 0.0;
	}
	return VandrelCallings::AshCallingIds().Contains(CallingId) ? RowValue : 0.0;
}
} // namespace VandrelCombat
