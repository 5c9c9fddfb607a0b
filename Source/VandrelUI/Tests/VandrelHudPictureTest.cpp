// A picture of the HUD in a real window under a virtual X display after a
// scripted turn: a refused swing, a chat line from another player and the
// pawn brought down. The pixels in the arranged boxes of the errors line, the
// ash line and the last chat block carry each text's ink, and the boxes around
// them do not.

#include "VandrelHudTestGame.h"

#include "Components/TextBlock.h"
#include "Framework/Application/DesktopWindow.h"
#include "ImageUtils.h"
#include "Rendering/SlateImage.h"
#include "UnrealClient.h"
#include "VandrelAttackResult.h"
#include "VandrelCharacter.h"
#include "VandrelChatRecords.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace
{
namespace fs = std::filesystem;

// A virtual X server of the test's own, on a display number it picks itself;
// waited for with a deadline, stopped (and reaped) at the end.
class FVirtualDisplay
{
public:
	FVirtualDisplay()
	{
		int Pipe[2];
		if (pipe(Pipe) != 0)
		{
			return;
		}
		const std::string Fd = std::to_string(Pipe[1]);
		std::vector<std::string> Words = {"/usr/bin/Xvfb", "-displayfd", Fd,    "-screen", "0",
		                                  "1920x1080x24",  "-nolisten",  "tcp", "-noreset"};
		std::vector<char*> Argv;
		for (std::string& Word : Words)
		{
			Argv.push_back(Word.data());
		}
		Argv.push_back(nullptr);
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
		posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
		if (posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ) != 0)
		{
			Pid = -1;
		}
		posix_spawn_file_actions_destroy(&Actions);
		close(Pipe[1]);
		std::string Number;
		const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		pollfd Wait = {Pipe[0], POLLIN, 0};
		while (Pid > 0 && std::chrono::steady_clock::now() < End && Number.find('\n') == std::string::npos)
		{
			if (poll(&Wait, 1, 100) > 0)
			{
				char Buffer[32];
				const ssize_t Count = read(Pipe[0], Buffer, sizeof(Buffer));
				if (Count <= 0)
				{
					break;
				}
				Number.append(Buffer, static_cast<size_t>(Count));
			}
		}
		close(Pipe[0]);
		if (Number.find('\n') != std::string::npos)
		{
			Name = ":" + Number.substr(0, Number.find('\n'));
		}
	}
	~FVirtualDisplay()
	{
		if (Pid > 0)
		{
			kill(Pid, SIGTERM);
			int Status = 0;
			waitpid(Pid, &Status, 0);
		}
	}

	bool Ready() const { return !Name.empty(); }
	const std::string& GetName() const { return Name; }

private:
	pid_t Pid = -1;
	std::string Name;
};

// DISPLAY set for the test's life, then put back.
class FDisplayVariable
{
public:
	explicit FDisplayVariable(const std::string& Value)
	{
		if (const char* Old = std::getenv("DISPLAY"))
		{
			Previous = Old;
			bHad = true;
		}
		setenv("DISPLAY", Value.c_str(), 1);
	}
	~FDisplayVariable()
	{
		if (bHad)
		{
			setenv("DISPLAY", Previous.c_str(), 1);
		}
		else
		{
			unsetenv("DISPLAY");
		}
	}

private:
	std::string Previous;
	bool bHad = false;
};

bool Near(const FColor& Got, const FColor& Want, int32 Tolerance)
{
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}

int32 CountNear(const FSlateImage& Image, const FSlateRect& Box, const FColor& Want)
{
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			if (X >= 0 && Y >= 0 && X < Image.Width && Y < Image.Height)
			{
				Count += Near(Image.GetPixel(X, Y), Want, 6) ? 1 : 0;
			}
		}
	}
	return Count;
}

FSlateRect RectOf(const UWidget* Widget)
{
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

// The same box moved by (X, Y).
FSlateRect Moved(const FSlateRect& Box, double X, double Y)
{
	return FSlateRect(Box.Left + X, Box.Top + Y, Box.Right + X, Box.Bottom + Y);
}
} // namespace

