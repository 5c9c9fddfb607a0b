// The settings screen: opening and closing, its pages, the refresh of its
// controls, their handlers, Apply, Revert and Close, and the text scale.

#include "VandrelSettingsWidget.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/ComboBoxString.h"
#include "Components/ProgressBar.h"
#include "Components/ScrollBox.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/WidgetSwitcher.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelSettingsRules.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"
#include "VandrelWindowInput.h"

#include <cmath>

// Registers the child widgets and the callable methods by name. Dynamic delegates find their
// target through its function name, so a handler used in BindHandlers also has to be registered
// here under exactly that name.
IMPLEMENT_VANDREL_CLASS(UVandrelSettingsWidget, VandrelUI)
{
// The registered name is made from the member's own name, so the two cannot drift apart. Renaming
// a member therefore also changes the name it is looked up by.
#define VANDREL_SETTINGS_CHILD(Name) Class.Property(TEXT(#Name), &UVandrelSettingsWidget::Name, CPF_None)
	VANDREL_SETTINGS_CHILD(GraphicsPresetSlider);
	VANDREL_SETTINGS_CHILD(GraphicsPresetFill);
	VANDREL_SETTINGS_CHILD(GraphicsPresetValue);
	VANDREL_SETTINGS_CHILD(ResolutionScaleSlider);
	VANDREL_SETTINGS_CHILD(ResolutionScaleFill);
	VANDREL_SETTINGS_CHILD(ResolutionScaleValue);
	VANDREL_SETTINGS_CHILD(ViewDistanceSlider);
	VANDREL_SETTINGS_CHILD(ViewDistanceFill);
	VANDREL_SETTINGS_CHILD(ViewDistanceValue);
	VANDREL_SETTINGS_CHILD(ShadowQualitySlider);
	VANDREL_SETTINGS_CHILD(ShadowQualityFill);
	VANDREL_SETTINGS_CHILD(ShadowQualityValue);
	VANDREL_SETTINGS_CHILD(MasterVolumeSlider);
	VANDREL_SETTINGS_CHILD(MasterVolumeFill);
	VANDREL_SETTINGS_CHILD(MasterVolumeValue);
	VANDREL_SETTINGS_CHILD(UIScaleSlider);
	VANDREL_SETTINGS_CHILD(UIScaleFill);
	VANDREL_SETTINGS_CHILD(UIScaleValue);
	VANDREL_SETTINGS_CHILD(TextScaleSlider);
	VANDREL_SETTINGS_CHILD(TextScaleFill);
	VANDREL_SETTINGS_CHILD(TextScaleValue);
	VANDREL_SETTINGS_CHILD(SubtitlesCheckBox);
	VANDREL_SETTINGS_CHILD(CooldownNumbersCheckBox);
	VANDREL_SETTINGS_CHILD(ColourBlindCombo);
	VANDREL_SETTINGS_CHILD(ColourBlindStrengthSlider);
	VANDREL_SETTINGS_CHILD(ColourBlindStrengthFill);
	VANDREL_SETTINGS_CHILD(ColourBlindStrengthValue);
	VANDREL_SETTINGS_CHILD(BindingsScroll);
	VANDREL_SETTINGS_CHILD(BindingsBox);
	VANDREL_SETTINGS_CHILD(StatusText);
	VANDREL_SETTINGS_CHILD(ApplyButton);
	VANDREL_SETTINGS_CHILD(RevertButton);
	VANDREL_SETTINGS_CHILD(CloseButton);
	VANDREL_SETTINGS_CHILD(CategorySwitcher);
	VANDREL_SETTINGS_CHILD(NavGraphicsButton);
	VANDREL_SETTINGS_CHILD(NavAudioButton);
	VANDREL_SETTINGS_CHILD(NavInterfaceButton);
	VANDREL_SETTINGS_CHILD(NavAccessibilityButton);
	VANDREL_SETTINGS_CHILD(NavControlsButton);
	VANDREL_SETTINGS_CHILD(BindingLabelTemplate);
	VANDREL_SETTINGS_CHILD(BindingKeyTemplate);
	VANDREL_SETTINGS_CHILD(BindingKeyLabelTemplate);
#undef VANDREL_SETTINGS_CHILD
	Class.Function(TEXT("CloseSettings"), &UVandrelSettingsWidget::CloseSettings)
	    .Function(TEXT("ShowCategory"), &UVandrelSettingsWidget::ShowCategory)
	    .Function(TEXT("HandleGraphicsPresetChanged"), &UVandrelSettingsWidget::HandleGraphicsPresetChanged)
	    .Function(TEXT("HandleResolutionScaleChanged"), &UVandrelSettingsWidget::HandleResolutionScaleChanged)
	    .Function(TEXT("HandleViewDistanceChanged"), &UVandrelSettingsWidget::HandleViewDistanceChanged)
	    .Function(TEXT("HandleShadowQualityChanged"), &UVandrelSettingsWidget::HandleShadowQualityChanged)
	    .Function(TEXT("HandleMasterVolumeChanged"), &UVandrelSettingsWidget::HandleMasterVolumeChanged)
	    .Function(TEXT("HandleUIScaleChanged"), &UVandrelSettingsWidget::HandleUIScaleChanged)
	    .Function(TEXT("HandleTextScaleChanged"), &UVandrelSettingsWidget::HandleTextScaleChanged)
	    .Function(TEXT("HandleColourBlindStrengthChanged"),
	              &UVandrelSettingsWidget::HandleColourBlindStrengthChanged)
	    .Function(TEXT("HandleSubtitlesChanged"), &UVandrelSettingsWidget::HandleSubtitlesChanged)
	    .Function(TEXT("HandleCooldownNumbersChanged"), &UVandrelSettingsWidget::HandleCooldownNumbersChanged)
	    .Function(TEXT("HandleColourBlindModeChanged"), &UVandrelSettingsWidget::HandleColourBlindModeChanged)
	    .Function(TEXT("HandleApplyClicked"), &UVandrelSettingsWidget::HandleApplyClicked)
	    .Function(TEXT("HandleRevertClicked"), &UVandrelSettingsWidget::HandleRevertClicked)
	    .Function(TEXT("HandleCloseClicked"), &UVandrelSettingsWidget::HandleCloseClicked)
	    .Function(TEXT("HandleNavGraphicsClicked"), &UVandrelSettingsWidget::HandleNavGraphicsClicked)
	    .Function(TEXT("HandleNavAudioClicked"), &UVandrelSettingsWidget::HandleNavAudioClicked)
	    .Function(TEXT("HandleNavInterfaceClicked"), &UVandrelSettingsWidget::HandleNavInterfaceClicked)
	    .Function(TEXT("HandleNavAccessibilityClicked"),
	              &UVandrelSettingsWidget::HandleNavAccessibilityClicked)
	    .Function(TEXT("HandleNavControlsClicked"), &UVandrelSettingsWidget::HandleNavControlsClicked);
}

