// The start verdict, the combat window, break words, linger seconds, the seconds
// a client shows, the words and sentences, and the answer builder.

#include "VandrelLogout.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Facts that lead to a count: host, admission, living pawn, out of combat and a row. Ready(0.0)
// also clears bTimed and so stands for a missing row.
FVandrelLogoutFacts Ready(double Seconds = 30.0)
{
	FVandrelLogoutFacts Facts;
	Facts.bHasHost = true;
	Facts.bAdmitted = true;
	Facts.bHasPawn = true;
	Facts.bAlive = true;
	Facts.bTimed = Seconds > 0.0;
	Facts.LogoutSeconds = Seconds;
	return Facts;
}

// Checks the verdict together with its word and seconds, first for single changes to the ready
// facts, then for several missing facts at once.
TEST(VandrelLogout, JudgeStart)
{
	using enum EVandrelLogoutStart;
	// Works on a copy, so a row changes its own facts and no others.
	auto With = [](FVandrelLogoutFacts Facts, auto&& Change)
	{
		Change(Facts);
		return Facts;
	};
	// The rows fix the order of the checks: host, admission, pawn, combat, row. In combat without
	// a row is refused, so combat comes before the row; without a pawn the leave is instant even
	// in combat, so the pawn comes before combat.
	const struct
	{
		const char* Name;
		FVandrelLogoutFacts Facts;
		EVandrelLogoutStart Verdict;
		const TCHAR* Reason;
		double Seconds;
	} Cases[] = {
	    {"out of combat", Ready(), Count, TEXT(""), 30.0},
	    {"in combat", With(Ready(), [](auto& F) { F.bInCombat = true; }), Refuse, TEXT("in_combat"), 0.0},
	    {"in combat, no row", With(Ready(0.0), [](auto& F) { F.bInCombat = true; }), Refuse,
	     TEXT("in_combat"), 0.0},
	    {"dead in the window",
	     With(Ready(),
	          [](auto& F)
	          {
		          F.bInCombat = true;
		          // Combat holds back the living only. A dead player in the window gets the normal
		          // 30 s count, not a refusal.
		          F.bAlive = false;
	          }),
	     Count, TEXT(""), 30.0},
	    {"no row",
	     With(Ready(),
	          [](auto& F)
	          {
		          // bTimed and the seconds must both be good. The rows below spoil one at a time,
		          // with 0, -5 and NaN as seconds. NaN fails every comparison, so a check for "<=
		          // 0" would let it through where "not > 0" does not.
		          F.bTimed = false;
		          F.LogoutSeconds = 0.0;
	          }),
	     Instant, TEXT("no_logout_row"), 0.0},
	    {"row of 0", With(Ready(), [](auto& F) { F.LogoutSeconds = 0.0; }), Instant, TEXT("no_logout_row"),
	     0.0},
	    {"timed row of -5", With(Ready(), [](auto& F) { F.LogoutSeconds = -5.0; }), Instant,
	     TEXT("no_logout_row"), 0.0},
	    {"untimed with seconds", With(Ready(), [](auto& F) { F.bTimed = false; }), Instant,
	     TEXT("no_logout_row"), 0.0},
	    {"NaN row",
	     With(Ready(), [](auto& F) { F.LogoutSeconds = std::numeric_limits<double>::quiet_NaN(); }), Instant,
	     TEXT("no_logout_row"), 0.0},
	    {"no pawn in the window",
	     With(Ready(),
	          [](auto& F)
	          {
		          F.bHasPawn = false;
		          F.bInCombat = true;
	          }),
	     Instant, TEXT("no_pawn"), 0.0},
	    {"not admitted", With(Ready(), [](auto& F) { F.bAdmitted = false; }), Instant, TEXT("not_admitted"),
	     0.0},
	    {"no host", With(Ready(), [](auto& F) { F.bHasHost = false; }), Instant, TEXT("no_logout_host"), 0.0},
	    {"nothing at all", FVandrelLogoutFacts(), Instant, TEXT("no_logout_host"), 0.0},
	    {"12 s row", Ready(12.0), Count, TEXT(""), 12.0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const FVandrelLogoutStart Start = VandrelLogout::JudgeStart(Case.Facts);
		EXPECT_EQ(Start.Verdict, Case.Verdict);
		EXPECT_EQ(Start.Reason, FName(Case.Reason));
		EXPECT_EQ(Start.Seconds, Case.Seconds);
	}

	// The instant words come in the facts' order: losing an earlier fact
	// replaces a later fact's word.
	FVandrelLogoutFacts Facts = Ready(0.0);
	// The facts are taken away from the last check to the first and not given back, so at the end
	// all four are missing and the host's word wins.
	EXPECT_EQ(VandrelLogout::JudgeStart(Facts).Reason, VandrelLogout::NoLogoutRowWord());
	Facts.bHasPawn = false;
	EXPECT_EQ(VandrelLogout::JudgeStart(Facts).Reason, VandrelLogout::NoPawnWord());
	Facts.bAdmitted = false;
	EXPECT_EQ(VandrelLogout::JudgeStart(Facts).Reason, VandrelLogout::NotAdmittedWord());
	Facts.bHasHost = false;
	EXPECT_EQ(VandrelLogout::JudgeStart(Facts).Reason, VandrelLogout::NoLogoutHostWord());
}

// In combat means that either stamp is less than the window old. 100 - 85.1 = 14.9 is inside 15,
// while 100 - 85 = 15 is already outside.
TEST(VandrelLogout, CombatWindow)
{
	// The value for "not yet". The sign has to be checked before the age: a stamp of -0.5 at time
	// 5 would otherwise be 5.5 s old and count as combat. Zero is a valid time, so a test for "not
	// zero" would be wrong too.
	const double Never = -1.0;
	const struct
	{
		const char* Name;
		double Now, Hurt, Hit, Window;
		bool bInCombat;
	} Cases[] = {
	    {"never hurt, never hitting", 100, Never, Never, 15, false},
	    {"hurt at 85.1", 100, 85.1, Never, 15, true},
	    {"hit given at 90", 100, Never, 90, 15, true},
	    {"hurt exactly the window ago", 100, 85, Never, 15, false},
	    {"hit exactly the window ago", 100, Never, 85, 15, false},
	    {"hurt at 10, hit at 20", 100, 10, 20, 15, false},
	    {"no window", 100, 99, 99, 0, false},
	    {"negative window", 100, 99, 99, -15, false},
	    {"a stamp of 0 is a real time", 5, 0, Never, 15, true},
	    {"any negative stamp is never", 5, -0.5, -3, 15, false},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelLogout::IsInCombat(Case.Now, Case.Hurt, Case.Hit, Case.Window), Case.bInCombat)
		    << Case.Name;
	}
}

