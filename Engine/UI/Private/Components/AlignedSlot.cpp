/*
 * Gives panel slots their padding, alignment and size, both as named look fields and through
 * setters. Each setter stores its value and then asks the parent for a new layout, because it is
 * the parent that places the content.
 */
#include "Components/AlignedSlot.h"

#include "Blueprint/WidgetLook.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UAlignedSlot, UMG)
{
	// An abstract class only serves as a base: concrete slots such as UBorderSlot derive from it.
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UBoxSlot, UMG)
{
	Class.Abstract();
}

VANDREL_WIDGET_LOOK(UAlignedSlot)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Padding"), &UAlignedSlot::Padding);
	FWidgetLook::Field(TEXT("HorizontalAlignment"), &UAlignedSlot::HorizontalAlignment);
	FWidgetLook::Field(TEXT("VerticalAlignment"), &UAlignedSlot::VerticalAlignment);
}

VANDREL_WIDGET_LOOK(UBoxSlot)
{
	UE::UI::FWidgetLook::Field(TEXT("Size"), &UBoxSlot::Size);
}

void UAlignedSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	// Writing the field directly skips this call, so code that does so must invalidate the layout
	// itself.
	InvalidateParentLayout();
}

void UAlignedSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	InvalidateParentLayout();
}

void UAlignedSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	InvalidateParentLayout();
}

void UBoxSlot::SetSize(FSlateChildSize InSize)
{
	Size = InSize;
	InvalidateParentLayout();
}
