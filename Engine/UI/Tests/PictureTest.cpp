/*
 * Draws widgets into pictures and checks pixels at the places where the layout says the widgets
 * are. Pictures are taken in two ways: a screenshot request that the next frame serves, and
 * DrawGameWindow, which fills an image at once. Some tests read the recorded draw elements
 * instead, where layers, points, fonts and tints can be compared exactly. Others cover the picture
 * formats, resizing, the colour-vision filter, textures, render targets and material parameters.
 * Near, CountNear and RectOf are the shared tools, and they treat the widgets' absolute
 * coordinates as pixel coordinates of the picture.
 */
#include "UITestFixture.h"
#include "UITestTypes.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SizeBox.h"
#include "Components/StaticMeshComponent.h"
#include "Components/TextBlock.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "HAL/FileManager.h"
#include "HAL/IConsoleManager.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "ImageUtils.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "Rendering/SlateRenderer.h"
#include "UObject/UObjectGlobals.h"
#include "UnrealClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Nearly the colour: within Tolerance on each channel.
bool Near(const FColor& Got, const FColor& Want, int32 Tolerance)
{
	// Alpha is left out of the comparison. The byte channels are promoted to int before the
	// subtraction, so a difference may be negative without wrapping round.
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}

// Writes the channels as decimal numbers for failure messages, since a failed Near says no more
// than true or false.
std::string Describe(const FColor& Colour)
{
	return std::to_string(Colour.R) + "," + std::to_string(Colour.G) + "," + std::to_string(Colour.B) + "," +
	       std::to_string(Colour.A);
}

// Encodes with the sRGB curve, as the picture's pixels are, so that a linear brush colour can be
// compared with them.
FColor Srgb(const FLinearColor& Linear)
{
	return Linear.ToFColor(true);
}

// How many pixels of the box are near the colour.
int32 CountNear(const FSlateImage& Image, const FSlateRect& Box, const FColor& Want, int32 Tolerance)
{
	// The edges are cut to whole pixels, and the right and bottom ones are left out: a box from 50
	// to 250 covers columns 50 to 249. A box without width or height gives 0.
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			Count += Near(Image.GetPixel(X, Y), Want, Tolerance) ? 1 : 0;
		}
	}
	return Count;
}

// The bounds after the last layout, so a frame must have run. With a DPI scale other than 1 the
// edges often fall between pixels, which is why callers stay a little inside or outside of them.
FSlateRect RectOf(const UWidget* Widget)
{
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

struct FScratchFolder
{
	// The process id keeps test programs that run side by side apart. Whatever is found under that
	// path is removed first. Two of these alive in one process would share the folder, and the
	// second would empty the first.
	FScratchFolder() : Path(fs::temp_directory_path() / ("vandrel-ui-pictures-" + std::to_string(::getpid())))
	{
		fs::remove_all(Path);
		fs::create_directories(Path);
	}
	// The folder and the files in it go with the object, so a test has to read its pictures back
	// before the end of the scope.
	~FScratchFolder() { fs::remove_all(Path); }
	// Name may hold a subfolder, as in "Art/stripes.png". Only the scratch folder itself is
	// created here, so the test makes the subfolder.
	FString File(const char* Name) const { return FString((Path / Name).string().c_str()); }
	fs::path Path;
};
} // namespace

