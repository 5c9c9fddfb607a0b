// The settings screen over a real viewport: opened by the console command,
// its controls driven by the pointer and the keyboard through the
// application, Apply, Revert and Escape, the text scale, rebinding with the
// character possessed, the Controls picture switch and a session without the
// game's settings class.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/ComboBoxString.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/WidgetSwitcher.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/IConsoleManager.h"
#include "InputMappingContext.h"
#include "Misc/CommandLine.h"
#include "UnrealClient.h"
#include "VandrelCharacter.h"
#include "VandrelPlayerController.h"
#include "VandrelSettingsTestSupport.h"
#include "VandrelSettingsWidget.h"
#include "VandrelUILog.h"
#include "VandrelUITestGame.h"
#include "VandrelUserSettings.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Swallows what a console command prints. The console call needs an output device, and the tests
// judge a command by the log and the screen instead.
class FIgnoredOutput : public FOutputDevice
{
public:
	void Serialize(const TCHAR*, ELogVerbosity::Type, const FName&) override {}
};

class FScopedCommandLine
{
public:
	// Saved copies the current line in the initialiser, before Set overwrites it. Scopes nested in
	// one another therefore unwind to the line each of them found.
	explicit FScopedCommandLine(const TCHAR* CommandLine) : Saved(FCommandLine::Get())
	{
		FCommandLine::Set(CommandLine);
	}
	~FScopedCommandLine() { FCommandLine::Set(*Saved); }

private:
	FString Saved;
};

// A player's game whose settings are a fresh profile in a scratch folder, and
// whose first player's controller is the game's own.
struct FSettingsGame
{
	// Runs once the members below are built. Restart comes before Get, so Settings is taken from
	// the fresh profile and not from whatever was loaded earlier.
	FSettingsGame()
	{
		Scratch.Restart();
		Settings = UVandrelUserSettings::Get();
		// The player is fetched while the old controller still has it, then moved to the new one,
		// and the old controller is destroyed last.
		ULocalPlayer* Player = Game.PC->GetLocalPlayer();
		APlayerController* Old = Game.PC;
		Controller =
		    Game.World->SpawnActor<AVandrelPlayerController>(AVandrelPlayerController::StaticClass());
		Controller->SetPlayer(Player);
		Old->Destroy();
		Game.Frame();
	}

	// Called only by tests that need a character; until then Character is null and RowOn must not
	// be used. It has to run before the screen opens if the character's keys are to be listed.
	void Possess()
	{
		const FVector Where(0.0, 0.0, 90.0);
		Character = Cast<AVandrelCharacter>(
		    Game.World->SpawnActor(AVandrelCharacter::StaticClass(), &Where, nullptr));
		Controller->Possess(Character);
		Game.Frame(2);
	}

