// What replication costs the zone as clients grow: a zone and N clients in one
// process over the real driver on 127.0.0.1 (the tests' loopback), each client
// with a pawn the zone moves every frame. The benchmark's time is the zone's
// share of a frame: receiving, moving every pawn, replicating and flushing
// (the client worlds tick in the same frame, untimed). "BytesPerFrame" is
// what the zone's socket sent, transport headers and acknowledgements included.

#include "Components/SceneComponent.h"
#include "Engine/EngineLoop.h"
#include "GameFramework/Pawn.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
using FClock = std::chrono::steady_clock;

class ABenchPawn : public APawn
{
	DECLARE_VANDREL_CLASS(ABenchPawn, APawn)

public:
	ABenchPawn()
	{
		SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
		SetReplicateMovement(true);
	}
};

// A walker of the zone's own, with the values a creature replicates: its
// kind as a name, a display name, a level, a health fraction and a state
// (and the pawn's references, which name nothing).
class ABenchCreature : public APawn
{
	DECLARE_VANDREL_CLASS(ABenchCreature, APawn)

public:
	ABenchCreature()
	{
		SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
		SetReplicateMovement(true);
	}

	FName CreatureId;
	FString DisplayName;
	int32 Level = 1;
	float HealthFraction = 1.0f;
	uint8 State = 0;
};
} // namespace

IMPLEMENT_VANDREL_CLASS(ABenchPawn, EngineNetBench) {}
IMPLEMENT_VANDREL_CLASS(ABenchCreature, EngineNetBench)
{
	Class.Replicated(TEXT("CreatureId"), &ABenchCreature::CreatureId)
	    .Replicated(TEXT("DisplayName"), &ABenchCreature::DisplayName)
	    .Replicated(TEXT("Level"), &ABenchCreature::Level)
	    .Replicated(TEXT("HealthFraction"), &ABenchCreature::HealthFraction)
	    .Replicated(TEXT("State"), &ABenchCreature::State);
}

namespace
{
constexpr float FrameSeconds = 1.0f / 30.0f;

// Frame hooks around the zone driver's own: the first pair is added before the
// zone listens and the second after, so that in each phase they run just
// before and just after the zone (hooks run in the order they were added).
struct FZoneStopwatch
{
	FClock::time_point Start;
	FClock::duration Spent{};
	std::vector<int32> HookIds;

	void AddOpeningHooks()
	{
		for (EFramePhase Phase : {EFramePhase::NetReceive, EFramePhase::NetSend})
		{
			HookIds.push_back(
			    FEngineLoop::Get().AddFrameHook(Phase, [this](float) { Start = FClock::now(); }));
		}
	}
	void AddClosingHooks()
	{
		for (EFramePhase Phase : {EFramePhase::NetReceive, EFramePhase::NetSend})
		{
			HookIds.push_back(
			    FEngineLoop::Get().AddFrameHook(Phase, [this](float) { Spent += FClock::now() - Start; }));
		}
	}
	~FZoneStopwatch()
	{
		for (int32 Id : HookIds)
		{
			FEngineLoop::Get().RemoveFrameHook(Id);
		}
	}
};

struct FOpenedStopwatch
{
	explicit FOpenedStopwatch(FZoneStopwatch& Watch) { Watch.AddOpeningHooks(); }
};

void SetMaxClients(int32 Clients)
{
	GConfig->SetInt(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"), TEXT("MaxClients"), Clients,
	                GEngineIni);
	// Every client joins at once, from one address.
	GConfig->SetInt(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"), TEXT("MaxPendingConnections"), Clients,
	                GEngineIni);
	GConfig->SetInt(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"), TEXT("MaxPendingConnectionsPerAddress"),
	                Clients, GEngineIni);
	// Hundreds joining in one process log in later than one would.
	GConfig->SetFloat(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"), TEXT("LoginTimeout"), 300.0f,
	                  GEngineIni);
}

// The zone, its clients and their pawns.
struct FZoneWithClients
{
	FZoneStopwatch Watch;
	FOpenedStopwatch Opened{Watch};
	FNetLoopback Net;
	std::vector<ABenchPawn*> Pawns;

