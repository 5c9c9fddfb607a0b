// The launcher's window in whole runs of the real launcher (its test build)
// against the loopback bucket, on a virtual X server of the test's own: found,
// hovered, clicked and dragged with xdotool, and looked at in the pictures it
// writes of each state it shows and as the X server shows it. Each click and
// state is waited for in the launcher's log, never for a set time.
#include "FakeBucket.h"
#include "LauncherInstall.h"
#include "ReleaseFixture.h"
#include "TestSupport.h"
#include "VirtualDesktop.h"
#include "WaitUntil.h"
#include "window/WindowBanner.h"
#include "window/WindowPainter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vdl::test
{
namespace
{

constexpr auto kDeadline = std::chrono::seconds(60);
const std::string kTitle = "Vandrel Launcher";

bool Has(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

// A picture the window wrote, as its log line names it.
struct WrittenPicture
{
	std::string path;
	std::string words;
	Picture pixels;
};

// The first picture whose words are exactly `words`, waited for.
std::optional<WrittenPicture> WaitForPicture(const LauncherInstall& install, const std::string& words)
{
	std::optional<WrittenPicture> found;
	WaitUntil(
	    [&]
	    {
		    const std::string log = install.Log();
		    const std::string marker = "window: picture ";
		    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1))
		    {
			    const size_t end = log.find("\r\n", at);
			    const std::string line = log.substr(at, end - at);
			    const size_t path = line.find(" written to ");
			    const size_t colon = line.find(": ", path);
			    if (path == std::string::npos || colon == std::string::npos ||
			        line.substr(colon + 2) != words)
			    {
				    continue;
			    }
			    const std::string file = line.substr(path + 12, colon - path - 12);
			    if (std::optional<Picture> pixels = ReadPng(file))
			    {
				    found = WrittenPicture{file, words, std::move(*pixels)};
				    return true;
			    }
		    }
		    return false;
	    },
	    kDeadline);
	return found;
}

bool WaitForLog(const LauncherInstall& install, const std::string& part)
{
	return WaitUntil([&] { return Has(install.Log(), part); }, kDeadline);
}

// Text pixels of a failure's red, or of the green of a run going on, as the
// letters' edges blend them into the ground; and pixels of a progress bar.
bool Reddish(uint32_t p)
{
	return static_cast<int>(p >> 16) - static_cast<int>((p >> 8) & 0xFF) > 30;
}

bool Greenish(uint32_t p)
{
	return static_cast<int>((p >> 8) & 0xFF) - static_cast<int>(p >> 16) > 30;
}

bool OfABar(uint32_t p)
{
	return p == 0x141618 || p == 0x3A332A || p == 0x29403E;
}

// Where the window is on the screen and its size, as "W x H at X, Y".
std::string Placed(const VirtualDesktop& desktop, unsigned long window)
{
	const std::optional<VirtualDesktop::Geometry> g = desktop.WindowGeometry(window);
	return g ? std::to_string(g->width) + " x " + std::to_string(g->height) + " at " + std::to_string(g->x) +
	               ", " + std::to_string(g->y)
	         : "nowhere";
}

// The share of a grid of points where the two pictures agree within 2 a channel.
double Agreement(const Picture& a, const Picture& b)
{
	if (a.width != b.width || a.height != b.height)
	{
		return 0.0;
	}
	int same = 0;
	int points = 0;
	for (int y = 3; y < a.height; y += 17)
	{
		for (int x = 3; x < a.width; x += 19)
		{
			++points;
			same += b.Near(x, y, a.At(x, y), 2) ? 1 : 0;
		}
	}
	return static_cast<double>(same) / points;
}

// The colour of the banner picture's own ridge below its middle, where it is
// opaque and even.
uint32_t BannerRidge()
{
	cairo_surface_t* banner = DecodeBanner(BannerPng());
	if (banner == nullptr)
	{
		return 0;
	}
	cairo_surface_flush(banner);
	const unsigned char* data = cairo_image_surface_get_data(banner);
	const uint32_t pixel =
	    reinterpret_cast<const uint32_t*>(data + 330 * cairo_image_surface_get_stride(banner))[420];
	cairo_surface_destroy(banner);
	return pixel & 0xFFFFFF;
}

class LauncherWindowRun : public ::testing::Test
{
protected:
	LauncherWindowRun() : install(bucket.Url(""))
	{
		std::filesystem::copy_file(VANDREL_LAUNCHER_STUB_EXE, Browser());
	}

	std::string Browser() const { return scratch.Join("browser"); }

	// The runs show their window on the desktop, write their pictures into
	// the scratch folder and open links with the stub. A file held back
	// half-way is not cut for its slowness while the test clicks (the floor
	// rate's window is ten minutes).
	void ShowOn(const VirtualDesktop& desktop)
	{
		install.SetExtraEnvironment(
		    {"DISPLAY=" + desktop.Name(), "VANDREL_TEST_WINDOW_PICTURES=" + scratch.Join("pictures"),
		     "VANDREL_TEST_LINK_OPENER=" + Browser(), "VANDREL_TEST_FLOOR_WINDOW_MS=600000"});
	}

	// Whether the stub recorded a start of this program with these arguments.
	bool Started(const std::string& program, const std::string& arguments) const
	{
		const std::string record = ReadBytes(install.StubRecord());
		return Has(record, "start " + program + " | cwd=") && Has(record, "| args=" + arguments + " |");
	}

	ScratchFolder scratch;
	FakeBucket bucket;
	LauncherInstall install;
};

// An update shown in the window from its first state to the game's start:
// the bar stops at three quarters while the second file is held back, and
// there the buttons and the link light up under the mouse, the link opens the
// release's page, the minimise button and a drag are answered; then the
// download finishes, the window shows the new release and the game starts.
TEST_F(LauncherWindowRun, AnUpdateIsClickedThroughToTheGamesStart)
{
	VirtualDesktop desktop;
	ASSERT_TRUE(desktop.Ready()) << "Xvfb (package xvfb) did not start";
	Release release;
	release.chunks = {{"pak_a.pak", std::string(131072, 'a')}, {"pak_b.pak", std::string(131072, 'b')}};
	release.Publish(bucket);
	const std::string chunks = "/client/chunks/" + release.version + "/";
	// The first file waits for the patch notes to be read, so the link is
	// offered by the time the bar stops; the second stops half-way.
	bucket.Set(chunks + "pak_a.pak",
	           Script{.body = release.chunks[0].content, .rangeAware = true, .holdAfterBytes = 0});
	bucket.Set(chunks + "pak_b.pak",
	           Script{.body = release.chunks[1].content, .rangeAware = true, .holdAfterBytes = 65536});
	bucket.Set("/patch-notes.json",
	           {200,
	            {},
	            "{\"schema\":1,\"patches\":[{\"version\":\"0.1.25\",\"highlights\":[{\"title\":\"Harbour "
	            "quests\"}]}]}"});
	std::filesystem::create_directories(install.Data(""));
	WriteBytes(install.Data("last-release"), "0.1.24\r\n");
	ShowOn(desktop);
	const std::string link = bucket.Url("/patch-notes/0.1.25");

	std::unique_ptr<RunningProgram> launcher = install.Start({});
	ASSERT_TRUE(
	    WaitForLog(install, "window: opened, 760 x 460 at 96 dpi, on " + desktop.Name() + " (x11)\r\n"))
	    << install.Log();
	const unsigned long window = desktop.FindWindow(kTitle);
	ASSERT_NE(window, 0u) << "xdotool found no window titled " << kTitle;
	// Centred on the 1600 x 900 screen.
	EXPECT_EQ(Placed(desktop, window), "760 x 460 at 420, 220");

	// The first state: the bar's position unknown, a block moving in it.
	const std::optional<WrittenPicture> checking = WaitForPicture(install, "bar moving");
	ASSERT_TRUE(checking.has_value()) << install.Log();
	EXPECT_GT(checking->pixels.Count(151, 344, 609, 351, 0x29403E), 0);

	ASSERT_TRUE(WaitForLog(install, "patch notes: read the document, 1 patch(es) in it\r\n"))
	    << install.Log();
	bucket.Release(chunks + "pak_a.pak");
	const std::optional<WrittenPicture> stopped = WaitForPicture(install, "bar at 0.750, link shown");
	ASSERT_TRUE(stopped.has_value()) << install.Log();
	const Picture& p = stopped->pixels;
	ASSERT_EQ(p.width, 760);
	ASSERT_EQ(p.height, 460);
	// The banner's ridge, the bar filled to 343 of its 458 inner pixels with
	// the last 24 lit, "stable" in green and the link in the footer.
	EXPECT_TRUE(p.Near(380, 191, BannerRidge(), 2)) << std::hex << p.At(380, 191);
	EXPECT_EQ(p.At(160, 347), 0x29403Eu);
	EXPECT_EQ(p.At(470, 347), 0x4B645Eu);
	EXPECT_EQ(p.At(493, 347), 0x4B645Eu);
	EXPECT_EQ(p.At(494, 347), 0x141618u);
	EXPECT_GT(p.CountWhere(600, 426, 736, 448, Greenish), 5);
	EXPECT_GT(p.Count(330, 426, 430, 448, 0xF9F6E8, 12), 10);
	// The X server shows what was painted.
	double agreed = 0.0;
	WaitUntil(
	    [&]
	    {
		    const std::optional<Picture> shown = desktop.ReadWindow(window);
		    agreed = shown ? Agreement(p, *shown) : 0.0;
		    return agreed > 0.99;
	    },
	    kDeadline);
	EXPECT_GT(agreed, 0.99) << "share of sampled points alike on the screen and in " << stopped->path;

	// The close button lights under the mouse, then the minimise button.
	ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", std::to_string(window), "728", "26"}));
	std::optional<WrittenPicture> lit = WaitForPicture(install, "bar at 0.750, link shown, close lit");
	ASSERT_TRUE(lit.has_value()) << install.Log();
	EXPECT_EQ(lit->pixels.At(708, 12), 0x141618u);
	EXPECT_EQ(lit->pixels.At(728, 26), 0xF9F6E8u);
	EXPECT_EQ(lit->pixels.At(684, 26), 0xA5A298u);
	ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", std::to_string(window), "684", "26"}));
	lit = WaitForPicture(install, "bar at 0.750, link shown, minimise lit");
	ASSERT_TRUE(lit.has_value()) << install.Log();
	EXPECT_EQ(lit->pixels.At(664, 12), 0x141618u);
	EXPECT_EQ(lit->pixels.At(684, 26), 0xF9F6E8u);
	EXPECT_EQ(lit->pixels.At(728, 26), 0xA5A298u);
	EXPECT_NE(lit->pixels.At(708, 12), 0x141618u);

	// The link lights, and a click on it opens the release's page.
	ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", std::to_string(window), "380", "437"}));
	ASSERT_TRUE(WaitForPicture(install, "bar at 0.750, link shown, link lit").has_value()) << install.Log();
	ASSERT_TRUE(desktop.Xdotool({"click", "1"}));
	EXPECT_TRUE(WaitForLog(install, "window: opening " + link + " with " + Browser() + "\r\n"))
	    << install.Log();
	EXPECT_TRUE(WaitUntil([&] { return Started(Browser(), link); }, kDeadline))
	    << ReadBytes(install.StubRecord());

	ASSERT_TRUE(
	    desktop.Xdotool({"mousemove", "--window", std::to_string(window), "684", "26", "click", "1"}));
	EXPECT_TRUE(WaitForLog(install, "window: minimised at the player's asking\r\n")) << install.Log();

	// Picked up anywhere else, the window follows the mouse.
	ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", std::to_string(window), "300", "300", "mousedown",
	                             "1", "mousemove_relative", "--sync", "40", "30", "mouseup", "1"}));
	EXPECT_TRUE(WaitForLog(install, "window: moved to 460, 250\r\n")) << install.Log();
	EXPECT_EQ(Placed(desktop, window), "760 x 460 at 460, 250");

	// The rest of the second file: the update ends, the window greets the new
	// release and goes, and the game starts.
	bucket.Release(chunks + "pak_b.pak");
	const std::optional<WrittenPicture> done = WaitForPicture(install, "done, link shown");
	ASSERT_TRUE(done.has_value()) << install.Log();
	EXPECT_EQ(done->pixels.CountWhere(150, 343, 610, 352, OfABar), 0);
	EXPECT_GT(done->pixels.CountWhere(600, 426, 736, 448, Greenish), 5);
	const ProcessResult r = launcher->Wait(kDeadline);
	EXPECT_EQ(r.exitCode, 0) << r.output << install.Log();
	const std::string log = install.Log();
	EXPECT_TRUE(Has(log, "  Update complete\r\n")) << log;
	EXPECT_TRUE(Has(log, "  Updated to Patch 0.1.25\r\n")) << log;
	EXPECT_FALSE(Has(log, "window: closed")) << log;
	EXPECT_TRUE(install.GameStarted());
	EXPECT_TRUE(Started(install.Game(), "")) << ReadBytes(install.StubRecord());
	EXPECT_EQ(ReadBytes(install.Content("pak_b.pak")), release.chunks[1].content);
	// The window shows, and the console prints, nothing on standard output.
	EXPECT_FALSE(Has(r.output, "Update complete")) << r.output;
}

