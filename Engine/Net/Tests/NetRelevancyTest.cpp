// What each client is sent of a zone's actors: only those relevant to it (by
// distance from its view, ownership, attachment, always-relevant), a far one
// whole when it comes near and gone a grace period after it left; dormant
// actors nothing until they are flushed; a quiet actor looked at less often;
// and, on a connection held to a low rate, the nearest first, every one
// eventually, late but never wrong.

#include "Components/SceneComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
const TCHAR* const PlayerSection = TEXT("/Script/Engine.Player");
const TCHAR* const DriverSection = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");

// Sets an engine ini value (or leaves it unset) for a test's lifetime.
class FScopedEngineInt
{
public:
	FScopedEngineInt(const TCHAR* InSection, const TCHAR* InKey, std::optional<int32> Value)
	    : Section(InSection), Key(InKey)
	{
		if (Value.has_value())
		{
			GConfig->SetInt(Section, Key, *Value, GEngineIni);
		}
	}
	~FScopedEngineInt() { GConfig->RemoveKey(Section, Key, GEngineIni); }

private:
	const TCHAR* Section;
	const TCHAR* Key;
};

// A zone with joined clients whose views are their controllers, at the origin.
class NetRelevancy : public ::testing::Test
{
protected:
	void JoinClients(int32 Count)
	{
		ASSERT_TRUE(Net.IsListening());
		for (int32 Index = 0; Index < Count; ++Index)
		{
			FNetTestClient* Client = Net.Join(FString::Printf(TEXT("?Name=Player%d"), Index));
			ASSERT_NE(Client, nullptr);
			Clients.push_back(Client);
		}
	}

	ANetTestActor* SpawnAt(const FVector& Location)
	{
		ANetTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>();
		Actor->SetActorLocation(Location);
		return Actor;
	}

	bool Has(int32 Client, const AActor* ZoneActor) const
	{
		return Clients[Client]->Copy<AActor>(Net.Zone, ZoneActor) != nullptr;
	}

	// Runs Frames frames; whether the client had the actor in any of them.
	bool EverHad(int32 Client, const AActor* ZoneActor, int32 Frames)
	{
		bool bHad = false;
		Net.StepUntil(
		    [&]
		    {
			    bHad = bHad || Has(Client, ZoneActor);
			    return false;
		    },
		    Frames);
		return bHad;
	}

	FNetLoopback Net;
	std::vector<FNetTestClient*> Clients;
};

// A pawn with a place, for a player whose view moves.
class ANetRelevancyPawn : public APawn
{
	DECLARE_VANDREL_CLASS(ANetRelevancyPawn, APawn)

public:
	ANetRelevancyPawn() { SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root"))); }
};
} // namespace

IMPLEMENT_VANDREL_CLASS(ANetRelevancyPawn, EngineNetTests) {}

TEST_F(NetRelevancy, AFarActorNeverArrivesArrivesWholeWhenNearAndLeavesAGracePeriodAfterItWentAway)
{
	JoinClients(1);
	ANetTestActor* Actor = SpawnAt(FVector(20000.0, 0.0, 0.0));
	Actor->Health = 7;
	Actor->Label = TEXT("far away");
	Actor->Numbers = {2, 7};
	EXPECT_FALSE(EverHad(0, Actor, 120)) << "20,000 units is past the 15,000 of the default cull distance";

	Actor->SetActorLocation(FVector(100.0, 0.0, 0.0));
	ASSERT_TRUE(Net.StepUntil([&] { return Has(0, Actor); }));
	const ANetTestActor* Copy = Clients[0]->Copy<ANetTestActor>(Net.Zone, Actor);
	EXPECT_EQ(Copy->Health, 7);
	EXPECT_EQ(Str(Copy->Label), "far away");
	EXPECT_EQ(Copy->Numbers, (TArray<int32>{2, 7}));
	EXPECT_EQ(Copy->HealthNotifiesBeforeBeginPlay, 1) << "its first state, whole, before it begins play";

	// Gone far again, it stays until it has been out of sight for the grace period.
	Actor->SetActorLocation(FVector(-30000.0, 0.0, 0.0));
	Net.Frames.StepSeconds(Net.Zone->RelevantTimeout - 0.5);
	EXPECT_TRUE(Has(0, Actor)) << "still within the grace period";
	ASSERT_TRUE(Net.StepUntil([&] { return !Has(0, Actor); }, 90)) << "gone within a second after it";

	// What changed meanwhile comes with it when it is near again, as a new copy.
	Actor->Health = 9;
	Actor->Label = TEXT("back");
	Actor->SetActorLocation(FVector(0.0, 500.0, 0.0));
	ASSERT_TRUE(Net.StepUntil([&] { return Has(0, Actor); }));
	const ANetTestActor* Again = Clients[0]->Copy<ANetTestActor>(Net.Zone, Actor);
	EXPECT_EQ(Again->Health, 9);
	EXPECT_EQ(Str(Again->Label), "back");
	EXPECT_EQ(Again->HealthNotifiesBeforeBeginPlay, 1);
}

