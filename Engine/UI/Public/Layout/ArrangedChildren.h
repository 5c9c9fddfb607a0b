#pragma once

#include "Containers/Array.h"
#include "Layout/Geometry.h"
#include "Layout/Visibility.h"
#include "Templates/SharedPointer.h"

class SWidget;

// A widget with the geometry layout gave it.
struct FArrangedWidget
{
	FArrangedWidget(const TSharedRef<SWidget>& InWidget, const FGeometry& InGeometry)
	    : Widget(InWidget), Geometry(InGeometry)
	{
	}

	TSharedRef<SWidget> Widget;
	FGeometry Geometry;

	const FGeometry& GetGeometry() const { return Geometry; }
	TSharedRef<SWidget> GetWidget() const { return Widget; }
};

// The children of a panel as it arranged them, keeping only those whose
// visibility passes the filter (painting keeps the visible ones; hit-testing
// and geometry queries every one that takes space).
class FArrangedChildren
{
public:
	explicit FArrangedChildren(EVisibility InVisibilityFilter) : VisibilityFilter(InVisibilityFilter) {}

	// Adds the widget when its visibility passes the filter.
	void AddWidget(const FArrangedWidget& InWidgetGeometry);
	void AddWidget(EVisibility WidgetVisibility, const FArrangedWidget& InWidgetGeometry);
	bool Accepts(EVisibility InVisibility) const
	{
		return InVisibility.DoesVisibilityPassFilter(VisibilityFilter);
	}
	EVisibility GetFilter() const { return VisibilityFilter; }

	int32 Num() const { return Array.Num(); }
	const FArrangedWidget& operator[](int32 Index) const { return Array[Index]; }
	const TArray<FArrangedWidget>& GetInternalArray() const { return Array; }
	auto begin() const { return Array.begin(); }
	auto end() const { return Array.end(); }

private:
	EVisibility VisibilityFilter;
	TArray<FArrangedWidget> Array;
};