// Closing the window while a file downloads stops the run: the window goes at
// once, the download ends at its next piece, nothing starts, and what arrived
// is kept for the next run.
TEST_F(LauncherWindowRun, ClosingTheWindowDuringADownloadStopsTheRun)
{
	VirtualDesktop desktop;
	ASSERT_TRUE(desktop.Ready()) << "Xvfb (package xvfb) did not start";
	Release release;
	release.chunks = {{"pak_a.pak", std::string(131072, 'a')}, {"pak_b.pak", std::string(131072, 'b')}};
	release.Publish(bucket);
	const std::string held = "/client/chunks/" + release.version + "/pak_b.pak";
	bucket.Set(held, Script{.body = release.chunks[1].content, .rangeAware = true, .holdAfterBytes = 65536});
	ShowOn(desktop);

	std::unique_ptr<RunningProgram> launcher = install.Start({});
	ASSERT_TRUE(WaitForPicture(install, "bar at 0.750").has_value()) << install.Log();
	const unsigned long window = desktop.FindWindow(kTitle);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(
	    desktop.Xdotool({"mousemove", "--window", std::to_string(window), "728", "26", "click", "1"}));
	ASSERT_TRUE(WaitForLog(install, "window: closed with its close button; the run stops\r\n"))
	    << install.Log();
	EXPECT_TRUE(WaitUntil([&] { return !desktop.IsShown(window); }, kDeadline)) << "the window stayed";

	bucket.Release(held);
	const ProcessResult r = launcher->Wait(kDeadline);
	EXPECT_EQ(r.exitCode, 1) << r.output << install.Log();
	const std::string log = install.Log();
	EXPECT_TRUE(Has(log, "report queued: cancelled player_closed")) << log;
	EXPECT_FALSE(Has(log, "handing off to")) << log;
	EXPECT_FALSE(Started(install.Game(), ""));
	EXPECT_FALSE(Exists(install.Content("pak_b.pak")));
	EXPECT_GE(ReadBytes(install.Content("pak_b.pak.part")).size(), 65536u);
	EXPECT_EQ(ReadBytes(install.Content("pak_a.pak")), release.chunks[0].content);
}

