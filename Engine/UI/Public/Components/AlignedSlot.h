#pragma once

#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"

// The settings most slots share: room around the child and where it sits in
// the space the slot gives it.
class UAlignedSlot : public UPanelSlot
{
	DECLARE_VANDREL_CLASS(UAlignedSlot, UPanelSlot)

public:
	UAlignedSlot() = default;

	FMargin Padding;
	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;

	void SetPadding(FMargin InPadding);
	FMargin GetPadding() const { return Padding; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
};

// A slot of a vertical or horizontal box: also how much of the box's length it takes.
class UBoxSlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(UBoxSlot, UAlignedSlot)

public:
	UBoxSlot() = default;

	FSlateChildSize Size = FSlateChildSize(ESlateSizeRule::Automatic);

	void SetSize(FSlateChildSize InSize);
	FSlateChildSize GetSize() const { return Size; }
};
