/*
 * Holds one content widget and a client size, and stretches that content over the whole window. A
 * change of content or size invalidates the widget; painting arranges the child first, then draws
 * what was arranged. Minimizing reaches the platform window just for the application's game
 * window.
 */
#include "Widgets/SWindow.h"

#include "Framework/Application/GameWindow.h"
#include "Framework/Application/SlateApplication.h"

SWindow::SWindow(const FVector2D& InClientSize, const FString& InTitle)
    : ClientSize(InClientSize), Title(InTitle)
{
}

void SWindow::SetContent(const TSharedRef<SWidget>& InContent)
{
	Content = InContent;
	Invalidate(EInvalidateWidgetReason::ChildOrder);
}

void SWindow::Minimize()
{
	// Set for whichever window this is, even when no platform window follows it.
	bMinimized = true;
	if (!FSlateApplication::IsInitialized() || FSlateApplication::Get().GetGameWindow().Get() != this)
	{
		return;
	}
	if (IGameWindow* Platform = FSlateApplication::Get().GetPlatformWindow())
	{
		Platform->Minimize();
	}
}

void SWindow::Resize(const FVector2D& NewClientSize)
{
	if (ClientSize != NewClientSize)
	{
		ClientSize = NewClientSize;
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

FGeometry SWindow::GetWindowGeometryInScreen() const
{
	// With origin zero and scale 1, a client size of 1280 x 720 spans (0, 0) to (1280, 720), so
	// window and screen coordinates coincide.
	return FGeometry(ClientSize, FVector2D::ZeroVector, 1.0f);
}

void SWindow::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	if (Content.IsValid())
	{
		ArrangedChildren.AddWidget(FArrangedWidget(
		    Content.ToSharedRef(),
		    AllottedGeometry.MakeChild(*Content, FVector2D::ZeroVector, AllottedGeometry.GetLocalSize())));
	}
}

int32 SWindow::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                       const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                       int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren Arranged(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, Arranged);
	return PaintArrangedChildren(Args, Arranged, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                             bParentEnabled, false);
}
