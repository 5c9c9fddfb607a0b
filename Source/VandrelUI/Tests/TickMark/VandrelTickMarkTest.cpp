// The tick mark: its paint into draw elements (geometry, thicknesses, layers,
// the style's opacity), what reaches its Slate face, and a widget Blueprint of
// marks drawn to a picture of the screen.

#include "VandrelTickMark.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Engine/GameViewportClient.h"
#include "Rendering/DrawElements.h"
#include "UnrealClient.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One paint's outcome: the draw elements it recorded and the layer number Paint returned. That
// number is the highest layer used, so from a start of 10 the tests expect 10 for an unticked mark
// and 11 once the tick is added.
struct FPainted
{
	FSlateWindowElementList Elements;
	int32 Result = 0;
};

// The mark's Slate face painted in a box of Size at the origin on layer 10.
FPainted Paint(UVandrelTickMark* Mark, const FVector2D& Size, float Opacity = 1.0f)
{
	// TakeWidget builds the Slate face on the first call and hands back the same face afterwards,
	// so painting one mark twice also shows whether a later change reached its existing face.
	FPainted Painted;
	const TSharedRef<SWidget> Face = Mark->TakeWidget();
	// With an identity transform the element points come out in the box's own coordinates and can
	// be compared directly with sizes such as 16 by 40.
	const FGeometry Geometry = FGeometry::MakeRoot(Size, FSlateLayoutTransform());
	FWidgetStyle Style;
	// A fresh style has opacity 1 and BlendOpacity multiplies into it, so the default argument
	// leaves the inks as they are.
	Style.BlendOpacity(Opacity);
	Painted.Result = Face->Paint(FPaintArgs(), Geometry, FSlateRect(0, 0, Size.X, Size.Y), Painted.Elements,
	                             10, Style, true);
	return Painted;
}

// The mark needs no player or world, which lets the paint tests run without starting a game.
UVandrelTickMark* MakeMark()
{
	return NewObject<UVandrelTickMark>(GetTransientPackage());
}

// Filled by the screenshot handler. The sizes stay 0 until a picture arrives, so checking them
// first also proves that the handler ran.
struct FPicture
{
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;
	// Pixels are stored row by row, and the index is not range-checked: check Width and Height
	// before reading.
	FColor At(int32 X, int32 Y) const { return Pixels[Y * Width + X]; }
};

// Allows 8 steps of difference in each colour channel and ignores alpha. The channels are bytes
// that promote to int before the subtraction, so a negative difference does not wrap.
bool Near(const FColor& Got, const FColor& Want)
{
	return std::abs(Got.R - Want.R) <= 8 && std::abs(Got.G - Want.G) <= 8 && std::abs(Got.B - Want.B) <= 8;
}

// Writes the channels as numbers for failure messages; streamed directly, the bytes would print as
// characters.
std::string Describe(const FColor& Colour)
{
	return std::to_string(Colour.R) + "," + std::to_string(Colour.G) + "," + std::to_string(Colour.B);
}
} // namespace

