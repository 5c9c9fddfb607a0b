#pragma once

#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

// A widget's answer to an event: handled or not, and what the application
// should do next (capture or release the mouse, move the keyboard focus).
class FReply
{
public:
	static FReply Handled()
	{
		FReply Reply;
		Reply.bIsHandled = true;
		return Reply;
	}
	static FReply Unhandled() { return FReply(); }

	bool IsEventHandled() const { return bIsHandled; }

	// All pointer events go to Widget until released.
	FReply& CaptureMouse(const TSharedRef<SWidget>& Widget)
	{
		MouseCaptor = Widget;
		return *this;
	}
	FReply& ReleaseMouseCapture()
	{
		bReleaseMouseCapture = true;
		return *this;
	}
	FReply& SetUserFocus(const TSharedRef<SWidget>& Widget, EFocusCause Cause = EFocusCause::SetDirectly)
	{
		FocusRecipient = Widget;
		FocusCause = Cause;
		return *this;
	}
	FReply& ClearUserFocus(EFocusCause Cause = EFocusCause::SetDirectly)
	{
		bClearFocus = true;
		FocusCause = Cause;
		return *this;
	}

	const TSharedPtr<SWidget>& GetMouseCaptor() const { return MouseCaptor; }
	bool ShouldReleaseMouse() const { return bReleaseMouseCapture; }
	const TSharedPtr<SWidget>& GetUserFocusRecepient() const { return FocusRecipient; }
	bool ShouldClearUserFocus() const { return bClearFocus; }
	EFocusCause GetFocusCause() const { return FocusCause; }

private:
	FReply() = default;

	bool bIsHandled = false;
	bool bReleaseMouseCapture = false;
	bool bClearFocus = false;
	EFocusCause FocusCause = EFocusCause::SetDirectly;
	TSharedPtr<SWidget> MouseCaptor;
	TSharedPtr<SWidget> FocusRecipient;
};
