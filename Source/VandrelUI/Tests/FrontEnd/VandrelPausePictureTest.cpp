// Pictures of the menu's capture previews of the pause window and the bug
// card, as -VandrelScreen= stages them: the staged count and refusal of the
// pause window, and the bug card's refused SEND over its placeholder picture.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Misc/CommandLine.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelBugReportWidget.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelPauseWidget.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace VandrelPictureTest;

// The menu of a game started with CommandLine, shown over its menu map.
struct FPreviewGame
{
	// A copy, because FCommandLine::Set overwrites the buffer that Get points into. The destructor
	// needs the old text to put it back.
	FString Before = FCommandLine::Get();
	// Declared as a member so that it stands before the constructor's body makes the game. The
	// messages of the game's start are then there for the tests to count.
	FVandrelUILog Log;
	FVandrelUITestGame* Game = nullptr;

	explicit FPreviewGame(const TCHAR* CommandLine)
	{
		// The switches have to be set before the game is made and its map event is sent, since the
		// tests expect a staged preview as soon as the constructor returns.
		FCommandLine::Set(CommandLine);
		Game = new FVandrelUITestGame(FIntPoint(1280, 720));
		// No map is loaded here, so the event the engine sends after a load is sent by hand.
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game->World);
		Game->Frame(3);
	}
	~FPreviewGame()
	{
		// The game goes first, while its own command line still stands and Log still exists.
		delete Game;
		FCommandLine::Set(*Before);
	}
	// Returns the one top-level widget of class T, or null when there is none or more than one. A
	// preview that opened its window twice therefore fails the caller's null check.
	template <typename T> T* Find() const
	{
		TArray<UUserWidget*> Found;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game->World, Found, T::StaticClass(), true);
		return Found.Num() == 1 ? Cast<T>(Found[0]) : nullptr;
	}
};

const FColor Bone(232, 230, 225, 255);
const FColor Ash = FColor(0xF2, 0x70, 0x3C, 255);
} // namespace

TEST(VandrelPausePicture, TheStagedCountAndRefusalDrawInTheirPlaces)
{
	{
		FPreviewGame Preview(TEXT("-VandrelScreen=Pause -VandrelPauseLogout=Exit"));
		auto* Pause = Preview.Find<UVandrelPauseWidget>();
		ASSERT_NE(Pause, nullptr) << Preview.Log.Dump();
		EXPECT_EQ(
		    Preview.Log.Warnings(FString::Printf(TEXT("%s: -VandrelPauseLogout=Exit stages a zone's 30000 ms "
		                                              "count over the preview; no zone sent it"),
		                                         *Pause->GetName())),
		    1)
		    << Preview.Log.Dump();
		// The staged 30000 ms read as 30 whole seconds.
		EXPECT_EQ(Pause->LogoutCountText->GetText().ToString().ToUtf8(), "Exiting in 30");
		const FPicture Picture = TakePicture(*Preview.Game);
		ASSERT_EQ(Picture.Width, 1280);
		// The counts are lower bounds on pixels within 40 of the colour, so smoothed glyph edges
		// don't decide the result.
		EXPECT_GT(CountNear(Picture, Pause->LogoutCountText, Bone, 40), 30);
		EXPECT_GT(CountNear(Picture, Pause->ExitNowButtonLabel, Bone, 40), 10);
		EXPECT_GT(CountNear(Picture, Pause->CancelLogoutButtonLabel, Bone, 40), 10);
		// The seven buttons give up their room: nothing of them is drawn.
		EXPECT_EQ(Pause->ResumeButton->GetVisibility(), ESlateVisibility::Collapsed);
		EXPECT_EQ(Pause->QuitButton->GetVisibility(), ESlateVisibility::Collapsed);
		// EXIT NOW in a preview quits nothing.
		Pause->HandleExitNowClicked();
		EXPECT_EQ(Preview.Log.Count(FString::Printf(TEXT("%s: EXIT NOW pressed (preview: nothing quits)"),
		                                            *Pause->GetName())),
		          1);
	}
	{
		FPreviewGame Preview(TEXT("-VandrelScreen=Pause -VandrelPauseLogout=Refused"));
		auto* Pause = Preview.Find<UVandrelPauseWidget>();
		ASSERT_NE(Pause, nullptr) << Preview.Log.Dump();
		EXPECT_EQ(Pause->StatusRefusalText->GetText().ToString().ToUtf8(), "You can't log out in combat.");
		const FPicture Picture = TakePicture(*Preview.Game);
		EXPECT_GT(CountNear(Picture, Pause->StatusRefusalText, Ash, 40), 20);
		// Unlike the count above, a refusal leaves the window's buttons in place.
		EXPECT_NE(Pause->LogOutButton->GetVisibility(), ESlateVisibility::Collapsed);
	}
}

TEST(VandrelPausePicture, TheRefusedBugPreviewShowsItsCountRefusalAndPlaceholder)
{
	FPreviewGame Preview(TEXT("-VandrelScreen=Bug -VandrelBugPreview=refused"));
	auto* Bug = Preview.Find<UVandrelBugReportWidget>();
	ASSERT_NE(Bug, nullptr) << Preview.Log.Dump();
	EXPECT_EQ(Bug->BugCounterText->GetText().ToString().ToUtf8(), "57 / 2000");
	EXPECT_EQ(Bug->StatusRefusalText->GetText().ToString().ToUtf8(), "Not signed in -- the report is kept");
	EXPECT_EQ(Preview.Log.Count(FString::Printf(TEXT("%s: SEND in the preview: kept-not-signed-in, nothing "
	                                                 "posted, the card stays up"),
	                                            *Bug->GetName())),
	          1)
	    << Preview.Log.Dump();
	const FPicture Picture = TakePicture(*Preview.Game);
	const FSlateRect Box = Bug->BugThumbnail->GetCachedGeometry().GetLayoutBoundingRect();
	// The samples below are fractions of this box. A thumbnail that was not laid out would have no
	// size and put them all on one pixel.
	ASSERT_GT(Box.GetSize().X, 100.0);
	// Turns a fraction of the thumbnail into a pixel of the picture: with Left 400 and a width of
	// 200, U 0.5 reads column 500.
	const auto At = [&](double U, double V)
	{
		return Picture.At(static_cast<int32>(Box.Left + U * Box.GetSize().X),
		                  static_cast<int32>(Box.Top + V * Box.GetSize().Y));
	};
	EXPECT_TRUE(Near(At(0.5, 0.5), Bone, 12));
	EXPECT_TRUE(Near(At(0.5, 0.85), FColor(32, 88, 88, 255), 12));
	EXPECT_TRUE(Near(At(0.04, 0.5), FColor(10, 14, 23, 255), 12));
	EXPECT_GT(CountNear(Picture, Bug->StatusRefusalText, Ash, 40), 20);
}
