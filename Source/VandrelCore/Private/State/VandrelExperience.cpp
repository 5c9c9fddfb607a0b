#include "VandrelExperience.h"

#include <cmath>
#include <limits>

namespace VandrelExperience
{
int64 LevelFloor(int32 Level, double Exponent)
{
	if (Level <= 1)
	{
		return 0;
	}
	const double Floor = std::trunc(100.0 * std::pow(static_cast<double>(Level) - 1.0, Exponent));
	// A curve from content can outgrow the total's range; hold it at the top
	// instead of wrapping, and read a curve that is not a number as no floor.
	if (std::isnan(Floor) || Floor <= 0.0)
	{
		return 0;
	}
	if (Floor >= 9223372036854775807.0)
	{
		return std::numeric_limits<int64>::max();
	}
	return static_cast<int64>(Floor);
}
} // namespace VandrelExperience

FVandrelExperience FVandrelExperience::FromTotal(int64 Total, int32 Level, bool bCurveKnown, double Exponent,
                                                 int32 LevelCap)
{
	FVandrelExperience Experience;
	Experience.Total = Total > 0 ? Total : 0;
	Experience.Level = Level;
	if (!bCurveKnown || LevelCap < 1 || !std::isfinite(Exponent) || !(Exponent > 0.0))
	{
		return Experience;
	}
	Experience.LevelFloor = VandrelExperience::LevelFloor(Level, Exponent);
	if (Level >= LevelCap)
	{
		Experience.bAtCap = true;
		Experience.NextLevelAt = 0;
	}
	else
	{
		Experience.NextLevelAt = VandrelExperience::LevelFloor(Level + 1, Exponent);
	}
	return Experience;
}
