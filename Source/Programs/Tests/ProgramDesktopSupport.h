#pragma once

// A desktop for a program's window in a test or a driver: a virtual X server
// of its own, the X tools run on it (xdotool), and the window's pixels as the
// X server holds them. Uses no part of the engine, so that a small driver
// program can share it with the tests.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macros that would take the test framework's and the test support's
// names of the same spelling; nothing here uses them.
#undef Bool
#undef None
#undef Status

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace VandrelProgramDesktop
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a step on the desktop may take (a window shown, a line in the
// program's log, a tool's run): long enough for a program built with a
// sanitizer on a machine busy with other builds, so that only a broken run
// gets near it.
constexpr auto ToolDeadline = 120s;

// Waits for a process to end by the deadline; its exit code, or -1 (killed).
inline int WaitOrKill(pid_t Pid, std::chrono::steady_clock::time_point End)
{
	int ExitStatus = 0;
	while (std::chrono::steady_clock::now() < End)
	{
		if (waitpid(Pid, &ExitStatus, WNOHANG) == Pid)
		{
			return WIFEXITED(ExitStatus) ? WEXITSTATUS(ExitStatus) : -1;
		}
		std::this_thread::sleep_for(10ms);
	}
	kill(Pid, SIGKILL);
	waitpid(Pid, &ExitStatus, 0);
	return -1;
}

// A virtual X server of its own, on a display number it picks itself.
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
		                                  "1600x900x24",   "-nolisten",  "tcp", "-noreset"};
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
		// The server writes its display number once it takes connections.
		std::string Number;
		const auto End = std::chrono::steady_clock::now() + ToolDeadline;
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
			WaitOrKill(Pid, std::chrono::steady_clock::now() + ToolDeadline);
		}
	}
	FVirtualDisplay(const FVirtualDisplay&) = delete;
	FVirtualDisplay& operator=(const FVirtualDisplay&) = delete;

	bool Ready() const { return !Name.empty(); }
	const std::string& GetName() const { return Name; }

private:
	pid_t Pid = -1;
	std::string Name;
};

// Runs a tool (xdotool) on the display; its standard output, or nothing when it failed.
inline std::optional<std::string> RunTool(const std::vector<std::string>& Arguments,
                                          const std::string& Display)
{
	const fs::path Output =
	    fs::temp_directory_path() / ("vandrel-tool-" + std::to_string(::getpid()) + ".out");
	std::vector<std::string> Words = Arguments;
	std::vector<char*> Argv;
	for (std::string& Word : Words)
	{
		Argv.push_back(Word.data());
	}
	Argv.push_back(nullptr);
	std::string DisplayVariable = "DISPLAY=" + Display;
	char* Envp[] = {DisplayVariable.data(), nullptr};
	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	posix_spawn_file_actions_addopen(&Actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t Pid = -1;
	const int Error = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), Envp);
	posix_spawn_file_actions_destroy(&Actions);
	if (Error != 0)
	{
		return std::nullopt;
	}
	const int Code = WaitOrKill(Pid, std::chrono::steady_clock::now() + ToolDeadline);
	std::ifstream Stream(Output);
	std::stringstream Text;
	Text << Stream.rdbuf();
	Stream.close();
	fs::remove(Output);
	if (Code != 0)
	{
		return std::nullopt;
	}
	return Text.str();
}

// This process's sanitizer options without leak checking, for a program that
// opens a desktop window: SDL loads libdbus for the desktop session and unloads
// it at exit with a kilobyte of the library's own state left, which a leak
// checker can neither free nor name. Every other program run checks for leaks.
inline std::string SanitizerOptionsWithoutLeakChecks()
{
	const char* Options = std::getenv("ASAN_OPTIONS");
	std::string Text = Options != nullptr ? Options : "";
	const size_t At = Text.find("detect_leaks=1");
	if (At != std::string::npos)
	{
		Text.replace(At, 14, "detect_leaks=0");
	}
	else
	{
		Text += Text.empty() ? "detect_leaks=0" : ":detect_leaks=0";
	}
	return "ASAN_OPTIONS=" + Text;
}