TEST_F(NetRelevancy, ManyActorsArrivingTogetherNamingFarOnesArriveOnceAndTheirReferencesResolveLater)
{
	JoinClients(1);
	// The near ones are made first, the far ones they name after them: each
	// near one's opening names an actor past every channel the connection has,
	// so its channels grow while the frame's openings go on.
	constexpr int32 Count = 96;
	std::vector<ANetTestActor*> Near;
	std::vector<ANetTestActor*> Far;
	for (int32 Each = 0; Each < Count; ++Each)
	{
		Near.push_back(SpawnAt(FVector(50.0 * Each, 200.0, 0.0)));
	}
	for (int32 Each = 0; Each < Count; ++Each)
	{
		Far.push_back(SpawnAt(FVector(40000.0, 50.0 * Each, 0.0)));
	}
	for (int32 Each = 0; Each < Count; ++Each)
	{
		Near[Each]->Target = Far[Each];
		Near[Each]->Health = Each;
		Far[Each]->Health = 1000 + Each;
	}
	auto AllNearArrived = [&] {
		return std::all_of(Near.begin(), Near.end(),
		                   [&](const ANetTestActor* Actor) { return Has(0, Actor); });
	};
	ASSERT_TRUE(Net.StepUntil(AllNearArrived));
	std::vector<const ANetTestActor*> Copies;
	for (int32 Each = 0; Each < Count; ++Each)
	{
		const ANetTestActor* Copy = Clients[0]->Copy<ANetTestActor>(Net.Zone, Near[Each]);
		Copies.push_back(Copy);
		EXPECT_EQ(Copy->Health, Each);
		EXPECT_EQ(Copy->Target, nullptr) << "the far one it names is not the client's";
		EXPECT_FALSE(Has(0, Far[Each]));
	}

	// The far ones come near: each near copy's reference names the copy of its own.
	for (int32 Each = 0; Each < Count; ++Each)
	{
		Far[Each]->SetActorLocation(FVector(50.0 * Each, -200.0, 0.0));
	}
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    return std::all_of(Copies.begin(), Copies.end(),
		                       [](const ANetTestActor* Copy) { return Copy->Target != nullptr; });
	    }));
	for (int32 Each = 0; Each < Count; ++Each)
	{
		const ANetTestActor* FarCopy = Clients[0]->Copy<ANetTestActor>(Net.Zone, Far[Each]);
		ASSERT_NE(FarCopy, nullptr);
		EXPECT_EQ(FarCopy->Health, 1000 + Each);
		EXPECT_EQ(Copies[Each]->Target, FarCopy);
		EXPECT_EQ(Clients[0]->Copy<ANetTestActor>(Net.Zone, Near[Each]), Copies[Each])
		    << "sent once: a second creation would have been a new copy";
	}
	EXPECT_TRUE(Clients[0]->Failures.empty()) << "a repeated creation closes the client's connection";
	EXPECT_TRUE(Clients[0]->IsJoined());
}

