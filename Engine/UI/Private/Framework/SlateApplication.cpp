/*
 * Runs the widget toolkit's frame and routes its input. Two engine frame hooks drive it: one pumps
 * the platform window's messages, the other runs Tick, which ticks widgets, lays them out, paints
 * them into per-window element lists and presents the game window's picture if something changed.
 * A global invalidation serial tells layout and painting when their last results still hold, so
 * both can be called again at little cost. Input handlers bring the layout up to date first, then
 * send the event along a root-to-leaf widget path or straight to the mouse captor, and the
 * widget's reply is applied to capture and focus. That path relies on the parent links and cached
 * geometry which the arrange step stores.
 */
#include "Framework/Application/SlateApplication.h"

#include "Components/SceneCaptureComponent2D.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/GameWindow.h"
#include "Framework/ViewportRules.h"
#include "GameFramework/PlayerController.h"
#include "Rendering/GameViewDrawer.h"
#include "Rendering/SceneCaptureDrawer.h"
#include "Rendering/SlateRenderer.h"
#include "TextureResource.h"
#include "UILog.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

#include <algorithm>

namespace UE::Slate
{
void ResetVolatileWidgetsPainted();
}

namespace UE::UI
{
// Screen-space widget components, placed before every layout (WidgetComponent.cpp).
void UpdateScreenLayers();
// Pictures asked for and the capture switch (Screenshots.cpp).
void ServeScreenshots(FSlateApplication& Application, float DeltaTime);
} // namespace UE::UI

namespace
{
// Owned by Create and Shutdown. It is assigned after the constructor returns, so IsInitialized is
// still false while the constructor runs.
FSlateApplication* GApplication = nullptr;

bool IsModifier(const FKey& Key)
{
	return Key == EKeys::LeftShift || Key == EKeys::RightShift || Key == EKeys::LeftControl ||
	       Key == EKeys::RightControl || Key == EKeys::LeftAlt || Key == EKeys::RightAlt;
}

// Depth-first search for the topmost widget under Point, adding the hit widget first and then its
// ancestors as the recursion unwinds. An ancestor joins the path even when it can't be hit itself:
// for a self-invisible panel holding a button, a point on the button gives [button, panel], and a
// point beside it gives nothing.
bool HitTestWidget(const TSharedRef<SWidget>& Widget, const FGeometry& Geometry, const FVector2D& Point,
                   bool bIgnoreEnabledStatus, TArray<FArrangedWidget>& OutLeafFirst)
{
	const EVisibility Visibility = Widget->GetVisibility();
	// A disabled widget ends the search for its whole subtree, unless the caller asked to ignore
	// the enabled state.
	if (!Visibility.IsVisible() || (!bIgnoreEnabledStatus && !Widget->IsEnabled()))
	{
		return false;
	}
	const bool bUnder = Geometry.IsUnderLocation(Point);
	const EWidgetClipping Clipping = Widget->GetClipping();
	// A widget that clips hides whatever its children place outside it, so a point outside rules
	// out the subtree. With Inherit or OnDemand the search goes on, because a child may be drawn
	// beyond its parent's bounds.
	if (!bUnder && Clipping != EWidgetClipping::Inherit && Clipping != EWidgetClipping::OnDemand)
	{
		return false;
	}
	if (Visibility.AreChildrenHitTestVisible())
	{
		FArrangedChildren Children(EVisibility::All);
		Widget->ArrangeChildren(Geometry, Children);
		// The last one drawn is on top.
		for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
		{
			if (HitTestWidget(Children[Index].Widget, Children[Index].Geometry, Point, bIgnoreEnabledStatus,
			                  OutLeafFirst))
			{
				OutLeafFirst.Add(FArrangedWidget(Widget, Geometry));
				return true;
			}
		}
	}
	// Reached when no child took the point, so a child wins over the parent it is drawn on.
	if (Visibility.IsHitTestVisible() && bUnder)
	{
		OutLeafFirst.Add(FArrangedWidget(Widget, Geometry));
		return true;
	}
	return false;
}

// Stores the geometry and parent links which FindPathToWidget, TickWidgets and the captor's events
// read later. It must run after SlatePrepass, since arranging uses the measured sizes.
void ArrangeAndCache(const TSharedRef<SWidget>& Widget, const FGeometry& Geometry)
{
	Widget->SetCachedGeometry(Geometry);
	// The children of a collapsed widget are not visited and keep the geometry and parent from
	// their last arrangement.
	if (Widget->GetVisibility() == EVisibility::Collapsed)
	{
		return;
	}
	FArrangedChildren Children(EVisibility::All);
	Widget->ArrangeChildren(Geometry, Children);
	for (const FArrangedWidget& Child : Children)
	{
		Child.Widget->AssignParentWidget(Widget);
		ArrangeAndCache(Child.Widget, Child.Geometry);
	}
}

// Gathers parents before their children and leaves out the subtree of an invisible widget. The
// list is weak so that it does not keep widgets alive while they are being ticked.
void CollectVisible(const TSharedRef<SWidget>& Widget, TArray<TWeakPtr<SWidget>>& Out)
{
	if (!Widget->GetVisibility().IsVisible())
	{
		return;
	}
	Out.Add(Widget.ToWeakPtr());
	for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
	{
		CollectVisible(Widget->GetChildAt(Index), Out);
	}
}
} // namespace