	// Looks only at widgets placed straight in the viewport, which is the default of this search.
	// Null means that no screen is open, or more than one.
	UVandrelSettingsWidget* Screen() const
	{
		TArray<UUserWidget*> Found;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found,
		                                              UVandrelSettingsWidget::StaticClass());
		return Found.Num() == 1 ? Cast<UVandrelSettingsWidget>(Found[0]) : nullptr;
	}

	// Runs the line in this game's world, then two frames, so a screen it opens has been laid out
	// before a test clicks on it.
	void Command(const TCHAR* Line)
	{
		FIgnoredOutput Ignored;
		IConsoleManager::Get().ProcessUserConsoleInput(Line, Ignored, Game.World);
		Game.Frame(2);
	}

	FSlateApplication& App() const { return FSlateApplication::Get(); }

	// Sends the key through the application, as a real keyboard would, so focus decides which
	// widget gets it. The frame between press and release lets the game see the key held down.
	void Tap(const FKey& Key)
	{
		App().ProcessKeyDownEvent(App().MakeKeyEvent(Key));
		Game.Frame();
		App().ProcessKeyUpEvent(App().MakeKeyEvent(Key));
		Game.Frame();
	}

	// Uses the geometry cached when the widget was last laid out, so the widget must be on the
	// page in view and a frame must have run. A widget at (100, 200) sized 40 by 20 gives (120,
	// 210).
	static FVector2D Centre(const UWidget* Widget)
	{
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
	}

	// The pointer is moved there first, so the widget is under the cursor when the button goes
	// down. Press and release fall on the same point in different frames.
	void Click(const UWidget* Widget)
	{
		const FVector2D At = Centre(Widget);
		App().ProcessMouseMoveEvent(App().MakePointerEvent(At));
		App().ProcessMouseButtonDownEvent(App().MakePointerEvent(At, EKeys::LeftMouseButton));
		Game.Frame();
		App().ProcessMouseButtonUpEvent(App().MakePointerEvent(At, EKeys::LeftMouseButton));
		Game.Frame();
	}

	// Takes the slider's thumb and drags it past its right end.
	void DragToEnd(const USlider* Slider)
	{
		const FGeometry& Geometry = Slider->GetCachedGeometry();
		const FVector2D Start = Centre(Slider);
		// Aiming 200 past the right edge makes the slider stop at its maximum, so no exact thumb
		// position has to be worked out. A slider at 600 that is 300 wide is dragged to 1100. The
		// height stays that of the start.
		const FVector2D Past(Geometry.GetAbsolutePosition().X + Geometry.GetAbsoluteSize().X + 200.0,
		                     Start.Y);
		App().ProcessMouseMoveEvent(App().MakePointerEvent(Start));
		App().ProcessMouseButtonDownEvent(App().MakePointerEvent(Start, EKeys::LeftMouseButton));
		Game.Frame();
		App().ProcessMouseMoveEvent(App().MakePointerEvent(Past));
		Game.Frame();
		// The release lands outside the slider, which still receives it because it captured the
		// mouse on the press.
		App().ProcessMouseButtonUpEvent(App().MakePointerEvent(Past, EKeys::LeftMouseButton));
		Game.Frame();
	}

	// Members are built in the order declared and destroyed in reverse: the game exists before the
	// scratch profile and outlives it.
	FVandrelUITestGame Game{FIntPoint(1920, 1080)};
	FVandrelSettingsScratch Scratch;
	UVandrelUserSettings* Settings = nullptr;
	AVandrelPlayerController* Controller = nullptr;
	AVandrelCharacter* Character = nullptr;
};

// A missing text block reads as "(none)", so a comparison fails with a readable message where a
// null pointer would have crashed.
std::string TextOf(const UTextBlock* Text)
{
	return Text != nullptr ? Text->GetText().ToString().ToUtf8() : std::string("(none)");
}

// The index of the row of the character's context on Key.
int32 RowOn(const UVandrelSettingsWidget* Screen, const AVandrelCharacter* Character, const FKey& Key)
{
	// The context is compared as well as the key, since the list also holds rows of the
	// controller's own context. Returns -1 when no row matches. Character must not be null.
	const TArray<FVandrelKeyBindingRow>& Rows = Screen->GetBindingRows();
	for (int32 Index = 0; Index < Rows.Num(); ++Index)
	{
		if (Rows[Index].Context.Get() == Character->GetDefaultMappingContext() &&
		    Rows[Index].CurrentKey == Key)
		{
			return Index;
		}
	}
	return -1;
}
} // namespace