TEST(Pictures, ATestScreenIsDrawnWithItsTextsAndBoxesWhereTheLayoutPutThem)
{
	FUITestGame Game(FIntPoint(1280, 720));
	UClass* Class = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                TEXT("/Game/UI/WBP_TestScreen.WBP_TestScreen_C"));
	UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, Class);
	ASSERT_NE(Screen, nullptr);
	Screen->AddToViewport();
	Game.Frame(2);
	FScratchFolder Folder;
	const FString File = Folder.File("screen.png");
	// This only files the request. The picture is taken by the next Game.Frame(), which is why the
	// file is read after that call.
	FScreenshotRequest::RequestScreenshot(File, true, false);
	// Has to exist before the frame that writes the picture, or the log line would have gone by
	// unseen.
	FOutputDeviceCapture Capture;
	Game.Frame();
	EXPECT_TRUE(Capture.HasLine(
	    FString::Printf(TEXT("LogSlate: Display: picture of the screen written to %s (1280 x 720)"), *File)));
	FSlateImage Picture;
	ASSERT_TRUE(FImageUtils::LoadImageFile(File, Picture));
	ASSERT_EQ(Picture.Width, 1280);
	ASSERT_EQ(Picture.Height, 720);

	UWidgetTree* Tree = Screen->WidgetTree;
	const UWidget* Panel = Tree->FindWidget(FName(TEXT("Panel")));
	const UWidget* Heading = Tree->FindWidget(FName(TEXT("Heading")));
	const UWidget* Line = Tree->FindWidget(FName(TEXT("Line")));
	const UWidget* Bar = Tree->FindWidget(FName(TEXT("Bar")));
	const UWidget* Swatch = Tree->FindWidget(FName(TEXT("SwatchFill")));
	// Checked together before the rectangles are read, since RectOf follows the pointer it is
	// given.
	ASSERT_TRUE(Panel && Heading && Line && Bar && Swatch);
	// 720 high: the DPI scale is 2/3; the panel sits 80 x 60 units in.
	const FSlateRect PanelRect = RectOf(Panel);
	// 80 units at 2/3 are 53.33 pixels, and 60 units are 40.
	EXPECT_NEAR(PanelRect.Left, 80.0 * 720.0 / 1080.0, 0.01);
	EXPECT_NEAR(PanelRect.Top, 60.0 * 720.0 / 1080.0, 0.01);

	const FColor PanelColour(0x20, 0x40, 0x80);
	// The panel's body, away from its rounded corners and its contents.
	EXPECT_TRUE(Near(
	    Picture.GetPixel(static_cast<int32>(PanelRect.Left + 8), static_cast<int32>(PanelRect.Bottom - 8)),
	    PanelColour, 2))
	    << Describe(Picture.GetPixel(static_cast<int32>(PanelRect.Left + 8),
	                                 static_cast<int32>(PanelRect.Bottom - 8)));
	// Just outside it, the game view.
	EXPECT_FALSE(
	    Near(Picture.GetPixel(static_cast<int32>(PanelRect.Left - 3), static_cast<int32>(PanelRect.Top + 40)),
	         PanelColour, 8));
	// The red swatch fills its size box, exactly where it was laid out.
	const FSlateRect SwatchRect = RectOf(Swatch);
	// 200 units come to 133.33 pixels, so at least one edge of the swatch falls within a pixel.
	EXPECT_NEAR(SwatchRect.Right - SwatchRect.Left, 200.0 * 720.0 / 1080.0, 0.01);
	// One pixel is taken off on each side, because an edge that falls within a pixel may mix with
	// what lies behind it. Inside that margin the red must be full.
	const FSlateRect SwatchInner(SwatchRect.Left + 1, SwatchRect.Top + 1, SwatchRect.Right - 1,
	                             SwatchRect.Bottom - 1);
	const int32 SwatchPixels =
	    static_cast<int32>((SwatchInner.Right - SwatchInner.Left) * (SwatchInner.Bottom - SwatchInner.Top));
	EXPECT_GE(CountNear(Picture, SwatchInner, FColor(255, 0, 0), 1), SwatchPixels - 2);
	// A strip from 2 to 10 pixels right of the swatch. The wide tolerance makes this check
	// stricter, not looser: a shade merely close to red would count as red and fail it.
	EXPECT_EQ(
	    CountNear(Picture,
	              FSlateRect(SwatchRect.Right + 2, SwatchRect.Top, SwatchRect.Right + 10, SwatchRect.Bottom),
	              FColor(255, 0, 0), 40),
	    0);
	// The bar is half filled in green: the left half is green, the right half is not.
	const FSlateRect BarRect = RectOf(Bar);
	// The samples lie on the bar's middle row at a quarter and at three quarters of its width, far
	// from the edge of the fill at one half and from the bar's ends.
	const int32 BarMiddleY = static_cast<int32>((BarRect.Top + BarRect.Bottom) * 0.5);
	EXPECT_TRUE(
	    Near(Picture.GetPixel(static_cast<int32>(BarRect.Left + (BarRect.Right - BarRect.Left) * 0.25),
	                          BarMiddleY),
	         FColor(0, 255, 0), 2));
	EXPECT_FALSE(
	    Near(Picture.GetPixel(static_cast<int32>(BarRect.Left + (BarRect.Right - BarRect.Left) * 0.75),
	                          BarMiddleY),
	         FColor(0, 255, 0), 60));
	// The heading's gold glyphs and their black outline are inside its box and nowhere to its right.
	const FSlateRect HeadingRect = RectOf(Heading);
	// Counts rather than single pixels, because the exact shapes of the glyphs depend on the font.
	// Enough of both colours has to be there for the letters and their outline to have been drawn.
	EXPECT_GT(CountNear(Picture, HeadingRect, FColor(0xFF, 0xD0, 0x40), 12), 200);
	EXPECT_GT(CountNear(Picture, HeadingRect, FColor(0, 0, 0), 12), 100);
	EXPECT_EQ(CountNear(Picture,
	                    FSlateRect(HeadingRect.Right + 4, HeadingRect.Top, HeadingRect.Right + 60,
	                               HeadingRect.Bottom),
	                    FColor(0xFF, 0xD0, 0x40), 40),
	          0);
	// The white line of text sits below the heading.
	const FSlateRect LineRect = RectOf(Line);
	EXPECT_GT(LineRect.Top, HeadingRect.Bottom);
	EXPECT_GT(CountNear(Picture, LineRect, FColor(255, 255, 255), 30), 100);
	// The gap between the two boxes must hold no white, so text drawn above the place its layout
	// gave it would be noticed.
	EXPECT_EQ(CountNear(Picture,
	                    FSlateRect(LineRect.Left, HeadingRect.Bottom + 1, LineRect.Right, LineRect.Top),
	                    FColor(255, 255, 255), 30),
	          0);

	// The same picture without the interface is the game view alone.
	FSlateImage WorldOnly;
	// Passing false leaves the interface out. With no red left where the swatch was, the red
	// counted earlier must have come from the widget and not from the scene behind it.
	ASSERT_TRUE(Game.App().DrawGameWindow(WorldOnly, false));
	EXPECT_EQ(CountNear(WorldOnly, SwatchInner, FColor(255, 0, 0), 40), 0);
	Screen->RemoveFromParent();
}

