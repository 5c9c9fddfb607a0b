#pragma once

// The HUD frames' rules: the experience bar's fill and caption, the zone
// title's opacity over its fade-in, hold and fade-out, and whether an entered
// region is announced. Pure.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

struct FVandrelExperience;

namespace VandrelHudFrames
{
// Empty before any sheet was read, "Level cap" at the cap, "%s / %s XP" of the
// progress through the level and its span, else "%s XP" of the lifetime total;
// the numbers grouped by thousands.
FString ExperienceCaption(const FVandrelExperience& Experience);
// 1 at the cap; the share of the level's span gone, 0 without a span.
float ExperienceFraction(const FVandrelExperience& Experience);
// t / in while fading in, 1 while held, then falling to 0 over the fade-out; 0
// before the start, for a time that is not a number, and once over. A zero
// fade-in is a step to full opacity.
float ZoneTitleOpacity(double Seconds, double FadeIn, double Hold, double FadeOut);
// A named region other than the one last announced.
bool ShouldAnnounceRegion(FName LastAnnounced, FName Entered, const FString& EnteredName);
} // namespace VandrelHudFrames
