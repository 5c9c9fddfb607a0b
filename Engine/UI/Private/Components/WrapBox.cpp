/*
 * Lays children out in lines, or in columns when vertical, and starts a new one when the next
 * child no longer fits. Flow does the line breaking for both passes: measuring calls it for the
 * total size alone, arranging also collects a place for each child. Unless the wrap size is
 * explicit, measuring depends on the length given by the last arrange, so a changed length
 * triggers another layout.
 */
#include "Components/WrapBox.h"

#include "Blueprint/WidgetLook.h"
#include "Layout/LayoutUtils.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>
#include <limits>

IMPLEMENT_VANDREL_CLASS(UWrapBoxSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UWrapBox, UMG) {}

UWrapBox::UWrapBox()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

VANDREL_WIDGET_LOOK(UWrapBoxSlot)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("bFillEmptySpace"), &UWrapBoxSlot::bFillEmptySpace);
	FWidgetLook::Field(TEXT("FillSpanWhenLessThan"), &UWrapBoxSlot::FillSpanWhenLessThan);
	FWidgetLook::Field(TEXT("bForceNewLine"), &UWrapBoxSlot::bForceNewLine);
}

VANDREL_WIDGET_LOOK(UWrapBox)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("InnerSlotPadding"), &UWrapBox::InnerSlotPadding);
	FWidgetLook::Field(TEXT("WrapSize"), &UWrapBox::WrapSize);
	FWidgetLook::Field(TEXT("bExplicitWrapSize"), &UWrapBox::bExplicitWrapSize);
	FWidgetLook::Field(TEXT("Orientation"), &UWrapBox::Orientation);
}

void UWrapBoxSlot::SetFillEmptySpace(bool InbFillEmptySpace)
{
	bFillEmptySpace = InbFillEmptySpace;
	InvalidateParentLayout();
}

void UWrapBoxSlot::SetFillSpanWhenLessThan(float InFillSpanWhenLessThan)
{
	FillSpanWhenLessThan = InFillSpanWhenLessThan;
	InvalidateParentLayout();
}

void UWrapBoxSlot::SetNewLine(bool InForceNewLine)
{
	bForceNewLine = InForceNewLine;
	InvalidateParentLayout();
}

