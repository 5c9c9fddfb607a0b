// The zone's replication (the writing of the actors' states due, then each
// connection's work) runs on several threads at once or on the game thread
// alone, and either way every connection is sent the very same bytes in every
// frame: a busy zone (walkers coming into and going out of relevancy, dormant
// actors flushed, references between actors that come and go, actors owned
// by one player, a connection held to a low rate, actors destroyed and made,
// dormant ones woken after they walked away, two players seeing from one
// camera of the zone's own that is carried about) is run both ways, and what
// replication handed the transport is compared datagram by datagram.

#include "Async/ParallelFor.h"
#include "GameFramework/PlayerController.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
struct FZoneRun
{
	std::vector<FSentDatagram> Sent;
	int64 SentBytes = 0;
	// The bytes the low-rate connection and a full-rate one were sent in
	// the frames of the walk (once every client had joined).
	int64 WalkFrom = -1;
	int64 LowRateBytes = 0;
	int64 FullRateBytes = 0;
	int32 Joined = 0;
	// What the first client has of the walkers and the strays at the end
	// (health by actor, -1 for none).
	std::vector<int32> FirstClientHealth;
	std::vector<int32> StrayHealth;
};

constexpr int32 ClientCount = 28;
constexpr int32 LowRateClient = 5;
constexpr int32 WalkerCount = 90;
constexpr int32 DormantCount = 24;
constexpr int32 StrayCount = 6;
constexpr int32 Frames = 240;
constexpr int32 CameraClients[] = {2, 20};

// Where walker Index stands in Frame: some stay near the views at the
// origin, some swing out past the cull distance and back.
FVector WalkerPlace(int32 Index, int64 Frame)
{
	const double Angle = 0.37 * Index + 0.021 * static_cast<double>(Frame) * (1 + Index % 3);
	const double Reach = Index % 4 == 0
	                         ? 9000.0 + 9000.0 * std::sin(0.013 * static_cast<double>(Frame) + Index)
	                         : 300.0 + 40.0 * Index;
	return FVector(Reach * std::cos(Angle), Reach * std::sin(Angle), 0.0);
}

