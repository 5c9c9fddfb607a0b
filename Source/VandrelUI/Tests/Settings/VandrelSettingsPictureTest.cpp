// The settings screen's capture as the main menu hosts it on the menu map at
// 1920 x 1080 with -VandrelSettingsPreview=: the Controls page's picture with
// every caption and key drawn inside its laid-out box and the Controls button
// lit, the colour-vision setting recolouring it, and the Interface page by its
// switch.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/WidgetSwitcher.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Rendering/SlateRenderer.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelPlayerController.h"
#include "VandrelSettingsTestSupport.h"
#include "VandrelSettingsWidget.h"
#include "VandrelUITestGame.h"
#include "VandrelUserSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace VandrelPictureTest;

// Counts the pixels of Box whose colour is within Tolerance of Ink. Edges are cut to whole pixels
// and the right and bottom ones are left out, so a box from 10.6 to 20.4 is read at 10 to 19. An
// empty box gives 0. Box is not clipped to the picture here, so callers pass boxes that lie inside
// it.
int32 InkOf(const FPicture& Picture, const FSlateRect& Box, const FColor& Ink, int32 Tolerance = 48)
{
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			Count += Near(Picture.At(X, Y), Ink, Tolerance) ? 1 : 0;
		}
	}
	return Count;
}

// The widget holds a linear colour; passing true encodes it as sRGB, the form it is compared in
// against the picture's bytes.
FColor InkOfText(const UTextBlock* Text)
{
	return Text->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true);
}

std::string Said(const UTextBlock* Text)
{
	return Text->GetText().ToString().ToUtf8();
}

// The menu map's player with the game's own controller, which holds its
// mapping context and no pawn, then the menu shown as after a map load.
UVandrelSettingsWidget* ShowSettingsCapture(FVandrelUITestGame& Game)
{
	// The local player is read from the old controller before SetPlayer hands it to the new one;
	// the old controller is destroyed only after that.
	ULocalPlayer* Player = Game.PC->GetLocalPlayer();
	APlayerController* Old = Game.PC;
	AVandrelPlayerController* Controller =
	    Game.World->SpawnActor<AVandrelPlayerController>(AVandrelPlayerController::StaticClass());
	Controller->SetPlayer(Player);
	Old->Destroy();
	// The test game has to point at the new controller before its next frame, as the one it held
	// is gone.
	Game.PC = Controller;
	Game.Frame();
	// The engine's map-load event is raised by hand, since no map is really loaded here; the
	// frames after it give the menu time to be built and laid out.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	Game.Frame(3);
	TArray<UUserWidget*> Found;
	// The last argument turns off the top-level filter, so a settings screen nested inside the
	// menu is found too.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found, UVandrelSettingsWidget::StaticClass(),
	                                              false);
	// Two screens give null just as none does, so a doubled screen also fails the caller's assert.
	return Found.Num() == 1 ? Cast<UVandrelSettingsWidget>(Found[0]) : nullptr;
}
} // namespace

