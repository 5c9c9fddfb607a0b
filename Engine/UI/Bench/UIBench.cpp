// The interface's frame for a screen of 300 widgets with text at 1920 × 1080:
// layout, paint and drawing to a picture, beside the bare cairo and pango
// calls that draw the same boxes and texts (the peer); and a frame in which
// nothing changed.

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "VandrelTestDriver.h"
#include "Widgets/SViewport.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32 Rows = 75; // four widgets a row: border, row box, swatch, text
constexpr int32 Width = 1920;
constexpr int32 Height = 1080;

// The two wordings differ, so flipping bAlternate between frames hands each row a text it does not
// already have.
FString RowText(int32 Row, bool bAlternate)
{
	return FString::Printf(TEXT("Row %02d: %s"), Row,
	                       bAlternate ? TEXT("the tide is in; the reed beds are closed")
	                                  : TEXT("the tide is out; the reed beds are open"));
}

// Sets up the engine objects and a screen of 75 rows, and takes them down again. It writes the
// global GEngine and creates the shared Slate application, so two of these must not live at once;
// each benchmark holds one as a local, built outside the timed loop.
struct FBenchScreen
{
	FBenchScreen()
	{
		GEngine = NewObject<UEngine>();
		FSlateApplication::Create();
		GameInstance = NewObject<UGameInstance>();
		Viewport = UGameViewportClient::CreateGameViewport(GEngine, GameInstance);
		Viewport->SetViewportSize(Width, Height);
		// AddToViewport asks for the viewport widget through this same function, so the screen
		// later lands in the one made here.
		UE::UI::GetOrCreateViewportWidget(Viewport);
		// The game instance is the owner, so no player is needed. AddToViewport looks for a
		// viewport through the world and then falls back to GEngine->GameViewport.
		Screen = CreateWidget<UUserWidget>(GameInstance, UUserWidget::StaticClass());
		UVerticalBox* Column = Screen->WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass());
		Screen->WidgetTree->RootWidget = Column;
		for (int32 Row = 0; Row < Rows; ++Row)
		{
			UBorder* Back = Screen->WidgetTree->ConstructWidget<UBorder>(UBorder::StaticClass());
			Back->Background.TintColor = FSlateColor(FLinearColor(0.05f, 0.1f, 0.2f, 1.0f));
			Back->SetPadding(FMargin(2.0f, 0.0f));
			UHorizontalBox* Line =
			    Screen->WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass());
			UImage* Swatch = Screen->WidgetTree->ConstructWidget<UImage>(UImage::StaticClass());
			FSlateBrush Brush;
			// The brush has no picture, only a size and a tint; the peer fills the same 10 × 10
			// square.
			Brush.ImageSize = FVector2D(10.0, 10.0);
			Brush.TintColor = FSlateColor(FLinearColor(0.9f, 0.5f, 0.1f, 1.0f));
			Swatch->SetBrush(Brush);
			UTextBlock* Text = Screen->WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass());
			Text->SetFont(FSlateFontInfo(nullptr, 8.0f));
			Text->SetText(FText::FromString(RowText(Row, false)));
			Line->AddChildToHorizontalBox(Swatch)->SetVerticalAlignment(VAlign_Center);
			Line->AddChildToHorizontalBox(Text)->SetPadding(FMargin(4.0f, 0.0f, 0.0f, 0.0f));
			Back->SetContent(Line);
			Column->AddChildToVerticalBox(Back);
			// Kept so that a benchmark can change a row's text by its index.
			Texts.push_back(Text);
		}
		Screen->AddToViewport();
		// One tick before any timing: the first layout is not measured, and the peer finds cached
		// geometry to read.
		FSlateApplication::Get().Tick(0.016f);
	}
	// The screen goes first, because RemoveFromParent may need the viewport through GEngine and
	// the Slate application to hand focus back. Clearing GEngine leaves no pointer to the
	// destroyed engine for the next benchmark.
	~FBenchScreen()
	{
		Screen->RemoveFromParent();
		FSlateApplication::Shutdown();
		GameInstance->ConditionalBeginDestroy();
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
	}

	UGameInstance* GameInstance = nullptr;
	UGameViewportClient* Viewport = nullptr;
	UUserWidget* Screen = nullptr;
	std::vector<UTextBlock*> Texts;
};

