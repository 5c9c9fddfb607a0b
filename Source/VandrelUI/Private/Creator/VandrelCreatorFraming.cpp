/*
 * Works out how far away and how far off centre a camera stands so that a body fills a chosen part
 * of the screen. ProjectFraming runs a solution backwards into screen fractions, measured from the
 * left and the top.
 */
#include "VandrelCreatorFraming.h"

#include "VandrelBodyStand.h"

#include <cmath>

namespace VandrelCreatorStage
{
namespace
{
// Half of a degree in radians: tan of half the field of view.
constexpr float HalfDegree = 0.008726646f;
// Turns half an angle in radians into the whole angle in degrees.
constexpr float DegreesPerHalfRadian = 114.59155f;
} // namespace

float NormaliseYaw(float A, float B)
{
	// The inner fmod keeps the sign, so 360 is added before the second: 10 and -40 give -30, then
	// 330.
	const float Result = std::fmod(std::fmod(A + B, 360.0f) + 360.0f, 360.0f);
	// fmod of a tiny negative sum plus 360 can round up to 360 itself.
	if (std::isnan(Result) || Result == 0.0f || Result >= 360.0f)
	{
		return 0.0f;
	}
	return Result;
}

FVandrelFramingSolution SolveFraming(float BodyHeight, float VerticalFieldOfViewDegrees, float AspectRatio,
                                     float HeadFraction, float FeetFraction, float AxisFraction)
{
	FVandrelFramingSolution Solution;
	// Written as negated comparisons so that NaN fails too and leaves the solution unsolved.
	if (!(BodyHeight > 0.0f) || !(VerticalFieldOfViewDegrees > 0.0f) ||
	    !(VerticalFieldOfViewDegrees < 170.0f) || !(AspectRatio > 0.0f) || !(HeadFraction < FeetFraction))
	{
		return Solution;
	}
	const float G = std::tan(VerticalFieldOfViewDegrees * HalfDegree);
	// Span is the height seen at the body's distance. A body of 180 between 0.1 and 0.9 gives 225;
	// at 90 degrees Distance is 112.5 and OverSoles 90.
	const float Span = BodyHeight / (FeetFraction - HeadFraction);
	Solution.Distance = 0.5f / G * Span;
	Solution.OverSoles = (FeetFraction - 0.5f) * Span;
	Solution.Across = (AxisFraction - 0.5f) * Span * AspectRatio;
	Solution.HorizontalFieldOfViewDegrees = std::atan(G * AspectRatio) * DegreesPerHalfRadian;
	Solution.bSolved = true;
	return Solution;
}

FVector2D ProjectFraming(const FVandrelFramingSolution& Solution, float VerticalFieldOfViewDegrees,
                         float AspectRatio, float HeightOverSoles)
{
	const float Extent = 2.0f * Solution.Distance * std::tan(VerticalFieldOfViewDegrees * HalfDegree);
	if (!Solution.bSolved || !(Extent > 0.0f) || !(AspectRatio > 0.0f))
	{
		// A point off the screen stands for no answer.
		return FVector2D(-1.0, -1.0);
	}
	const float Across = Solution.Across / (Extent * AspectRatio) + 0.5f;
	const float Down = 0.5f - (HeightOverSoles - Solution.OverSoles) / Extent;
	return FVector2D(Across, Down);
}

EVandrelBodySource DecideBodySource(EVandrelBodyLookup Lookup, bool bOwnBodyLoaded, bool bFallbackLoaded)
{
	// The cast relies on EVandrelBodySource having the same values as StandChoice returns.
	return static_cast<EVandrelBodySource>(VandrelBody::StandChoice(Lookup, bOwnBodyLoaded, bFallbackLoaded));
}
} // namespace VandrelCreatorStage
