// The main menu's pure rules over their whole input space.

#include "VandrelMenuRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Compares screens by name, so a failed expectation prints the enumerator's word rather than its
// number.
std::string Name(EVandrelMenuScreen Screen)
{
	return StaticEnum<EVandrelMenuScreen>()->GetNameStringByValue(static_cast<int64>(Screen)).ToUtf8();
}
} // namespace

TEST(VandrelMenuRules, DecideWeighsZoneThenSignInThenCreatorThenSelection)
{
	// Guards the loops themselves: 2 * 2 * 2 * 3 * 2 = 48 combinations, so a value dropped from a
	// list fails the test instead of quietly narrowing it.
	int Cases = 0;
	for (bool bInZone : {false, true})
	{
		for (bool bSignedIn : {false, true})
		{
			for (bool bCreate : {false, true})
			{
				for (int32 Count : {0, 1, 2})
				{
					for (bool bSelected : {false, true})
					{
						++Cases;
						const EVandrelMenuScreen Got =
						    VandrelMenu::Decide(bInZone, bSignedIn, bCreate, Count, bSelected);
						// The order of this chain is the rule under test. Out of a zone, signed
						// in, with no creator asked for, a count of 0 and a selection set, the
						// answer is CharacterCreate, because the empty roster is weighed before
						// the selection.
						EVandrelMenuScreen Want = EVandrelMenuScreen::CharacterSelect;
						if (bInZone)
						{
							Want = EVandrelMenuScreen::Play;
						}
						else if (!bSignedIn)
						{
							Want = EVandrelMenuScreen::Login;
						}
						else if (bCreate || Count == 0)
						{
							Want = EVandrelMenuScreen::CharacterCreate;
						}
						else if (bSelected)
						{
							Want = EVandrelMenuScreen::Play;
						}
						EXPECT_EQ(Name(Got), Name(Want))
						    << "zone " << bInZone << " signed in " << bSignedIn << " create " << bCreate
						    << " count " << Count << " selected " << bSelected;
						// Settings is never an outcome of the decision, whatever the inputs.
						EXPECT_NE(Got, EVandrelMenuScreen::Settings);
					}
				}
			}
		}
	}
	EXPECT_EQ(Cases, 48);
}

TEST(VandrelMenuRules, AnotherCharacterIsOfferedOnlyOutOfAZoneWithOne)
{
	struct FCase
	{
		bool bInZone;
		int32 Count;
		bool bWant;
	};
	// In a zone the count makes no difference; out of one, a single character is already enough.
	for (const FCase& Case : {FCase{true, 0, false}, FCase{true, 1, false}, FCase{true, 2, false},
	                          FCase{false, 0, false}, FCase{false, 1, true}, FCase{false, 2, true}})
	{
		EXPECT_EQ(VandrelMenu::CanChangeCharacter(Case.bInZone, Case.Count), Case.bWant)
		    << "zone " << Case.bInZone << " count " << Case.Count;
	}
}

TEST(VandrelMenuRules, ChromeDropsThePaintingOnlyOverTheCharacterStage)
{
	int Unpainted = 0;
	// Walks the enum by its raw values, so a screen numbered above 13 is covered only once this
	// bound is raised.
	for (int32 Value = 0; Value <= 13; ++Value)
	{
		const EVandrelMenuScreen Screen = static_cast<EVandrelMenuScreen>(Value);
		const FVandrelMenuChrome Chrome = VandrelMenu::ChromeFor(Screen);
		const bool bCreator = Screen == EVandrelMenuScreen::CharacterCreate;
		const bool bStage = bCreator || Screen == EVandrelMenuScreen::CharacterSelect;
		const bool bWashed = Screen == EVandrelMenuScreen::Play || Screen == EVandrelMenuScreen::Settings ||
		                     Screen == EVandrelMenuScreen::Crafting;
		Unpainted += Chrome.bPainting ? 0 : 1;
		EXPECT_EQ(Chrome.bPainting, !bStage) << Name(Screen);
		EXPECT_EQ(Chrome.bWash, bWashed) << Name(Screen);
		EXPECT_EQ(Chrome.bRail, !bCreator) << Name(Screen);
		EXPECT_EQ(Chrome.bFooter, !bCreator) << Name(Screen);
		EXPECT_EQ(Chrome.bInset, !bCreator) << Name(Screen);
	}
	// Shows that both stage screens were really visited: if one had a value outside 0..13, the
	// checks above would pass and this count would be 1.
	EXPECT_EQ(Unpainted, 2);
}