TEST(VandrelSettingsScreen, TheConsoleOpensAFreshProfileAndTheControlsWriteStraightThrough)
{
	FSettingsGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	FVandrelUILog Log;
	// Opened over a controller out of its cursor mode, with the cursor hidden.
	Game.Controller->ClearCursorModeFlag();
	Game.Controller->bShowMouseCursor = false;
	Game.Command(TEXT("Vandrel.Settings"));
	UVandrelSettingsWidget* Screen = Game.Screen();
	ASSERT_NE(Screen, nullptr) << Log.Dump();
	EXPECT_EQ(Log.Count(TEXT("settings screen opened for ") + Game.Controller->GetName()), 1) << Log.Dump();
	EXPECT_EQ(Log.Capture.CountVerbosity(FName(TEXT("LogUMG")), ELogVerbosity::Warning), 0)
	    << "the settings Blueprint has mistakes";
	// Seven rows although no character is possessed: they come from the controller's own mapping
	// context.
	EXPECT_EQ(
	    Log.Count(
	        Screen->GetName() +
	        TEXT(": settings screen ready, 5 category page(s), 7 binding row(s), 11 scalability group(s)")),
	    1)
	    << Log.Dump();
	EXPECT_TRUE(Screen->WasOpenedAsScreen());
	EXPECT_TRUE(Screen->CloseButton->IsVisible());
	// The cursor was hidden just before the command, so it was the screen that showed it.
	EXPECT_TRUE(Game.Controller->bShowMouseCursor);
	// The viewport's last content is the one drawn on top. Addresses are compared, so it must be
	// this very screen and not merely one like it.
	const TArray<TSharedRef<SWidget>> Contents = Game.Game.Viewport->GetGameViewportWidget()->GetContents();
	EXPECT_EQ(&Contents.Last().Get(), &Screen->TakeWidget().Get());

	// The fresh profile as the screen shows it.
	EXPECT_EQ(TextOf(Screen->MasterVolumeValue), "100");
	EXPECT_EQ(TextOf(Screen->UIScaleValue), "100");
	EXPECT_EQ(TextOf(Screen->TextScaleValue), "100");
	EXPECT_EQ(TextOf(Screen->GraphicsPresetValue), "Epic");
	EXPECT_EQ(TextOf(Screen->ColourBlindStrengthValue), "100");
	EXPECT_TRUE(Screen->SubtitlesCheckBox->IsChecked());
	EXPECT_FALSE(Screen->CooldownNumbersCheckBox->IsChecked());
	EXPECT_EQ(Screen->ColourBlindCombo->GetSelectedIndex(), 0);
	EXPECT_EQ(Screen->ColourBlindCombo->GetOptionCount(), 4);
	// With the first choice, Off, there is nothing to scale, so the strength slider is disabled
	// until a mode is picked.
	EXPECT_FALSE(Screen->ColourBlindStrengthSlider->GetIsEnabled());
	EXPECT_EQ(Screen->CategorySwitcher->GetActiveWidgetIndex(), 0);

	// A click on the colour-vision choice moves it on and frees the strength.
	Game.Click(Screen->NavAccessibilityButton);
	EXPECT_EQ(Screen->CategorySwitcher->GetActiveWidgetIndex(), 3);
	Game.Click(Screen->ColourBlindCombo);
	EXPECT_EQ(Game.Settings->GetColourBlindMode(), EVandrelColourBlindMode::Deuteranope);
	EXPECT_TRUE(Screen->ColourBlindStrengthSlider->GetIsEnabled());

	// The interface scale dragged to its end: 2.0 stored and applied, 286 shown.
	Game.Click(Screen->NavInterfaceButton);
	// An assert, since the drag below needs the slider's page in view to have a place to aim at.
	ASSERT_EQ(Screen->CategorySwitcher->GetActiveWidgetIndex(), 2);
	Game.DragToEnd(Screen->UIScaleSlider);
	EXPECT_EQ(Game.Settings->GetUIScale(), 2.0f);
	// The label is not the stored scale times 100, which would read 200 for 2.0.
	EXPECT_EQ(TextOf(Screen->UIScaleValue), "286");
	EXPECT_FLOAT_EQ(GetDefault<UUserInterfaceSettings>()->ApplicationScale, 2.0f);

	// Apply saves; a new game instance applies what was saved.
	Screen->ApplyButton->OnClicked.Broadcast();
	EXPECT_EQ(TextOf(Screen->StatusText), "Settings saved.");
	// The file on disk is read, so a status text alone cannot pass for a save. The section name
	// shows that the values went under the game's own settings class.
	const std::string Saved = Game.Scratch.ReadSaved("GameUserSettings.ini");
	EXPECT_NE(Saved.find("[/Script/VandrelUI.VandrelUserSettings]"), std::string::npos) << Saved;
	Game.Scratch.Restart();
	UGameInstance* Restarted = NewObject<UGameInstance>();
	// The new instance needs its world before Init, which is where the saved settings are applied
	// and the line below is logged.
	Restarted->SetWorld(Game.Game.World);
	Restarted->Init();
	// UI scale 2.00 and Deuteranope are the two values changed above; the others are still those
	// of the fresh profile.
	EXPECT_EQ(
	    Log.Count(TEXT("settings applied: master volume 1.00, UI scale 2.00, text scale 1.00, subtitles on, "
	                   "cooldown numbers off, colour-blind EVandrelColourBlindMode::Deuteranope at 1.00")),
	    1)
	    << Log.Dump();
	Restarted->Shutdown();
	Restarted->ConditionalBeginDestroy();
	// The world was lent to the second instance, so the first one is tied to it again before the
	// test goes on with Escape.
	Game.Game.GameInstance->SetWorld(Game.Game.World);

	// Escape closes a screen the console opened and gives back the hidden cursor.
	Game.Tap(EKeys::Escape);
	EXPECT_EQ(Game.Screen(), nullptr);
	EXPECT_FALSE(Game.Controller->bShowMouseCursor);
}