FZoneRun RunZone(bool bParallel)
{
	FZoneRun Run;
	FNetLoopback Net;
	if (!Net.IsListening())
	{
		return Run;
	}
	Net.Zone->bParallelReplication = bParallel;
	Net.Zone->ParallelReplicationMinConnections = 0;
	// The look's writing of the states due side by side too, every frame.
	Net.Zone->ParallelGatherMinWrites = 0;
	Net.Zone->OnReplicationDatagram = [&](const UNetConnection* Connection, const uint8* Data, int32 Size)
	{
		const int32 Index = Net.Zone->ClientConnections.Find(const_cast<UNetConnection*>(Connection));
		Run.Sent.push_back({Net.Frames.GetFramesRun(), Index, HashBytes(Data, Size), Size});
		Run.SentBytes += Size;
		if (Run.WalkFrom < 0 || Net.Frames.GetFramesRun() < Run.WalkFrom)
		{
			return;
		}
		if (Net.ZoneConnection(LowRateClient) == Connection)
		{
			Run.LowRateBytes += Size;
		}
		else if (Net.ZoneConnection(0) == Connection)
		{
			Run.FullRateBytes += Size;
		}
	};

	std::vector<ANetTestActor*> Walkers;
	for (int32 Index = 0; Index < WalkerCount; ++Index)
	{
		ANetTestActor* Walker = Net.ZoneWorld->SpawnActor<ANetTestActor>();
		Walker->SetActorLocation(WalkerPlace(Index, 0));
		Walker->Label = FString::Printf(TEXT("walker %d"), Index);
		if (Index % 7 == 3)
		{
			Walker->NetCullDistanceSquared = 4000.0f * 4000.0f;
		}
		Walkers.push_back(Walker);
	}
	std::vector<ANetTestActor*> Dormant;
	for (int32 Index = 0; Index < DormantCount; ++Index)
	{
		ANetTestActor* Node = Net.ZoneWorld->SpawnActor<ANetTestActor>();
		Node->SetActorLocation(FVector(500.0 * Index - 6000.0, 1500.0, 0.0));
		Node->NetDormancy = Index % 2 == 0 ? DORM_DormantAll : DORM_Initial;
		Dormant.push_back(Node);
	}

	// Actors that walk away as they go dormant, their copies kept, and are
	// flushed after the grace period: each copy stays for another one.
	std::vector<ANetTestActor*> Strays;
	for (int32 Index = 0; Index < StrayCount; ++Index)
	{
		ANetTestActor* Stray = Net.ZoneWorld->SpawnActor<ANetTestActor>();
		Stray->SetActorLocation(FVector(-700.0, 200.0 * Index, 0.0));
		Strays.push_back(Stray);
	}
	Net.Zone->RelevantTimeout = 1.0f;

	for (int32 Index = 0; Index < ClientCount; ++Index)
	{
		if (Net.Join(FString::Printf(TEXT("?Name=Player%d"), Index)) == nullptr)
		{
			return Run;
		}
		++Run.Joined;
	}
	Net.ZoneConnection(LowRateClient)->CurrentNetSpeed = 2500;
	// Each player owns a walker, and a few walkers only their owner is to have.
	for (int32 Index = 0; Index < ClientCount; ++Index)
	{
		Walkers[Index]->SetOwner(Net.ZoneController(Index));
		Walkers[Index]->bOnlyRelevantToOwner = Index % 3 == 0;
	}

	// Two players see from one camera that does not replicate, attached to a
	// carrier that moves and turns every frame (so that the camera's place is
	// made anew from the carrier's on the first ask).
	ANetTestActor* Carrier = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Carrier->SetReplicates(false);
	ANetTestActor* Camera = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Camera->SetReplicates(false);
	Camera->AttachToActor(Carrier, FAttachmentTransformRules::KeepRelativeTransform);
	APlayerController* CameraView = Net.ZoneWorld->SpawnActor<APlayerController>();
	CameraView->SetReplicates(false);
	CameraView->SetViewTarget(Camera);
	for (const int32 Index : CameraClients)
	{
		Net.ZoneConnection(Index)->PlayerController = CameraView;
	}

	std::vector<ANetTestActor*> Made;
	Run.WalkFrom = Net.Frames.GetFramesRun();
	for (int64 Frame = 1; Frame <= Frames; ++Frame)
	{
		for (int32 Index = 0; Index < WalkerCount; ++Index)
		{
			ANetTestActor* Walker = Walkers[Index];
			Walker->SetActorLocation(WalkerPlace(Index, Frame));
			if ((Frame + Index) % 11 == 0)
			{
				++Walker->Health;
			}
			// References to walkers that come and go from the views.
			Walker->Target = Walkers[(Index * 7 + Frame / 30) % WalkerCount];
		}
		Carrier->SetActorLocationAndRotation(WalkerPlace(1, Frame * 3),
		                                     FRotator(0.0, 7.0 * static_cast<double>(Frame), 0.0));
		if (Frame % 37 == 0)
		{
			for (int32 Index = 0; Index < DormantCount; Index += 3)
			{
				++Dormant[Index]->Health;
				Dormant[Index]->FlushNetDormancy();
			}
		}
		if (Frame == 20)
		{
			for (ANetTestActor* Stray : Strays)
			{
				Stray->SetActorLocation(Stray->GetActorLocation() + FVector(0.0, 90000.0, 0.0));
				Stray->SetNetDormancy(DORM_DormantAll);
			}
		}
		if (Frame == 120)
		{
			for (ANetTestActor* Stray : Strays)
			{
				++Stray->Health;
				Stray->FlushNetDormancy();
			}
		}
		// Actors made near the views and destroyed a while later.
		if (Frame % 20 == 0)
		{
			ANetTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>();
			Actor->SetActorLocation(FVector(100.0 * static_cast<double>(Frame % 7), -800.0, 0.0));
			Actor->Target = Walkers[Frame % WalkerCount];
			Made.push_back(Actor);
		}
		if (Frame % 50 == 0 && !Made.empty())
		{
			Made.front()->Destroy();
			Made.erase(Made.begin());
		}
		Net.Frames.StepFrames(1);
	}
	// What the first client has in the end, read through its copies.
	for (const ANetTestActor* Walker : Walkers)
	{
		const ANetTestActor* Copy = Net.Clients[0]->Copy<ANetTestActor>(Net.Zone, Walker);
		Run.FirstClientHealth.push_back(Copy != nullptr ? Copy->Health : -1);
	}
	for (const ANetTestActor* Stray : Strays)
	{
		const ANetTestActor* Copy = Net.Clients[0]->Copy<ANetTestActor>(Net.Zone, Stray);
		Run.StrayHealth.push_back(Copy != nullptr ? Copy->Health : -1);
	}
	for (const int32 Index : CameraClients)
	{
		Net.ZoneConnection(Index)->PlayerController = nullptr;
	}
	Net.Zone->OnReplicationDatagram = nullptr;
	return Run;
}