// The colour-vision filter: a pure colour through each deficiency and
// severity, and the red swatch of a picture drawn through it.
TEST(Pictures, TheColourVisionFilterSimulatesOrCorrectsByItsSeverity)
{
	using EVision = EColorVisionDeficiency;
	const FColor Red(255, 0, 0);
	for (const EVision Type : {EVision::Protanope, EVision::Deuteranope, EVision::Tritanope})
	{
		// No severity, or normal vision, changes nothing; greys stay grey.
		EXPECT_EQ(FSlateRenderer::FilterColourVision(Red, Type, 0, true, false), Red);
		// The correction is switched on in this call and the one before, so the unchanged red
		// shows that correction too does nothing without a deficiency or a severity.
		EXPECT_EQ(FSlateRenderer::FilterColourVision(Red, EVision::NormalVision, 10, true, false), Red);
		for (const uint8 Grey : {uint8(0), uint8(128), uint8(255)})
		{
			// Run at the full severity of 10, where a shift would be largest. The tolerance of 3
			// leaves room for rounding in the conversion.
			const FColor Got =
			    FSlateRenderer::FilterColourVision(FColor(Grey, Grey, Grey), Type, 10, false, false);
			EXPECT_TRUE(Near(Got, FColor(Grey, Grey, Grey), 3)) << Describe(Got);
		}
		// A stronger deficiency moves the colour further, and the alpha stays.
		const FColor Half = FSlateRenderer::FilterColourVision(FColor(255, 0, 0, 77), Type, 5, false, false);
		const FColor Full = FSlateRenderer::FilterColourVision(FColor(255, 0, 0, 77), Type, 10, false, false);
		EXPECT_EQ(Half.A, 77);
		// The sum of the channel differences from pure red. For example (200, 100, 0) is 55 + 100
		// + 0 = 155 away.
		const auto Distance = [&Red](const FColor& C)
		{ return std::abs(C.R - Red.R) + std::abs(C.G - Red.G) + std::abs(C.B - Red.B); };
		EXPECT_GT(Distance(Half), 0) << Describe(Half);
		EXPECT_GT(Distance(Full), Distance(Half)) << Describe(Full);
	}
	// A deuteranope sees red as a dark olive; the correction pushes the lost
	// red into blue, and shows that through the deficiency when asked.
	const FColor Seen = FSlateRenderer::FilterColourVision(Red, EVision::Deuteranope, 10, false, false);
	EXPECT_LT(Seen.R, 200);
	EXPECT_GT(Seen.G, 100);
	const FColor Corrected = FSlateRenderer::FilterColourVision(Red, EVision::Deuteranope, 10, true, false);
	// The red channel stays full while blue is added, so the correction shifts information and
	// doesn't replace the colour.
	EXPECT_EQ(Corrected.R, 255);
	EXPECT_GT(Corrected.B, 100) << Describe(Corrected);
	// The corrected red as it looks through the deficiency. It has to differ from Seen by more
	// than 10 on some channel, or the correction would make no difference to the person it is
	// meant for.
	const FColor Shown = FSlateRenderer::FilterColourVision(Red, EVision::Deuteranope, 10, true, true);
	EXPECT_FALSE(Near(Shown, Seen, 10)) << Describe(Shown);

	FUITestGame Game(FIntPoint(1280, 720));
	UClass* Class = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                TEXT("/Game/UI/WBP_TestScreen.WBP_TestScreen_C"));
	UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, Class);
	ASSERT_NE(Screen, nullptr);
	Screen->AddToViewport();
	Game.Frame(2);
	const FSlateRect Swatch = RectOf(Screen->WidgetTree->FindWidget(FName(TEXT("SwatchFill"))));
	// The middle of the swatch, well away from its edges, so that one pixel is enough to stand for
	// its colour.
	const int32 X = static_cast<int32>((Swatch.Left + Swatch.Right) * 0.5);
	const int32 Y = static_cast<int32>((Swatch.Top + Swatch.Bottom) * 0.5);
	FSlateRenderer& Renderer = *Game.App().GetRenderer();
	const auto SwatchAt = [&](EVision Type, int32 Severity, bool bCorrect)
	{
		// The setting belongs to the renderer and stays until it is set again, so the lambda sets
		// type, severity and correction on each call. No frame is needed between two settings, as
		// DrawGameWindow makes a new picture.
		Renderer.SetColorVisionDeficiencyType(Type, Severity, bCorrect, false);
		FSlateImage Picture;
		EXPECT_TRUE(Game.App().DrawGameWindow(Picture, true));
		return Picture.GetPixel(X, Y);
	};
	EXPECT_TRUE(Near(SwatchAt(EVision::NormalVision, 0, false), Red, 1));
	// The picture is held against what FilterColourVision gave for the plain colour, within 1 a
	// channel. The whole-picture path and the single-colour function therefore have to agree.
	EXPECT_TRUE(Near(SwatchAt(EVision::Deuteranope, 10, false), Seen, 1))
	    << Describe(SwatchAt(EVision::Deuteranope, 10, false));
	EXPECT_TRUE(Near(SwatchAt(EVision::Deuteranope, 10, true), Corrected, 1));
	EXPECT_TRUE(Near(SwatchAt(EVision::Deuteranope, 0, true), Red, 1));
	// Put back to normal vision so that later pictures from this renderer aren't filtered.
	Renderer.SetColorVisionDeficiencyType(EVision::NormalVision, 0, false, false);
	Screen->RemoveFromParent();
}

TEST(Pictures, APictureGoesToTheScreenshotEventWhenSomethingListens)
{
	FUITestGame Game(FIntPoint(640, 360));
	int32 Width = 0;
	int32 Height = 0;
	int32 Count = 0;
	// The lambda writes to locals through references, so it must not outlive them. The handle is
	// kept to remove it right after the frame that calls it.
	const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
	    [&](int32 InWidth, int32 InHeight, const TArray<FColor>& Colors)
	    {
		    Width = InWidth;
		    Height = InHeight;
		    Count = Colors.Num();
	    });
	// No file name is given here: the picture goes to the listener. The request stays pending
	// until a frame serves it, which the checks before and after the frame show.
	FScreenshotRequest::RequestScreenshot(false);
	EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
	Game.Frame();
	UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
	EXPECT_EQ(Width, 640);
	EXPECT_EQ(Height, 360);
	// One colour for each pixel, so the listener can index the array by row and column with the
	// width it is given.
	EXPECT_EQ(Count, 640 * 360);
}