namespace
{
// Where a slider's handle sits between its ends, for its fill bar.
void SetFill(UProgressBar* Fill, const USlider* Slider, float Value)
{
	if (Fill == nullptr || Slider == nullptr)
	{
		return;
	}
	// With ends 50 and 100, a value of 75 gives 0.5. A slider whose ends coincide gives an empty
	// bar instead of a division by zero, and values beyond the ends are held to 0 or 1.
	const float Span = Slider->GetMaxValue() - Slider->GetMinValue();
	float Percent = Span > 0.0001f ? (Value - Slider->GetMinValue()) / Span : 0.0f;
	Percent = Percent < 0.0f ? 0.0f : (Percent > 1.0f ? 1.0f : Percent);
	Fill->SetPercent(Percent);
}

// Rounds to the nearest whole number rather than cutting off, so a stored float that comes out as
// 99.99999 still reads 100.
void SetNumber(UTextBlock* Label, double Value)
{
	if (Label != nullptr)
	{
		Label->SetText(
		    FText::FromString(FString::Printf(TEXT("%lld"), static_cast<long long>(std::llround(Value)))));
	}
}

void SetWord(UTextBlock* Label, const FText& Word)
{
	if (Label != nullptr)
	{
		Label->SetText(Word);
	}
}

void SetSlider(USlider* Slider, float Value)
{
	if (Slider != nullptr)
	{
		Slider->SetValue(Value);
	}
}

// The interface scale is shown relative to its default, which reads 100.
double InterfacePercent(float Scale)
{
	// A scale of 0.7 reads 100 and 1.05 reads 150. SetNumber later rounds away the small float
	// error.
	return static_cast<double>(Scale) / 0.7 * 100.0;
}

// The alpha matters as much as the colour: ShowCategory keeps it for the active page's button and
// sets it to 0 for the others.
const FLinearColor ActivePageTint(0.098f, 0.271f, 0.271f, 0.6f);
} // namespace

UVandrelSettingsWidget::UVandrelSettingsWidget()
{
	// Key presses reach NativeOnKeyDown only while the widget or something inside it has focus, so
	// both rebinding and closing with Escape depend on this.
	SetIsFocusable(true);
}