// Paint results kept for one window. The window itself is owned by Windows; the weak pointer here
// lets PaintWindows skip a window that has gone.
struct FSlateApplication::FWindowState
{
	TWeakPtr<SWindow> Window;
	FSlateWindowElementList Elements;
	// Invalidation serial read just after the last paint; while it equals the current serial,
	// Elements can be reused.
	uint64 PaintedSerial = 0;
	bool bPainted = false;
	// Set when the last paint met volatile widgets. Such a window is painted again even if the
	// serial has not moved.
	bool bHadVolatile = false;
};

// A second call while an application exists does nothing.
void FSlateApplication::Create()
{
	if (GApplication == nullptr)
	{
		GApplication = new FSlateApplication();
	}
}

bool FSlateApplication::IsInitialized()
{
	return GApplication != nullptr;
}

// Dereferences the pointer without a check, so callers need Create to have run, or must ask
// IsInitialized first.
FSlateApplication& FSlateApplication::Get()
{
	return *GApplication;
}

// The pointer is cleared after the delete, so IsInitialized still answers true while the
// destructor runs. Calling this without an application is harmless, as deleting null does nothing.
void FSlateApplication::Shutdown()
{
	delete GApplication;
	GApplication = nullptr;
}

FSlateApplication::FSlateApplication() : Renderer(std::make_unique<FSlateRenderer>())
{
	UE::UI::EnsureViewportRules();
	// While the toolkit runs, scene captures film its stand-in view and a
	// changed render target redraws what shows it.
	USceneCaptureComponent2D::ViewDrawer = &UE::Slate::DrawCaptureView;
	FTextureRenderTargetResource::OnPictureChanged = &UE::Slate::NoteInvalidation;
	// Both hooks capture this, so their ids are kept for the destructor to remove them; a hook
	// left behind would call into a deleted object.
	EventsHookId = FEngineLoop::Get().AddFrameHook(EFramePhase::PlatformEvents,
	                                               [this](float)
	                                               {
		                                               if (PlatformWindow != nullptr)
		                                               {
			                                               PlatformWindow->PumpMessages();
		                                               }
	                                               });
	TickHookId = FEngineLoop::Get().AddFrameHook(EFramePhase::Slate, [this](float Delta) { Tick(Delta); });
}

// Takes back the global callbacks and frame hooks before any member is released, so the engine
// can't call in halfway through.
FSlateApplication::~FSlateApplication()
{
	USceneCaptureComponent2D::ViewDrawer = nullptr;
	FTextureRenderTargetResource::OnPictureChanged = nullptr;
	FEngineLoop::Get().RemoveFrameHook(EventsHookId);
	FEngineLoop::Get().RemoveFrameHook(TickHookId);
	PlatformWindow.reset();
	if (GameWindow.IsValid())
	{
		if (const TSharedPtr<SWidget> Content = GameWindow->GetContent())
		{
			// The content may outlive its window, because the viewport client can hand out the
			// same widget again. Its link to the dying window is therefore cut first.
			Content->AssignParentWidget(nullptr);
		}
	}
	WindowStates.Reset();
	Windows.Reset();
	GameWindow.Reset();
}

void FSlateApplication::SetPlatformWindow(std::unique_ptr<IGameWindow> Window)
{
	PlatformWindow = std::move(Window);
}

// Adds the window on top: hit testing walks the list from the end. Windows and WindowStates grow
// together here and shrink together in RemoveWindow.
TSharedRef<SWindow> FSlateApplication::AddWindow(const TSharedRef<SWindow>& Window)
{
	Windows.Add(Window);
	auto State = std::make_unique<FWindowState>();
	State->Window = Window.ToWeakPtr();
	WindowStates.Add(std::move(State));
	// Moves the serial so that the next PrepassAndArrange doesn't return early and leave the new
	// window without a layout.
	UE::Slate::NoteInvalidation();
	return Window;
}

void FSlateApplication::RemoveWindow(const TSharedRef<SWindow>& Window)
{
	for (int32 Index = Windows.Num() - 1; Index >= 0; --Index)
	{
		if (&Windows[Index].Get() == &Window.Get())
		{
			Windows.RemoveAt(Index);
		}
	}
	for (int32 Index = WindowStates.Num() - 1; Index >= 0; --Index)
	{
		if (WindowStates[Index]->Window.Pin().Get() == &Window.Get())
		{
			WindowStates.RemoveAt(Index);
		}
	}
	// Also forgets the game window if this was it, so GetOrCreateGameWindow builds a new one on
	// its next call.
	if (GameWindow.Get() == &Window.Get())
	{
		GameWindow.Reset();
	}
}

