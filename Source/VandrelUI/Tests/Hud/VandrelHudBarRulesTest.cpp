// The rules of the HUD's bottom column, frames and target: cooldown swipes,
// countdowns and flashes, the clocks cast answers set, the cast bar's states and
// timeline, the resource bar's pool and figures, the column's fit, the
// experience caption, the zone title's opacity and the range tint's judgement.

#include "VandrelBar.h"
#include "VandrelCastAnswer.h"
#include "VandrelExperience.h"
#include "VandrelHudBar.h"
#include "VandrelHudBottom.h"
#include "VandrelHudCastBar.h"
#include "VandrelHudFrames.h"
#include "VandrelHudTarget.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelPoolShortfall.h"
#include "VandrelPools.h"
#include "VandrelRegionBandText.h"
#include "VandrelTargetJudgement.h"
#include "VandrelUIText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// The ability id is filled in because the cast bar falls back to it when an answer has no name.
FVandrelCastAnswer Answer(EVandrelCastVerdict Verdict, int32 Attempt, int32 SlotNo = 0)
{
	FVandrelCastAnswer Made;
	Made.Verdict = Verdict;
	Made.Attempt = Attempt;
	Made.SlotNo = SlotNo;
	Made.AbilityId = FName(TEXT("vaktare_calm"));
	return Made;
}

// A Started answer for slot 0. Cooldown and global cooldown keep the struct's defaults unless the
// test sets them.
FVandrelCastAnswer Started(int32 Attempt, int32 CastTimeMs, const TCHAR* Name = TEXT("Calm Beast"))
{
	FVandrelCastAnswer Made = Answer(EVandrelCastVerdict::Started, Attempt);
	Made.CastTimeMs = CastTimeMs;
	Made.Name = Name;
	return Made;
}

FVandrelBarSlot Slot(int32 SlotNo, const TCHAR* Pool, int32 Cost)
{
	FVandrelBarSlot Made;
	Made.SlotNo = SlotNo;
	Made.CostResource = FName(Pool);
	Made.Cost = Cost;
	return Made;
}
} // namespace

TEST(VandrelHudBar, CooldownFractionCountdownEndAndFlash)
{
	struct FFraction
	{
		int64 Remaining;
		int64 Total;
		float Expected;
	};
	// Remaining over total, but a pair that makes no sense gives an empty swipe and not a clamped
	// one: 20001 of 20000 is 0, not 1, and so is a total of zero or less. 8000 of 20000 is 0.4.
	const FFraction Fractions[] = {
	    {0, 20000, 0.f}, {20000, 20000, 1.f}, {20001, 20000, 0.f}, {-5, 20000, 0.f},  {500, -1, 0.f},
	    {500, 0, 0.f},   {0, 0, 0.f},         {8000, 20000, 0.4f}, {750, 1500, 0.5f},
	};
	for (const FFraction& Case : Fractions)
	{
		EXPECT_FLOAT_EQ(VandrelHudBar::CooldownFraction(Case.Remaining, Case.Total), Case.Expected)
		    << Case.Remaining << " of " << Case.Total;
	}
	// Walks a 20 s cooldown down a second at a time, from 20000 to 1000, and checks that the swipe
	// doesn't grow on the way. That makes 20 steps, as the loop stops before 0.
	float Previous = 1.f;
	int32 Steps = 0;
	for (int64 Left = 20000; Left > 0; Left -= 1000, ++Steps)
	{
		const float Now = VandrelHudBar::CooldownFraction(Left, 20000);
		EXPECT_LE(Now, Previous) << Left;
		EXPECT_GE(Now, 0.f);
		Previous = Now;
	}
	EXPECT_EQ(Steps, 20);

	// Seconds are rounded up: 1001 ms shows 2 and 1 ms still shows 1. The figure reaches 0 only
	// when no time is left, so a tile doesn't read 0 while it is still cooling.
	const std::pair<int64, int64> Countdowns[] = {{1, 1},        {400, 1},  {999, 1},  {1000, 1},
	                                              {1001, 2},     {7001, 8}, {8000, 8}, {20000, 20},
	                                              {600000, 600}, {0, 0},    {-250, 0}};
	for (const auto& [Ms, Seconds] : Countdowns)
	{
		EXPECT_EQ(VandrelHudBar::CountdownSeconds(Ms), Seconds) << Ms;
	}

	// Takes the time left before and now, and is true just on the step from some to none. At rest
	// (0, 0) and at a start (0, 12000) nothing has ended, so the flash isn't set off.
	EXPECT_TRUE(VandrelHudBar::CooldownEnded(400, 0));
	EXPECT_FALSE(VandrelHudBar::CooldownEnded(800, 400));
	EXPECT_FALSE(VandrelHudBar::CooldownEnded(0, 0));
	EXPECT_FALSE(VandrelHudBar::CooldownEnded(0, 12000));

	// Falls in a straight line over the flash's length: 0.2 s into 0.4 s gives 0.5. Times before
	// the start or past the end give 0.
	const std::pair<double, float> Flashes[] = {{0.0, 1.f}, {0.2, 0.5f}, {0.4, 0.f}, {3.0, 0.f}, {-0.1, 0.f}};
	for (const auto& [Elapsed, Alpha] : Flashes)
	{
		EXPECT_FLOAT_EQ(VandrelHudBar::FlashAlpha(Elapsed, 0.4), Alpha) << Elapsed;
	}
	// A length of zero must not be divided by, and NaN must not reach the drawn opacity; both give
	// 0.
	EXPECT_FLOAT_EQ(VandrelHudBar::FlashAlpha(0.0, 0.0), 0.f);
	EXPECT_FLOAT_EQ(VandrelHudBar::FlashAlpha(std::nan(""), 0.4), 0.f);
}

