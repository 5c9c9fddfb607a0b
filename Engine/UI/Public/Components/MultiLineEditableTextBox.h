#pragma once

#include "Components/EditableTextBox.h"

// A text box of several lines: as the one-line box, except that Enter puts a
// line break at the end of the text (an OnTextChanged) instead of
// committing. Escape still commits with OnCleared.
class UMultiLineEditableTextBox : public UEditableTextBox
{
	DECLARE_VANDREL_CLASS(UMultiLineEditableTextBox, UEditableTextBox)

public:
	FName GetSlateTypeName() const override { return FName(TEXT("SMultiLineEditableTextBox")); }

protected:
	FReply SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
};
