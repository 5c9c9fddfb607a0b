/*
 * Hosts the game's picture in the Slate tree, lays widgets over it and passes input on to the
 * first local player. Two lists hold the children: ScreenLayer, placed at screen positions, and
 * Contents, sorted by ZOrder and placed by anchors. Child indexing, arranging and painting all
 * take ScreenLayer first, so Contents ends up on top. Keys, buttons and axes go through
 * SendKeyToGame, and mouse moves count only while this widget holds the capture. Changes to either
 * list must also keep the children's parent links right and invalidate.
 */
#include "Widgets/SViewport.h"

#include "Components/CanvasPanel.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Framework/ViewportRules.h"
#include "GameFramework/PlayerController.h"
#include "UILog.h"

#include <algorithm>

SViewport::SViewport(UGameViewportClient* InViewportClient) : ViewportClient(InViewportClient) {}

UGameViewportClient* SViewport::GetViewportClient() const
{
	return ViewportClient.Get();
}

// The result is always above zero, which matters because the arranging code divides by it. A
// missing client or a scale of zero or less gives 1.
float SViewport::GetDPIScale() const
{
	const UGameViewportClient* Client = ViewportClient.Get();
	const float Scale = Client != nullptr ? Client->GetDPIScale() : 1.0f;
	return Scale > 0.0f ? Scale : 1.0f;
}

void SViewport::AddViewportWidgetContent(const TSharedRef<SWidget>& Content, int32 ZOrder,
                                         const FViewportSlotLayout& Layout)
{
	// Adding a widget that is already present moves it instead of listing it twice, which the
	// lookups by address rely on.
	RemoveViewportWidgetContent(Content);
	// After every content of the same or a lower order.
	int32 At = 0;
	// With orders 0, 0 and 10 in the list, a new 0 stops at index 2: after its equals, before the
	// 10. Equal orders thus paint in the order they were added.
	while (At < Contents.Num() && Contents[At].ZOrder <= ZOrder)
	{
		++At;
	}
	Contents.Insert(FContent{Content, ZOrder, Layout}, At);
	Content->AssignParentWidget(AsShared());
	Invalidate(EInvalidateWidgetReason::ChildOrder);
}

void SViewport::RemoveViewportWidgetContent(const TSharedRef<SWidget>& Content)
{
	for (int32 Index = 0; Index < Contents.Num(); ++Index)
	{
		// Compares addresses, so this finds the very same widget and not one that merely looks
		// alike. Content that is not in the list is ignored, without an invalidation.
		if (&Contents[Index].Widget.Get() == &Content.Get())
		{
			Contents.RemoveAt(Index);
			Content->AssignParentWidget(nullptr);
			Invalidate(EInvalidateWidgetReason::ChildOrder);
			return;
		}
	}
}

bool SViewport::HasViewportWidgetContent(const SWidget* Content) const
{
	return GetContentLayout(Content) != nullptr;
}

void SViewport::SetContentLayout(const SWidget* Content, const FViewportSlotLayout& Layout)
{
	for (FContent& Each : Contents)
	{
		if (&Each.Widget.Get() == Content)
		{
			Each.Layout = Layout;
			Invalidate(EInvalidateWidgetReason::Layout);
		}
	}
}

// The pointer leads into the Contents array, so adding or removing content can leave it dangling.
// Use it at once and do not store it.
const FViewportSlotLayout* SViewport::GetContentLayout(const SWidget* Content) const
{
	for (const FContent& Each : Contents)
	{
		if (&Each.Widget.Get() == Content)
		{
			return &Each.Layout;
		}
	}
	return nullptr;
}

void SViewport::RemoveAllViewportWidgets()
{
	// Parent links are cleared while the list still refers to the widgets. ScreenLayer is left
	// alone.
	for (const FContent& Each : Contents)
	{
		Each.Widget->AssignParentWidget(nullptr);
	}
	Contents.Reset();
	Invalidate(EInvalidateWidgetReason::ChildOrder);
}

TArray<TSharedRef<SWidget>> SViewport::GetContents() const
{
	TArray<TSharedRef<SWidget>> Result;
	for (const FContent& Each : Contents)
	{
		Result.Add(Each.Widget);
	}
	return Result;
}

void SViewport::SetScreenLayer(TArray<FScreenLayerEntry> Entries)
{
	// Old links are cleared before new ones are set, so a widget found in both lists ends up with
	// this viewport as its parent. The other order would leave it with none.
	for (const FScreenLayerEntry& Old : ScreenLayer)
	{
		Old.Widget->AssignParentWidget(nullptr);
	}
	ScreenLayer = std::move(Entries);
	for (const FScreenLayerEntry& Each : ScreenLayer)
	{
		Each.Widget->AssignParentWidget(AsShared());
	}
	Invalidate(EInvalidateWidgetReason::ChildOrder);
}