TEST(VandrelHudPicture, EachTextOfAScriptedTurnIsDrawnWhereTheLayoutPutIt)
{
	FVirtualDisplay Display;
	ASSERT_TRUE(Display.Ready()) << "Xvfb (package xvfb) did not start";
	FDisplayVariable Variable(Display.GetName());
#if defined(__SANITIZE_ADDRESS__)
	// The window (SDL, and the libdbus and X libraries it loads and unloads
	// again) keeps a little memory for the life of the process, which the leak
	// check cannot name once those libraries are gone. It looks away for this
	// one windowed game; every other test of the HUD runs under it.
	__lsan::ScopedDisabler SystemLibrariesKeepWhatTheyOpen;
#endif
	FVandrelHudTestGame Game({{"ErrorsFrameLines", "3"},
	                          {"ErrorsFrameHoldSeconds", "100"},
	                          {"ErrorsFrameFadeSeconds", "0.5"},
	                          {"ErrorsFrameFadePower", "3"}},
	                         {{"respawn_delay_seconds", "10"}, {"respawn_health_fraction", "0.5"}});
	ASSERT_NE(Game.Pawn, nullptr);
	ASSERT_TRUE(UE::UI::OpenDesktopWindowIfPossible(TEXT("VandrelUITests")));
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);

	FVandrelAttackResult Swing;
	Swing.Reason = FName(TEXT("out_of_range"));
	Game.Controller->ClientAttackAnswered(Swing);
	FVandrelChatLine Line;
	Line.Channel = FName(TEXT("zone"));
	Line.Sender = TEXT("Sigrun");
	Line.Text = TEXT("the stew is on by the harbour");
	Game.Controller->ClientChatLine(Line);
	Game.Pawn->SetStats({{FName(TEXT("health")), 100.0f}});
	Game.Pawn->Revive(0.0);
	Game.Frame(3);
	ASSERT_EQ(Str(Hud->HudRefusalText->GetText().ToString()),
	          "You have fallen. You wake at the landing in 10 seconds.");
	ASSERT_EQ(Str(Hud->HudErrorsLine0->GetText().ToString()), "Out of range.");
	ASSERT_EQ(Str(Hud->ChatLine7->GetText().ToString()), "Sigrun: the stew is on by the harbour");

	const fs::path Folder = fs::temp_directory_path() / ("vandrel-hud-picture-" + std::to_string(::getpid()));
	fs::create_directories(Folder);
	const FString File((Folder / "hud.png").string().c_str());
	FScreenshotRequest::RequestScreenshot(File, true, false);
	Game.Frame();
	FSlateImage Picture;
	const bool bLoaded = FImageUtils::LoadImageFile(File, Picture);
	fs::remove_all(Folder);
	ASSERT_TRUE(bLoaded);
	ASSERT_EQ(Picture.Width, 1920);
	ASSERT_EQ(Picture.Height, 1080);

	const FColor Red(0xFF, 0x1A, 0x1A);
	const FColor Ash(0xA9, 0xA7, 0xA1);
	const FSlateRect Errors = RectOf(Hud->HudErrorsLine0);
	const FSlateRect Fallen = RectOf(Hud->HudRefusalText);
	const FSlateRect Chat = RectOf(Hud->ChatLine7);
	EXPECT_GT(CountNear(Picture, Errors, Red), 20);
	EXPECT_EQ(CountNear(Picture, Moved(Errors, 0, -60), Red), 0);
	EXPECT_EQ(CountNear(Picture, Moved(Errors, 0, 120), Red), 0);
	EXPECT_GT(CountNear(Picture, Fallen, Ash), 20);
	EXPECT_EQ(CountNear(Picture, Moved(Fallen, 0, -80), Ash), 0);
	EXPECT_EQ(CountNear(Picture, Fallen, Red), 0);
	EXPECT_GT(CountNear(Picture, Chat, Ash), 20);
	EXPECT_EQ(CountNear(Picture, Moved(Chat, Chat.Right - Chat.Left + 600, 0), Ash), 0);
}
