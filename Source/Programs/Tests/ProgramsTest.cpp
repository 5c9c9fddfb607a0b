// The executables as whole processes: each starts in a scratch project folder
// (the real configuration plus a fixture map, its Saved/ folder its own),
// writes its ready line, and stops cleanly on a signal, with the shut-down in
// order in its log file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: only a broken run gets near it.
constexpr auto Deadline = 60s;

std::string ReadFile(const fs::path& Path)
{
	std::ifstream Stream(Path);
	std::stringstream Text;
	Text << Stream.rdbuf();
	return Text.str();
}

class FProgram
{
public:
	FProgram(const std::string& InName, const char* Executable, const fs::path& ProjectDir,
	         const std::vector<std::string>& Arguments)
	    : Name(InName), Project(ProjectDir)
	{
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
		const int Error = posix_spawn(&Pid, Executable, &Actions, nullptr, Argv.data(), environ);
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
	bool WaitForLog(const std::string& Text)
	{
		const auto End = std::chrono::steady_clock::now() + Deadline;
		while (std::chrono::steady_clock::now() < End)
		{
			if (Log().find(Text) != std::string::npos)
			{
				return true;
			}
			if (Poll())
			{
				return Log().find(Text) != std::string::npos;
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
	void Signal(int Number) const { kill(Pid, Number); }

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

class ProgramsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
		Project = fs::temp_directory_path() /
		          (std::string("vandrel-programs-") + Info->name() + "-" + std::to_string(::getpid()));
		fs::remove_all(Project);
		fs::create_directories(Project / "Config");
		fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Config", Project / "Config", fs::copy_options::recursive);
		fs::copy(fs::path(VANDREL_FIXTURE_DIR) / "Content", Project / "Content", fs::copy_options::recursive);
		std::ofstream(Project / "Config" / "DefaultEngine.ini", std::ios::app)
		    << "\n[/Script/EngineSettings.GameMapsSettings]\n"
		       "GameDefaultMap=/Game/Maps/Arena\n"
		       "ServerDefaultMap=/Game/Maps/Arena\n";
	}
	void TearDown() override
	{
		if (!HasFailure())
		{
			fs::remove_all(Project);
		}
	}

	// Positions of each line in the log, in order; npos for a missing one.
	static std::vector<size_t> Positions(const std::string& Log, const std::vector<std::string>& Lines)
	{
		std::vector<size_t> Found;
		for (const std::string& Line : Lines)
		{
			Found.push_back(Log.find(Line));
		}
		return Found;
	}

	fs::path Project;
};

TEST_F(ProgramsTest, TheZoneServerRunsItsMapAndStopsCleanlyOnSigterm)
{
	FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project, {"Arena?zone=arena", "-unattended"});
	ASSERT_TRUE(Server.Started());
	ASSERT_TRUE(Server.WaitForLog("VandrelServer ready: map /Game/Maps/Arena, dedicated server, 30 frames a second, "
	                              "unreleased"))
	    << Server.Log() << Server.Output();
	Server.Signal(SIGTERM);
	ASSERT_EQ(Server.WaitForExit(), 0) << Server.Log();

	const std::string Log = Server.Log();
	const std::vector<size_t> Order = Positions(
	    Log, {"LogInit: Modules started: ", "LogInit: Game instance GameInstance started", "VandrelServer ready:",
	          "LogExit: Shutting down: SIGTERM received", "LogExit: World Arena torn down",
	          "LogExit: Game instance shut down", "LogExit: Modules shut down: ", "LogExit: Exiting."});
	for (size_t Index = 0; Index < Order.size(); ++Index)
	{
		ASSERT_NE(Order[Index], std::string::npos) << "line " << Index << " is missing:\n" << Log;
		if (Index > 0)
		{
			EXPECT_LT(Order[Index - 1], Order[Index]) << "line " << Index << " is out of order:\n" << Log;
		}
	}
	// Modules stop in the reverse of their start.
	const auto Listed = [&Log](const std::string& Prefix)
	{
		const size_t Start = Log.find(Prefix) + Prefix.size();
		return Log.substr(Start, Log.find('\n', Start) - Start);
	};
	const std::string Started = Listed("LogInit: Modules started: ");
	const std::string Stopped = Listed("LogExit: Modules shut down: ");
	EXPECT_NE(Started.find("VandrelNet"), std::string::npos) << Started;
	EXPECT_LT(Started.find("VandrelCore"), Started.find("VandrelNet")) << Started;
	EXPECT_LT(Stopped.find("VandrelNet"), Stopped.find("VandrelCore")) << Stopped;
	EXPECT_NE(Server.Output().find("VandrelServer ready:"), std::string::npos) << "the log goes to the console too";
}

TEST_F(ProgramsTest, TheClientIsReleasedAndTheDevelopmentProgramOnlyWhenAsked)
{
	struct FCase
	{
		std::string Name;
		const char* Executable;
		std::vector<std::string> Arguments;
		std::string Ready;
	};
	const FCase Cases[] = {
	    {"Vandrel", VANDREL_CLIENT_EXE, {"Arena"}, "Vandrel ready: map /Game/Maps/Arena, standalone, 60 frames a second, released client"},
	    {"Vandrel", VANDREL_CLIENT_EXE, {"Arena?listen"}, "Vandrel ready: map /Game/Maps/Arena, standalone, 60 frames a second, released client"},
	    {"VandrelDev", VANDREL_DEV_EXE, {}, "VandrelDev ready: map /Game/Maps/Arena, standalone, 60 frames a second, unreleased"},
	    {"VandrelDev", VANDREL_DEV_EXE, {"Arena", "-VandrelAsReleased"}, "VandrelDev ready: map /Game/Maps/Arena, standalone, 60 frames a second, released client"},
	    {"VandrelDev", VANDREL_DEV_EXE, {"Arena", "-server"}, "VandrelDev ready: map /Game/Maps/Arena, listen server, 60 frames a second, unreleased"},
	};
	for (const FCase& Case : Cases)
	{
		FProgram Program(Case.Name, Case.Executable, Project, Case.Arguments);
		ASSERT_TRUE(Program.Started());
		EXPECT_TRUE(Program.WaitForLog(Case.Ready)) << Case.Ready << "\n" << Program.Log();
		Program.Signal(SIGINT);
		EXPECT_EQ(Program.WaitForExit(), 0) << Program.Log();
		EXPECT_NE(Program.Log().find("LogExit: Shutting down: SIGINT received"), std::string::npos);
	}
}

TEST_F(ProgramsTest, AMapThatDoesNotLoadEndsTheProgramWithAnError)
{
	FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project, {"Broken"});
	ASSERT_TRUE(Server.Started());
	EXPECT_EQ(Server.WaitForExit(), 1) << Server.Log();
	const std::string Log = Server.Log();
	EXPECT_NE(Log.find("LogInit: Error: VandrelServer could not open Broken: map /Game/Maps/Broken, Actors[0] (Ghost)"),
	          std::string::npos)
	    << Log;
	EXPECT_EQ(Log.find("ready:"), std::string::npos);
	EXPECT_NE(Log.find("LogExit: Exiting."), std::string::npos) << "start-up failures still shut down in order";
}
} // namespace
