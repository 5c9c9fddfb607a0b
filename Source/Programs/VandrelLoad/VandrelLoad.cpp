// The load benchmark: a zone (VandrelLoadZone, the dedicated server's program
// with the load's game) on the load field (Content/Maps/LoadField.json, two
// kilometres square) with its creatures, and its players as bots in processes
// of their own (VandrelLoadBots) on real sockets, for each layout and number
// of players asked. After every bot has joined and a warm-up, it measures a
// window: the zone's frame (median and 99th percentile of the work of a frame,
// the game thread's CPU time, the network phases and the worlds' tick), the CPU
// of the zone's whole process, what each bot's socket received a second, the
// zone's resident memory, and whether any bot dropped. A benchmark, not a test:
//
//   VandrelLoad [--clients=1,50,150,500] [--layouts=Spread,Crowd]
//               [--creatures=2000] [--rate=<bytes a second a player>]
//               [--warmup=15] [--seconds=30] [--per-process=50] [--keep]
//               [--against=<another build's VandrelLoad or build folder>]
//               [--pairing=turns|side] [--rounds=1]
//               [--zone-cpus=2-5[:6-9]] [--bots-cpus=10-14]
//               [--zone-args="-onethread"] [--against-zone-args="..."]
//
// With --against, each layout and count is run for this build's zone and the
// other's in the same run and the ratio of each figure printed (this build over
// the other): crowded runs in turns (two crowded zones at once starve the
// machine), spread ones in turns or side by side. The cores lists pin the
// zones and the bots (after a colon, the other build's), so that the two of a
// pair need not share cores.
//
// Every run gets a scratch project under $TMPDIR, removed afterwards unless
// --keep. Interrupted (SIGINT, SIGTERM, SIGHUP), it stops its zones and bots and
// removes its projects before it ends.

#include "VandrelLoadClock.h"
#include "VandrelLoadReport.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace VandrelLoad;

std::string ReadFile(const fs::path& Path)
{
	std::ifstream Stream(Path);
	std::stringstream Text;
	Text << Stream.rdbuf();
	return Text.str();
}

std::string LoadAverage()
{
	std::string Text = ReadFile("/proc/loadavg");
	const std::vector<std::string> Words = Split(Text, ' ');
	return Words.size() >= 3 ? Words[0] + " " + Words[1] + " " + Words[2] : Text;
}

volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int Number)
{
	StopSignal = Number;
}

bool Stopping()
{
	return StopSignal != 0;
}

// Waits that long, or until the runner is asked to stop.
void Wait(std::chrono::duration<double> Duration)
{
	const auto Deadline = std::chrono::steady_clock::now() +
	                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(Duration);
	for (auto Now = std::chrono::steady_clock::now(); Now < Deadline && !Stopping();
	     Now = std::chrono::steady_clock::now())
	{
		std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(Deadline - Now, 50ms));
	}
}

