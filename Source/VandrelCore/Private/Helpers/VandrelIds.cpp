/*
 * Length checks on names and instance ids, counted in string units; content is not examined.
 */
#include "VandrelIds.h"

namespace VandrelIds
{
bool IsShortName(FName Name)
{
	return !Name.IsNone() && Name.ToString().Len() <= MaxShortNameUnits;
}

bool IsPlausibleInstanceId(const FString& InstanceId)
{
	const int32 Units = InstanceId.Len();
	return Units >= 1 && Units <= MaxInstanceIdUnits;
}
} // namespace VandrelIds