// On a desktop scaled to 144 DPI the window and all it draws are half as large
// again; a failure keeps it open, its headline red and the bar gone, until
// the player closes it.
TEST_F(LauncherWindowRun, AtTheDesktopsScaleAFailureWaitsForTheClose)
{
	VirtualDesktop desktop("Xft.dpi:\t144\n");
	ASSERT_TRUE(desktop.Ready()) << "Xvfb (package xvfb) did not start";
	install.RemoveGame(); // and the channel answers 404: nothing to fall back to
	ShowOn(desktop);

	std::unique_ptr<RunningProgram> launcher = install.Start({});
	ASSERT_TRUE(WaitForLog(install, "window: opened, 1140 x 690 at 144 dpi, on " + desktop.Name()))
	    << install.Log();
	const unsigned long window = desktop.FindWindow(kTitle);
	ASSERT_NE(window, 0u);
	EXPECT_EQ(Placed(desktop, window), "1140 x 690 at 230, 105");

	const std::optional<WrittenPicture> failed = WaitForPicture(install, "failed");
	ASSERT_TRUE(failed.has_value()) << install.Log();
	const Picture& p = failed->pixels;
	ASSERT_EQ(p.width, 1140);
	ASSERT_EQ(p.height, 690);
	EXPECT_GT(p.CountWhere(90, 439, 1050, 487, Reddish), 40); // the headline
	EXPECT_EQ(p.CountWhere(225, 514, 915, 528, OfABar), 0);   // no bar
	EXPECT_GT(p.CountWhere(900, 639, 1116, 672, Reddish), 5); // "stopped"
	EXPECT_EQ(p.CountWhere(900, 639, 1116, 672, Greenish), 0);
	EXPECT_TRUE(Has(install.Log(), "FAILED: There is no game installed")) << install.Log();

	// It waits for the player: still shown, the run not ended.
	EXPECT_TRUE(desktop.IsShown(window));
	EXPECT_FALSE(Has(install.Log(), "  exit ")) << install.Log();
	ASSERT_TRUE(desktop.Xdotool({"mousemove", "--window", std::to_string(window), "1092", "39"}));
	const std::optional<WrittenPicture> lit = WaitForPicture(install, "failed, close lit");
	ASSERT_TRUE(lit.has_value()) << install.Log();
	EXPECT_EQ(lit->pixels.At(1061, 17), 0x141618u);
	EXPECT_EQ(lit->pixels.At(1092, 39), 0xF9F6E8u);
	EXPECT_EQ(lit->pixels.At(1100, 47), 0xF9F6E8u);
	ASSERT_TRUE(desktop.Xdotool({"click", "1"}));
	const ProcessResult r = launcher->Wait(kDeadline);
	EXPECT_EQ(r.exitCode, 1) << r.output << install.Log();
	EXPECT_TRUE(Has(install.Log(), "window: closed with its close button; the run stops\r\n"))
	    << install.Log();
	EXPECT_FALSE(install.GameStarted());
}