TArray<TSharedRef<SWindow>> FSlateApplication::GetInteractiveTopLevelWindows() const
{
	return Windows;
}

// Reuses the game window while it still shows the client's current viewport widget; otherwise it
// is removed and a new one is built around that widget. The content is therefore an SViewport,
// which the static casts elsewhere in this file rely on.
TSharedRef<SWindow> FSlateApplication::GetOrCreateGameWindow(UGameViewportClient* Viewport)
{
	const TSharedPtr<SViewport> ViewportWidget = Viewport->GetGameViewportWidget();
	if (GameWindow.IsValid() && ViewportWidget.IsValid() && GameWindow->GetContent() == ViewportWidget)
	{
		return GameWindow.ToSharedRef();
	}
	if (GameWindow.IsValid())
	{
		RemoveWindow(GameWindow.ToSharedRef());
	}
	FVector2D Size;
	Viewport->GetViewportSize(Size);
	const TSharedRef<SWindow> Window = MakeShared<SWindow>(Size);
	Window->SetContent(ViewportWidget.IsValid()
	                       ? StaticCastSharedRef<SWidget>(ViewportWidget.ToSharedRef())
	                       : StaticCastSharedRef<SWidget>(UE::UI::GetOrCreateViewportWidget(Viewport)));
	GameWindow = Window;
	AddWindow(Window);
	if (!FocusedWidget.IsValid())
	{
		// Assigned directly, so the viewport gets the keys without an OnFocusReceived call. An
		// existing focus is left alone.
		FocusedWidget = Window->GetContent();
	}
	return Window;
}

// The order matters: widget ticks and screen layers may move or change widgets, so they come
// before layout; painting needs the arranged geometry; and screenshots are served once the new
// elements exist.
void FSlateApplication::Tick(float DeltaTime)
{
	CurrentTime += DeltaTime;
	TickWidgets(DeltaTime);
	UE::UI::UpdateScreenLayers();
	PrepassAndArrange();
	PaintWindows();
	UE::UI::ServeScreenshots(*this, DeltaTime);
	if (PlatformWindow != nullptr && GameWindow.IsValid())
	{
		// Drawn again only when the widgets, the textures or what the game view shows changed.
		const TSharedPtr<SViewport> Viewport = StaticCastSharedPtr<SViewport>(GameWindow->GetContent());
		const FVector2D Size = GameWindow->GetClientSizeInScreen();
		// Folds what the picture depends on into one number: the world view at this size, the
		// widget serial and the texture revision.
		uint64 Signature =
		    UE::Slate::GetWorldViewSignature(Viewport.IsValid() ? Viewport->GetViewportClient() : nullptr,
		                                     static_cast<int32>(Size.X), static_cast<int32>(Size.Y));
		// Each counter is multiplied by its own constant before the XOR so that equal counters
		// don't cancel out. Without this, serial and revision both at 5 would give 5 ^ 5 = 0, and
		// both at 6 would give 0 again, hiding the change.
		Signature ^= UE::Slate::GetInvalidationSerial() * 0x100000001B3ull;
		Signature ^= UTexture2D::GetGlobalRevision() * 0xC2B2AE3D27D4EB4Full;
		if (Signature != PresentedSignature || UE::Slate::GetVolatileWidgetsPainted() > 0)
		{
			FSlateImage Picture;
			if (DrawGameWindow(Picture, true))
			{
				PlatformWindow->Present(Picture);
				// Recorded after a successful draw, so a failed one is tried again next tick.
				PresentedSignature = Signature;
			}
		}
		PlatformWindow->SetCursorVisible(IsCursorVisible());
	}
}

void FSlateApplication::TickWidgets(float DeltaTime)
{
	// The widgets are collected first and ticked afterwards, because a Tick may add or remove
	// widgets and would disturb a walk still in progress. One destroyed by an earlier Tick fails
	// to pin and is skipped.
	TArray<TWeakPtr<SWidget>> Visible;
	for (const TSharedRef<SWindow>& Window : Windows)
	{
		CollectVisible(Window, Visible);
	}
	for (const TWeakPtr<SWidget>& Each : Visible)
	{
		if (const TSharedPtr<SWidget> Widget = Each.Pin())
		{
			// The geometry is the one from the last arrangement, as this frame's layout has not
			// run yet.
			Widget->Tick(Widget->GetCachedGeometry(), CurrentTime, DeltaTime);
		}
	}
}

