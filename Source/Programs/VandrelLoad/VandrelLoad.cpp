// The load benchmark: a zone (VandrelLoadZone, the dedicated server's program
// with the load's game) on the load field (Content/Maps/LoadField.json, two
// kilometres square) with its creatures, and its players as bots in processes
// of their own (VandrelLoadBots) on real sockets, for each layout and number
// of players asked. After every bot has joined and a warm-up, it measures a
// window: the zone's frame (median and 99th percentile of the work of a frame,
// the game thread's CPU time), what each bot's socket received a second, the
// zone's resident memory, and whether any bot dropped. A benchmark, not a test:
//
//   VandrelLoad [--clients=1,50,150,500] [--layouts=Spread,Crowd]
//               [--creatures=2000] [--rate=<bytes a second a player>]
//               [--warmup=15] [--seconds=30] [--per-process=50] [--keep]
//
// Every run gets a scratch project under $TMPDIR, removed afterwards unless --keep.

#include "VandrelLoadClock.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

struct FSettings
{
	std::vector<int> Clients{1, 50, 150, 500};
	std::vector<std::string> Layouts{"Spread", "Crowd"};
	int Creatures = 2000;
	std::optional<int> Rate;
	double Warmup = 15.0;
	double Seconds = 30.0;
	int PerProcess = 50;
	bool bKeep = false;
	std::string ZoneExe = VANDREL_LOAD_ZONE_EXE;
	std::string BotsExe = VANDREL_LOAD_BOTS_EXE;
};

std::vector<std::string> Split(const std::string& Text, char By)
{
	std::vector<std::string> Parts;
	std::stringstream Stream(Text);
	for (std::string Part; std::getline(Stream, Part, By);)
	{
		if (!Part.empty())
		{
			Parts.push_back(Part);
		}
	}
	return Parts;
}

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