TEST(VandrelSettingsScreen, RevertBringsBackTheValuesOfTheLastApply)
{
	FSettingsGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	UVandrelSettingsWidget* Screen = UVandrelSettingsWidget::OpenSettings(Game.Controller);
	ASSERT_NE(Screen, nullptr);
	Game.Game.Frame(2);
	// Raising the slider's event runs the screen's handler directly, with no pointer and no need
	// for its page to be in view.
	Screen->MasterVolumeSlider->OnValueChanged.Broadcast(0.3f);
	EXPECT_EQ(TextOf(Screen->MasterVolumeValue), "30");
	Screen->ApplyButton->OnClicked.Broadcast();
	Screen->MasterVolumeSlider->OnValueChanged.Broadcast(0.9f);
	Screen->ColourBlindStrengthSlider->OnValueChanged.Broadcast(0.0f);
	// The strength has a floor of 0.1: a request for 0.0 is raised to it, the slider itself moves
	// there and the label reads 10.
	EXPECT_FLOAT_EQ(Screen->ColourBlindStrengthSlider->GetValue(), 0.1f);
	EXPECT_EQ(TextOf(Screen->ColourBlindStrengthValue), "10");
	// Quality levels are whole steps, so 1.4 goes to 1, shown as Medium. One group that differs
	// from the rest is enough to turn the preset from Epic into Custom.
	Screen->ShadowQualitySlider->OnValueChanged.Broadcast(1.4f);
	EXPECT_EQ(TextOf(Screen->ShadowQualityValue), "Medium");
	EXPECT_EQ(TextOf(Screen->GraphicsPresetValue), "Custom");

	Screen->RevertButton->OnClicked.Broadcast();
	EXPECT_EQ(TextOf(Screen->StatusText), "Settings restored to what they were when this screen opened.");
	// 0.3 is the value applied midway, neither the full volume at opening nor the 0.9 set
	// afterwards. That is what ties Revert to the last Apply.
	EXPECT_FLOAT_EQ(Game.Settings->GetMasterVolume(), 0.3f);
	EXPECT_EQ(Game.Settings->GetColourBlindStrength(), 1.0f);
	// Preset 3 is the one labelled Epic. It returns because the shadow group, changed after the
	// Apply, is back in line with the others.
	EXPECT_EQ(Game.Settings->GetQualityPreset(), 3);
	EXPECT_EQ(TextOf(Screen->MasterVolumeValue), "30");
	EXPECT_EQ(TextOf(Screen->GraphicsPresetValue), "Epic");
	Screen->CloseSettings();
}