// Measures and arranges all windows, or returns at once if nothing was invalidated since the last
// layout and no volatile widgets are counted. The input handlers and DrawGameWindow call it as
// well, so that they work on current geometry.
void FSlateApplication::PrepassAndArrange()
{
	// The game window follows its viewport's size.
	if (GameWindow.IsValid())
	{
		if (const TSharedPtr<SViewport> Viewport = StaticCastSharedPtr<SViewport>(GameWindow->GetContent()))
		{
			if (const UGameViewportClient* Client = Viewport->GetViewportClient())
			{
				FVector2D Size;
				Client->GetViewportSize(Size);
				GameWindow->Resize(Size);
			}
		}
	}
	// Read after the resize, so an invalidation raised by the new size is handled in this same
	// call.
	const uint64 Serial = UE::Slate::GetInvalidationSerial();
	if (Serial == LastLayoutSerial && UE::Slate::GetVolatileWidgetsPainted() == 0)
	{
		return;
	}
	for (const TSharedRef<SWindow>& Window : Windows)
	{
		Window->SlatePrepass(1.0f);
		ArrangeAndCache(Window, Window->GetWindowGeometryInScreen());
	}
	// Arranging may ask for another measure (texts that wrap at their new width); once more.
	if (UE::Slate::GetInvalidationSerial() != Serial)
	{
		for (const TSharedRef<SWindow>& Window : Windows)
		{
			Window->SlatePrepass(1.0f);
			ArrangeAndCache(Window, Window->GetWindowGeometryInScreen());
		}
	}
	// Takes in the invalidations raised by the layout itself, which would otherwise force a new
	// layout on the next call. If the serial was 7 and the first pass moved it to 8, a second pass
	// runs; if that moves it to 9, 9 is stored and there is no third pass.
	LastLayoutSerial = UE::Slate::GetInvalidationSerial();
}

// Rebuilds the element list of each window whose last paint is out of date and keeps the others.
// It expects PrepassAndArrange to have run, since it paints at the arranged geometry.
void FSlateApplication::PaintWindows()
{
	const uint64 Serial = UE::Slate::GetInvalidationSerial();
	bool bAnyVolatile = false;
	for (const std::unique_ptr<FWindowState>& State : WindowStates)
	{
		const TSharedPtr<SWindow> Window = State->Window.Pin();
		if (!Window.IsValid() || (State->bPainted && State->PaintedSerial == Serial && !State->bHadVolatile))
		{
			continue;
		}
		// The counter is global; clearing it before the paint makes the count below belong to this
		// window alone.
		UE::Slate::ResetVolatileWidgetsPainted();
		State->Elements.Reset(Window->GetClientSizeInScreen());
		const FGeometry Geometry = Window->GetWindowGeometryInScreen();
		Window->Paint(FPaintArgs(CurrentTime, 0.0f), Geometry, Geometry.GetLayoutBoundingRect(),
		              State->Elements, 0, FWidgetStyle(), true);
		State->bHadVolatile = UE::Slate::GetVolatileWidgetsPainted() > 0;
		bAnyVolatile = bAnyVolatile || State->bHadVolatile;
		State->bPainted = true;
		// Read again after Paint, so an invalidation raised while painting doesn't mark the fresh
		// list as stale.
		State->PaintedSerial = UE::Slate::GetInvalidationSerial();
	}
	if (!bAnyVolatile)
	{
		UE::Slate::ResetVolatileWidgetsPainted();
	}
}

// Returns null for an unknown window or one not painted yet. The pointer leads into the window's
// state: the next repaint changes the list behind it, and RemoveWindow ends its life.
const FSlateWindowElementList* FSlateApplication::GetDrawElements(const SWindow& Window) const
{
	for (const std::unique_ptr<FWindowState>& State : WindowStates)
	{
		if (State->Window.Pin().Get() == &Window && State->bPainted)
		{
			return &State->Elements;
		}
	}
	return nullptr;
}

// Draws the game window into OutImage, and returns false without a game window, a painted list or
// a valid image. Layout and paint are brought up to date first, so it also works outside Tick;
// within Tick they mostly return early.
bool FSlateApplication::DrawGameWindow(FSlateImage& OutImage, bool bShowUI)
{
	if (!GameWindow.IsValid())
	{
		return false;
	}
	PrepassAndArrange();
	PaintWindows();
	const FSlateWindowElementList* Elements = GetDrawElements(*GameWindow);
	if (Elements == nullptr)
	{
		return false;
	}
	const FVector2D Size = GameWindow->GetClientSizeInScreen();
	// Fractions of a pixel are cut off: a width of 1280.7 draws at 1280. Tick cuts the size the
	// same way for its signature.
	Renderer->DrawElements(*Elements, FIntPoint(static_cast<int32>(Size.X), static_cast<int32>(Size.Y)),
	                       bShowUI, OutImage);
	return OutImage.IsValid();
}

