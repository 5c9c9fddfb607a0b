/*
 * Computes what the HUD shows for the experience bar, the zone title and region announcements from
 * the arguments alone. The caption and the bar's fill both measure the level through Progress, so
 * the numbers and the picture agree.
 */
#include "VandrelHudFrames.h"

#include "Math/UnrealMathUtility.h"
#include "VandrelExperience.h"
#include "VandrelUIText.h"

#include <cmath>

namespace VandrelHudFrames
{
namespace
{
// The progress through the level, within the span and never below 0.
int64 Progress(const FVandrelExperience& Experience, int64 Span)
{
	// With a floor of 1000 and a span of 500, a total of 1200 gives 200, 1700 is held to 500 and
	// 900 gives 0.
	const int64 Gone = FMath::Min(Experience.Total - Experience.LevelFloor, Span);
	return Gone < 1 ? 0 : Gone;
}
} // namespace

FString ExperienceCaption(const FVandrelExperience& Experience)
{
	if (Experience.Version <= 0)
	{
		return FString();
	}
	if (Experience.bAtCap)
	{
		return TEXT("Level cap");
	}
	const int64 Span = Experience.NextLevelAt - Experience.LevelFloor;
	if (Span > 0)
	{
		return FString::Printf(TEXT("%s / %s XP"), *VandrelUIText::GroupThousands(Progress(Experience, Span)),
		                       *VandrelUIText::GroupThousands(Span));
	}
	return FString::Printf(TEXT("%s XP"), *VandrelUIText::GroupThousands(Experience.Total));
}

float ExperienceFraction(const FVandrelExperience& Experience)
{
	if (Experience.bAtCap)
	{
		return 1.f;
	}
	const int64 Span = Experience.NextLevelAt - Experience.LevelFloor;
	if (Span < 1)
	{
		return 0.f;
	}
	// Divided as doubles, because a float holds whole numbers exactly only up to 2^24 and these
	// are 64-bit.
	return static_cast<float>(static_cast<double>(Progress(Experience, Span)) / static_cast<double>(Span));
}

float ZoneTitleOpacity(double Seconds, double FadeIn, double Hold, double FadeOut)
{
	// Written as a negation so that NaN, for which every comparison is false, ends here too.
	if (!(Seconds >= 0.0))
	{
		return 0.f;
	}
	const double In = FMath::Max(FadeIn, 0.0);
	if (Seconds < In)
	{
		return static_cast<float>(Seconds / In);
	}
	const double Held = FMath::Max(Hold, 0.0);
	if (Seconds < In + Held)
	{
		return 1.f;
	}
	const double Out = FMath::Max(FadeOut, 0.0);
	if (Seconds >= In + Held + Out)
	{
		return 0.f;
	}
	// Out is above 0 here, as the test before would have returned otherwise. With a fade-in of 1,
	// a hold of 3 and a fade-out of 2, second 5 gives 1 - (5 - 1 - 3) / 2 = 0.5.
	return static_cast<float>(1.0 - (Seconds - In - Held) / Out);
}

bool ShouldAnnounceRegion(FName LastAnnounced, FName Entered, const FString& EnteredName)
{
	return !Entered.IsNone() && !EnteredName.IsEmpty() && Entered != LastAnnounced;
}
} // namespace VandrelHudFrames
