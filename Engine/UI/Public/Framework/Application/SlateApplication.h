#pragma once

// The interface's application: the windows, keyboard focus, mouse capture and
// hover, the routing of keys and pointer events through the widgets, and the
// frame's interface work (widget ticks, layout, paint, drawing, pictures).
//
// A program makes it once (Create) unless it is a dedicated server; tests make
// their own. While it exists it ticks inside the engine frame: the desktop
// window's events are read before the frame (EFramePhase::PlatformEvents), and
// after the worlds and the network's send (EFramePhase::Slate) the widgets on
// screen tick, layout and paint run for what changed, and pictures are drawn
// when a desktop window shows them or a screenshot was asked for.
//
// Routing:
//   keys     the focus path from the window to the focused widget: a preview
//            pass from the window down, then the key from the focused widget
//            up; the viewport at the bottom of every path hands what is left to
//            the game's input. Characters go to the focused widget and up.
//   pointer  the widget the mouse has captured, else the path to the deepest
//            hit-testable widget under the pointer: a preview pass down, then
//            up. A press moves the focus to the deepest focusable widget of
//            the path (the viewport for the world).
// Game thread only.

#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Fonts/FontMeasure.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/WidgetPath.h"
#include "Math/Vector2D.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateImage.h"
#include "Templates/SharedPointer.h"

#include <memory>

class SViewport;
class SWidget;
class SWindow;
class UGameViewportClient;
class FSlateRenderer;
struct FSlateImage;
class IGameWindow;

class FSlateApplication
{
public:
	// Makes the application (a second call does nothing).
	static void Create();
	static bool IsInitialized();
	// REQUIRES: IsInitialized().
	static FSlateApplication& Get();
	// Closes the desktop window, drops the windows and ends the frame hooks.
	static void Shutdown();

	FSlateRenderer* GetRenderer() const { return Renderer.get(); }

	// The frame's interface work; the frame hook calls it, tests may too.
	void Tick(float DeltaTime);
	// Layout for what changed, now (events and queries need current geometry).
	void PrepassAndArrange();
	// Paints every window whose widgets changed (or that holds volatile ones).
	void PaintWindows();
	// The draw elements of the window's last paint.
	const FSlateWindowElementList* GetDrawElements(const SWindow& Window) const;

	// Windows.
	TSharedRef<SWindow> AddWindow(const TSharedRef<SWindow>& Window);
	void RemoveWindow(const TSharedRef<SWindow>& Window);
	TArray<TSharedRef<SWindow>> GetInteractiveTopLevelWindows() const;
	// The game's window (made with the game viewport's widget), or null.
	TSharedPtr<SWindow> GetGameWindow() const { return GameWindow; }
	// The window the player is in: the game's window, or null.
	TSharedPtr<SWindow> GetActiveTopLevelWindow() const { return GameWindow; }
	// The window that shows Viewport's widget, made on first use at the viewport's size.
	TSharedRef<SWindow> GetOrCreateGameWindow(UGameViewportClient* Viewport);

	// The deepest hit-testable widget under the point and its ancestors, in the
	// first of Windows it lies in. With bIgnoreEnabledStatus, disabled widgets count.
	FWidgetPath LocateWindowUnderMouse(const FVector2D& ScreenspaceMouseCoordinate,
	                                   const TArray<TSharedRef<SWindow>>& Windows,
	                                   bool bIgnoreEnabledStatus = false, int32 UserIndex = -1);
	// The path from its window to Widget, or an invalid path when it is on no window.
	FWidgetPath FindPathToWidget(const TSharedRef<SWidget>& Widget) const;

	// Pointer.
	FVector2D GetCursorPos() const { return CursorPosition; }
	void SetCursorPos(const FVector2D& Position) { CursorPosition = Position; }
	// How far the pointer moves before a press becomes a drag, in pixels.
	float GetDragTriggerDistance() const { return DragTriggerDistance; }
	void SetDragTriggerDistance(float Distance) { DragTriggerDistance = Distance; }
	bool IsMouseButtonDown(const FKey& Button) const { return PressedButtons.Contains(Button); }
	TSharedPtr<SWidget> GetMouseCaptor() const { return MouseCaptor.Pin(); }
	bool HasUserMouseCapture(int32 UserIndex = 0) const { return MouseCaptor.IsValid(); }
	void ReleaseAllPointerCapture();
	// Whether the cursor shows: the player's controller asks for it and the
	// viewport does not hold the mouse (or shows the cursor while it does).
	bool IsCursorVisible() const;