TEST(VandrelHudBar, FilledTilesAtRestDrawTheGlobalCooldownAndEmptyOnesNever)
{
	const double Now = 100.0;
	FVandrelHudCooldownClock Global{Now + 0.6, 1.0}; // 0.6 left of 1
	FVandrelHudCooldownClock Rest;
	// 8.04 s left of 12 is 0.67, just above the global clock's 0.6, so the rows below can tell
	// which clock was drawn.
	FVandrelHudCooldownClock Own{Now + 8.04, 12.0}; // 0.67 left
	struct FCase
	{
		const char* What;
		bool bFilled;
		FVandrelHudCooldownClock OwnClock;
		FVandrelHudCooldownClock GlobalClock;
		float Fraction;
		bool bGlobal;
	};
	// An empty tile takes no part in the global cooldown but still draws a clock of its own. A
	// filled tile shows the global one when its own is at rest; with both running, its own 0.67
	// wins here over the global 0.6. bGlobal is set only where the global swipe is the one drawn.
	const FCase Cases[] = {
	    {"empty, global running", false, Rest, Global, 0.f, false},
	    {"empty, nothing running", false, Rest, Rest, 0.f, false},
	    {"empty, own running", false, Own, Global, 0.67f, false},
	    {"filled at rest", true, Rest, Global, 0.6f, true},
	    {"filled, own further", true, Own, Global, 0.67f, false},
	    {"filled, nothing", true, Rest, Rest, 0.f, false},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelHudTileCooldown Drawn =
		    VandrelHudBar::TileCooldown(Case.bFilled, Case.OwnClock, Case.GlobalClock, Now);
		// Clocks are turned into whole milliseconds before the division, so the fraction may be
		// off by a little.
		EXPECT_NEAR(Drawn.Fraction, Case.Fraction, 2e-3) << Case.What; // whole milliseconds
		EXPECT_EQ(Drawn.bGlobal, Case.bGlobal) << Case.What;
	}
}

TEST(VandrelHudBar, CastAnswersSetTheClocks)
{
	FVandrelHudCooldownClocks Clocks;
	FVandrelCastAnswer Go = Started(1, 1200);
	Go.SlotNo = 1;
	Go.CooldownMs = 12000;
	Go.GcdMs = 1500;
	// Both clocks are kept as an end time and a total: at 10.0 a cooldown of 12000 ms ends at 22.0
	// and a global one of 1500 ms at 11.5.
	VandrelHudBar::ApplyAnswer(Clocks, Go, 10.0);
	EXPECT_DOUBLE_EQ(Clocks.Slots[1].EndsAt, 22.0);
	EXPECT_DOUBLE_EQ(Clocks.Slots[1].TotalSeconds, 12.0);
	EXPECT_DOUBLE_EQ(Clocks.Global.EndsAt, 11.5);
	EXPECT_DOUBLE_EQ(Clocks.Global.TotalSeconds, 1.5);
	// 4 s on, two thirds of the slot's cooldown are left.
	EXPECT_NEAR(VandrelHudBar::CooldownFraction(VandrelHudBar::RemainingMs(Clocks.Slots[1], 14.0),
	                                            VandrelHudBar::TotalMs(Clocks.Slots[1])),
	            0.667f, 1e-3);

	// A landing touches no clock.
	VandrelHudBar::ApplyAnswer(Clocks, Answer(EVandrelCastVerdict::Landed, 1, 1), 11.2);
	EXPECT_DOUBLE_EQ(Clocks.Slots[1].EndsAt, 22.0);

	// A cooldown refusal keeps a known total and moves the end ...
	FVandrelCastAnswer Cooling = FVandrelCastAnswer::Refusal(
	    2, 1, FName(TEXT("vaktare_stand")), TEXT("Stand Fast"), FName(TEXT("on_cooldown")), FString(), 5000);
	// The refusal brings 5000 ms left, so the end moves from 22.0 to 25.0. The total stays 12,
	// which lets the swipe go on from 5/12; taking 5 as the new total would fill it again.
	VandrelHudBar::ApplyAnswer(Clocks, Cooling, 20.0);
	EXPECT_DOUBLE_EQ(Clocks.Slots[1].EndsAt, 25.0);
	EXPECT_DOUBLE_EQ(Clocks.Slots[1].TotalSeconds, 12.0);
	// ... and gives a clock without one the time left as its total.
	Cooling.SlotNo = 4;
	VandrelHudBar::ApplyAnswer(Clocks, Cooling, 20.0);
	EXPECT_DOUBLE_EQ(Clocks.Slots[4].EndsAt, 25.0);
	EXPECT_DOUBLE_EQ(Clocks.Slots[4].TotalSeconds, 5.0);
	// A slot outside the bar moves nothing; the global refusal moves the global clock.
	Cooling.SlotNo = 12;
	VandrelHudBar::ApplyAnswer(Clocks, Cooling, 30.0);
	// The reason decides which clock moves, so slot 12, outside the bar, doesn't matter here. 30.0
	// plus 700 ms ends at 30.7, and the known total of 1.5 is kept.
	Cooling.Reason = FName(TEXT("on_global_cooldown"));
	Cooling.RemainingMs = 700;
	VandrelHudBar::ApplyAnswer(Clocks, Cooling, 30.0);
	EXPECT_DOUBLE_EQ(Clocks.Global.EndsAt, 30.7);
	EXPECT_DOUBLE_EQ(Clocks.Global.TotalSeconds, 1.5);

	// A Started answer with no cooldown clears the slot's clock; a foreign slot
	// still sets the global one.
	FVandrelCastAnswer Instant = Started(3, 0);
	Instant.SlotNo = 1;
	VandrelHudBar::ApplyAnswer(Clocks, Instant, 31.0);
	EXPECT_EQ(VandrelHudBar::RemainingMs(Clocks.Slots[1], 31.0), 0);
	// No slot is touched for -1, yet the global clock is set to 31.0 + 1.0 = 32.0.
	Instant.SlotNo = -1;
	Instant.GcdMs = 1000;
	VandrelHudBar::ApplyAnswer(Clocks, Instant, 31.0);
	EXPECT_DOUBLE_EQ(Clocks.Global.EndsAt, 32.0);
}