int32 SViewport::GetNumChildren() const
{
	return ScreenLayer.Num() + Contents.Num();
}

// ScreenLayer takes the first indices. With 2 entries there, index 3 means Contents[1]. Index must
// be below GetNumChildren.
TSharedRef<SWidget> SViewport::GetChildAt(int32 Index) const
{
	return Index < ScreenLayer.Num() ? ScreenLayer[Index].Widget : Contents[Index - ScreenLayer.Num()].Widget;
}

FVector2D SViewport::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const UGameViewportClient* Client = ViewportClient.Get();
	FVector2D Size = FVector2D::ZeroVector;
	if (Client != nullptr)
	{
		Client->GetViewportSize(Size);
	}
	return Size;
}

FGeometry SViewport::MakeContentGeometry(const FGeometry& AllottedGeometry) const
{
	const float Scale = GetDPIScale();
	return AllottedGeometry.MakeChild(AllottedGeometry.GetLocalSize() / Scale, FSlateLayoutTransform(Scale));
}

void SViewport::OnArrangeChildren(const FGeometry& AllottedGeometry,
                                  FArrangedChildren& ArrangedChildren) const
{
	const FGeometry Content = MakeContentGeometry(AllottedGeometry);
	const float Scale = GetDPIScale();
	for (const FScreenLayerEntry& Entry : ScreenLayer)
	{
		// A zero DrawSize means the widget's own desired size, so SlatePrepass must have run
		// before this.
		const FVector2D Size = Entry.DrawSize.IsZero() ? Entry.Widget->GetDesiredSize() : Entry.DrawSize;
		// ScreenPosition is unscaled, so it is divided down to local units before the pivot shifts
		// it. At scale 1.5, position (300, 150) becomes (200, 100); a size of (100, 40) with pivot
		// (0.5, 1) then puts the top left corner at (150, 60).
		const FVector2D Position = Entry.ScreenPosition / Scale - Size * Entry.Pivot;
		ArrangedChildren.AddWidget(
		    FArrangedWidget(Entry.Widget, Content.MakeChild(*Entry.Widget, Position, Size)));
	}
	for (const FContent& Each : Contents)
	{
		FVector2D Position;
		FVector2D Size;
		// Fills Position and Size from the slot's anchors, measured against the scaled content
		// area and not the raw viewport.
		UE::Slate::Layout::ArrangeCanvasChild(
		    Content.GetLocalSize(), Each.Layout.Anchors, Each.Layout.Offsets, Each.Layout.Alignment,
		    Each.Layout.bAutoSize, Each.Widget->GetDesiredSize(), Position, Size);
		ArrangedChildren.AddWidget(
		    FArrangedWidget(Each.Widget, Content.MakeChild(*Each.Widget, Position, Size)));
	}
}

int32 SViewport::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                         const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                         int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The game's picture takes LayerId itself. The final true below asks for a layer per child,
	// starting at LayerId + 1, so widgets cover the picture and later ones cover earlier ones.
	FSlateDrawElement::MakeViewport(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
	                                ViewportClient.Get());
	FArrangedChildren Arranged(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, Arranged);
	return PaintArrangedChildren(Args, Arranged, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                             bParentEnabled, true);
}

APlayerController* SViewport::GetGamePlayerController() const
{
	const UGameViewportClient* Client = ViewportClient.Get();
	UGameInstance* Instance = Client != nullptr ? Client->GetGameInstance() : nullptr;
	if (Instance != nullptr)
	{
		return Instance->GetFirstLocalPlayerController();
	}
	return nullptr;
}

// Returns true only when a player exists and accepts the key. The key handlers turn that into
// handled or unhandled, while the mouse button and move handlers ignore it.
bool SViewport::SendKeyToGame(const FKey& Key, EInputEvent Event, float AxisValue) const
{
	if (bIgnoreInput)
	{
		return false;
	}
	APlayerController* Player = GetGamePlayerController();
	if (Player == nullptr)
	{
		return false;
	}
	FInputKeyParams Params;
	if (Event == IE_Axis)
	{
		Params = FInputKeyParams(Key, static_cast<double>(AxisValue), 1.0f / 60.0f, 1);
	}
	else
	{
		// A release carries 0 as its value; a press or repeat carries 1.
		Params = FInputKeyParams(Key, Event, FVector(Event == IE_Released ? 0.0 : 1.0, 0.0, 0.0));
	}
	const bool bTaken = Player->InputKey(Params);
	// Axis input is left out of the log, as it can arrive with every mouse move.
	if (Event != IE_Axis)
	{
		UE_LOG(LogSlate, Verbose, TEXT("viewport: %s %s went to the game's input (%s)%s"), *Key.ToString(),
		       Event == IE_Pressed    ? TEXT("pressed")
		       : Event == IE_Released ? TEXT("released")
		                              : TEXT("repeated"),
		       *Player->GetName(), bTaken ? TEXT("") : TEXT(", which refused it"));
	}
	return bTaken;
}

