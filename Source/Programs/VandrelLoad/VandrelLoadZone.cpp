// The load program's zone: the dedicated server's own start-up, frames and
// shut-down (FEngineLaunch, as VandrelServer runs them, with the same
// libraries), hosting the load's game (AVandrelLoadGameMode, named by the load
// project's configuration), and a line per frame in Saved/LoadFrames.csv:
//   seconds (the monotonic clock), frame work in ms (the frame without the wait
//   for the next tick), the game thread's CPU ms of it, joined connections,
//   bytes the zone's socket sent so far, resident kilobytes (every 30th frame),
//   the ms of the frame's network phases (receiving, replicating, sending),
//   the ms of its worlds' tick (the actors' and components' ticks with the
//   characters' movement, and the timers, with the engine's travel before
//   them, which does next to nothing on a zone in play), and the game thread's
//   CPU ms of the worlds' tick and of the network phases.

#include "Containers/StringConv.h"
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "HAL/PlatformProcess.h"
#include "LaunchEngineLoop.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "VandrelLoadClock.h"

#include <cstdio>
#include <optional>
#include <string>

namespace
{
const UNetDriver* ZoneDriver()
{
	if (GEngine == nullptr)
	{
		return nullptr;
	}
	for (const std::unique_ptr<FWorldContext>& Context : GEngine->GetWorldContexts())
	{
		const UWorld* World = Context != nullptr ? Context->World() : nullptr;
		const UNetDriver* Driver = World != nullptr ? World->GetNetDriver() : nullptr;
		if (Driver != nullptr && Driver->IsServer())
		{
			return Driver;
		}
	}
	return nullptr;
}

// The wall and game-thread CPU time of a part of the frame, summed over its stretches.
struct FPhaseTime
{
	double WallStart = 0.0;
	double CpuStart = 0.0;
	double Wall = 0.0;
	double Cpu = 0.0;

	void Begin()
	{
		WallStart = VandrelLoad::MonotonicSeconds();
		CpuStart = VandrelLoad::ThreadCpuSeconds();
	}
	void End()
	{
		Wall += VandrelLoad::MonotonicSeconds() - WallStart;
		Cpu += VandrelLoad::ThreadCpuSeconds() - CpuStart;
	}
};
} // namespace

int main(int ArgC, char** ArgV)
{
	const FExitSignalListener ExitSignals;

	FCommandLine::SetFromArguments(ArgC, ArgV);
	const FString CommandLine(FCommandLine::Get());
	FLaunchOptions Options;
	Options.ProgramName = TEXT("VandrelLoadZone");
	Options.Flavour = EProcessFlavour::DedicatedServer;
	Options.DescribeBuild = [] { return FString(TEXT("load")); };
	FEngineLaunch Launch(std::move(Options));
	if (!Launch.PreInit(*CommandLine))
	{
		return 1;
	}
	// Around the zone driver's own hooks (which it adds as the map listens, in
	// Init): hooks run in the order they were added. The worlds tick after the
	// receiving hooks, and the core ticker (whose entries run in the order they
	// were added, this one before the modules') right after them.
	FPhaseTime Net;
	FPhaseTime World;
	for (const EFramePhase Phase : {EFramePhase::NetReceive, EFramePhase::NetSend})
	{
		FEngineLoop::Get().AddFrameHook(Phase, [&Net](float) { Net.Begin(); });
	}
	FTSTicker::GetCoreTicker().AddTicker(TEXT("VandrelLoadWorldTick"), 0.0f,
	                                     [&World](float)
	                                     {
		                                     World.End();
		                                     return true;
	                                     });
	if (!Launch.Init())
	{
		Launch.Exit();
		return 1;
	}
	FEngineLoop::Get().AddFrameHook(EFramePhase::NetReceive,
	                                [&](float)
	                                {
		                                Net.End();
		                                World.Begin();
	                                });
	FEngineLoop::Get().AddFrameHook(EFramePhase::NetSend, [&Net](float) { Net.End(); });
	const std::string FramesPath = std::string(TCHAR_TO_UTF8(*FPaths::ProjectSavedDir())) + "LoadFrames.csv";
	FILE* Frames = std::fopen(FramesPath.c_str(), "w");
	bool bFixed = false;
	const double FrameSeconds = FEngineLaunch::GetFrameSeconds(EProcessFlavour::DedicatedServer, bFixed);
	int64_t Frame = 0;
	int64_t Resident = VandrelLoad::ResidentKilobytes();
	// A frame's line is written at the start of the next one: the bytes sent
	// are known once the frame's flush, which may run on the transport's own
	// thread through the wait, is done, and the next frame's receive waits
	// for it anyway. Reading them right after the frame would wait for the
	// flush there and take its overlap with the wait away.
	struct FFrameLine
	{
		double Start = 0.0;
		double Work = 0.0;
		double Cpu = 0.0;
		int32 Joined = 0;
		FPhaseTime Net;
		FPhaseTime World;
	};
	std::optional<FFrameLine> Pending;
	const auto WriteLine = [&](const FFrameLine& Line)
	{
		const UNetDriver* Driver = ZoneDriver();
		std::fprintf(Frames, "%.6f,%.4f,%.4f,%d,%llu,%lld,%.4f,%.4f,%.4f,%.4f\n", Line.Start,
		             Line.Work * 1000.0, Line.Cpu * 1000.0, Line.Joined,
		             static_cast<unsigned long long>(Driver != nullptr ? Driver->GetBytesSent() : 0),
		             static_cast<long long>(Resident), Line.Net.Wall * 1000.0, Line.World.Wall * 1000.0,
		             Line.World.Cpu * 1000.0, Line.Net.Cpu * 1000.0);
	};
	while (!FEngineLaunch::ShouldExit())
	{
		const double Start = VandrelLoad::MonotonicSeconds();
		const double CpuStart = VandrelLoad::ThreadCpuSeconds();
		if (Pending && Frames != nullptr)
		{
			WriteLine(*Pending);
			if (Frame % 30 == 0)
			{
				std::fflush(Frames);
			}
		}
		Net = FPhaseTime();
		World = FPhaseTime();
		Launch.Tick();
		const double Work = VandrelLoad::MonotonicSeconds() - Start;
		const double Cpu = VandrelLoad::ThreadCpuSeconds() - CpuStart;
		if (++Frame % 30 == 0)
		{
			Resident = VandrelLoad::ResidentKilobytes();
		}
		const UNetDriver* Driver = ZoneDriver();
		int32 Joined = 0;
		if (Driver != nullptr)
		{
			for (const UNetConnection* Connection : Driver->ClientConnections)
			{
				Joined += Connection->GetConnectionState() == USOCK_Open ? 1 : 0;
			}
		}
		Pending = FFrameLine{Start, Work, Cpu, Joined, Net, World};
		const double Rest = FrameSeconds - (VandrelLoad::MonotonicSeconds() - Start);
		if (Rest > 0.0 && !FEngineLaunch::ShouldExit())
		{
			FPlatformProcess::Sleep(static_cast<float>(Rest));
		}
	}
	if (Pending && Frames != nullptr)
	{
		WriteLine(*Pending);
	}
	if (Frames != nullptr)
	{
		std::fclose(Frames);
	}
	Launch.Exit();
	return 0;
}
