#pragma once

// The errors frame's rules: newest line first, a repeat in the same ink
// re-lit on top, a line whole for its hold and then faded along a power curve.
// Times are seconds on the frame's own clock. Pure functions; game thread only.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Math/Color.h"
#include "UObject/Enum.h"

// Only Yellow draws yellow; every other value draws red.
VANDREL_ENUM(EVandrelErrorInk, uint8, Red = 0, Yellow = 1);

struct FVandrelErrorLine
{
	FString Text; // never empty
	EVandrelErrorInk Ink = EVandrelErrorInk::Red;
	double BornAt = 0.0; // when the line was last lit
};

namespace VandrelErrorsFrame
{
// True when a new line went up; a repeat re-lights the standing line (false).
bool AddLine(TArray<FVandrelErrorLine>& Lines, const FString& Text, EVandrelErrorInk Ink, double Now,
             int32 Limit);
float LineAlpha(double Age, double HoldSeconds, double FadeSeconds, double Power);
// Removes the lines whose hold and fade have passed; answers how many went.
int32 ExpireLines(TArray<FVandrelErrorLine>& Lines, double Now, double HoldSeconds, double FadeSeconds);
FLinearColor InkColour(EVandrelErrorInk Ink);
} // namespace VandrelErrorsFrame
