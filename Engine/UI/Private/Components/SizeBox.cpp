/*
 * Wraps a single child and replaces or limits the size it asks for. A limit is a value paired with
 * a flag, and the value counts only while its flag is on. Setters and data files turn the flag on
 * along with the value, and the Clear methods turn it off. The limits act in
 * SlateComputeDesiredSize alone; SlateArrangeChildren then places the child in whatever space the
 * parent gives.
 */
#include "Components/SizeBox.h"

#include "Blueprint/WidgetLook.h"
#include "Layout/LayoutUtils.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(USizeBoxSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(USizeBox, UMG) {}

USizeBox::USizeBox()
{
	// The box takes no pointer hits itself; its child still can.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

namespace
{
// A data file that names an override sets it.
template <float USizeBox::*Value, bool USizeBox::*Flag> void OverrideField(const TCHAR* Name)
{
	// The value and its flag are template arguments, so the two lambdas need no captures and each
	// field gets its own pair of reader and copier.
	UE::UI::FWidgetLook::Register(
	    USizeBox::StaticClass(), Name,
	    [](UObject* Object, const FJsonValue& Json, FString& Error)
	    {
		    USizeBox* Box = static_cast<USizeBox*>(Object);
		    // A value that cannot be read returns before the flag is touched, so a bad entry does
		    // not switch an override on.
		    if (!UE::UI::ReadLookValue(Json, Box->*Value, Error))
		    {
			    return false;
		    }
		    Box->*Flag = true;
		    return true;
	    },
	    [](UObject* To, const UObject* From)
	    {
		    // Copies the flag along with the value; the value alone would have no effect on a box
		    // whose flag is off.
		    static_cast<USizeBox*>(To)->*Value = static_cast<const USizeBox*>(From)->*Value;
		    static_cast<USizeBox*>(To)->*Flag = static_cast<const USizeBox*>(From)->*Flag;
	    });
}
} // namespace

VANDREL_WIDGET_LOOK(USizeBox)
{
	// The value and the flag must belong together: a mismatched pair would compile, as the types
	// are the same, and switch on the wrong limit.
	OverrideField<&USizeBox::WidthOverride, &USizeBox::bOverride_WidthOverride>(TEXT("WidthOverride"));
	OverrideField<&USizeBox::HeightOverride, &USizeBox::bOverride_HeightOverride>(TEXT("HeightOverride"));
	OverrideField<&USizeBox::MinDesiredWidth, &USizeBox::bOverride_MinDesiredWidth>(TEXT("MinDesiredWidth"));
	OverrideField<&USizeBox::MinDesiredHeight, &USizeBox::bOverride_MinDesiredHeight>(
	    TEXT("MinDesiredHeight"));
	OverrideField<&USizeBox::MaxDesiredWidth, &USizeBox::bOverride_MaxDesiredWidth>(TEXT("MaxDesiredWidth"));
	OverrideField<&USizeBox::MaxDesiredHeight, &USizeBox::bOverride_MaxDesiredHeight>(
	    TEXT("MaxDesiredHeight"));
}

// Defines the Set and Clear methods for one field. Set turns the flag on whatever the value, so an
// override of zero is a real size and not the same as none. Clear leaves the old number in place
// and only turns the flag off. The name passed must match both the field and its bOverride_ flag.
#define VANDREL_SIZE_BOX_OVERRIDE(Name)                                                                      \
	void USizeBox::Set##Name(float In##Name)                                                                 \
	{                                                                                                        \
		Name = In##Name;                                                                                     \
		bOverride_##Name = true;                                                                             \
		InvalidateSlate(EInvalidateWidgetReason::Layout);                                                    \
	}                                                                                                        \
	void USizeBox::Clear##Name()                                                                             \
	{                                                                                                        \
		bOverride_##Name = false;                                                                            \
		InvalidateSlate(EInvalidateWidgetReason::Layout);                                                    \
	}

VANDREL_SIZE_BOX_OVERRIDE(WidthOverride)
VANDREL_SIZE_BOX_OVERRIDE(HeightOverride)
VANDREL_SIZE_BOX_OVERRIDE(MinDesiredWidth)
VANDREL_SIZE_BOX_OVERRIDE(MinDesiredHeight)
VANDREL_SIZE_BOX_OVERRIDE(MaxDesiredWidth)
VANDREL_SIZE_BOX_OVERRIDE(MaxDesiredHeight)

#undef VANDREL_SIZE_BOX_OVERRIDE

FVector2D USizeBox::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	// Stays zero for a missing or collapsed child, but the limits still apply: an empty box with a
	// minimum width of 50 asks for 50.
	FVector2D Child = FVector2D::ZeroVector;
	const USizeBoxSlot* Slot = Cast<USizeBoxSlot>(GetContentSlot());
	if (Slot != nullptr && Slot->Content != nullptr)
	{
		const TSharedRef<SWidget> Content = Slot->Content->TakeWidget();
		if (Content->GetVisibility() != EVisibility::Collapsed)
		{
			// The slot's padding is part of the size being limited, so a width override of 100
			// includes it.
			Child = Content->GetDesiredSize() + Slot->Padding.GetDesiredSize();
		}
	}
	// Settles one axis, so that width and height follow the same rules.
	const auto Resolve =
	    [](double ChildSize, bool bOverride, float Override, bool bMin, float Min, bool bMax, float Max)
	{
		// A fixed size wins outright; the child, the minimum and the maximum are not looked at.
		if (bOverride)
		{
			return static_cast<double>(Override);
		}
		double Size = ChildSize;
		if (bMin)
		{
			Size = std::max(Size, static_cast<double>(Min));
		}
		// Applied after the minimum, so the maximum wins if they conflict: a child of 30 with
		// minimum 100 and maximum 80 goes to 100 and then to 80.
		if (bMax)
		{
			Size = std::min(Size, static_cast<double>(Max));
		}
		return Size;
	};
	return FVector2D(Resolve(Child.X, bOverride_WidthOverride, WidthOverride, bOverride_MinDesiredWidth,
	                         MinDesiredWidth, bOverride_MaxDesiredWidth, MaxDesiredWidth),
	                 Resolve(Child.Y, bOverride_HeightOverride, HeightOverride, bOverride_MinDesiredHeight,
	                         MinDesiredHeight, bOverride_MaxDesiredHeight, MaxDesiredHeight));
}

void USizeBox::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                    FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	const USizeBoxSlot* Slot = Cast<USizeBoxSlot>(GetContentSlot());
	if (Slot == nullptr || Slot->Content == nullptr)
	{
		return;
	}
	const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const FVector2D Desired = Child->GetDesiredSize();
	// The overrides are not consulted here. A parent that gives the box more than it asked for,
	// say 300 for a width override of 100, has the child aligned in the full 300.
	const FAlignmentResult X =
	    AlignHorizontal(Allotted.X, Slot->Padding, Desired.X, Slot->HorizontalAlignment);
	const FAlignmentResult Y = AlignVertical(Allotted.Y, Slot->Padding, Desired.Y, Slot->VerticalAlignment);
	ArrangedChildren.AddWidget(FArrangedWidget(
	    Child, AllottedGeometry.MakeChild(*Child, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size))));
}

int32 USizeBox::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                           const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                           int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, false);
}