TEST(Pictures, PngAndJpegReadAndWriteThroughTheImageWrapper)
{
	FSlateImage Source;
	Source.Reset(64, 48);
	for (int32 Y = 0; Y < 48; ++Y)
	{
		for (int32 X = 0; X < 64; ++X)
		{
			// A smooth gradient whose largest values, 63 * 4 = 252 and 47 * 5 = 235, still fit in
			// a byte. Each pixel differs from the others, so swapped rows or columns would show,
			// and JPEG can follow it closely.
			Source.Pixels[Y * 64 + X] =
			    FColor(static_cast<uint8>(X * 4), static_cast<uint8>(Y * 5), 128, 255);
		}
	}
	IImageWrapperModule& Images =
	    FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper")));
	const TSharedPtr<IImageWrapper> Png = Images.CreateImageWrapper(EImageFormat::PNG);
	// The size is in bytes: four for each FColor, 64 * 48 * 4 = 12288 in all. The order is BGRA
	// because that is how FColor lies in memory on the usual little-endian platforms.
	ASSERT_TRUE(Png->SetRaw(Source.Pixels.GetData(), Source.Pixels.Num() * 4, 64, 48, ERGBFormat::BGRA, 8));
	const TArray<uint8> PngBytes = Png->GetCompressed();
	// A PNG file starts with a signature of 8 bytes, so anything that short would hold no picture.
	// The bytes are used again below to make a cut-off file.
	ASSERT_GT(PngBytes.Num(), 8);
	EXPECT_EQ(Images.DetectImageFormat(PngBytes.GetData(), PngBytes.Num()), EImageFormat::PNG);
	FSlateImage FromPng;
	ASSERT_TRUE(FImageUtils::DecodeImage(PngBytes, FromPng));
	EXPECT_EQ(FromPng.Pixels, Source.Pixels) << "PNG keeps every pixel";

	const TArray<uint8> Jpeg = FImageUtils::CompressImageAsJpeg(Source, 85);
	ASSERT_GT(Jpeg.Num(), 3);
	// A JPEG stream opens with the two bytes FF D8, and FF begins the marker after them. The
	// format detection is checked separately on the same bytes.
	EXPECT_EQ(Jpeg[0], 0xFF);
	EXPECT_EQ(Jpeg[1], 0xD8);
	EXPECT_EQ(Jpeg[2], 0xFF);
	EXPECT_EQ(Images.DetectImageFormat(Jpeg.GetData(), Jpeg.Num()), EImageFormat::JPEG);
	UTexture2D* Texture = FImageUtils::ImportBufferAsTexture2D(Jpeg);
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 64);
	EXPECT_EQ(Texture->GetSizeY(), 48);
	const FColor* Decoded =
	    static_cast<const FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
	// Collects the largest difference found on a colour channel, so the check after the loop
	// reports one number instead of thousands of failures. JPEG loses detail, so equality can't be
	// asked for as with PNG. Alpha is not compared.
	int32 Worst = 0;
	for (int32 Index = 0; Index < 64 * 48; ++Index)
	{
		Worst = std::max({Worst, std::abs(Decoded[Index].R - Source.Pixels[Index].R),
		                  std::abs(Decoded[Index].G - Source.Pixels[Index].G),
		                  std::abs(Decoded[Index].B - Source.Pixels[Index].B)});
	}
	EXPECT_LE(Worst, 12) << "quality 85 stays within 12 a channel";
	Texture->ConditionalBeginDestroy();

	// Bytes that are no picture, and a header that claims too much, are refused.
	FOutputDeviceCapture Capture;
	TArray<uint8> Garbage;
	// A hundred equal bytes with no known picture signature, so both the decoder and the texture
	// import must turn them down.
	Garbage.Init(0x42, 100);
	FSlateImage Nothing;
	EXPECT_FALSE(FImageUtils::DecodeImage(Garbage, Nothing));
	EXPECT_EQ(FImageUtils::ImportBufferAsTexture2D(Garbage), nullptr);
	TArray<uint8> Truncated = PngBytes;
	// The signature and the header chunk of a PNG take 33 bytes, so 40 bytes still announce a
	// picture of 64 x 48 while its pixel data is missing.
	Truncated.SetNum(40);
	EXPECT_FALSE(FImageUtils::DecodeImage(Truncated, Nothing));
	// A texture without width is refused with null instead of being made empty.
	EXPECT_EQ(UTexture2D::CreateTransient(0, 10), nullptr);
}

TEST(Pictures, ResizingAveragesWhenShrinkingAndKeepsFlatColours)
{
	TArray<FColor> Checker;
	for (int32 Y = 0; Y < 4; ++Y)
	{
		for (int32 X = 0; X < 4; ++X)
		{
			// White and black alternate in both directions, so each 2 x 2 block holds two of each.
			// Shrinking by half averages such a block to 127.5, whereas picking single pixels
			// would give pure white or black.
			Checker.Add(((X + Y) % 2) == 0 ? FColor(255, 255, 255, 255) : FColor(0, 0, 0, 255));
		}
	}
	TArray<FColor> Half;
	FImageUtils::ImageResize(4, 4, Checker, 2, 2, Half, false, true);
	ASSERT_EQ(Half.Num(), 4);
	for (const FColor& Pixel : Half)
	{
		// The average is taken on the stored byte values. Averaging in linear light would come out
		// near 188 instead.
		EXPECT_NEAR(Pixel.R, 128, 1);
		EXPECT_EQ(Pixel.A, 255);
	}
	TArray<FColor> Flat;
	Flat.Init(FColor(10, 200, 30, 100), 9);
	TArray<FColor> Grown;
	// Grown by different factors across and down. Index 17 is the middle of the 7 x 5 result, 2 *
	// 7 + 3. The source alpha of 100 becomes 255 because the last argument asks for an opaque
	// result.
	FImageUtils::ImageResize(3, 3, Flat, 7, 5, Grown, false, true);
	ASSERT_EQ(Grown.Num(), 35);
	EXPECT_EQ(Grown[17], FColor(10, 200, 30, 255)) << "opaque when asked";
}