// Every text changes: every widget is measured again, laid out, painted and drawn.
void BM_ScreenFrameEverythingChanged(benchmark::State& State)
{
	FBenchScreen Bench;
	FSlateApplication& Application = FSlateApplication::Get();
	// The screen is built with the false wording and the flag flips before use, so even the first
	// iteration changes the texts.
	bool bAlternate = false;
	FSlateImage Picture;
	for (auto _ : State)
	{
		bAlternate = !bAlternate;
		for (int32 Row = 0; Row < Rows; ++Row)
		{
			Bench.Texts[Row]->SetText(FText::FromString(RowText(Row, bAlternate)));
		}
		Application.Tick(0.016f);
		Application.DrawGameWindow(Picture, true);
		// Keeps the compiler from dropping work whose result nothing else reads.
		benchmark::DoNotOptimize(Picture.Pixels.GetData());
	}
	// 75 × 4 + 2 = 302: the rows' widgets plus the column and the user widget itself.
	State.counters["widgets"] = Rows * 4 + 2;
}

// One text changes: only its row is measured again; the rest keeps its sizes.
void BM_ScreenFrameOneTextChanged(benchmark::State& State)
{
	FBenchScreen Bench;
	FSlateApplication& Application = FSlateApplication::Get();
	bool bAlternate = false;
	FSlateImage Picture;
	for (auto _ : State)
	{
		bAlternate = !bAlternate;
		// Row 37, the middle one, so there are unchanged rows above and below it.
		Bench.Texts[Rows / 2]->SetText(FText::FromString(RowText(Rows / 2, bAlternate)));
		Application.Tick(0.016f);
		Application.DrawGameWindow(Picture, true);
		benchmark::DoNotOptimize(Picture.Pixels.GetData());
	}
}

// Layout and paint alone, every text changed, no drawing.
void BM_ScreenLayoutAndPaint(benchmark::State& State)
{
	FBenchScreen Bench;
	FSlateApplication& Application = FSlateApplication::Get();
	bool bAlternate = false;
	for (auto _ : State)
	{
		bAlternate = !bAlternate;
		for (int32 Row = 0; Row < Rows; ++Row)
		{
			Bench.Texts[Row]->SetText(FText::FromString(RowText(Row, bAlternate)));
		}
		// The same work as in BM_ScreenFrameEverythingChanged up to the drawing, so the difference
		// between the two results is the cost of DrawGameWindow.
		Application.Tick(0.016f);
	}
}

// Nothing changed: the frame ticks the widgets and finds nothing to do.
void BM_ScreenFrameNothingChanged(benchmark::State& State)
{
	FBenchScreen Bench;
	FSlateApplication& Application = FSlateApplication::Get();
	for (auto _ : State)
	{
		Application.Tick(0.016f);
	}
}