FReply SViewport::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return SendKeyToGame(InKeyEvent.GetKey(), InKeyEvent.IsRepeat() ? IE_Repeat : IE_Pressed)
	           ? FReply::Handled()
	           : FReply::Unhandled();
}

FReply SViewport::OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return SendKeyToGame(InKeyEvent.GetKey(), IE_Released) ? FReply::Handled() : FReply::Unhandled();
}

// Both tests are needed: the flag is set before the application has acted on the capture reply,
// and the application alone knows who the captor is now.
bool SViewport::HasViewportMouseCapture() const
{
	return bMouseCaptured && HasMouseCapture();
}

FReply SViewport::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bIgnoreInput)
	{
		return FReply::Unhandled();
	}
	// The press counts as handled even if the game refuses it or there is no player, unlike a key
	// press.
	SendKeyToGame(MouseEvent.GetEffectingButton(), IE_Pressed);
	FReply Reply = FReply::Handled();
	const UGameViewportClient* Client = ViewportClient.Get();
	const EMouseCaptureMode Mode =
	    Client != nullptr ? Client->GetMouseCaptureMode() : EMouseCaptureMode::NoCapture;
	const bool bCapture = Mode == EMouseCaptureMode::CapturePermanently ||
	                      Mode == EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown ||
	                      Mode == EMouseCaptureMode::CaptureDuringMouseDown ||
	                      (Mode == EMouseCaptureMode::CaptureDuringRightMouseDown &&
	                       MouseEvent.GetEffectingButton() == EKeys::RightMouseButton);
	if (bCapture)
	{
		bMouseCaptured = true;
		Reply.CaptureMouse(SharedThis(this));
	}
	return Reply;
}

FReply SViewport::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bIgnoreInput)
	{
		return FReply::Unhandled();
	}
	SendKeyToGame(MouseEvent.GetEffectingButton(), IE_Released);
	FReply Reply = FReply::Handled();
	const UGameViewportClient* Client = ViewportClient.Get();
	const EMouseCaptureMode Mode =
	    Client != nullptr ? Client->GetMouseCaptureMode() : EMouseCaptureMode::NoCapture;
	const bool bPermanent = Mode == EMouseCaptureMode::CapturePermanently ||
	                        Mode == EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown;
	const bool bRightHeld = MouseEvent.IsMouseButtonDown(EKeys::RightMouseButton);
	const bool bAnyHeld = MouseEvent.GetPressedButtons().Num() > 0;
	// Right-button mode lets go as soon as the right button is up, even with the left still down.
	// Other modes that are not permanent wait until no button is held, so releasing left while
	// right is down keeps the capture.
	const bool bRelease =
	    !bPermanent && (Mode == EMouseCaptureMode::CaptureDuringRightMouseDown ? !bRightHeld : !bAnyHeld);
	if (bMouseCaptured && bRelease)
	{
		bMouseCaptured = false;
		Reply.ReleaseMouseCapture();
	}
	return Reply;
}

FReply SViewport::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bIgnoreInput || !HasViewportMouseCapture())
	{
		return FReply::Unhandled();
	}
	const FVector2D Delta = MouseEvent.GetCursorDelta();
	// Up the screen is up for the game's mouse axis.
	if (Delta.X != 0.0)
	{
		SendKeyToGame(EKeys::MouseX, IE_Axis, static_cast<float>(Delta.X));
	}
	if (Delta.Y != 0.0)
	{
		// Slate's y grows downwards, so a move of 4 up the screen arrives as -4 and goes to the
		// game as 4.
		SendKeyToGame(EKeys::MouseY, IE_Axis, static_cast<float>(-Delta.Y));
	}
	return FReply::Handled();
}

FReply SViewport::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return SendKeyToGame(EKeys::MouseWheelAxis, IE_Axis, MouseEvent.GetWheelDelta()) ? FReply::Handled()
	                                                                                 : FReply::Unhandled();
}

// Keeps the flag in step when the capture ends without a button release.
void SViewport::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	bMouseCaptured = false;
}

namespace UE::UI
{
// Viewport must not be null. The new widget is stored on the client, so a second call returns the
// same one. Without a Slate application the widget is still made, but no window is requested.
TSharedRef<SViewport> GetOrCreateViewportWidget(UGameViewportClient* Viewport)
{
	EnsureViewportRules();
	TSharedPtr<SViewport> Existing = Viewport->GetGameViewportWidget();
	if (!Existing.IsValid())
	{
		Existing = MakeShared<SViewport>(Viewport);
		Viewport->SetGameViewportWidget(Existing);
	}
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().GetOrCreateGameWindow(Viewport);
	}
	return Existing.ToSharedRef();
}
} // namespace UE::UI