TEST(VandrelHudCastBar, AnswersStartAndEndOnlyTheirOwnAttempt)
{
	FVandrelHudCastBar Bar;
	// The result tells whether the answer changed the bar. A Started answer with a cast time does:
	// 1200 ms become a total of 1.2 s.
	EXPECT_TRUE(Bar.ApplyAnswer(Started(3, 1200), 10.0));
	EXPECT_DOUBLE_EQ(Bar.StartedAt, 10.0);
	EXPECT_DOUBLE_EQ(Bar.TotalSeconds, 1.2);
	EXPECT_EQ(Bar.Attempt, 3);
	EXPECT_EQ(Str(Bar.Name), "Calm Beast");
	EXPECT_EQ(Bar.State, EVandrelHudCastBarState::Running);

	// A second press during the cast is refused under its own attempt number. It must not end the
	// bar of attempt 3.
	FVandrelCastAnswer Later = Answer(EVandrelCastVerdict::Refused, 4);
	Later.Reason = FName(TEXT("already_casting"));
	EXPECT_FALSE(Bar.ApplyAnswer(Later, 10.4));
	FVandrelCastAnswer Broken = Answer(EVandrelCastVerdict::Interrupted, 3);
	Broken.Reason = FName(TEXT("interrupted"));
	EXPECT_TRUE(Bar.ApplyAnswer(Broken, 10.7));
	// The first end counts. A landing that arrives after the interruption changes neither the
	// state nor EndedAt.
	EXPECT_FALSE(Bar.ApplyAnswer(Answer(EVandrelCastVerdict::Landed, 3), 11.0));
	EXPECT_EQ(Bar.State, EVandrelHudCastBarState::Interrupted);
	EXPECT_DOUBLE_EQ(Bar.EndedAt, 10.7);

	EXPECT_TRUE(Bar.ApplyAnswer(Started(5, 1200), 12.0));
	EXPECT_TRUE(Bar.ApplyAnswer(Answer(EVandrelCastVerdict::Landed, 5), 13.2));
	EXPECT_EQ(Bar.State, EVandrelHudCastBarState::Landed);
	// A new cast takes over a bar that has ended, without waiting for it to fade.
	EXPECT_TRUE(Bar.ApplyAnswer(Started(6, 1200), 13.5));
	EXPECT_TRUE(Bar.ApplyAnswer(Answer(EVandrelCastVerdict::TargetLost, 6), 14.5));
	EXPECT_EQ(Bar.State, EVandrelHudCastBarState::Failed);
	// With an empty name the bar shows the ability's id.
	EXPECT_TRUE(Bar.ApplyAnswer(Started(8, 1200, TEXT("")), 15.0));
	EXPECT_EQ(Str(Bar.Name), "vaktare_calm");
	// A refusal does end the bar when it carries the running attempt's number.
	EXPECT_TRUE(Bar.ApplyAnswer(Answer(EVandrelCastVerdict::Refused, 8), 15.1));
	EXPECT_EQ(Bar.State, EVandrelHudCastBarState::Failed);

	// An instant ability draws no bar and leaves the state alone.
	const FVandrelHudCastBar Before = Bar;
	EXPECT_FALSE(Bar.ApplyAnswer(Started(9, 0), 16.0));
	EXPECT_EQ(Bar.Attempt, Before.Attempt);

	// Attempt 7 runs: only its own answer ends it, no refusal of 8 to 16 does.
	FVandrelHudCastBar Seven;
	Seven.ApplyAnswer(Started(7, 1200), 1.0);
	// Each of these could come from a key pressed during the cast; the landing of 7 afterwards
	// shows that the bar was still running.
	for (int32 Other = 8; Other <= 16; ++Other)
	{
		EXPECT_FALSE(Seven.ApplyAnswer(Answer(EVandrelCastVerdict::Refused, Other), 1.1)) << Other;
	}
	EXPECT_TRUE(Seven.ApplyAnswer(Answer(EVandrelCastVerdict::Landed, 7), 2.2));
	// Nothing running: even the matching attempt ends nothing.
	for (double Total : {0.0, -1.0})
	{
		FVandrelHudCastBar Idle;
		Idle.Attempt = 7;
		// A total of zero or less means that no cast runs, whatever attempt number the bar holds.
		Idle.TotalSeconds = Total;
		EXPECT_FALSE(Idle.ApplyAnswer(Answer(EVandrelCastVerdict::Landed, 7), 1.0)) << Total;
	}
	FVandrelHudCastBar Nine;
	Nine.ApplyAnswer(Started(9, 1200), 1.0);
	// A late answer for an older attempt is ignored just like one for a newer attempt.
	EXPECT_FALSE(Nine.ApplyAnswer(Answer(EVandrelCastVerdict::Landed, 7), 1.1));
}