TEST_F(NetRelevancy, EachActorGoesToTheConnectionsItsRulesChoose)
{
	JoinClients(2);
	struct FCase
	{
		std::string Name;
		FVector Location;
		std::function<void(ANetTestActor&)> Setup;
		bool bFirstHasIt;
		bool bSecondHasIt;
	};
	AActor* First = Net.ZoneController(0);
	const std::vector<FCase> Cases = {
	    {"within the default cull distance", FVector(14000.0, 0.0, 0.0), [](ANetTestActor&) {}, true, true},
	    {"past the default cull distance", FVector(0.0, -16000.0, 0.0), [](ANetTestActor&) {}, false, false},
	    {"within its own shorter cull distance", FVector(900.0, 0.0, 0.0),
	     [](ANetTestActor& Actor) { Actor.NetCullDistanceSquared = 1000.0f * 1000.0f; }, true, true},
	    {"past its own shorter cull distance", FVector(1500.0, 0.0, 0.0),
	     [](ANetTestActor& Actor) { Actor.NetCullDistanceSquared = 1000.0f * 1000.0f; }, false, false},
	    {"always relevant, far away", FVector(50000.0, 0.0, 0.0),
	     [](ANetTestActor& Actor) { Actor.bAlwaysRelevant = true; }, true, true},
	    {"owned by the first player, far away", FVector(50000.0, 0.0, 0.0),
	     [First](ANetTestActor& Actor) { Actor.SetOwner(First); }, true, false},
	    {"only relevant to its owner, the first player, near", FVector(10.0, 0.0, 0.0),
	     [First](ANetTestActor& Actor)
	     {
		     Actor.SetOwner(First);
		     Actor.bOnlyRelevantToOwner = true;
	     },
	     true, false},
	    {"attached to what the first player owns, far away", FVector(50000.0, 0.0, 0.0),
	     [this, First](ANetTestActor& Actor)
	     {
		     ANetTestActor* Holder = SpawnAt(Actor.GetActorLocation());
		     Holder->SetOwner(First);
		     Actor.AttachToActor(Holder, FAttachmentTransformRules::KeepWorldTransform);
	     },
	     true, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ANetTestActor* Actor = SpawnAt(Case.Location);
		Case.Setup(*Actor);
		EXPECT_TRUE(Net.StepUntil(
		    [&] { return Has(0, Actor) == Case.bFirstHasIt && Has(1, Actor) == Case.bSecondHasIt; }));
		// What is not to arrive does not arrive later either.
		Net.Frames.StepFrames(30);
		EXPECT_EQ(Has(0, Actor), Case.bFirstHasIt);
		EXPECT_EQ(Has(1, Actor), Case.bSecondHasIt);
		Actor->Destroy();
	}
}

TEST_F(NetRelevancy, APlayerSeesFromItsPawnAsThePawnMoves)
{
	ASSERT_TRUE(Net.IsListening());
	AGameModeBase* Mode = Net.ZoneWorld->GetAuthGameMode();
	ASSERT_NE(Mode, nullptr);
	Mode->DefaultPawnClass = ANetRelevancyPawn::StaticClass();
	Net.Zone->SetGameHost(nullptr);
	FNetTestClient& Client = Net.StartJoin(TEXT("?Name=Aria"));
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    return Client.IsJoined() && Net.Zone->ClientConnections.Num() == 1 &&
		           Net.Zone->ClientConnections[0]->PlayerController != nullptr;
	    }));
	APlayerController* Controller = Net.Zone->ClientConnections[0]->PlayerController;
	ASSERT_NE(Controller, nullptr);
	APawn* Pawn = Controller->GetPawn();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_EQ(Controller->GetViewTarget(), Pawn);

	ANetTestActor* AtHome = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	ANetTestActor* Yonder = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Yonder->SetActorLocation(FVector(40000.0, 0.0, 0.0));
	ASSERT_TRUE(Net.StepUntil([&] { return Client.Copy<AActor>(Net.Zone, AtHome) != nullptr; }));
	EXPECT_EQ(Client.Copy<AActor>(Net.Zone, Yonder), nullptr);

	// The player walks over: what is there comes, what it left goes after the grace period.
	Pawn->SetActorLocation(FVector(39000.0, 0.0, 0.0));
	ASSERT_TRUE(Net.StepUntil([&] { return Client.Copy<AActor>(Net.Zone, Yonder) != nullptr; }));
	EXPECT_NE(Client.Copy<AActor>(Net.Zone, AtHome), nullptr);
	EXPECT_TRUE(Net.StepUntil([&] { return Client.Copy<AActor>(Net.Zone, AtHome) == nullptr; },
	                          static_cast<int32>((Net.Zone->RelevantTimeout + 1.0f) * 60.0f)));
	EXPECT_NE(Client.Copy<AActor>(Net.Zone, Pawn), nullptr) << "its own pawn goes wherever it is";

	// A game that keeps the controller a while after it stopped naming the
	// connection (a lingering logout) keeps it on its client too.
	Controller->NetConnection = nullptr;
	Net.Frames.StepSeconds(Net.Zone->RelevantTimeout + 1.0);
	EXPECT_NE(Client.Copy<AActor>(Net.Zone, Controller), nullptr);
	EXPECT_EQ(Client.Controller(), Client.Copy<AActor>(Net.Zone, Controller));
}