TEST(VandrelSettingsScreen, TheTextScaleStartsFromTheAuthoredSizeEveryTime)
{
	FSettingsGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	UVandrelSettingsWidget* Screen = UVandrelSettingsWidget::OpenSettings(Game.Controller);
	ASSERT_NE(Screen, nullptr);
	UTextBlock* Label = Cast<UTextBlock>(Screen->WidgetTree->FindWidget(FName(TEXT("MasterVolumeLabel"))));
	ASSERT_NE(Label, nullptr);
	EXPECT_EQ(Label->GetFont().Size, 16.0f);
	Game.Settings->SetTextScale(1.5f);
	// 16 times 1.5 is 24. If a rebuild took the current size as its base, the label would grow to
	// 36, then 54; staying at 24 shows that the authored size is kept.
	for (int32 Rebuild = 0; Rebuild < 5; ++Rebuild)
	{
		// Taking the screen out of the viewport and adding it again constructs it anew, which is
		// when the labels are recorded.
		Screen->RemoveFromParent();
		Screen->AddToViewport(1000);
		Game.Game.Frame();
		EXPECT_EQ(Label->GetFont().Size, 24.0f) << "rebuild " << Rebuild;
	}
	Game.Settings->SetTextScale(1.0f);
	// Read without a rebuild or a frame in between, so changing the scale resizes an open screen's
	// labels at once.
	EXPECT_EQ(Label->GetFont().Size, 16.0f);

	// Only text blocks are recorded, once each per construction.
	TArray<UWidget*> All;
	// Text blocks are counted from the widget tree itself, independently of the screen's own
	// record, and the two totals must agree.
	Screen->WidgetTree->GetAllWidgets(All);
	int32 TextBlocks = 0;
	for (UWidget* Widget : All)
	{
		TextBlocks += Cast<UTextBlock>(Widget) != nullptr ? 1 : 0;
	}
	int32 Recorded = 0;
	for (const FVandrelScalableText& Entry : Screen->GetScalableTexts())
	{
		Recorded += Entry.Text != nullptr ? 1 : 0;
	}
	EXPECT_EQ(Recorded, TextBlocks);
	Screen->CloseSettings();
}

TEST(VandrelSettingsScreen, RebindingThroughTheKeyboardWithTheCharacterPossessed)
{
	FSettingsGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	// Possessed before the screen opens, so that the character's mapping context is there when the
	// rows are listed.
	Game.Possess();
	FVandrelUILog Log;
	UVandrelSettingsWidget* Screen = UVandrelSettingsWidget::OpenSettings(Game.Controller);
	ASSERT_NE(Screen, nullptr);
	Game.Game.Frame(2);
	Game.Click(Screen->NavControlsButton);
	ASSERT_EQ(Screen->CategorySwitcher->GetActiveWidgetIndex(), 4);

	// Every key sits in its 240-wide box beside its caption.
	for (int32 Row = 0; Row < Screen->GetBindingRows().Num(); ++Row)
	{
		// The key texts and the binding rows are parallel arrays: one index means the same row in
		// both.
		const UTextBlock* Key = Screen->GetBindingKeyTexts()[Row];
		ASSERT_NE(Key, nullptr);
		const USizeBox* Box = Cast<USizeBox>(Key->GetParent()->GetParent());
		ASSERT_NE(Box, nullptr);
		EXPECT_EQ(Box->WidthOverride, 240.0f);
	}

	// Finds the row by the key it holds now, so callers must name the current key after each
	// rebind. The text's parent is the row's button, and raising its click starts the capture.
	const auto Arm = [&](const FKey& On)
	{
		const int32 Row = RowOn(Screen, Game.Character, On);
		EXPECT_GE(Row, 0) << On.ToString().ToUtf8();
		Cast<UButton>(Screen->GetBindingKeyTexts()[Row]->GetParent())->OnClicked.Broadcast();
		EXPECT_EQ(TextOf(Screen->GetBindingKeyTexts()[Row]), "press a key");
		EXPECT_EQ(TextOf(Screen->StatusText), "Press a key to bind it, or Escape to cancel.");
	};
	Arm(EKeys::S);
	// W already belongs to another direction of the same action, so it is refused. Arming S again
	// right after shows that the row kept its key and that the refusal ended the capture.
	Game.Tap(EKeys::W);
	EXPECT_EQ(TextOf(Screen->StatusText), "W is already used by another MoveAction binding.");
	Arm(EKeys::S);
	Game.Tap(EKeys::Q);
	EXPECT_EQ(TextOf(Screen->StatusText), "Bound to Q.");
	EXPECT_EQ(Log.Count(TEXT("rebound MoveAction from S to Q")), 1) << Log.Dump();
	// One key now differs from its default, so exactly one override is stored.
	EXPECT_EQ(Game.Settings->GetKeyOverrides().Num(), 1);
	EXPECT_GE(RowOn(Screen, Game.Character, EKeys::Q), 0);

	// A mouse axis is no binding: moving the pointer leaves the row armed, and
	// the axis itself is refused.
	Arm(EKeys::Q);
	const FVector2D Over = FSettingsGame::Centre(Screen->StatusText);
	Game.App().ProcessMouseMoveEvent(Game.App().MakePointerEvent(Over + FVector2D(40.0, 3.0)));
	Game.Game.Frame();
	EXPECT_EQ(TextOf(Screen->StatusText), "Press a key to bind it, or Escape to cancel.");
	// The axis is sent as if it were a key press, which a plain pointer move does not do. It is
	// refused, and neither the override nor the row on Q changes.
	Game.Tap(EKeys::MouseX);
	EXPECT_EQ(TextOf(Screen->StatusText), "That input cannot be used as a binding.");
	EXPECT_EQ(Game.Settings->GetKeyOverrides().Num(), 1);
	EXPECT_GE(RowOn(Screen, Game.Character, EKeys::Q), 0) << "still on Q";

	Arm(EKeys::Q);
	Game.Tap(EKeys::Escape);
	EXPECT_EQ(TextOf(Screen->StatusText), "Rebinding cancelled.");
	EXPECT_NE(Game.Screen(), nullptr) << "the Escape of a capture does not close the screen";
	Arm(EKeys::Q);
	Game.Tap(EKeys::S);
	EXPECT_EQ(TextOf(Screen->StatusText), "Bound to S.");
	// S is the row's default key, so going back to it removes the override; none is stored that
	// merely repeats the default.
	EXPECT_EQ(Game.Settings->GetKeyOverrides().Num(), 0);
	Screen->CloseSettings();
}