TEST(VandrelTickMark, PaintsACentredSquareWithItsTickOneLayerUp)
{
	UVandrelTickMark* Mark = MakeMark();
	Mark->Ink = FLinearColor(1.0f, 0.0f, 0.0f, 0.8f);
	Mark->TickInk = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);

	// Unticked in a 16 by 40 box: one outline, the square's corner at (0, 12).
	const FPainted Tall = Paint(Mark, FVector2D(16, 40));
	EXPECT_EQ(Tall.Result, 10);
	ASSERT_EQ(Tall.Elements.GetDrawElements().Num(), 1);
	const FSlateDrawElement& Outline = Tall.Elements.GetDrawElements()[0];
	EXPECT_EQ(Outline.GetElementType(), FSlateDrawElement::ET_Lines);
	EXPECT_EQ(Outline.GetLayer(), 10);
	// The stroke is a tenth of the square's side: 16 x 0.1 = 1.6. The points are inset by half of
	// that, 0.8, so the stroke's outer edge meets the square's edge: 12 + 0.8 = 12.8 at the top
	// and 12 + 16 - 0.8 = 27.2 at the bottom.
	EXPECT_NEAR(Outline.GetThickness(), 1.6f, 1e-5);
	EXPECT_TRUE(Outline.IsAntialiased());
	EXPECT_EQ(Outline.GetDrawEffects(), ESlateDrawEffect::None);
	const TArray<FVector2D>& Box = Outline.GetPoints();
	// Four corners and the first one again, which closes the line.
	ASSERT_EQ(Box.Num(), 5);
	EXPECT_NEAR(Box[0].X, 0.8, 1e-5);
	EXPECT_NEAR(Box[0].Y, 12.8, 1e-5);
	EXPECT_NEAR(Box[2].X, 15.2, 1e-5);
	EXPECT_NEAR(Box[2].Y, 27.2, 1e-5);
	EXPECT_EQ(Box[4], Box[0]);

	// Ticked: the tick on the next layer, 2.56 thick, through its low point.
	Mark->SetTicked(true);
	const FPainted Ticked = Paint(Mark, FVector2D(16, 40));
	EXPECT_EQ(Ticked.Result, 11);
	ASSERT_EQ(Ticked.Elements.GetDrawElements().Num(), 2);
	const FSlateDrawElement& Tick = Ticked.Elements.GetDrawElements()[1];
	EXPECT_EQ(Tick.GetLayer(), 11);
	// The tick's stroke is 0.16 of the side: 16 x 0.16 = 2.56.
	EXPECT_NEAR(Tick.GetThickness(), 2.56f, 1e-5);
	ASSERT_EQ(Tick.GetPoints().Num(), 3);
	EXPECT_NEAR(Tick.GetPoints()[1].X, 0.42 * 16, 1e-4);
	EXPECT_NEAR(Tick.GetPoints()[1].Y, 12 + 0.76 * 16, 1e-4);

	// A circle is a ring of 21 points closed on its first, right of the centre.
	Mark->Shape = EVandrelTickShape::Circle;
	// Shape was written straight to the property, so it has to be pushed to the face that already
	// exists. SetTicked above needed no such call.
	Mark->SynchronizeProperties();
	const FPainted Ring = Paint(Mark, FVector2D(20, 20));
	const TArray<FVector2D>& Points = Ring.Elements.GetDrawElements()[0].GetPoints();
	ASSERT_EQ(Points.Num(), 21);
	EXPECT_NEAR(Points[0].X, 19.0, 1e-4);
	EXPECT_NEAR(Points[0].Y, 10.0, 1e-4);
	EXPECT_NEAR(Points[20].X, Points[0].X, 1e-4);
	EXPECT_NEAR(Points[20].Y, Points[0].Y, 1e-4);

	// A small mark holds both strokes at 1; a style at half opacity halves both
	// inks' alpha and leaves their colours.
	const FPainted Small = Paint(Mark, FVector2D(5, 5), 0.5f);
	// Still the ticked circle from above. Its strokes would be 5 x 0.1 = 0.5 and 5 x 0.16 = 0.8,
	// both raised to 1.
	ASSERT_EQ(Small.Elements.GetDrawElements().Num(), 2);
	EXPECT_FLOAT_EQ(Small.Elements.GetDrawElements()[0].GetThickness(), 1.0f);
	EXPECT_FLOAT_EQ(Small.Elements.GetDrawElements()[1].GetThickness(), 1.0f);
	const FLinearColor Faded = Small.Elements.GetDrawElements()[0].GetTint();
	EXPECT_FLOAT_EQ(Faded.R, 1.0f);
	// The outline's ink has alpha 0.8, and half of that is 0.4; the tick's alpha of 1 becomes 0.5.
	EXPECT_FLOAT_EQ(Faded.A, 0.4f);
	EXPECT_FLOAT_EQ(Small.Elements.GetDrawElements()[1].GetTint().G, 1.0f);
	EXPECT_FLOAT_EQ(Small.Elements.GetDrawElements()[1].GetTint().A, 0.5f);
}