	// Joins Clients and gives each a pawn every client has; false when that did
	// not happen within five minutes of real time (the transport's clocks are real).
	bool Start(int32 Clients, FString& Error)
	{
		Watch.AddClosingHooks();
		if (!Net.IsListening())
		{
			Error = TEXT("the zone did not listen");
			return false;
		}
		const FClock::time_point Deadline = FClock::now() + std::chrono::minutes(5);
		for (int32 Index = 0; Index < Clients; ++Index)
		{
			Net.StartJoin(FString::Printf(TEXT("?Name=Bench%d"), Index));
		}
		auto AllJoined = [&]
		{
			for (const std::unique_ptr<FNetTestClient>& Client : Net.Clients)
			{
				if (!Client->IsJoined() || Client->Controller() == nullptr)
				{
					return false;
				}
			}
			return Net.Game->PostLogins == Clients;
		};
		while (!AllJoined())
		{
			if (FClock::now() > Deadline)
			{
				Error = FString::Printf(TEXT("%d of %d clients joined within five minutes"),
				                        Net.Game->PostLogins, Clients);
				return false;
			}
			Net.Zone->WaitForPackets(1);
			Net.Frames.StepFrames(1, FrameSeconds);
		}
		for (int32 Index = 0; Index < Clients; ++Index)
		{
			FActorSpawnParameters Parameters;
			Parameters.Owner = Net.ZoneController(Index);
			Pawns.push_back(Net.ZoneWorld->SpawnActor<ABenchPawn>(Parameters));
		}
		auto EveryoneHasEveryPawn = [&]
		{
			for (const std::unique_ptr<FNetTestClient>& Client : Net.Clients)
			{
				if (Client->Copy<AActor>(Net.Zone, Pawns.back()) == nullptr)
				{
					return false;
				}
			}
			return true;
		};
		while (!EveryoneHasEveryPawn())
		{
			if (FClock::now() > Deadline)
			{
				Error = TEXT("the pawns did not reach every client within five minutes");
				return false;
			}
			Net.Zone->WaitForPackets(1);
			Net.Frames.StepFrames(1, FrameSeconds);
		}
		return true;
	}