// Moving is tested first and wins over jumping. Being off the ground breaks the count unless the
// player was already falling when the key was pressed; that fall excuses the jump but not a move.
TEST(VandrelLogout, BreakWord)
{
	const struct
	{
		bool bMoved, bOffGround, bFallingAtPress;
		const TCHAR* Word;
	} Cases[] = {
	    {false, false, false, TEXT("")},      {true, false, false, TEXT("moved")},
	    {false, true, false, TEXT("jumped")}, {false, true, true, TEXT("")},
	    {true, true, false, TEXT("moved")},   {true, true, true, TEXT("moved")},
	    {false, false, true, TEXT("")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelLogout::BreakWord(Case.bMoved, Case.bOffGround, Case.bFallingAtPress),
		          FName(Case.Word))
		    << Case.bMoved << Case.bOffGround << Case.bFallingAtPress;
	}
}

// How long the pawn stays after its connection closes: the whole row without a count, the rest of
// it during one, and nothing after a finish.
TEST(VandrelLogout, LingerSeconds)
{
	// The base has a host, a character, a pawn and a 30 s row; the rows change what they need
	// through With.
	auto Facts = [](bool bCounting, double Remaining)
	{
		FVandrelLingerFacts Result;
		Result.bHasHost = true;
		Result.bAdmitted = true;
		Result.bHasPawn = true;
		Result.bTimed = true;
		Result.LogoutSeconds = 30.0;
		Result.bCounting = bCounting;
		Result.RemainingSeconds = Remaining;
		return Result;
	};
	auto With = [](FVandrelLingerFacts F, auto&& Change)
	{
		Change(F);
		return F;
	};
	// What is left of a count is held between 0 and the row: 99 becomes 30, -1 becomes 0, and NaN
	// becomes 0 too. A finish is checked before the count, so 5 s left no longer matter once it is
	// set.
	const struct
	{
		const char* Name;
		FVandrelLingerFacts Facts;
		double Seconds;
	} Cases[] = {
	    {"no count", Facts(false, 0.0), 30.0},
	    {"finished", With(Facts(false, 0.0), [](auto& F) { F.bFinished = true; }), 0.0},
	    {"finished while the flag still counts", With(Facts(true, 5.0), [](auto& F) { F.bFinished = true; }),
	     0.0},
	    {"mid-count 11.5 left", Facts(true, 11.5), 11.5},
	    {"mid-count 99 left", Facts(true, 99.0), 30.0},
	    {"mid-count -1 left", Facts(true, -1.0), 0.0},
	    {"mid-count NaN left", Facts(true, std::numeric_limits<double>::quiet_NaN()), 0.0},
	    {"no row",
	     With(Facts(false, 0.0),
	          [](auto& F)
	          {
		          F.bTimed = false;
		          F.LogoutSeconds = 0.0;
	          }),
	     0.0},
	    {"untimed", With(Facts(false, 0.0), [](auto& F) { F.bTimed = false; }), 0.0},
	    {"row of 0", With(Facts(false, 0.0), [](auto& F) { F.LogoutSeconds = 0.0; }), 0.0},
	    {"no pawn", With(Facts(false, 0.0), [](auto& F) { F.bHasPawn = false; }), 0.0},
	    {"no character", With(Facts(false, 0.0), [](auto& F) { F.bAdmitted = false; }), 0.0},
	    {"no host", With(Facts(false, 0.0), [](auto& F) { F.bHasHost = false; }), 0.0},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelLogout::LingerSeconds(Case.Facts), Case.Seconds) << Case.Name;
	}
}

