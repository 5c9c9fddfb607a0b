// One frame of the launcher's window painted as the window paints it while
// the progress is unknown (30 frames a second): with the banner scaled once
// for the DPI, beside the same frame scaling the banner in every paint, and
// the frame without the banner. At 96 and 144 DPI.

#include "window/WindowBanner.h"
#include "window/WindowPainter.h"

#include <benchmark/benchmark.h>

namespace
{
enum class BannerKind
{
	Prepared,
	ScaledEachFrame,
	None,
};

void PaintFrame(benchmark::State& State, BannerKind Kind)
{
	const int Dpi = static_cast<int>(State.range(0));
	vdl::WindowFrame Frame;
	Frame.dpi = Dpi;
	Frame.width = vdl::ScaleLength(vdl::kWindowWidth, Dpi);
	Frame.height = vdl::ScaleLength(vdl::kWindowHeight, Dpi);
	Frame.state.release = u"0.1.25";
	Frame.state.headline = u"Checking what is installed";
	Frame.state.detail = u"412 of 800 file(s)";
	cairo_surface_t* Original = vdl::DecodeBanner(vdl::BannerPng());
	cairo_surface_t* Prepared = vdl::BannerAtDpi(Original, Dpi);
	cairo_surface_t* Banner = Kind == BannerKind::Prepared          ? Prepared
	                          : Kind == BannerKind::ScaledEachFrame ? Original
	                                                                : nullptr;
	cairo_surface_t* Target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Frame.width, Frame.height);
	for (auto _ : State)
	{
		Frame.counter = (Frame.counter + 1) % 240;
		cairo_t* Cr = cairo_create(Target);
		benchmark::DoNotOptimize(vdl::PaintWindow(Cr, Frame, Banner));
		cairo_destroy(Cr);
	}
	cairo_surface_destroy(Target);
	cairo_surface_destroy(Prepared);
	cairo_surface_destroy(Original);
}

void BM_WindowFrame(benchmark::State& State)
{
	PaintFrame(State, BannerKind::Prepared);
}
void BM_WindowFrameScalingTheBannerEachTime(benchmark::State& State)
{
	PaintFrame(State, BannerKind::ScaledEachFrame);
}
void BM_WindowFrameWithoutBanner(benchmark::State& State)
{
	PaintFrame(State, BannerKind::None);
}
BENCHMARK(BM_WindowFrame)->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameScalingTheBannerEachTime)->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameWithoutBanner)->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond);
} // namespace
