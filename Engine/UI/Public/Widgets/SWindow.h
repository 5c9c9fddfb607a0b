#pragma once

#include "Widgets/SWidget.h"

// A top-level window: the root of a widget tree, its size in pixels, its
// content filling it. The game has one, whether or not a desktop window shows it.
class SWindow : public SWidget
{
public:
	explicit SWindow(const FVector2D& InClientSize = FVector2D(1280.0, 720.0),
	                 const FString& InTitle = FString(TEXT("Vandrel")));

	void SetContent(const TSharedRef<SWidget>& InContent);
	TSharedPtr<SWidget> GetContent() const { return Content; }
	const FVector2D& GetClientSizeInScreen() const { return ClientSize; }
	FVector2D GetSizeInScreen() const { return ClientSize; }
	void Resize(const FVector2D& NewClientSize);
	const FString& GetTitle() const { return Title; }
	// Minimises the window: the game window asks its desktop window, when one
	// is open, to minimise; headless only the flag changes.
	void Minimize();
	bool IsWindowMinimized() const { return bMinimized; }
	// The window's own geometry: its client area at the screen's origin, scale 1.
	FGeometry GetWindowGeometryInScreen() const;

	int32 GetNumChildren() const override { return Content.IsValid() ? 1 : 0; }
	TSharedRef<SWidget> GetChildAt(int32 Index) const override { return Content.ToSharedRef(); }
	FName GetType() const override { return FName(TEXT("SWindow")); }

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return ClientSize; }
	void OnArrangeChildren(const FGeometry& AllottedGeometry,
	                       FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	              FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
	              bool bParentEnabled) const override;

private:
	FVector2D ClientSize;
	FString Title;
	TSharedPtr<SWidget> Content;
	bool bMinimized = false;
};
