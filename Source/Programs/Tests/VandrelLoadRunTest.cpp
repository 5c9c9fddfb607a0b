// The load runner as it is run: one player and no creatures, a short window,
// paired against this build itself, pinned and with the zone's arguments;
// interrupted; and refusing a bad argument before it starts anything.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& Path)
{
	std::ifstream Stream(Path);
	std::stringstream Text;
	Text << Stream.rdbuf();
	return Text.str();
}

// The cores each running VandrelLoadZone child of Parent may use, as the kernel lists them.
void NoteZoneCores(pid_t Parent, std::set<std::string>& Cores)
{
	std::error_code Ignored;
	for (const fs::directory_entry& Entry : fs::directory_iterator("/proc", Ignored))
	{
		const std::string Status = ReadFile(Entry.path() / "status");
		const std::string ParentLine = "\nPPid:\t" + std::to_string(Parent) + "\n";
		if (Status.rfind("Name:\tVandrelLoadZone\n", 0) != 0 || Status.find(ParentLine) == std::string::npos)
		{
			continue;
		}
		const std::string Mark = "Cpus_allowed_list:\t";
		const size_t At = Status.find(Mark);
		if (At != std::string::npos)
		{
			Cores.insert(Status.substr(At + Mark.size(), Status.find('\n', At) - At - Mark.size()));
		}
	}
}

// The processes working in a folder under Folder (the runner's zones and bots work in its projects).
std::vector<pid_t> ProcessesIn(const fs::path& Folder)
{
	std::vector<pid_t> Found;
	std::error_code Ignored;
	for (const fs::directory_entry& Entry : fs::directory_iterator("/proc", Ignored))
	{
		std::error_code Gone;
		const std::string Where = fs::read_symlink(Entry.path() / "cwd", Gone).string();
		if (!Gone && Where.rfind(Folder.string() + "/", 0) == 0)
		{
			Found.push_back(std::atoi(Entry.path().filename().c_str()));
		}
	}
	return Found;
}

class VandrelLoadRun : public testing::Test
{
protected:
	void SetUp() override
	{
		Scratch = fs::temp_directory_path() / ("vandrel-load-run-" + std::to_string(getpid()));
		fs::create_directories(Scratch);
	}
	void TearDown() override
	{
		// A runner that failed to stop its processes: they go before their folders.
		for (const pid_t Left : ProcessesIn(Scratch))
		{
			kill(Left, SIGKILL);
		}
		fs::remove_all(Scratch);
	}

	// Runs the runner with its output in Scratch/output.txt and its runs under
	// Scratch, calling EachPoll with its id while it runs; returns its exit code
	// (-1 when it outlived the deadline).
	int Run(std::vector<std::string> Arguments, const std::function<void(pid_t)>& EachPoll = nullptr)
	{
		Arguments.insert(Arguments.begin(), VANDREL_LOAD_EXE);
		std::vector<char*> Argv;
		for (std::string& Word : Arguments)
		{
			Argv.push_back(Word.data());
		}
		Argv.push_back(nullptr);
		std::vector<std::string> Environment{"TMPDIR=" + Scratch.string()};
		for (char** Each = environ; *Each != nullptr; ++Each)
		{
			if (std::string(*Each).rfind("TMPDIR=", 0) != 0)
			{
				Environment.push_back(*Each);
			}
		}
		std::vector<char*> Envp;
		for (std::string& Each : Environment)
		{
			Envp.push_back(Each.data());
		}
		Envp.push_back(nullptr);
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		const std::string Output = (Scratch / "output.txt").string();
		posix_spawn_file_actions_addopen(&Actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&Actions, 1, 2);
		pid_t Pid = -1;
		const int Spawned = posix_spawn(&Pid, VANDREL_LOAD_EXE, &Actions, nullptr, Argv.data(), Envp.data());
		posix_spawn_file_actions_destroy(&Actions);
		if (Spawned != 0)
		{
			return -1;
		}
		const auto Deadline = std::chrono::steady_clock::now() + 300s;
		int Status = 0;
		while (waitpid(Pid, &Status, WNOHANG) == 0)
		{
			if (std::chrono::steady_clock::now() > Deadline)
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, &Status, 0);
				return -1;
			}
			if (EachPoll != nullptr)
			{
				EachPoll(Pid);
			}
			std::this_thread::sleep_for(100ms);
		}
		return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
	}

	std::string Printed() const { return ReadFile(Scratch / "output.txt"); }

	fs::path Scratch;
};

