/*
 * A single-line text field that edits at the end of its text: typed characters are appended and
 * BackSpace removes the last one. User edits go through ChangeText, which broadcasts
 * OnTextChanged, while SetText replaces the text silently. Enter and Escape commit through Commit,
 * and losing focus commits from the focus handler, with bCommitting keeping one commit from being
 * reported twice. Measuring and painting both use ShownText, so a password is sized and drawn as
 * bullets while Text keeps the real string.
 */
#include "Components/EditableTextBox.h"

#include "Blueprint/WidgetLook.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UEditableTextBox, UMG) {}

VANDREL_WIDGET_LOOK(UEditableTextBox)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Text"), &UEditableTextBox::Text);
	FWidgetLook::Field(TEXT("HintText"), &UEditableTextBox::HintText);
	FWidgetLook::Field(TEXT("IsReadOnly"), &UEditableTextBox::IsReadOnly);
	FWidgetLook::Field(TEXT("IsPassword"), &UEditableTextBox::IsPassword);
	FWidgetLook::Field(TEXT("MinimumDesiredWidth"), &UEditableTextBox::MinimumDesiredWidth);
	FWidgetLook::Field(TEXT("MaxLength"), &UEditableTextBox::MaxLength);
	FWidgetLook::Field(TEXT("Justification"), &UEditableTextBox::Justification);
	FWidgetLook::Field(TEXT("ClearKeyboardFocusOnCommit"), &UEditableTextBox::ClearKeyboardFocusOnCommit);
	FWidgetLook::Register(
	    UEditableTextBox::StaticClass(), TEXT("Font"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error)
	    {
		    return UE::UI::ReadLookValue(
		        Value, static_cast<UEditableTextBox*>(Object)->WidgetStyle.TextStyle.Font, Error);
	    },
	    [](UObject* To, const UObject* From)
	    {
		    // Copies the whole style, not just the font. That is why the ForegroundColor,
		    // Background and Padding entries below have empty copy functions; narrowing this one
		    // would stop those values from being copied.
		    static_cast<UEditableTextBox*>(To)->WidgetStyle =
		        static_cast<const UEditableTextBox*>(From)->WidgetStyle;
	    });
	FWidgetLook::Register(
	    UEditableTextBox::StaticClass(), TEXT("ForegroundColor"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error)
	    {
		    FEditableTextBoxStyle& Style = static_cast<UEditableTextBox*>(Object)->WidgetStyle;
		    if (!UE::UI::ReadLookValue(Value, Style.ForegroundColor, Error))
		    {
			    return false;
		    }
		    // The focused colour follows, so the text does not change colour when the field gains
		    // focus. The read-only colour keeps its own value.
		    Style.FocusedForegroundColor = Style.ForegroundColor;
		    return true;
	    },
	    [](UObject*, const UObject*) {});
	FWidgetLook::Register(
	    UEditableTextBox::StaticClass(), TEXT("Background"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error)
	    {
		    FEditableTextBoxStyle& Style = static_cast<UEditableTextBox*>(Object)->WidgetStyle;
		    if (!UE::UI::ReadLookValue(Value, Style.BackgroundImageNormal, Error))
		    {
			    return false;
		    }
		    // One look value covers the normal, hovered and focused states; the read-only image is
		    // left as the style has it.
		    Style.BackgroundImageHovered = Style.BackgroundImageNormal;
		    Style.BackgroundImageFocused = Style.BackgroundImageNormal;
		    return true;
	    },
	    [](UObject*, const UObject*) {});
	FWidgetLook::Register(
	    UEditableTextBox::StaticClass(), TEXT("Padding"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error) {
		    return UE::UI::ReadLookValue(Value, static_cast<UEditableTextBox*>(Object)->WidgetStyle.Padding,
		                                 Error);
	    },
	    [](UObject*, const UObject*) {});
	FWidgetLook::Event(TEXT("OnTextChanged"), &UEditableTextBox::OnTextChanged);
	FWidgetLook::Event(TEXT("OnTextCommitted"), &UEditableTextBox::OnTextCommitted);
}

namespace
{
bool IsPrintable(uint32 Character)
{
	// Rejects control codes such as backspace (0x08), carriage return (0x0D) and delete (0x7F),
	// which can arrive as characters but must not enter the text.
	return Character >= 0x20 && Character != 0x7F;
}
} // namespace