// Loads the widget class, creates the screen for this controller and hands it the mouse and
// keyboard. Returns null after logging an error when any of those first steps fails, and the input
// mode is then left as it was.
UVandrelSettingsWidget* UVandrelSettingsWidget::OpenSettings(APlayerController* Controller)
{
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("OpenSettings called with no player controller; nothing shown"));
		return nullptr;
	}
	UClass* ScreenClass = LoadClass<UUserWidget>(nullptr, ClassPath);
	// A blueprint with a different parent class would load as a UUserWidget but could not be used
	// as this type, so the parent is checked before creation.
	if (ScreenClass == nullptr || !ScreenClass->IsChildOf<UVandrelSettingsWidget>())
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("no settings screen at /Game/UI/WBP_VandrelSettings -- run "
		            "game\\Scripts\\make-widget-blueprints.bat"));
		return nullptr;
	}
	UVandrelSettingsWidget* Screen = CreateWidget<UVandrelSettingsWidget>(Controller, ScreenClass);
	if (Screen == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("CreateWidget returned null for the settings screen"));
		return nullptr;
	}
	// The cursor and input state must be noted before the lines below change them, because
	// CloseSettings passes these two values on when the screen goes away.
	VandrelWindowInput::Note(*Controller, Screen->bCursorWasShown, Screen->bWasInCursorMode);
	// Has to be set before AddToViewport, which leads to NativeConstruct, where the flag decides
	// whether the Close button is shown.
	Screen->bOpenedAsScreen = true;
	Screen->AddToViewport(1000);
	// Input goes to the UI alone and focus to this screen, so game controls do not react while
	// settings are being changed.
	UWidgetBlueprintLibrary::SetInputMode_UIOnlyEx(Controller, Screen, EMouseLockMode::DoNotLock);
	Controller->bShowMouseCursor = true;
	UE_LOG(LogVandrelUI, Log, TEXT("settings screen opened for %s"), *Controller->GetName());
	return Screen;
}

void UVandrelSettingsWidget::CloseSettings()
{
	// When the widget was not opened through OpenSettings there is no noted input state to hand
	// back, so closing does nothing.
	if (!bOpenedAsScreen)
	{
		return;
	}
	VandrelWindowInput::Close(*this, bWasInCursorMode, bCursorWasShown);
}

// Prepares the screen in a fixed order: handlers, combo entries, label sizes, snapshot, binding
// rows, then the values of the controls. It can run again if the same widget is added back to the
// screen, so the steps are written to be repeatable.
void UVandrelSettingsWidget::NativeConstruct()
{
	Super::NativeConstruct();
	if (CloseButton != nullptr)
	{
		// Only a screen opened through OpenSettings can close itself, so elsewhere the button is
		// collapsed and takes up no room.
		CloseButton->SetVisibility(bOpenedAsScreen ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	}
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (Settings == nullptr)
	{
		SetStatus(NSLOCTEXT("Vandrel", "NoSettingsObject",
		                    "Settings are unavailable this session: GameUserSettingsClassName is not set in "
		                    "DefaultEngine.ini. See the client log."));
		return;
	}
	BindHandlers();
	if (ColourBlindCombo != nullptr)
	{
		// Emptied first so that a second construction does not list the modes twice.
		ColourBlindCombo->ClearOptions();
		const UEnum* Modes = StaticEnum<EVandrelColourBlindMode>();
		// The last entry is left out, by engine convention the generated _MAX value. Entries are
		// added in enum order, and the rest of the class treats a combo index as the enum value,
		// so the modes have to run from 0 without gaps.
		for (int32 Index = 0; Index < Modes->NumEnums() - 1; ++Index)
		{
			ColourBlindCombo->AddOption(
			    Modes->GetDisplayNameTextByValue(Modes->GetValueByIndex(Index)).ToString());
		}
	}
	// The list is rebuilt from the widget tree, while AuthoredFontSizes is kept, so labels met
	// before retain their original base size.
	ScalableTexts.Reset();
	if (WidgetTree != nullptr)
	{
		WidgetTree->ForEachWidget([this](UWidget* Widget) { RecordScaledLabel(Widget); });
	}
	// Needs the labels recorded just above; called earlier it would have nothing to resize.
	ApplyTextScale();
	ShowCategory(0);
	// Taken before the player can touch a control, so Revert has the opening values to return to.
	OpeningSnapshot = Settings->CaptureSnapshot();
	Settings->AttachToLocalPlayer(GetOwningLocalPlayer());
	// Lets a settings change raised anywhere resize the labels on this screen. The handle is kept
	// for NativeDestruct.
	SettingsChangedHandle =
	    Settings->OnSettingsChanged.AddUObject(this, &UVandrelSettingsWidget::ApplyTextScale);

	// A command line switch chooses the page shown first: Controls or Interface, in any letter
	// case. Without it, or with another word, the page stays at 0.
	FString Preview;
	FParse::Value(FCommandLine::Get(), TEXT("-VandrelSettingsPreview="), Preview);
	if (Preview.Equals(TEXT("Controls"), ESearchCase::IgnoreCase))
	{
		// Runs before the rows are built, so that whatever it sets up is there for
		// RebuildBindingRows.
		StubPreviewBindings(GetOwningPlayer());
	}
	RebuildBindingRows(-1);
	if (BindingsScroll != nullptr)
	{
		BindingsScroll->ScrollToStart();
	}
	if (Preview.Equals(TEXT("Controls"), ESearchCase::IgnoreCase))
	{
		ShowCategory(ControlsPage);
	}
	else if (Preview.Equals(TEXT("Interface"), ESearchCase::IgnoreCase))
	{
		ShowCategory(2);
	}
	// Fills the controls from the stored settings once the handlers are bound; bRefreshing keeps
	// those handlers from writing the same values back.
	RefreshControls();
	SetStatus(FText::GetEmpty());
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: settings screen ready, %d category page(s), %d binding row(s), %d scalability group(s)"),
	       *GetName(), CategorySwitcher != nullptr ? CategorySwitcher->GetNumWidgets() : -1,
	       BindingRows.Num(), UVandrelUserSettings::QualityGroupCount);
}

