/*
 * Holds the menu's decisions as plain functions of their arguments: which screen is up, what
 * chrome surrounds it, how the design fits the viewport and where long text is cut. None of them
 * keeps state, so they can be called in any order and equal inputs give equal answers.
 */
#include "VandrelMenuRules.h"

#include <algorithm>

namespace VandrelMenu
{
// The order of the tests is the precedence: being in a zone wins even when not signed in, and with
// no characters the create screen is chosen even if bHasSelection is true.
EVandrelMenuScreen Decide(bool bInZone, bool bSignedIn, bool bCreateRequested, int32 CharacterCount,
                          bool bHasSelection)
{
	if (bInZone)
	{
		return EVandrelMenuScreen::Play;
	}
	if (!bSignedIn)
	{
		return EVandrelMenuScreen::Login;
	}
	if (bCreateRequested || CharacterCount < 1)
	{
		return EVandrelMenuScreen::CharacterCreate;
	}
	return bHasSelection ? EVandrelMenuScreen::Play : EVandrelMenuScreen::CharacterSelect;
}

bool CanChangeCharacter(bool bInZone, int32 CharacterCount)
{
	return !bInZone && CharacterCount >= 1;
}

FVandrelMenuChrome ChromeFor(EVandrelMenuScreen Screen)
{
	FVandrelMenuChrome Chrome;
	switch (Screen)
	{
	case EVandrelMenuScreen::CharacterCreate:
		// The creator stands over the character stage and draws its own lockup
		// in a column that takes the whole frame.
		return FVandrelMenuChrome{false, false, false, false, false};
	case EVandrelMenuScreen::CharacterSelect:
		Chrome.bPainting = false;
		return Chrome;
	case EVandrelMenuScreen::Play:
	case EVandrelMenuScreen::Settings:
	case EVandrelMenuScreen::Crafting:
		Chrome.bWash = true;
		return Chrome;
	default:
		return Chrome;
	}
}

// Scales down but never up. At both scales 1, a 960x1080 viewport and a 1920x1080 design give
// min(1, 0.5, 1) = 0.5 and a box of 1920x2160: the tighter axis matches the design and the other
// gets the spare room.
FVandrelMenuFit Fit(FVector2D Viewport, double DpiScale, double ApplicationScale, FVector2D Design)
{
	FVandrelMenuFit Result;
	if (ApplicationScale > 0.0 && DpiScale > 0.0 && Design.X > 0.0 && Design.Y > 0.0)
	{
		Result.Fit = std::min({1.0, Viewport.X * ApplicationScale / DpiScale / Design.X,
		                       Viewport.Y * ApplicationScale / DpiScale / Design.Y});
	}
	// A viewport with a zero side makes Fit 0, so this second test prevents a division by zero and
	// falls back to the design size.
	if (DpiScale > 0.0 && Result.Fit > 0.0)
	{
		Result.Box = FVector2D(Viewport.X / DpiScale / Result.Fit, Viewport.Y / DpiScale / Result.Fit);
	}
	else
	{
		Result.Box = Design;
	}
	return Result;
}

// Gives the card a share of the width beyond the design: a 2400 box, a 1920 design and a fraction
// of 0.25 yield 120.
double CardInset(double BoxWidth, double DesignWidth, double Fraction)
{
	if (DesignWidth <= 0.0 || BoxWidth <= DesignWidth)
	{
		return 0.0;
	}
	return std::clamp(Fraction, 0.0, 1.0) * (BoxWidth - DesignWidth);
}
} // namespace VandrelMenu

// Cuts at the last space only if it lies past the middle, so one long word doesn't leave a tiny
// stub. "alpha beta gamma" with 12 keeps "alpha beta g", finds the space at 10 and returns "alpha
// beta...". The dots come on top of MaxChars, and a limit of zero or less means no cut.
FString VandrelMenu::CutSummary(const FString& Text, int32 MaxChars)
{
	if (MaxChars <= 0 || Text.Len() <= MaxChars)
	{
		return Text;
	}
	const FString Head = Text.Left(MaxChars);
	int32 Space = INDEX_NONE;
	Head.FindLastChar(TEXT(' '), Space);
	if (Space != INDEX_NONE && Space > MaxChars / 2)
	{
		return Head.Left(Space) + TEXT("...");
	}
	return Head + TEXT("...");
}