TEST_F(NetRelevancy, ADormantActorSendsNothingUntilItIsFlushedOrWoken)
{
	JoinClients(1);
	struct FCase
	{
		std::string Name;
		ENetDormancy Dormancy;
		std::function<void(ANetTestActor&)> Wake;
		bool bDormantAfter;
	};
	const std::vector<FCase> Cases = {
	    {"dormant, flushed", DORM_DormantAll, [](ANetTestActor& Actor) { Actor.FlushNetDormancy(); }, true},
	    {"dormant from the start, flushed", DORM_Initial,
	     [](ANetTestActor& Actor) { Actor.FlushNetDormancy(); }, true},
	    {"dormant from the start, forced", DORM_Initial, [](ANetTestActor& Actor) { Actor.ForceNetUpdate(); },
	     true},
	    {"dormant, woken", DORM_DormantAll, [](ANetTestActor& Actor) { Actor.SetNetDormancy(DORM_Awake); },
	     false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ANetTestActor* Actor = SpawnAt(FVector(300.0, 0.0, 0.0));
		Actor->NetDormancy = Case.Dormancy;
		Actor->Health = 20;
		ASSERT_TRUE(Net.StepUntil([&] { return Has(0, Actor); })) << "a dormant actor is sent once, whole";
		const ANetTestActor* Copy = Clients[0]->Copy<ANetTestActor>(Net.Zone, Actor);
		EXPECT_EQ(Copy->Health, 20);
		const int32 NotifiesBefore = Copy->HealthNotifies;

		Actor->Health = 21;
		Net.Frames.StepFrames(120);
		EXPECT_EQ(Copy->Health, 20) << "nothing while it is dormant";
		EXPECT_EQ(Copy->HealthNotifies, NotifiesBefore);

		Case.Wake(*Actor);
		EXPECT_TRUE(Net.StepUntil([&] { return Copy->Health == 21; }, 5));
		EXPECT_EQ(Actor->NetDormancy == DORM_Awake, !Case.bDormantAfter);
		if (Case.Dormancy == DORM_Initial)
		{
			EXPECT_EQ(Actor->NetDormancy, DORM_DormantAll) << "a flush ends the dormancy from the start";
		}

		Actor->Health = 22;
		Net.Frames.StepFrames(120);
		EXPECT_EQ(Copy->Health, Case.bDormantAfter ? 21 : 22);
		Actor->Destroy();
		EXPECT_TRUE(Net.StepUntil([&] { return !Has(0, Actor); }))
		    << "a dormant actor's end reaches its copies";
	}
}

TEST_F(NetRelevancy, AnActorThatStopsChangingIsLookedAtLessOftenAndAtFullRateOnceItChanges)
{
	JoinClients(1);
	ANetTestActor* Actor = SpawnAt(FVector(300.0, 0.0, 0.0));
	Actor->SetNetUpdateFrequency(60.0f);
	Actor->SetMinNetUpdateFrequency(2.0f);
	ASSERT_TRUE(Net.StepUntil([&] { return Has(0, Actor); }));
	const ANetTestActor* Copy = Clients[0]->Copy<ANetTestActor>(Net.Zone, Actor);

	// Frames from a change to its arrival.
	auto Latency = [&](int32 Value)
	{
		Actor->Health = Value;
		int32 Frames = 0;
		Net.StepUntil(
		    [&]
		    {
			    ++Frames;
			    return Copy->Health == Value;
		    },
		    120);
		return Copy->Health == Value ? Frames : -1;
	};
	// While it changes every frame, every change goes at once: in the frames
	// the loopback takes to carry anything.
	int32 Value = 1000;
	std::vector<int32> Full;
	for (int32 Frame = 0; Frame < 30; ++Frame)
	{
		Full.push_back(Latency(++Value));
	}
	const int32 Transit = *std::min_element(Full.begin(), Full.end());
	ASSERT_GE(Transit, 1);
	EXPECT_LE(*std::max_element(Full.begin(), Full.end()), Transit + 1) << "every frame at full rate";
	// Left alone it slows to two looks a second: a change then waits for the
	// next look, at most half a second, and the rate is full again after it.
	// Quiet spells one frame apart put the change at every phase of the looks.
	int32 Slowest = 0;
	for (int32 Phase = 0; Phase < 15; ++Phase)
	{
		SCOPED_TRACE(Phase);
		Net.Frames.StepFrames(300 + Phase);
		const int32 Waited = Latency(++Value);
		EXPECT_GE(Waited, Transit);
		EXPECT_LE(Waited, Transit + 31) << "never later than its slowest rate";
		Slowest = std::max(Slowest, Waited);
		for (int32 Frame = 0; Frame < 3; ++Frame)
		{
			EXPECT_LE(Latency(++Value), Transit + 1) << "full rate again once it changed";
		}
	}
	EXPECT_GT(Slowest, Transit + 8) << "a quiet actor is looked at less often than every frame";
}

TEST(NetRelevancyRates, TheZoneHoldsEachClientToTheRateItAsksForWithinItsOwnBounds)
{
	struct FCase
	{
		std::string Name;
		std::optional<int32> MaxClientRate;
		std::optional<int32> ConfiguredInternetSpeed;
		int32 Expected;
	};
	const std::vector<FCase> Cases = {
	    {"neither set", std::nullopt, std::nullopt, UNetDriver::DefaultNetSpeed},
	    {"the zone's cap", 8000, std::nullopt, 8000},
	    {"the client's own", std::nullopt, 5000, 5000},
	    {"the client's, below the least", std::nullopt, 100, UNetDriver::MinNetSpeed},
	    {"the client's, over the zone's cap", 20000, 50000, 20000},
	    {"a cap below the least is not taken", 100, 3000, 3000},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FScopedEngineInt Cap(DriverSection, TEXT("MaxClientRate"), Case.MaxClientRate);
		FScopedEngineInt Asked(PlayerSection, TEXT("ConfiguredInternetSpeed"), Case.ConfiguredInternetSpeed);
		FNetLoopback Net;
		ASSERT_TRUE(Net.IsListening());
		ASSERT_NE(Net.Join(TEXT("?Name=Aria")), nullptr);
		EXPECT_TRUE(
		    Net.StepUntil([&] { return Net.ZoneConnection(0)->CurrentNetSpeed == Case.Expected; }, 10))
		    << Net.ZoneConnection(0)->CurrentNetSpeed;
	}
}

TEST(NetRelevancyRates, ALowRateGetsTheNearestFirstEveryActorEventuallyAndNoMoreThanItsRate)
{
	constexpr int32 Rate = 2000;
	FScopedEngineInt Asked(PlayerSection, TEXT("ConfiguredInternetSpeed"), Rate);
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	FNetTestClient* Client = Net.Join(TEXT("?Name=Aria"));
	ASSERT_NE(Client, nullptr);
	ASSERT_TRUE(Net.StepUntil([&] { return Net.ZoneConnection(0)->CurrentNetSpeed == Rate; }, 10));
	Net.Frames.StepSeconds(1.0);

	// Twenty actors at twenty distances, made in an order that is not theirs,
	// each far more than a frame of the rate.
	constexpr int32 Count = 20;
	std::vector<ANetTestActor*> ByDistance(Count, nullptr);
	for (int32 Each = 0; Each < Count; ++Each)
	{
		const int32 Rank = (Each * 7) % Count;
		ANetTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>();
		Actor->SetActorLocation(FVector(0.0, 600.0 * (Rank + 1), 0.0));
		Actor->Label = FString::ChrN(200, TEXT('x'));
		ByDistance[Rank] = Actor;
	}
	const uint64 BytesBefore = Net.Zone->GetBytesSent();
	const double SecondsBefore = Net.Frames.GetSecondsRun();
	std::vector<int64> ArrivedAt(Count, -1);
	const bool bAllArrived = Net.StepUntil(
	    [&]
	    {
		    bool bAll = true;
		    for (int32 Rank = 0; Rank < Count; ++Rank)
		    {
			    if (ArrivedAt[Rank] < 0 && Client->Copy<AActor>(Net.Zone, ByDistance[Rank]) != nullptr)
			    {
				    ArrivedAt[Rank] = Net.Frames.GetFramesRun();
			    }
			    bAll = bAll && ArrivedAt[Rank] >= 0;
		    }
		    return bAll;
	    },
	    60 * 60);
	ASSERT_TRUE(bAllArrived) << "every actor eventually";
	for (int32 Rank = 1; Rank < Count; ++Rank)
	{
		EXPECT_LE(ArrivedAt[Rank - 1], ArrivedAt[Rank]) << "the one at rank " << Rank - 1 << " is nearer";
	}
	EXPECT_LT(ArrivedAt[0], ArrivedAt[Count - 1]) << "they did not all fit in one frame";
	const double Seconds = Net.Frames.GetSecondsRun() - SecondsBefore;
	const double Bytes = static_cast<double>(Net.Zone->GetBytesSent() - BytesBefore);
	// The transport's own acknowledgements and pings come on top of the rate.
	EXPECT_LE(Bytes, 1.1 * Rate * Seconds + 1000.0) << Bytes << " bytes in " << Seconds << " s";
	EXPECT_GE(Bytes, 0.5 * Rate * Seconds) << "the rate was used";
}

TEST(NetRelevancyRates, AFarActorsUpdateOnABusyLowRateIsLateButNeverWrong)
{
	constexpr int32 Rate = 3000;
	FScopedEngineInt Asked(PlayerSection, TEXT("ConfiguredInternetSpeed"), Rate);
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	FNetTestClient* Client = Net.Join(TEXT("?Name=Aria"));
	ASSERT_NE(Client, nullptr);

	// Near actors that change every frame, and one far off that changes for
	// two seconds: its health and label always together.
	std::vector<ANetTestActor*> Near;
	for (int32 Each = 0; Each < 8; ++Each)
	{
		Near.push_back(Net.ZoneWorld->SpawnActor<ANetTestActor>());
		Near.back()->SetActorLocation(FVector(100.0 * Each, 200.0, 0.0));
	}
	ANetTestActor* Far = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Far->SetActorLocation(FVector(12000.0, 0.0, 0.0));
	Far->Health = 0;
	Far->Label = TEXT("step 0");
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    bool bAll = Client->Copy<AActor>(Net.Zone, Far) != nullptr;
		    for (const ANetTestActor* Each : Near)
		    {
			    bAll = bAll && Client->Copy<AActor>(Net.Zone, Each) != nullptr;
		    }
		    return bAll;
	    },
	    60 * 30));
	const ANetTestActor* FarCopy = Client->Copy<ANetTestActor>(Net.Zone, Far);
	const ANetTestActor* NearCopy = Client->Copy<ANetTestActor>(Net.Zone, Near[0]);

	constexpr int32 Steps = 120;
	int32 Step = 0;
	int32 Seen = 0;
	int32 NearChanges = 0;
	int32 LastNear = NearCopy->Health;
	const bool bReached = Net.StepUntil(
	    [&]
	    {
		    for (ANetTestActor* Each : Near)
		    {
			    Each->Health += 1;
		    }
		    if (Step < Steps)
		    {
			    ++Step;
			    Far->Health = Step;
			    Far->Label = FString::Printf(TEXT("step %d"), Step);
		    }
		    EXPECT_EQ(Str(FarCopy->Label), Str(FString::Printf(TEXT("step %d"), FarCopy->Health)))
		        << "a state the zone had, whole";
		    EXPECT_GE(FarCopy->Health, Seen) << "never older than what came before";
		    Seen = FarCopy->Health;
		    NearChanges += NearCopy->Health != LastNear ? 1 : 0;
		    LastNear = NearCopy->Health;
		    return FarCopy->Health == Steps;
	    },
	    60 * 60);
	EXPECT_TRUE(bReached) << "the far actor's last state arrives while the near ones keep changing";
	EXPECT_GT(NearChanges, 10) << "the near actors were updated all along";
}