// The settings object can outlive this screen, so the subscription is removed here.
// NativeConstruct adds a new one if the widget is shown again.
void UVandrelSettingsWidget::NativeDestruct()
{
	if (UVandrelUserSettings* Settings = UVandrelUserSettings::Get(); Settings != nullptr)
	{
		Settings->OnSettingsChanged.Remove(SettingsChangedHandle);
	}
	SettingsChangedHandle.Reset();
	Super::NativeDestruct();
}

// Connects the controls to their handlers. The add-unique calls keep one binding for each control
// and handler even when NativeConstruct runs more than once, and an absent control is skipped.
void UVandrelSettingsWidget::BindHandlers()
{
	// AddUniqueDynamic takes the function name from its argument text, which here would be just
	// "Handler". The name is therefore passed separately and must agree with the method pointer
	// beside it.
	auto Slide = [this](USlider* Slider, void (UVandrelSettingsWidget::*Handler)(float), const TCHAR* Name)
	{
		if (Slider != nullptr)
		{
			Slider->OnValueChanged.Internal_AddUniqueDynamic(this, Handler, Name);
		}
	};
	Slide(GraphicsPresetSlider, &UVandrelSettingsWidget::HandleGraphicsPresetChanged,
	      TEXT("&UVandrelSettingsWidget::HandleGraphicsPresetChanged"));
	Slide(ResolutionScaleSlider, &UVandrelSettingsWidget::HandleResolutionScaleChanged,
	      TEXT("&UVandrelSettingsWidget::HandleResolutionScaleChanged"));
	Slide(ViewDistanceSlider, &UVandrelSettingsWidget::HandleViewDistanceChanged,
	      TEXT("&UVandrelSettingsWidget::HandleViewDistanceChanged"));
	Slide(ShadowQualitySlider, &UVandrelSettingsWidget::HandleShadowQualityChanged,
	      TEXT("&UVandrelSettingsWidget::HandleShadowQualityChanged"));
	Slide(MasterVolumeSlider, &UVandrelSettingsWidget::HandleMasterVolumeChanged,
	      TEXT("&UVandrelSettingsWidget::HandleMasterVolumeChanged"));
	Slide(UIScaleSlider, &UVandrelSettingsWidget::HandleUIScaleChanged,
	      TEXT("&UVandrelSettingsWidget::HandleUIScaleChanged"));
	Slide(TextScaleSlider, &UVandrelSettingsWidget::HandleTextScaleChanged,
	      TEXT("&UVandrelSettingsWidget::HandleTextScaleChanged"));
	Slide(ColourBlindStrengthSlider, &UVandrelSettingsWidget::HandleColourBlindStrengthChanged,
	      TEXT("&UVandrelSettingsWidget::HandleColourBlindStrengthChanged"));
	if (SubtitlesCheckBox != nullptr)
	{
		SubtitlesCheckBox->OnCheckStateChanged.AddUniqueDynamic(
		    this, &UVandrelSettingsWidget::HandleSubtitlesChanged);
	}
	if (CooldownNumbersCheckBox != nullptr)
	{
		CooldownNumbersCheckBox->OnCheckStateChanged.AddUniqueDynamic(
		    this, &UVandrelSettingsWidget::HandleCooldownNumbersChanged);
	}
	if (ColourBlindCombo != nullptr)
	{
		ColourBlindCombo->OnSelectionChanged.AddUniqueDynamic(
		    this, &UVandrelSettingsWidget::HandleColourBlindModeChanged);
	}
	// Does for buttons what Slide does for sliders, with the same need for a matching name.
	auto Click = [this](UButton* Button, void (UVandrelSettingsWidget::*Handler)(), const TCHAR* Name)
	{
		if (Button != nullptr)
		{
			Button->OnClicked.Internal_AddUniqueDynamic(this, Handler, Name);
		}
	};
	Click(ApplyButton, &UVandrelSettingsWidget::HandleApplyClicked,
	      TEXT("&UVandrelSettingsWidget::HandleApplyClicked"));
	Click(RevertButton, &UVandrelSettingsWidget::HandleRevertClicked,
	      TEXT("&UVandrelSettingsWidget::HandleRevertClicked"));
	Click(CloseButton, &UVandrelSettingsWidget::HandleCloseClicked,
	      TEXT("&UVandrelSettingsWidget::HandleCloseClicked"));
	Click(NavGraphicsButton, &UVandrelSettingsWidget::HandleNavGraphicsClicked,
	      TEXT("&UVandrelSettingsWidget::HandleNavGraphicsClicked"));
	Click(NavAudioButton, &UVandrelSettingsWidget::HandleNavAudioClicked,
	      TEXT("&UVandrelSettingsWidget::HandleNavAudioClicked"));
	Click(NavInterfaceButton, &UVandrelSettingsWidget::HandleNavInterfaceClicked,
	      TEXT("&UVandrelSettingsWidget::HandleNavInterfaceClicked"));
	Click(NavAccessibilityButton, &UVandrelSettingsWidget::HandleNavAccessibilityClicked,
	      TEXT("&UVandrelSettingsWidget::HandleNavAccessibilityClicked"));
	Click(NavControlsButton, &UVandrelSettingsWidget::HandleNavControlsClicked,
	      TEXT("&UVandrelSettingsWidget::HandleNavControlsClicked"));
}

