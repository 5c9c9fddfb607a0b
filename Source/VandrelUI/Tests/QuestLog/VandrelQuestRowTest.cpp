// The journal's quest row from its shipped Blueprint: what SetQuest shows,
// hides and collapses, a picture of a completed selected row over an open
// tracked one, and a click through the viewport reaching OnRowClicked.

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "UnrealClient.h"
#include "VandrelQuestLog.h"
#include "VandrelQuestRowWidget.h"
#include "VandrelTickMark.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Pixels are stored row by row from the top, so At(4, 2) in a picture 1280 wide reads index 2 *
// 1280 + 4 = 2564. At doesn't check its arguments; callers must stay inside Width and Height.
struct FPicture
{
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;
	FColor At(int32 X, int32 Y) const { return Pixels[Y * Width + X]; }
};

// The picture arrives through the delegate while the requested frame runs, so the order is bind,
// request, frame, unbind. The handler holds a reference to the local Picture and has to be removed
// before returning. If nothing was captured, the size stays 0 by 0, which the caller's size check
// catches.
FPicture TakePicture(FVandrelUITestGame& Game)
{
	FPicture Picture;
	const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
	    [&](int32 Width, int32 Height, const TArray<FColor>& Colors)
	    {
		    Picture.Width = Width;
		    Picture.Height = Height;
		    Picture.Pixels = Colors;
	    });
	FScreenshotRequest::RequestScreenshot(true);
	Game.Frame();
	UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	return Picture;
}

// Every colour channel must lie within Slack by itself, and alpha is ignored. With the default of
// 10, 200 against 210 is near and 200 against 211 is not.
bool Near(const FColor& Got, const FColor& Want, int32 Slack = 10)
{
	return std::abs(Got.R - Want.R) <= Slack && std::abs(Got.G - Want.G) <= Slack &&
	       std::abs(Got.B - Want.B) <= Slack;
}

// Reads the geometry cached by the last layout, so a frame has to run after any change before the
// box can be relied on.
FSlateRect Box(const UWidget* Widget)
{
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

// Pixels inside the box within a small distance of the colour.
int32 InkIn(const FPicture& Picture, const FSlateRect& Rect, const FColor& Ink)
{
	int32 Count = 0;
	// The edges are cut to whole pixels, with right and bottom left out. The box must lie inside
	// the picture, as At reads without a check.
	for (int32 Y = static_cast<int32>(Rect.Top); Y < static_cast<int32>(Rect.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Rect.Left); X < static_cast<int32>(Rect.Right); ++X)
		{
			Count += Near(Picture.At(X, Y), Ink, 24) ? 1 : 0;
		}
	}
	return Count;
}

// Widget colours are linear while a captured picture holds 8-bit sRGB, so an ink must be encoded
// before it is compared with pixels.
FColor Srgb(const FLinearColor& Colour)
{
	return Colour.ToFColorSRGB();
}

// std::to_string prints the channels as numbers; streamed directly, a uint8 would come out as a
// character.
std::string Describe(const FColor& Colour)
{
	return std::to_string(Colour.R) + "," + std::to_string(Colour.G) + "," + std::to_string(Colour.B);
}

UVandrelQuestRowWidget* MakeRow(APlayerController* Controller)
{
	// The path ends in _C because it names the class generated from the Blueprint, not the asset.
	// If it doesn't load, the null is passed on for the caller to assert.
	UClass* Class = StaticLoadClass(UVandrelQuestRowWidget::StaticClass(), nullptr,
	                                TEXT("/Game/UI/WBP_VandrelQuestRow.WBP_VandrelQuestRow_C"));
	return Class != nullptr ? CreateWidget<UVandrelQuestRowWidget>(Controller, Class) : nullptr;
}
} // namespace