// The CPU seconds of every thread of a process so far (user and system), 0 when unreadable.
double ProcessCpuSeconds(pid_t Pid)
{
	const std::string Stat = ReadFile("/proc/" + std::to_string(Pid) + "/stat");
	const size_t Name = Stat.rfind(')');
	if (Name == std::string::npos)
	{
		return 0.0;
	}
	// After the name: the state (the stat's third field), ..., user time (14th), system time (15th).
	const std::vector<std::string> Fields = Split(Stat.substr(Name + 1), ' ');
	if (Fields.size() < 13)
	{
		return 0.0;
	}
	return (std::atof(Fields[11].c_str()) + std::atof(Fields[12].c_str())) /
	       static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs the calling thread on Cpus for a while (a process it starts inherits
// them), and puts its cores back after.
class FScopedCpus
{
public:
	explicit FScopedCpus(const std::vector<int>& Cpus)
	{
		if (Cpus.empty())
		{
			return;
		}
		sched_getaffinity(0, sizeof(Saved), &Saved);
		cpu_set_t Set;
		CPU_ZERO(&Set);
		for (const int Cpu : Cpus)
		{
			CPU_SET(Cpu, &Set);
		}
		bPinned = sched_setaffinity(0, sizeof(Set), &Set) == 0;
		bFailed = !bPinned;
	}
	~FScopedCpus()
	{
		if (bPinned)
		{
			sched_setaffinity(0, sizeof(Saved), &Saved);
		}
	}
	FScopedCpus(const FScopedCpus&) = delete;
	FScopedCpus& operator=(const FScopedCpus&) = delete;
	bool Failed() const { return bFailed; }

private:
	cpu_set_t Saved{};
	bool bPinned = false;
	bool bFailed = false;
};

class FProcess
{
public:
	FProcess(const std::string& Executable, const fs::path& Folder, std::vector<std::string> Arguments,
	         const std::vector<int>& Cpus)
	{
		Arguments.insert(Arguments.begin(), Executable);
		std::vector<char*> Argv;
		for (std::string& Word : Arguments)
		{
			Argv.push_back(Word.data());
		}
		Argv.push_back(nullptr);
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		const std::string Output = (Folder / "output.txt").string();
		posix_spawn_file_actions_addopen(&Actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&Actions, 1, 2);
		posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
		const FScopedCpus Pinned(Cpus);
		if (Pinned.Failed() ||
		    posix_spawn(&Pid, Executable.c_str(), &Actions, nullptr, Argv.data(), environ) != 0)
		{
			Pid = -1;
		}
		posix_spawn_file_actions_destroy(&Actions);
	}
	~FProcess() { Stop(SIGKILL); }
	FProcess(const FProcess&) = delete;
	FProcess& operator=(const FProcess&) = delete;

	pid_t GetPid() const { return Pid; }
	bool IsRunning()
	{
		if (Pid <= 0)
		{
			return false;
		}
		int Status = 0;
		if (waitpid(Pid, &Status, WNOHANG) == Pid)
		{
			Pid = -1;
			return false;
		}
		return true;
	}
	void Signal(int Number)
	{
		if (IsRunning())
		{
			kill(Pid, Number);
		}
	}
	// Asks the process to stop and waits for it (killing it after the deadline).
	void Stop(int Number = SIGTERM)
	{
		if (!IsRunning())
		{
			return;
		}
		kill(Pid, Number);
		const auto Deadline = std::chrono::steady_clock::now() + 60s;
		while (IsRunning() && std::chrono::steady_clock::now() < Deadline)
		{
			std::this_thread::sleep_for(50ms);
		}
		if (IsRunning())
		{
			kill(Pid, SIGKILL);
			waitpid(Pid, nullptr, 0);
			Pid = -1;
		}
	}

private:
	pid_t Pid = -1;
};

// One build's programs, and how its processes are started.
struct FBuild
{
	std::string Name;
	std::string ZoneExe;
	std::string BotsExe;
	std::vector<int> ZoneCpus;
	std::vector<int> BotsCpus;
	std::vector<std::string> ZoneArgs;
};

void WriteProject(const fs::path& Folder, const FSettings& Settings, int Clients, bool bZone)
{
	fs::create_directories(Folder / "Config");
	fs::create_directories(Folder / "Content" / "Maps");
	fs::create_directories(Folder / "Saved");
	fs::copy_file(fs::path(VANDREL_PROJECT_DIR) / "Content" / "Maps" / "LoadField.json",
	              Folder / "Content" / "Maps" / "LoadField.json", fs::copy_options::overwrite_existing);
	// The bodies the game's pawns wear.
	for (const char* Assets : {"Generated", "Characters"})
	{
		fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Content" / Assets, Folder / "Content" / Assets,
		         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
	}
	std::ofstream(Folder / "Content" / "Maps" / "LoadMenu.json")
	    << "{\"GameMode\": \"/Script/Engine.GameModeBase\", \"Actors\": []}\n";
	std::ofstream Engine(Folder / "Config" / "DefaultEngine.ini");
	Engine << "[/Script/EngineSettings.GameMapsSettings]\n"
	       << "GameDefaultMap=/Game/Maps/LoadMenu\n"
	       << "ServerDefaultMap=/Game/Maps/LoadField\n";
	if (bZone)
	{
		Engine << "GlobalDefaultServerGameMode=/Script/VandrelLoad.VandrelLoadGameMode\n";
	}
	if (!bZone)
	{
		// A player's client need not draw faster than the zone ticks.
		Engine << "\n[/Script/Engine.Engine]\n"
		       << "FrameRateLimit=30\n";
	}
	Engine << "\n[/Script/OnlineSubsystemUtils.IpNetDriver]\n"
	       << "MaxClients=" << Clients + 16
	       << "\n"
	       // Every bot process joins its fifty at once, all from this machine.
	       << "MaxPendingConnections=" << Clients + 16 << "\n"
	       << "MaxPendingConnectionsPerAddress=" << Clients + 16 << "\n"
	       << "LoginTimeout=300\n"
	       << "HandshakeTimeout=300\n";
	if (Settings.Rate.has_value())
	{
		Engine << "MaxClientRate=" << *Settings.Rate << "\n"
		       << "\n[/Script/Engine.Player]\n"
		       << "ConfiguredInternetSpeed=" << *Settings.Rate << "\n";
	}
	std::ofstream(Folder / "Config" / "DefaultGame.ini")
	    << "[/Script/EngineSettings.GeneralProjectSettings]\n"
	    << "ProjectName=Vandrel\n";
}

// The zone's port from its ready line, 0 until it is there.
int ReadyPort(const fs::path& Log)
{
	const std::string Text = ReadFile(Log);
	const std::string Mark = "listening on UDP port ";
	const size_t At = Text.find("VandrelLoadZone ready: ");
	if (At == std::string::npos)
	{
		return 0;
	}
	const size_t Port = Text.find(Mark, At);
	return Port == std::string::npos ? 0 : std::atoi(Text.c_str() + Port + Mark.size());
}

std::vector<FFrame> ReadFrames(const fs::path& Path)
{
	std::vector<FFrame> Frames;
	std::ifstream Stream(Path);
	for (std::string Line; std::getline(Stream, Line);)
	{
		if (const std::optional<FFrame> Frame = ParseFrameLine(Line))
		{
			Frames.push_back(*Frame);
		}
	}
	return Frames;
}

int LastJoined(const fs::path& Path)
{
	const std::vector<FFrame> Frames = ReadFrames(Path);
	return Frames.empty() ? 0 : Frames.back().Joined;
}

// One zone with its bots, from its start to its figures.
class FZoneRun
{
public:
	FZoneRun(const FSettings& InSettings, const FBuild& InBuild, const fs::path& InFolder,
	         const std::string& Layout, int Clients)
	    : Settings(InSettings), Build(InBuild), Folder(InFolder), ZoneFolder(InFolder / "Zone"),
	      FramesFile(ZoneFolder / "Saved" / "LoadFrames.csv")
	{
		Result.Layout = Layout;
		Result.Clients = Clients;
	}

	FResult& GetResult() { return Result; }
	bool Failed() const { return !Result.Failure.empty(); }

	void StartZone()
	{
		Result.LoadBefore = LoadAverage();
		WriteProject(ZoneFolder, Settings, Result.Clients, true);
		const std::string Map = "LoadField?Creatures=" + std::to_string(Settings.Creatures) +
		                        "?Players=" + Result.Layout +
		                        "?MaxPlayers=" + std::to_string(Result.Clients + 16);
		std::vector<std::string> Arguments{Map, "-Port=0"};
		Arguments.insert(Arguments.end(), Build.ZoneArgs.begin(), Build.ZoneArgs.end());
		Zone = std::make_unique<FProcess>(Build.ZoneExe, ZoneFolder, Arguments, Build.ZoneCpus);
	}
	// Whether the zone is listening (its port is then known) or has failed.
	bool PollReady(bool bLastChance)
	{
		Port = ReadyPort(ZoneFolder / "Saved" / "Logs" / "VandrelLoadZone.log");
		if (Port == 0 && (!Zone->IsRunning() || bLastChance))
		{
			Result.Failure = "the zone did not start";
		}
		return Port != 0 || Failed();
	}
	// Starts the next bot process; false when they all run.
	bool StartNextBots()
	{
		if (Failed() || First >= Result.Clients)
		{
			return false;
		}
		const int Count = std::min(Settings.PerProcess, Result.Clients - First);
		const fs::path BotFolder = Folder / ("Bots" + std::to_string(First));
		WriteProject(BotFolder, Settings, Result.Clients, false);
		BotFolders.push_back(BotFolder);
		Bots.push_back(std::make_unique<FProcess>(
		    Build.BotsExe, BotFolder,
		    std::vector<std::string>{"-Zone=127.0.0.1:" + std::to_string(Port),
		                             "-Bots=" + std::to_string(Count), "-FirstBot=" + std::to_string(First),
		                             "-Layout=" + Result.Layout},
		    Build.BotsCpus));
		First += Count;
		return true;
	}
	// Whether every bot has joined or the run has failed.
	bool PollJoined(bool bLastChance)
	{
		if (Failed())
		{
			return true;
		}
		Result.Joined = LastJoined(FramesFile);
		if (Result.Joined < Result.Clients && (!Zone->IsRunning() || bLastChance))
		{
			Result.Failure =
			    std::to_string(Result.Joined) + " of " + std::to_string(Result.Clients) + " joined";
		}
		return Result.Joined >= Result.Clients || Failed();
	}
	void BeginWindow()
	{
		for (std::unique_ptr<FProcess>& Each : Bots)
		{
			Each->Signal(SIGUSR1);
		}
		WindowStart = MonotonicSeconds();
		CpuStart = ProcessCpuSeconds(Zone->GetPid());
	}
	void EndWindow()
	{
		for (std::unique_ptr<FProcess>& Each : Bots)
		{
			Each->Signal(SIGUSR2);
		}
		WindowEnd = MonotonicSeconds();
		CpuEnd = ProcessCpuSeconds(Zone->GetPid());
	}
	void StopBots()
	{
		for (std::unique_ptr<FProcess>& Each : Bots)
		{
			Each->Stop();
		}
	}
	void Collect();
	void Finish()
	{
		StopBots();
		if (Zone != nullptr)
		{
			Zone->Stop();
		}
		Result.LoadAfter = LoadAverage();
	}

private:
	const FSettings& Settings;
	const FBuild& Build;
	const fs::path Folder;
	const fs::path ZoneFolder;
	const fs::path FramesFile;
	FResult Result;
	std::unique_ptr<FProcess> Zone;
	int Port = 0;
	int First = 0;
	std::vector<std::unique_ptr<FProcess>> Bots;
	std::vector<fs::path> BotFolders;
	double WindowStart = 0.0;
	double WindowEnd = 0.0;
	double CpuStart = 0.0;
	double CpuEnd = 0.0;
};

void FZoneRun::Collect()
{
	const int Clients = Result.Clients;
	std::vector<double> Work;
	std::vector<double> Cpu;
	std::vector<double> Net;
	std::vector<double> World;
	std::vector<double> WorldCpu;
	std::vector<double> NetCpu;
	double CpuTotal = 0.0;
	double ResidentKb = 0.0;
	int MinJoined = Clients;
	const FFrame* FirstFrame = nullptr;
	const FFrame* LastFrame = nullptr;
	const std::vector<FFrame> Frames = ReadFrames(FramesFile);
	for (const FFrame& Frame : Frames)
	{
		if (Frame.Seconds < WindowStart || Frame.Seconds >= WindowEnd)
		{
			continue;
		}
		FirstFrame = FirstFrame != nullptr ? FirstFrame : &Frame;
		LastFrame = &Frame;
		Work.push_back(Frame.WorkMs);
		Cpu.push_back(Frame.CpuMs);
		Net.push_back(Frame.NetMs);
		if (Frame.WorldMs >= 0.0)
		{
			World.push_back(Frame.WorldMs);
		}
		if (Frame.WorldCpuMs >= 0.0)
		{
			WorldCpu.push_back(Frame.WorldCpuMs);
			NetCpu.push_back(Frame.NetCpuMs);
		}
		CpuTotal += Frame.CpuMs;
		ResidentKb = std::max(ResidentKb, Frame.ResidentKb);
		MinJoined = std::min(MinJoined, Frame.Joined);
	}
	Result.Frames = static_cast<int>(Work.size());
	Result.MedianMs = Percentile(Work, 0.5);
	Result.P99Ms = Percentile(Work, 0.99);
	Result.CpuMedianMs = Percentile(Cpu, 0.5);
	Result.CpuMeanMs = Work.empty() ? 0.0 : CpuTotal / static_cast<double>(Work.size());
	Result.NetMedianMs = Percentile(Net, 0.5);
	Result.NetP99Ms = Percentile(Net, 0.99);
	if (!World.empty())
	{
		Result.WorldMedianMs = Percentile(World, 0.5);
		Result.WorldP99Ms = Percentile(World, 0.99);
	}
	if (!WorldCpu.empty())
	{
		Result.WorldCpuMedianMs = Percentile(WorldCpu, 0.5);
		Result.NetCpuMedianMs = Percentile(NetCpu, 0.5);
	}
	Result.ProcessCpuMs =
	    Work.empty() ? 0.0 : (CpuEnd - CpuStart) * 1000.0 / static_cast<double>(Work.size());
	Result.ResidentMb = ResidentKb / 1024.0;
	if (FirstFrame != nullptr && LastFrame != FirstFrame)
	{
		Result.ZoneBytesPerConnection = (LastFrame->BytesSent - FirstFrame->BytesSent) /
		                                (LastFrame->Seconds - FirstFrame->Seconds) / Clients;
	}
	std::vector<double> PerBot;
	for (const fs::path& BotFolder : BotFolders)
	{
		std::ifstream Report(BotFolder / "Saved" / "LoadBots.csv");
		for (std::string Line; std::getline(Report, Line);)
		{
			const std::vector<std::string> Fields = Split(Line, ',');
			if (Fields.size() != 5)
			{
				continue;
			}
			const double Seconds = std::atof(Fields[4].c_str());
			Result.Dropped += std::atoi(Fields[2].c_str());
			if (Seconds > 0.0)
			{
				PerBot.push_back(std::atof(Fields[3].c_str()) / Seconds);
			}
		}
	}
	Result.Dropped += Clients - MinJoined > 0 && Result.Dropped == 0 ? Clients - MinJoined : 0;
	Result.BotBytesMedian = Percentile(PerBot, 0.5);
	Result.BotBytesMax = PerBot.empty() ? 0.0 : *std::max_element(PerBot.begin(), PerBot.end());
	Result.bMeasured = static_cast<int>(PerBot.size()) == Clients;
	if (!Result.bMeasured)
	{
		Result.Failure = std::to_string(PerBot.size()) + " of " + std::to_string(Clients) + " bots reported";
	}
}

// Runs the zones given at once (one, or a pair side by side) over the same
// window: each starts, its bots join, and after the warm-up the window is
// measured for all that joined.
void RunTogether(const FSettings& Settings, const std::vector<FZoneRun*>& Runs)
{
	for (FZoneRun* Run : Runs)
	{
		Run->StartZone();
	}
	auto WaitFor = [&Runs](std::chrono::seconds Within, auto Poll, std::chrono::milliseconds Every)
	{
		const auto Deadline = std::chrono::steady_clock::now() + Within;
		for (;;)
		{
			const bool bLastChance = std::chrono::steady_clock::now() >= Deadline;
			bool bAll = true;
			for (FZoneRun* Run : Runs)
			{
				bAll = Poll(*Run, bLastChance) && bAll;
			}
			if (bAll || Stopping())
			{
				return;
			}
			Wait(Every);
		}
	};
	WaitFor(
	    120s, [](FZoneRun& Run, bool bLastChance) { return Run.PollReady(bLastChance); }, 100ms);
	for (bool bMore = !Stopping(); bMore && !Stopping();)
	{
		bMore = false;
		for (FZoneRun* Run : Runs)
		{
			bMore = Run->StartNextBots() || bMore;
		}
		// The zone takes a few joins at a time; the rest wait in the transport.
		Wait(200ms);
	}
	WaitFor(
	    600s, [](FZoneRun& Run, bool bLastChance) { return Run.PollJoined(bLastChance); }, 500ms);
	std::vector<FZoneRun*> Joined;
	std::copy_if(Runs.begin(), Runs.end(), std::back_inserter(Joined),
	             [](FZoneRun* Run) { return !Run->Failed(); });
	if (!Joined.empty() && !Stopping())
	{
		Wait(std::chrono::duration<double>(Settings.Warmup));
		for (FZoneRun* Run : Joined)
		{
			Run->BeginWindow();
		}
		Wait(std::chrono::duration<double>(Settings.Seconds));
		for (FZoneRun* Run : Joined)
		{
			Run->EndWindow();
		}
		// Two frames of the bots, so that each has taken the end of the window.
		Wait(500ms);
		for (FZoneRun* Run : Joined)
		{
			Run->StopBots();
			if (!Stopping())
			{
				Run->Collect();
			}
		}
	}
	for (FZoneRun* Run : Runs)
	{
		Run->Finish();
	}
}

std::string Cores(const std::vector<int>& Cpus)
{
	std::string Text;
	for (size_t Index = 0; Index < Cpus.size(); ++Index)
	{
		size_t Last = Index;
		while (Last + 1 < Cpus.size() && Cpus[Last + 1] == Cpus[Last] + 1)
		{
			++Last;
		}
		Text += (Text.empty() ? "" : ",") + std::to_string(Cpus[Index]) +
		        (Last > Index ? "-" + std::to_string(Cpus[Last]) : "");
		Index = Last;
	}
	return Text.empty() ? std::string("any core") : "cores " + Text;
}

// A set of cores this process may not run on is an error before anything starts.
bool CanPin(const std::vector<int>& Cpus)
{
	return FScopedCpus(Cpus).Failed() == false;
}

std::string JoinWords(const std::vector<std::string>& Words)
{
	std::string Text;
	for (const std::string& Word : Words)
	{
		Text += (Text.empty() ? "" : " ") + Word;
	}
	return Text;
}
} // namespace

int main(int ArgC, char** ArgV)
{
	FSettings Settings;
	Settings.ZoneExe = VANDREL_LOAD_ZONE_EXE;
	Settings.BotsExe = VANDREL_LOAD_BOTS_EXE;
	const std::string Error = ParseArguments(std::vector<std::string>(ArgV + 1, ArgV + ArgC), Settings);
	if (!Error.empty())
	{
		std::fprintf(stderr, "VandrelLoad: %s\n%s", Error.c_str(), Usage().c_str());
		return 2;
	}
	if (Settings.bHelp)
	{
		std::printf("%s", Usage().c_str());
		return 0;
	}
	std::vector<FBuild> Builds{{"this", Settings.ZoneExe, Settings.BotsExe, Settings.ZoneCpus.This,
	                            Settings.BotsCpus.This, Settings.ZoneArgs}};
	if (!Settings.Against.empty())
	{
		std::string Missing;
		const std::optional<FPrograms> Other = FindPrograms(Settings.Against, Missing);
		if (!Other.has_value())
		{
			std::fprintf(stderr, "VandrelLoad: --against=%s\n", Missing.c_str());
			return 2;
		}
		Builds.push_back({"other", Other->Zone, Other->Bots, Settings.ZoneCpus.Other, Settings.BotsCpus.Other,
		                  Settings.AgainstZoneArgs});
	}
	for (const FCpuSets* Sets : {&Settings.ZoneCpus, &Settings.BotsCpus})
	{
		if (!CanPin(Sets->This) || !CanPin(Sets->Other))
		{
			std::fprintf(stderr, "VandrelLoad: %s: not cores this process may run on (the machine has %u)\n",
			             Sets->Text.c_str(), std::thread::hardware_concurrency());
			return 2;
		}
	}
	const char* Temporary = std::getenv("TMPDIR");
	const fs::path Root =
	    fs::path(Temporary != nullptr ? Temporary : "/tmp") / ("vandrel-load-" + std::to_string(getpid()));
	fs::create_directories(Root);
	struct sigaction Action = {};
	Action.sa_handler = OnStopSignal;
	sigemptyset(&Action.sa_mask);
	for (const int Number : {SIGINT, SIGTERM, SIGHUP})
	{
		sigaction(Number, &Action, nullptr);
	}
	std::printf("VandrelLoad: %d creatures, %s a player, %.0f s warm-up, %.0f s measured; %u cores\n",
	            Settings.Creatures,
	            Settings.Rate.has_value() ? (std::to_string(*Settings.Rate) + " bytes/s").c_str()
	                                      : "the engine's rate",
	            Settings.Warmup, Settings.Seconds, std::thread::hardware_concurrency());
	const bool bPaired = Builds.size() == 2;
	for (const FBuild& Build : Builds)
	{
		if (bPaired || !Build.ZoneCpus.empty() || !Build.BotsCpus.empty() || !Build.ZoneArgs.empty())
		{
			std::printf("%-5s %s: zone on %s, bots on %s%s%s\n", Build.Name.c_str(), Build.ZoneExe.c_str(),
			            Cores(Build.ZoneCpus).c_str(), Cores(Build.BotsCpus).c_str(),
			            Build.ZoneArgs.empty() ? "" : ", zone given ", JoinWords(Build.ZoneArgs).c_str());
		}
	}
	if (bPaired)
	{
		std::printf("%d round%s, %s; ratios are this build over the other\n", Settings.Rounds,
		            Settings.Rounds == 1 ? "" : "s",
		            Settings.Pairing == EPairing::Side ? "spread side by side, crowded in turns"
		                                               : "in turns");
	}
	std::fflush(stdout);
	// Every run's results, by layout and count, for each build.
	std::map<std::pair<std::string, int>, std::vector<FResult>> Results[2];
	for (int Round = 0; Round < Settings.Rounds && !Stopping(); ++Round)
	{
		for (const std::string& Layout : Settings.Layouts)
		{
			for (const int Clients : Settings.Clients)
			{
				if (Stopping())
				{
					break;
				}
				std::vector<std::unique_ptr<FZoneRun>> Runs;
				for (const FBuild& Build : Builds)
				{
					const fs::path Folder = Root / (Layout + "-" + std::to_string(Clients) + "-" +
					                                std::to_string(Round + 1) + "-" + Build.Name);
					Runs.push_back(std::make_unique<FZoneRun>(Settings, Build, Folder, Layout, Clients));
				}
				if (bPaired && Settings.Pairing == EPairing::Side && Layout != "Crowd")
				{
					RunTogether(Settings, {Runs[0].get(), Runs[1].get()});
				}
				else
				{
					// In turns, the other build first in every second round.
					for (size_t Turn = 0; Turn < Runs.size() && !Stopping(); ++Turn)
					{
						RunTogether(Settings, {Runs[Round % 2 == 0 ? Turn : Runs.size() - 1 - Turn].get()});
					}
				}
				if (Stopping())
				{
					break;
				}
				for (size_t Index = 0; Index < Runs.size(); ++Index)
				{
					const FResult& Result = Runs[Index]->GetResult();
					Results[Index][{Layout, Clients}].push_back(Result);
					std::printf(
					    "%s%s\n",
					    bPaired
					        ? (Builds[Index].Name + std::string(6 - Builds[Index].Name.size(), ' ')).c_str()
					        : "",
					    FormatResult(Result).c_str());
				}
				if (bPaired)
				{
					std::printf("ratio %s\n",
					            FormatRatio(Runs[0]->GetResult(), Runs[1]->GetResult()).c_str());
				}
				std::fflush(stdout);
			}
		}
	}
	if (Stopping())
	{
		fs::remove_all(Root);
		std::printf("VandrelLoad: stopped by signal %d; its zones, bots and projects are gone\n",
		            static_cast<int>(StopSignal));
		return 128 + StopSignal;
	}
	if (bPaired && Settings.Rounds > 1)
	{
		std::printf("over the rounds:\n");
		for (const auto& [Key, This] : Results[0])
		{
			std::printf("%s\n", FormatRounds(This, Results[1][Key]).c_str());
		}
	}
	for (size_t Index = 0; Index < Builds.size(); ++Index)
	{
		for (const std::string& Layout : Settings.Layouts)
		{
			std::vector<FResult> Runs;
			for (const int Clients : Settings.Clients)
			{
				const std::vector<FResult>& Each = Results[Index][{Layout, Clients}];
				Runs.insert(Runs.end(), Each.begin(), Each.end());
			}
			const std::vector<std::string> Lines = FormatGrowth(Runs);
			if (!Lines.empty())
			{
				std::printf("the game thread's CPU a frame per player, %s%s:\n", Layout.c_str(),
				            bPaired ? (", " + Builds[Index].Name + " build").c_str() : "");
			}
			for (const std::string& Line : Lines)
			{
				std::printf("%s\n", Line.c_str());
			}
		}
	}
	if (!Settings.bKeep)
	{
		fs::remove_all(Root);
	}
	else
	{
		std::printf("kept %s\n", Root.c_str());
	}
	return 0;
}
