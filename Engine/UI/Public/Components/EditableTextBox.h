#pragma once

#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Styling/SlateTypes.h"

// A one-line text the player types into once it has the keyboard focus:
// characters go in at the end, Backspace takes the last one out, Enter
// commits (OnTextCommitted with OnEnter), Escape commits with OnCleared;
// either gives the focus back to the game with ClearKeyboardFocusOnCommit.
// Losing the focus otherwise commits with OnUserMovedFocus. Every change by
// the player raises OnTextChanged; SetText raises nothing. Keys that type a
// character are taken, so they do not reach the game while typing.
class UEditableTextBox : public UWidget
{
	DECLARE_VANDREL_CLASS(UEditableTextBox, UWidget)

public:
	UEditableTextBox();

	FText Text;
	FText HintText;
	FEditableTextBoxStyle WidgetStyle;
	bool IsReadOnly = false;
	bool IsPassword = false;
	float MinimumDesiredWidth = 0.0f;
	// The most UTF-16 units it takes (0: no limit).
	int32 MaxLength = 0;
	bool ClearKeyboardFocusOnCommit = true;
	ETextJustify::Type Justification = ETextJustify::Left;

	FOnEditableTextBoxChangedEvent OnTextChanged;
	FOnEditableTextBoxCommittedEvent OnTextCommitted;

	FText GetText() const { return Text; }
	void SetText(FText InText);
	void SetHintText(FText InHintText);
	void SetIsPassword(bool bIsPassword);
	void SetIsReadOnly(bool bReadOnly);
	void SetJustification(ETextJustify::Type InJustification);
	void SetForegroundColor(FLinearColor Color);

	FName GetSlateTypeName() const override { return FName(TEXT("SEditableTextBox")); }

protected:
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	bool SlateSupportsKeyboardFocus() const override { return !IsReadOnly; }
	FReply SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
	FReply SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
	void SlateOnFocusLost(const FFocusEvent& InFocusEvent) override;

	// Sets the text as the player's change (OnTextChanged).
	void ChangeText(const FString& NewText);

private:
	void Commit(ETextCommit::Type Method);
	FString ShownText() const;
	bool bCommitting = false;
};