// Switches the visible page and marks its navigation button by tint.
void UVandrelSettingsWidget::ShowCategory(int32 Index)
{
	if (CategorySwitcher == nullptr)
	{
		return;
	}
	const int32 Pages = CategorySwitcher->GetNumWidgets();
	// The index is held to the pages that exist: with five pages, 9 shows page 4 and -2 shows page
	// 0. An empty switcher gets 0.
	CategorySwitcher->SetActiveWidgetIndex(
	    Pages == 0 ? 0 : (Index < 0 ? 0 : (Index >= Pages ? Pages - 1 : Index)));
	// The position in this array is the page number, from graphics at 0 to controls at 4, and must
	// follow the page order in the switcher. The loop below counts to 5, so a new page needs both
	// changed.
	UButton* const Buttons[] = {NavGraphicsButton, NavAudioButton, NavInterfaceButton, NavAccessibilityButton,
	                            NavControlsButton};
	for (int32 Page = 0; Page < 5; ++Page)
	{
		if (Buttons[Page] == nullptr)
		{
			continue;
		}
		// Works on a copy of the style, because a change shows only once SetStyle hands it back to
		// the button.
		FButtonStyle Style = Buttons[Page]->GetStyle();
		FLinearColor Tint = ActivePageTint;
		// Inactive buttons keep the colour but become fully transparent. Only the normal state is
		// changed, so the hover and pressed looks stay as designed.
		Tint.A = Page == Index ? ActivePageTint.A : 0.0f;
		Style.Normal.TintColor = FSlateColor(Tint);
		Buttons[Page]->SetStyle(Style);
	}
}

void UVandrelSettingsWidget::SetStatus(const FText& Text)
{
	if (StatusText != nullptr)
	{
		StatusText->SetText(Text);
	}
}

// Shows the stored graphics values in the handles, words and fill bars. It does not set
// bRefreshing itself, so callers must raise that flag first, or the change events from the sliders
// could write back into the settings.
void UVandrelSettingsWidget::RefreshGraphics()
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (Settings == nullptr || GraphicsPresetSlider == nullptr)
	{
		return;
	}
	// The handle stands at the lowest group level, while the word comes from the preset. Levels
	// {3, 1, 3} therefore put the handle at 1 rather than at 3.
	const float Handle =
	    static_cast<float>(VandrelSettings::PresetHandleOf(Settings->GetQualityGroupLevels()));
	GraphicsPresetSlider->SetValue(Handle);
	SetFill(GraphicsPresetFill, GraphicsPresetSlider, Handle);
	SetWord(GraphicsPresetValue, VandrelSettings::LevelWord(Settings->GetQualityPreset()));

	const float Resolution = Settings->GetResolutionScalePercent();
	// A percentage below 50 means automatic and has no place on the slider, so the branch below
	// puts the handle at the far end and shows "Auto" instead of a number.
	if (!VandrelSettings::IsAutoResolution(Resolution))
	{
		SetSlider(ResolutionScaleSlider, Resolution);
		SetNumber(ResolutionScaleValue, Resolution);
		SetFill(ResolutionScaleFill, ResolutionScaleSlider, Resolution);
	}
	else if (ResolutionScaleSlider != nullptr)
	{
		ResolutionScaleSlider->SetValue(ResolutionScaleSlider->GetMaxValue());
		SetWord(ResolutionScaleValue, NSLOCTEXT("Vandrel", "ResolutionScaleAuto", "Auto"));
		SetFill(ResolutionScaleFill, ResolutionScaleSlider, ResolutionScaleSlider->GetMaxValue());
	}
	const float View = static_cast<float>(Settings->GetViewDistanceLevel());
	SetSlider(ViewDistanceSlider, View);
	SetWord(ViewDistanceValue, VandrelSettings::LevelWord(Settings->GetViewDistanceLevel()));
	SetFill(ViewDistanceFill, ViewDistanceSlider, View);
	const float Shadow = static_cast<float>(Settings->GetShadowLevel());
	SetSlider(ShadowQualitySlider, Shadow);
	SetWord(ShadowQualityValue, VandrelSettings::LevelWord(Settings->GetShadowLevel()));
	SetFill(ShadowQualityFill, ShadowQualitySlider, Shadow);
}

