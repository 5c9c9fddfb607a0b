/*
 * Turns cooldown clocks into what a tile draws, and cast answers into clock changes. ApplyAnswer
 * writes EndsAt and TotalSeconds; TileCooldown reads them through RemainingMs and TotalMs and
 * compares the fractions. No clock is ticked down: the time left is derived from EndsAt and Now,
 * so Now must come from the same clock in both.
 */
#include "VandrelHudBar.h"

#include "VandrelCastAnswer.h"

#include <cmath>

namespace VandrelHudBar
{
int32 RoundHalfUp(float X)
{
	// 2.5 becomes 3 and -2.5 becomes -2; a bare cast would truncate toward zero instead of
	// flooring.
	return static_cast<int32>(std::floor(X + 0.5f));
}

float CooldownFraction(int64 RemainingMs, int64 TotalMs)
{
	if (TotalMs < 1 || RemainingMs < 1 || RemainingMs > TotalMs)
	{
		return 0.f;
	}
	return static_cast<float>(static_cast<double>(RemainingMs) / static_cast<double>(TotalMs));
}

int64 CountdownSeconds(int64 RemainingMs)
{
	return RemainingMs < 1 ? 0 : (RemainingMs + 999) / 1000;
}

bool CooldownEnded(int64 PreviousMs, int64 CurrentMs)
{
	return PreviousMs >= 1 && CurrentMs <= 0;
}

float FlashAlpha(double ElapsedSeconds, double LengthSeconds)
{
	// Written as negated comparisons so that a NaN also gives 0.
	if (!(LengthSeconds > 0.0) || !(ElapsedSeconds >= 0.0) || !(ElapsedSeconds < LengthSeconds))
	{
		return 0.f;
	}
	return static_cast<float>(1.0 - ElapsedSeconds / LengthSeconds);
}

int64 RemainingMs(const FVandrelHudCooldownClock& Clock, double Now)
{
	if (!(Clock.TotalSeconds > 0.0))
	{
		return 0;
	}
	const double Left = Clock.EndsAt - Now;
	return Left > 0.0 ? static_cast<int64>(Left * 1000.0) : 0;
}

int64 TotalMs(const FVandrelHudCooldownClock& Clock)
{
	return Clock.TotalSeconds > 0.0 ? static_cast<int64>(Clock.TotalSeconds * 1000.0) : 0;
}

FVandrelHudTileCooldown TileCooldown(bool bFilled, const FVandrelHudCooldownClock& Own,
                                     const FVandrelHudCooldownClock& Global, double Now)
{
	const int64 OwnLeft = RemainingMs(Own, Now);
	const int64 GlobalLeft = RemainingMs(Global, Now);
	const float OwnFraction = CooldownFraction(OwnLeft, TotalMs(Own));
	const float GlobalFraction = CooldownFraction(GlobalLeft, TotalMs(Global));
	FVandrelHudTileCooldown Drawn;
	// Own at 6000 of 10000 ms (0.6) loses to global at 1200 of 1500 ms (0.8), although it has
	// longer to run; a tie stays with its own.
	if (bFilled && GlobalFraction > OwnFraction)
	{
		Drawn.Fraction = GlobalFraction;
		Drawn.DrawnRemainingMs = GlobalLeft;
		Drawn.bGlobal = true;
		return Drawn;
	}
	Drawn.Fraction = OwnFraction;
	Drawn.DrawnRemainingMs = OwnLeft;
	return Drawn;
}

void ApplyAnswer(FVandrelHudCooldownClocks& Clocks, const FVandrelCastAnswer& Answer, double Now)
{
	// Guards the array index; with an unknown slot a Started answer still sets the global clock.
	const bool bSlotKnown = Answer.SlotNo >= 0 && Answer.SlotNo < SlotCount;
	if (Answer.Verdict == EVandrelCastVerdict::Started)
	{
		if (bSlotKnown)
		{
			FVandrelHudCooldownClock& Own = Clocks.Slots[Answer.SlotNo];
			Own.TotalSeconds = static_cast<double>(Answer.CooldownMs) / 1000.0;
			Own.EndsAt = Now + Own.TotalSeconds;
		}
		Clocks.Global.TotalSeconds = static_cast<double>(Answer.GcdMs) / 1000.0;
		Clocks.Global.EndsAt = Now + Clocks.Global.TotalSeconds;
		return;
	}
	if (Answer.Verdict == EVandrelCastVerdict::Landed || Answer.RemainingMs <= 0)
	{
		return;
	}
	FVandrelHudCooldownClock* Corrected = nullptr;
	if (Answer.Reason == FName(TEXT("on_cooldown")) && bSlotKnown)
	{
		Corrected = &Clocks.Slots[Answer.SlotNo];
	}
	else if (Answer.Reason == FName(TEXT("on_global_cooldown")))
	{
		Corrected = &Clocks.Global;
	}
	if (Corrected == nullptr)
	{
		return;
	}
	const double Left = static_cast<double>(Answer.RemainingMs) / 1000.0;
	// An answer of 4000 ms at Now 100 moves the end to 104; with a known total of 10 s the
	// fraction becomes 0.4.
	Corrected->EndsAt = Now + Left;
	// RemainingMs reports 0 for a clock without a total, whatever its end, so the time left
	// becomes the length here.
	if (Corrected->TotalSeconds <= 0.0)
	{
		Corrected->TotalSeconds = Left;
	}
}
} // namespace VandrelHudBar