// The peer: the same boxes and texts with bare cairo and pango calls, into a
// picture of the same size kept from frame to frame and read out the same way.
void BM_BareCairoPangoSameElements(benchmark::State& State)
{
	// The real screen is built only to take positions from its layout. The timed loop below does
	// no box layout of its own, just drawing and text shaping.
	FBenchScreen Bench;
	const FSlateWindowElementList* Elements =
	    FSlateApplication::Get().GetDrawElements(*FSlateApplication::Get().GetGameWindow());
	// Where layout put each row's parts.
	struct FPlace
	{
		double BackX, BackY, BackW, BackH, SwatchX, SwatchY, TextX, TextY;
	};
	std::vector<FPlace> Places;
	for (int32 Row = 0; Row < Rows; ++Row)
	{
		const UTextBlock* Text = Bench.Texts[Row];
		// Two steps up from the text: first the row box, then the border around it.
		const UBorder* Back = Cast<UBorder>(Text->GetParent()->GetParent());
		// The swatch was added to the row box before the text, so it is child 0.
		const UWidget* Swatch = Cast<UHorizontalBox>(Text->GetParent())->GetChildAt(0);
		const FGeometry& B = Back->GetCachedGeometry();
		const FGeometry& S = Swatch->GetCachedGeometry();
		const FGeometry& T = Text->GetCachedGeometry();
		// The values fill FPlace by position, so their order must follow its members.
		Places.push_back({B.GetAbsolutePosition().X, B.GetAbsolutePosition().Y, B.GetAbsoluteSize().X,
		                  B.GetAbsoluteSize().Y, S.GetAbsolutePosition().X, S.GetAbsolutePosition().Y,
		                  T.GetAbsolutePosition().X, T.GetAbsolutePosition().Y});
	}
	benchmark::DoNotOptimize(Elements);
	std::vector<uint32_t> Out(static_cast<size_t>(Width) * Height);
	PangoFontDescription* Font = pango_font_description_from_string("DejaVu Sans");
	// 8 points at 96 dpi are 8 × 96 / 72 = 10.67 pixels; Pango takes absolute sizes in units of
	// 1/1024 pixel, hence PANGO_SCALE.
	pango_font_description_set_absolute_size(Font, 8.0 * 96.0 / 72.0 * PANGO_SCALE);
	bool bAlternate = false;
	cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
	for (auto _ : State)
	{
		bAlternate = !bAlternate;
		cairo_t* Cr = cairo_create(Surface);
		// The opaque gradient covers the full height and width, so it also wipes the frame before
		// and no separate clear is needed.
		cairo_pattern_t* Sky = cairo_pattern_create_linear(0.0, 0.0, 0.0, Height);
		cairo_pattern_add_color_stop_rgb(Sky, 0.0, 0.18, 0.24, 0.33);
		cairo_pattern_add_color_stop_rgb(Sky, 1.0, 0.07, 0.08, 0.1);
		cairo_set_source(Cr, Sky);
		cairo_paint(Cr);
		// This drops only the local reference; the context holds its own for as long as the
		// pattern is its source.
		cairo_pattern_destroy(Sky);
		for (int32 Row = 0; Row < Rows; ++Row)
		{
			const FPlace& Place = Places[static_cast<size_t>(Row)];
			cairo_set_source_rgb(Cr, 0.25, 0.35, 0.48);
			cairo_rectangle(Cr, Place.BackX, Place.BackY, Place.BackW, Place.BackH);
			cairo_fill(Cr);
			cairo_set_source_rgb(Cr, 0.95, 0.74, 0.35);
			cairo_rectangle(Cr, Place.SwatchX, Place.SwatchY, 10.0, 10.0);
			cairo_fill(Cr);
			PangoLayout* Layout = pango_cairo_create_layout(Cr);
			pango_layout_set_font_description(Layout, Font);
			const std::string Text = RowText(Row, bAlternate).ToUtf8();
			// Pango wants UTF-8 and a length in bytes, which is what size() gives.
			pango_layout_set_text(Layout, Text.c_str(), static_cast<int>(Text.size()));
			cairo_set_source_rgb(Cr, 1.0, 1.0, 1.0);
			cairo_move_to(Cr, Place.TextX, Place.TextY);
			pango_cairo_show_layout(Cr, Layout);
			// A new layout is made for every row of every frame, so each must be released here or
			// memory would grow with the iterations.
			g_object_unref(Layout);
		}
		cairo_destroy(Cr);
		// Cairo requires a flush before the pixels are read directly, so that pending drawing has
		// reached them.
		cairo_surface_flush(Surface);
		// One copy is enough because ARGB32 rows of 1920 pixels have no padding: the stride is
		// 1920 × 4 = 7680 bytes.
		std::memcpy(Out.data(), cairo_image_surface_get_data(Surface), Out.size() * sizeof(uint32_t));
		benchmark::DoNotOptimize(Out.data());
	}
	cairo_surface_destroy(Surface);
	pango_font_description_free(Font);
}

BENCHMARK(BM_ScreenFrameEverythingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenFrameOneTextChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenLayoutAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCairoPangoSameElements)->Unit(benchmark::kMillisecond);
// Reported in microseconds, unlike the four above; allow for the factor of 1000 when comparing.
BENCHMARK(BM_ScreenFrameNothingChanged)->Unit(benchmark::kMicrosecond);
} // namespace
