// The development program's pictures and its desktop window, as whole
// processes: headless it writes the picture a switch asks for; under a virtual
// X server (started here, as CI has no display) it opens a window that shows
// the same picture, hands a key typed into it to the game's input, and ends
// with exit code 0 when the window is closed.

#include "ProgramDesktopSupport.h"
#include "ProgramTestSupport.h"

#include "ImageUtils.h"
#include "Rendering/SlateImage.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <poll.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

class ProgramsWindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Project = MakeProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	}
	void TearDown() override { fs::remove_all(Project); }

	fs::path Project;
};

using VandrelProgramDesktop::FVirtualDisplay;
using VandrelProgramDesktop::RunTool;
using VandrelProgramDesktop::SanitizerOptionsWithoutLeakChecks;

// The window's pixels as the X server holds them.
bool ReadWindow(Display* X, Window Target, FSlateImage& Out)
{
	VandrelProgramDesktop::FWindowPicture Picture;
	if (!VandrelProgramDesktop::ReadWindow(X, Target, Picture))
	{
		return false;
	}
	Out.Reset(Picture.Width, Picture.Height);
	for (int Y = 0; Y < Picture.Height; ++Y)
	{
		for (int X0 = 0; X0 < Picture.Width; ++X0)
		{
			const uint32_t Pixel = Picture.At(X0, Y);
			Out.Pixels[Y * Picture.Width + X0] =
			    FColor(static_cast<uint8>(VandrelProgramDesktop::FWindowPicture::Red(Pixel)),
			           static_cast<uint8>(VandrelProgramDesktop::FWindowPicture::Green(Pixel)),
			           static_cast<uint8>(VandrelProgramDesktop::FWindowPicture::Blue(Pixel)), 255);
		}
	}
	return true;
}

// What a window manager sends when the window's close button is pressed.
void AskToClose(Display* X, Window Target)
{
	XEvent Event = {};
	Event.xclient.type = ClientMessage;
	Event.xclient.window = Target;
	Event.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
	Event.xclient.format = 32;
	Event.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
	Event.xclient.data.l[1] = CurrentTime;
	XSendEvent(X, Target, False, NoEventMask, &Event);
	XFlush(X);
}

// The share of a grid of points where the two pictures agree within Tolerance a channel.
double Agreement(const FSlateImage& A, const FSlateImage& B, int32 Tolerance)
{
	int32 Same = 0;
	int32 Points = 0;
	for (int32 Y = 5; Y < A.Height; Y += 23)
	{
		for (int32 X = 5; X < A.Width; X += 29)
		{
			const FColor P = A.GetPixel(X, Y);
			const FColor Q = B.GetPixel(X, Y);
			++Points;
			Same += std::abs(P.R - Q.R) <= Tolerance && std::abs(P.G - Q.G) <= Tolerance &&
			                std::abs(P.B - Q.B) <= Tolerance
			            ? 1
			            : 0;
		}
	}
	return Points > 0 ? static_cast<double>(Same) / Points : 0.0;
}
} // namespace

TEST_F(ProgramsWindowTest, HeadlessTheProgramOpensNoWindowAndWritesThePictureItIsAskedFor)
{
	const fs::path Picture = Project / "Saved" / "start.png";
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Project, {"-ScreenshotAt=1:" + Picture.string()});
	ASSERT_TRUE(Dev.Started());
	ASSERT_TRUE(Dev.WaitForLog("VandrelDev ready: map /Game/Maps/Arena")) << Dev.Log();
	EXPECT_NE(
	    Dev.Log().find(
	        "LogSlate: window: none opens (there is no display); pictures are drawn only when asked for"),
	    std::string::npos)
	    << Dev.Log();
	ASSERT_TRUE(Dev.WaitForLog("LogSlate: Display: picture of the screen written to " + Picture.string() +
	                           " (1280 x 720)"))
	    << Dev.Log();
	FSlateImage Image;
	ASSERT_TRUE(FImageUtils::LoadImageFile(FString(Picture.string().c_str()), Image));
	EXPECT_EQ(Image.Width, 1280);
	EXPECT_EQ(Image.Height, 720);
	// The game view: the sky at the top, something else below where the floor lies.
	const FColor Sky = Image.GetPixel(640, 2);
	EXPECT_GT(Sky.B, Sky.R);
	Dev.Signal(SIGTERM);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
}

