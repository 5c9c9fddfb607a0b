// Pictures of the main menu as the shell shows it with no screen to host,
// and the settings screen's round trip.

#include "Components/HorizontalBoxSlot.h"
#include "Components/PanelWidget.h"
#include "Components/ScaleBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuRules.h"
#include "VandrelMenuShell.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace VandrelPictureTest;

} // namespace

TEST(VandrelMainMenuPicture, WithNoPlayScreenTheMenuDrawsItsErrorInsideTheFittedFrame)
{
	// A Blueprint without its play screen: forcing that screen shows the error.
	const FString Saved = FCommandLine::Get();
	FCommandLine::Set(*(Saved + TEXT(" -VandrelScreen=Play")));
	const FVector2D Design(1913.0, 1076.0);
	for (const FIntPoint Size : {FIntPoint(1280, 720), FIntPoint(2560, 1080)})
	{
		const std::string Where = std::to_string(Size.X) + "x" + std::to_string(Size.Y);
		FVandrelUILog Log;
		FVandrelUITestGame Game(Size);
		UVandrelMainMenuWidget* Menu = CreateWidget<UVandrelMainMenuWidget>(
		    Game.PC, Game.GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShellWidgetClass());
		ASSERT_NE(Menu, nullptr) << Log.Dump();
		Menu->PlayWidgetClass = nullptr;
		Menu->AddToViewport(0);
		Game.Frame(3);
		EXPECT_EQ(
		    Log.Errors(TEXT("main menu: PlayWidgetClass is not set on this widget Blueprint, so that screen "
		                    "cannot be shown")),
		    1)
		    << Where;
		EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Unavailable);
		ASSERT_NE(Menu->StatusText, nullptr);
		EXPECT_EQ(Menu->StatusText->GetText().ToString().ToUtf8(),
		          "This build of the menu has no screen to show here. See the log.");

		const FPicture Picture = TakePicture(Game);
		ASSERT_EQ(Picture.Width, Size.X);
		ASSERT_EQ(Picture.Height, Size.Y);

		const double Dpi = Game.Viewport->GetDPIScale();
		const FVandrelMenuFit Fit = VandrelMenu::Fit(FVector2D(Size.X, Size.Y), Dpi, 1.0, Design);
		EXPECT_NEAR(Menu->ContentFit->UserSpecifiedScale, Fit.Fit, 0.0001) << Where;

		// The status line in the error colour.
		const FColor ErrorInk = VandrelMenuColours::Error.ToFColor(true);
		EXPECT_GT(CountNear(Picture, RectOf(Menu->StatusText), ErrorInk, 12), 20) << Where;

		// The rail keeps its design width, scaled by the fit and the DPI scale.
		EXPECT_NEAR(RectOf(Menu->RailSize).GetSize().X, 684.0 * Dpi * Fit.Fit, 1.0) << Where;

		// The painting is drawn unwashed at the frame's corner, the footer over it.
		const FColor Painting = FLinearColor(0.09f, 0.07f, 0.055f, 1.0f).ToFColor(true);
		EXPECT_TRUE(Near(Picture.At(4, 4), Painting, 2)) << Where << " " << Describe(Picture.At(4, 4));
		EXPECT_EQ(Menu->ScreenScrim->GetVisibility(), ESlateVisibility::Collapsed);
		const FSlateRect Footer = RectOf(Menu->FooterBand);
		EXPECT_GT(Footer.GetSize().Y, 4.0) << Where;
		const FColor FooterPixel =
		    Picture.At(static_cast<int32>(Footer.Left + 2), static_cast<int32>(Footer.Top + 2));
		EXPECT_LT(FooterPixel.R + 6, Painting.R) << Where << " " << Describe(FooterPixel);

		// The card's inset takes its share of the width the design does not use.
		const UHorizontalBoxSlot* Slot = Cast<UHorizontalBoxSlot>(Menu->ScreenContainer->Slot);
		ASSERT_NE(Slot, nullptr);
		EXPECT_NEAR(Slot->GetPadding().Left, VandrelMenu::CardInset(Fit.Box.X, Design.X, 0.543), 0.5)
		    << Where;
		if (Size.X == 2560)
		{
			EXPECT_NEAR(Slot->GetPadding().Left, (2560.0 / Dpi / Fit.Fit - Design.X) * 0.543, 0.5);
			EXPECT_GT(Slot->GetPadding().Left, 300.0f);
		}
		Menu->RemoveFromParent();
	}
	FCommandLine::Set(*Saved);
}

TEST(VandrelMainMenuPicture, SettingsHoldsTheScreenUntilClosedAndThenShowsTheMovedDecision)
{
	FVandrelUILog Log;
	FVandrelUITestGame Game;
	UVandrelMenuShell* Shell = Game.GameInstance->GetSubsystem<UVandrelMenuShell>();
	UVandrelMainMenuWidget* Menu =
	    CreateWidget<UVandrelMainMenuWidget>(Game.PC, Shell->GetShellWidgetClass());
	ASSERT_NE(Menu, nullptr);
	Menu->SettingsWidgetClass = UUserWidget::StaticClass();
	// Without its sign-in card the menu has nothing to show before a sign-in.
	Menu->LoginWidgetClass = nullptr;
	Menu->AddToViewport(0);
	ASSERT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Unavailable);

	// Opened and closed with nothing decided meanwhile: back to what was there.
	Menu->HandleSettingsClicked();
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings);
	EXPECT_NE(Menu->GetScreenWidget(), nullptr);
	EXPECT_EQ(Menu->ScreenScrim->GetVisibility(), ESlateVisibility::HitTestInvisible);
	Menu->HandleSettingsClicked();
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Unavailable);

	// A decision while it is open leaves it open; closing shows the decision then.
	Menu->OpenSettings();
	Menu->NotifySignedIn(TEXT("acct-a"), 2);
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings);
	Game.Frame();
	FSlateApplication& App = FSlateApplication::Get();
	App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Escape, false, 0));
	Game.Frame();
	EXPECT_NE(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings) << "Escape did not close settings";
	EXPECT_EQ(Log.Count(TEXT(
	              "main menu: settings closed, and the decision moved while it was open (screen 2 rather "
	              "than the remembered 13)")),
	          1)
	    << Log.Dump();
	Menu->RemoveFromParent();
}