// Two conversions: milliseconds to the whole seconds a client shows, and the zone's seconds to the
// milliseconds it sends.
TEST(VandrelLogout, SecondsShownAndMilliseconds)
{
	// Rounds up and stays at 1 or more: 30000 ms less 10.2 s is 19.8 and shows 20, and 45 s
	// elapsed still shows 1. Negative elapsed time counts as none, so -5 shows 30 and not 35. The
	// largest int32 must not overflow while rounding up, and infinite elapsed time must be limited
	// before it is turned into an integer.
	const struct
	{
		int32 Ms;
		double Elapsed;
		int32 Shown;
	} Cases[] = {
	    {30000, 0.0, 30},          {29500, 0.0, 30},
	    {30000, 10.2, 20},         {30000, 45.0, 1},
	    {30000, -5.0, 30},         {30000, 29.5, 1},
	    {30000, 28.9, 2},          {0, 0.0, 1},
	    {-4000, 0.0, 1},           {1, 0.0, 1},
	    {MAX_int32, 0.0, 2147484}, {30000, std::numeric_limits<double>::infinity(), 1},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelLogout::SecondsShown(Case.Ms, Case.Elapsed), Case.Shown)
		    << Case.Ms << " " << Case.Elapsed;
	}

	// Rounds to the nearest millisecond: 0.0004 s is 0.4 ms and gives 0, 0.0006 s gives 1. Values
	// too large for int32 stop at its maximum; negative ones and NaN give 0.
	const struct
	{
		double Seconds;
		int32 Ms;
	} Counts[] = {
	    {30.0, 30000},    {11.5, 11500}, {0.0004, 0},       {0.0006, 1},
	    {29.9996, 30000}, {-2.0, 0},     {1e12, MAX_int32}, {std::numeric_limits<double>::quiet_NaN(), 0},
	};
	for (const auto& Count : Counts)
	{
		EXPECT_EQ(VandrelLogout::CountMilliseconds(Count.Seconds), Count.Ms) << Count.Seconds;
	}
}