TEST(VandrelQuestRow, SetQuestShowsOneTitleAndTheTickOnlyOnAnOpenQuest)
{
	FVandrelUITestGame Game;
	UVandrelQuestRowWidget* Row = MakeRow(Game.PC);
	ASSERT_NE(Row, nullptr);
	Row->AddToViewport(0);
	Game.Frame();
	ASSERT_NE(Row->RowTitle, nullptr);
	ASSERT_NE(Row->RowTitleDone, nullptr);
	ASSERT_NE(Row->RowTracked, nullptr);
	ASSERT_NE(Row->RowSelected, nullptr);
	ASSERT_NE(Row->RowButton, nullptr);

	struct FCase
	{
		bool bCompleted;
		bool bTracked;
		bool bSelected;
		const TCHAR* Region;
	};
	// One row widget serves every case, and completed alternates from case to case. Each call
	// after the first must therefore empty and collapse the title the previous call had shown.
	const FCase Cases[] = {{false, true, false, TEXT("Dezazar")},
	                       {true, false, true, TEXT("")},
	                       {false, false, true, TEXT("")},
	                       {true, true, false, TEXT("Dezazar")}};
	for (const FCase& Case : Cases)
	{
		const std::string What = std::string(Case.bCompleted ? "completed" : "open") +
		                         (Case.bTracked ? " tracked" : "") + (Case.bSelected ? " selected" : "");
		Row->SetQuest(FName(TEXT("q_dezazar_arrival")), FText::FromString(TEXT("What the Tide Left")),
		              FText::FromString(Case.Region), VandrelQuestLog::LevelText(8), Case.bCompleted,
		              Case.bTracked, Case.bSelected);
		UTextBlock* Shown = Case.bCompleted ? Row->RowTitleDone : Row->RowTitle;
		UTextBlock* Other = Case.bCompleted ? Row->RowTitle : Row->RowTitleDone;
		EXPECT_EQ(Shown->GetText().ToString(), TEXT("What the Tide Left")) << What;
		EXPECT_EQ(Shown->GetVisibility(), ESlateVisibility::HitTestInvisible) << What;
		EXPECT_TRUE(Other->GetText().IsEmpty()) << What;
		EXPECT_EQ(Other->GetVisibility(), ESlateVisibility::Collapsed) << What;
		EXPECT_EQ(Row->RowRegion->GetVisibility(), FString(Case.Region).IsEmpty()
		                                               ? ESlateVisibility::Collapsed
		                                               : ESlateVisibility::HitTestInvisible)
		    << What;
		EXPECT_EQ(Row->RowLevel->GetText().ToString(), TEXT("Lv. 8")) << What;
		EXPECT_EQ(Row->RowSelected->GetVisibility(),
		          Case.bSelected ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed)
		    << What;
		// The tick's state follows bTracked even on a completed quest, where only its visibility
		// hides it. The last case, completed and tracked, tells the two apart.
		EXPECT_EQ(Row->RowTracked->bTicked, Case.bTracked) << What;
		EXPECT_EQ(Row->RowTracked->GetVisibility(),
		          Case.bCompleted ? ESlateVisibility::Hidden : ESlateVisibility::HitTestInvisible)
		    << What;
		EXPECT_EQ(Row->GetQuestId(), FName(TEXT("q_dezazar_arrival")));
	}
	// Nothing bound: a click does nothing.
	Row->HandleClicked();
}