TEST(VandrelHudCastBar, TimelinesWithTheShippedHoldFadeAndFlash)
{
	const double Hold = 1.0;
	const double Fade = 0.5;
	const double Flash = 0.25;
	FVandrelHudCastBar Running;
	Running.ApplyAnswer(Started(3, 1200), 10.0);
	// Landed and Broken are copies of the same cast, begun at 10.0 for 1.2 s, so the three differ
	// only in how they ended.
	FVandrelHudCastBar Landed = Running;
	Landed.ApplyAnswer(Answer(EVandrelCastVerdict::Landed, 3), 11.2);
	FVandrelHudCastBar Broken = Running;
	Broken.ApplyAnswer(Answer(EVandrelCastVerdict::Interrupted, 3), 10.6);

	struct FMoment
	{
		const char* What;
		const FVandrelHudCastBar* Bar;
		double Now;
		bool bShown;
		float Fill;
		float Opacity;
		float FlashStrength;
		double Remaining;
	};
	const FVandrelHudCastBar Empty;
	// At 10.3 the running bar is 0.3 / 1.2 = 0.25 full with 0.9 s left; past its total it stays up
	// and full until an answer ends it. A landed bar skips the hold: from 11.2 it fades over 0.5
	// s, so 11.45 gives 0.5, while the 0.25 s flash has just run out. An interrupted one holds
	// from 10.6 to 11.6, then fades until 12.1, so 11.85 gives 0.5.
	const FMoment Moments[] = {
	    {"empty", &Empty, 10.3, false, 0.f, 0.f, 0.f, 0.0},
	    {"running", &Running, 10.3, true, 0.25f, 1.f, 0.f, 0.9},
	    {"past its total", &Running, 12.0, true, 1.f, 1.f, 0.f, 0.0},
	    {"landing", &Landed, 11.2, true, 1.f, 1.f, 1.f, 0.0},
	    {"landed, fading", &Landed, 11.45, true, 1.f, 0.5f, 0.f, 0.0},
	    {"landed, gone", &Landed, 11.8, false, 1.f, 0.f, 0.f, 0.0},
	    {"interrupted, held", &Broken, 11.5, true, 1.f, 1.f, 0.f, 0.0},
	    {"interrupted, fading", &Broken, 11.85, true, 1.f, 0.5f, 0.f, 0.0},
	    {"interrupted, gone", &Broken, 12.2, false, 1.f, 0.f, 0.f, 0.0},
	};
	for (const FMoment& Moment : Moments)
	{
		const FVandrelHudCastBarView View =
		    VandrelHudBottom::CastBarView(*Moment.Bar, Moment.Now, Hold, Fade, Flash);
		EXPECT_EQ(View.bShown, Moment.bShown) << Moment.What;
		EXPECT_NEAR(View.Fill, Moment.Fill, 1e-5) << Moment.What;
		EXPECT_NEAR(View.Opacity, Moment.Opacity, 1e-5) << Moment.What;
		EXPECT_NEAR(View.Flash, Moment.FlashStrength, 1e-5) << Moment.What;
		EXPECT_NEAR(View.RemainingSeconds, Moment.Remaining, 1e-9) << Moment.What;
	}
	// Unconfigured seconds: an ended bar is gone at once.
	EXPECT_FALSE(VandrelHudBottom::CastBarView(Broken, 10.6, 0.0, 0.0, 0.0).bShown);
	EXPECT_FALSE(VandrelHudBottom::CastBarView(Landed, 11.2, 0.0, 0.0, 0.0).bShown);
}

TEST(VandrelHudCastBar, WordsColoursAndTimeText)
{
	using EState = EVandrelHudCastBarState;
	EXPECT_EQ(VandrelHudBottom::CastBarStateFromVerdict(EVandrelCastVerdict::Landed), EState::Landed);
	EXPECT_EQ(VandrelHudBottom::CastBarStateFromVerdict(EVandrelCastVerdict::Interrupted),
	          EState::Interrupted);
	EXPECT_EQ(VandrelHudBottom::CastBarStateFromVerdict(EVandrelCastVerdict::TargetLost), EState::Failed);
	// A running cast is a state here as well, so a Started verdict maps to Running and not to an
	// end.
	EXPECT_EQ(VandrelHudBottom::CastBarStateFromVerdict(EVandrelCastVerdict::Started), EState::Running);
	EXPECT_EQ(Str(VandrelHudBottom::CastBarWords(EState::Interrupted).ToString()), "Interrupted");
	EXPECT_EQ(Str(VandrelHudBottom::CastBarWords(EState::Failed).ToString()), "Failed");
	// A landing says nothing in words.
	EXPECT_TRUE(VandrelHudBottom::CastBarWords(EState::Landed).IsEmpty());
	EXPECT_EQ(VandrelHudBottom::CastBarColour(EState::Running).ToFColorSRGB(),
	          FColor(0xFF, 0xB3, 0x00, 0xFF));
	EXPECT_EQ(VandrelHudBottom::CastBarColour(EState::Landed).ToFColorSRGB(), FColor(0xFF, 0xB3, 0x00, 0xFF));
	EXPECT_EQ(VandrelHudBottom::CastBarColour(EState::Failed).ToFColorSRGB(), FColor(0x8A, 0x1C, 0x18, 0xFF));
	EXPECT_EQ(VandrelHudBottom::CastBarColour(EState::Interrupted).ToFColorSRGB(),
	          FColor(0x8A, 0x1C, 0x18, 0xFF));
	// One decimal place, and 1.25 must come out as 1.2, not 1.3. Negative and infinite times read
	// "0.0", so the text never shows a minus sign or "inf".
	const std::pair<double, const char*> Times[] = {{0.94, "0.9"},
	                                                {-0.2, "0.0"},
	                                                {1.25, "1.2"},
	                                                {12.0, "12.0"},
	                                                {std::numeric_limits<double>::infinity(), "0.0"}};
	for (const auto& [Seconds, Text] : Times)
	{
		EXPECT_EQ(Str(VandrelHudBottom::CastTimeText(Seconds)), Text) << Seconds;
	}
}