	// Keyboard.
	FModifierKeysState GetModifierKeys() const;
	TSharedPtr<SWidget> GetKeyboardFocusedWidget() const { return FocusedWidget.Pin(); }
	TSharedPtr<SWidget> GetUserFocusedWidget(int32 UserIndex) const { return GetKeyboardFocusedWidget(); }
	// Moves the keyboard focus (lost, then received); false when Widget cannot take it.
	bool SetKeyboardFocus(const TSharedPtr<SWidget>& Widget, EFocusCause Cause = EFocusCause::SetDirectly);
	bool SetUserFocus(int32 UserIndex, const TSharedPtr<SWidget>& Widget,
	                  EFocusCause Cause = EFocusCause::SetDirectly)
	{
		return SetKeyboardFocus(Widget, Cause);
	}
	void ClearKeyboardFocus(EFocusCause Cause = EFocusCause::SetDirectly);
	void ClearUserFocus(int32 UserIndex, EFocusCause Cause = EFocusCause::SetDirectly)
	{
		ClearKeyboardFocus(Cause);
	}
	// The focus goes back to the game: the game viewport's widget.
	void SetAllUserFocusToGameViewport(EFocusCause Cause = EFocusCause::SetDirectly);

	// Events from a window or a test. Each answers whether a widget (or the game) took it.
	bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent);
	bool ProcessMouseButtonDownEvent(const FPointerEvent& InMouseEvent);
	bool ProcessMouseButtonUpEvent(const FPointerEvent& InMouseEvent);
	bool ProcessMouseMoveEvent(const FPointerEvent& InMouseEvent);
	bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent);
	// Events made from the application's own state (held keys and buttons, the cursor).
	FKeyEvent MakeKeyEvent(const FKey& Key, bool bIsRepeat = false, uint32 Character = 0) const;
	FPointerEvent MakePointerEvent(const FVector2D& Position, const FKey& EffectingButton = FKey(),
	                               float WheelDelta = 0.0f) const;

	// The desktop window, when one is open (null headless).
	IGameWindow* GetPlatformWindow() const { return PlatformWindow.get(); }
	void SetPlatformWindow(std::unique_ptr<IGameWindow> Window);
	// The desktop window shows its picture again at the next frame (it was uncovered).
	void RedrawPlatformWindow() { PresentedSignature = 0; }

	// Pictures: the game window drawn now (world and widgets, or the world alone).
	bool DrawGameWindow(FSlateImage& OutImage, bool bShowUI = true);

	~FSlateApplication();

private:
	FSlateApplication();
	void ApplyReply(const FReply& Reply, const FWidgetPath& Path);
	bool RouteKey(const FKeyEvent& InKeyEvent, bool bDown);
	void UpdateHover(const FWidgetPath& Path, const FPointerEvent& Event);
	void NoteKey(const FKey& Key, bool bDown);
	void TickWidgets(float DeltaTime);

	struct FWindowState;
	std::unique_ptr<FSlateRenderer> Renderer;
	TArray<TSharedRef<SWindow>> Windows;
	TSharedPtr<SWindow> GameWindow;
	TArray<std::unique_ptr<FWindowState>> WindowStates;
	TWeakPtr<SWidget> FocusedWidget;
	TWeakPtr<SWidget> MouseCaptor;
	TArray<TWeakPtr<SWidget>> HoveredWidgets;
	FVector2D CursorPosition = FVector2D::ZeroVector;
	TSet<FKey> PressedButtons;
	TSet<FKey> HeldModifiers;
	float DragTriggerDistance = 5.0f;
	std::unique_ptr<IGameWindow> PlatformWindow;
	int32 EventsHookId = 0;
	int32 TickHookId = 0;
	uint64 LastLayoutSerial = ~0ull;
	uint64 PresentedSignature = 0;
	double CurrentTime = 0.0;
};