TEST(Pictures, MaterialParametersDecideHowABrushIsDrawn)
{
	FUITestGame Game(FIntPoint(1080, 1080));
	UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass());
	UCanvasPanel* Canvas = Screen->WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass());
	Screen->WidgetTree->RootWidget = Canvas;
	UMaterial* Swipe = NewObject<UMaterial>();
	// The two materials differ in nothing but their parameter names, so these names decide whether
	// the brush is drawn as a sweep or multiplied by a colour.
	Swipe->ScalarParameterNames = {FName(TEXT("Percent")), FName(TEXT("Flash"))};
	UMaterial* Tinted = NewObject<UMaterial>();
	Tinted->VectorParameterNames = {FName(TEXT("Color"))};
	// The slot sizes itself to its content, so the brush's ImageSize of 100 x 100 sets the area:
	// the first image covers 100 to 200 on both axes, the second 300 to 400 across.
	const auto Place = [&](UMaterial* Material, FVector2D Position)
	{
		UImage* Image = Screen->WidgetTree->ConstructWidget<UImage>(UImage::StaticClass());
		FSlateBrush Brush;
		Brush.ImageSize = FVector2D(100, 100);
		Brush.TintColor = FSlateColor(FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
		Brush.SetResourceObject(Material);
		Image->SetBrush(Brush);
		UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Image);
		Slot->SetPosition(Position);
		Slot->SetAutoSize(true);
		return Image;
	};
	UImage* SwipeImage = Place(Swipe, FVector2D(100, 100));
	UImage* TintImage = Place(Tinted, FVector2D(300, 100));
	// The dynamic instance takes the place of the shared material for this one image, so setting a
	// parameter on it leaves the material itself alone.
	UMaterialInstanceDynamic* SwipeInstance = SwipeImage->GetDynamicMaterial();
	UMaterialInstanceDynamic* TintInstance = TintImage->GetDynamicMaterial();
	ASSERT_NE(SwipeInstance, nullptr);
	// Asking again returns the same instance. The pointers held here therefore stay the right ones
	// for the parameter changes that follow.
	EXPECT_EQ(SwipeImage->GetDynamicMaterial(), SwipeInstance) << "made once";
	TintInstance->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	Screen->AddToViewport();

	// A quarter of the cooldown left: the top right quarter is darkened, the rest is the brush's blue.
	SwipeInstance->SetScalarParameterValue(FName(TEXT("Percent")), 0.25f);
	Game.Frame();
	FSlateImage Picture;
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture));
	// The expected blue goes through the same sRGB encoding as the picture. Where the sweep covers
	// it, 255 * 0.4 = 102 is left of the blue channel.
	const FColor Blue = Srgb(FLinearColor(0.0f, 0.0f, 1.0f));
	EXPECT_TRUE(Near(Picture.GetPixel(175, 125), FColor(0, 0, 102), 3))
	    << Describe(Picture.GetPixel(175, 125));
	// This sample is in the bottom left quarter and the next one in the top left. At 0.25 the
	// sweep has reached neither.
	EXPECT_TRUE(Near(Picture.GetPixel(125, 175), Blue, 3)) << Describe(Picture.GetPixel(125, 175));
	EXPECT_TRUE(Near(Picture.GetPixel(125, 125), Blue, 3)) << Describe(Picture.GetPixel(125, 125));
	// The parameter's change shows in the next frame's picture with no other change.
	SwipeInstance->SetScalarParameterValue(FName(TEXT("Percent")), 0.75f);
	Game.Frame();
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture));
	// At 0.75 the dark part runs clockwise from the top through three quarters, so the bottom left
	// is now covered and the top left alone keeps its full blue.
	EXPECT_TRUE(Near(Picture.GetPixel(125, 175), FColor(0, 0, 102), 3))
	    << Describe(Picture.GetPixel(125, 175));
	EXPECT_TRUE(Near(Picture.GetPixel(125, 125), Blue, 3));
	// A colour parameter multiplies the brush's tint: red on blue is black.
	EXPECT_TRUE(Near(Picture.GetPixel(350, 150), FColor(0, 0, 0), 3)) << Describe(Picture.GetPixel(350, 150));
	// White is the neutral value for a multiplied colour, so the brush's own blue comes back.
	TintInstance->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	Game.Frame();
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture));
	EXPECT_TRUE(Near(Picture.GetPixel(350, 150), Blue, 3)) << Describe(Picture.GetPixel(350, 150));
	Screen->RemoveFromParent();
}