TEST(VandrelSettingsScreen, TheControlsPictureSwitchStubsRowsOnTheControllerWithoutAPawn)
{
	FSettingsGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	FVandrelUILog Log;
	{
		// The switch has to be set before OpenSettings, and the block ends its life as soon as the
		// screen has closed.
		FScopedCommandLine Switch(TEXT("-VandrelSettingsPreview=Controls"));
		UVandrelSettingsWidget* Screen = UVandrelSettingsWidget::OpenSettings(Game.Controller);
		ASSERT_NE(Screen, nullptr);
		Game.Game.Frame(2);
		EXPECT_EQ(Log.Warnings(
		              Screen->GetName() +
		              TEXT(": -VandrelSettingsPreview=Controls stubbed 22 mapping(s) on the controller for a "
		                   "photograph; this is a capture switch and not what a player would see")),
		          1)
		    << Log.Dump();
		EXPECT_EQ(Screen->CategorySwitcher->GetActiveWidgetIndex(), 4);
		TArray<std::string> Captions;
		for (UWidget* Line : Screen->BindingsBox->GetAllChildren())
		{
			const UHorizontalBox* Row = Cast<UHorizontalBox>(Line);
			ASSERT_NE(Row, nullptr);
			Captions.Add(TextOf(Cast<UTextBlock>(Row->GetChildAt(0))));
		}
		for (const char* Caption : {"Strafe right", "Strafe left", "Move forward", "Move back", "Jump"})
		{
			EXPECT_TRUE(Captions.Contains(std::string(Caption))) << Caption;
		}
		// Of the 22 stubbed mappings the mouse axis gets no row, which leaves 21; with the
		// controller's own 7 the list holds 28.
		EXPECT_EQ(Captions.Num(), 7 + 21) << "the controller's rows, then the stub's without the mouse axis";
		const FLinearColor Tint = Screen->NavControlsButton->GetStyle().Normal.TintColor.GetSpecifiedColor();
		EXPECT_NEAR(Tint.R, 0.098f, 0.0001f);
		EXPECT_NEAR(Tint.G, 0.271f, 0.0001f);
		EXPECT_NEAR(Tint.B, 0.271f, 0.0001f);
		EXPECT_NEAR(Tint.A, 0.6f, 0.0001f);
		// An unlit button's tint is fully transparent, so the lit page differs by its alpha as
		// well as its colour.
		EXPECT_EQ(Screen->NavGraphicsButton->GetStyle().Normal.TintColor.GetSpecifiedColor().A, 0.0f);
		Screen->CloseSettings();
	}
}

