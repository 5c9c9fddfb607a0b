/*
 * Words a level band for display: 3 and 7 give "Levels 3-7", while 4 and 4 give "Level 4".
 */
#include "VandrelRegionBandText.h"

namespace VandrelWorldMap
{
FString RegionBandText(int32 LevelMin, int32 LevelMax)
{
	if (LevelMin < 1 || LevelMax < 1 || LevelMax < LevelMin)
	{
		return FString();
	}
	if (LevelMin == LevelMax)
	{
		return FString::Printf(TEXT("Level %d"), LevelMin);
	}
	return FString::Printf(TEXT("Levels %d-%d"), LevelMin, LevelMax);
}
} // namespace VandrelWorldMap