TEST(VandrelLogout, WordsAndSentences)
{
	using enum EVandrelLogoutKind;
	EXPECT_EQ(VandrelLogout::CountdownText(Logout, 27), TEXT("Logging out in 27"));
	EXPECT_EQ(VandrelLogout::CountdownText(Exit, 3), TEXT("Exiting in 3"));
	EXPECT_EQ(VandrelLogout::RefusalText(Logout, VandrelLogout::InCombatWord()),
	          TEXT("You can't log out in combat."));
	EXPECT_EQ(VandrelLogout::RefusalText(Exit, VandrelLogout::InCombatWord()),
	          TEXT("You can't exit in combat."));
	// Names compare without regard to case, so this is the same reason as in_combat.
	EXPECT_EQ(VandrelLogout::RefusalText(Exit, FName(TEXT("In_Combat"))), TEXT("You can't exit in combat."));
	// A reason without a sentence of its own is shown as the bare word, so a new one is still
	// visible to the player.
	EXPECT_EQ(VandrelLogout::RefusalText(Logout, FName(TEXT("no_logout_row"))), TEXT("no_logout_row"));
	// An empty name would print as "None" if it were simply converted, so it needs its own case.
	EXPECT_EQ(VandrelLogout::RefusalText(Logout, FName()), TEXT(""));
	EXPECT_EQ(VandrelLogout::KindWord(Exit), TEXT("exit"));
	EXPECT_EQ(VandrelLogout::KindWord(Logout), TEXT("logout"));
	// A value outside the enum, such as a bad byte, falls back to logout.
	EXPECT_EQ(VandrelLogout::KindWord(static_cast<EVandrelLogoutKind>(7)), TEXT("logout"));

	const TCHAR* States[] = {TEXT("refused"), TEXT("counting"), TEXT("finished"), TEXT("cancelled"),
	                         TEXT("unknown")};
	// The index is the enum's number, so this also fixes the order of the states: refused is 0 and
	// cancelled is 3. Numbers from 4 up have no state and give "unknown".
	for (uint8 Value = 0; Value < 5; ++Value)
	{
		EXPECT_EQ(VandrelLogout::StateWord(static_cast<EVandrelLogoutState>(Value)), States[Value]);
	}
	EXPECT_EQ(VandrelLogout::StateWord(static_cast<EVandrelLogoutState>(255)), TEXT("unknown"));

	// The words the flow and its callers use, spelt once.
	const struct
	{
		FName Word;
		const TCHAR* Text;
	} Words[] = {
	    {VandrelLogout::NoLogoutHostWord(), TEXT("no_logout_host")},
	    {VandrelLogout::NotAdmittedWord(), TEXT("not_admitted")},
	    {VandrelLogout::NoPawnWord(), TEXT("no_pawn")},
	    {VandrelLogout::NoLogoutRowWord(), TEXT("no_logout_row")},
	    {VandrelLogout::InCombatWord(), TEXT("in_combat")},
	    {VandrelLogout::MovedWord(), TEXT("moved")},
	    {VandrelLogout::JumpedWord(), TEXT("jumped")},
	    {VandrelLogout::HurtWord(), TEXT("hurt")},
	    {VandrelLogout::AskedWord(), TEXT("asked")},
	    {VandrelLogout::SwungWord(), TEXT("swung")},
	    {VandrelLogout::CastWord(), TEXT("cast")},
	};
	for (const auto& Word : Words)
	{
		// The text is checked apart from the functions, because other tests and the logs use these
		// words as plain strings.
		EXPECT_EQ(Word.Word.ToString(), Word.Text);
	}
}

// Make drops a time that has no meaning for the state, so callers may pass what they have.
TEST(VandrelLogout, AnswersKeepMillisecondsOnlyWhileCounting)
{
	using enum EVandrelLogoutState;
	// The 5000 is dropped because nothing counts in a refusal; the reason and the kind stay.
	const FVandrelLogoutAnswer Refusal =
	    FVandrelLogoutAnswer::Make(Refused, EVandrelLogoutKind::Exit, 5000, VandrelLogout::InCombatWord());
	EXPECT_EQ(Refusal.RemainingMs, 0);
	EXPECT_EQ(Refusal.Reason, VandrelLogout::InCombatWord());
	EXPECT_EQ(Refusal.Kind, EVandrelLogoutKind::Exit);
	EXPECT_EQ(FVandrelLogoutAnswer::Make(Counting, EVandrelLogoutKind::Logout, 30000, FName()).RemainingMs,
	          30000);
	// Negative time left, as from a count that has just run over, becomes 0.
	EXPECT_EQ(FVandrelLogoutAnswer::Make(Counting, EVandrelLogoutKind::Logout, -1, FName()).RemainingMs, 0);
	EXPECT_EQ(FVandrelLogoutAnswer::Make(Finished, EVandrelLogoutKind::Logout, 9, FName()).RemainingMs, 0);
	EXPECT_EQ(FVandrelLogoutAnswer::Make(Cancelled, EVandrelLogoutKind::Logout, 9, VandrelLogout::HurtWord())
	              .RemainingMs,
	          0);
}
} // namespace