TEST(VandrelQuestRow, APictureOfTwoRowsAndAClickThroughTheViewport)
{
	// A fixed viewport size, so that the picture's size can be asserted before any pixel is read.
	FVandrelUITestGame Game(FIntPoint(1280, 720));
	UClass* ScreenClass =
	    StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                    TEXT("/Game/Test/WBP_VandrelQuestRowTest.WBP_VandrelQuestRowTest_C"));
	ASSERT_NE(ScreenClass, nullptr);
	UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, ScreenClass);
	ASSERT_NE(Screen, nullptr);
	UVerticalBox* Rows = Screen->WidgetTree->FindWidget<UVerticalBox>(FName(TEXT("Rows")));
	ASSERT_NE(Rows, nullptr);
	UVandrelQuestRowWidget* Done = MakeRow(Game.PC);
	UVandrelQuestRowWidget* Open = MakeRow(Game.PC);
	ASSERT_NE(Done, nullptr);
	ASSERT_NE(Open, nullptr);
	// Added first, so the completed row is the upper one; the position check further down depends
	// on it.
	Rows->AddChildToVerticalBox(Done);
	Rows->AddChildToVerticalBox(Open);
	Screen->AddToViewport(0);
	Game.Frame();
	// Tracked as well as completed: with bTracked false, an absent tick would not show that
	// completion is what hides it.
	Done->SetQuest(FName(TEXT("q_done")), FText::FromString(TEXT("Done Long Ago")), FText::GetEmpty(),
	               VandrelQuestLog::LevelText(1), true, true, true);
	Open->SetQuest(FName(TEXT("q_dezazar_wolves")), FText::FromString(TEXT("Too Many Deer")),
	               FText::GetEmpty(), VandrelQuestLog::LevelText(8), false, true, false);
	// Lays the rows out again with their new texts, because the boxes used below come from cached
	// geometry.
	Game.Frame(2);

	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1280);
	ASSERT_EQ(Picture.Height, 720);

	// The selection light: in the first row's box, beside its title and tick;
	// not in the second's.
	const FSlateRect First = Box(Done);
	const FSlateRect Second = Box(Open);
	ASSERT_GT(First.Right - First.Left, 100.0);
	ASSERT_GE(Second.Top, First.Bottom - 0.5) << "the open row sits under the completed one";
	// The world's view behind the rows is a gradient: each row is compared
	// with the view just right of it, on the same line.
	const auto Beside = [&Picture](const FSlateRect& Row)
	{ return Picture.At(static_cast<int32>(Row.Right) + 12, static_cast<int32>(Row.Bottom) - 4); };
	// Takes a point 4 pixels in from the right edge, 16 pixels from its partner outside and on the
	// same line, so the gradient hardly differs between them.
	const auto Inside = [&Picture](const FSlateRect& Row)
	{ return Picture.At(static_cast<int32>(Row.Right) - 4, static_cast<int32>(Row.Bottom) - 4); };
	EXPECT_FALSE(Near(Inside(First), Beside(First)))
	    << Describe(Inside(First)) << " beside " << Describe(Beside(First));
	EXPECT_TRUE(Near(Inside(Second), Beside(Second)))
	    << Describe(Inside(Second)) << " beside " << Describe(Beside(Second));

	// The titles' inks where they were laid out.
	const FColor DoneInk = Srgb(Done->RowTitleDone->GetColorAndOpacity().GetSpecifiedColor());
	const FColor OpenInk = Srgb(Open->RowTitle->GetColorAndOpacity().GetSpecifiedColor());
	// The zero count below depends on this. Pure ink of the open title is then more than 40 away
	// from the other on some channel, beyond the 24 that InkIn allows.
	ASSERT_FALSE(Near(DoneInk, OpenInk, 40)) << "the two title inks differ in the Blueprint";
	EXPECT_GT(InkIn(Picture, Box(Done->RowTitleDone), DoneInk), 10);
	EXPECT_GT(InkIn(Picture, Box(Open->RowTitle), OpenInk), 10);
	EXPECT_EQ(InkIn(Picture, Box(Open->RowTitle), DoneInk), 0);

	// The tick: hidden on the completed row, its room kept; ticked on the open one.
	const FSlateRect HiddenTick = Box(Done->RowTracked);
	const FSlateRect ShownTick = Box(Open->RowTracked);
	// A collapsed tick would move the title left by its width and padding
	// (over 20 pixels here); a hidden one keeps it in line.
	EXPECT_NEAR(Box(Done->RowTitleDone).Left, Box(Open->RowTitle).Left, 2.0)
	    << "the hidden tick keeps its room";
	const FColor TickInk = Srgb(Open->RowTracked->TickInk);
	// A tick without any box would count 0 too; the title check above is what shows that its room
	// is there.
	EXPECT_EQ(InkIn(Picture, HiddenTick, TickInk), 0);
	EXPECT_GT(InkIn(Picture, ShownTick, TickInk), 4);

	// A click on the second row's button, through the application.
	TArray<FName> Clicked;
	// Both rows write to one list, so a click that reached the wrong row, or was reported twice,
	// would show up in the final comparison.
	Done->OnRowClicked.BindLambda([&Clicked](FName Quest) { Clicked.Add(Quest); });
	Open->OnRowClicked.BindLambda([&Clicked](FName Quest) { Clicked.Add(Quest); });
	const FGeometry& Button = Open->RowButton->GetCachedGeometry();
	// The button's centre in absolute coordinates, which is what Slate's pointer events carry.
	const FVector2D At = Button.GetAbsolutePosition() + Button.GetAbsoluteSize() * 0.5;
	FSlateApplication& App = FSlateApplication::Get();
	// The move comes first so that the pointer is over the button when it is pressed. By default a
	// Slate button clicks when the press is released over it, so down and up must both land here.
	App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
	Game.Frame();
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
	Game.Frame();
	EXPECT_EQ(Clicked, (TArray<FName>{FName(TEXT("q_dezazar_wolves"))}));
	// Takes the screen down while Clicked, which the bound handlers refer to, is still alive.
	Screen->RemoveFromParent();
}
