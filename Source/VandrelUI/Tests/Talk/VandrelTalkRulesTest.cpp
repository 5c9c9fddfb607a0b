// The conversation frame's rules that need no widget: when it closes by
// itself and how its rows are numbered.

#include "VandrelTalkClose.h"
#include "VandrelTalkFrame.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(VandrelTalkClose, TheFrameClosesPastReachAndMarginOrWhenThePersonIsGoneOrThePawnDies)
{
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	struct FCase
	{
		bool bPawn;
		bool bPerson;
		bool bReach;
		double Distance;
		double Reach;
		double Margin;
		bool bCloses;
	};
	// The frame closes when the distance is greater than reach plus margin: with 300 and 150, 450
	// stays open and 451 closes. A margin of -100 counts as 0, so 299 stays open and 301 closes.
	// Without a pawn or a known reach, or with a reach of 0, -1 or NaN, it stays open even at
	// 5000. A person who is gone closes it at distance 0, provided pawn and reach are there.
	const FCase Cases[] = {
	    {true, true, true, 200, 300, 150, false},   {true, true, true, 400, 300, 150, false},
	    {true, true, true, 450, 300, 150, false},   {true, true, true, 451, 300, 150, true},
	    {true, true, true, 301, 300, 0, true},      {true, true, true, 300, 300, 0, false},
	    {true, true, true, 299, 300, -100, false},  {true, true, true, 301, 300, -100, true},
	    {false, true, true, 5000, 300, 150, false}, {false, false, true, 0, 300, 150, false},
	    {true, true, false, 5000, 300, 150, false}, {true, false, false, 0, 300, 150, false},
	    {true, true, true, 5000, 0, 150, false},    {true, true, true, 5000, -1, 150, false},
	    {true, true, true, 5000, NaN, 150, false},  {true, false, true, 0, 300, 150, true},
	    {true, false, true, 0, 300, -100, true},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelTalkClose::ShouldCloseForDistance(Case.bPawn, Case.bPerson, Case.bReach,
		                                                   Case.Distance, Case.Reach, Case.Margin),
		          Case.bCloses)
		    << "pawn " << Case.bPawn << " person " << Case.bPerson << " reach " << Case.bReach << " at "
		    << Case.Distance << " of " << Case.Reach << " + " << Case.Margin;
	}
	struct FDeath
	{
		bool bPawn;
		bool bDead;
		bool bCloses;
	};
	// Death counts just where there is a pawn; the dead flag alone does not close the frame.
	for (const FDeath& Case : {FDeath{true, true, true}, FDeath{true, false, false},
	                           FDeath{false, true, false}, FDeath{false, false, false}})
	{
		EXPECT_EQ(VandrelTalkClose::ShouldCloseForDeath(Case.bPawn, Case.bDead), Case.bCloses)
		    << Case.bPawn << " " << Case.bDead;
	}
}

TEST(VandrelTalkFrame, RowsAreNumberedFromOneInPlainDigits)
{
	struct FCase
	{
		int32 Index;
		const char* Want;
	};
	// The number is the index plus one, without grouping: 1233 gives "1234." and not "1,234.". The
	// largest int32 needs a wider type before the addition, or it would overflow.
	for (const FCase& Case : {FCase{0, "1."}, FCase{7, "8."}, FCase{1233, "1234."}, FCase{-3, "-2."},
	                          FCase{MAX_int32, "2147483648."}})
	{
		EXPECT_EQ(VandrelTalkFrame::RowNumberText(Case.Index).ToString().ToUtf8(), Case.Want) << Case.Index;
	}
}
