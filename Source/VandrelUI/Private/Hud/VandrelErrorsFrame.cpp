/*
 * Keeps a list of short-lived messages and works out how bright each is and when it goes. AddLine
 * puts a new or repeated line at index 0 and stamps BornAt, from which the age is counted.
 * LineAlpha and ExpireLines need the same hold and fade, so that a line is removed just when its
 * alpha reaches 0.
 */
#include "VandrelErrorsFrame.h"

#include <algorithm>
#include <cmath>

namespace VandrelErrorsFrame
{
bool AddLine(TArray<FVandrelErrorLine>& Lines, const FString& Text, EVandrelErrorInk Ink, double Now,
             int32 Limit)
{
	if (Text.IsEmpty() || Limit <= 0)
	{
		return false;
	}
	for (int32 Index = 0; Index < Lines.Num(); ++Index)
	{
		if (Lines[Index].Ink == Ink && Lines[Index].Text.Equals(Text, ESearchCase::CaseSensitive))
		{
			// Copied out first, since RemoveAt destroys the element.
			FVandrelErrorLine Line = Lines[Index];
			Line.BornAt = Now;
			Lines.RemoveAt(Index);
			Lines.Insert(Line, 0);
			return false;
		}
	}
	FVandrelErrorLine Line;
	Line.Text = Text;
	Line.Ink = Ink;
	Line.BornAt = Now;
	Lines.Insert(Line, 0);
	while (Lines.Num() > Limit)
	{
		Lines.RemoveAt(Lines.Num() - 1);
	}
	return true;
}

float LineAlpha(double Age, double HoldSeconds, double FadeSeconds, double Power)
{
	const double Hold = std::max(HoldSeconds, 0.0);
	if (!(Age > Hold))
	{
		return 1.0f;
	}
	const double Fade = std::max(FadeSeconds, 0.0);
	if (Fade == 0.0 || Age >= Hold + Fade)
	{
		return 0.0f;
	}
	const double Exponent = Power > 0.0 ? Power : 1.0;
	// With a hold of 2, a fade of 1 and a power of 2, an age of 2.5 gives 1 - 0.5 * 0.5 = 0.75.
	const double Alpha = 1.0 - std::pow((Age - Hold) / Fade, Exponent);
	return static_cast<float>(std::clamp(Alpha, 0.0, 1.0));
}

int32 ExpireLines(TArray<FVandrelErrorLine>& Lines, double Now, double HoldSeconds, double FadeSeconds)
{
	const double Life = std::max(HoldSeconds, 0.0) + std::max(FadeSeconds, 0.0);
	return Lines.RemoveAll([&](const FVandrelErrorLine& Line) { return Now - Line.BornAt >= Life; });
}

FLinearColor InkColour(EVandrelErrorInk Ink)
{
	if (Ink == EVandrelErrorInk::Yellow)
	{
		return FLinearColor(1.0f, 1.0f, 0.0f, 1.0f);
	}
	return FLinearColor(1.0f, 0.010329823f, 0.010329823f, 1.0f);
}
} // namespace VandrelErrorsFrame