TEST(Pictures, AHandWrittenLeafRecordsItsLinesOnItsLayers)
{
	FUITestGame Game;
	UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass());
	UCanvasPanel* Canvas = Screen->WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass());
	Screen->WidgetTree->RootWidget = Canvas;
	UTestCross* Cross = Screen->WidgetTree->ConstructWidget<UTestCross>(UTestCross::StaticClass());
	Cross->Size = 40.0f;
	Cross->Ink = FLinearColor(1.0f, 0.0f, 0.0f, 1.0f);
	// The ink is opaque, so the alpha of 0.5 found on the line below can only come from this
	// render opacity.
	Cross->SetRenderOpacity(0.5f);
	UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Cross);
	Slot->SetPosition(FVector2D(200, 100));
	Slot->SetAutoSize(true);
	Screen->AddToViewport();
	Game.Frame();
	ASSERT_TRUE(Cross->MyCross.IsValid());
	EXPECT_EQ(Cross->GetDesiredSize(), FVector2D(40, 40));
	const FSlateWindowElementList* Elements = Game.App().GetDrawElements(*Game.App().GetGameWindow());
	ASSERT_NE(Elements, nullptr);
	// Holds pointers into the window's element list, so they are read before another frame is run.
	TArray<const FSlateDrawElement*> Lines;
	for (const FSlateDrawElement& Element : Elements->GetDrawElements())
	{
		if (Element.GetElementType() == FSlateDrawElement::ET_Lines)
		{
			Lines.Add(&Element);
		}
	}
	ASSERT_EQ(Lines.Num(), 2);
	// The second line lies one layer above the first, which fixes the order in which the two
	// strokes cover each other.
	EXPECT_EQ(Lines[1]->GetLayer(), Lines[0]->GetLayer() + 1);
	// The points are in the widget's own space: a horizontal stroke at half the height of 40.
	// Where the widget stands on the screen is kept apart in the paint geometry, which gives (200,
	// 100) below.
	EXPECT_EQ(Lines[0]->GetPoints()[0], FVector2D(0, 20));
	EXPECT_EQ(Lines[0]->GetPoints()[1], FVector2D(40, 20));
	EXPECT_FLOAT_EQ(Lines[0]->GetThickness(), 2.0f);
	EXPECT_TRUE(Lines[0]->IsAntialiased());
	EXPECT_FLOAT_EQ(Lines[0]->GetTint().A, 0.5f) << "the widget style's opacity";
	EXPECT_EQ(Lines[0]->GetPaintGeometry().DrawPosition, FVector2D(200, 100));
	// The Slate class name, as the leaf reports it for itself and not the name of the UMG wrapper
	// around it.
	EXPECT_EQ(Cross->MyCross->GetTypeAsString(), TEXT("STestCross"));
	Screen->RemoveFromParent();
}

TEST(Pictures, TextElementsCarryTheirFontOutlineShadowJustificationAndEllipsis)
{
	FUITestGame Game;
	UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass());
	UCanvasPanel* Canvas = Screen->WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass());
	Screen->WidgetTree->RootWidget = Canvas;
	UTextBlock* Text = Screen->WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass());
	FSlateFontInfo Font(nullptr, 30.0f, FName(TEXT("Bold")));
	// An outline on the font lets the test tell the two text elements apart later: the text keeps
	// it and the shadow drops it.
	Font.OutlineSettings.OutlineSize = 2;
	Font.OutlineSettings.OutlineColor = FLinearColor::Black;
	Text->SetFont(Font);
	Text->SetText(FText::FromString(TEXT("A name far too long for its little box")));
	Text->SetShadowOffset(FVector2D(2, 3));
	Text->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.5f));
	Text->SetJustification(ETextJustify::Center);
	// The policy matters here because the text is much longer than its 200-unit box. It is
	// recorded on the element, and the picture at the end shows its effect.
	Text->SetTextOverflowPolicy(ETextOverflowPolicy::Ellipsis);
	Text->SetColorAndOpacity(FSlateColor(FLinearColor(1.0f, 0.8f, 0.2f, 1.0f)));
	UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Text);
	Slot->SetPosition(FVector2D(50, 60));
	Slot->SetSize(FVector2D(200, 50));
	Screen->AddToViewport();
	Game.Frame();
	TArray<const FSlateDrawElement*> Texts;
	for (const FSlateDrawElement& Element :
	     Game.App().GetDrawElements(*Game.App().GetGameWindow())->GetDrawElements())
	{
		if (Element.GetElementType() == FSlateDrawElement::ET_Text)
		{
			Texts.Add(&Element);
		}
	}
	// Asserted, since the next lines take the two elements by their index. The shadow comes first
	// and one layer lower, so the text covers it.
	ASSERT_EQ(Texts.Num(), 2) << "the shadow, then the text";
	const FSlateDrawElement& Shadow = *Texts[0];
	const FSlateDrawElement& Main = *Texts[1];
	EXPECT_EQ(Main.GetLayer(), Shadow.GetLayer() + 1);
	// The slot's position plus the shadow's offset: 50 + 2 and 60 + 3.
	EXPECT_EQ(Shadow.GetPaintGeometry().DrawPosition, FVector2D(52, 63));
	EXPECT_EQ(Main.GetPaintGeometry().DrawPosition, FVector2D(50, 60));
	EXPECT_EQ(Main.GetFontInfo().OutlineSettings.OutlineSize, 2);
	EXPECT_EQ(Shadow.GetFontInfo().OutlineSettings.OutlineSize, 0) << "a shadow has no outline";
	EXPECT_FLOAT_EQ(Shadow.GetTint().A, 0.5f);
	EXPECT_EQ(Main.GetTint(), FLinearColor(1.0f, 0.8f, 0.2f, 1.0f));
	EXPECT_EQ(Main.GetTextLayout().Justification, ETextJustify::Center);
	EXPECT_TRUE(Main.GetTextLayout().bEllipsis);
	// Drawn, the text stays in its box: nothing of it past the right edge.
	FSlateImage Picture;
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture));
	// The element's tint is compared as a linear colour, but the picture holds sRGB bytes, so the
	// gold is converted before its pixels are counted.
	const FColor Gold = FLinearColor(1.0f, 0.8f, 0.2f, 1.0f).ToFColor(true);
	EXPECT_GT(CountNear(Picture, FSlateRect(50, 60, 250, 110), Gold, 10), 100);
	// The box ends at 250 and the strip starts at 256, which leaves a few pixels for soft edges.
	// The tolerance of 40 also counts faint gold as text that has spilled over.
	EXPECT_EQ(CountNear(Picture, FSlateRect(256, 60, 400, 110), Gold, 40), 0);
	Screen->RemoveFromParent();
}