// Copies the settings into the controls, never the other way. Used at construction and after
// Revert, when many values may have changed at once.
void UVandrelSettingsWidget::RefreshControls()
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	// MasterVolumeSlider is used below without another null check, so it has to be tested here.
	if (Settings == nullptr || MasterVolumeSlider == nullptr)
	{
		return;
	}
	// While this is set the change handlers return at once. It must be cleared again on the way
	// out, or the controls would stop having any effect.
	bRefreshing = true;
	RefreshGraphics();
	MasterVolumeSlider->SetValue(Settings->GetMasterVolume());
	SetNumber(MasterVolumeValue, Settings->GetMasterVolume() * 100.0);
	SetFill(MasterVolumeFill, MasterVolumeSlider, Settings->GetMasterVolume());
	SetSlider(UIScaleSlider, Settings->GetUIScale());
	SetNumber(UIScaleValue, InterfacePercent(Settings->GetUIScale()));
	SetFill(UIScaleFill, UIScaleSlider, Settings->GetUIScale());
	SetSlider(TextScaleSlider, Settings->GetTextScale());
	SetNumber(TextScaleValue, Settings->GetTextScale() * 100.0);
	SetFill(TextScaleFill, TextScaleSlider, Settings->GetTextScale());
	if (SubtitlesCheckBox != nullptr)
	{
		SubtitlesCheckBox->SetIsChecked(Settings->AreSubtitlesEnabled());
	}
	if (CooldownNumbersCheckBox != nullptr)
	{
		CooldownNumbersCheckBox->SetIsChecked(Settings->GetCountdownForCooldowns());
	}
	if (ColourBlindCombo != nullptr)
	{
		// Relies on the combo holding the modes in enum order, so that the value is also the
		// index.
		ColourBlindCombo->SetSelectedIndex(static_cast<int32>(Settings->GetColourBlindMode()));
	}
	SetSlider(ColourBlindStrengthSlider, Settings->GetColourBlindStrength());
	SetNumber(ColourBlindStrengthValue, Settings->GetColourBlindStrength() * 100.0);
	SetFill(ColourBlindStrengthFill, ColourBlindStrengthSlider, Settings->GetColourBlindStrength());
	if (ColourBlindStrengthSlider != nullptr)
	{
		// With the mode off the strength has nothing to act on, so its slider is greyed out.
		ColourBlindStrengthSlider->SetIsEnabled(Settings->GetColourBlindMode() !=
		                                        EVandrelColourBlindMode::Off);
	}
	bRefreshing = false;
}

// A preset can move the other graphics sliders as well, so the whole group is refreshed instead of
// this one label. The slider value is first rounded to a level: 2.6 becomes 3.
void UVandrelSettingsWidget::HandleGraphicsPresetChanged(float Value)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr)
	{
		return;
	}
	Settings->SetQualityPreset(VandrelSettings::LevelFromSlider(Value));
	// RefreshGraphics moves the slider that raised this event along with its neighbours; the flag
	// stops those moves from being taken as new choices.
	bRefreshing = true;
	RefreshGraphics();
	bRefreshing = false;
}

void UVandrelSettingsWidget::HandleResolutionScaleChanged(float Value)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr)
	{
		return;
	}
	// The request is held to 50 to 100, so dragging the handle never asks for the automatic range
	// below 50. The label then shows what the settings kept.
	Settings->SetResolutionScalePercent(VandrelSettings::ClampResolutionPercent(Value));
	SetNumber(ResolutionScaleValue, Settings->GetResolutionScalePercent());
	SetFill(ResolutionScaleFill, ResolutionScaleSlider, Value);
}

