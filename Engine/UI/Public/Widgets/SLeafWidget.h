#pragma once

// A widget with no children that measures and paints itself: the form of a
// hand-written widget.
//
//   class SVandrelTickMark : public SLeafWidget
//   {
//   public:
//       SLATE_BEGIN_ARGS(SVandrelTickMark) {}
//       SLATE_END_ARGS()
//       void Construct(const FArguments& InArgs);
//       int32 OnPaint(...) const override;
//   protected:
//       FVector2D ComputeDesiredSize(float) const override;
//   };
//   TSharedRef<SVandrelTickMark> Mark = SNew(SVandrelTickMark);

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SWidget.h"

class SLeafWidget : public SWidget
{
public:
	FName GetType() const override { return FName(TEXT("SLeafWidget")); }
};