class FProcess
{
public:
	FProcess(const std::string& Executable, const fs::path& Folder, std::vector<std::string> Arguments)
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
		if (posix_spawn(&Pid, Executable.c_str(), &Actions, nullptr, Argv.data(), environ) != 0)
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

struct FFrame
{
	double Seconds = 0.0;
	double WorkMs = 0.0;
	double CpuMs = 0.0;
	int Joined = 0;
	double BytesSent = 0.0;
	double ResidentKb = 0.0;
	double NetMs = 0.0;
};

std::vector<FFrame> ReadFrames(const fs::path& Path)
{
	std::vector<FFrame> Frames;
	std::ifstream Stream(Path);
	for (std::string Line; std::getline(Stream, Line);)
	{
		const std::vector<std::string> Fields = Split(Line, ',');
		if (Fields.size() != 7)
		{
			continue;
		}
		Frames.push_back({std::atof(Fields[0].c_str()), std::atof(Fields[1].c_str()),
		                  std::atof(Fields[2].c_str()), std::atoi(Fields[3].c_str()),
		                  std::atof(Fields[4].c_str()), std::atof(Fields[5].c_str()),
		                  std::atof(Fields[6].c_str())});
	}
	return Frames;
}

int LastJoined(const fs::path& Path)
{
	const std::vector<FFrame> Frames = ReadFrames(Path);
	return Frames.empty() ? 0 : Frames.back().Joined;
}

double Percentile(std::vector<double> Values, double Fraction)
{
	if (Values.empty())
	{
		return 0.0;
	}
	std::sort(Values.begin(), Values.end());
	const size_t Index =
	    std::min(Values.size() - 1, static_cast<size_t>(Fraction * (Values.size() - 1) + 0.5));
	return Values[Index];
}

struct FResult
{
	std::string Layout;
	int Clients = 0;
	bool bMeasured = false;
	std::string Failure;
	int Frames = 0;
	double MedianMs = 0.0;
	double P99Ms = 0.0;
	double CpuMedianMs = 0.0;
	double CpuMeanMs = 0.0;
	double NetMedianMs = 0.0;
	double NetP99Ms = 0.0;
	double ZoneBytesPerConnection = 0.0;
	double BotBytesMedian = 0.0;
	double BotBytesMax = 0.0;
	double ResidentMb = 0.0;
	int Joined = 0;
	int Dropped = 0;
	std::string LoadBefore;
	std::string LoadAfter;
};

FResult Run(const FSettings& Settings, const fs::path& Root, const std::string& Layout, int Clients)
{
	FResult Result;
	Result.Layout = Layout;
	Result.Clients = Clients;
	Result.LoadBefore = LoadAverage();
	const fs::path Folder = Root / (Layout + "-" + std::to_string(Clients));
	const fs::path ZoneFolder = Folder / "Zone";
	WriteProject(ZoneFolder, Settings, Clients, true);
	const std::string Map = "LoadField?Creatures=" + std::to_string(Settings.Creatures) +
	                        "?Players=" + Layout + "?MaxPlayers=" + std::to_string(Clients + 16);
	FProcess Zone(Settings.ZoneExe, ZoneFolder, {Map, "-Port=0"});
	const fs::path ZoneLog = ZoneFolder / "Saved" / "Logs" / "VandrelLoadZone.log";
	const fs::path FramesFile = ZoneFolder / "Saved" / "LoadFrames.csv";
	int Port = 0;
	for (auto Deadline = std::chrono::steady_clock::now() + 120s;
	     Port == 0 && Zone.IsRunning() && std::chrono::steady_clock::now() < Deadline;)
	{
		std::this_thread::sleep_for(100ms);
		Port = ReadyPort(ZoneLog);
	}
	if (Port == 0)
	{
		Result.Failure = "the zone did not start";
		return Result;
	}

	std::vector<std::unique_ptr<FProcess>> Bots;
	std::vector<fs::path> BotFolders;
	for (int First = 0; First < Clients; First += Settings.PerProcess)
	{
		const int Count = std::min(Settings.PerProcess, Clients - First);
		const fs::path BotFolder = Folder / ("Bots" + std::to_string(First));
		WriteProject(BotFolder, Settings, Clients, false);
		BotFolders.push_back(BotFolder);
		Bots.push_back(std::make_unique<FProcess>(
		    Settings.BotsExe, BotFolder,
		    std::vector<std::string>{"-Zone=127.0.0.1:" + std::to_string(Port),
		                             "-Bots=" + std::to_string(Count), "-FirstBot=" + std::to_string(First),
		                             "-Layout=" + Layout}));
		// The zone takes a few joins at a time; the rest wait in the transport.
		std::this_thread::sleep_for(200ms);
	}
	const auto JoinDeadline = std::chrono::steady_clock::now() + 600s;
	while (LastJoined(FramesFile) < Clients && Zone.IsRunning() &&
	       std::chrono::steady_clock::now() < JoinDeadline)
	{
		std::this_thread::sleep_for(500ms);
	}
	Result.Joined = LastJoined(FramesFile);
	if (Result.Joined < Clients)
	{
		Result.Failure = std::to_string(Result.Joined) + " of " + std::to_string(Clients) + " joined";
	}
	else
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(Settings.Warmup));
		const double WindowStart = VandrelLoad::MonotonicSeconds();
		for (std::unique_ptr<FProcess>& Each : Bots)
		{
			Each->Signal(SIGUSR1);
		}
		std::this_thread::sleep_for(std::chrono::duration<double>(Settings.Seconds));
		for (std::unique_ptr<FProcess>& Each : Bots)
		{
			Each->Signal(SIGUSR2);
		}
		const double WindowEnd = VandrelLoad::MonotonicSeconds();
		// Two frames of the bots, so that each has taken the end of the window.
		std::this_thread::sleep_for(500ms);
		for (std::unique_ptr<FProcess>& Each : Bots)
		{
			Each->Stop();
		}
		std::vector<double> Work;
		std::vector<double> Cpu;
		std::vector<double> Net;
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
			Result.Failure =
			    std::to_string(PerBot.size()) + " of " + std::to_string(Clients) + " bots reported";
		}
	}
	for (std::unique_ptr<FProcess>& Each : Bots)
	{
		Each->Stop();
	}
	Zone.Stop();
	Result.LoadAfter = LoadAverage();
	return Result;
}

