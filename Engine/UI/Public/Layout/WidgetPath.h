#pragma once

#include "Containers/Array.h"
#include "Layout/ArrangedChildren.h"
#include "Templates/SharedPointer.h"

class SWindow;

// The chain of widgets from a window down to one widget (the deepest one hit,
// or the focused one), each with its geometry.
class FWidgetPath
{
public:
	FWidgetPath() = default;
	FWidgetPath(TSharedPtr<SWindow> InTopLevelWindow, TArray<FArrangedWidget> InWidgets)
	    : TopLevelWindow(std::move(InTopLevelWindow)), Widgets(std::move(InWidgets))
	{
	}

	bool IsValid() const { return Widgets.Num() > 0; }
	TSharedRef<SWidget> GetLastWidget() const { return Widgets.Last().Widget; }
	const TSharedPtr<SWindow>& GetWindow() const { return TopLevelWindow; }
	bool ContainsWidget(const SWidget* Widget) const;
	// The entry of Widget, or null.
	const FArrangedWidget* FindArrangedWidget(const SWidget* Widget) const;

	TSharedPtr<SWindow> TopLevelWindow;
	TArray<FArrangedWidget> Widgets;
};