// Tests the windows from last to first, so the topmost one hit wins and those behind it are not
// asked. An empty path means that nothing was hit.
FWidgetPath FSlateApplication::LocateWindowUnderMouse(const FVector2D& ScreenspaceMouseCoordinate,
                                                      const TArray<TSharedRef<SWindow>>& InWindows,
                                                      bool bIgnoreEnabledStatus, int32 UserIndex)
{
	PrepassAndArrange();
	for (int32 Index = InWindows.Num() - 1; Index >= 0; --Index)
	{
		const TSharedRef<SWindow>& Window = InWindows[Index];
		TArray<FArrangedWidget> LeafFirst;
		if (HitTestWidget(Window, Window->GetWindowGeometryInScreen(), ScreenspaceMouseCoordinate,
		                  bIgnoreEnabledStatus, LeafFirst))
		{
			TArray<FArrangedWidget> RootFirst;
			// The hit test lists the leaf first, while the path is kept from root to leaf, so that
			// previews can run forwards and ordinary events backwards.
			for (int32 Each = LeafFirst.Num() - 1; Each >= 0; --Each)
			{
				RootFirst.Add(LeafFirst[Each]);
			}
			return FWidgetPath(Window, std::move(RootFirst));
		}
	}
	return FWidgetPath();
}

// Climbs the parent links to the root and accepts the chain if that root is one of Windows. A
// widget that is detached, or was never arranged, gives an empty path. The geometries are cached
// ones, so callers bring the layout up to date first.
FWidgetPath FSlateApplication::FindPathToWidget(const TSharedRef<SWidget>& Widget) const
{
	TArray<TSharedRef<SWidget>> LeafFirst;
	for (TSharedPtr<SWidget> Each = Widget; Each.IsValid(); Each = Each->GetParentWidget())
	{
		LeafFirst.Add(Each.ToSharedRef());
	}
	// The list can't be empty here, because the walk starts from a shared reference, which is
	// never null.
	const SWidget* Root = &LeafFirst.Last().Get();
	for (const TSharedRef<SWindow>& Window : Windows)
	{
		if (&Window.Get() == Root)
		{
			TArray<FArrangedWidget> RootFirst;
			for (int32 Index = LeafFirst.Num() - 1; Index >= 0; --Index)
			{
				RootFirst.Add(FArrangedWidget(LeafFirst[Index], LeafFirst[Index]->GetCachedGeometry()));
			}
			return FWidgetPath(Window, std::move(RootFirst));
		}
	}
	return FWidgetPath();
}

void FSlateApplication::ReleaseAllPointerCapture()
{
	if (const TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		// Cleared before the callback, so a widget that looks at the capture from
		// OnMouseCaptureLost finds it already gone. The reset at the end also drops an expired
		// captor or one set during the callback.
		MouseCaptor.Reset();
		Captor->OnMouseCaptureLost(FCaptureLostEvent());
	}
	MouseCaptor.Reset();
}

// Without a player controller the cursor is shown. Otherwise the controller must want it, and it
// is still hidden while the viewport holds the mouse in an input mode that hides it during
// capture.
bool FSlateApplication::IsCursorVisible() const
{
	const TSharedPtr<SViewport> Viewport =
	    GameWindow.IsValid() ? StaticCastSharedPtr<SViewport>(GameWindow->GetContent()) : nullptr;
	const APlayerController* Player = Viewport.IsValid() ? Viewport->GetGamePlayerController() : nullptr;
	if (Player == nullptr)
	{
		return true;
	}
	if (!Player->ShouldShowMouseCursor())
	{
		return false;
	}
	return !(Viewport->HasViewportMouseCapture() && Player->GetInputMode().bHideCursorDuringCapture);
}

FModifierKeysState FSlateApplication::GetModifierKeys() const
{
	return FModifierKeysState(
	    HeldModifiers.Contains(EKeys::LeftShift), HeldModifiers.Contains(EKeys::RightShift),
	    HeldModifiers.Contains(EKeys::LeftControl), HeldModifiers.Contains(EKeys::RightControl),
	    HeldModifiers.Contains(EKeys::LeftAlt), HeldModifiers.Contains(EKeys::RightAlt));
}

FKeyEvent FSlateApplication::MakeKeyEvent(const FKey& Key, bool bIsRepeat, uint32 Character) const
{
	return FKeyEvent(Key, GetModifierKeys(), 0, bIsRepeat, Character, 0);
}

FPointerEvent FSlateApplication::MakePointerEvent(const FVector2D& Position, const FKey& EffectingButton,
                                                  float WheelDelta) const
{
	return FPointerEvent(0, Position, CursorPosition, PressedButtons, EffectingButton, WheelDelta,
	                     GetModifierKeys());
}

// Keeps HeldModifiers in step with the modifier keys pressed and released; other keys are ignored.
// Pointer events take their modifier state from this set.
void FSlateApplication::NoteKey(const FKey& Key, bool bDown)
{
	if (IsModifier(Key))
	{
		if (bDown)
		{
			HeldModifiers.Add(Key);
		}
		else
		{
			HeldModifiers.Remove(Key);
		}
	}
}