// A window's pixels, row by row, as 0xRRGGBB.
struct FWindowPicture
{
	int Width = 0;
	int Height = 0;
	std::vector<uint32_t> Pixels;

	uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
	static int Red(uint32_t Pixel) { return static_cast<int>((Pixel >> 16) & 0xFF); }
	static int Green(uint32_t Pixel) { return static_cast<int>((Pixel >> 8) & 0xFF); }
	static int Blue(uint32_t Pixel) { return static_cast<int>(Pixel & 0xFF); }
};

// The window's pixels as the X server holds them.
inline bool ReadWindow(Display* X, Window Target, FWindowPicture& Out)
{
	XWindowAttributes Attributes;
	if (XGetWindowAttributes(X, Target, &Attributes) == 0)
	{
		return false;
	}
	XImage* Image = XGetImage(X, Target, 0, 0, static_cast<unsigned>(Attributes.width),
	                          static_cast<unsigned>(Attributes.height), AllPlanes, ZPixmap);
	if (Image == nullptr)
	{
		return false;
	}
	const auto Channel = [](unsigned long Pixel, unsigned long Mask)
	{
		int Shift = 0;
		while (Mask != 0 && (Mask & 1UL) == 0)
		{
			Mask >>= 1;
			++Shift;
		}
		return static_cast<uint32_t>(((Pixel >> Shift) & Mask) * 255UL / (Mask == 0 ? 1UL : Mask));
	};
	Out.Width = Attributes.width;
	Out.Height = Attributes.height;
	Out.Pixels.assign(static_cast<size_t>(Out.Width) * Out.Height, 0);
	for (int Y = 0; Y < Attributes.height; ++Y)
	{
		for (int X0 = 0; X0 < Attributes.width; ++X0)
		{
			const unsigned long Pixel = XGetPixel(Image, X0, Y);
			Out.Pixels[static_cast<size_t>(Y) * Out.Width + X0] = Channel(Pixel, Image->red_mask) << 16 |
			                                                      Channel(Pixel, Image->green_mask) << 8 |
			                                                      Channel(Pixel, Image->blue_mask);
		}
	}
	XDestroyImage(Image);
	return true;
}