TEST_F(ProgramsWindowTest, UnderAVirtualDisplayTheWindowShowsThePictureTakesAKeyAndClosesTheProgram)
{
	FVirtualDisplay Virtual;
	ASSERT_TRUE(Virtual.Ready()) << "Xvfb (package xvfb) did not start";
	const fs::path Picture = Project / "Saved" / "window.png";
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Project,
	             {"-ScreenshotAt=4:" + Picture.string(), "-LogCmds=LogSlate Verbose"},
	             {"DISPLAY=" + Virtual.GetName(), SanitizerOptionsWithoutLeakChecks()});
	ASSERT_TRUE(Dev.Started());
	ASSERT_TRUE(Dev.WaitForLog("LogSlate: Display: window: VandrelDev opened, 1280 x 720, on " +
	                           Virtual.GetName() + " (x11)"))
	    << Dev.Log() << Dev.Output();
	// The window said to have opened is the one the program keeps: a tool that
	// finds it then types into the window that shows the frames.
	const std::optional<std::string> Opened =
	    RunTool({"/usr/bin/xdotool", "search", "--sync", "--name", "^VandrelDev$"}, Virtual.GetName());
	ASSERT_TRUE(Dev.WaitForLog("LogSlate: Display: picture of the screen written to " + Picture.string() +
	                           " (1280 x 720)"))
	    << Dev.Log();
	const std::optional<std::string> Found =
	    RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^VandrelDev$"},
	            Virtual.GetName());
	ASSERT_TRUE(Found.has_value() && !Found->empty()) << "xdotool found no window";
	EXPECT_EQ(Opened, Found) << "one window, found as it opened and after its frames";
	const Window Target = static_cast<Window>(std::stoul(*Found));

	Display* X = XOpenDisplay(Virtual.GetName().c_str());
	ASSERT_NE(X, nullptr);
	// The window shows the picture the program wrote: by then the player stands still on the floor.
	FSlateImage Written;
	ASSERT_TRUE(FImageUtils::LoadImageFile(FString(Picture.string().c_str()), Written));
	FSlateImage Shown;
	double Agreed = 0.0;
	const auto End = std::chrono::steady_clock::now() + Deadline;
	// Frames reach the X server a little after they are drawn: read until they agree.
	while (std::chrono::steady_clock::now() < End && Agreed < 0.99)
	{
		ASSERT_TRUE(ReadWindow(X, Target, Shown));
		ASSERT_EQ(Shown.Width, Written.Width);
		ASSERT_EQ(Shown.Height, Written.Height);
		Agreed = Agreement(Shown, Written, 2);
		if (Agreed < 0.99)
		{
			std::this_thread::sleep_for(50ms);
		}
	}
	EXPECT_GE(Agreed, 0.99) << "share of sampled points alike";

	// A key typed into the window reaches the game's input.
	ASSERT_TRUE(
	    RunTool({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(Target)}, Virtual.GetName()));
	ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "--delay", "50", "p"}, Virtual.GetName()));
	EXPECT_TRUE(Dev.WaitForLog("LogSlate: Verbose: viewport: P pressed went to the game's input"))
	    << Dev.Log();
	EXPECT_TRUE(Dev.WaitForLog("LogSlate: Verbose: viewport: P released went to the game's input"))
	    << Dev.Log();

	AskToClose(X, Target);
	XCloseDisplay(X);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log() << Dev.Output();
	EXPECT_NE(Dev.Log().find("The engine was asked to exit: the window was closed"), std::string::npos)
	    << Dev.Log();
}

// With a window open the program runs the threads of SDL, the X library and
// the widget toolkit besides its own; each of them blocks SIGINT and SIGTERM,
// so that the program's listener ("ExitSignals") hears the signal and the
// program ends cleanly.
TEST_F(ProgramsWindowTest, WithAWindowOpenEveryThreadLeavesTheExitSignalsToTheOneThatHearsThem)
{
	FVirtualDisplay Virtual;
	ASSERT_TRUE(Virtual.Ready()) << "Xvfb (package xvfb) did not start";
	const fs::path Picture = Project / "Saved" / "window.png";
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Project, {"-ScreenshotAt=1:" + Picture.string()},
	             {"DISPLAY=" + Virtual.GetName(), SanitizerOptionsWithoutLeakChecks()});
	ASSERT_TRUE(Dev.Started());
	ASSERT_TRUE(Dev.WaitForLog("LogSlate: Display: window: VandrelDev opened, 1280 x 720, on " +
	                           Virtual.GetName() + " (x11)"))
	    << Dev.Log() << Dev.Output();
	// By the picture, frames with their text have been drawn into the window.
	ASSERT_TRUE(Dev.WaitForLog("LogSlate: Display: picture of the screen written to " + Picture.string() +
	                           " (1280 x 720)"))
	    << Dev.Log();
	for (const int Signal : {SIGINT, SIGTERM})
	{
		// Only the listener may take them: it alone unblocks them, while it waits.
		const std::vector<std::string> Open = ThreadsNotBlocking(Dev.GetPid(), Signal);
		EXPECT_TRUE(Open.empty() || Open == std::vector<std::string>{"ExitSignals"})
		    << "threads that do not block signal " << Signal << ": " << ::testing::PrintToString(Open);
	}
	Dev.Signal(SIGTERM);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log() << Dev.Output();
	EXPECT_NE(Dev.Log().find("LogExit: Shutting down: SIGTERM received"), std::string::npos) << Dev.Log();
}

TEST_F(ProgramsWindowTest, WithADisplayThereNullrhiAndUnattendedOpenNoWindow)
{
	FVirtualDisplay Virtual;
	ASSERT_TRUE(Virtual.Ready()) << "Xvfb (package xvfb) did not start";
	for (const auto& [Switch, Reason] : {std::pair{"-nullrhi", "-nullrhi asks for none"},
	                                     std::pair{"-unattended", "-unattended asks for none"}})
	{
		FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Project, {Switch}, {"DISPLAY=" + Virtual.GetName()});
		ASSERT_TRUE(Dev.Started());
		ASSERT_TRUE(Dev.WaitForLog("VandrelDev ready: map /Game/Maps/Arena")) << Dev.Log();
		EXPECT_NE(Dev.Log().find(std::string("LogSlate: window: none opens (") + Reason +
		                         "); pictures are drawn only when asked for"),
		          std::string::npos)
		    << Dev.Log();
		Dev.Signal(SIGTERM);
		EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	}
}
