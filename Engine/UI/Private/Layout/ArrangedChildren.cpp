/*
 * Adds arranged widgets to a list only if its filter accepts their visibility, and looks up
 * widgets in a path by object address.
 */
#include "Layout/ArrangedChildren.h"

#include "Layout/WidgetPath.h"
#include "Widgets/SWidget.h"

void FArrangedChildren::AddWidget(const FArrangedWidget& InWidgetGeometry)
{
	AddWidget(InWidgetGeometry.Widget->GetVisibility(), InWidgetGeometry);
}

void FArrangedChildren::AddWidget(EVisibility WidgetVisibility, const FArrangedWidget& InWidgetGeometry)
{
	if (Accepts(WidgetVisibility))
	{
		Array.Add(InWidgetGeometry);
	}
}

bool FWidgetPath::ContainsWidget(const SWidget* Widget) const
{
	return FindArrangedWidget(Widget) != nullptr;
}

// The result points into Widgets, so do not hold it across changes to the path.
const FArrangedWidget* FWidgetPath::FindArrangedWidget(const SWidget* Widget) const
{
	for (const FArrangedWidget& Each : Widgets)
	{
		if (&Each.Widget.Get() == Widget)
		{
			return &Each;
		}
	}
	return nullptr;
}
