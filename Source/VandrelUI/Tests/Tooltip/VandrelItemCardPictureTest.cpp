// A picture of the item card over a window, at a viewport scale of 0.7: the
// card is shown for the Cinder blade where the viewport's pointer rests and
// placed as every window places it, the picture of the screen is drawn, and
// its pixels carry the name's ink in the rare colour inside the name's laid-
// out box, the kind line's ink below it, and the card's background where the
// collapsed lines would stand. A click at the card's place reaches the bag's
// close button beneath it: the card never takes the pointer.

#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Framework/Application/SlateApplication.h"
#include "ImageUtils.h"
#include "Misc/OutputDeviceCapture.h"
#include "Rendering/SlateImage.h"
#include "UnrealClient.h"
#include "VandrelBagWidget.h"
#include "VandrelItemCardTestGame.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPopupPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

bool Near(const FColor& Got, const FColor& Want, int32 Tolerance)
{
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}

int32 CountNear(const FSlateImage& Image, const FSlateRect& Box, const FColor& Want, int32 Tolerance)
{
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			if (X >= 0 && Y >= 0 && X < Image.Width && Y < Image.Height)
			{
				Count += Near(Image.GetPixel(X, Y), Want, Tolerance) ? 1 : 0;
			}
		}
	}
	return Count;
}

FSlateRect RectOf(const UWidget* Widget)
{
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

FVector2D CentreOf(const FSlateRect& Box)
{
	return FVector2D((Box.Left + Box.Right) * 0.5, (Box.Top + Box.Bottom) * 0.5);
}

UWidget* Part(const UUserWidget* Widget, const TCHAR* Name)
{
	UWidget* Found = Widget->WidgetTree->FindWidget(FName(Name));
	EXPECT_NE(Found, nullptr) << FString(Name).ToUtf8();
	return Found;
}

struct FScratchFolder
{
	FScratchFolder() : Path(fs::temp_directory_path() / ("vandrel-item-card-" + std::to_string(::getpid())))
	{
		fs::remove_all(Path);
		fs::create_directories(Path);
	}
	~FScratchFolder() { fs::remove_all(Path); }
	fs::path Path;
};
} // namespace

