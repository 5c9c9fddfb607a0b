// The realm health rules: what the sign-in card's meter and words show.

#include "VandrelRealmDirectory.h"

// Turns a realm's reported status word, its latency and its expiry into what the card draws: a
// status, a number of lit bars, a paint for each bar and a line of words. RealmStatusToDraw is the
// one step that looks at the age of a reading; the bar and word functions take the status they are
// given as it is. A parsed status therefore has to pass through it first, or an old reading would
// still be drawn as up or down. Nothing is stored, and the current time comes in as an argument.
EVandrelRealmStatus ParseRealmStatus(const FString& Word)
{
	if (Word.Equals(TEXT("up"), ESearchCase::CaseSensitive))
	{
		return EVandrelRealmStatus::Up;
	}
	if (Word.Equals(TEXT("down"), ESearchCase::CaseSensitive))
	{
		return EVandrelRealmStatus::Down;
	}
	return EVandrelRealmStatus::Unknown;
}

EVandrelRealmStatus RealmStatusToDraw(EVandrelRealmStatus Status, int32 LatencyMs,
                                      const FDateTime& StaleAfter, const FDateTime& Now)
{
	// An expiry of zero ticks counts as lapsed. The bound is exclusive, so a reading is already
	// stale at the moment Now equals StaleAfter.
	if (Status == EVandrelRealmStatus::Unknown || StaleAfter.GetTicks() == 0 || Now >= StaleAfter)
	{
		return EVandrelRealmStatus::Unknown;
	}
	// An untimed up and an unknown would draw the same picture.
	if (Status == EVandrelRealmStatus::Up && LatencyMs < 0)
	{
		return EVandrelRealmStatus::Unknown;
	}
	return Status;
}

int32 RealmLitBars(EVandrelRealmStatus Status, int32 LatencyMs)
{
	if (Status != EVandrelRealmStatus::Up || LatencyMs < 0)
	{
		return 0;
	}
	// The limits are inclusive: 60 ms lights 4 bars, 61 and 120 light 3, 250 lights 2 and 251
	// lights 1, so a timed up realm keeps at least one bar.
	if (LatencyMs <= 60)
	{
		return 4;
	}
	if (LatencyMs <= 120)
	{
		return 3;
	}
	return LatencyMs <= 250 ? 2 : 1;
}

EVandrelRealmBar RealmBarPaint(EVandrelRealmStatus Status, int32 BarIndex, int32 Lit)
{
	if (BarIndex < 0 || BarIndex > 3)
	{
		return EVandrelRealmBar::Rest;
	}
	switch (Status)
	{
	case EVandrelRealmStatus::Up:
		return BarIndex < Lit ? EVandrelRealmBar::Lit : EVandrelRealmBar::Rest;
	case EVandrelRealmStatus::Down:
		// Lit is ignored here. The single bad bar is what tells a down realm from an unknown one,
		// whose four bars all rest.
		return BarIndex == 0 ? EVandrelRealmBar::Bad : EVandrelRealmBar::Rest;
	default:
		return EVandrelRealmBar::Rest;
	}
}

TArray<EVandrelRealmBar> RealmBarPicture(EVandrelRealmStatus Status, int32 Lit)
{
	TArray<EVandrelRealmBar> Picture;
	for (int32 Bar = 0; Bar < 4; ++Bar)
	{
		Picture.Add(RealmBarPaint(Status, Bar, Lit));
	}
	return Picture;
}

FText RealmStatusWords(EVandrelRealmStatus Status, const FString& Reason)
{
	if (Status == EVandrelRealmStatus::Up)
	{
		return NSLOCTEXT("VandrelRealms", "RealmUp", "Online");
	}
	if (Status == EVandrelRealmStatus::Down)
	{
		return NSLOCTEXT("VandrelRealms", "RealmDown", "Not answering");
	}
	// Reason refines only a status that is neither up nor down; a word not listed here ends at the
	// general sentence.
	if (Reason.Equals(TEXT("not_probeable"), ESearchCase::CaseSensitive))
	{
		return NSLOCTEXT("VandrelRealms", "RealmNotProbeable", "Status not measured");
	}
	if (Reason.Equals(TEXT("never_observed"), ESearchCase::CaseSensitive))
	{
		return NSLOCTEXT("VandrelRealms", "RealmNeverObserved", "Status not measured yet");
	}
	if (Reason.Equals(TEXT("observation_stale"), ESearchCase::CaseSensitive))
	{
		return NSLOCTEXT("VandrelRealms", "RealmStale", "Status last measured too long ago");
	}
	return NSLOCTEXT("VandrelRealms", "RealmUnknown", "Status unknown");
}
