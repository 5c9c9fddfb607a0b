/*
 * Decides what a combat cue should show and how far each effect has run at a given age, and holds
 * the timetable of the capture stages. MakePlan turns a cue into a plan, which DescribePlan puts
 * into words; the curve functions take an age and a length in the same unit. Nothing here changes
 * between calls: the stage table is built on first use and then only read.
 */
#include "VandrelCombatFeedbackRules.h"

#include "Math/Quat.h"
#include "Math/UnrealMathUtility.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace VandrelCombatFeedback
{
bool RunsFeedback(bool bDedicatedServer)
{
	return !bDedicatedServer;
}

FVandrelFeedbackPlan MakePlan(EVandrelActionCueKind Kind, EVandrelCueSubject Subject, bool bOtherIsLocal,
                              bool bAbility, float Amount)
{
	FVandrelFeedbackPlan Plan;
	const bool bLanded = Kind == EVandrelActionCueKind::Hit || Kind == EVandrelActionCueKind::Died;
	// Written so that a NaN amount plans nothing too.
	if (!bLanded || !(Amount > 0.0f))
	{
		return Plan;
	}
	switch (Subject)
	{
	case EVandrelCueSubject::Creature:
		Plan.bFlash = true;
		// A killing blow flashes but does not stagger.
		Plan.bStagger = Kind == EVandrelActionCueKind::Hit;
		Plan.bNumber = bOtherIsLocal;
		break;
	case EVandrelCueSubject::LocalPlayer:
		Plan.bNumber = true;
		Plan.bTaken = true;
		break;
	default:
		Plan.bNumber = bOtherIsLocal;
		break;
	}
	// Death is tested first, so the local player's own death plays the kill sound and not the
	// taken one.
	if (Kind == EVandrelActionCueKind::Died)
	{
		Plan.Sound = EVandrelImpactSound::Kill;
	}
	else if (Subject == EVandrelCueSubject::LocalPlayer)
	{
		Plan.Sound = EVandrelImpactSound::Taken;
	}
	else
	{
		Plan.Sound = bAbility ? EVandrelImpactSound::Ability : EVandrelImpactSound::Weapon;
	}
	return Plan;
}

FString DescribePlan(const FVandrelFeedbackPlan& Plan, const FString& NumberText)
{
	if (Plan.IsEmpty())
	{
		return TEXT("nothing");
	}
	TArray<FString> Parts;
	if (Plan.bFlash)
	{
		Parts.Add(TEXT("flash"));
	}
	if (Plan.bStagger)
	{
		Parts.Add(TEXT("stagger"));
	}
	if (Plan.bNumber)
	{
		Parts.Add(FString::Printf(TEXT("number %s (%s)"), NumberText.IsEmpty() ? TEXT("-") : *NumberText,
		                          Plan.bTaken ? TEXT("taken") : TEXT("dealt")));
	}
	if (Plan.Sound != EVandrelImpactSound::None)
	{
		Parts.Add(TEXT("sound ") + ImpactWord(Plan.Sound));
	}
	return FString::Join(Parts, TEXT(", "));
}

FString ImpactWord(EVandrelImpactSound Sound)
{
	switch (Sound)
	{
	case EVandrelImpactSound::Weapon:
		return TEXT("weapon");
	case EVandrelImpactSound::Ability:
		return TEXT("ability");
	case EVandrelImpactSound::Taken:
		return TEXT("taken");
	case EVandrelImpactSound::Kill:
		return TEXT("kill");
	default:
		return TEXT("none");
	}
}

FString NumberText(float Amount)
{
	if (!(Amount > 0.0f) || !FMath::IsFinite(Amount))
	{
		return FString();
	}
	// Rounds halves up: 7.5 becomes 8. An amount of 0.2 comes out as 0 and is raised to 1 below,
	// so a blow that did harm never reads as zero.
	const double Whole = std::floor(static_cast<double>(Amount + 0.5f));
	// A float can be far beyond what a 64-bit integer holds, and converting
	// such a value is undefined: the largest integer stands for all of them.
	constexpr double Limit = 9223372036854775807.0; // 2^63 once rounded to a double
	const int64 Value = Whole >= Limit ? std::numeric_limits<int64>::max() : static_cast<int64>(Whole);
	return FString::Printf(TEXT("%lld"), static_cast<long long>(Value < 1 ? 1 : Value));
}

int32 NumberLane(int32 N)
{
	static constexpr int32 Lanes[3] = {0, 1, -1};
	const int32 Remainder = N % 3;
	// C++ remainders keep the sign of N, hence the added 3: N = -1 gives -1, then index 2, the
	// left lane. From 0 upwards the lanes run 0, 1, -1, 0.
	return Lanes[(Remainder + 3) % 3];
}

FVandrelNumberEnvelope NumberEnvelope(double Age, double Lifetime)
{
	FVandrelNumberEnvelope Envelope;
	if (!(Lifetime > 0.0 && Age >= 0.0 && Age < Lifetime))
	{
		return Envelope;
	}
	const double T = Age / Lifetime;
	Envelope.bDrawn = true;
	// Fast at first, then slowing: at half the lifetime the number has risen 0.75 of the way.
	Envelope.Rise = static_cast<float>(1.0 - (1.0 - T) * (1.0 - T));
	// Opaque for the first 0.6 of the life, then fading evenly to nothing: at 0.8 the opacity is 1
	// - 0.2 * 2.5 = 0.5.
	Envelope.Opacity = T <= 0.6 ? 1.0f : FMath::Clamp(static_cast<float>(1.0 - (T - 0.6) * 2.5), 0.0f, 1.0f);
	return Envelope;
}

bool FlashDraws(double Age, double Length)
{
	return Length > 0.0 && Age >= 0.0 && Age < Length;
}

// Goes out in a straight line over the first quarter and eases back over the rest. With a length
// of 0.2, age 0.05 gives 1.0 and age 0.125 gives U = 0.5, hence 0.5.
float StaggerOut(double Age, double Length)
{
	if (!(Length > 0.0 && Age >= 0.0 && Age < Length))
	{
		return 0.0f;
	}
	const double T = Age / Length;
	if (T < 0.25)
	{
		return static_cast<float>(4.0 * T);
	}
	const double U = (T - 0.25) / 0.75;
	return FMath::Clamp(static_cast<float>(1.0 - (3.0 * U * U - 2.0 * U * U * U)), 0.0f, 1.0f);
}

// A length of zero counts as a fall already finished, whatever the age. Otherwise the fall gathers
// speed: half the time gives 0.25, which FallenRotation turns into 22.5 degrees.
float FallFraction(double Age, double Length)
{
	if (!(Length > 0.0))
	{
		return 1.0f;
	}
	if (!(Age > 0.0))
	{
		return 0.0f;
	}
	const double T = FMath::Min(Age / Length, 1.0);
	return static_cast<float>(T * T);
}

float FallSide(double SidewaysPush)
{
	// No sideways push, exactly zero, falls to the right.
	return SidewaysPush < 0.0 ? -1.0f : 1.0f;
}

FRotator FallenRotation(const FRotator& RestRotation, float Side, float Fraction)
{
	const FRotator Roll(0.0, 0.0, static_cast<double>(Side) * 90.0 * static_cast<double>(Fraction));
	// The roll is on the left, so it turns about the parent's forward axis after the rest pose.
	// Adding 90 to the rest pose's own roll would tip a mesh that rests with a yaw about the wrong
	// axis.
	return (Roll.Quaternion() * RestRotation.Quaternion()).Rotator();
}

const TArray<FVandrelPreviewStage>& PreviewStages()
{
	static const TArray<FVandrelPreviewStage> Stages = {
	    {TEXT("standing"), {}, 0.5, false, false, false},
	    {TEXT("hit"), {{0.3, 0.0f}, {0.4, 8.0f}}, 0.06, false, false, false},
	    {TEXT("numbers"), {{0.4, 8.0f}, {0.9, 12.0f}, {1.4, 9.0f}}, 0.07, false, false, false},
	    {TEXT("death"), {{0.4, 8.0f}, {0.9, 12.0f}, {1.4, 100.0f}}, 0.05, true, false, false},
	    {TEXT("down"), {{0.4, 8.0f}, {0.9, 12.0f}, {1.4, 100.0f}}, 0.3, true, true, false},
	    {TEXT("wake"), {{0.4, 8.0f}, {0.9, 12.0f}, {1.4, 100.0f}}, 1.0, false, true, true},
	};
	return Stages;
}

FVandrelPreviewPlan FindPreviewStage(const FString& Name, double FallSeconds)
{
	FVandrelPreviewPlan Plan;
	for (const FVandrelPreviewStage& Stage : PreviewStages())
	{
		if (!Stage.Name.Equals(Name, ESearchCase::IgnoreCase))
		{
			continue;
		}
		Plan.bFound = true;
		Plan.Events = Stage.Events;
		Plan.bBitesPlayer = Stage.bBitesPlayer;
		Plan.bWake = Stage.bWake;
		// Last() must not be called on an empty list, and the standing stage has no events.
		Plan.LastEventSeconds = Stage.Events.IsEmpty() ? 0.0 : Stage.Events.Last().Seconds;
		const double Fall = Stage.bWaitsForFall && FallSeconds > 0.0 ? FallSeconds : 0.0;
		// With a fall of 0.6 s the death stage settles at 1.4 + 0.6 + 0.05 = 2.05 s.
		Plan.SettleSeconds =
		    Stage.bWake ? Stage.SettleMargin : Plan.LastEventSeconds + Fall + Stage.SettleMargin;
		break;
	}
	return Plan;
}
} // namespace VandrelCombatFeedback
