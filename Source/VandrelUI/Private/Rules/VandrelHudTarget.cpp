#include "VandrelHudTarget.h"

namespace VandrelHudTarget
{
FString PlateLevelWords(int32 Level)
{
	return Level >= 1 ? FString::Printf(TEXT("Level %d"), Level) : FString();
}

FString TargetLevelWords(bool bDead, int32 Level)
{
	return bDead ? FString(TEXT("Dead")) : PlateLevelWords(Level);
}

bool IsSlotOutOfRange(FName TargetKind, bool bHasSelection, bool bKindAllows, double DistanceCm,
                      float MinRangeM, float RangeM)
{
	const bool bJudged = TargetKind == FName(TEXT("enemy")) || TargetKind == FName(TEXT("ally"));
	if (!bJudged || !bHasSelection || !bKindAllows || !(RangeM > 0.f))
	{
		return false;
	}
	if (MinRangeM > 0.f && DistanceCm < static_cast<double>(MinRangeM) * 100.0)
	{
		return true;
	}
	return DistanceCm > static_cast<double>(RangeM) * 100.0;
}
} // namespace VandrelHudTarget