// Returns false, leaving the focus where it is, if the widget can't take it. A null widget clears
// the focus, and a widget that already has it gets no second notification.
bool FSlateApplication::SetKeyboardFocus(const TSharedPtr<SWidget>& Widget, EFocusCause Cause)
{
	if (!Widget.IsValid())
	{
		ClearKeyboardFocus(Cause);
		return true;
	}
	if (!Widget->SupportsKeyboardFocus())
	{
		return false;
	}
	const TSharedPtr<SWidget> Old = FocusedWidget.Pin();
	if (Old == Widget)
	{
		return true;
	}
	// The new focus is stored before the old widget is told, so its OnFocusLost can move the focus
	// again without being overwritten here.
	FocusedWidget = Widget;
	if (Old.IsValid())
	{
		Old->Invalidate(EInvalidateWidgetReason::Paint);
		Old->OnFocusLost(FFocusEvent(Cause));
	}
	// The widget that lost the focus may have moved it on; only a widget still focused hears it arrive.
	if (FocusedWidget.Pin() == Widget)
	{
		Widget->Invalidate(EInvalidateWidgetReason::Paint);
		const FReply Reply = Widget->OnFocusReceived(Widget->GetCachedGeometry(), FFocusEvent(Cause));
		// The reply may itself ask for focus or capture, so this can lead back into
		// SetKeyboardFocus.
		ApplyReply(Reply, FWidgetPath());
	}
	return true;
}

void FSlateApplication::ClearKeyboardFocus(EFocusCause Cause)
{
	const TSharedPtr<SWidget> Old = FocusedWidget.Pin();
	// Cleared before the callback, so a focus set by OnFocusLost stays.
	FocusedWidget.Reset();
	if (Old.IsValid())
	{
		Old->Invalidate(EInvalidateWidgetReason::Paint);
		Old->OnFocusLost(FFocusEvent(Cause));
	}
}

void FSlateApplication::SetAllUserFocusToGameViewport(EFocusCause Cause)
{
	const TSharedPtr<SWidget> Viewport = GameWindow.IsValid() ? GameWindow->GetContent() : nullptr;
	if (Viewport.IsValid())
	{
		SetKeyboardFocus(Viewport, Cause);
	}
	else
	{
		ClearKeyboardFocus(Cause);
	}
}

// Carries out what a handler asked for, in the order capture, release, focus. A reply that asks
// for both capture and release therefore ends with no captor.
void FSlateApplication::ApplyReply(const FReply& Reply, const FWidgetPath& Path)
{
	if (Reply.GetMouseCaptor().IsValid())
	{
		const TSharedPtr<SWidget> Old = MouseCaptor.Pin();
		// The new captor is in place before the old one hears of its loss. A widget that captures
		// again while holding the mouse is not told it lost it.
		MouseCaptor = Reply.GetMouseCaptor();
		if (Old.IsValid() && Old != Reply.GetMouseCaptor())
		{
			Old->OnMouseCaptureLost(FCaptureLostEvent());
		}
	}
	if (Reply.ShouldReleaseMouse())
	{
		ReleaseAllPointerCapture();
	}
	// A named recipient wins over a request to clear the focus.
	if (Reply.GetUserFocusRecepient().IsValid())
	{
		SetKeyboardFocus(Reply.GetUserFocusRecepient(), Reply.GetFocusCause());
	}
	else if (Reply.ShouldClearUserFocus())
	{
		ClearKeyboardFocus(Reply.GetFocusCause());
	}
}

// Routes a key along the path to the focused widget. A key press is first offered from root to
// leaf as a preview, so a parent can take it before its child; then presses and releases alike
// climb from leaf to root until one is handled.
bool FSlateApplication::RouteKey(const FKeyEvent& InKeyEvent, bool bDown)
{
	PrepassAndArrange();
	TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
	FWidgetPath Path = Focused.IsValid() ? FindPathToWidget(Focused.ToSharedRef()) : FWidgetPath();
	if (!Path.IsValid() && GameWindow.IsValid() && GameWindow->GetContent().IsValid())
	{
		// Nothing focused on screen: the keys are the game's.
		FocusedWidget = GameWindow->GetContent();
		Path = FindPathToWidget(GameWindow->GetContent().ToSharedRef());
	}
	if (!Path.IsValid())
	{
		return false;
	}
	if (bDown)
	{
		for (const FArrangedWidget& Each : Path.Widgets)
		{
			const FReply Reply = Each.Widget->OnPreviewKeyDown(Each.Geometry, InKeyEvent);
			if (Reply.IsEventHandled())
			{
				ApplyReply(Reply, Path);
				return true;
			}
		}
	}
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FArrangedWidget& Each = Path.Widgets[Index];
		// A disabled widget is passed over, but its parents can still handle the key.
		if (!Each.Widget->IsEnabled())
		{
			continue;
		}
		const FReply Reply = bDown ? Each.Widget->OnKeyDown(Each.Geometry, InKeyEvent)
		                           : Each.Widget->OnKeyUp(Each.Geometry, InKeyEvent);
		if (Reply.IsEventHandled())
		{
			ApplyReply(Reply, Path);
			return true;
		}
	}
	return false;
}

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InKeyEvent)
{
	// Noted before routing, so a handler that asks the application for its modifiers already sees
	// this key as held.
	NoteKey(InKeyEvent.GetKey(), true);
	return RouteKey(InKeyEvent, true);
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InKeyEvent)
{
	NoteKey(InKeyEvent.GetKey(), false);
	return RouteKey(InKeyEvent, false);
}

