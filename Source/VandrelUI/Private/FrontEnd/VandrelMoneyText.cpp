/*
 * Splits the amount by 100 and tests the silver first, so 0 gives "0c" and 300 gives "3s" without
 * copper.
 */
#include "VandrelMoneyText.h"

namespace VandrelMoneyText
{
FString FormatSilverCopper(int32 Copper)
{
	if (Copper < 0)
	{
		return FString();
	}
	const int32 Silver = Copper / 100;
	const int32 Rest = Copper % 100;
	if (Silver == 0)
	{
		return FString::Printf(TEXT("%dc"), Rest);
	}
	if (Rest == 0)
	{
		return FString::Printf(TEXT("%ds"), Silver);
	}
	return FString::Printf(TEXT("%ds %dc"), Silver, Rest);
}
} // namespace VandrelMoneyText