// The box of the rows that hold a long run of one fill (a button's face: the
// letters on it are short runs): left, top, right, bottom, or nothing.
struct FFillBox
{
	int Left = 0;
	int Top = 0;
	int Right = -1;
	int Bottom = -1;
	int CentreX() const { return (Left + Right) / 2; }
	int CentreY() const { return (Top + Bottom) / 2; }
};
inline std::optional<FFillBox> FindFill(const FWindowPicture& Picture, uint32_t Fill, int Tolerance,
                                        int RowRun)
{
	FFillBox Box{Picture.Width, Picture.Height, -1, -1};
	for (int Y = 0; Y < Picture.Height; ++Y)
	{
		int First = -1;
		int Last = -1;
		int Count = 0;
		for (int X = 0; X < Picture.Width; ++X)
		{
			const uint32_t Pixel = Picture.At(X, Y);
			if (std::abs(FWindowPicture::Red(Pixel) - FWindowPicture::Red(Fill)) <= Tolerance &&
			    std::abs(FWindowPicture::Green(Pixel) - FWindowPicture::Green(Fill)) <= Tolerance &&
			    std::abs(FWindowPicture::Blue(Pixel) - FWindowPicture::Blue(Fill)) <= Tolerance)
			{
				First = First < 0 ? X : First;
				Last = X;
				++Count;
			}
		}
		if (Count > RowRun)
		{
			Box.Left = std::min(Box.Left, First);
			Box.Right = std::max(Box.Right, Last);
			Box.Top = std::min(Box.Top, Y);
			Box.Bottom = std::max(Box.Bottom, Y);
		}
	}
	if (Box.Right < Box.Left)
	{
		return std::nullopt;
	}
	return Box;
}
// A bar drawn in a row of a picture: its fill from Left up to FillEnd (the
// first column past the fill), then its ground up to Right (the first
// column past the bar).
struct FBarRun
{
	int Left = 0;
	int FillEnd = 0;
	int Right = 0;
	int Row = 0;
	double Fraction() const { return Right > Left ? double(FillEnd - Left) / double(Right - Left) : 0.0; }
};
// The widest bar of the picture: a run of Fill followed, within two columns
// (the fill's softened edge), by a run of Ground at least MinGround wide,
// within Tolerance of each channel.
inline std::optional<FBarRun> WidestBar(const FWindowPicture& Picture, uint32_t Fill, uint32_t Ground,
                                        int Tolerance, int MinGround)
{
	const auto Near = [Tolerance](uint32_t Pixel, uint32_t Want)
	{
		return std::abs(FWindowPicture::Red(Pixel) - FWindowPicture::Red(Want)) <= Tolerance &&
		       std::abs(FWindowPicture::Green(Pixel) - FWindowPicture::Green(Want)) <= Tolerance &&
		       std::abs(FWindowPicture::Blue(Pixel) - FWindowPicture::Blue(Want)) <= Tolerance;
	};
	std::optional<FBarRun> Widest;
	for (int Y = 0; Y < Picture.Height; ++Y)
	{
		int X = 0;
		while (X < Picture.Width)
		{
			if (!Near(Picture.At(X, Y), Fill))
			{
				++X;
				continue;
			}
			const int Left = X;
			while (X < Picture.Width && Near(Picture.At(X, Y), Fill))
			{
				++X;
			}
			const int FillEnd = X;
			int GroundStart = FillEnd;
			while (GroundStart < std::min(FillEnd + 3, Picture.Width) &&
			       !Near(Picture.At(GroundStart, Y), Ground))
			{
				++GroundStart;
			}
			int Right = GroundStart;
			while (Right < Picture.Width && Near(Picture.At(Right, Y), Ground))
			{
				++Right;
			}
			if (Right - GroundStart >= MinGround && (!Widest || Right - Left > Widest->Right - Widest->Left))
			{
				// The softened edge counts as filled as far as it is lit.
				Widest = FBarRun{Left, GroundStart, Right, Y};
			}
		}
	}
	return Widest;
}
// The boxes of a row of buttons of one fill between the rows Top and Bottom
// (the footer's, say), left to right: a column belongs to a button when the
// fill shows anywhere in it, so the letters on a face do not split it.
inline std::vector<FFillBox> FillColumns(const FWindowPicture& Picture, uint32_t Fill, int Tolerance, int Top,
                                         int Bottom)
{
	std::vector<FFillBox> Boxes;
	for (int X = 0; X < Picture.Width; ++X)
	{
		int First = -1;
		int Last = -1;
		for (int Y = std::max(Top, 0); Y <= std::min(Bottom, Picture.Height - 1); ++Y)
		{
			const uint32_t Pixel = Picture.At(X, Y);
			if (std::abs(FWindowPicture::Red(Pixel) - FWindowPicture::Red(Fill)) <= Tolerance &&
			    std::abs(FWindowPicture::Green(Pixel) - FWindowPicture::Green(Fill)) <= Tolerance &&
			    std::abs(FWindowPicture::Blue(Pixel) - FWindowPicture::Blue(Fill)) <= Tolerance)
			{
				First = First < 0 ? Y : First;
				Last = Y;
			}
		}
		if (First < 0)
		{
			continue;
		}
		if (!Boxes.empty() && Boxes.back().Right == X - 1)
		{
			FFillBox& Box = Boxes.back();
			Box.Right = X;
			Box.Top = std::min(Box.Top, First);
			Box.Bottom = std::max(Box.Bottom, Last);
		}
		else
		{
			Boxes.push_back(FFillBox{X, First, X, Last});
		}
	}
	return Boxes;
}
} // namespace VandrelProgramDesktop
