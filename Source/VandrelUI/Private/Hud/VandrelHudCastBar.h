#pragma once

// The cast bar's one state and what it shows at a moment: it starts only with a
// Started answer that has a cast time, ends only by an answer of the attempt it
// runs, and after the end flashes and fades (a landing) or holds, red, and then
// fades. Pure, on the world's game time; the HUD draws the view.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Math/Color.h"

enum class EVandrelCastVerdict : uint8;
struct FVandrelCastAnswer;

enum class EVandrelHudCastBarState : uint8
{
	Running = 0,
	Landed = 1,
	Interrupted = 2,
	Failed = 3,
};

struct FVandrelHudCastBar
{
	double StartedAt = 0.0;
	double TotalSeconds = 0.0; // 0 or less: no cast is shown
	int32 Attempt = 0;
	FString Name;
	EVandrelHudCastBarState State = EVandrelHudCastBarState::Running;
	double EndedAt = 0.0;

	// Whether the answer at Now changed the state.
	bool ApplyAnswer(const FVandrelCastAnswer& Answer, double Now);
};

struct FVandrelHudCastBarView
{
	bool bShown = false;
	float Fill = 0.f;
	float Opacity = 0.f;
	float Flash = 0.f;
	EVandrelHudCastBarState State = EVandrelHudCastBarState::Running;
	double RemainingSeconds = 0.0;
};

namespace VandrelHudBottom
{
FVandrelHudCastBarView CastBarView(const FVandrelHudCastBar& Bar, double Now, double HoldSeconds,
                                   double FadeSeconds, double FlashSeconds);
// Gold while casting and after a landing, red when interrupted or failed.
FLinearColor CastBarColour(EVandrelHudCastBarState State);
// The seconds left with one decimal and a point in every culture; "0.0" for
// a time that is not finite or not above 0.
FString CastTimeText(double Seconds);
// "Interrupted", "Failed", and empty for a running or landed bar.
FText CastBarWords(EVandrelHudCastBarState State);
// Landed, Interrupted, Failed for TargetLost, Running for anything else.
EVandrelHudCastBarState CastBarStateFromVerdict(EVandrelCastVerdict Verdict);
} // namespace VandrelHudBottom