TEST(VandrelSettingsPicture, TheControlsCaptureDrawsEachCaptionAndKeyInItsBoxWithTheControlsButtonLit)
{
	// Locals are destroyed in reverse order, so the game goes first, while the log, the switch and
	// the scratch profile still exist.
	FVandrelSettingsScratch Scratch;
	Scratch.Restart();
	VandrelFrontEndTest::FCommandLineScope Line(
	    TEXT("-VandrelScreen=Settings -VandrelSettingsPreview=Controls"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelSettingsWidget* Screen = ShowSettingsCapture(Game);
	ASSERT_NE(Screen, nullptr) << Log.Dump();
	int32 Stubbed = 0;
	const std::string Dump = Log.Dump();
	// The two halves of the message are searched for separately, which leaves the number of
	// mappings between them open.
	Stubbed +=
	    Dump.find(": -VandrelSettingsPreview=Controls stubbed ") != std::string::npos &&
	            Dump.find(" mapping(s) on the controller for a photograph; this is a capture switch and not "
	                      "what a player would see") != std::string::npos
	        ? 1
	        : 0;
	EXPECT_EQ(Stubbed, 1) << Dump;
	EXPECT_EQ(Screen->CategorySwitcher->GetActiveWidgetIndex(), 4);
	ASSERT_NE(Screen->CloseButton, nullptr);
	EXPECT_FALSE(Screen->CloseButton->IsVisible()) << "the menu's screen has no Close";
	const FLinearColor Tint = Screen->NavControlsButton->GetStyle().Normal.TintColor.GetSpecifiedColor();
	EXPECT_NEAR(Tint.R, 0.098f, 0.0001f);
	EXPECT_NEAR(Tint.G, 0.271f, 0.0001f);
	EXPECT_NEAR(Tint.B, 0.271f, 0.0001f);
	EXPECT_NEAR(Tint.A, 0.6f, 0.0001f);

	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	ASSERT_EQ(Picture.Height, 1080);

	// Each caption of the four moves, and every row the list shows, in its own box.
	const FSlateRect Fold = RectOf(Screen->BindingsScroll);
	// A box counts as shown when it lies wholly inside the list, with half a pixel of slack, and
	// is at least 4 high. In a list from 200 to 800, a box from 776 to 800.4 passes and one from
	// 780 to 806 does not. The height rule drops boxes with no real layout.
	const auto Shown = [&Fold](const FSlateRect& Box)
	{ return Box.Top >= Fold.Top - 0.5 && Box.Bottom <= Fold.Bottom + 0.5 && Box.Bottom - Box.Top >= 4.0; };
	TArray<std::string> Captions;
	TArray<std::string> DrawnCaptions;
	int32 Drawn = 0;
	for (UWidget* Child : Screen->BindingsBox->GetAllChildren())
	{
		const UHorizontalBox* Row = Cast<UHorizontalBox>(Child);
		ASSERT_NE(Row, nullptr);
		const UTextBlock* Caption = Cast<UTextBlock>(Row->GetChildAt(0));
		ASSERT_NE(Caption, nullptr);
		// Recorded before the fold is checked, so Captions holds all rows and Drawn only those in
		// view.
		Captions.Add(Said(Caption));
		const FSlateRect Box = RectOf(Caption);
		if (!Shown(Box))
		{
			continue; // below the list's fold
		}
		EXPECT_GT(InkOf(Picture, Box, InkOfText(Caption)), 10) << Said(Caption);
		DrawnCaptions.Add(Said(Caption));
		++Drawn;
	}
	for (const char* Caption : {"Strafe right", "Strafe left", "Move forward", "Move back"})
	{
		EXPECT_TRUE(DrawnCaptions.Contains(std::string(Caption))) << Caption << " is drawn above the fold";
	}
	EXPECT_GE(Drawn, 4);
	// Strictly greater, so at least one row was skipped as out of view.
	EXPECT_GT(Captions.Num(), Drawn) << "the list runs on below its fold";
	int32 Keys = 0;
	for (const UTextBlock* Key : Screen->GetBindingKeyTexts())
	{
		ASSERT_NE(Key, nullptr);
		// The key's text sits in a button and the button in the size box, hence two parents up.
		const USizeBox* Box = Cast<USizeBox>(Key->GetParent()->GetParent());
		ASSERT_NE(Box, nullptr);
		EXPECT_EQ(Box->WidthOverride, 240.0f);
		const FSlateRect Outer = RectOf(Box);
		const FSlateRect Inner = RectOf(Key);
		// The outer box decides, so a key box cut by the fold is skipped even if its text would
		// fit.
		if (!Shown(Outer))
		{
			continue;
		}
		EXPECT_GE(Inner.Left, Outer.Left - 0.5) << Said(Key);
		EXPECT_LE(Inner.Right, Outer.Right + 0.5) << Said(Key);
		EXPECT_GT(InkOf(Picture, Inner, InkOfText(Key)), 5) << Said(Key);
		++Keys;
	}
	EXPECT_GE(Keys, 4);

	// The lit button: its tint over the card's ground, unlike the Graphics button's.
	const FSlateRect Controls = RectOf(Screen->NavControlsButton);
	const FSlateRect Graphics = RectOf(Screen->NavGraphicsButton);
	const FPicture& P = Picture;
	// Sampled three pixels in from the corner, to read the button's ground and not its caption.
	const FColor AtControls =
	    P.At(static_cast<int32>(Controls.Left + 3), static_cast<int32>(Controls.Top + 3));
	const FColor AtGraphics =
	    P.At(static_cast<int32>(Graphics.Left + 3), static_cast<int32>(Graphics.Top + 3));
	EXPECT_FALSE(Near(AtControls, AtGraphics, 4)) << "the Controls button is lit, Graphics is not";
	EXPECT_GT(AtControls.G, AtControls.R) << "the teal of its tint";

	// The colour-vision setting reaches the picture: a deuteranope's
	// correction at full strength recolours the same pixels, Off gives them back.
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	// Strength is set on each call, Off included, so the mode is all that differs between the
	// pictures. The two frames let the applied setting reach the screen before the picture is
	// taken.
	const auto PictureWith = [&](EVandrelColourBlindMode Mode)
	{
		Settings->SetColourBlindMode(Mode);
		Settings->SetColourBlindStrength(1.0f);
		Settings->ApplyGameSettings();
		Game.Frame(2);
		return TakePicture(Game);
	};
	const FPicture Plain = PictureWith(EVandrelColourBlindMode::Off);
	const FSlateRect Lit = RectOf(Screen->NavControlsButton);
	const FIntPoint Probe(static_cast<int32>(Lit.Left + 3), static_cast<int32>(Lit.Top + 3));
	const FColor Teal = Plain.At(Probe.X, Probe.Y);
	const FPicture Filtered = PictureWith(EVandrelColourBlindMode::Deuteranope);
	// The expected colour comes from running the renderer's own filter on the unfiltered pixel, so
	// no filtered colour is written into the test.
	const FColor Want =
	    FSlateRenderer::FilterColourVision(Teal, EColorVisionDeficiency::Deuteranope, 10, true, false);
	// Without this, a filter that left teal alone would let the next check pass with nothing
	// applied.
	EXPECT_FALSE(Near(Want, Teal, 4)) << "the teal is recoloured";
	EXPECT_TRUE(Near(Filtered.At(Probe.X, Probe.Y), Want, 2));
	// A second pixel in the picture's corner, away from the button, shows that the filter is not
	// confined to it.
	EXPECT_TRUE(Near(Filtered.At(4, 4),
	                 FSlateRenderer::FilterColourVision(Plain.At(4, 4), EColorVisionDeficiency::Deuteranope,
	                                                    10, true, false),
	                 2));
	const FPicture Back = PictureWith(EVandrelColourBlindMode::Off);
	EXPECT_TRUE(Near(Back.At(Probe.X, Probe.Y), Teal, 1));
}

TEST(VandrelSettingsPicture, TheInterfaceSwitchOpensTheInterfacePage)
{
	FVandrelSettingsScratch Scratch;
	Scratch.Restart();
	// The value is in lower case here and capitalised in the test above; both open their page.
	VandrelFrontEndTest::FCommandLineScope Line(
	    TEXT("-VandrelScreen=Settings -VandrelSettingsPreview=interface"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelSettingsWidget* Screen = ShowSettingsCapture(Game);
	ASSERT_NE(Screen, nullptr) << Log.Dump();
	EXPECT_EQ(Screen->CategorySwitcher->GetActiveWidgetIndex(), 2);
	EXPECT_FALSE(Screen->CloseButton->IsVisible());
}
