#pragma once

// The arithmetic panels share: where a child of a desired size goes in the
// space a slot gives it.

#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Types/SlateEnums.h"

#include <algorithm>

namespace UE::Slate::Layout
{
struct FAlignmentResult
{
	double Offset = 0.0;
	double Size = 0.0;
};

// Along one axis: a space of Allotted, padding before and after, a child of Desired.
inline FAlignmentResult AlignAxis(double Allotted, double PaddingBefore, double PaddingAfter, double Desired,
                                  int Alignment /* 0 fill, 1 start, 2 centre, 3 end */)
{
	const double Available = std::max(0.0, Allotted - PaddingBefore - PaddingAfter);
	const double Size = Alignment == 0 ? Available : std::min(Desired, Available);
	double Offset = PaddingBefore;
	if (Alignment == 2)
	{
		Offset += (Available - Size) * 0.5;
	}
	else if (Alignment == 3)
	{
		Offset += Available - Size;
	}
	return {Offset, Size};
}

inline FAlignmentResult AlignHorizontal(double Allotted, const FMargin& Padding, double Desired,
                                        EHorizontalAlignment Alignment)
{
	return AlignAxis(Allotted, Padding.Left, Padding.Right, Desired, static_cast<int>(Alignment));
}

inline FAlignmentResult AlignVertical(double Allotted, const FMargin& Padding, double Desired,
                                      EVerticalAlignment Alignment)
{
	return AlignAxis(Allotted, Padding.Top, Padding.Bottom, Desired, static_cast<int>(Alignment));
}
} // namespace UE::Slate::Layout