TEST(VandrelItemCardPicture, TheCardIsDrawnBesideThePointerAndLetsTheClickThrough)
{
	FVandrelItemCardGame Game(FIntPoint(1344, 756));
	FSlateApplication& App = FSlateApplication::Get();
	const float Scale = Game.Game.Viewport->GetDPIScale();
	ASSERT_NEAR(Scale, 0.7f, 1e-6f);

	// The bag underneath (opened standalone, so it has its close button), and
	// the card over it.
	UVandrelBagWidget* Bag = UVandrelBagWidget::OpenBag(Game.Game.PC, false, EVandrelBagPreviewState::Unread);
	ASSERT_NE(Bag, nullptr);
	// Its own lines would show through the card's ground; only the card's ink is judged here.
	for (const TCHAR* Line : {TEXT("BagEmptyText"), TEXT("StatusText"), TEXT("BagTitle")})
	{
		if (UWidget* Shown = Bag->WidgetTree->FindWidget(FName(Line)))
		{
			Shown->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	Bag->SetAlignmentInViewport(FVector2D(0, 0));
	Bag->SetPositionInViewport(FVector2D(0, 0), true);
	UVandrelItemTooltipWidget* Card = Game.MakeCard();
	ASSERT_NE(Card, nullptr);
	Card->AddToViewport(950);
	Card->SetAlignmentInViewport(FVector2D(0, 0));
	const FVandrelRarity Rare = Game.Rarity("rare");
	const FVandrelItemSlot MainHand = Game.Slot("main_hand");
	Card->ShowItem(Game.Item("wpn_cinder_blade"), &Rare, &MainHand, 24, nullptr);
	Card->SetVisibility(ESlateVisibility::HitTestInvisible);

	// The pointer rests at (500, 400); the card goes 12 x the scale right of and below it.
	App.SetCursorPos(FVector2D(500, 400));
	App.ProcessMouseMoveEvent(App.MakePointerEvent(FVector2D(500, 400)));
	Game.Game.Frame(2);
	float PointerX = 0.0f;
	float PointerY = 0.0f;
	ASSERT_TRUE(Game.Game.PC->GetMousePosition(PointerX, PointerY));
	EXPECT_FLOAT_EQ(PointerX, 500.0f);
	EXPECT_FLOAT_EQ(PointerY, 400.0f);
	Card->ForceLayoutPrepass();
	const FVector2D CardPixels = Card->GetDesiredSize() * Scale;
	const FVector2D Viewport(1344, 756);
	const FVector2D Placed =
	    VandrelUI::ClampPopupPosition(FVector2D(PointerX, PointerY), CardPixels, Viewport, 12.0f * Scale);
	EXPECT_NEAR(Placed.X, 508.4, 1e-3);
	EXPECT_NEAR(Placed.Y, 408.4, 1e-3);
	Card->SetPositionInViewport(Placed, true);
	Game.Game.Frame(2);

	const UWidget* Frame = Part(Card, TEXT("TooltipCard"));
	ASSERT_NE(Frame, nullptr);
	const FSlateRect CardRect = RectOf(Frame);
	EXPECT_NEAR(CardRect.Left, 508.4, 0.05);
	EXPECT_NEAR(CardRect.Top, 408.4, 0.05);
	EXPECT_NEAR(CardRect.Right - CardRect.Left, CardPixels.X, 0.05);

	// The bag's close button goes under the card's middle.
	const UWidget* Close = Part(Bag, TEXT("CloseButton"));
	ASSERT_NE(Close, nullptr);
	const FVector2D CardMiddle = CentreOf(CardRect);
	Bag->SetPositionInViewport(CardMiddle - CentreOf(RectOf(Close)), true);
	Game.Game.Frame(2);
	ASSERT_NEAR(CentreOf(RectOf(Close)).X, CardMiddle.X, 0.05);
	ASSERT_NEAR(CentreOf(RectOf(Close)).Y, CardMiddle.Y, 0.05);

	FScratchFolder Folder;
	const FString File((Folder.Path / "card.png").string().c_str());
	FScreenshotRequest::RequestScreenshot(File, true, false);
	Game.Game.Frame();
	FSlateImage Picture;
	ASSERT_TRUE(FImageUtils::LoadImageFile(File, Picture));
	ASSERT_EQ(Picture.Width, 1344);
	ASSERT_EQ(Picture.Height, 756);

	const UWidget* Name = Part(Card, TEXT("TooltipNameText"));
	const UWidget* Kind = Part(Card, TEXT("TooltipKindText"));
	const UWidget* Lines = Part(Card, TEXT("TooltipLineList"));
	const UWidget* Level = Part(Card, TEXT("TooltipLevelText"));
	const UWidget* Sell = Part(Card, TEXT("TooltipSellText"));
	ASSERT_TRUE(Name && Kind && Lines && Level && Sell);
	const FColor RareInk = Rare.Colour.ToFColor(true);
	const FColor Ash(0xA9, 0xA7, 0xA1);
	const FSlateRect NameRect = RectOf(Name);
	const FSlateRect KindRect = RectOf(Kind);
	EXPECT_GT(CountNear(Picture, NameRect, RareInk, 14), 40) << "the name is written in the rare ink";
	EXPECT_EQ(CountNear(Picture,
	                    FSlateRect(CardRect.Left, CardRect.Top - 30, CardRect.Right, CardRect.Top - 2),
	                    RareInk, 40),
	          0)
	    << "and nowhere above the card";
	EXPECT_GE(KindRect.Top, NameRect.Bottom - 0.05);
	EXPECT_GT(CountNear(Picture, KindRect, Ash, 14), 20) << "the kind line's ink is below the name";
	EXPECT_EQ(CountNear(Picture, KindRect, RareInk, 30), 0);

	// The quality, durability and callings lines are collapsed: they take no room, and the
	// card's background stands where they would, beside and between the lines drawn.
	for (const TCHAR* Collapsed :
	     {TEXT("TooltipQualityText"), TEXT("TooltipDurabilityText"), TEXT("TooltipDurabilityZeroText"),
	      TEXT("TooltipBrokenText"), TEXT("TooltipCallingsText"), TEXT("TooltipLevelUnderText")})
	{
		const UWidget* Line = Part(Card, Collapsed);
		ASSERT_NE(Line, nullptr);
		EXPECT_EQ(Line->GetVisibility(), ESlateVisibility::Collapsed) << FString(Collapsed).ToUtf8();
	}
	EXPECT_NEAR(RectOf(Level).Top, RectOf(Lines).Bottom, 0.05)
	    << "nothing is kept open for the durability lines";
	const FColor Background =
	    Picture.GetPixel(static_cast<int32>(CardRect.Left + 5), static_cast<int32>(RectOf(Level).Top));
	const FSlateRect Padding(CardRect.Left + 2, NameRect.Top, NameRect.Left - 1, RectOf(Sell).Bottom);
	const int32 PaddingPixels =
	    static_cast<int32>(Padding.Right - Padding.Left) * static_cast<int32>(Padding.Bottom - Padding.Top);
	EXPECT_GT(PaddingPixels, 100);
	EXPECT_EQ(CountNear(Picture, Padding, Background, 2), PaddingPixels) << "the card's ground, no ink";
	const FSlateRect Under(RectOf(Lines).Left, RectOf(Lines).Bottom - 1, RectOf(Lines).Right,
	                       RectOf(Level).Top + 1);
	EXPECT_EQ(CountNear(Picture, Under, Ash, 20), 0);

	// A click at the card's place reaches the widget beneath it.
	const FWidgetPath Path =
	    App.LocateWindowUnderMouse(CardMiddle, App.GetInteractiveTopLevelWindows(), true);
	ASSERT_TRUE(Path.IsValid());
	EXPECT_FALSE(Path.ContainsWidget(Card->GetCachedWidget().Get()));
	EXPECT_TRUE(Path.ContainsWidget(Close->GetCachedWidget().Get()));
	App.ProcessMouseButtonDownEvent(App.MakePointerEvent(CardMiddle, EKeys::LeftMouseButton));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(CardMiddle, EKeys::LeftMouseButton));
	Game.Game.Frame();
	EXPECT_FALSE(Bag->IsInViewport()) << "the bag's close button took the click";
	EXPECT_TRUE(Card->IsInViewport());
}
