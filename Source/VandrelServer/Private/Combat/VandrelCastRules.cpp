/*
 * Turns the facts of a cast into a timer delay, an interruption word or null, and a lookup set
 * that is filled on the first call and kept.
 */
#include "VandrelCastRules.h"

#include "VandrelCombatWords.h"

namespace VandrelCombat
{
float CastTimerSeconds(int32 DurationMs)
{
	const int32 Waited = DurationMs >= 1 ? DurationMs : 1;
	return static_cast<float>(Waited) * 0.001f;
}

const TCHAR* InterruptedWord()
{
	static const TCHAR* const Word = TEXT("interrupted");
	return Word;
}

const TCHAR* CastInterruptWord(bool bInterruptible, bool bHasPawn, bool bDead, double DistanceMoved,
                               double Limit)
{
	if (!bHasPawn || bDead)
	{
		return InterruptedWord();
	}
	// A limit of 0 switches the movement test off; with a limit of 150, moving exactly 150 does
	// not interrupt.
	const double CountedLimit = bInterruptible ? Limit : 0.0;
	const double CountedDistance = bInterruptible ? DistanceMoved : 0.0;
	return CountedLimit > 0.0 && CountedDistance > CountedLimit ? InterruptedWord() : nullptr;
}

const TSet<FName>& KnownCastReasonSet()
{
	static const TSet<FName> Words = []
	{
		TSet<FName> Set;
		for (const FName& Word : CastReasons())
		{
			Set.Add(Word);
		}
		return Set;
	}();
	return Words;
}
} // namespace VandrelCombat
