/*
 * Turns snapshots and plain numbers into what the HUD frames show: a caption, a bar's fill, an
 * opacity, and stub data for pictures. The caption and the fill take their progress from one
 * helper, so the figures and the bar count the same experience. Nothing is kept between calls, and
 * only the journal staging writes to an argument.
 */
#include "VandrelHudFrames.h"

#include "Math/UnrealMathUtility.h"
#include "VandrelExperience.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelUIText.h"

#include <cmath>

namespace VandrelHudFrames
{
namespace
{
// The progress through the level, within the span and never below 0.
int64 Progress(const FVandrelExperience& Experience, int64 Span)
{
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
	// The cap is tested first because it needs no span. With a floor of 1000, the next level at
	// 1500 and a total of 1200, the span is 500 and the caption "200 / 500 XP".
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
	return static_cast<float>(static_cast<double>(Progress(Experience, Span)) / static_cast<double>(Span));
}

float ZoneTitleOpacity(double Seconds, double FadeIn, double Hold, double FadeOut)
{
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
	// A fade-out of zero ends here, so the division below has a divisor above zero. With a fade-in
	// of 1, a hold of 2 and a fade-out of 2, second 4 gives 1 - (4 - 1 - 2) / 2 = 0.5.
	if (Seconds >= In + Held + Out)
	{
		return 0.f;
	}
	return static_cast<float>(1.0 - (Seconds - In - Held) / Out);
}

bool ShouldAnnounceRegion(FName LastAnnounced, FName Entered, const FString& EnteredName)
{
	return !Entered.IsNone() && !EnteredName.IsEmpty() && Entered != LastAnnounced;
}

FVandrelExperience PreviewExperience(int32 Level, double Share, bool bHasCurve, double Exponent, int32 Cap)
{
	if (!bHasCurve || !(Exponent > 0.0) || Cap <= 0 || Level <= 0)
	{
		return FVandrelExperience();
	}
	const int64 Floor = VandrelExperience::LevelFloor(Level, Exponent);
	const int64 Next = VandrelExperience::LevelFloor(Level + 1, Exponent);
	// Floors of 1000 and 1500 with a share of 0.25 give 125, so the stub's total is 1125. The cast
	// below drops a fraction of a point.
	const double Part = FMath::Clamp(Share, 0.0, 1.0) * static_cast<double>(Next - Floor);
	FVandrelExperience Experience =
	    FVandrelExperience::FromTotal(Floor + static_cast<int64>(Part), Level, true, Exponent, Cap);
	// ExperienceCaption answers an empty text for version 0, so the stub needs a version above it.
	Experience.Version = 1;
	return Experience;
}

void StageQuestLogPreviewJournal(const FString& Mode, FVandrelJournalSnapshot& Journal)
{
	if (Mode == TEXT("completed"))
	{
		for (FVandrelJournalQuest& Quest : Journal.Quests)
		{
			if (Quest.QuestId != FName(TEXT("q_dezazar_arrival")))
			{
				continue;
			}
			Quest.State = FName(TEXT("completed"));
			for (FVandrelJournalStep& Step : Quest.Steps)
			{
				Step.Current = Step.RequiredCount;
				Step.bSatisfied = true;
			}
		}
	}
	else if (Mode == TEXT("long"))
	{
		for (int32 Number = 1; Number <= 14; ++Number)
		{
			// The reference holds only until the next add, which may move the array.
			FVandrelJournalQuest& Quest = Journal.Quests.AddDefaulted_GetRef();
			Quest.QuestId = FName(*FString::Printf(TEXT("q_preview_%d"), Number));
			Quest.Name = FString::Printf(TEXT("Preview quest %d"), Number);
			Quest.State = FName(TEXT("active"));
			Quest.MinLevel = Number;
			FVandrelJournalStep& Step = Quest.Steps.AddDefaulted_GetRef();
			Step.StepNo = 1;
			Step.Kind = FName(TEXT("explore"));
			Step.Text = TEXT("A stubbed step.");
			Step.RequiredCount = 1;
			Step.Current = 0;
			Step.bSatisfied = false;
		}
	}
	else
	{
		return;
	}
	++Journal.Version;
}
} // namespace VandrelHudFrames