// Keeps ParallelFor's workers at a count for a test's lifetime.
class FScopedWorkers
{
public:
	explicit FScopedWorkers(int32 Count) : Before(Vandrel::Async::GetParallelForWorkers())
	{
		Vandrel::Async::SetParallelForWorkers(Count);
	}
	~FScopedWorkers() { Vandrel::Async::SetParallelForWorkers(Before); }

private:
	int32 Before;
};
} // namespace

TEST(NetParallelReplication, ABusyZoneSendsEveryConnectionTheSameBytesOnSeveralThreadsAsOnOne)
{
	FScopedWorkers Workers(4);
	const FZoneRun Parallel = RunZone(true);
	const FZoneRun Serial = RunZone(false);
	ASSERT_EQ(Parallel.Joined, ClientCount);
	ASSERT_EQ(Serial.Joined, ClientCount);

	// The run is busy enough to mean something: the low-rate connection was
	// held to its rate while the others were sent much more.
	EXPECT_GT(Serial.SentBytes, 500000);
	const double Seconds = Frames * static_cast<double>(FVandrelTestDriver::DefaultDelta);
	EXPECT_GT(Serial.LowRateBytes, 0);
	EXPECT_LT(static_cast<double>(Serial.LowRateBytes), 2500.0 * (Seconds + 0.5));
	EXPECT_GT(Serial.FullRateBytes, 4 * Serial.LowRateBytes);
	EXPECT_GT(std::count_if(Serial.FirstClientHealth.begin(), Serial.FirstClientHealth.end(),
	                        [](int32 Health) { return Health > 100; }),
	          WalkerCount / 2)
	    << "the first client has most walkers, with their changes";
	EXPECT_EQ(Serial.StrayHealth, std::vector<int32>(StrayCount, 101))
	    << "a dormant copy stays, and its flush arrives";

	EXPECT_TRUE(SameDatagrams(Serial.Sent, "one way", Parallel.Sent, "the other"));
	EXPECT_EQ(Parallel.FirstClientHealth, Serial.FirstClientHealth);
	EXPECT_EQ(Parallel.StrayHealth, Serial.StrayHealth);
}

TEST(NetParallelReplication, TheEngineIniChoosesTheFormAndItsLeastConnections)
{
	const TCHAR* const Section = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");
	{
		FNetLoopback Net;
		ASSERT_TRUE(Net.IsListening());
		EXPECT_TRUE(Net.Zone->bParallelReplication) << "on unless the ini says otherwise";
	}
	GConfig->SetInt(Section, TEXT("ParallelReplication"), 0, GEngineIni);
	GConfig->SetInt(Section, TEXT("ParallelReplicationMinConnections"), 3, GEngineIni);
	{
		FNetLoopback Net;
		ASSERT_TRUE(Net.IsListening());
		EXPECT_FALSE(Net.Zone->bParallelReplication);
		EXPECT_EQ(Net.Zone->ParallelReplicationMinConnections, 3);
	}
	GConfig->RemoveKey(Section, TEXT("ParallelReplication"), GEngineIni);
	GConfig->RemoveKey(Section, TEXT("ParallelReplicationMinConnections"), GEngineIni);
}