void Print(const FResult& Result)
{
	std::printf("%-6s %5d | ", Result.Layout.c_str(), Result.Clients);
	if (!Result.Failure.empty() && !Result.bMeasured)
	{
		std::printf("not measured: %s", Result.Failure.c_str());
	}
	else
	{
		std::printf(
		    "%6d frames, median %7.2f ms, p99 %7.2f ms, cpu %7.2f ms (mean %7.2f), "
		    "network %6.2f ms (p99 %6.2f) | bytes/s per client: median %8.0f, max %8.0f (zone: %8.0f) | "
		    "resident %6.0f MB | dropped %d",
		    Result.Frames, Result.MedianMs, Result.P99Ms, Result.CpuMedianMs, Result.CpuMeanMs,
		    Result.NetMedianMs, Result.NetP99Ms, Result.BotBytesMedian, Result.BotBytesMax,
		    Result.ZoneBytesPerConnection, Result.ResidentMb, Result.Dropped);
	}
	std::printf(" | load %s -> %s\n", Result.LoadBefore.c_str(), Result.LoadAfter.c_str());
	std::fflush(stdout);
}
} // namespace

int main(int ArgC, char** ArgV)
{
	FSettings Settings;
	for (int Index = 1; Index < ArgC; ++Index)
	{
		const std::string Word = ArgV[Index];
		auto Value = [&](const std::string& Name) -> std::optional<std::string>
		{
			const std::string Prefix = "--" + Name + "=";
			return Word.rfind(Prefix, 0) == 0 ? std::optional<std::string>(Word.substr(Prefix.size()))
			                                  : std::nullopt;
		};
		if (auto Clients = Value("clients"))
		{
			Settings.Clients.clear();
			for (const std::string& Each : Split(*Clients, ','))
			{
				Settings.Clients.push_back(std::atoi(Each.c_str()));
			}
		}
		else if (auto Layouts = Value("layouts"))
		{
			Settings.Layouts = Split(*Layouts, ',');
		}
		else if (auto Creatures = Value("creatures"))
		{
			Settings.Creatures = std::atoi(Creatures->c_str());
		}
		else if (auto Rate = Value("rate"))
		{
			Settings.Rate = std::atoi(Rate->c_str());
		}
		else if (auto Warmup = Value("warmup"))
		{
			Settings.Warmup = std::atof(Warmup->c_str());
		}
		else if (auto Seconds = Value("seconds"))
		{
			Settings.Seconds = std::atof(Seconds->c_str());
		}
		else if (auto PerProcess = Value("per-process"))
		{
			Settings.PerProcess = std::max(1, std::atoi(PerProcess->c_str()));
		}
		else if (auto Zone = Value("zone-exe"))
		{
			Settings.ZoneExe = *Zone;
		}
		else if (auto BotsExe = Value("bots-exe"))
		{
			Settings.BotsExe = *BotsExe;
		}
		else if (Word == "--keep")
		{
			Settings.bKeep = true;
		}
		else
		{
			std::fprintf(stderr, "VandrelLoad: unknown argument %s\n", Word.c_str());
			return 2;
		}
	}
	const char* Temporary = std::getenv("TMPDIR");
	const fs::path Root =
	    fs::path(Temporary != nullptr ? Temporary : "/tmp") / ("vandrel-load-" + std::to_string(getpid()));
	fs::create_directories(Root);
	std::printf("VandrelLoad: %d creatures, %s a player, %.0f s warm-up, %.0f s measured; %u cores\n",
	            Settings.Creatures,
	            Settings.Rate.has_value() ? (std::to_string(*Settings.Rate) + " bytes/s").c_str()
	                                      : "the engine's rate",
	            Settings.Warmup, Settings.Seconds, std::thread::hardware_concurrency());
	for (const std::string& Layout : Settings.Layouts)
	{
		for (const int Clients : Settings.Clients)
		{
			Print(Run(Settings, Root, Layout, Clients));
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
