/*
 * Measures and arranges the slots of a horizontal or vertical box with one algorithm, where
 * bVertical selects the axis. Arranging takes two passes: the first adds up fixed lengths and fill
 * weights, the second hands out the remaining space and moves a cursor along the axis. Both passes
 * must skip the same slots, or the shares would not match the totals.
 */
#include "BoxPanelLayout.h"

#include "Layout/LayoutUtils.h"
#include "Widgets/SWidget.h"

namespace UE::Slate::Layout
{
namespace
{
// Along and across the box's axis.
double Along(const FVector2D& V, bool bVertical)
{
	return bVertical ? V.Y : V.X;
}
double Across(const FVector2D& V, bool bVertical)
{
	return bVertical ? V.X : V.Y;
}
double PaddingAlong(const FMargin& P, bool bVertical)
{
	return bVertical ? P.Top + P.Bottom : P.Left + P.Right;
}
} // namespace

// Lengths add up along the axis while the thickest child sets the other one. In a vertical box,
// children of 50 by 20 and 80 by 30 without padding need 80 by 50. Fill slots count with their
// desired length too.
FVector2D BoxDesiredSize(const TArray<UPanelSlot*>& Slots, bool bVertical)
{
	double Length = 0.0;
	double Thickness = 0.0;
	for (const UPanelSlot* Each : Slots)
	{
		const UBoxSlot* Slot = Cast<UBoxSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Desired = Child->GetDesiredSize() + Slot->Padding.GetDesiredSize();
		Length += Along(Desired, bVertical);
		Thickness = std::max(Thickness, Across(Desired, bVertical));
	}
	return bVertical ? FVector2D(Thickness, Length) : FVector2D(Length, Thickness);
}

void ArrangeBox(const TArray<UPanelSlot*>& Slots, bool bVertical, const FGeometry& AllottedGeometry,
                FArrangedChildren& ArrangedChildren)
{
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	double FixedLength = 0.0;
	double FillTotal = 0.0;
	for (const UPanelSlot* Each : Slots)
	{
		const UBoxSlot* Slot = Cast<UBoxSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		// Padding is fixed space even for fill slots; only what is left after it is shared out.
		FixedLength += PaddingAlong(Slot->Padding, bVertical);
		if (Slot->Size.SizeRule == ESlateSizeRule::Fill)
		{
			// A negative weight counts as zero, here and in the share below.
			FillTotal += std::max(0.0f, Slot->Size.Value);
		}
		else
		{
			FixedLength += Along(Child->GetDesiredSize(), bVertical);
		}
	}
	// With 100 to give, a fixed child of 20 with padding 5 on both ends uses 30 and leaves 70.
	// Unpadded fill slots weighing 1 and 3 then get 17.5 and 52.5. If the fixed part is too long,
	// fill slots get zero.
	const double FillSpace = std::max(0.0, Along(Allotted, bVertical) - FixedLength);
	double Cursor = 0.0;
	for (const UPanelSlot* Each : Slots)
	{
		const UBoxSlot* Slot = Cast<UBoxSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Desired = Child->GetDesiredSize();
		const bool bFill = Slot->Size.SizeRule == ESlateSizeRule::Fill;
		// The test on FillTotal avoids dividing by zero when all fill weights are zero.
		const double Share =
		    bFill ? (FillTotal > 0.0 ? FillSpace * std::max(0.0f, Slot->Size.Value) / FillTotal : 0.0)
		          : Along(Desired, bVertical);
		const double SlotLength = Share + PaddingAlong(Slot->Padding, bVertical);
		FVector2D Offset;
		FVector2D Size;
		if (bVertical)
		{
			const FAlignmentResult X =
			    AlignHorizontal(Allotted.X, Slot->Padding, Desired.X, Slot->HorizontalAlignment);
			// A slot that does not fill is exactly as long as its child and padding, so its
			// alignment along the axis has nothing to decide.
			const FAlignmentResult Y = AlignVertical(SlotLength, Slot->Padding, Desired.Y,
			                                         bFill ? Slot->VerticalAlignment : VAlign_Fill);
			Offset = FVector2D(X.Offset, Cursor + Y.Offset);
			Size = FVector2D(X.Size, Y.Size);
		}
		else
		{
			const FAlignmentResult X = AlignHorizontal(SlotLength, Slot->Padding, Desired.X,
			                                           bFill ? Slot->HorizontalAlignment : HAlign_Fill);
			const FAlignmentResult Y =
			    AlignVertical(Allotted.Y, Slot->Padding, Desired.Y, Slot->VerticalAlignment);
			Offset = FVector2D(Cursor + X.Offset, Y.Offset);
			Size = FVector2D(X.Size, Y.Size);
		}
		ArrangedChildren.AddWidget(FArrangedWidget(Child, AllottedGeometry.MakeChild(*Child, Offset, Size)));
		// The cursor advances by the whole slot including padding, not by the child's aligned
		// size.
		Cursor += SlotLength;
	}
}
} // namespace UE::Slate::Layout
