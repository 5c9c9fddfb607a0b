#pragma once

// The settings screen: five pages (Graphics, Audio, Interface,
// Accessibility, Controls) whose controls write straight into the player's
// settings, so a change takes effect at once. A revert point is taken when
// the screen is built; Apply saves and moves it, Revert puts it back and
// saves, Close saves and closes. Opened on its own (OpenSettings) it sits in
// the viewport at z-order 1000 with its Close button and takes the input;
// placed by the main menu it has no Close button, leaves the input alone and
// lets Escape pass. Its look is /Game/UI/WBP_VandrelSettings. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Delegates/DelegateHandle.h"
#include "Types/SlateEnums.h"
#include "VandrelKeyBindingRow.h"
#include "VandrelScalableText.h"
#include "VandrelSettingsSnapshot.h"

class APlayerController;
class UButton;
class UCheckBox;
class UComboBoxString;
class UInputMappingContext;
class UProgressBar;
class UScrollBox;
class USlider;
class UTextBlock;
class UVerticalBox;
class UWidgetSwitcher;
class UVandrelSettingsWidget;

// One row's key button: its click arms the capture of that row.
class UVandrelRebindHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelRebindHandle, UObject)

public:
	UVandrelSettingsWidget* Owner = nullptr;
	int32 RowIndex = -1;
	void HandleClicked();
};

class UVandrelSettingsWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelSettingsWidget, UUserWidget)

public:
	static constexpr const TCHAR* ClassPath = TEXT("/Game/UI/WBP_VandrelSettings.WBP_VandrelSettings_C");
	static constexpr int32 ControlsPage = 4;

	UVandrelSettingsWidget();

	// The screen on its own over the controller's viewport, or null (logged).
	static UVandrelSettingsWidget* OpenSettings(APlayerController* Controller);
	// Closes a screen OpenSettings opened; nothing for one the menu placed.
	void CloseSettings();
	void ShowCategory(int32 Index);

	// Control handlers, bound by name.
	void HandleGraphicsPresetChanged(float Value);
	void HandleResolutionScaleChanged(float Value);
	void HandleViewDistanceChanged(float Value);
	void HandleShadowQualityChanged(float Value);
	void HandleMasterVolumeChanged(float Value);
	void HandleUIScaleChanged(float Value);
	void HandleTextScaleChanged(float Value);
	void HandleColourBlindStrengthChanged(float Value);
	void HandleSubtitlesChanged(bool bChecked);
	void HandleCooldownNumbersChanged(bool bChecked);
	void HandleColourBlindModeChanged(FString Selected, ESelectInfo::Type How);
	void HandleApplyClicked();
	void HandleRevertClicked();
	void HandleCloseClicked();
	void HandleNavGraphicsClicked() { ShowCategory(0); }
	void HandleNavAudioClicked() { ShowCategory(1); }
	void HandleNavInterfaceClicked() { ShowCategory(2); }
	void HandleNavAccessibilityClicked() { ShowCategory(3); }
	void HandleNavControlsClicked() { ShowCategory(4); }

	// The key-binding list and its capture.
	void RebuildBindingRows(int32 RowToScrollTo);
	void ArmRebind(int32 Row);
	UTextBlock* MakeLabel(const FText& Text, bool bDim);
	UButton* MakeKeyButton(const FText& Caption);
	void StubPreviewBindings(APlayerController* Controller);

	// Text scale: the walk's visitor, the authored size of a block and the
	// application of the scale to every recorded block.
	void RecordScaledLabel(UWidget* Widget);
	float AuthoredFontSize(UTextBlock* Text);
	void ApplyTextScale();

	const TArray<FVandrelKeyBindingRow>& GetBindingRows() const { return BindingRows; }
	const TArray<UTextBlock*>& GetBindingKeyTexts() const { return BindingKeyTexts; }
	const TArray<FVandrelScalableText>& GetScalableTexts() const { return ScalableTexts; }
	int32 GetPendingRebindRow() const { return PendingRebindRow; }
	bool WasOpenedAsScreen() const { return bOpenedAsScreen; }
	const FVandrelSettingsSnapshot& GetOpeningSnapshot() const { return OpeningSnapshot; }

	// Bound children.
	USlider* GraphicsPresetSlider = nullptr;
	UProgressBar* GraphicsPresetFill = nullptr;
	UTextBlock* GraphicsPresetValue = nullptr;
	USlider* ResolutionScaleSlider = nullptr;
	UProgressBar* ResolutionScaleFill = nullptr;
	UTextBlock* ResolutionScaleValue = nullptr;
	USlider* ViewDistanceSlider = nullptr;
	UProgressBar* ViewDistanceFill = nullptr;
	UTextBlock* ViewDistanceValue = nullptr;
	USlider* ShadowQualitySlider = nullptr;
	UProgressBar* ShadowQualityFill = nullptr;
	UTextBlock* ShadowQualityValue = nullptr;
	USlider* MasterVolumeSlider = nullptr;
	UProgressBar* MasterVolumeFill = nullptr;
	UTextBlock* MasterVolumeValue = nullptr;
	USlider* UIScaleSlider = nullptr;
	UProgressBar* UIScaleFill = nullptr;
	UTextBlock* UIScaleValue = nullptr;
	USlider* TextScaleSlider = nullptr;
	UProgressBar* TextScaleFill = nullptr;
	UTextBlock* TextScaleValue = nullptr;
	UCheckBox* SubtitlesCheckBox = nullptr;
	UCheckBox* CooldownNumbersCheckBox = nullptr;
	UComboBoxString* ColourBlindCombo = nullptr;
	USlider* ColourBlindStrengthSlider = nullptr;
	UProgressBar* ColourBlindStrengthFill = nullptr;
	UTextBlock* ColourBlindStrengthValue = nullptr;
	UScrollBox* BindingsScroll = nullptr;
	UVerticalBox* BindingsBox = nullptr;
	UTextBlock* StatusText = nullptr;
	UButton* ApplyButton = nullptr;
	UButton* RevertButton = nullptr;
	UButton* CloseButton = nullptr;
	UWidgetSwitcher* CategorySwitcher = nullptr;
	UButton* NavGraphicsButton = nullptr;
	UButton* NavAudioButton = nullptr;
	UButton* NavInterfaceButton = nullptr;
	UButton* NavAccessibilityButton = nullptr;
	UButton* NavControlsButton = nullptr;
	UTextBlock* BindingLabelTemplate = nullptr;
	UButton* BindingKeyTemplate = nullptr;
	UTextBlock* BindingKeyLabelTemplate = nullptr;

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
	// Writes the stored values into the controls, with the handlers told to
	// ignore what that causes.
	void RefreshControls();
	void RefreshGraphics();
	void SetStatus(const FText& Text);
	void BindHandlers();

	TArray<FVandrelScalableText> ScalableTexts;
	TMap<UTextBlock*, float> AuthoredFontSizes;
	TArray<FVandrelKeyBindingRow> BindingRows;
	TArray<UVandrelRebindHandle*> RebindHandles;
	TArray<UTextBlock*> BindingKeyTexts;
	UInputMappingContext* PreviewBindingContext = nullptr;
	FVandrelSettingsSnapshot OpeningSnapshot;

	int32 PendingRebindRow = -1;
	bool bCursorWasShown = false;
	bool bWasInCursorMode = false;
	bool bOpenedAsScreen = false;
	bool bRefreshing = false;
	FDelegateHandle SettingsChangedHandle;
};