TEST_F(VandrelLoadRun, PairsThisBuildWithAnotherInOneRunAndLeavesNothing)
{
	// A core this test may run on, for the zones.
	cpu_set_t Allowed;
	ASSERT_EQ(sched_getaffinity(0, sizeof(Allowed), &Allowed), 0);
	int Core = 0;
	while (!CPU_ISSET(Core, &Allowed))
	{
		++Core;
	}
	std::set<std::string> ZoneCores;
	const int Exit = Run({"--clients=1", "--layouts=Spread,Crowd", "--creatures=0", "--warmup=0",
	                      "--seconds=2", "--against=" + fs::path(VANDREL_LOAD_EXE).parent_path().string(),
	                      "--pairing=side", "--zone-cpus=" + std::to_string(Core), "--zone-args=-onethread"},
	                     [&ZoneCores](pid_t Runner) { NoteZoneCores(Runner, ZoneCores); });
	const std::string Text = Printed();
	ASSERT_EQ(Exit, 0) << Text;
	for (const char* Line :
	     {"\nthis  Spread     1 |", "\nother Spread     1 |", "\nratio Spread     1 | median ",
	      "\nthis  Crowd      1 |", "\nother Crowd      1 |", "\nratio Crowd      1 | median ",
	      "1 round, spread side by side, crowded in turns", ", zone given -onethread\n"})
	{
		EXPECT_NE(Text.find(Line), std::string::npos) << Line << " in:\n" << Text;
	}
	EXPECT_NE(Text.find("zone on cores " + std::to_string(Core) + ", bots on any core"), std::string::npos)
	    << Text;
	EXPECT_EQ(Text.find("not measured"), std::string::npos) << Text;
	// This build's zones time their worlds' tick and its CPU.
	EXPECT_EQ(Text.find("world      - ms"), std::string::npos) << Text;
	EXPECT_EQ(Text.find("cpu of world      -"), std::string::npos) << Text;
	EXPECT_EQ(ZoneCores, std::set<std::string>{std::to_string(Core)});
	// The runner removed its runs' projects: only its printout is left.
	std::vector<fs::path> Left;
	for (const fs::directory_entry& Entry : fs::directory_iterator(Scratch))
	{
		Left.push_back(Entry.path().filename());
	}
	EXPECT_EQ(Left, std::vector<fs::path>{"output.txt"});
}

TEST_F(VandrelLoadRun, InterruptedItStopsItsZonesAndBotsAndRemovesItsProjects)
{
	bool bInterrupted = false;
	const int Exit =
	    Run({"--clients=1", "--layouts=Spread", "--creatures=0", "--warmup=600", "--seconds=600"},
	        [&](pid_t Runner)
	        {
		        // Once its zone and its bots work (and so would outlive it unless stopped).
		        if (!bInterrupted && ProcessesIn(Scratch).size() >= 2)
		        {
			        kill(Runner, SIGINT);
			        bInterrupted = true;
		        }
	        });
	EXPECT_TRUE(bInterrupted);
	EXPECT_EQ(Exit, 128 + SIGINT) << Printed();
	EXPECT_NE(Printed().find("stopped by signal"), std::string::npos) << Printed();
	EXPECT_EQ(ProcessesIn(Scratch), std::vector<pid_t>{});
	EXPECT_EQ(std::distance(fs::directory_iterator(Scratch), fs::directory_iterator()), 1);
	EXPECT_EQ(fs::directory_iterator(Scratch)->path().filename(), "output.txt");
}

TEST_F(VandrelLoadRun, RefusesABadArgumentBeforeStartingAnything)
{
	EXPECT_EQ(Run({"--clients=1", "--zone-cpus=2-x"}), 2);
	EXPECT_NE(Printed().find("VandrelLoad: --zone-cpus=2-x: the cores are a list"), std::string::npos)
	    << Printed();
	EXPECT_EQ(Run({"--against=" + (Scratch / "nowhere").string()}), 2);
	EXPECT_NE(Printed().find("no such program or build folder"), std::string::npos) << Printed();
	EXPECT_EQ(fs::directory_iterator(Scratch)->path().filename(), "output.txt");
}
} // namespace
