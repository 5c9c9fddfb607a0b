#pragma once

// The HUD frames' rules: the experience bar's fill and caption, the zone
// title's opacity over its fade-in, hold and fade-out, whether an entered
// region is announced, and the stub experience and journals that pictures of
// the frames and of the quest log stand on. Pure.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

struct FVandrelExperience;
struct FVandrelJournalSnapshot;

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
// The snapshot of a character Share of the way through Level on the curve
// (version 1); all zero with version 0 without a curve, a positive exponent and
// cap, or a level.
FVandrelExperience PreviewExperience(int32 Level, double Share, bool bHasCurve, double Exponent, int32 Cap);
// The quest log's picture modes: "completed" finishes q_dezazar_arrival,
// "long" adds fourteen stub quests; either raises the version by one. Any
// other mode changes nothing.
void StageQuestLogPreviewJournal(const FString& Mode, FVandrelJournalSnapshot& Journal);
} // namespace VandrelHudFrames