	// Every pawn walks its own circle.
	void MovePawns(int64 Frame)
	{
		for (size_t Index = 0; Index < Pawns.size(); ++Index)
		{
			const double Angle = 0.05 * static_cast<double>(Frame) + static_cast<double>(Index);
			const FVector Location(1000.0 * std::cos(Angle), 1000.0 * std::sin(Angle), 90.0);
			Pawns[Index]->SetActorLocationAndRotation(Location, FRotator(0.0, Angle * 57.29578, 0.0));
			Pawns[Index]->GetRootComponent()->ComponentVelocity =
			    FVector(-50.0 * std::sin(Angle), 50.0 * std::cos(Angle), 0.0);
		}
	}
};

// How the zone's replication runs its connections' work: as the driver
// chooses (side by side from ParallelReplicationMinConnections on, the flush
// on the transport's thread), on the game thread alone (the flush too, as
// -onethread has it), or side by side however few they are.
enum class EReplicationForm
{
	AsConfigured,
	OneThread,
	EveryCountParallel,
};

void ZoneReplicationIn(benchmark::State& State, EReplicationForm Form)
{
	const int32 Clients = static_cast<int32>(State.range(0));
	SetMaxClients(Clients);
	FZoneWithClients World;
	FString Error;
	if (!World.Start(Clients, Error))
	{
		const std::string Message = Str(Error);
		State.SkipWithError(Message.c_str());
		return;
	}
	World.Net.Zone->bParallelReplication = Form != EReplicationForm::OneThread;
	World.Net.Zone->bThreadedFlush = Form != EReplicationForm::OneThread;
	if (Form == EReplicationForm::EveryCountParallel)
	{
		World.Net.Zone->ParallelReplicationMinConnections = 0;
	}
	const uint64 BytesBefore = World.Net.Zone->GetBytesSent();
	int64 Frame = 0;
	for (auto _ : State)
	{
		World.Watch.Spent = {};
		const FClock::time_point MoveStart = FClock::now();
		World.MovePawns(++Frame);
		World.Watch.Spent += FClock::now() - MoveStart;
		World.Net.Frames.StepFrames(1, FrameSeconds);
		State.SetIterationTime(std::chrono::duration<double>(World.Watch.Spent).count());
	}
	const double Bytes = static_cast<double>(World.Net.Zone->GetBytesSent() - BytesBefore);
	State.counters["BytesPerFrame"] = benchmark::Counter(Bytes / static_cast<double>(Frame));
	State.counters["Clients"] = Clients;
	int32 Joined = 0;
	for (const std::unique_ptr<FNetTestClient>& Client : World.Net.Clients)
	{
		Joined += Client->IsJoined() ? 1 : 0;
	}
	if (Joined != Clients)
	{
		State.SkipWithError("clients dropped during the run");
	}
	GConfig->RemoveKey(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"), TEXT("MaxClients"), GEngineIni);
	GConfig->RemoveKey(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"), TEXT("MaxPendingConnections"),
	                   GEngineIni);
	GConfig->RemoveKey(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"),
	                   TEXT("MaxPendingConnectionsPerAddress"), GEngineIni);
	GConfig->RemoveKey(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"), TEXT("LoginTimeout"), GEngineIni);
}

void ZoneReplication(benchmark::State& State)
{
	ZoneReplicationIn(State, EReplicationForm::AsConfigured);
}
void ZoneReplicationOneThread(benchmark::State& State)
{
	ZoneReplicationIn(State, EReplicationForm::OneThread);
}
void ZoneReplicationEveryCountParallel(benchmark::State& State)
{
	ZoneReplicationIn(State, EReplicationForm::EveryCountParallel);
}
// The writing of the states of many walkers with values that do not change
// (2,000 creatures near one client, each moving every frame): with the
// values' shadows (1) or every value written out and compared as bytes (0).
// The time is the zone's share of a frame, as above.
void SharedStateWriting(benchmark::State& State)
{
	constexpr int32 Creatures = 2000;
	SetMaxClients(1);
	FZoneWithClients World;
	FString Error;
	if (!World.Start(1, Error))
	{
		const std::string Message = Str(Error);
		State.SkipWithError(Message.c_str());
		return;
	}
	World.Net.Zone->bShadowState = State.range(0) != 0;
	std::vector<ABenchCreature*> Walkers;
	for (int32 Index = 0; Index < Creatures; ++Index)
	{
		ABenchCreature* Creature = World.Net.ZoneWorld->SpawnActor<ABenchCreature>();
		Creature->CreatureId = FName(*FString::Printf(TEXT("Creature_Wolf%d"), Index % 40));
		Creature->DisplayName = FString::Printf(TEXT("Grey wolf %d"), Index % 40);
		Creature->Level = 1 + Index % 30;
		Walkers.push_back(Creature);
	}
	auto Move = [&](int64 Frame)
	{
		for (size_t Index = 0; Index < Walkers.size(); ++Index)
		{
			const double Angle = 0.05 * static_cast<double>(Frame) + static_cast<double>(Index);
			const FVector Centre(100.0 * static_cast<double>(Index % 50),
			                     100.0 * static_cast<double>(Index / 50), 90.0);
			Walkers[Index]->SetActorLocationAndRotation(
			    Centre + FVector(50.0 * std::cos(Angle), 50.0 * std::sin(Angle), 0.0),
			    FRotator(0.0, Angle * 57.29578, 0.0));
			Walkers[Index]->GetRootComponent()->ComponentVelocity =
			    FVector(-2.5 * std::sin(Angle), 2.5 * std::cos(Angle), 0.0);
		}
	};
	// Until the client has them all.
	const FClock::time_point Deadline = FClock::now() + std::chrono::minutes(5);
	int64 Frame = 0;
	while (World.Net.Clients[0]->Copy<AActor>(World.Net.Zone, Walkers.back()) == nullptr)
	{
		if (FClock::now() > Deadline)
		{
			State.SkipWithError("the creatures did not reach the client within five minutes");
			return;
		}
		Move(++Frame);
		World.Net.Frames.StepFrames(1, FrameSeconds);
	}
	for (auto _ : State)
	{
		World.Watch.Spent = {};
		Move(++Frame);
		World.Net.Frames.StepFrames(1, FrameSeconds);
		State.SetIterationTime(std::chrono::duration<double>(World.Watch.Spent).count());
	}
}
BENCHMARK(SharedStateWriting)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// The zone's cost grows faster than the number of updates, so the largest
// zone runs few frames.
BENCHMARK(ZoneReplication)
    ->Arg(1)
    ->Arg(50)
    ->Arg(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(ZoneReplication)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// The same on the game thread alone, for comparison (and few connections,
// against the next one's).
BENCHMARK(ZoneReplicationOneThread)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(50)
    ->Arg(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
BENCHMARK(ZoneReplicationOneThread)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Few connections side by side, for choosing ParallelReplicationMinConnections.
BENCHMARK(ZoneReplicationEveryCountParallel)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
} // namespace