// A line that does not wrap, shorter than its box, stands where its
// justification puts it: at the box's left edge, about its middle, at its
// right edge; one wider than the box starts at its left edge whatever the
// justification.
TEST(Pictures, AShortLineStandsInItsBoxAsItsJustificationSays)
{
	struct FCase
	{
		// A case names the edge that its justification fixes. The other edge depends on how wide
		// the font makes the words, so it is left at -1.
		ETextJustify::Type Justification;
		const TCHAR* Words;
		// Where the ink's left and right edges stand, from the box's left edge,
		// as fractions of the box; -1: not checked, and both -1: about its middle.
		double Left;
		double Right;
	};
	// The last row is centred but wider than its box. It is expected at the left edge, so the
	// beginning of a long line stays readable.
	const FCase Cases[] = {
	    {ETextJustify::Left, TEXT("E  Gather"), 0.0, -1.0},
	    {ETextJustify::Center, TEXT("E  Gather"), -1.0, -1.0},
	    {ETextJustify::Right, TEXT("E  Gather"), -1.0, 1.0},
	    {ETextJustify::Center, TEXT("A line of words far too long to stand in this box"), 0.0, -1.0},
	};
	const FColor White(255, 255, 255);
	for (const FCase& Case : Cases)
	{
		// At this window size one unit is one pixel, so the box's 100 to 500 can be compared with
		// picture columns directly.
		FUITestGame Game(FIntPoint(1080, 1080));
		UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass());
		UCanvasPanel* Canvas = Screen->WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass());
		Screen->WidgetTree->RootWidget = Canvas;
		UTextBlock* Text = Screen->WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass());
		Text->SetFont(FSlateFontInfo(nullptr, 24.0f, FName(TEXT("Regular"))));
		Text->SetText(FText::FromString(Case.Words));
		Text->SetColorAndOpacity(FSlateColor(FLinearColor::White));
		Text->SetJustification(Case.Justification);
		UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Text);
		const double BoxLeft = 100.0;
		const double BoxWidth = 400.0;
		Slot->SetPosition(FVector2D(BoxLeft, 100));
		Slot->SetSize(FVector2D(BoxWidth, 40));
		Screen->AddToViewport();
		Game.Frame();
		FSlateImage Picture;
		ASSERT_TRUE(Game.App().DrawGameWindow(Picture));
		// The columns the ink spans, over the whole width of the picture.
		int32 InkLeft = Picture.Width;
		// The two start values are the wrong way round on purpose: with no ink at all they stay at
		// the picture's width and -1, and the assertion after the loop fails.
		int32 InkRight = -1;
		for (int32 X = 0; X < Picture.Width; ++X)
		{
			// Tests a strip one pixel wide over the box's height. The tolerance of 100 lets
			// softened glyph edges, down to 155 a channel, count as ink. The scan goes across the
			// whole picture so that ink outside the box is found too.
			if (CountNear(Picture, FSlateRect(X, 100, X + 1, 140), White, 100) > 0)
			{
				InkLeft = std::min(InkLeft, X);
				InkRight = std::max(InkRight, X);
			}
		}
		const std::string Named = "justification " + std::to_string(static_cast<int>(Case.Justification)) +
		                          ", " + FString(Case.Words).ToUtf8();
		ASSERT_GE(InkRight, InkLeft) << Named;
		if (Case.Left >= 0.0)
		{
			// A fraction of 0 stands for column 100 and a fraction of 1 for 500. The 4 pixels of
			// slack allow for the blank space that a glyph carries at its sides.
			EXPECT_NEAR(InkLeft, BoxLeft + Case.Left * BoxWidth, 4) << Named;
		}
		if (Case.Right >= 0.0)
		{
			EXPECT_NEAR(InkRight, BoxLeft + Case.Right * BoxWidth, 4) << Named;
		}
		if (Case.Left < 0.0 && Case.Right < 0.0)
		{
			// The middle of the ink should be at 100 + 400 / 2 = 300.
			EXPECT_NEAR((InkLeft + InkRight) / 2.0, BoxLeft + BoxWidth / 2.0, 3) << Named;
		}
		Screen->RemoveFromParent();
	}
}