TEST(VandrelHudBottom, ResourcePoolFiguresAndColour)
{
	FVandrelBar Bar;
	// The slots are out of order on purpose. The lowest slot number with a costing pool decides,
	// not the place in the array: slot 1 costs nothing, so slot 2's stamina comes before slot 3's
	// focus, although focus is listed first.
	Bar.Slots = {Slot(3, TEXT("focus"), 12), Slot(1, TEXT("none"), 0), Slot(2, TEXT("stamina"), 20)};
	FVandrelBar Free;
	Free.Slots = {Slot(0, TEXT("none"), 0)};
	struct FCase
	{
		const TCHAR* Word;
		const FVandrelBar* Bar;
		const TCHAR* Pool;
	};
	// A word that names a pool wins and needs no bar. An empty word, "none" or an unknown one
	// falls back to the bar, and with no bar or no costing slot the result is the none name. FName
	// treats "" and "none" as that same name.
	const FCase Cases[] = {
	    {TEXT("weave"), &Bar, TEXT("weave")}, {TEXT("stamina"), nullptr, TEXT("stamina")},
	    {TEXT(""), &Bar, TEXT("stamina")},    {TEXT("none"), &Bar, TEXT("stamina")},
	    {TEXT(""), nullptr, TEXT("")},        {TEXT("typo"), &Free, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelHudBottom::ResourcePool(FName(Case.Word), Case.Bar), FName(Case.Pool))
		    << FName(Case.Word).ToString().ToUtf8();
	}

	// Figures are rounded, 11.6 to 12, and a negative current value shows as 0. A maximum of 0 or
	// a NaN gives "--", as there is nothing to measure against.
	EXPECT_EQ(Str(VandrelHudBottom::PoolFigures(11.6f, 60.f)), "12 / 60");
	EXPECT_EQ(Str(VandrelHudBottom::PoolFigures(0.f, 0.f)), "--");
	EXPECT_EQ(Str(VandrelHudBottom::PoolFigures(-3.f, 45.f)), "0 / 45");
	EXPECT_EQ(Str(VandrelHudBottom::PoolFigures(std::nanf(""), 45.f)), "--");
	EXPECT_EQ(VandrelHudBottom::PoolColour(FName(TEXT("weave"))), FLinearColor(0.f, 0.f, 1.f, 1.f));
	EXPECT_EQ(VandrelHudBottom::PoolColour(FName(TEXT("focus"))).ToFColorSRGB(),
	          FColor(0xFF, 0x80, 0x40, 0xFF));
	EXPECT_EQ(VandrelHudBottom::PoolColour(FName(TEXT("stamina"))), FLinearColor(1.f, 1.f, 0.f, 1.f));

	TArray<float> Pools;
	VandrelPools::SetPoolValues(Pools, VandrelPools::StaminaName(), 10.f, 60.f);
	VandrelPools::SetPoolValues(Pools, VandrelPools::WeaveName(), 90.f, 100.f);
	const FVandrelHudResourceView Stamina =
	    VandrelHudBottom::ResourceBarView(FName(TEXT("stamina")), nullptr, Pools);
	EXPECT_EQ(Stamina.Pool, VandrelPools::StaminaName());
	EXPECT_EQ(Str(Stamina.Figures), "10 / 60");
	// 10 of 60 is 16.67 percent, rounded to 17.
	EXPECT_EQ(Stamina.Percent, 17);
	EXPECT_EQ(Stamina.Colour, FLinearColor(1.f, 1.f, 0.f, 1.f));
	const FVandrelHudResourceView Weave =
	    VandrelHudBottom::ResourceBarView(FName(TEXT("weave")), nullptr, Pools);
	EXPECT_EQ(Str(Weave.Figures), "90 / 100");
	EXPECT_EQ(Weave.Percent, 90);
	// With neither a word nor a bar there is no pool, and the figures stay empty instead of
	// showing "--".
	const FVandrelHudResourceView Nothing = VandrelHudBottom::ResourceBarView(FName(), nullptr, Pools);
	EXPECT_TRUE(Nothing.Pool.IsNone());
	EXPECT_TRUE(Nothing.Figures.IsEmpty());

	// A pool array that was not written yet is empty. Reading it must give 0 of 0, not index past
	// its end.
	const FVandrelHudPoolReading Unwritten =
	    VandrelHudBottom::ReadPool(TArray<float>(), VandrelPools::FocusName());
	EXPECT_EQ(Unwritten.Current, 0.f);
	EXPECT_EQ(Unwritten.Maximum, 0.f);
	// Only stamina and weave were set above, so health reads a maximum of 0 and doesn't pick up
	// another pool's values.
	const FVandrelHudPoolReading Health = VandrelHudBottom::ReadPool(Pools, VandrelPools::HealthName());
	EXPECT_EQ(Health.Maximum, 0.f);
	EXPECT_EQ(Str(VandrelHudBottom::SwipePercentParameter().ToString()), "Percent");
	EXPECT_EQ(Str(VandrelHudBottom::SwipeFlashParameter().ToString()), "Flash");
}