TEST(VandrelSettingsScreen, TheInterfacePictureSwitchOpensItsPageOverTheControllersOwnRows)
{
	FSettingsGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	FScopedCommandLine Switch(TEXT("-VandrelSettingsPreview=interface"));
	UVandrelSettingsWidget* Screen = UVandrelSettingsWidget::OpenSettings(Game.Controller);
	ASSERT_NE(Screen, nullptr);
	// Read with no frame run since opening, so the page is chosen while the screen is being
	// opened.
	EXPECT_EQ(Screen->CategorySwitcher->GetActiveWidgetIndex(), 2);
	// On the menu map the controller's own context gives rows; Escape is not one.
	EXPECT_EQ(Screen->GetBindingRows().Num(), 7);
	for (const FVandrelKeyBindingRow& Row : Screen->GetBindingRows())
	{
		EXPECT_NE(Row.CurrentKey, EKeys::Escape);
	}
	Screen->CloseSettings();
}

TEST(VandrelSettingsScreen, WithoutTheGamesSettingsClassTheScreenSaysSoAndBindsNothing)
{
	// Built without FSettingsGame, whose scratch profile uses the game's settings class; this test
	// needs a session that lacks it.
	FVandrelUITestGame Game;
	FVandrelSettingsScratch Scratch(/*bGameSettingsClass=*/false);
	FVandrelUILog Log;
	UVandrelSettingsWidget* Screen = UVandrelSettingsWidget::OpenSettings(Game.PC);
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(TextOf(Screen->StatusText),
	          "Settings are unavailable this session: GameUserSettingsClassName is not "
	          "set in DefaultEngine.ini. See the client log.");
	// With no settings object to write to, the handlers are left unbound, so moving a slider or
	// pressing Apply does nothing.
	EXPECT_FALSE(Screen->MasterVolumeSlider->OnValueChanged.IsBound());
	EXPECT_FALSE(Screen->ApplyButton->OnClicked.IsBound());
	EXPECT_EQ(Screen->GetBindingRows().Num(), 0);

	// No controller: nothing shown, one error.
	EXPECT_EQ(UVandrelSettingsWidget::OpenSettings(nullptr), nullptr);
	EXPECT_EQ(Log.Errors(TEXT("OpenSettings called with no player controller; nothing shown")), 1);
	Screen->CloseSettings();
}

TEST(VandrelSettingsScreen, TheLabelWalkRecordsTextBlocksAloneAtTheirFirstSizes)
{
	FSettingsGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	UVandrelSettingsWidget* Screen = UVandrelSettingsWidget::OpenSettings(Game.Controller);
	ASSERT_NE(Screen, nullptr);
	// The labels already recorded when the screen opened are the baseline; the new ones must
	// follow them.
	const int32 Walked = Screen->GetScalableTexts().Num();

	// Three text blocks, a button, an image and nothing: three labels, in order.
	UTextBlock* Made[3];
	for (int32 Index = 0; Index < 3; ++Index)
	{
		// The screen owns these blocks but they are never put in its widget tree, which matters
		// for the second construction below.
		Made[Index] = NewObject<UTextBlock>(Screen);
		FSlateFontInfo Font = Made[Index]->GetFont();
		// Sizes 12, 14 and 16 differ, so a mix-up in the order would show in the recorded sizes.
		Font.Size = 12.0f + 2.0f * static_cast<float>(Index);
		Made[Index]->SetFont(Font);
	}
	Screen->RecordScaledLabel(Made[0]);
	// The button, the image and the null are placed between the labels, so an entry made for one
	// of them would shift those after it as well as raise the count.
	Screen->RecordScaledLabel(NewObject<UButton>(Screen));
	Screen->RecordScaledLabel(Made[1]);
	Screen->RecordScaledLabel(NewObject<UImage>(Screen));
	Screen->RecordScaledLabel(nullptr);
	Screen->RecordScaledLabel(Made[2]);
	const TArray<FVandrelScalableText>& Texts = Screen->GetScalableTexts();
	ASSERT_EQ(Texts.Num(), Walked + 3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Texts[Walked + Index].Text, Made[Index]);
		EXPECT_EQ(Texts[Walked + Index].BaseSize, 12.0f + 2.0f * static_cast<float>(Index));
	}

	// A second construction walks afresh: each label once, at the size first met.
	Game.Settings->SetTextScale(1.25f);
	Screen->RemoveFromParent();
	Screen->AddToViewport(1000);
	Game.Game.Frame();
	TMap<UTextBlock*, int32> Seen;
	for (const FVandrelScalableText& Entry : Screen->GetScalableTexts())
	{
		// FindOrAdd starts a new entry at 0, so after the loop the value is the number of times
		// that text block was recorded.
		++Seen.FindOrAdd(Entry.Text);
		if (Entry.Text == Screen->WidgetTree->FindWidget(FName(TEXT("MasterVolumeLabel"))))
		{
			// The base stays at the authored 16 while the font shows 16 times 1.25, which is 20.
			EXPECT_EQ(Entry.BaseSize, 16.0f);
			EXPECT_EQ(Entry.Text->GetFont().Size, 20.0f);
		}
	}
	// Back to the first count: the list is rebuilt and not added to, and the three loose labels
	// drop out because the walk does not reach them.
	EXPECT_EQ(Screen->GetScalableTexts().Num(), Walked);
	for (const auto& [Text, Times] : Seen)
	{
		EXPECT_EQ(Times, 1) << (Text != nullptr ? Text->GetName().ToUtf8() : std::string("null"));
	}
	Screen->CloseSettings();
}