UEditableTextBox::UEditableTextBox() : WidgetStyle(FEditableTextBoxStyle::GetDefault()) {}

void UEditableTextBox::SetText(FText InText)
{
	// Case counts as a difference, so replacing "abc" with "ABC" takes effect. MaxLength is not
	// applied here; it limits typing only.
	if (!Text.ToString().Equals(InText.ToString(), ESearchCase::CaseSensitive))
	{
		Text = InText;
		InvalidateSlate(EInvalidateWidgetReason::Layout);
	}
}

void UEditableTextBox::SetHintText(FText InHintText)
{
	HintText = InHintText;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UEditableTextBox::SetIsPassword(bool bIsPassword)
{
	IsPassword = bIsPassword;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UEditableTextBox::SetIsReadOnly(bool bReadOnly)
{
	IsReadOnly = bReadOnly;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UEditableTextBox::SetJustification(ETextJustify::Type InJustification)
{
	Justification = InJustification;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UEditableTextBox::SetForegroundColor(FLinearColor Color)
{
	// Both colours are set, so the choice holds with and without focus; read-only text uses a
	// separate colour.
	WidgetStyle.ForegroundColor = FSlateColor(Color);
	WidgetStyle.FocusedForegroundColor = FSlateColor(Color);
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

FString UEditableTextBox::ShownText() const
{
	const FString String = Text.ToString();
	// One bullet for each string element, so a character stored as a surrogate pair shows as two.
	return IsPassword ? FString::ChrN(String.Len(), TEXT('\x2022')) : String;
}

void UEditableTextBox::ChangeText(const FString& NewText)
{
	// Text is updated before the broadcast, so handlers reading the widget see the new value.
	Text = FText::FromString(NewText);
	InvalidateSlate(EInvalidateWidgetReason::Layout);
	OnTextChanged.Broadcast(Text);
}

void UEditableTextBox::Commit(ETextCommit::Type Method)
{
	// Clearing the focus below can call SlateOnFocusLost, which would broadcast a second commit.
	// The flag stays set across the handlers too, in case one of them moves the focus itself.
	bCommitting = true;
	OnTextCommitted.Broadcast(Text, Method);
	if (ClearKeyboardFocusOnCommit && HasKeyboardFocus() && FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::Cleared);
	}
	bCommitting = false;
}

FVector2D UEditableTextBox::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FSlateFontMeasure Measure;
	// An empty field is measured by its hint, so the hint fits.
	const FString Shown = ShownText().IsEmpty() ? HintText.ToString() : ShownText();
	const FVector2D TextSize = Measure.Measure(Shown, WidgetStyle.TextStyle.Font);
	// The minimum applies to the text area, and padding comes on top: minimum 100, text 60 and
	// side paddings of 4 give 108.
	return FVector2D(std::max(static_cast<double>(MinimumDesiredWidth), TextSize.X) +
	                     WidgetStyle.Padding.GetTotalSpaceAlongX(),
	                 TextSize.Y + WidgetStyle.Padding.GetTotalSpaceAlongY());
}

int32 UEditableTextBox::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                   const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                   int32 LayerId, const FWidgetStyle& InWidgetStyle,
                                   bool bParentEnabled) const
{
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const bool bFocused = HasKeyboardFocus();
	// Read-only wins over focus, and focus over hover.
	const FSlateBrush& Background = IsReadOnly    ? WidgetStyle.BackgroundImageReadOnly
	                                : bFocused    ? WidgetStyle.BackgroundImageFocused
	                                : IsHovered() ? WidgetStyle.BackgroundImageHovered
	                                              : WidgetStyle.BackgroundImageNormal;
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Background,
	                           Effect, Tint);
	const FMargin& Padding = WidgetStyle.Padding;
	const FVector2D Box = AllottedGeometry.GetLocalSize() - Padding.GetDesiredSize();
	const FString Shown = ShownText();
	FSlateTextLayoutSettings Layout;
	Layout.Justification = Justification;
	const FLinearColor Foreground = (IsReadOnly ? WidgetStyle.ReadOnlyForegroundColor
	                                 : bFocused ? WidgetStyle.FocusedForegroundColor
	                                            : WidgetStyle.ForegroundColor)
	                                    .GetColor();
	// The hint disappears as soon as the field has focus, even before anything is typed.
	const bool bShowHint = Shown.IsEmpty() && !bFocused && !HintText.IsEmpty();
	FLinearColor TextColor = Foreground;
	if (bShowHint)
	{
		// Halves the alpha only, so the hint is a fainter version of the normal text colour.
		TextColor.A *= 0.5f;
	}
	FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1,
	                            AllottedGeometry.ToPaintGeometry(Padding.GetTopLeft(), Box),
	                            bShowHint ? HintText.ToString() : Shown, WidgetStyle.TextStyle.Font, Layout,
	                            Effect, Tint * TextColor);
	if (bFocused)
	{
		// The caret after the last character.
		const FSlateFontMeasure Measure;
		// Measures the shown string, so in a password field the caret follows the bullets rather
		// than the hidden characters.
		const double CaretX = Padding.Left + Measure.Measure(Shown, WidgetStyle.TextStyle.Font).X + 1.0;
		TArray<FVector2D> Caret;
		Caret.Add(FVector2D(CaretX, Padding.Top));
		Caret.Add(FVector2D(CaretX, Padding.Top + Box.Y));
		FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(), Caret,
		                             Effect, Tint * Foreground, false, 1.0f);
	}
	// The caret's layer is reserved even when no caret is drawn, so the result does not depend on
	// focus.
	return LayerId + 2;
}

