#pragma once

// Bringing a development client in as a player does: keys typed into the
// sign-in card in its window, then a click on PLAY. The client runs in a window
// on a virtual display with LogVandrelUI at Verbose (the play screen's line);
// each step waits, with a deadline, for what the client's log says it is
// ready for, and says why when it gives up. Shared by the whole-process tests
// (ProgramRoad.h) and the main job's driver (VandrelRoadDriver).

#include "ProgramDesktopSupport.h"

#include <cmath>
#include <functional>

namespace VandrelProgramDesktop
{
// The client's window on the display, and where its log is written.
class FCardDriver
{
public:
	FCardDriver(std::string InDisplay, fs::path InLog, std::function<bool()> InAlive)
	    : DisplayName(std::move(InDisplay)), LogFile(std::move(InLog)), Alive(std::move(InAlive))
	{
	}

	// Why the last step failed.
	const std::string& Why() const { return Reason; }

	// The client's log holds Text at least Times times; false when the client
	// ended or the deadline passed first.
	bool WaitForLine(const std::string& Text, size_t Times = 1)
	{
		const auto End = std::chrono::steady_clock::now() + ToolDeadline;
		size_t Seen = 0;
		while (std::chrono::steady_clock::now() < End)
		{
			if ((Seen = Count(Text)) >= Times)
			{
				return true;
			}
			if (!Alive())
			{
				return Fail("the client ended before its log said \"" + Text + "\"" + Tally(Seen, Times));
			}
			std::this_thread::sleep_for(20ms);
		}
		return Fail("the client's log did not say \"" + Text + "\"" + Tally(Seen, Times) + " within " +
		            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(ToolDeadline).count()) +
		            " s");
	}

	// Signs in on the card: the e-mail box has the keyboard once the card is
	// shown; Tab to the password, Enter submits. Done when the play screen
	// shows a character.
	bool SignIn(const std::string& Email, const std::string& Password)
	{
		return SignInUntil(Email, Password, "LogVandrelUI: Verbose: play screen: '");
	}

	// Signs in as SignIn does; done when the client's log says Ready (for an
	// account of several characters, the select screen's ": character select
	// ready").
	bool SignInUntil(const std::string& Email, const std::string& Password, const std::string& Ready)
	{
		// The window is looked for only once the program has said it opened:
		// SDL may replace the first X window it makes, and keys typed into that
		// one are lost. The card gives its e-mail box the keyboard when it is
		// built, and keys wait in the window's queue until a frame reads them.
		if (!WaitForLine("LogSlate: Display: window: VandrelDev opened") ||
		    !WaitForLine(": login screen ready, offering sign-in") || !FocusWindow())
		{
			return false;
		}
		if (!Tool({"type", "--delay", "20", Email}) || !Tool({"key", "--delay", "50", "Tab"}) ||
		    !TypeFromFile(Password) || !Tool({"key", "--delay", "50", "Return"}))
		{
			return false;
		}
		return WaitForLine(Ready);
	}

	// Clicks PLAY where the window shows its face. Done when the client says it
	// travels.
	bool PressPlay()
	{
		return ClickWhere(FindPlay, "PLAY") && WaitForLine("LogVandrelUI: play screen: PLAY pressed") &&
		       WaitForLine("LogVandrelUI: main menu: travelling to zone ");
	}

	// PLAY's face on the play screen: the PlayButton tint, linear (0.6, 0.23, 0).
	static std::optional<FFillBox> FindPlay(const FWindowPicture& Shown)
	{
		const std::optional<FFillBox> Box = FindFill(Shown, Tint(0.6, 0.23, 0.0), 10, 100);
		return Box && Box->Right >= Box->Left + 40 ? Box : std::nullopt;
	}