void UVandrelSettingsWidget::HandleViewDistanceChanged(float Value)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr)
	{
		return;
	}
	Settings->SetViewDistanceLevel(VandrelSettings::LevelFromSlider(Value));
	SetWord(ViewDistanceValue, VandrelSettings::LevelWord(Settings->GetViewDistanceLevel()));
	SetFill(ViewDistanceFill, ViewDistanceSlider, Value);
	// One group's level may now differ from the rest, so the preset word is read again. The preset
	// handle is not moved here.
	SetWord(GraphicsPresetValue, VandrelSettings::LevelWord(Settings->GetQualityPreset()));
}

void UVandrelSettingsWidget::HandleShadowQualityChanged(float Value)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr)
	{
		return;
	}
	Settings->SetShadowLevel(VandrelSettings::LevelFromSlider(Value));
	SetWord(ShadowQualityValue, VandrelSettings::LevelWord(Settings->GetShadowLevel()));
	SetFill(ShadowQualityFill, ShadowQualitySlider, Value);
	// The shadow level can break or complete a uniform preset too, so the word follows it in the
	// same way.
	SetWord(GraphicsPresetValue, VandrelSettings::LevelWord(Settings->GetQualityPreset()));
}

void UVandrelSettingsWidget::HandleMasterVolumeChanged(float Value)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr)
	{
		return;
	}
	Settings->SetMasterVolume(Value);
	// The label is read back from the settings, so it shows the value in force; a volume of 0.25
	// reads 25.
	SetNumber(MasterVolumeValue, Settings->GetMasterVolume() * 100.0);
	SetFill(MasterVolumeFill, MasterVolumeSlider, Value);
}

void UVandrelSettingsWidget::HandleUIScaleChanged(float Value)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr)
	{
		return;
	}
	Settings->SetUIScale(Value);
	// Goes through the same conversion as RefreshControls, so the number does not jump between a
	// drag and a refresh.
	SetNumber(UIScaleValue, InterfacePercent(Settings->GetUIScale()));
	SetFill(UIScaleFill, UIScaleSlider, Value);
}

void UVandrelSettingsWidget::HandleTextScaleChanged(float Value)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr)
	{
		return;
	}
	// The labels are not resized here. That happens in ApplyTextScale, whenever OnSettingsChanged
	// is raised.
	Settings->SetTextScale(Value);
	SetNumber(TextScaleValue, Settings->GetTextScale() * 100.0);
	SetFill(TextScaleFill, TextScaleSlider, Value);
}

void UVandrelSettingsWidget::HandleSubtitlesChanged(bool bChecked)
{
	if (UVandrelUserSettings* Settings = UVandrelUserSettings::Get(); !bRefreshing && Settings != nullptr)
	{
		Settings->SetSubtitlesEnabled(bChecked);
	}
}

void UVandrelSettingsWidget::HandleCooldownNumbersChanged(bool bChecked)
{
	if (UVandrelUserSettings* Settings = UVandrelUserSettings::Get(); !bRefreshing && Settings != nullptr)
	{
		Settings->SetCountdownForCooldowns(bChecked);
	}
}

// The mode is taken from the selected index and not from the text in Selected, which is a display
// name and may be translated.
void UVandrelSettingsWidget::HandleColourBlindModeChanged(FString Selected, ESelectInfo::Type How)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr || ColourBlindCombo == nullptr)
	{
		return;
	}
	const int32 Index = ColourBlindCombo->GetSelectedIndex();
	// The index is -1 when nothing is selected, as after ClearOptions, and a number the enum does
	// not know must not be cast to it.
	if (Index < 0 || !StaticEnum<EVandrelColourBlindMode>()->IsValidEnumValue(Index))
	{
		return;
	}
	Settings->SetColourBlindMode(static_cast<EVandrelColourBlindMode>(Index));
	if (ColourBlindStrengthSlider != nullptr)
	{
		ColourBlindStrengthSlider->SetIsEnabled(Settings->GetColourBlindMode() !=
		                                        EVandrelColourBlindMode::Off);
	}
}

void UVandrelSettingsWidget::HandleColourBlindStrengthChanged(float Value)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (bRefreshing || Settings == nullptr)
	{
		return;
	}
	Settings->SetColourBlindStrength(Value);
	// The number, bar and handle all use the value read back, so the three agree even if the
	// setter keeps something other than what was asked.
	const float Stored = Settings->GetColourBlindStrength();
	SetNumber(ColourBlindStrengthValue, Stored * 100.0);
	SetFill(ColourBlindStrengthFill, ColourBlindStrengthSlider, Stored);
	SetSlider(ColourBlindStrengthSlider, Stored);
}

