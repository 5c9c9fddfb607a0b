/*
 * Decides how a logout starts, what breaks it and how long an abandoned pawn stands, and supplies
 * the words and texts for each outcome. Callers gather the facts and pass them in; nothing here
 * reads the world or keeps state. JudgeStart picks refuse, instant or count, BreakWord names what
 * spoils a count, and LingerSeconds covers a closed connection. Times are in seconds, except where
 * a name says milliseconds.
 */
#include "VandrelLogout.h"

#include "VandrelReasonWords.h"

#include <cmath>

namespace VandrelLogout
{
FName NoLogoutHostWord()
{
	return FName(TEXT("no_logout_host"));
}
FName NotAdmittedWord()
{
	return FName(VandrelReasonWords::NotAdmitted);
}
FName NoPawnWord()
{
	return FName(VandrelReasonWords::NoPawn);
}
FName NoLogoutRowWord()
{
	return FName(TEXT("no_logout_row"));
}
FName InCombatWord()
{
	return FName(TEXT("in_combat"));
}
FName MovedWord()
{
	return FName(TEXT("moved"));
}
FName JumpedWord()
{
	return FName(TEXT("jumped"));
}
FName HurtWord()
{
	return FName(TEXT("hurt"));
}
FName AskedWord()
{
	return FName(TEXT("asked"));
}
FName SwungWord()
{
	return FName(TEXT("swung"));
}
FName CastWord()
{
	return FName(TEXT("cast"));
}

FVandrelLogoutStart JudgeStart(const FVandrelLogoutFacts& Facts)
{
	FVandrelLogoutStart Start;
	// Combat refuses only a living pawn of an admitted character on a hosted zone. A dead one
	// falls through to the count or the instant finish.
	if (Facts.bHasHost && Facts.bAdmitted && Facts.bHasPawn && Facts.bAlive && Facts.bInCombat)
	{
		Start.Verdict = EVandrelLogoutStart::Refuse;
		Start.Reason = InCombatWord();
		return Start;
	}

	// Instant is the default, and the first missing fact in this chain supplies its reason. Only a
	// positive, finite time on a timed row turns it into a count.
	Start.Verdict = EVandrelLogoutStart::Instant;
	if (!Facts.bHasHost)
	{
		Start.Reason = NoLogoutHostWord();
	}
	else if (!Facts.bAdmitted)
	{
		Start.Reason = NotAdmittedWord();
	}
	else if (!Facts.bHasPawn)
	{
		Start.Reason = NoPawnWord();
	}
	// A NaN row is no row: it must not become a count that never ends.
	else if (!Facts.bTimed || !(Facts.LogoutSeconds > 0.0) || !std::isfinite(Facts.LogoutSeconds))
	{
		Start.Reason = NoLogoutRowWord();
	}
	else
	{
		Start.Verdict = EVandrelLogoutStart::Count;
		Start.Seconds = Facts.LogoutSeconds;
	}
	return Start;
}

bool IsInCombat(double Now, double LastHurt, double LastHitGiven, double WindowSeconds)
{
	if (!(WindowSeconds > 0.0))
	{
		return false;
	}
	// A negative stamp means "never". The window's end is open: with 5 s and a stamp of 100, 104.9
	// is in combat and 105 is not.
	auto Within = [Now, WindowSeconds](double Stamp) { return Stamp >= 0.0 && Now - Stamp < WindowSeconds; };
	return Within(LastHurt) || Within(LastHitGiven);
}

FName BreakWord(bool bMoved, bool bOffGroundNow, bool bFallingAtPress)
{
	// Moving outranks jumping when both hold.
	if (bMoved)
	{
		return MovedWord();
	}
	if (bOffGroundNow && !bFallingAtPress)
	{
		return JumpedWord();
	}
	return FName();
}

double LingerSeconds(const FVandrelLingerFacts& Facts)
{
	const bool bHeld = Facts.bHasHost && Facts.bAdmitted && Facts.bHasPawn && Facts.bTimed;
	if (!bHeld || !(Facts.LogoutSeconds > 0.0) || !std::isfinite(Facts.LogoutSeconds) || Facts.bFinished)
	{
		return 0.0;
	}
	if (!Facts.bCounting)
	{
		// Without a running count the pawn owes the full time, just as if the logout had begun
		// when the connection closed.
		return Facts.LogoutSeconds;
	}
	if (!(Facts.RemainingSeconds > 0.0))
	{
		return 0.0;
	}
	// A running count is credited: with a 20 s rule and 12 s left the pawn stands 12 s, and never
	// longer than the rule.
	return Facts.RemainingSeconds < Facts.LogoutSeconds ? Facts.RemainingSeconds : Facts.LogoutSeconds;
}

int32 SecondsShown(int32 RemainingMs, double ElapsedSeconds)
{
	const double Elapsed = ElapsedSeconds > 0.0 ? ElapsedSeconds : 0.0;
	// Rounds up and stops at 1: 20000 ms after 0.5 s is 19.5 and shows 20; after 20 s it still
	// shows 1.
	const double Shown = std::ceil(static_cast<double>(RemainingMs) / 1000.0 - Elapsed);
	// Compared before the cast, so an endless elapsed time cannot overflow it.
	return Shown < 1.0 ? 1 : static_cast<int32>(Shown);
}

int32 CountMilliseconds(double Seconds)
{
	if (!(Seconds > 0.0))
	{
		return 0;
	}
	// Rounds to the nearest millisecond, so a timer's 19.9996 s reads as 20000. Larger values are
	// held at the int32 limit before the cast.
	const double Milliseconds = std::round(Seconds * 1000.0);
	return Milliseconds >= static_cast<double>(MAX_int32) ? MAX_int32 : static_cast<int32>(Milliseconds);
}

FString CountdownText(EVandrelLogoutKind Kind, int32 Seconds)
{
	return FString::Printf(
	    Kind == EVandrelLogoutKind::Exit ? TEXT("Exiting in %d") : TEXT("Logging out in %d"), Seconds);
}

FString RefusalText(EVandrelLogoutKind Kind, FName Reason)
{
	if (Reason == InCombatWord())
	{
		return Kind == EVandrelLogoutKind::Exit ? TEXT("You can't exit in combat.")
		                                        : TEXT("You can't log out in combat.");
	}
	// No word is no sentence, not the name's "None".
	return Reason.IsNone() ? FString() : Reason.ToString();
}

FString KindWord(EVandrelLogoutKind Kind)
{
	return Kind == EVandrelLogoutKind::Exit ? TEXT("exit") : TEXT("logout");
}

FString StateWord(EVandrelLogoutState State)
{
	switch (State)
	{
	case EVandrelLogoutState::Refused:
		return TEXT("refused");
	case EVandrelLogoutState::Counting:
		return TEXT("counting");
	case EVandrelLogoutState::Finished:
		return TEXT("finished");
	case EVandrelLogoutState::Cancelled:
		return TEXT("cancelled");
	}
	return TEXT("unknown");
}
} // namespace VandrelLogout
