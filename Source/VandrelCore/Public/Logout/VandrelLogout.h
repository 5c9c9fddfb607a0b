#pragma once

// The logout rules the zone and the interface share: whether a leave is refused,
// finishes at once or counts down, the combat window, what breaks a count, how
// long a closed connection's pawn stands, the seconds a client shows, and the
// words and sentences of all of it. Pure functions over facts the caller
// gathers; the player controller's flow applies them.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelLogoutAnswer.h"
#include "VandrelLogoutHost.h"

enum class EVandrelLogoutStart : uint8
{
	Refuse = 0,
	Instant = 1,
	Count = 2,
};
VANDREL_ENUM_NAMES(EVandrelLogoutStart, Refuse, Instant, Count);

// What the start verdict reads; the last two come from the host's rules.
struct FVandrelLogoutFacts
{
	bool bHasHost = false;
	bool bAdmitted = false;
	bool bHasPawn = false;
	bool bAlive = false;
	bool bInCombat = false;
	bool bTimed = false;
	double LogoutSeconds = 0.0;

	VANDREL_RECORD(FVandrelLogoutFacts, bHasHost, bAdmitted, bHasPawn, bAlive, bInCombat, bTimed,
	               LogoutSeconds);
};

struct FVandrelLogoutStart
{
	EVandrelLogoutStart Verdict = EVandrelLogoutStart::Refuse;
	FName Reason;         // the refusal or instant-finish word; None for a count
	double Seconds = 0.0; // the count; 0 unless Count

	VANDREL_RECORD(FVandrelLogoutStart, Verdict, Reason, Seconds);
};

// What the linger rule reads when a connection closes.
struct FVandrelLingerFacts
{
	bool bHasHost = false;
	bool bAdmitted = false;
	bool bHasPawn = false;
	bool bTimed = false;
	double LogoutSeconds = 0.0;
	bool bFinished = false;
	bool bCounting = false;
	double RemainingSeconds = 0.0; // what the running count has left

	VANDREL_RECORD(FVandrelLingerFacts, bHasHost, bAdmitted, bHasPawn, bTimed, LogoutSeconds, bFinished,
	               bCounting, RemainingSeconds);
};

namespace VandrelLogout
{
// Instant-finish words.
FName NoLogoutHostWord(); // no_logout_host
FName NotAdmittedWord();  // not_admitted
FName NoPawnWord();       // no_pawn
FName NoLogoutRowWord();  // no_logout_row
// The refusal word.
FName InCombatWord(); // in_combat
// Break words: the watch's, damage's, the player's cancel, an attack and a cast.
FName MovedWord();  // moved
FName JumpedWord(); // jumped
FName HurtWord();   // hurt
FName AskedWord();  // asked
FName SwungWord();  // swung
FName CastWord();   // cast

// Refuse with in_combat when host, admission, pawn, life and combat all hold
// (the row is not read: in combat is refused even where no count exists);
// otherwise Instant with the first missing fact's word (no host, not admitted,
// no pawn, no row: not timed or seconds not above 0); otherwise Count with the
// row's seconds. A dead player is never refused.
FVandrelLogoutStart JudgeStart(const FVandrelLogoutFacts& Facts);

// Seconds on the process's monotonic clock; a negative stamp means never, 0 is
// a real time. In combat while the window is above 0 and either stamp is less
// than the window before Now. Hurt exactly the window ago is out of combat.
bool IsInCombat(double Now, double LastHurt, double LastHitGiven, double WindowSeconds);

// moved when moved; else jumped when off the ground now and not already falling
// when the count began; else None. Movement is named before a jump.
FName BreakWord(bool bMoved, bool bOffGroundNow, bool bFallingAtPress);

// 0 unless host, admission, pawn and a timed positive row hold and no finish
// stands. Then a running count's remainder held within 0 and the row's seconds,
// or the row's whole seconds when no count runs.
double LingerSeconds(const FVandrelLingerFacts& Facts);

// The count's milliseconds less the seconds elapsed since the answer arrived (a
// negative elapsed counts as 0), rounded up, never below 1: the client shows 1
// until the zone answers Finished.
int32 SecondsShown(int32 RemainingMs, double ElapsedSeconds);

// Seconds of a count as the answer's milliseconds: not below 0, rounded to the
// nearest, held within int32 (a NaN counts as 0).
int32 CountMilliseconds(double Seconds);

// "Exiting in %d" or "Logging out in %d".
FString CountdownText(EVandrelLogoutKind Kind, int32 Seconds);
// in_combat is worded for the kind; any other word is shown as it stands.
FString RefusalText(EVandrelLogoutKind Kind, FName Reason);
// "exit" for an exit, "logout" otherwise.
FString KindWord(EVandrelLogoutKind Kind);
// "refused", "counting", "finished", "cancelled"; "unknown" for any other value.
FString StateWord(EVandrelLogoutState State);
} // namespace VandrelLogout
