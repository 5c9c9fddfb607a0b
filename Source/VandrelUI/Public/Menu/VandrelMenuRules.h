#pragma once

// The main menu's pure rules: which screen the facts name, whether the play
// screen may offer another character, the chrome each screen keeps, and the
// composition fit that keeps the authored layout inside any window shape.
// They hold no state, so tests and the widget share them.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector2D.h"
#include "VandrelMenuScreen.h"

// What of the menu's frame stays around a screen.
struct FVandrelMenuChrome
{
	// The backdrop and the menu scene.
	bool bPainting = true;
	// The wash over the painting.
	bool bWash = false;
	// The left column with the wordmark.
	bool bRail = true;
	bool bFooter = true;
	// The composition's left inset of the screen's card.
	bool bInset = true;
};

// The composition's scale and the window measured in design units.
struct FVandrelMenuFit
{
	double Fit = 1.0;
	FVector2D Box = FVector2D::ZeroVector;
};

namespace VandrelMenu
{
// In a zone: Play. Not signed in: Login. A create request or no characters:
// CharacterCreate. A selection: Play. Otherwise CharacterSelect.
EVandrelMenuScreen Decide(bool bInZone, bool bSignedIn, bool bCreateRequested, int32 CharacterCount,
                          bool bHasSelection);

// The play screen offers another character only out of a zone with at least one.
bool CanChangeCharacter(bool bInZone, int32 CharacterCount);

FVandrelMenuChrome ChromeFor(EVandrelMenuScreen Screen);

// Viewport in pixels, the viewport's DPI scale, the engine's application
// scale and the authored design size. The fit never enlarges (at most 1)
// and shrinks the design until it fits the window; the box is the window in
// design units at that fit (the design itself when the scales are not
// positive).
FVandrelMenuFit Fit(FVector2D Viewport, double DpiScale, double ApplicationScale, FVector2D Design);

// The card's left inset: Fraction (clamped to 0..1) of what the box is wider
// than a positive design; 0 when it is not wider.
double CardInset(double BoxWidth, double DesignWidth, double Fraction);

// The fraction of the spare width that goes to the card's left.
inline constexpr double CardInsetFraction = 0.543;

// A news summary longer than MaxChars (when positive) cut to its first
// MaxChars characters and "...", back to the last space within them when
// that space lies past the middle; anything else unchanged.
FString CutSummary(const FString& Text, int32 MaxChars);
} // namespace VandrelMenu
