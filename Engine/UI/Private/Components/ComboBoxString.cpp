/*
 * Shows one string out of a list and steps to the next option on Enter, Space or a completed left
 * click, without opening a list. Input and SetSelectedIndex both go through Select, which
 * validates the index, stores it and broadcasts the change with its cause. SelectedIndex is either
 * a valid index or -1 for no selection, and painting leaves the text out when the selected string
 * is empty.
 */
#include "Components/ComboBoxString.h"

#include "Blueprint/WidgetLook.h"
#include "Fonts/FontMeasure.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UComboBoxString, UMG) {}

VANDREL_WIDGET_LOOK(UComboBoxString)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Font"), &UComboBoxString::Font);
	FWidgetLook::Field(TEXT("BackgroundColor"), &UComboBoxString::BackgroundColor);
	FWidgetLook::Field(TEXT("ForegroundColor"), &UComboBoxString::ForegroundColor);
	FWidgetLook::Field(TEXT("IsFocusable"), &UComboBoxString::IsFocusable);
	FWidgetLook::Event(TEXT("OnSelectionChanged"), &UComboBoxString::OnSelectionChanged);
}

namespace
{
constexpr float Pad = 6.0f;
}

void UComboBoxString::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// The defaults are appended once. Without the flag, each further synchronize would add them
	// again, and options added at run time would be joined by duplicates.
	if (!bDefaultsTaken)
	{
		bDefaultsTaken = true;
		for (const FString& Option : DefaultOptions)
		{
			Options.Add(Option);
		}
	}
}

void UComboBoxString::AddOption(const FString& Option)
{
	Options.Add(Option);
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UComboBoxString::ClearOptions()
{
	Options.Reset();
	// The old index would point into an emptied list. This reset does not broadcast
	// OnSelectionChanged.
	SelectedIndex = -1;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

FString UComboBoxString::GetOptionAtIndex(int32 Index) const
{
	return Options.IsValidIndex(Index) ? Options[Index] : FString();
}

void UComboBoxString::SetSelectedIndex(int32 Index)
{
	Select(Index, ESelectInfo::Direct);
}

void UComboBoxString::Select(int32 Index, ESelectInfo::Type How)
{
	// Any index outside the list means no selection, so passing -1 or a too large value clears it.
	const int32 Chosen = Options.IsValidIndex(Index) ? Index : -1;
	// Choosing the current option again is silent, as when stepping through a list of one.
	if (Chosen == SelectedIndex)
	{
		return;
	}
	SelectedIndex = Chosen;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
	OnSelectionChanged.Broadcast(GetSelectedOption(), How);
}

FVector2D UComboBoxString::SlateComputeDesiredSize(float) const
{
	const FSlateFontMeasure Measure;
	// Starts from the height of a sample text, so an empty list still gets a full line.
	FVector2D Widest(0.0, Measure.Measure(FString(TEXT("Ag")), Font).Y);
	for (const FString& Option : Options)
	{
		// Measures every option, not just the selected one, so the width does not jump as the
		// selection changes.
		const FVector2D Size = Measure.Measure(Option, Font);
		Widest = FVector2D(std::max(Widest.X, Size.X), std::max(Widest.Y, Size.Y));
	}
	return Widest + FVector2D(2.0 * Pad, 2.0 * Pad);
}

int32 UComboBoxString::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                  const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), nullptr, Effect,
	                           BackgroundColor * Tint);
	const FString Shown = GetSelectedOption();
	if (!Shown.IsEmpty())
	{
		FSlateDrawElement::MakeText(
		    OutDrawElements, LayerId + 1,
		    AllottedGeometry.ToPaintGeometry(FVector2D(Pad, Pad), AllottedGeometry.GetLocalSize() -
		                                                              FVector2D(2.0 * Pad, 2.0 * Pad)),
		    Shown, Font, Effect, ForegroundColor * Tint);
	}
	return LayerId + 1;
}

FReply UComboBoxString::SlateOnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
	if ((InKeyEvent.GetKey() == EKeys::Enter || InKeyEvent.GetKey() == EKeys::SpaceBar) && Options.Num() > 0)
	{
		// Wraps at the end: with three options, 2 goes to 0. With no selection, -1 + 1 gives 0,
		// the first option. The Num test above keeps the modulo from dividing by zero.
		Select((SelectedIndex + 1) % Options.Num(), ESelectInfo::OnKeyPress);
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply UComboBoxString::SlateOnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bPressed = true;
	return FReply::Handled().CaptureMouse(TakeWidget());
}

FReply UComboBoxString::SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed)
	{
		return FReply::Unhandled();
	}
	bPressed = false;
	// The step happens only if the release is over the widget, but the capture is released either
	// way.
	if (MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()) && Options.Num() > 0)
	{
		Select((SelectedIndex + 1) % Options.Num(), ESelectInfo::OnMouseClick);
	}
	return FReply::Handled().ReleaseMouseCapture();
}