TEST(VandrelHudBottom, FitColumnShrinksTheBottomRowAsOneBetweenChatAndGlyphs)
{
	struct FCase
	{
		const char* What;
		float HudWidth;
		float ChatEnd;
		float GlyphStart;
		float Scale;
		float Shift;
	};
	// The column is 1136 wide and the margin 16. At 2743 a centred column runs from 803.5 to
	// 1939.5 and clears both neighbours, so nothing moves. At 2469 it would end at 1802.5, past
	// 1806 - 16 = 1790, but 1136 + 32 still fits between 504 and 1806; it keeps its size and moves
	// to their middle, 1155 - 1234.5 = -79.5.
	const FCase Cases[] = {
	    {"16:9", 2743.f, 504.f, 2080.f, 1.f, 0.f},
	    {"16:10", 2469.f, 504.f, 1806.f, 1.f, -79.5f},
	    // Narrower: the chat corner (504 wide), the column and the glyphs (663
	    // wide) take one scale that leaves the two margins, and the column is
	    // centred between the shrunk neighbours.
	    {"4:3", 2057.f, 504.f, 1394.f, 2025.f / 2303.f, -69.903387f},
	    {"5:4", 1929.f, 504.f, 1266.f, 1897.f / 2303.f, -65.484802f},
	    {"narrow", 1200.f, 504.f, 700.f, 1168.f / 2140.f, 1.0915888f},
	    {"all zero", 0.f, 0.f, 0.f, 1.f, 0.f},
	    // A chat corner that meets the glyphs shrinks with them.
	    {"chat past the glyphs", 2057.f, 1400.f, 1394.f, 2025.f / 3199.f, 233.2643f},
	    {"not a number", std::nanf(""), 504.f, 1394.f, 1.f, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelHudColumnFit Fit =
		    VandrelHudBottom::FitColumn(Case.HudWidth, Case.ChatEnd, Case.GlyphStart, 1136.f, 16.f);
		EXPECT_FLOAT_EQ(Fit.Scale, Case.Scale) << Case.What;
		EXPECT_NEAR(Fit.Shift, Case.Shift, 1e-3) << Case.What;
	}
	// A negative margin counts as none.
	const FVandrelHudColumnFit Loose = VandrelHudBottom::FitColumn(2057.f, 504.f, 1394.f, 1136.f, -16.f);
	// Without margins the whole 2057 is shared out. Using -16 as it stands would give 2089 / 2303
	// and push the row off the screen.
	EXPECT_FLOAT_EQ(Loose.Scale, 2057.f / 2303.f);
}

TEST(VandrelHudFrames, ExperienceCaptionAndFraction)
{
	// Level 8 runs from 2339 to 2904 on this curve, a span of 565, so a total of 2480 lies 141
	// into it.
	FVandrelExperience Curve = FVandrelExperience::FromTotal(2480, 8, true, 1.62, 40);
	Curve.Version = 1;
	FVandrelExperience Capped = FVandrelExperience::FromTotal(99999, 40, true, 1.62, 40);
	Capped.Version = 2;
	FVandrelExperience NoCurve = FVandrelExperience::FromTotal(12400, 8, false, 0.0, 0);
	NoCurve.Version = 1;
	FVandrelExperience Unread = Curve;
	// Version 0 stands for nothing read yet. The caption stays empty then, although the figures
	// are there and the fraction is still worked out from them.
	Unread.Version = 0;
	FVandrelExperience Below = Curve;
	Below.Total = Curve.LevelFloor - 5; // a total under its level's floor
	FVandrelExperience Past = Curve;
	Past.Total = Curve.NextLevelAt + 1000;
	struct FCase
	{
		const char* What;
		FVandrelExperience Experience;
		const char* Caption;
		float Fraction;
	};
	// Progress is held between 0 and the span: 5 below the floor reads 0 and 1000 past the next
	// level reads 565 of 565. Without a curve there is no span, so the bare total is shown,
	// grouped by thousands, and the bar stays empty.
	const FCase Cases[] = {
	    {"on the curve", Curve, "141 / 565 XP", 141.f / 565.f},
	    {"at the cap", Capped, "Level cap", 1.f},
	    {"no curve", NoCurve, "12,400 XP", 0.f},
	    {"nothing read", Unread, "", 141.f / 565.f},
	    {"below the floor", Below, "0 / 565 XP", 0.f},
	    {"past the span", Past, "565 / 565 XP", 1.f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Str(VandrelHudFrames::ExperienceCaption(Case.Experience)), Case.Caption) << Case.What;
		EXPECT_FLOAT_EQ(VandrelHudFrames::ExperienceFraction(Case.Experience), Case.Fraction) << Case.What;
	}

	// The smallest int64 has no positive counterpart in the type, so negating it first would
	// overflow. The row makes sure its digits are still grouped.
	const std::pair<int64, const char*> Groups[] = {
	    {1500, "1,500"},
	    {0, "0"},
	    {999, "999"},
	    {-1234567, "-1,234,567"},
	    {std::numeric_limits<int64>::min(), "-9,223,372,036,854,775,808"}};
	for (const auto& [Value, Text] : Groups)
	{
		EXPECT_EQ(Str(VandrelUIText::GroupThousands(Value)), Text) << Value;
	}
}

TEST(VandrelHudFrames, ZoneTitleOpacityBandAndAnnouncement)
{
	struct FCase
	{
		double Seconds;
		double In;
		double Hold;
		double Out;
		float Opacity;
	};
	// With 1 s in, 4 s hold and 2 s out, the title is full from 1.0 to 5.0 and gone at 7.0; 6.0 is
	// halfway through the fade out and gives 0.5. A fade in of zero or less starts at full
	// opacity, without a division by zero. Three zeros show nothing at all.
	const FCase Cases[] = {
	    {-0.1, 1, 4, 2, 0.f}, {0.0, 1, 4, 2, 0.f},  {0.5, 1, 4, 2, 0.5f}, {1.0, 1, 4, 2, 1.f},
	    {4.9, 1, 4, 2, 1.f},  {6.0, 1, 4, 2, 0.5f}, {7.0, 1, 4, 2, 0.f},  {9.0, 1, 4, 2, 0.f},
	    {0.0, 0, 4, 2, 1.f},  {0.0, 0, 0, 0, 0.f},  {0.0, -1, 0, 2, 1.f}, {std::nan(""), 1, 4, 2, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FLOAT_EQ(VandrelHudFrames::ZoneTitleOpacity(Case.Seconds, Case.In, Case.Hold, Case.Out),
		                Case.Opacity)
		    << Case.Seconds << " with " << Case.In << "/" << Case.Hold << "/" << Case.Out;
	}

	// A band needs both ends, in order. Equal ends read as a single level; a zero at either end or
	// a minimum above the maximum gives an empty text.
	EXPECT_EQ(Str(VandrelWorldMap::RegionBandText(1, 15)), "Levels 1-15");
	EXPECT_EQ(Str(VandrelWorldMap::RegionBandText(7, 7)), "Level 7");
	EXPECT_EQ(Str(VandrelWorldMap::RegionBandText(0, 15)), "");
	EXPECT_EQ(Str(VandrelWorldMap::RegionBandText(5, 0)), "");
	EXPECT_EQ(Str(VandrelWorldMap::RegionBandText(9, 3)), "");

	const FName Dezazar(TEXT("dezazar"));
	// Announced on a change into a named region. Staying in the same region or leaving for none
	// announces nothing.
	EXPECT_TRUE(VandrelHudFrames::ShouldAnnounceRegion(FName(), Dezazar, TEXT("Reedhaven")));
	EXPECT_FALSE(VandrelHudFrames::ShouldAnnounceRegion(Dezazar, Dezazar, TEXT("Reedhaven")));
	EXPECT_FALSE(VandrelHudFrames::ShouldAnnounceRegion(FName(), Dezazar, TEXT(""))); // no name yet
	EXPECT_FALSE(VandrelHudFrames::ShouldAnnounceRegion(Dezazar, FName(), TEXT("Reedhaven")));
}

TEST(VandrelHudTarget, LevelWordsAndRangeJudgement)
{
	EXPECT_EQ(Str(VandrelHudTarget::TargetLevelWords(false, 4)), "Level 4");
	// Death comes before the level, which is not shown even though it is known.
	EXPECT_EQ(Str(VandrelHudTarget::TargetLevelWords(true, 4)), "Dead");
	// Level 0 gives no words rather than "Level 0".
	EXPECT_EQ(Str(VandrelHudTarget::TargetLevelWords(false, 0)), "");
	EXPECT_EQ(Str(VandrelHudTarget::PlateLevelWords(8)), "Level 8");

	struct FCase
	{
		const char* What;
		const TCHAR* Kind;
		bool bSelected;
		bool bAllows;
		double DistanceCm;
		float MinM;
		float RangeM;
		bool bOut;
	};
	// Distances are in centimetres, the two limits in metres. Both limits belong to the allowed
	// range: 4000 cm at a reach of 40 m and 500 cm at a minimum of 5 m are in. Where distance
	// can't be the reason, the slot isn't tinted however far the target is: no selection, a target
	// the kind refuses, a self ability, no kind or no reach.
	const FCase Cases[] = {
	    {"at the reach", TEXT("enemy"), true, true, 4000.0, 0.f, 40.f, false},
	    {"past the reach", TEXT("enemy"), true, true, 4100.0, 0.f, 40.f, true},
	    {"the slot's own reach", TEXT("enemy"), true, true, 4000.0, 0.f, 25.f, true},
	    {"inside the minimum", TEXT("enemy"), true, true, 400.0, 5.f, 40.f, true},
	    {"at the minimum", TEXT("enemy"), true, true, 500.0, 5.f, 40.f, false},
	    {"an ally far", TEXT("ally"), true, true, 4100.0, 0.f, 40.f, true},
	    {"an ally the kind refuses", TEXT("ally"), true, false, 4100.0, 0.f, 40.f, false},
	    {"no selection", TEXT("enemy"), false, true, 9000.0, 0.f, 40.f, false},
	    {"a self ability", TEXT("self"), true, true, 9000.0, 0.f, 40.f, false},
	    {"no kind", TEXT(""), true, true, 9000.0, 0.f, 40.f, false},
	    {"no reach", TEXT("enemy"), true, true, 9000.0, 0.f, 0.f, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelHudTarget::IsSlotOutOfRange(FName(Case.Kind), Case.bSelected, Case.bAllows,
		                                             Case.DistanceCm, Case.MinM, Case.RangeM),
		          Case.bOut)
		    << Case.What;
	}
}

// The tint says out of range exactly where the zone refuses a cast for its
// range: the zone's facts of an enemy target in front and in sight, at distances
// on both sides of each boundary, with ranges whose centimetres are not whole.
TEST(VandrelHudTarget, TheRangeTintAgreesWithTheZonesCastJudgement)
{
	// Fractions such as 12.7 have no exact float, so the two sides agree at the limit only if they
	// convert metres alike. In the fourth pair the minimum lies beyond the reach, which leaves no
	// distance in range.
	const float Ranges[][2] = {{0.f, 40.f}, {5.f, 40.f}, {0.3f, 12.7f}, {2.5f, 0.35f}, {0.f, 33.33f}};
	for (const auto& Range : Ranges)
	{
		const float MinM = Range[0];
		const float RangeM = Range[1];
		for (const double Edge : {MinM * 100.0, RangeM * 100.0, 0.0, 9000.0})
		{
			// Steps from a whole centimetre down to a millionth, on both sides and on the limit
			// itself.
			for (const double Step : {-1.0, -1e-3, -1e-6, 0.0, 1e-6, 1e-3, 1.0})
			{
				// Stops at zero, since an edge of 0 with a step back would give a negative
				// distance.
				const double DistanceCm = std::max(0.0, Edge + Step);
				FVandrelTargetFacts Facts;
				Facts.Kind = EVandrelTargetKind::Creature;
				// This fact and the facing and sight below are set to pass, so the range is the
				// one thing left to refuse.
				Facts.bSentToRequester = true;
				// The facts hold a float while the tint is given the double. Near 4000 a float
				// moves in steps of about 0.00024, so 4000.000001 becomes 4000 and the zone allows
				// it; the tint has to do the same.
				Facts.DistanceCentimetres = static_cast<float>(DistanceCm);
				Facts.MinimumRangeCentimetres = VandrelCombat::RangeCentimetres(MinM);
				Facts.ReachCentimetres = VandrelCombat::RangeCentimetres(RangeM);
				Facts.bFacingOk = true;
				Facts.bInSight = true;
				// Null means that the zone has no objection.
				const TCHAR* Word = VandrelCombat::TargetReason(Facts);
				const FString Said = Word != nullptr ? FString(Word) : FString();
				const bool bZoneRefuses = Said == TEXT("too_close") || Said == TEXT("out_of_range");
				// Guards the comparison below: a refusal for some other reason would count as in
				// range and hide a badly set up case.
				EXPECT_TRUE(Word == nullptr || bZoneRefuses) << Str(Said);
				EXPECT_EQ(VandrelHudTarget::IsSlotOutOfRange(FName(TEXT("enemy")), true, true, DistanceCm,
				                                             MinM, RangeM),
				          bZoneRefuses)
				    << "distance " << DistanceCm << " cm, minimum " << MinM << " m, reach " << RangeM << " m";
			}
		}
	}
}

TEST(VandrelHudFrames, PreviewExperienceAndTheQuestLogsPreviewJournals)
{
	struct FCase
	{
		const char* What;
		int32 Level;
		double Share;
		bool bCurve;
		double Exponent;
		int32 Cap;
		int32 Version;
		int64 Total;
		const char* Caption;
	};
	// On the square curve level 8 runs from 4,900 to 6,400; a quarter of those 1,500 is 375, so
	// the total is 5,275. A missing curve, exponent or cap leaves the version at 0 and the caption
	// empty. At the cap the share doesn't matter, and a negative share counts as 0. A Total of -1
	// marks a row whose total isn't compared.
	const FCase Cases[] = {
	    {"a quarter on a square curve", 8, 0.25, true, 2.0, 40, 1, 5275, "375 / 1,500 XP"},
	    {"the bundle's curve", 8, 0.25, true, 1.62, 40, 1, 2480, "141 / 565 XP"},
	    {"no curve", 8, 0.25, false, 2.0, 40, 0, 0, ""},
	    {"no exponent", 8, 0.25, true, 0.0, 40, 0, 0, ""},
	    {"no cap", 8, 0.25, true, 2.0, 0, 0, 0, ""},
	    {"at the cap", 40, 0.25, true, 2.0, 40, 1, -1, "Level cap"},
	    {"a share below nothing", 8, -1.0, true, 2.0, 40, 1, 4900, "0 / 1,500 XP"},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelExperience Experience =
		    VandrelHudFrames::PreviewExperience(Case.Level, Case.Share, Case.bCurve, Case.Exponent, Case.Cap);
		EXPECT_EQ(Experience.Version, Case.Version) << Case.What;
		if (Case.Total >= 0)
		{
			EXPECT_EQ(Experience.Total, Case.Total) << Case.What;
		}
		EXPECT_EQ(Str(VandrelHudFrames::ExperienceCaption(Experience)), Case.Caption) << Case.What;
	}
	EXPECT_FLOAT_EQ(
	    VandrelHudFrames::ExperienceFraction(VandrelHudFrames::PreviewExperience(8, 0.25, true, 2.0, 40)),
	    0.25f);

	// The quest log's picture modes change the journal and its version; others nothing.
	FVandrelJournalSnapshot Journal;
	// Filled in completely before the next AddDefaulted_GetRef on Quests, which may move the array
	// and leave this reference dangling.
	FVandrelJournalQuest& Arrival = Journal.Quests.AddDefaulted_GetRef();
	Arrival.QuestId = FName(TEXT("q_dezazar_arrival"));
	Arrival.State = FName(TEXT("active"));
	FVandrelJournalStep& Step = Arrival.Steps.AddDefaulted_GetRef();
	Step.RequiredCount = 5;
	Step.Current = 2;
	// A second active quest, there to show that the completed mode doesn't finish the whole
	// journal.
	FVandrelJournalQuest& Other = Journal.Quests.AddDefaulted_GetRef();
	Other.QuestId = FName(TEXT("q_other"));
	Other.State = FName(TEXT("active"));
	Journal.Version = 3;
	// The calls below work on the same journal one after the other, so each version and count
	// builds on the one before. "tracker" is not one of the log's modes and leaves version 3 as it
	// is.
	VandrelHudFrames::StageQuestLogPreviewJournal(TEXT("tracker"), Journal);
	EXPECT_EQ(Journal.Version, 3);
	EXPECT_EQ(Journal.Quests[0].State, FName(TEXT("active")));
	VandrelHudFrames::StageQuestLogPreviewJournal(TEXT("completed"), Journal);
	EXPECT_EQ(Journal.Version, 4);
	EXPECT_EQ(Journal.Quests[0].State, FName(TEXT("completed")));
	// Completing a quest also fills its steps: the count goes from 2 to the required 5 and the
	// step is marked satisfied, so quest and steps agree.
	EXPECT_EQ(Journal.Quests[0].Steps[0].Current, 5);
	EXPECT_TRUE(Journal.Quests[0].Steps[0].bSatisfied);
	EXPECT_EQ(Journal.Quests[1].State, FName(TEXT("active")));
	VandrelHudFrames::StageQuestLogPreviewJournal(TEXT("long"), Journal);
	EXPECT_EQ(Journal.Version, 5);
	// The long mode adds 14 quests behind the 2 that were there. The preview numbers start at 1,
	// so index 2 holds number 1 and index 15 number 14.
	ASSERT_EQ(Journal.Quests.Num(), 16);
	EXPECT_EQ(Journal.Quests[2].QuestId, FName(TEXT("q_preview_1")));
	EXPECT_EQ(Str(Journal.Quests[15].Name), "Preview quest 14");
	EXPECT_EQ(Journal.Quests[15].MinLevel, 14);
	ASSERT_EQ(Journal.Quests[15].Steps.Num(), 1);
	EXPECT_EQ(Str(Journal.Quests[15].Steps[0].Text), "A stubbed step.");
	EXPECT_EQ(Journal.Quests[15].Steps[0].Kind, FName(TEXT("explore")));
	EXPECT_FALSE(Journal.Quests[15].Steps[0].bSatisfied);
}