TEST(VandrelTickMark, TheSquareItsStrokesAndTheTickFollowTheAllottedBox)
{
	// First and Third are outline points 0 and 2: opposite corners of a square, or two points on
	// the ring at angles 0 and 2 x 18 degrees.
	struct FCase
	{
		FVector2D Box;
		EVandrelTickShape Shape;
		float Outline;
		FVector2D First;
		FVector2D Third;
		float Tick;
		FVector2D TickPoints[3];
	};
	// The tick runs through (0.18, 0.52), (0.42, 0.76) and (0.86, 0.22) of the side. In the 30 by
	// 20 box the side is 20 and the square starts at x = (30 - 20) / 2 = 5, so the first point is
	// 5 + 3.6 = 8.6 across and 10.4 down. In the 4 by 4 box both strokes are held at 1, so the
	// corner is inset by 0.5.
	const FCase Cases[] = {
	    {{20, 20},
	     EVandrelTickShape::Box,
	     2.0f,
	     {1, 1},
	     {19, 19},
	     3.2f,
	     {{3.6, 10.4}, {8.4, 15.2}, {17.2, 4.4}}},
	    {{20, 20},
	     EVandrelTickShape::Circle,
	     2.0f,
	     {19, 10},
	     {10 + 9 * std::cos(0.62831854), 10 + 9 * std::sin(0.62831854)},
	     3.2f,
	     {{3.6, 10.4}, {8.4, 15.2}, {17.2, 4.4}}},
	    {{30, 20},
	     EVandrelTickShape::Box,
	     2.0f,
	     {6, 1},
	     {24, 19},
	     3.2f,
	     {{8.6, 10.4}, {13.4, 15.2}, {22.2, 4.4}}},
	    {{4, 4},
	     EVandrelTickShape::Box,
	     1.0f,
	     {0.5, 0.5},
	     {3.5, 3.5},
	     1.0f,
	     {{0.72, 2.08}, {1.68, 3.04}, {3.44, 0.88}}},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Where = std::to_string(static_cast<int>(Case.Box.X)) + "x" +
		                          std::to_string(static_cast<int>(Case.Box.Y)) +
		                          (Case.Shape == EVandrelTickShape::Circle ? " circle" : " box");
		UVandrelTickMark* Mark = MakeMark();
		Mark->Shape = Case.Shape;
		Mark->SynchronizeProperties();
		// Painted unticked first, so that SetTicked must change a face already in use.
		const FPainted Open = Paint(Mark, Case.Box);
		EXPECT_EQ(Open.Result, 10) << Where;
		ASSERT_EQ(Open.Elements.GetDrawElements().Num(), 1) << Where;
		Mark->SetTicked(true);
		const FPainted Ticked = Paint(Mark, Case.Box);
		EXPECT_EQ(Ticked.Result, 11) << Where;
		ASSERT_EQ(Ticked.Elements.GetDrawElements().Num(), 2) << Where;
		const FSlateDrawElement& Outline = Ticked.Elements.GetDrawElements()[0];
		EXPECT_EQ(Outline.GetLayer(), 10) << Where;
		EXPECT_NEAR(Outline.GetThickness(), Case.Outline, 1e-5) << Where;
		const TArray<FVector2D>& Points = Outline.GetPoints();
		ASSERT_EQ(Points.Num(), Case.Shape == EVandrelTickShape::Circle ? 21 : 5) << Where;
		EXPECT_NEAR(Points[0].X, Case.First.X, 1e-4) << Where;
		EXPECT_NEAR(Points[0].Y, Case.First.Y, 1e-4) << Where;
		EXPECT_NEAR(Points[2].X, Case.Third.X, 1e-4) << Where;
		EXPECT_NEAR(Points[2].Y, Case.Third.Y, 1e-4) << Where;
		if (Case.Shape == EVandrelTickShape::Circle)
		{
			// The radius is half the side less half the stroke, 10 - 1 = 9. The centre is fixed at
			// (10, 10), so a circle case of another size would need its own centre here.
			for (const FVector2D& Point : Points)
			{
				EXPECT_NEAR(FVector2D::Distance(Point, FVector2D(10, 10)), 9.0, 1e-4) << Where;
			}
		}
		const FSlateDrawElement& Tick = Ticked.Elements.GetDrawElements()[1];
		EXPECT_EQ(Tick.GetLayer(), 11) << Where;
		EXPECT_NEAR(Tick.GetThickness(), Case.Tick, 1e-5) << Where;
		ASSERT_EQ(Tick.GetPoints().Num(), 3) << Where;
		for (int32 Index = 0; Index < 3; ++Index)
		{
			EXPECT_NEAR(Tick.GetPoints()[Index].X, Case.TickPoints[Index].X, 1e-4) << Where << " " << Index;
			EXPECT_NEAR(Tick.GetPoints()[Index].Y, Case.TickPoints[Index].Y, 1e-4) << Where << " " << Index;
		}
	}
}

