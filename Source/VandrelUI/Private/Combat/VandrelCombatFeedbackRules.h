#pragma once

// The pure rules of combat feedback: what a cue plans (flash, stagger, number,
// sound), the words its log line uses, the envelopes the body passes and the
// numbers follow, and the capture stages. They keep no state, and the same
// input gives the same answer; the subsystem and the heads-up display call them.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Rotator.h"
#include "UObject/Enum.h"
#include "VandrelActionCue.h"

// Which impact a blow plays; the byte less one indexes the four sounds.
enum class EVandrelImpactSound : uint8
{
	None = 0,
	Weapon = 1,
	Ability = 2,
	Taken = 3,
	Kill = 4,
};
VANDREL_ENUM_NAMES(EVandrelImpactSound, None, Weapon, Ability, Taken, Kill);

// Who a cue is about; the words are VandrelTarget::KindWord's.
enum class EVandrelCueSubject : uint8
{
	LocalPlayer = 0,
	RemotePlayer = 1,
	Creature = 2,
	Actor = 3,
};
VANDREL_ENUM_NAMES(EVandrelCueSubject, LocalPlayer, RemotePlayer, Creature, Actor);

struct FVandrelFeedbackPlan
{
	bool bFlash = false;
	bool bStagger = false;
	bool bNumber = false;
	bool bTaken = false; // the local player took the blow, as opposed to dealt it
	EVandrelImpactSound Sound = EVandrelImpactSound::None;

	bool IsEmpty() const { return !bFlash && !bStagger && !bNumber && Sound == EVandrelImpactSound::None; }
};

// Where a damage number stands at an age of its life.
struct FVandrelNumberEnvelope
{
	float Rise = 0.0f;    // 0..1 of the rise
	float Opacity = 0.0f; // 0..1
	bool bDrawn = false;
};

struct FVandrelPreviewEvent
{
	double Seconds = 0.0; // after the stage stands
	float Amount = 0.0f;  // 0: a swing without damage
};

struct FVandrelPreviewStage
{
	FString Name;
	TArray<FVandrelPreviewEvent> Events;
	double SettleMargin = 0.0;
	bool bWaitsForFall = false;
	bool bBitesPlayer = false;
	bool bWake = false;
};

struct FVandrelPreviewPlan
{
	bool bFound = false;
	TArray<FVandrelPreviewEvent> Events;
	double LastEventSeconds = 0.0;
	double SettleSeconds = 0.0;
	bool bBitesPlayer = false;
	bool bWake = false;
};

namespace VandrelCombatFeedback
{
// Feedback runs on every process but a dedicated server.
bool RunsFeedback(bool bDedicatedServer);

// The plan of one cue. Only Hit and Died with an amount above 0 plan
// anything: creatures flash (and stagger on a Hit), a number shows when the
// local player dealt or took the blow, and every landed blow sounds.
FVandrelFeedbackPlan MakePlan(EVandrelActionCueKind Kind, EVandrelCueSubject Subject, bool bOtherIsLocal,
                              bool bAbility, float Amount);

// "nothing", or the parts that apply joined by ", ": "flash", "stagger",
// "number <text or -> (taken|dealt)", "sound <impact word>".
FString DescribePlan(const FVandrelFeedbackPlan& Plan, const FString& NumberText);

// "none", "weapon", "ability", "taken", "kill".
FString ImpactWord(EVandrelImpactSound Sound);

// The whole number a blow shows: floor(amount + 0.5), at least 1, as digits;
// empty (no number) for an amount not above 0, NaN or infinite. An amount past
// the 64-bit range shows the largest 64-bit integer.
FString NumberText(float Amount);

// The lane of the n-th number over one actor: centre 0, right +1, left -1, in turn.
int32 NumberLane(int32 N);

// Drawn while 0 <= age < lifetime: rising fast then slowing, fully opaque for
// the first 60 per cent, then fading to 0 at the end.
FVandrelNumberEnvelope NumberEnvelope(double Age, double Lifetime);

// The flash draws while 0 <= age < length (a NaN never draws).
bool FlashDraws(double Age, double Length);

// 0..1, out straight to 1 at a quarter of the length, then a smoothstep back to 0.
float StaggerOut(double Age, double Length);

// 0..1 of the way over: the square of age / length, 1 at and after the end, and
// 1 at once for a length not above 0.
float FallFraction(double Age, double Length);

// +1 (right) for a sideways push at or above 0, -1 (left) below.
float FallSide(double SidewaysPush);

// The rest rotation rolled by side x 90 x fraction degrees about the parent's
// forward axis (the roll applied after the rest rotation, in the parent's frame).
FRotator FallenRotation(const FRotator& RestRotation, float Side, float Fraction);

// The six capture stages of -VandrelCombatPreview=.
const TArray<FVandrelPreviewStage>& PreviewStages();

// The stage named Name (any case) with its settle time for a fall of FallSeconds.
FVandrelPreviewPlan FindPreviewStage(const FString& Name, double FallSeconds);
} // namespace VandrelCombatFeedback