TEST(VandrelSettingsScreen, ALabelsInkGrowsWithTheTextScaleAndComesBack)
{
	FSettingsGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	UVandrelSettingsWidget* Screen = UVandrelSettingsWidget::OpenSettings(Game.Controller);
	ASSERT_NE(Screen, nullptr);
	// A label of the page the screen opens on, authored at 16.
	UTextBlock* Label = Cast<UTextBlock>(Screen->WidgetTree->FindWidget(FName(TEXT("GraphicsPresetLabel"))));
	ASSERT_NE(Label, nullptr);
	ASSERT_EQ(Label->GetFont().Size, 16.0f);
	// Encoded as sRGB to match the bytes of the screenshot it is compared with.
	const FColor Ink = Label->GetColorAndOpacity().GetSpecifiedColor().ToFColorSRGB();

	// The height of the label's ink in a picture: the lines of its laid-out
	// box that hold a pixel near its colour.
	const auto InkHeight = [&]()
	{
		TArray<FColor> Pixels;
		int32 Width = 0;
		// The handler is added before the request and removed after the frame. It holds references
		// to this lambda's locals, so left in place it would write to dead variables at the next
		// capture.
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
		    [&](int32 InWidth, int32, const TArray<FColor>& Colors)
		    {
			    Width = InWidth;
			    Pixels = Colors;
		    });
		// Passing true includes the interface in the picture; without it the label would not be
		// there to measure.
		FScreenshotRequest::RequestScreenshot(true);
		Game.Game.Frame();
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
		// Read after the captured frame, so the box matches the layout in the picture.
		const FSlateRect Box = Label->GetCachedGeometry().GetLayoutBoundingRect();
		int32 Top = -1;
		int32 Bottom = -1;
		for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
		{
			for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
			{
				// Pixels lie line after line from the top left, so line Y begins at Y times Width.
				const FColor Got = Pixels[Y * Width + X];
				if (std::abs(Got.R - Ink.R) <= 30 && std::abs(Got.G - Ink.G) <= 30 &&
				    std::abs(Got.B - Ink.B) <= 30)
				{
					// Top keeps the first line with ink and Bottom moves on to the latest. One
					// matching pixel settles a line, so the rest of it is skipped.
					Top = Top < 0 ? Y : Top;
					Bottom = Y;
					break;
				}
			}
		}
		return Top < 0 ? 0 : Bottom - Top + 1;
	};

	Game.Settings->SetTextScale(1.25f);
	Game.Game.Frame(2);
	EXPECT_EQ(Label->GetFont().Size, 20.0f);
	const int32 Tall = InkHeight();
	Game.Settings->SetTextScale(1.0f);
	Game.Game.Frame(2);
	EXPECT_EQ(Label->GetFont().Size, 16.0f);
	const int32 Short = InkHeight();
	// Keeps the division below away from zero, and from heights so small that one pixel would
	// swamp the ratio.
	ASSERT_GT(Short, 8);
	// Heights are whole pixels, hence the tolerance: 15 over 12 is exactly 1.25, while 14 over 12
	// is about 1.17 and just fails.
	EXPECT_NEAR(static_cast<double>(Tall) / Short, 1.25, 0.08) << Tall << " over " << Short;
	Screen->CloseSettings();
}