TEST(Pictures, TexturesComeFromPictureFilesAndRenderTargetsFromSceneCaptures)
{
	FUITestGame Game(FIntPoint(1080, 1080));
	FScratchFolder Folder;
	// A picture beside a texture asset that names it.
	FSlateImage Stripes;
	Stripes.Reset(8, 4);
	for (int32 X = 0; X < 8; ++X)
	{
		for (int32 Y = 0; Y < 4; ++Y)
		{
			// The left four columns are red and the right four blue, so a mirrored or smeared
			// texture would show when the image is drawn below.
			Stripes.Pixels[Y * 8 + X] = X < 4 ? FColor(255, 0, 0, 255) : FColor(0, 0, 255, 255);
		}
	}
	// The subfolder has to be there before the picture and the asset file are written into it.
	fs::create_directories(Folder.Path / "Art");
	ASSERT_TRUE(FImageUtils::SaveImageAsPng(Stripes, Folder.File("Art/stripes.png")));
	// The stream is a temporary that is closed at the end of the statement, so the asset file is
	// complete before LoadObject looks for it. The picture is named relative to the asset's own
	// folder.
	std::ofstream(Folder.Path / "Art" / "T_Stripes.json")
	    << R"({"Class": "/Script/Engine.Texture2D", "Properties": {"Source": "stripes.png"}})";
	// Makes the scratch folder answer for paths under /Game/, so /Game/Art/T_Stripes is found as
	// Art/T_Stripes.json. The overlay is kept in a shared registry and is set again below once the
	// texture has its pixels.
	FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString(Folder.Path.string().c_str()));
	UTexture2D* Texture = LoadObject<UTexture2D>(nullptr, TEXT("/Game/Art/T_Stripes.T_Stripes"));
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 8) << "read from the picture on first use";
	EXPECT_EQ(Texture->GetSizeY(), 4);
	ASSERT_TRUE(Texture->HasPixels());
	FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString());
	// The same picture read directly, without an asset that names it.
	UTexture2D* FromFile = FImageUtils::ImportFileAsTexture2D(Folder.File("Art/stripes.png"));
	ASSERT_NE(FromFile, nullptr);
	EXPECT_EQ(FromFile->GetSizeX(), 8);

	// A camera that draws a red block into a render target.
	ATestViewCamera* Camera =
	    Game.World->SpawnActor<ATestViewCamera>(FVector(-600.0, 0.0, 100.0), FRotator::ZeroRotator);
	USceneCaptureComponent2D* Capture = NewObject<USceneCaptureComponent2D>(Camera);
	Capture->SetupAttachment(Camera->GetRootComponent());
	// The component is created at run time, so it has to be registered with the world before it
	// can capture.
	Capture->RegisterComponent();
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->InitAutoFormat(64, 64);
	Capture->TextureTarget = Target;
	ATestBlock* Block = Game.World->SpawnActor<ATestBlock>(FVector(0.0, 0.0, 100.0), FRotator::ZeroRotator);
	Block->Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cube.Cube")));
	Block->Mesh->SetVectorParameterValueOnMaterials(FName(TEXT("Color")), FVector(1.0, 0.0, 0.0));
	// Draws into the target at this point, so no frame has to pass before the pixels are read.
	Capture->CaptureScene();
	TArray<FColor> Filmed;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Filmed));
	// Row 32, column 32 of the 64 x 64 target. Red needs to exceed 60 and not reach 255, because
	// the shading of the block isn't what is tested here.
	const FColor Centre = Filmed[32 * 64 + 32];
	EXPECT_GT(Centre.R, 60);
	EXPECT_LT(Centre.G, 20);

	// Both shown by images: the texture's halves and the target's picture.
	UUserWidget* Screen = CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass());
	UCanvasPanel* Canvas = Screen->WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass());
	Screen->WidgetTree->RootWidget = Canvas;
	// Shows either kind of resource at 160 x 80. The texture covers 100 to 260 across with its
	// colours meeting at 180, so columns 120 and 240 are safely on either side.
	const auto Show = [&](UObject* Resource, FVector2D Position)
	{
		UImage* Image = Screen->WidgetTree->ConstructWidget<UImage>(UImage::StaticClass());
		Image->SetBrushResourceObject(Resource);
		Image->SetDesiredSizeOverride(FVector2D(160, 80));
		UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Image);
		Slot->SetPosition(Position);
		Slot->SetAutoSize(true);
	};
	Show(Texture, FVector2D(100, 100));
	Show(Target, FVector2D(400, 100));
	Screen->AddToViewport();
	Game.Frame();
	FSlateImage Picture;
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture));
	EXPECT_TRUE(Near(Picture.GetPixel(120, 140), FColor(255, 0, 0), 2))
	    << Describe(Picture.GetPixel(120, 140));
	EXPECT_TRUE(Near(Picture.GetPixel(240, 140), FColor(0, 0, 255), 2))
	    << Describe(Picture.GetPixel(240, 140));
	// The middle of the second image, 400 + 160 / 2 = 480 across, must match the pixel read back
	// from the target. Scaling it to a different shape is why the tolerance is 6.
	EXPECT_TRUE(Near(Picture.GetPixel(480, 140), Centre, 6)) << Describe(Picture.GetPixel(480, 140));
	Screen->RemoveFromParent();
	// Destroyed after the screen that showed them has left the viewport, so that no image is still
	// drawn from them.
	Texture->ConditionalBeginDestroy();
	FromFile->ConditionalBeginDestroy();
	Target->ConditionalBeginDestroy();
}

TEST(Pictures, TheScreenshotConsoleCommandWritesTheNamedFile)
{
	FUITestGame Game(FIntPoint(320, 200));
	FScratchFolder Folder;
	const FString File = Folder.File("console.png");
	// The file name follows the command after a space. Like the direct request, the command leaves
	// the picture to the next frame, so the file is read after Game.Frame().
	EXPECT_TRUE(
	    IConsoleManager::Get().ProcessUserConsoleInput(*(TEXT("Screenshot ") + File), *GLog, Game.World));
	Game.Frame();
	FSlateImage Picture;
	ASSERT_TRUE(FImageUtils::LoadImageFile(File, Picture));
	// The picture has the size of the game window that was asked for, with no scaling.
	EXPECT_EQ(Picture.Width, 320);
	EXPECT_EQ(Picture.Height, 200);
}
