/*
 * Checks which widget the application finds under a point, using real screens laid out by a test
 * game. Each test builds a canvas of borders, adds it to the viewport and runs a frame, because
 * hit-testing needs the geometry that layout leaves behind. DeepestAt then turns the path found
 * into a string to compare. The first test covers nesting, visibility, overlap, render transforms
 * and disabled widgets at one pixel per unit; the second covers a DPI scale of 1.5.
 */
#include "UITestFixture.h"
#include "UITestTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string DeepestAt(FUITestGame& Game, const FVector2D& Point)
{
	// The final true lets disabled widgets be found too; the disabled case further down passes
	// false instead.
	const FWidgetPath Path =
	    Game.App().LocateWindowUnderMouse(Point, Game.App().GetInteractiveTopLevelWindows(), true);
	// A border made with a name reads as type and name, such as "SBorder Outer", while the
	// viewport reads as its bare type.
	return Path.IsValid() ? Path.GetLastWidget()->ToString().ToUtf8() : std::string("nothing");
}
} // namespace

TEST(HitTest, TheDeepestHitTestableWidgetUnderThePointIsFoundAndInvisibleOnesAreSkipped)
{
	FUITestGame Game(FIntPoint(1920, 1080));
	UUserWidget* Screen =
	    CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass(), FName(TEXT("Screen")));
	UWidgetTree* Tree = Screen->WidgetTree;
	UCanvasPanel* Canvas =
	    Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName(TEXT("Canvas")));
	Tree->RootWidget = Canvas;
	// The canvas itself lets the world through: only what is on it is interface.
	Canvas->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	// The screen lies over the viewport as well, so it must let points through for the empty
	// places to report SViewport.
	Screen->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	const auto Panel = [&](const TCHAR* Name, FVector2D Position, FVector2D Size, ESlateVisibility Visibility)
	{
		UBorder* Border = Tree->ConstructWidget<UBorder>(UBorder::StaticClass(), FName(Name));
		Border->SetVisibility(Visibility);
		UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Border);
		Slot->SetPosition(Position);
		Slot->SetSize(Size);
		return Border;
	};
	// Outer covers 100 to 500 on both axes, and its padding of 50 leaves Inner 150 to 450.
	UBorder* Outer =
	    Panel(TEXT("Outer"), FVector2D(100, 100), FVector2D(400, 400), ESlateVisibility::Visible);
	UBorder* Inner = Tree->ConstructWidget<UBorder>(UBorder::StaticClass(), FName(TEXT("Inner")));
	Outer->SetPadding(FMargin(50.0f));
	Outer->SetContent(Inner);
	Panel(TEXT("Hidden"), FVector2D(600, 100), FVector2D(100, 100), ESlateVisibility::Hidden);
	// HitTestInvisible takes the whole subtree out of hit-testing, whereas SelfHitTestInvisible,
	// used for Through, still lets its child be hit.
	Panel(TEXT("Ghost"), FVector2D(800, 100), FVector2D(100, 100), ESlateVisibility::HitTestInvisible);
	UBorder* Through = Panel(TEXT("Through"), FVector2D(1000, 100), FVector2D(200, 200),
	                         ESlateVisibility::SelfHitTestInvisible);
	UBorder* Child = Tree->ConstructWidget<UBorder>(UBorder::StaticClass(), FName(TEXT("Child")));
	Through->SetContent(Child);
	Through->SetPadding(FMargin(50.0f));
	// Later children are on top.
	Panel(TEXT("Above"), FVector2D(400, 400), FVector2D(200, 200), ESlateVisibility::Visible);
	Screen->AddToViewport();
	Game.Frame();

	struct FCase
	{
		FVector2D Point;
		const char* Expected;
	};
	// (120, 120) falls in Outer's padding and (450, 450) where Above overlaps Outer. (1010, 110)
	// is in Through's padding, so it drops to the viewport, while (1100, 200) is inside Child,
	// which spans 1050 to 1150 across and 150 to 250 down. (-5, -5) is off the window.
	const FCase Cases[] = {
	    {{120, 120}, "SBorder Outer"},  {{160, 160}, "SBorder Inner"}, {{450, 450}, "SBorder Above"},
	    {{650, 150}, "SViewport"},      {{850, 150}, "SViewport"},     {{1010, 110}, "SViewport"},
	    {{1100, 200}, "SBorder Child"}, {{1500, 900}, "SViewport"},    {{-5, -5}, "nothing"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(DeepestAt(Game, Case.Point), Case.Expected) << Case.Point.X << ", " << Case.Point.Y;
	}
	const FWidgetPath Path =
	    Game.App().LocateWindowUnderMouse(FVector2D(160, 160), Game.App().GetInteractiveTopLevelWindows());
	ASSERT_TRUE(Path.IsValid());
	// The path runs from the root down, so the window comes first and the viewport second.
	EXPECT_EQ(Path.Widgets[0].Widget->GetTypeAsString(), TEXT("SWindow"));
	EXPECT_EQ(Path.Widgets[1].Widget->GetTypeAsString(), TEXT("SViewport"));
	EXPECT_TRUE(Path.ContainsWidget(Outer->GetCachedWidget().Get()));

	// A render transform moves what is hit, not the layout.
	Inner->SetRenderTranslation(FVector2D(300, 0));
	Game.Frame();
	EXPECT_EQ(DeepestAt(Game, FVector2D(160, 160)), "SBorder Outer");
	// Inner is now hit from 450 to 750 across, and at 460 it still wins over Outer, which reaches
	// 500.
	EXPECT_EQ(DeepestAt(Game, FVector2D(460, 160)), "SBorder Inner");
	EXPECT_NEAR(Inner->GetCachedGeometry().GetAbsolutePosition().X, 150.0, 1e-9) << "its layout stays";
	// Local and absolute points convert through the whole transform.
	const FGeometry& Geometry = Inner->GetCachedGeometry();
	// The layout corner (150, 150) plus the translation of 300 plus (10, 20) gives (460, 170).
	EXPECT_TRUE(Geometry.LocalToAbsolute(FVector2D(10, 20)).Equals(FVector2D(460, 170), 1e-9));
	EXPECT_TRUE(Geometry.AbsoluteToLocal(FVector2D(460, 170)).Equals(FVector2D(10, 20), 1e-9));

	// Disabled widgets count only when asked to.
	Outer->SetIsEnabled(false);
	Game.Frame();
	EXPECT_EQ(DeepestAt(Game, FVector2D(120, 120)), "SBorder Outer");
	const FWidgetPath Enabled = Game.App().LocateWindowUnderMouse(
	    FVector2D(120, 120), Game.App().GetInteractiveTopLevelWindows(), false);
	// With Outer left out, the point falls through the canvas and screen to the viewport.
	EXPECT_EQ(Enabled.GetLastWidget()->GetTypeAsString(), TEXT("SViewport"));
	EXPECT_GT(Game.App().GetDragTriggerDistance(), 0.0f);
	Screen->RemoveFromParent();
}

