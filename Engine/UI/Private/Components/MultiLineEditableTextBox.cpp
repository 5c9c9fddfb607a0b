/*
 * Makes Enter append a line break to the end of the text and leaves other keys to
 * UEditableTextBox.
 */
#include "Components/MultiLineEditableTextBox.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UMultiLineEditableTextBox, UMG) {}

FReply UMultiLineEditableTextBox::SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::Enter)
	{
		// A MaxLength of zero or less means no limit. Enter is consumed even when nothing is
		// added.
		if (!IsReadOnly && (MaxLength <= 0 || Text.ToString().Len() < MaxLength))
		{
			ChangeText(Text.ToString() + TEXT("\n"));
		}
		return FReply::Handled();
	}
	return UEditableTextBox::SlateOnKeyDown(MyGeometry, InKeyEvent);
}