TEST(VandrelMenuRules, FitKeepsTheDesignInsideEveryWindowAtEveryInterfaceScale)
{
	const FVector2D Design(1913.0, 1076.0);
	for (const FVector2D Window : {FVector2D(1280, 720), FVector2D(1920, 1080), FVector2D(1920, 1200),
	                               FVector2D(960, 720), FVector2D(2560, 1080)})
	{
		// The shorter side over 1080: 1280x720 and 960x720 both give 2/3, and 2560x1080 gives 1.
		const double BaseDpi = std::min(Window.X, Window.Y) / 1080.0;
		const double FitAtOne = VandrelMenu::Fit(Window, BaseDpi, 1.0, Design).Fit;
		for (const double Scale : {0.7, 1.0, 1.5, 2.0})
		{
			const double Dpi = BaseDpi * Scale;
			const FVandrelMenuFit Fit = VandrelMenu::Fit(Window, Dpi, Scale, Design);
			const std::string Where =
			    std::to_string(Window.X) + "x" + std::to_string(Window.Y) + " at " + std::to_string(Scale);
			// The interface scale is already inside Dpi, so Fit has to take it out again;
			// otherwise a player's scale of 2.0 would change how far the design shrinks.
			EXPECT_NEAR(Fit.Fit, FitAtOne, 1e-9) << Where;
			EXPECT_LE(Fit.Fit, 1.0) << Where;
			// The box is in design units, so fit and DPI together must bring it back to window
			// pixels. At 1280x720 with a DPI of 2/3 and a fit of 1 the box is 1920x1080, and 1920
			// * 2/3 = 1280.
			EXPECT_NEAR(Fit.Box.X * Fit.Fit * Dpi, Window.X, 0.0001) << Where;
			EXPECT_NEAR(Fit.Box.Y * Fit.Fit * Dpi, Window.Y, 0.0001) << Where;
		}
	}

	struct FCase
	{
		FVector2D Window;
		double Dpi;
		bool bShrinks;
	};
	// Dividing the window by the DPI gives the room in design units. 1280x720 gives 1920x1080,
	// which holds 1913x1076; 960x720 gives only 1440 across, so the design shrinks; 2560x1080 has
	// width to spare.
	for (const FCase& Case :
	     {FCase{FVector2D(1280, 720), 2.0 / 3.0, false}, FCase{FVector2D(960, 720), 2.0 / 3.0, true},
	      FCase{FVector2D(2560, 1080), 1.0, false}})
	{
		const double Fit = VandrelMenu::Fit(Case.Window, Case.Dpi, 1.0, Design).Fit;
		if (Case.bShrinks)
		{
			EXPECT_LT(Fit, 1.0) << Case.Window.X;
		}
		else
		{
			EXPECT_DOUBLE_EQ(Fit, 1.0) << Case.Window.X;
		}
	}

	// Scales that are not positive leave the design as it is.
	const FVandrelMenuFit Flat = VandrelMenu::Fit(FVector2D(1280, 720), 0.0, 1.0, Design);
	EXPECT_DOUBLE_EQ(Flat.Fit, 1.0);
	EXPECT_EQ(Flat.Box, Design);
}

TEST(VandrelMenuRules, CardInsetPutsTheCardEdgeAtItsFractionOfTheBox)
{
	const double Design = 1913.0;
	const double Fraction = VandrelMenu::CardInsetFraction;
	// A box no wider than the design has no spare width to share out, and a design width of 0 also
	// gives no inset.
	EXPECT_DOUBLE_EQ(VandrelMenu::CardInset(Design, Design, Fraction), 0.0);
	EXPECT_DOUBLE_EQ(VandrelMenu::CardInset(Design / 2.0, Design, Fraction), 0.0);
	EXPECT_DOUBLE_EQ(VandrelMenu::CardInset(3000.0, 0.0, Fraction), 0.0);
	for (const double Times : {1.1, 1.43, 2.0, 3.0})
	{
		const double Box = Design * Times;
		// Solved for the inset this is Fraction * (Box - Design), so at twice the design width the
		// inset is Fraction * 1913.
		const double Edge = VandrelMenu::CardInset(Box, Design, Fraction) + Fraction * Design;
		EXPECT_NEAR(Edge, Fraction * Box, 1e-9) << Times;
	}
	// The fraction is clamped into 0..1.
	EXPECT_DOUBLE_EQ(VandrelMenu::CardInset(2 * Design, Design, 1.5), Design);
	// Clamped to 0 the inset vanishes, while 1.5 above is clamped to 1 and gives 3826 - 1913 =
	// 1913.
	EXPECT_DOUBLE_EQ(VandrelMenu::CardInset(2 * Design, Design, -0.5), 0.0);
}

TEST(VandrelMenuRules, ASummaryIsCutAtItsLastSpacePastTheMiddleElseAtTheLimit)
{
	// 30 letters, a space at index 30, then more words: 60 characters in all.
	const FString SpaceAt30 = FString::ChrN(30, TEXT('a')) + TEXT(" ") + FString::ChrN(29, TEXT('b'));
	// One space only, at index 10.
	const FString SpaceAt10 = FString::ChrN(10, TEXT('a')) + TEXT(" ") + FString::ChrN(49, TEXT('b'));
	// The last space within the first 48 is at 24, exactly the middle: not past it.
	const FString SpaceAt24 = FString::ChrN(24, TEXT('a')) + TEXT(" ") + FString::ChrN(35, TEXT('b'));
	// 20 + 1 + 27 = 48 characters, exactly the limit, so it comes back whole. One more letter
	// forces a cut, and its space at 20 is not past 24, so the cut falls at 48.
	const FString Fits = FString::ChrN(20, TEXT('a')) + TEXT(" ") + FString::ChrN(27, TEXT('b'));
	struct FCase
	{
		FString Text;
		int32 Max;
		FString Want;
	};
	// The three dots come on top of the limit, so a hard cut at 48 yields 51 characters. A limit
	// of zero or less means no cutting.
	const FCase Cases[] = {
	    {SpaceAt30, 48, FString::ChrN(30, TEXT('a')) + TEXT("...")},
	    {SpaceAt10, 48, SpaceAt10.Left(48) + TEXT("...")},
	    {SpaceAt24, 48, SpaceAt24.Left(48) + TEXT("...")},
	    {Fits, 48, Fits},
	    {Fits + TEXT("c"), 48, Fits + TEXT("...")},
	    {SpaceAt30, 0, SpaceAt30},
	    {SpaceAt30, -5, SpaceAt30},
	    {TEXT(""), 48, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelMenu::CutSummary(Case.Text, Case.Max), Case.Want)
		    << Case.Text.ToUtf8() << " at " << Case.Max;
	}
}