void UWrapBox::SetInnerSlotPadding(FVector2D InPadding)
{
	InnerSlotPadding = InPadding;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

// Returns the size of all lines and, if OutPlaces is given, appends an offset and size for each
// child shown. For a horizontal box with Length 100, padding 10 by 5 and children of 40x20, 40x30
// and 40x10, the first two go to x 0 and 50. The third would reach 140, so it starts a line at y
// 30 + 5 = 35. The result is 90 by 45.
FVector2D UWrapBox::Flow(float Length, TArray<TPair<FVector2D, FVector2D>>* OutPlaces) const
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	// These three swap the axes for a vertical box, so the rest is written once in terms of along
	// and across the line.
	const auto Along = [&](const FVector2D& V) { return bHorizontal ? V.X : V.Y; };
	const auto Across = [&](const FVector2D& V) { return bHorizontal ? V.Y : V.X; };
	const auto Make = [&](double A, double B) { return bHorizontal ? FVector2D(A, B) : FVector2D(B, A); };
	const double Gap = Along(InnerSlotPadding);
	const double LineGap = Across(InnerSlotPadding);
	double Cursor = 0.0;
	double LineStart = 0.0;
	double LineThickness = 0.0;
	double Widest = 0.0;
	bool bLineEmpty = true;
	// Index in OutPlaces of the current line's first child. LineSlots runs parallel to the places
	// from here on, so both must be extended together and reset together.
	int32 LineBegin = OutPlaces != nullptr ? OutPlaces->Num() : 0;
	TArray<const UWrapBoxSlot*> LineSlots;
	// Closes the current line: adjusts its places now that its thickness is known, then moves the
	// start on to the next line.
	const auto EndLine = [&]()
	{
		if (OutPlaces != nullptr)
		{
			// Fill slots take what is left of the line; thickness is the line's.
			for (int32 Index = LineBegin; Index < OutPlaces->Num(); ++Index)
			{
				TPair<FVector2D, FVector2D>& Place = (*OutPlaces)[Index];
				const UWrapBoxSlot* Slot = LineSlots[Index - LineBegin];
				// Only the last child of a line can grow. With Length 100, a child of 40 placed at
				// 50 gets 50; max keeps one that is already wider from shrinking.
				if (Slot->bFillEmptySpace && Index == OutPlaces->Num() - 1)
				{
					const double Left = Length - Along(Place.Key);
					Place.Value = Make(std::max(Along(Place.Value), Left), Across(Place.Value));
				}
				if (Slot->VerticalAlignment == VAlign_Fill || Slot->HorizontalAlignment == HAlign_Fill)
				{
					Place.Value = Make(Along(Place.Value), LineThickness);
				}
			}
			LineBegin = OutPlaces->Num();
			LineSlots.Reset();
		}
		// Cursor has a gap after the last child as well, which is not part of the line's width.
		Widest = std::max(Widest, Cursor - Gap);
		LineStart += LineThickness + LineGap;
		Cursor = 0.0;
		LineThickness = 0.0;
		bLineEmpty = true;
	};
	for (const UPanelSlot* Each : Slots)
	{
		const UWrapBoxSlot* Slot = Cast<UWrapBoxSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Size = Child->GetDesiredSize() + Slot->Padding.GetDesiredSize();
		// A child longer than Length still gets a place, alone on its line. The empty test also
		// keeps a forced new line from leaving a blank line before the first child.
		if (!bLineEmpty && (Slot->bForceNewLine || Cursor + Along(Size) > Length))
		{
			EndLine();
		}
		if (OutPlaces != nullptr)
		{
			OutPlaces->Add(TPair<FVector2D, FVector2D>(Make(Cursor, LineStart), Size));
			LineSlots.Add(Slot);
		}
		// The gap is added here, so the fit test above already counts the space before the next
		// child.
		Cursor += Along(Size) + Gap;
		LineThickness = std::max(LineThickness, Across(Size));
		bLineEmpty = false;
	}
	// Taken before EndLine, which adds a line gap to LineStart and clears the thickness. The call
	// is still needed to finish the last line and count its width.
	const double Total = LineStart + LineThickness;
	EndLine();
	return Make(Widest, std::max(0.0, Total));
}

FVector2D UWrapBox::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	// Before the first arrange no length is known, so everything is measured as one endless line,
	// broken only by forced new lines.
	const float Length = bExplicitWrapSize ? WrapSize
	                                       : (LastAllottedLength > 0.0f ? LastAllottedLength
	                                                                    : std::numeric_limits<float>::max());
	return Flow(Length, nullptr);
}

void UWrapBox::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                    FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const float Length = static_cast<float>(Orientation == Orient_Horizontal ? Allotted.X : Allotted.Y);
	// Invalidating only on a different length lets the layout settle; doing it on each arrange
	// would request a new one without end.
	if (!bExplicitWrapSize && Length != LastAllottedLength)
	{
		// The lines depend on the width: measure again for it next frame.
		LastAllottedLength = Length;
		InvalidateSlate(EInvalidateWidgetReason::Layout);
	}
	TArray<TPair<FVector2D, FVector2D>> Places;
	Flow(bExplicitWrapSize ? WrapSize : Length, &Places);
	int32 Index = 0;
	for (const UPanelSlot* Each : Slots)
	{
		const UWrapBoxSlot* Slot = Cast<UWrapBoxSlot>(Each);
		// The tests in this loop must skip the same children as Flow does, because places are
		// matched to children by order alone.
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed || Index >= Places.Num())
		{
			continue;
		}
		const TPair<FVector2D, FVector2D>& Place = Places[Index++];
		const FVector2D Desired = Child->GetDesiredSize();
		// The place includes the slot's padding; alignment then finds the child's own offset and
		// size inside it.
		const FAlignmentResult X =
		    AlignHorizontal(Place.Value.X, Slot->Padding, Desired.X, Slot->HorizontalAlignment);
		const FAlignmentResult Y =
		    AlignVertical(Place.Value.Y, Slot->Padding, Desired.Y, Slot->VerticalAlignment);
		ArrangedChildren.AddWidget(FArrangedWidget(
		    Child, AllottedGeometry.MakeChild(*Child, Place.Key + FVector2D(X.Offset, Y.Offset),
		                                      FVector2D(X.Size, Y.Size))));
	}
}

int32 UWrapBox::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                           const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                           int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, false);
}
