/*
 * Turns the facts about a target into the first reason to refuse it, or null when it may be used,
 * and turns that reason into a sentence for the player. TargetReason judges a target in full,
 * HeldTargetReason applies fewer checks, and IsTargetValid gives a yes or no without regard to
 * sight.
 */
#include "VandrelTargetJudgement.h"

namespace VandrelCombat
{
namespace
{
const TCHAR* const TargetGone = TEXT("target_gone");
const TCHAR* const InvalidTarget = TEXT("invalid_target");
const TCHAR* const TargetDead = TEXT("target_dead");
const TCHAR* const TooClose = TEXT("too_close");
const TCHAR* const OutOfRange = TEXT("out_of_range");
const TCHAR* const NotFacing = TEXT("not_facing");
const TCHAR* const NotInLineOfSight = TEXT("not_in_line_of_sight");

bool IsGone(const FVandrelTargetFacts& Facts)
{
	// A target not sent to the requester gets the same word as one that does not exist, so the
	// refusal does not tell them apart.
	return Facts.Kind == EVandrelTargetKind::None || !Facts.bSentToRequester;
}

bool IsKindAllowed(const FVandrelTargetFacts& Facts)
{
	if (Facts.bAllyIntent)
	{
		// An ally act needs a side that is both known and shared; an unknown side is refused.
		return Facts.Kind == EVandrelTargetKind::Player && Facts.bSideKnown && Facts.bSameSide;
	}
	return Facts.Kind == EVandrelTargetKind::Creature;
}

bool IsTooClose(float DistanceCentimetres, float MinimumRangeCentimetres)
{
	// A minimum of 0 or less switches the check off, and a target exactly at the minimum is
	// accepted.
	return MinimumRangeCentimetres > 0.f && MinimumRangeCentimetres > DistanceCentimetres;
}

bool IsTooClose(const FVandrelTargetFacts& Facts)
{
	return IsTooClose(Facts.DistanceCentimetres, Facts.MinimumRangeCentimetres);
}

double Metres(float Centimetres)
{
	return static_cast<double>(Centimetres) * 0.01;
}
} // namespace

const TCHAR* RangeReason(float DistanceCentimetres, float MinimumRangeCentimetres, float ReachCentimetres)
{
	// With a minimum of 500 and a reach of 3000, 499 is too close, 500 and 3000 both pass, and
	// 3001 is out of range.
	if (IsTooClose(DistanceCentimetres, MinimumRangeCentimetres))
	{
		return TooClose;
	}
	// Written so that a distance that is not a number fails here.
	if (!(DistanceCentimetres <= ReachCentimetres))
	{
		return OutOfRange;
	}
	return nullptr;
}

float RangeCentimetres(float Metres)
{
	return Metres * 100.0f;
}

const TCHAR* TargetReason(const FVandrelTargetFacts& Facts)
{
	// The order decides which word is given when several apply: a dead creature out of range is
	// reported as dead.
	if (IsGone(Facts))
	{
		return TargetGone;
	}
	if (!IsKindAllowed(Facts))
	{
		return InvalidTarget;
	}
	if (Facts.bDead)
	{
		return TargetDead;
	}
	if (const TCHAR* Range =
	        RangeReason(Facts.DistanceCentimetres, Facts.MinimumRangeCentimetres, Facts.ReachCentimetres))
	{
		return Range;
	}
	if (Facts.bFacingRequired && !Facts.bFacingOk)
	{
		return NotFacing;
	}
	if (!Facts.bInSight)
	{
		return NotInLineOfSight;
	}
	return nullptr;
}

const TCHAR* HeldTargetReason(const FVandrelTargetFacts& Facts)
{
	// Kind, minimum range and facing are left out, so a held target may come close or slip behind
	// without being refused.
	if (IsGone(Facts))
	{
		return TargetGone;
	}
	if (Facts.bDead)
	{
		return TargetDead;
	}
	if (!(Facts.ReachCentimetres >= Facts.DistanceCentimetres))
	{
		return OutOfRange;
	}
	if (!Facts.bInSight)
	{
		return NotInLineOfSight;
	}
	return nullptr;
}

bool IsTargetValid(const FVandrelTargetFacts& Facts)
{
	if (Facts.Kind == EVandrelTargetKind::None || Facts.Kind == EVandrelTargetKind::Caster)
	{
		return false;
	}
	// Line of sight is not asked for, so a target behind a wall can be valid here and still be
	// refused by TargetReason.
	return !IsGone(Facts) && IsKindAllowed(Facts) && !Facts.bDead && !IsTooClose(Facts) &&
	       !(Facts.DistanceCentimetres > Facts.ReachCentimetres) &&
	       !(Facts.bFacingRequired && !Facts.bFacingOk);
}

const TArray<FName>& TargetWords()
{
	// Holds each word the two reason functions can return. A new one has to be added here and to
	// TargetRefusalText by hand.
	static const TArray<FName> Words = {
	    FName(TargetGone), FName(InvalidTarget), FName(TargetDead),       FName(TooClose),
	    FName(OutOfRange), FName(NotFacing),     FName(NotInLineOfSight),
	};
	return Words;
}

FString TargetRefusalText(const TCHAR* Word, const FVandrelTargetFacts& Facts, const FString& TargetName,
                          const FString& ActName)
{
	if (Word == nullptr)
	{
		return FString();
	}
	const FString Reason(Word);
	// Compares the text and not the pointer, so a word rebuilt from a name still matches, whatever
	// its case.
	const auto Is = [&Reason](const TCHAR* Candidate)
	{ return Reason.Equals(Candidate, ESearchCase::IgnoreCase); };
	if (Is(TargetGone))
	{
		return TargetGoneText();
	}
	if (Is(InvalidTarget))
	{
		return FString::Printf(TEXT("%s cannot be the target of %s"), *TargetName, *ActName);
	}
	if (Is(TargetDead))
	{
		return FString::Printf(TEXT("%s is dead"), *TargetName);
	}
	if (Is(TooClose))
	{
		return FString::Printf(TEXT("%s is %.1f m away; %s needs %.1f m"), *TargetName,
		                       Metres(Facts.DistanceCentimetres), *ActName,
		                       Metres(Facts.MinimumRangeCentimetres));
	}
	if (Is(OutOfRange))
	{
		return FString::Printf(TEXT("%s is %.1f m away; %s reaches %.1f m"), *TargetName,
		                       Metres(Facts.DistanceCentimetres), *ActName, Metres(Facts.ReachCentimetres));
	}
	if (Is(NotFacing))
	{
		return FString::Printf(TEXT("%s is not in front of you"), *TargetName);
	}
	if (Is(NotInLineOfSight))
	{
		return FString::Printf(TEXT("%s is out of your line of sight"), *TargetName);
	}
	return FString();
}

const FString& TargetGoneText()
{
	static const FString Text(TEXT("your target is gone"));
	return Text;
}
} // namespace VandrelCombat
