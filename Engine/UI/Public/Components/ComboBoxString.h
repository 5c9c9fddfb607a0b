#pragma once

#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Containers/Array.h"
#include "Fonts/SlateFontInfo.h"
#include "Types/SlateEnums.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnSelectionChangedEvent, FString, SelectedItem,
                                             ESelectInfo::Type, SelectionType);

// A choice among strings, showing the one selected. There is no drop-down
// list: a click (or Enter or Space when focused) selects the next option,
// after the last the first. OnSelectionChanged follows every change of the
// selection, SetSelectedIndex's included (as the engine's does).
class UComboBoxString : public UWidget
{
	DECLARE_VANDREL_CLASS(UComboBoxString, UWidget)

public:
	UComboBoxString() = default;

	// Options the widget starts with (the code's, not the data's).
	TArray<FString> DefaultOptions;
	FSlateFontInfo Font;
	FLinearColor BackgroundColor = FLinearColor(0.1f, 0.1f, 0.1f, 1.0f);
	FLinearColor ForegroundColor = FLinearColor::White;
	bool IsFocusable = true;
	FOnSelectionChangedEvent OnSelectionChanged;

	void AddOption(const FString& Option);
	void ClearOptions();
	int32 GetOptionCount() const { return Options.Num(); }
	FString GetOptionAtIndex(int32 Index) const;
	// An index outside the options clears the selection (-1).
	void SetSelectedIndex(int32 Index);
	int32 GetSelectedIndex() const { return SelectedIndex; }
	FString GetSelectedOption() const { return GetOptionAtIndex(SelectedIndex); }
	FName GetSlateTypeName() const override { return FName(TEXT("SComboBox")); }

protected:
	void SynchronizeProperties() override;
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	bool SlateSupportsKeyboardFocus() const override { return IsFocusable; }
	FReply SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

private:
	void Select(int32 Index, ESelectInfo::Type How);

	TArray<FString> Options;
	int32 SelectedIndex = -1;
	bool bPressed = false;
	bool bDefaultsTaken = false;
};