TEST(VandrelTickMark, TheSlateFaceGetsAtLeastOneAndCopyLookLeavesTickAndShape)
{
	UVandrelTickMark* Mark = MakeMark();
	EXPECT_FALSE(Mark->GetTickMark().IsValid());
	Mark->TakeWidget();
	ASSERT_TRUE(Mark->GetTickMark().IsValid());
	// Zero, negative and not-a-number sizes all reach the face as 1.
	for (float Size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
	{
		Mark->Size = Size;
		Mark->SynchronizeProperties();
		EXPECT_FLOAT_EQ(Mark->GetTickMark()->Size, 1.0f) << Size;
		// The desired size is cached by the prepass, so it must be run again after each change.
		Mark->ForceLayoutPrepass();
		EXPECT_EQ(Mark->GetDesiredSize(), FVector2D(1, 1)) << Size;
	}
	// NaN was the loop's last value; the limit applies to the face's copy alone.
	EXPECT_TRUE(std::isnan(Mark->Size)) << "the property keeps what was set";

	UVandrelTickMark* Template = MakeMark();
	Template->Ink = FLinearColor(0.1f, 0.2f, 0.3f, 1.0f);
	Template->TickInk = FLinearColor(0.4f, 0.5f, 0.6f, 1.0f);
	Template->Size = 24.0f;
	// The template's tick and shape differ from the mark's, so copying either by mistake would
	// show.
	Template->bTicked = false;
	Template->Shape = EVandrelTickShape::Box;
	Mark->bTicked = true;
	Mark->Shape = EVandrelTickShape::Circle;
	Mark->CopyLook(Template);
	EXPECT_TRUE(Mark->bTicked);
	EXPECT_EQ(Mark->Shape, EVandrelTickShape::Circle);
	EXPECT_EQ(Mark->Ink, Template->Ink);
	EXPECT_EQ(Mark->TickInk, Template->TickInk);
	EXPECT_FLOAT_EQ(Mark->GetTickMark()->Size, 24.0f);
	// bTicked was set on the property without a push, so this also shows that CopyLook brings the
	// face up to date.
	EXPECT_TRUE(Mark->GetTickMark()->bTicked);
	// A null template leaves the look unchanged.
	Mark->CopyLook(nullptr);
	EXPECT_FLOAT_EQ(Mark->Size, 24.0f);

	Mark->ReleaseSlateResources(true);
	EXPECT_FALSE(Mark->GetTickMark().IsValid());
}

TEST(VandrelTickMark, ABlueprintOfMarksDrawsItsInksWhereTheLayoutPutThem)
{
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UClass* Class = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                TEXT("/Game/Test/WBP_VandrelTickMarkTest.WBP_VandrelTickMarkTest_C"));
	ASSERT_NE(Class, nullptr);
	UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, Class);
	ASSERT_NE(Screen, nullptr);
	Screen->AddToViewport(0);
	// Runs a frame so that the layout is done before sizes are read.
	Game.Frame();
	UVandrelTickMark* Zero = Screen->WidgetTree->FindWidget<UVandrelTickMark>(FName(TEXT("MarkZero")));
	UVandrelTickMark* Ticked = Screen->WidgetTree->FindWidget<UVandrelTickMark>(FName(TEXT("MarkTicked")));
	ASSERT_NE(Zero, nullptr);
	ASSERT_NE(Ticked, nullptr);
	EXPECT_EQ(Ticked->Shape, EVandrelTickShape::Circle);
	EXPECT_FLOAT_EQ(Zero->Size, 0.0f);
	EXPECT_FLOAT_EQ(Zero->GetTickMark()->Size, 1.0f);
	EXPECT_EQ(Zero->GetDesiredSize(), FVector2D(1, 1));

	FPicture Picture;
	// The handler writes to the local Picture by reference, so it is removed before the test can
	// return.
	const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
	    [&](int32 Width, int32 Height, const TArray<FColor>& Colors)
	    {
		    Picture.Width = Width;
		    Picture.Height = Height;
		    // Copied, since the pixels are needed after the call ends.
		    Picture.Pixels = Colors;
	    });
	// Passing true includes the interface in the picture; without it the marks would be missing.
	// The request is served while the next frame is drawn.
	FScreenshotRequest::RequestScreenshot(true);
	Game.Frame();
	UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	ASSERT_EQ(Picture.Width, 1920);
	ASSERT_EQ(Picture.Height, 1080);

	const FColor Red(255, 0, 0);
	const FColor Green(0, 255, 0);
	// The world's view behind the marks, on their row but clear of them.
	const FColor Ground = Picture.At(700, 120);
	// Half of each ink over that view, as the drawing blends it.
	const auto Half = [&Ground](const FColor& Ink)
	{ return FColor((Ink.R + Ground.R) / 2, (Ink.G + Ground.G) / 2, (Ink.B + Ground.B) / 2); };
	// The 16 by 40 slot: its square runs from y 112 to 128; the outline sits
	// on its edge and the centre shows the view, as does the box above the square.
	EXPECT_TRUE(Near(Picture.At(100, 120), Red)) << Describe(Picture.At(100, 120));
	// The 1.6 thick outline covers y 112 to 113.6 here, so this row of pixels lies wholly inside
	// it.
	EXPECT_TRUE(Near(Picture.At(108, 112), Red)) << Describe(Picture.At(108, 112));
	EXPECT_TRUE(Near(Picture.At(108, 120), Ground)) << Describe(Picture.At(108, 120));
	EXPECT_TRUE(Near(Picture.At(108, 106), Ground)) << Describe(Picture.At(108, 106));
	// The ticked 40 by 40 mark: the tick's ink at its low point (16.8, 30.4).
	EXPECT_TRUE(Near(Picture.At(216, 130), Green)) << Describe(Picture.At(216, 130));
	// At half opacity both inks come out at half strength.
	EXPECT_TRUE(Near(Picture.At(300, 120), Half(Red))) << Describe(Picture.At(300, 120));
	// The same offset, 16 across and 30 down, as the low point read on the ticked mark.
	EXPECT_TRUE(Near(Picture.At(316, 130), Half(Green))) << Describe(Picture.At(316, 130));
	Screen->RemoveFromParent();
}