TEST(NetRelevancyRates, AConnectionFarBehindIsSentWhatChangedSinceAndNotEveryPartAgain)
{
	constexpr int32 Rate = 2000;
	FScopedEngineInt Asked(PlayerSection, TEXT("ConfiguredInternetSpeed"), Rate);
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	FNetTestClient* Client = Net.Join(TEXT("?Name=Aria"));
	ASSERT_NE(Client, nullptr);
	ASSERT_TRUE(Net.StepUntil([&] { return Net.ZoneConnection(0)->CurrentNetSpeed == Rate; }, 10));

	// A label that never changes and outweighs a second of the rate, and a
	// health that changes every frame: the arrival alone leaves the connection
	// many changes behind.
	ANetTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Actor->SetActorLocation(FVector(0.0, 300.0, 0.0));
	Actor->Label = FString::ChrN(1500, TEXT('x'));
	int32 Step = 0;
	auto Change = [&]
	{
		++Step;
		Actor->Health = Step;
	};
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    Change();
		    return Client->Copy<ANetTestActor>(Net.Zone, Actor) != nullptr;
	    },
	    60 * 30));
	const ANetTestActor* Copy = Client->Copy<ANetTestActor>(Net.Zone, Actor);

	// Changed once while the arrival still weighs on the rate, many changes
	// before the connection is sent anything again: it must still arrive.
	Actor->ForOthers = 7;
	constexpr int32 Frames = 4 * 60;
	int32 Updates = 0;
	int32 Last = Copy->Health;
	Net.StepUntil(
	    [&]
	    {
		    Change();
		    EXPECT_GE(Copy->Health, Last) << "never older than what came before";
		    Updates += Copy->Health != Last ? 1 : 0;
		    Last = Copy->Health;
		    return false;
	    },
	    Frames);
	EXPECT_EQ(Copy->ForOthers, 7) << "a part changed many changes ago arrives";
	EXPECT_EQ(Str(Copy->Label), Str(Actor->Label));
	// Every part again would be the label each time: about one update in a
	// second of the rate. What changed alone fits every few frames.
	EXPECT_GT(Updates, 40) << "updates in " << Frames << " frames";
	ASSERT_TRUE(Net.StepUntil([&] { return Copy->Health == Actor->Health; }, 60)) << "and it catches up";
}