	// Reads the window until Find finds a box in it, then clicks the box's
	// middle; What names it when it fails.
	bool ClickWhere(const std::function<std::optional<FFillBox>(const FWindowPicture&)>& Find,
	                const std::string& What)
	{
		if (Target == 0 && !FocusWindow())
		{
			return false;
		}
		Display* X = XOpenDisplay(DisplayName.c_str());
		if (X == nullptr)
		{
			return Fail("the display " + DisplayName + " could not be opened");
		}
		std::optional<FFillBox> Box;
		FWindowPicture Shown;
		for (const auto End = std::chrono::steady_clock::now() + ToolDeadline;
		     !Box && std::chrono::steady_clock::now() < End && Alive();)
		{
			if (ReadWindow(X, Target, Shown))
			{
				Box = Find(Shown);
			}
			if (!Box)
			{
				std::this_thread::sleep_for(50ms);
			}
		}
		XCloseDisplay(X);
		if (!Box)
		{
			return Fail("the window showed no " + What);
		}
		return Tool({"mousemove", "--window", std::to_string(Target), std::to_string(Box->CentreX()),
		             std::to_string(Box->CentreY()), "click", "1"});
	}

	// A tint of the interface (linear) as the window shows it (0xRRGGBB).
	static uint32_t Tint(double Red, double Green, double Blue)
	{
		return static_cast<uint32_t>(SrgbByte(Red)) << 16 | static_cast<uint32_t>(SrgbByte(Green)) << 8 |
		       static_cast<uint32_t>(SrgbByte(Blue));
	}

	unsigned long GetWindow() const { return Target; }

private:
	static int SrgbByte(double Linear)
	{
		const double Encoded =
		    Linear <= 0.0031308 ? Linear * 12.92 : 1.055 * std::pow(Linear, 1.0 / 2.4) - 0.055;
		return static_cast<int>(std::lround(std::clamp(Encoded, 0.0, 1.0) * 255.0));
	}

	size_t Count(const std::string& Text) const
	{
		std::ifstream Stream(LogFile);
		std::stringstream Whole;
		Whole << Stream.rdbuf();
		const std::string Log = Whole.str();
		size_t Found = 0;
		for (size_t At = Log.find(Text); At != std::string::npos; At = Log.find(Text, At + Text.size()))
		{
			++Found;
		}
		return Found;
	}

	bool Fail(const std::string& Text)
	{
		Reason = Text;
		return false;
	}
	// " 3 times (seen 2)" for a line looked for more than once.
	static std::string Tally(size_t Seen, size_t Times)
	{
		return Times > 1 ? " " + std::to_string(Times) + " times (seen " + std::to_string(Seen) + ")" : "";
	}

	bool Tool(std::vector<std::string> Arguments)
	{
		Arguments.insert(Arguments.begin(), "/usr/bin/xdotool");
		if (!RunTool(Arguments, DisplayName))
		{
			std::string Words;
			for (const std::string& Word : Arguments)
			{
				Words += (Words.empty() ? "" : " ") + Word;
			}
			return Fail("the tool failed: " + Words);
		}
		return true;
	}

	// Types Text read by the tool from a file of this process's own, so that it
	// shows on no command line (a password).
	bool TypeFromFile(const std::string& Text)
	{
		const fs::path File =
		    fs::temp_directory_path() / ("vandrel-typed-" + std::to_string(::getpid()) + ".txt");
		fs::remove(File);
		const int Descriptor = ::open(File.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
		if (Descriptor < 0)
		{
			return Fail("no file could be made to type from at " + File.string());
		}
		const bool bWritten =
		    ::write(Descriptor, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
		::close(Descriptor);
		const bool bTyped = bWritten && Tool({"type", "--delay", "20", "--file", File.string()});
		fs::remove(File);
		return bWritten ? bTyped : Fail("the text to type could not be written to " + File.string());
	}

	// The window takes the keyboard once the window system has mapped it.
	bool FocusWindow()
	{
		std::string Seen;
		for (const auto End = std::chrono::steady_clock::now() + ToolDeadline;
		     std::chrono::steady_clock::now() < End && Alive();)
		{
			Seen =
			    RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^VandrelDev$"},
			            DisplayName)
			        .value_or("");
			if (!Seen.empty())
			{
				Target = std::stoul(Seen);
				if (RunTool({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(Target)},
				            DisplayName))
				{
					return true;
				}
			}
			std::this_thread::sleep_for(50ms);
		}
		return Fail("no VandrelDev window could be given the keyboard (found: '" + Seen + "')");
	}

	std::string DisplayName;
	fs::path LogFile;
	std::function<bool()> Alive;
	std::string Reason;
	unsigned long Target = 0;
};
} // namespace VandrelProgramDesktop