// Characters climb from the focused widget to the root. Unlike RouteKey, there is no fallback to
// the game viewport: without a focused widget in a window, the path is empty and the result is
// false.
bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent)
{
	PrepassAndArrange();
	const TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
	const FWidgetPath Path = Focused.IsValid() ? FindPathToWidget(Focused.ToSharedRef()) : FWidgetPath();
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FArrangedWidget& Each = Path.Widgets[Index];
		const FReply Reply = Each.Widget->OnKeyChar(Each.Geometry, InCharacterEvent);
		if (Reply.IsEventHandled())
		{
			ApplyReply(Reply, Path);
			return true;
		}
	}
	return false;
}

// Compares the new path with the stored one and notifies the difference. Moving from [window,
// panel, A] to [window, panel, B] sends a leave to A and an enter to B; window and panel hear
// nothing.
void FSlateApplication::UpdateHover(const FWidgetPath& Path, const FPointerEvent& Event)
{
	TArray<TWeakPtr<SWidget>> Now;
	for (const FArrangedWidget& Each : Path.Widgets)
	{
		Now.Add(Each.Widget.ToWeakPtr());
	}
	const auto Contains = [](const TArray<TWeakPtr<SWidget>>& List, const SWidget* Widget)
	{
		for (const TWeakPtr<SWidget>& Each : List)
		{
			if (Each.Pin().Get() == Widget)
			{
				return true;
			}
		}
		return false;
	};
	// Leaves run from leaf to root and enters from root to leaf, so a parent is entered before its
	// child and left after it.
	for (int32 Index = HoveredWidgets.Num() - 1; Index >= 0; --Index)
	{
		const TSharedPtr<SWidget> Old = HoveredWidgets[Index].Pin();
		if (Old.IsValid() && !Contains(Now, Old.Get()))
		{
			Old->SetHovered(false);
			Old->OnMouseLeave(Event);
		}
	}
	for (const FArrangedWidget& Each : Path.Widgets)
	{
		if (!Contains(HoveredWidgets, &Each.Widget.Get()))
		{
			Each.Widget->SetHovered(true);
			Each.Widget->OnMouseEnter(Each.Geometry, Event);
		}
	}
	HoveredWidgets = Now;
}

namespace
{
// Tells the viewport client where the mouse is relative to the viewport, and whether it is inside.
// With the viewport at (100, 50) and sized 800x600, the pointer at (300, 50) gives (200, 0),
// inside; at (99, 50) it gives (-1, 0), outside. All four edges count as inside.
void NoteMouseOnViewport(TSharedPtr<SWindow> GameWindow, const FVector2D& Position)
{
	const TSharedPtr<SViewport> Viewport =
	    GameWindow.IsValid() ? StaticCastSharedPtr<SViewport>(GameWindow->GetContent()) : nullptr;
	if (UGameViewportClient* Client = Viewport.IsValid() ? Viewport->GetViewportClient() : nullptr)
	{
		const FGeometry& Geometry = Viewport->GetCachedGeometry();
		const FVector2D Local = Position - Geometry.GetAbsolutePosition();
		const FVector2D Size = Geometry.GetAbsoluteSize();
		Client->SetMousePosition(Local,
		                         Local.X >= 0.0 && Local.Y >= 0.0 && Local.X <= Size.X && Local.Y <= Size.Y);
	}
}
} // namespace

