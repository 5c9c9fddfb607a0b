#pragma once

// Running a program of the game as a whole process for a test: started in a
// scratch project folder (its working folder), its log read from
// Saved/Logs/<Program>.log, waited on with a deadline, stopped with a signal.

#include "ProgramText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace VandrelProgramTests
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a test waits for one step of a program (a line in its log, a
// frame in its window): long enough for a program built with a sanitizer on a
// machine busy with other builds, so that only a broken run gets near it.
constexpr auto Deadline = 120s;

inline std::string ReadFile(const fs::path& Path)
{
	std::ifstream Stream(Path);
	std::stringstream Text;
	Text << Stream.rdbuf();
	return Text.str();
}

class FProgram
{
public:
	// The program gets this process's environment without a display (so that no
	// window opens on a developer's desktop), with Environment ("NAME=value")
	// set over it: a DISPLAY there gives it one. Its HTTP requests reach
	// loopback only: any other host goes to a proxy on a closed loopback port
	// (refused at once), so that an address of the shipped configuration that
	// the test pointed at no fake is never looked up or reached.
	FProgram(const std::string& InName, const char* Executable, const fs::path& ProjectDir,
	         const std::vector<std::string>& Arguments, const std::vector<std::string>& Environment = {})
	    : Name(InName), Project(ProjectDir)
	{
		std::vector<std::string> Variables;
		const auto Named = [](const std::string& Entry, const std::string& Name)
		{ return Entry.rfind(Name + "=", 0) == 0; };
		std::vector<std::string> Given = {"http_proxy=http://127.0.0.1:9", "https_proxy=http://127.0.0.1:9",
		                                  "no_proxy=localhost,127.0.0.0/8,::1"};
		Given.insert(Given.end(), Environment.begin(), Environment.end());
		for (char** Each = environ; *Each != nullptr; ++Each)
		{
			const std::string Entry(*Each);
			bool bReplaced = Named(Entry, "DISPLAY") || Named(Entry, "WAYLAND_DISPLAY");
			for (const char* Proxy : {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy", "NO_PROXY"})
			{
				bReplaced = bReplaced || Named(Entry, Proxy);
			}
			for (const std::string& Set : Given)
			{
				bReplaced = bReplaced || Named(Entry, Set.substr(0, Set.find('=')));
			}
			if (!bReplaced)
			{
				Variables.push_back(Entry);
			}
		}
		for (const std::string& Set : Given)
		{
			std::erase_if(Variables, [&](const std::string& Entry)
			              { return Named(Entry, Set.substr(0, Set.find('='))); });
			Variables.push_back(Set);
		}
		std::vector<char*> Envp;
		for (std::string& Variable : Variables)
		{
			Envp.push_back(Variable.data());
		}
		Envp.push_back(nullptr);
		std::vector<std::string> Words{Executable};
		Words.insert(Words.end(), Arguments.begin(), Arguments.end());
		std::vector<char*> Argv;
		for (std::string& Word : Words)
		{
			Argv.push_back(Word.data());
		}
		Argv.push_back(nullptr);
		// A log left by an earlier run of the same program must not answer for this one.
		fs::remove(LogFile());
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		const std::string Output = (Project / (Name + ".out")).string();
		posix_spawn_file_actions_addopen(&Actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&Actions, 1, 2);
		// The project folder is the working folder: it holds Config/, so Content/ and Saved/ are its own.
		posix_spawn_file_actions_addchdir_np(&Actions, Project.c_str());
		const int Error = posix_spawn(&Pid, Executable, &Actions, nullptr, Argv.data(), Envp.data());
		posix_spawn_file_actions_destroy(&Actions);
		if (Error != 0)
		{
			Pid = -1;
		}
	}
	~FProgram()
	{
		if (Pid > 0 && !bExited)
		{
			kill(Pid, SIGKILL);
			waitpid(Pid, nullptr, 0);
		}
	}

	bool Started() const { return Pid > 0; }
	fs::path LogFile() const { return Project / "Saved" / "Logs" / (Name + ".log"); }
	std::string Log() const { return ReadFile(LogFile()); }
	std::string Output() const { return ReadFile(Project / (Name + ".out")); }

	// Waits until the log holds Text, or the program has ended, or the deadline passed.
	bool WaitForLog(const std::string& Text) { return WaitForLog(Text, 1); }
	// The same, until the log holds Text at least Times times.
	bool WaitForLog(const std::string& Text, size_t Times)
	{
		return WaitUntil([&] { return CountOf(Log(), Text) >= Times; });
	}
	// The same for what it printed (its standard output and error).
	bool WaitForOutput(const std::string& Text, size_t Times = 1)
	{
		return WaitUntil([&] { return CountOf(Output(), Text) >= Times; });
	}
	// Waits until Holds, or the program has ended, or the deadline passed; whether it holds.
	template <typename FHolds> bool WaitUntil(const FHolds& Holds)
	{
		const auto End = std::chrono::steady_clock::now() + Deadline;
		while (std::chrono::steady_clock::now() < End)
		{
			if (Holds())
			{
				return true;
			}
			if (Poll())
			{
				return Holds();
			}
			std::this_thread::sleep_for(20ms);
		}
		return false;
	}
	// Waits for the program to end; its exit code, or -1 when it did not end
	// by the deadline or ended by a signal.
	int WaitForExit()
	{
		const auto End = std::chrono::steady_clock::now() + Deadline;
		while (!Poll() && std::chrono::steady_clock::now() < End)
		{
			std::this_thread::sleep_for(20ms);
		}
		return bExited && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
	}
	// Whether the program has ended.
	bool Ended() { return Poll(); }
	// Waits at most For for the program to end; whether it has.
	bool WaitForExitWithin(std::chrono::milliseconds For)
	{
		const auto End = std::chrono::steady_clock::now() + For;
		while (!Poll() && std::chrono::steady_clock::now() < End)
		{
			std::this_thread::sleep_for(5ms);
		}
		return bExited;
	}
	void Signal(int Number) const { kill(Pid, Number); }
	pid_t GetPid() const { return Pid; }

private:
	bool Poll()
	{
		if (!bExited && waitpid(Pid, &Status, WNOHANG) == Pid)
		{
			bExited = true;
		}
		return bExited;
	}

	std::string Name;
	fs::path Project;
	pid_t Pid = -1;
	int Status = 0;
	bool bExited = false;
};

// The back-end's address once it listens, or empty by the deadline.
inline std::string WaitForBackendAddress(const FProgram& Services)
{
	for (const auto Until = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < Until;)
	{
		if (std::string Address = BackendReadyAddress(Services.Output()); !Address.empty())
		{
			return Address;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return std::string();
}

// The names of the threads of a running process that do not block Signal: a
// signal sent to the process may be handed to any of them. Read from
// /proc/<pid>/task/<tid>/ (status: SigBlk, a hexadecimal mask, bit n-1 for
// signal n; comm: the name).
inline std::vector<std::string> ThreadsNotBlocking(pid_t Pid, int Signal)
{
	std::vector<std::string> Open;
	std::error_code Error;
	for (const fs::directory_entry& Task :
	     fs::directory_iterator("/proc/" + std::to_string(Pid) + "/task", Error))
	{
		std::ifstream Status(Task.path() / "status");
		std::string Line;
		while (std::getline(Status, Line))
		{
			if (Line.rfind("SigBlk:", 0) == 0 &&
			    (std::stoull(Line.substr(7), nullptr, 16) & (1ull << (Signal - 1))) == 0)
			{
				std::string Name = ReadFile(Task.path() / "comm");
				Open.push_back(Name.substr(0, Name.find('\n')));
			}
		}
	}
	return Open;
}

// The port a host's ready line names (", listening on UDP port <n>"); 0 when none.
inline int ReadyPort(const std::string& Log)
{
	const std::string Mark = "listening on UDP port ";
	const size_t At = Log.find(Mark);
	return At == std::string::npos ? 0 : std::atoi(Log.c_str() + At + Mark.size());
}

// The engine's own content beside a project's, as the checkout holds it: the
// basic shapes (the placeholder body, the flash material) and the effects
// plug-in's templates, which the programs load from <project>/Engine/.
inline void CopyEngineContent(const fs::path& Project)
{
	const fs::path Engine("Engine");
	for (const fs::path& Content : {Engine / "Content", Engine / "Plugins" / "Niagara" / "Content"})
	{
		fs::create_directories(Project / Content.parent_path());
		fs::copy(fs::path(VANDREL_PROJECT_DIR) / Content, Project / Content, fs::copy_options::recursive);
	}
}

// A scratch project: the real configuration, the test maps, the engine's
// content, its own Saved/.
inline fs::path MakeProject(const std::string& Name)
{
	const fs::path Project =
	    fs::temp_directory_path() / ("vandrel-programs-" + Name + "-" + std::to_string(::getpid()));
	fs::remove_all(Project);
	fs::create_directories(Project / "Config");
	fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Config", Project / "Config", fs::copy_options::recursive);
	fs::copy(fs::path(VANDREL_FIXTURE_DIR) / "Content", Project / "Content", fs::copy_options::recursive);
	CopyEngineContent(Project);
	std::ofstream(Project / "Config" / "DefaultEngine.ini", std::ios::app)
	    << "\n[/Script/EngineSettings.GameMapsSettings]\n"
	       "GameDefaultMap=/Game/Maps/Arena\n"
	       "ServerDefaultMap=/Game/Maps/Arena\n";
	return Project;
}

// The local back-end's arguments for a test's game project Game: a new
// database there (Game/backend.db) from the checkout's seed, the checkout's
// content or the bundle folder Content, and its token files in Game/tokens.
inline std::vector<std::string> GameBackendArguments(const fs::path& Game,
                                                     const fs::path& Content = fs::path(VANDREL_PROJECT_DIR) /
                                                                               "backend" / "content")
{
	const fs::path Seed = fs::path(VANDREL_PROJECT_DIR) / "backend" / "seed" / "seed.json";
	return {"--db",        (Game / "backend.db").string(),
	        "--port",      "0",
	        "--content",   Content.string(),
	        "--seed-file", Seed.string(),
	        "--tokens",    (Game / "tokens").string()};
}

// Game's content client pointed at the local back-end at Address.
inline void UseContentAt(const fs::path& Game, const std::string& Address)
{
	std::ofstream(Game / "Config" / "DefaultGame.ini", std::ios::app)
	    << "\n[/Script/VandrelNet.VandrelContentClient]\nBaseUrl=\"" << Address << "/api/content\"\n";
}

// A scratch project as the game ships it: the real configuration and content,
// the engine's content, its own Saved/; the default maps are the game's.
inline fs::path MakeGameProject(const std::string& Name)
{
	const fs::path Project =
	    fs::temp_directory_path() / ("vandrel-game-" + Name + "-" + std::to_string(::getpid()));
	fs::remove_all(Project);
	fs::create_directories(Project);
	fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Config", Project / "Config", fs::copy_options::recursive);
	fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Content", Project / "Content", fs::copy_options::recursive);
	CopyEngineContent(Project);
	return Project;
}
// A pixel of a picture, and the box that holds a set of them (empty until
// the first is added).
struct FPoint
{
	int X = 0;
	int Y = 0;
};

struct FBox
{
	int Left = 1 << 30;
	int Top = 1 << 30;
	int Right = -1;
	int Bottom = -1;
	void Add(int X, int Y)
	{
		Left = std::min(Left, X);
		Top = std::min(Top, Y);
		Right = std::max(Right, X);
		Bottom = std::max(Bottom, Y);
	}
	bool Holds(int X, int Y) const { return X >= Left && X <= Right && Y >= Top && Y <= Bottom; }
	int Width() const { return Right - Left + 1; }
	int Height() const { return Bottom - Top + 1; }
	double CentreX() const { return (Left + Right) / 2.0; }
};

inline FBox BoxOf(const std::vector<FPoint>& Points)
{
	FBox Box;
	for (const FPoint& Point : Points)
	{
		Box.Add(Point.X, Point.Y);
	}
	return Box;
}

} // namespace VandrelProgramTests
