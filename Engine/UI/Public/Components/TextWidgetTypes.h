#pragma once

#include "Components/Widget.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"

// What text widgets share: how their lines are laid out.
class UTextLayoutWidget : public UWidget
{
	DECLARE_VANDREL_CLASS(UTextLayoutWidget, UWidget)

public:
	UTextLayoutWidget() = default;

	ETextJustify::Type Justification = ETextJustify::Left;
	// Lines break at the widget's width (as the last layout gave it).
	bool AutoWrapText = false;
	// Lines break at this width when above 0.
	float WrapTextAt = 0.0f;
	FMargin Margin;
	float LineHeightPercentage = 1.0f;

	virtual void SetJustification(ETextJustify::Type InJustification);
	void SetAutoWrapText(bool InAutoTextWrap);
	void SetWrapTextAt(float InWrapTextAt);
	void SetMargin(FMargin InMargin);
};