// With a captor, the press goes to it alone, with no hit test, hover update or focus change.
// Otherwise it is previewed from root to leaf, then climbs from leaf to root, and at last moves
// the focus.
bool FSlateApplication::ProcessMouseButtonDownEvent(const FPointerEvent& InMouseEvent)
{
	// Added before the event is built, so a press reports its own button among those held down.
	PressedButtons.Add(InMouseEvent.GetEffectingButton());
	const FPointerEvent Event(0, InMouseEvent.GetScreenSpacePosition(), CursorPosition, PressedButtons,
	                          InMouseEvent.GetEffectingButton(), 0.0f, GetModifierKeys());
	// Must follow the construction of Event, which takes the old value as the previous position.
	// With the cursor at (100, 50) and a press at (104, 50), the event spans both points; updating
	// first would make the movement zero.
	CursorPosition = InMouseEvent.GetScreenSpacePosition();
	NoteMouseOnViewport(GameWindow, CursorPosition);
	PrepassAndArrange();
	if (const TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		const FReply Reply = Captor->OnMouseButtonDown(Captor->GetCachedGeometry(), Event);
		ApplyReply(Reply, FWidgetPath());
		return Reply.IsEventHandled();
	}
	const FWidgetPath Path = LocateWindowUnderMouse(CursorPosition, Windows);
	UpdateHover(Path, Event);
	FReply Reply = FReply::Unhandled();
	for (const FArrangedWidget& Each : Path.Widgets)
	{
		Reply = Each.Widget->OnPreviewMouseButtonDown(Each.Geometry, Event);
		if (Reply.IsEventHandled())
		{
			break;
		}
	}
	if (!Reply.IsEventHandled())
	{
		for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
		{
			const FArrangedWidget& Each = Path.Widgets[Index];
			Reply = Each.Widget->OnMouseButtonDown(Each.Geometry, Event);
			if (Reply.IsEventHandled())
			{
				break;
			}
		}
	}
	// A press moves the focus to what it pressed, unless the reply chose.
	if (!Reply.GetUserFocusRecepient().IsValid() && !Reply.ShouldClearUserFocus())
	{
		// The deepest widget that supports focus gets it, so clicking a plain label inside a
		// focusable button focuses the button.
		for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
		{
			if (Path.Widgets[Index].Widget->SupportsKeyboardFocus())
			{
				SetKeyboardFocus(Path.Widgets[Index].Widget, EFocusCause::Mouse);
				break;
			}
		}
	}
	ApplyReply(Reply, Path);
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& InMouseEvent)
{
	// Removed before the event is built, so the release no longer reports its own button as held.
	PressedButtons.Remove(InMouseEvent.GetEffectingButton());
	const FPointerEvent Event(0, InMouseEvent.GetScreenSpacePosition(), CursorPosition, PressedButtons,
	                          InMouseEvent.GetEffectingButton(), 0.0f, GetModifierKeys());
	CursorPosition = InMouseEvent.GetScreenSpacePosition();
	NoteMouseOnViewport(GameWindow, CursorPosition);
	PrepassAndArrange();
	if (const TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		const FReply Reply = Captor->OnMouseButtonUp(Captor->GetCachedGeometry(), Event);
		ApplyReply(Reply, FWidgetPath());
		// The reply has just been applied, so this sees whether the captor let go. Hover was not
		// updated by moves during the capture and may be out of date.
		if (!MouseCaptor.IsValid())
		{
			// Released: what is under the pointer is hovered again.
			UpdateHover(LocateWindowUnderMouse(CursorPosition, Windows), Event);
		}
		return Reply.IsEventHandled();
	}
	const FWidgetPath Path = LocateWindowUnderMouse(CursorPosition, Windows);
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FArrangedWidget& Each = Path.Widgets[Index];
		const FReply Reply = Each.Widget->OnMouseButtonUp(Each.Geometry, Event);
		if (Reply.IsEventHandled())
		{
			ApplyReply(Reply, Path);
			return true;
		}
	}
	return false;
}

// During a capture the move goes to the captor wherever the pointer is, and hover stays as it was.
// Otherwise hover is updated before the move climbs the path, so a widget is entered before it
// gets its first move.
bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& InMouseEvent)
{
	const FPointerEvent Event(0, InMouseEvent.GetScreenSpacePosition(), CursorPosition, PressedButtons,
	                          FKey(), 0.0f, GetModifierKeys());
	CursorPosition = InMouseEvent.GetScreenSpacePosition();
	NoteMouseOnViewport(GameWindow, CursorPosition);
	PrepassAndArrange();
	if (const TSharedPtr<SWidget> Captor = MouseCaptor.Pin())
	{
		const FReply Reply = Captor->OnMouseMove(Captor->GetCachedGeometry(), Event);
		ApplyReply(Reply, FWidgetPath());
		return Reply.IsEventHandled();
	}
	const FWidgetPath Path = LocateWindowUnderMouse(CursorPosition, Windows);
	UpdateHover(Path, Event);
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FArrangedWidget& Each = Path.Widgets[Index];
		const FReply Reply = Each.Widget->OnMouseMove(Each.Geometry, Event);
		if (Reply.IsEventHandled())
		{
			ApplyReply(Reply, Path);
			return true;
		}
	}
	return false;
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent)
{
	const FPointerEvent Event(0, InWheelEvent.GetScreenSpacePosition(), CursorPosition, PressedButtons,
	                          FKey(), InWheelEvent.GetWheelDelta(), GetModifierKeys());
	CursorPosition = InWheelEvent.GetScreenSpacePosition();
	PrepassAndArrange();
	// A captured wheel event starts at the captor and may climb to its parents, whereas captured
	// presses, releases and moves stop at the captor.
	const FWidgetPath Path = MouseCaptor.IsValid() ? FindPathToWidget(MouseCaptor.Pin().ToSharedRef())
	                                               : LocateWindowUnderMouse(CursorPosition, Windows);
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FArrangedWidget& Each = Path.Widgets[Index];
		const FReply Reply = Each.Widget->OnMouseWheel(Each.Geometry, Event);
		if (Reply.IsEventHandled())
		{
			ApplyReply(Reply, Path);
			return true;
		}
	}
	return false;
}