TEST(HitTest, AtDPIScaleOneAndAHalfTheSameUnitsAreHitAtScaledPixels)
{
	// One and a half times 1920 by 1080, which gives the DPI scale of 1.5 the checks below rely
	// on.
	FUITestGame Game(FIntPoint(2880, 1620));
	UUserWidget* Screen =
	    CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass(), FName(TEXT("Screen")));
	UCanvasPanel* Canvas = Screen->WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass());
	Screen->WidgetTree->RootWidget = Canvas;
	UBorder* Target =
	    Screen->WidgetTree->ConstructWidget<UBorder>(UBorder::StaticClass(), FName(TEXT("Target")));
	UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Target);
	Slot->SetPosition(FVector2D(100, 100));
	Slot->SetSize(FVector2D(100, 100));
	Screen->AddToViewport();
	Game.Frame();
	// Target's 100 to 200 units become pixels 150 to 300, so 160 and 290 are inside and 310 is
	// outside. Without the scale, 290 would miss.
	EXPECT_EQ(DeepestAt(Game, FVector2D(160, 160)), "SBorder Target");
	EXPECT_EQ(DeepestAt(Game, FVector2D(290, 290)), "SBorder Target");
	EXPECT_NE(DeepestAt(Game, FVector2D(310, 310)), "SBorder Target");
	// The viewport's pixels over its layout units.
	EXPECT_TRUE(
	    Target->GetCachedGeometry().LocalToAbsolute(FVector2D(0, 0)).Equals(FVector2D(150, 150), 1e-9));
	Screen->RemoveFromParent();
}