// Without a desktop, on a display that cannot be reached, or with -console,
// the run shows itself on the console and goes on as ever.
TEST_F(LauncherWindowRun, TheConsoleShowsTheRunWithoutAWindow)
{
	VirtualDesktop desktop;
	ASSERT_TRUE(desktop.Ready()) << "Xvfb (package xvfb) did not start";
	Release release;
	release.chunks = {{"pak_a.pak", "content a"}};
	release.Publish(bucket);
	const struct
	{
		const char* name;
		std::vector<std::string> environment;
		std::vector<std::string> arguments;
		std::string logged;
	} cases[] = {
	    {"no display", {}, {}, "window: none opens (there is no display); the console shows the run\r\n"},
	    {"a display that is not there", {"DISPLAY=:65000"}, {}, "window: none opens (SDL "},
	    {"the switch", {"DISPLAY=" + desktop.Name()}, {"-console"}, ""},
	};
	for (const auto& c : cases)
	{
		LauncherInstall fresh(bucket.Url(""));
		WriteBytes(fresh.Content("pak_a.pak"), "content a");
		fresh.SetExtraEnvironment(c.environment);
		const ProcessResult r = fresh.Run(c.arguments, kDeadline);
		EXPECT_EQ(r.exitCode, 0) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "Vandrel Launcher 0.1.25\n  Checking for updates\n")) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  Up to date\n    Starting Vandrel\n")) << c.name << r.output;
		const std::string log = fresh.Log();
		EXPECT_FALSE(Has(log, "window: opened")) << c.name << log;
		EXPECT_EQ(Has(log, "window: "), !c.logged.empty()) << c.name << log;
		EXPECT_TRUE(c.logged.empty() || Has(log, c.logged)) << c.name << log;
		EXPECT_TRUE(fresh.GameStarted()) << c.name;
	}
	EXPECT_EQ(desktop.FindWindow(kTitle, 0), 0u);
}

} // namespace
} // namespace vdl::test