void UVandrelSettingsWidget::HandleApplyClicked()
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (Settings == nullptr)
	{
		return;
	}
	Settings->SaveSettings();
	// Moves the point Revert returns to: after Apply, Revert brings back the values just saved.
	OpeningSnapshot = Settings->CaptureSnapshot();
	SetStatus(NSLOCTEXT("Vandrel", "Applied", "Settings saved."));
}

// Handlers change the settings as the controls move, so undoing means restoring the whole
// snapshot, including what belongs to the local player, and then redrawing the screen from it.
void UVandrelSettingsWidget::HandleRevertClicked()
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (Settings == nullptr)
	{
		return;
	}
	Settings->RestoreSnapshot(OpeningSnapshot, GetOwningLocalPlayer());
	// Written out as well, so that values saved since the snapshot do not come back at the next
	// load.
	Settings->SaveSettings();
	// Rows and controls are drawn from the settings, so they can only be rebuilt after the
	// restore.
	RebuildBindingRows(-1);
	RefreshControls();
	ApplyTextScale();
	SetStatus(
	    NSLOCTEXT("Vandrel", "Reverted", "Settings restored to what they were when this screen opened."));
}

// Changes are kept on closing, even when Apply was not pressed. The save comes first because
// CloseSettings may take the screen down.
void UVandrelSettingsWidget::HandleCloseClicked()
{
	if (UVandrelUserSettings* Settings = UVandrelUserSettings::Get())
	{
		Settings->SaveSettings();
	}
	CloseSettings();
}

// A waiting rebind has first claim on the key. With row 3 waiting, Escape only cancels the rebind;
// a second Escape closes the screen.
FReply UVandrelSettingsWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (PendingRebindRow >= 0)
	{
		const int32 Row = PendingRebindRow;
		// Cleared before anything else, so one key press ends the wait whether the rebind
		// succeeds, fails or is cancelled. -1 means no row is waiting.
		PendingRebindRow = -1;
		const FKey Key = InKeyEvent.GetKey();
		if (Key == EKeys::Escape)
		{
			SetStatus(NSLOCTEXT("Vandrel", "RebindCancelled", "Rebinding cancelled."));
		}
		else if (UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
		         Settings != nullptr && BindingRows.IsValidIndex(Row))
		{
			FText Message;
			// TryRebind either takes the key or fills Message with the text to show the player.
			if (Settings->TryRebind(GetOwningLocalPlayer(), BindingRows[Row], Key, Message))
			{
				SetStatus(
				    FText::Format(NSLOCTEXT("Vandrel", "RebindDone", "Bound to {0}."), Key.GetDisplayName()));
			}
			else
			{
				SetStatus(Message);
			}
		}
		// Runs after a cancel or a refusal too, so the row stops showing that it waits for a key.
		RebuildBindingRows(Row);
		// Reported as handled so that the key being bound does not also act on the screen or its
		// parents.
		return FReply::Handled();
	}
	if (InKeyEvent.GetKey() == EKeys::Escape && bOpenedAsScreen)
	{
		CloseSettings();
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// Called for the whole widget tree; anything that is not a text block is ignored.
void UVandrelSettingsWidget::RecordScaledLabel(UWidget* Widget)
{
	UTextBlock* Text = Cast<UTextBlock>(Widget);
	if (Text == nullptr)
	{
		return;
	}
	ScalableTexts.Add(FVandrelScalableText{Text, AuthoredFontSize(Text)});
}

// Remembers the size a label had when first seen. Without that memory a label authored at 20 and
// scaled by 1.5 would be read as 30 on the next construction and grow to 45.
float UVandrelSettingsWidget::AuthoredFontSize(UTextBlock* Text)
{
	if (const float* Known = AuthoredFontSizes.Find(Text))
	{
		return *Known;
	}
	const float Size = Text->GetFont().Size;
	AuthoredFontSizes.Add(Text, Size);
	return Size;
}

// Always multiplies the authored size and never the current one, so repeated calls do not add up:
// 20 at scale 1.5 is 30 however often this runs. Without a settings object the scale is 1.
void UVandrelSettingsWidget::ApplyTextScale()
{
	const UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	const float Scale = Settings != nullptr ? Settings->GetTextScale() : 1.0f;
	for (const FVandrelScalableText& Entry : ScalableTexts)
	{
		if (Entry.Text == nullptr)
		{
			continue;
		}
		// The font is copied, changed and set again, so typeface and outline are kept and only the
		// size differs.
		FSlateFontInfo Font = Entry.Text->GetFont();
		Font.Size = Entry.BaseSize * Scale;
		Entry.Text->SetFont(Font);
	}
	UE_LOG(LogVandrelUI, Verbose,
	       TEXT("settings: text scale %.3f over %d label(s), first authored size %.2f"), Scale,
	       ScalableTexts.Num(), ScalableTexts.Num() > 0 ? ScalableTexts[0].BaseSize : 0.0f);
}
