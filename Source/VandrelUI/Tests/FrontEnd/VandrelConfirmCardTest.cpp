// The confirm card answers once: OKAY and Enter send, every other ending
// throws the press away unsent, and a bag broadcast cancels only when the bag
// really changed.

#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "VandrelBagSnapshot.h"
#include "VandrelConfirmWidget.h"
#include "VandrelHudTestGame.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Runs a table of endings, giving each row a new card and a new counter behind its send callback,
// then tries two cases outside the table: a broadcast that changes nothing and a Present with no
// controller.
TEST(VandrelConfirmCard, EachEndingSendsOnceOrNeverAndSaysWhy)
{
	FVandrelHudTestGame Game;
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	struct FCase
	{
		const char* What;
		std::function<void(UVandrelConfirmWidget&)> End;
		int32 Sent;
		const char* Line;
	};
	// The key is captured by value because the returned function runs after this call has ended.
	// The press goes through Game and ignores the card it is handed, so these rows also cover the
	// path from a key to the card.
	const auto Key = [&](const FKey& Pressed)
	{ return [&Game, Pressed](UVandrelConfirmWidget&) { Game.Press(Pressed); }; };
	const auto Bag = [State](int32 Version)
	{
		return [State, Version](UVandrelConfirmWidget& Card)
		{
			// Works on a copy with just the version altered, so the player state's own bag is
			// untouched and Held still matches it for the later cards.
			FVandrelBagSnapshot Snapshot = State->GetBag();
			Snapshot.Version = Version;
			Card.HandleBagChanged(Snapshot);
		};
	};
	const int32 Held = State->GetBag().Version;
	const FCase Cases[] = {
	    {"OKAY, twice",
	     [](UVandrelConfirmWidget& Card)
	     {
		     Card.HandleOkay();
		     Card.HandleOkay();
	     },
	     1, "Log: confirm: OKAY, the press is sent"},
	    {"Enter", Key(EKeys::Enter), 1, "Log: confirm: OKAY, the press is sent"},
	    {"Escape", Key(EKeys::Escape), 0, "Log: confirm: closed without sending (Escape)"},
	    {"CANCEL then OKAY",
	     [](UVandrelConfirmWidget& Card)
	     {
		     Card.HandleCancel();
		     Card.HandleOkay();
	     },
	     0, "Log: confirm: closed without sending (CANCEL)"},
	    {"a new bag version", Bag(Held + 1), 0,
	     "Log: confirm: closed without sending (the bag changed under it)"},
	};
	for (const FCase& Case : Cases)
	{
		// Two rows expect the same OKAY line, so a plain total would read 2 at the Enter row; the
		// growth since this count must be 1.
		const int32 LinesBefore = Game.CountUILines(Case.Line);
		int32 Sent = 0;
		UVandrelConfirmWidget* Card =
		    UVandrelConfirmWidget::Present(Game.Controller, FText::FromString(TEXT("Deepwater cuirass")),
		                                   FLinearColor(0.2f, 0.4f, 1.0f, 1.0f), [&Sent] { ++Sent; });
		ASSERT_NE(Card, nullptr) << Case.What;
		Game.Frame();
		Case.End(*Card);
		EXPECT_EQ(Sent, Case.Sent) << Case.What;
		EXPECT_EQ(Game.CountUILines(Case.Line) - LinesBefore, 1) << Case.What;
		EXPECT_FALSE(Card->IsInViewport()) << Case.What;
	}
	EXPECT_GE(Game.CountUILines("Log: confirm: \"Equipping Deepwater cuirass will bind it to you.\" is up"),
	          5);

	// The same bag version (an unrelated broadcast) leaves the card up.
	int32 Sent = 0;
	UVandrelConfirmWidget* Card = UVandrelConfirmWidget::Present(
	    Game.Controller, FText::FromString(TEXT("Reed bow")), {}, [&Sent] { ++Sent; });
	ASSERT_NE(Card, nullptr);
	Bag(Held)(*Card);
	EXPECT_TRUE(Card->IsInViewport());
	// OKAY still sends after the broadcast, so the card was left working and not merely visible.
	Card->HandleOkay();
	EXPECT_EQ(Sent, 1);

	// Nobody to ask: the press is never sent.
	EXPECT_EQ(
	    UVandrelConfirmWidget::Present(nullptr, FText::FromString(TEXT("Reed bow")), {}, [&Sent] { ++Sent; }),
	    nullptr);
	// Still the 1 from the card above, so the null Present did not run its callback.
	EXPECT_EQ(Sent, 1);
}