FReply UEditableTextBox::SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey& Key = InKeyEvent.GetKey();
	if (Key == EKeys::BackSpace)
	{
		const FString String = Text.ToString();
		if (!IsReadOnly && !String.IsEmpty())
		{
			// A surrogate pair goes as one character.
			int32 Cut = 1;
			// A low half (0xDC00 to 0xDFFF) after a high half (0xD800 to 0xDBFF) is one character
			// in two elements. Removing one would leave a broken half: for "a" plus a pair, the
			// length is 3 and Left(1) keeps "a".
			if (String.Len() >= 2 && String[String.Len() - 1] >= 0xDC00 &&
			    String[String.Len() - 1] <= 0xDFFF && String[String.Len() - 2] >= 0xD800 &&
			    String[String.Len() - 2] <= 0xDBFF)
			{
				Cut = 2;
			}
			ChangeText(String.Left(String.Len() - Cut));
		}
		// Consumed even when nothing was deleted, so BackSpace in an empty or read-only field does
		// not reach other handlers.
		return FReply::Handled();
	}
	if (Key == EKeys::Enter)
	{
		Commit(ETextCommit::OnEnter);
		return FReply::Handled();
	}
	if (Key == EKeys::Escape)
	{
		// Escape keeps the text as it is; only the commit method tells handlers that the edit was
		// cancelled.
		Commit(ETextCommit::OnCleared);
		return FReply::Handled();
	}
	// Keys that type a character belong to the text, not to the game.
	if (IsPrintable(InKeyEvent.GetCharacter()) || Key == EKeys::Left || Key == EKeys::Right)
	{
		// Nothing is inserted here. The character itself arrives in SlateOnKeyChar, and the arrows
		// are consumed without moving the caret.
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply UEditableTextBox::SlateOnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	const TCHAR Character = InCharacterEvent.GetCharacter();
	if (IsReadOnly || !IsPrintable(Character))
	{
		return FReply::Unhandled();
	}
	const FString String = Text.ToString();
	// Zero or a negative MaxLength means no limit. With a limit of 5, a sixth character is dropped
	// but still reported as handled.
	if (MaxLength <= 0 || String.Len() < MaxLength)
	{
		ChangeText(String + FString::Chr(Character));
	}
	return FReply::Handled();
}

FReply UEditableTextBox::SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// A read-only field does not take focus from a click.
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || IsReadOnly)
	{
		return FReply::Unhandled();
	}
	return FReply::Handled().SetUserFocus(TakeWidget(), EFocusCause::Mouse);
}

FReply UEditableTextBox::SlateOnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	// Background, hint, text colour and caret all depend on focus, so both focus handlers ask for
	// a repaint.
	InvalidateSlate(EInvalidateWidgetReason::Paint);
	return FReply::Handled();
}

void UEditableTextBox::SlateOnFocusLost(const FFocusEvent& InFocusEvent)
{
	InvalidateSlate(EInvalidateWidgetReason::Paint);
	// Moving away counts as a commit unless Commit is already running and has broadcast its own.
	if (!bCommitting)
	{
		OnTextCommitted.Broadcast(Text, ETextCommit::OnUserMovedFocus);
	}
}
