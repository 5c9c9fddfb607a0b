// Creatures and gather nodes between a zone and two clients: the zone alone
// stands a creature up, moves it, hurts it and kills it, and both clients see
// its plate's facts, its flight and its death; the announcement to the
// interface comes from every machine that draws; a gather node reaches every
// client with its id and tags, and is drawn cut and whole again there as soon
// as the zone changes it; a swing throttled on the zone reaches the clients
// once.

#include "Engine/DamageEvents.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCharacter.h"
#include "VandrelCombatHost.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelGather.h"
#include "VandrelGatherNode.h"
#include "VandrelNetTestZone.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The zone's game mode, hosting combat: it keeps what the creatures reported.
class AVandrelNetCombatMode : public AGameModeBase, public IVandrelCombatHost
{
	DECLARE_VANDREL_CLASS(AVandrelNetCombatMode, AGameModeBase)

public:
	std::vector<std::string> Notes;

	void RequestAttack(APlayerController*, const FVandrelTargetChoice&) override {}
	void RequestCast(APlayerController*, int32, const FVandrelTargetChoice&) override {}
	void NoteCreatureDamaged(AVandrelCreature* Creature, AController* Instigator, float Damage) override
	{
		Notes.push_back(
		    Str(FString::Printf(TEXT("damaged %s by %s for %.1f"), *Creature->GetCreatureId().ToString(),
		                        *NameOf(Instigator), Damage)));
	}
	void NoteCreatureKilled(AVandrelCreature* Creature, AController* Killer) override
	{
		Notes.push_back(Str(FString::Printf(TEXT("killed %s by %s"), *Creature->GetCreatureId().ToString(),
		                                    *NameOf(Killer))));
	}
	void NoteCreatureDisengaged(AVandrelCreature*) override {}

private:
	static FString NameOf(const AController* Controller)
	{
		const AVandrelPlayerState* State =
		    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
		return State != nullptr ? State->GetCharacterId() : FString(TEXT("nobody"));
	}
};
IMPLEMENT_VANDREL_CLASS(AVandrelNetCombatMode, VandrelCoreNetTests)
{
	Class.Implements<IVandrelCombatHost>();
}

// What a client's plate hears from its copy of a creature.
class UVandrelNetConditionListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelNetConditionListener, UObject)

public:
	std::vector<std::pair<float, EVandrelCreatureState>> Heard;
	void HandleCondition(float HealthFraction, EVandrelCreatureState State)
	{
		Heard.emplace_back(HealthFraction, State);
	}
};
IMPLEMENT_VANDREL_CLASS(UVandrelNetConditionListener, VandrelCoreNetTests)
{
	Class.Function(TEXT("HandleCondition"), &UVandrelNetConditionListener::HandleCondition);
}

namespace
{
// The deer of the zone's content: it runs from players who come within 500
// and calms once they are beyond 800.
FVandrelCreatureDefinition Deer()
{
	FVandrelCreatureDefinition Row;
	Row.Id = FName(TEXT("sumphjort"));
	Row.DisplayName = FText::FromString(TEXT("Deer"));
	Row.Stats = {{FName(TEXT("health")), 70.f},
	             {FName(TEXT("speed")), 300.f},
	             {FName(TEXT("aggro_uu")), 500.f},
	             {FName(TEXT("leash_uu")), 800.f}};
	Row.AiProfile = FName(TEXT("flee"));
	return Row;
}

// Far from where players are seated, on the map's open ground.
const FVector Pasture(6000.0, 6000.0, 100.0);

// Every cue that arrived, with the actor whose component it came to.
struct FCueLog
{
	FCueLog()
	{
		Handle = UVandrelActionCueComponent::OnCueReceived.AddLambda(
		    [this](AActor* Owner, const FVandrelActionCue& Cue) { Cues.emplace_back(Owner, Cue); });
	}
	~FCueLog() { UVandrelActionCueComponent::OnCueReceived.Remove(Handle); }

	std::vector<FVandrelActionCue> To(const AActor* Owner, EVandrelActionCueKind Kind) const
	{
		std::vector<FVandrelActionCue> Result;
		for (const auto& [Receiver, Cue] : Cues)
		{
			if (Receiver == Owner && Cue.Kind == Kind)
			{
				Result.push_back(Cue);
			}
		}
		return Result;
	}

	std::vector<std::pair<const AActor*, FVandrelActionCue>> Cues;
	FDelegateHandle Handle;
};

// A zone whose game mode hosts combat and seats every joining player as a
// character, and two clients: Aria (character "char-aria") and Bran ("char-bran").
class VandrelWorldActorsNet : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Net.IsListening());
		// The map's own game mode hosts nothing; this one takes its place.
		Mode = VandrelNetTest::ReplaceGameMode<AVandrelNetCombatMode>(Net);
		VandrelNetTest::SeatGameClasses(Net, *Mode, AVandrelCharacter::StaticClass());

		const TCHAR* const Names[] = {TEXT("Aria"), TEXT("Bran")};
		for (int32 Index = 0; Index < 2; ++Index)
		{
			// Joined, with a controller and a character on the zone.
			Controllers[Index] = VandrelNetTest::JoinSeated(Net, Clients[Index],
			                                                FString::Printf(TEXT("?Name=%s"), Names[Index]));
			ASSERT_NE(Controllers[Index], nullptr);
			ASSERT_TRUE(Net.StepUntil(
			    [&] {
				    return (Pawns[Index] = Cast<AVandrelCharacter>(Controllers[Index]->GetPawn())) != nullptr;
			    }));
			Controllers[Index]->GetPlayerState<AVandrelPlayerState>()->SetAdmittedCharacter(
			    FString::Printf(TEXT("char-%s"), *FString(Names[Index]).ToLower()), TEXT("acct-1"));
		}
	}

	// Stands the deer up at Where on the zone, at level 4, and waits until both
	// clients have their copies.
	AVandrelCreature* StandUpDeer(const FVector& Where = Pasture)
	{
		auto* Creature = Cast<AVandrelCreature>(
		    Net.ZoneWorld->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		EXPECT_TRUE(Creature->InitialiseFromDefinition(Deer(), 4));
		EXPECT_TRUE(
		    Net.StepUntil([&] { return Copy(0, Creature) != nullptr && Copy(1, Creature) != nullptr; }));
		return Creature;
	}

	template <typename T> T* Copy(int32 Client, const T* ZoneActor) const
	{
		return Clients[Client]->Copy<T>(Net.Zone, ZoneActor);
	}

	// Both clients' copies satisfy Check.
	template <typename T, typename F> bool BothCopies(const T* ZoneActor, F Check) const
	{
		for (int32 Client = 0; Client < 2; ++Client)
		{
			const T* Seen = Copy(Client, ZoneActor);
			if (Seen == nullptr || !Check(*Seen))
			{
				return false;
			}
		}
		return true;
	}

	FNetLoopback Net;
	AVandrelNetCombatMode* Mode = nullptr;
	FNetTestClient* Clients[2] = {};
	APlayerController* Controllers[2] = {};
	AVandrelCharacter* Pawns[2] = {};
};
} // namespace

TEST_F(VandrelWorldActorsNet, ACreatureStoodUpOnTheZoneShowsBothClientsItsPlateAndNothingElse)
{
	// The copies arrive whole, with everything the zone had set.
	AVandrelCreature* Deer = StandUpDeer();
	for (int32 Client = 0; Client < 2; ++Client)
	{
		AVandrelCreature* Seen = Copy(Client, Deer);
		EXPECT_EQ(Seen->GetLocalRole(), ROLE_SimulatedProxy);
		EXPECT_EQ(Seen->GetCreatureId(), FName(TEXT("sumphjort")));
		EXPECT_EQ(Seen->GetDisplayName(), TEXT("Deer"));
		EXPECT_EQ(Seen->GetHealthFraction(), 1.0f);
		EXPECT_EQ(Seen->GetState(), EVandrelCreatureState::Alive);
		// The pool, the stats and the profile stay on the zone.
		EXPECT_EQ(Seen->Health, 0.f);
		EXPECT_EQ(Seen->MaxHealth, 0.f);
		EXPECT_EQ(Seen->Stats.Num(), 0);
		EXPECT_TRUE(Seen->AiProfile.IsNone());
		// A copy neither stands itself up again nor takes damage of its own.
		FVandrelCreatureDefinition Other = ::Deer();
		Other.Id = FName(TEXT("mossvarg"));
		EXPECT_FALSE(Seen->InitialiseFromDefinition(Other, 9));
		EXPECT_EQ(Seen->TakeDamage(30.f, FDamageEvent(), nullptr, nullptr), 0.f);
		EXPECT_EQ(Seen->GetCreatureId(), FName(TEXT("sumphjort")));
		EXPECT_EQ(Seen->GetCreatureLevel(), 4);
	}
	EXPECT_EQ(Deer->Health, 70.f);
}

TEST_F(VandrelWorldActorsNet, AFleeCreatureRunsFromAPlayerWhoComesNearAndCalmsWhenTheyLeave)
{
	AVandrelCreature* Deer = StandUpDeer();
	// Settled on the ground and still, in the same place on every machine.
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    const FVector Here = Deer->GetActorLocation();
		    return Deer->GetVelocity().IsNearlyZero() &&
		           BothCopies(Deer,
		                      [&](const AVandrelCreature& Seen) { return Seen.GetActorLocation() == Here; });
	    }));
	const FVector Start = Deer->GetActorLocation();
	EXPECT_EQ(Deer->GetState(), EVandrelCreatureState::Alive);

	// Aria walks up to 500 west of it: it runs east, and both clients see it go.
	AVandrelCharacter* Aria = Pawns[0];
	Aria->SetActorLocation(FVector(Start.X - 500.0, Start.Y, Aria->GetActorLocation().Z));
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    return BothCopies(Deer,
		                      [&](const AVandrelCreature& Seen) {
			                      return Seen.GetState() == EVandrelCreatureState::Fleeing &&
			                             Seen.GetActorLocation().X > Start.X + 50.0;
		                      });
	    }));
	EXPECT_EQ(Deer->GetState(), EVandrelCreatureState::Fleeing);
	EXPECT_NEAR(Deer->GetActorLocation().Y, Start.Y, 1.0) << "straight away from the player";

	// She leaves: it calms where it stands, and the clients see it calm and still there.
	Aria->SetActorLocation(FVector(-6000.0, -6000.0, Aria->GetActorLocation().Z));
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    const FVector Here = Deer->GetActorLocation();
		    return Deer->GetVelocity().IsNearlyZero() &&
		           BothCopies(Deer,
		                      [&](const AVandrelCreature& Seen) {
			                      return Seen.GetState() == EVandrelCreatureState::Alive &&
			                             Seen.GetActorLocation() == Here;
		                      });
	    }));
	EXPECT_EQ(Deer->GetState(), EVandrelCreatureState::Alive);
	EXPECT_GT(Deer->GetActorLocation().X, Start.X + 50.0);
}

TEST_F(VandrelWorldActorsNet, HitsFromTwoPlayersAreCreditedOnTheZoneAndTheDeathReachesBothClients)
{
	FCueLog Log;
	AVandrelCreature* Deer = StandUpDeer();
	UVandrelNetConditionListener* Plates[2] = {};
	for (int32 Client = 0; Client < 2; ++Client)
	{
		Plates[Client] = NewObject<UVandrelNetConditionListener>();
		Copy(Client, Deer)
		    ->OnConditionChanged.AddDynamic(Plates[Client], &UVandrelNetConditionListener::HandleCondition);
	}
	auto BothSee = [&](float Fraction, EVandrelCreatureState State)
	{
		return BothCopies(Deer, [&](const AVandrelCreature& Seen)
		                  { return Seen.GetHealthFraction() == Fraction && Seen.GetState() == State; });
	};

	// Each hit is given by a player's controller on the zone, with that
	// player's pawn as the causer.
	EXPECT_EQ(Deer->TakeDamage(8.f, FDamageEvent(), Controllers[0], Pawns[0]), 8.f);
	ASSERT_TRUE(Net.StepUntil([&] { return BothSee(62.f / 70.f, EVandrelCreatureState::Alive); }));
	EXPECT_EQ(Deer->TakeDamage(6.f, FDamageEvent(), Controllers[1], Pawns[1]), 6.f);
	ASSERT_TRUE(Net.StepUntil([&] { return BothSee(56.f / 70.f, EVandrelCreatureState::Alive); }));
	EXPECT_EQ(Deer->TakeDamage(100.f, FDamageEvent(), Controllers[0], Pawns[0]), 56.f);
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    return BothSee(0.f, EVandrelCreatureState::Dead) &&
		           BothCopies(Deer, [&](const AVandrelCreature& Seen)
		                      { return Log.To(&Seen, EVandrelActionCueKind::Died).size() == 1; });
	    }));

	// The zone keeps who did what, and told its host in order.
	ASSERT_EQ(Deer->Attributions.Num(), 2);
	EXPECT_EQ(Deer->Attributions[0].CharacterId, TEXT("char-aria"));
	EXPECT_EQ(Deer->Attributions[0].DamageDealt, 64.f);
	EXPECT_EQ(Deer->Attributions[1].CharacterId, TEXT("char-bran"));
	EXPECT_EQ(Deer->Attributions[1].DamageDealt, 6.f);
	EXPECT_EQ(Mode->Notes, (std::vector<std::string>{"damaged sumphjort by char-aria for 8.0",
	                                                 "damaged sumphjort by char-bran for 6.0",
	                                                 "killed sumphjort by char-aria"}));

	for (int32 Client = 0; Client < 2; ++Client)
	{
		const AVandrelCreature* Seen = Copy(Client, Deer);
		SCOPED_TRACE(Client);
		EXPECT_TRUE(Seen->IsDead());
		EXPECT_TRUE(Seen->Attributions.IsEmpty()) << "who hit it never leaves the zone";
		// Each client's plate heard every change, the last being the death.
		const std::vector<std::pair<float, EVandrelCreatureState>>& Heard = Plates[Client]->Heard;
		ASSERT_FALSE(Heard.empty());
		EXPECT_EQ(Heard.front(), std::make_pair(62.f / 70.f, EVandrelCreatureState::Alive));
		EXPECT_EQ(Heard.back(), std::make_pair(0.f, EVandrelCreatureState::Dead));
		// The cues name this client's copy of the pawn that struck.
		const std::vector<FVandrelActionCue> Hits = Log.To(Seen, EVandrelActionCueKind::Hit);
		ASSERT_EQ(Hits.size(), 2u);
		EXPECT_EQ(Hits[0].Amount, 8.f);
		EXPECT_EQ(Hits[0].Other, Copy(Client, Pawns[0]));
		EXPECT_EQ(Hits[1].Amount, 6.f);
		EXPECT_EQ(Hits[1].Other, Copy(Client, Pawns[1]));
		const FVandrelActionCue Death = Log.To(Seen, EVandrelActionCueKind::Died).front();
		EXPECT_EQ(Death.Amount, 56.f);
		EXPECT_EQ(Death.Other, Copy(Client, Pawns[0]));
	}
	// A corpse takes no more.
	EXPECT_EQ(Deer->TakeDamage(5.f, FDamageEvent(), Controllers[1], Pawns[1]), 0.f);
	EXPECT_EQ(Deer->GetActionCue()->GetCuesSent(), 3);
}

// The plates and the combat feedback hear of creatures from every machine that
// draws them: both clients always, the zone itself only when a player plays on
// it (a listen host), never a dedicated zone.
TEST_F(VandrelWorldActorsNet, CreaturesAreAnnouncedOnTheMachinesThatDrawThem)
{
	struct FCase
	{
		const char* Zone;
		ENetMode Mode;
		bool bZoneAnnounces;
	};
	for (const FCase& Case :
	     {FCase{"dedicated", NM_DedicatedServer, false}, FCase{"listen", NM_ListenServer, true}})
	{
		SCOPED_TRACE(Case.Zone);
		// The harness listens as a host; a dedicated zone is the same world that
		// calls itself one.
		Net.ZoneWorld->SetNetMode(Case.Mode);
		std::vector<std::pair<const UWorld*, FString>> Began;
		std::vector<std::pair<const UWorld*, FString>> Ended;
		const FDelegateHandle BeginHandle = AVandrelCreature::OnCreatureBeginPlay.AddLambda(
		    [&](AVandrelCreature* Creature)
		    {
			    // What a plate reads the moment it hears of the creature.
			    Began.emplace_back(Creature->GetWorld(),
			                       FString::Printf(TEXT("%s %s %d"), *Creature->GetCreatureId().ToString(),
			                                       *Creature->GetDisplayName(),
			                                       Creature->GetCreatureLevel()));
		    });
		const FDelegateHandle EndHandle = AVandrelCreature::OnCreatureEndPlay.AddLambda(
		    [&](AVandrelCreature* Creature)
		    { Ended.emplace_back(Creature->GetWorld(), Creature->GetName()); });

		AVandrelCreature* Deer = StandUpDeer();
		const uint32 NetId = Net.Zone->GetNetId(Deer);
		Deer->Destroy();
		const bool bGone = Net.StepUntil(
		    [&]
		    {
			    return Clients[0]->Driver()->FindActor(NetId) == nullptr &&
			           Clients[1]->Driver()->FindActor(NetId) == nullptr;
		    });
		AVandrelCreature::OnCreatureBeginPlay.Remove(BeginHandle);
		AVandrelCreature::OnCreatureEndPlay.Remove(EndHandle);
		ASSERT_TRUE(bGone);

		auto Count = [](const std::vector<std::pair<const UWorld*, FString>>& Heard, const UWorld* World)
		{
			return static_cast<int32>(std::count_if(Heard.begin(), Heard.end(),
			                                        [&](const auto& Entry) { return Entry.first == World; }));
		};
		const int32 OnZone = Case.bZoneAnnounces ? 1 : 0;
		EXPECT_EQ(Count(Began, Net.ZoneWorld), OnZone);
		EXPECT_EQ(Count(Ended, Net.ZoneWorld), OnZone);
		for (int32 Client = 0; Client < 2; ++Client)
		{
			const UWorld* World = Clients[Client]->Context->World();
			EXPECT_EQ(Count(Began, World), 1) << Client;
			EXPECT_EQ(Count(Ended, World), 1) << Client;
		}
		// A client's copy arrives whole: its plate can name it at once.
		for (const auto& [World, Plate] : Began)
		{
			if (World != Net.ZoneWorld)
			{
				EXPECT_EQ(Plate, TEXT("sumphjort Deer 4"));
			}
		}
	}
}

TEST_F(VandrelWorldActorsNet, AGatherNodeReachesEveryClientNamedAndIsDrawnCutAndWholeThereAtOnce)
{
	// The node replicates once a second; spending and growing back each push an
	// update out at once, so the clients see the change within a frame or two
	// (a second is sixty frames).
	constexpr int32 AtOnce = 3;
	// Set up as the map sets up a placed node: its id and its yield's tag
	// beside a tag of another kind. A client drops its map's copies and keeps
	// the zone's, whose id and tags name the node in its prompt and its press.
	AVandrelGatherNode* Node = Net.ZoneWorld->SpawnActor<AVandrelGatherNode>();
	Node->SetNodeId(FName(TEXT("reed_bed_3")));
	Node->Tags = {FName(TEXT("shore")), FName(TEXT("gather:mat_reed_fibre"))};
	ASSERT_TRUE(Net.StepUntil(
	    [&] { return BothCopies(Node, [](const AVandrelGatherNode& Seen) { return !Seen.IsSpent(); }); }));
	for (int32 Client = 0; Client < 2; ++Client)
	{
		const AVandrelGatherNode* Seen = Copy(Client, Node);
		std::string Tags;
		for (const FName& Tag : Seen->Tags)
		{
			Tags += Str(Tag.ToString()) + ";";
		}
		EXPECT_EQ(Str(Seen->GetNodeId().ToString()), "reed_bed_3") << "client " << Client;
		EXPECT_EQ(Tags, "shore;gather:mat_reed_fibre;") << "client " << Client;
		EXPECT_EQ(Str(VandrelGather::NodeIdFromTags(Seen->Tags).ToString()), "mat_reed_fibre")
		    << "client " << Client;
	}
	// The node's world runs at double speed, so its timer is on the world's time.
	Net.ZoneWorld->SetTimeDilation(2.0f);

	const double SpentAt = Net.ZoneWorld->GetTimeSeconds();
	Node->Spend(SpentAt, 20.5);
	EXPECT_TRUE(Node->IsSpent());
	EXPECT_TRUE(Net.StepUntil(
	    [&] { return BothCopies(Node, [](const AVandrelGatherNode& Seen) { return Seen.IsSpent(); }); },
	    AtOnce));

	{
		// A client cannot spend its copy.
		FOutputDeviceCapture Capture;
		AVandrelGatherNode* Seen = Copy(1, Node);
		Seen->Spend(SpentAt, 1.0);
		EXPECT_EQ(Capture.CountContaining(TEXT("gather node reed_bed_3: Spend asked on a client; ignored")),
		          1);
		EXPECT_EQ(Seen->GetReadyAt(), 0.0);
		EXPECT_FALSE(Seen->GetRegrowTimer().IsValid());
	}

	// A little short of its time, in ten seconds of frames: still cut everywhere.
	Net.Frames.StepSeconds(10.1);
	ASSERT_LT(Net.ZoneWorld->GetTimeSeconds(), SpentAt + 20.5);
	EXPECT_TRUE(Node->IsSpent());
	EXPECT_FALSE(Node->IsReadyAt(Net.ZoneWorld->GetTimeSeconds()));
	EXPECT_TRUE(BothCopies(Node, [](const AVandrelGatherNode& Seen) { return Seen.IsSpent(); }));

	ASSERT_TRUE(Net.StepUntil([&] { return !Node->IsSpent(); }, 60));
	EXPECT_GE(Net.ZoneWorld->GetTimeSeconds(), SpentAt + 20.5);
	EXPECT_TRUE(Node->IsReadyAt(Net.ZoneWorld->GetTimeSeconds()));
	EXPECT_TRUE(Net.StepUntil(
	    [&] { return BothCopies(Node, [](const AVandrelGatherNode& Seen) { return !Seen.IsSpent(); }); },
	    AtOnce));
}

TEST_F(VandrelWorldActorsNet, TwoSwingsInsideTheThrottleReachTheClientsAsOne)
{
	FCueLog Log;
	AVandrelCreature* Deer = StandUpDeer();
	UVandrelActionCueComponent* Cues = Pawns[0]->GetActionCue();
	EXPECT_TRUE(Cues->PlaySwingThrottled(Deer, 0.5));
	Net.Frames.StepFrames(6); // a tenth of a second
	EXPECT_FALSE(Cues->PlaySwingThrottled(Deer, 0.5));
	Net.Frames.StepFrames(25); // the half second has run out
	EXPECT_TRUE(Cues->PlaySwingThrottled(Deer, 0.5));

	// Once the later swing has reached both clients, the dropped one would have too.
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    return BothCopies(static_cast<const AVandrelCharacter*>(Pawns[0]),
		                      [&](const AVandrelCharacter& Seen)
		                      { return Log.To(&Seen, EVandrelActionCueKind::Swing).size() >= 2; });
	    }));
	for (int32 Client = 0; Client < 2; ++Client)
	{
		const std::vector<FVandrelActionCue> Swings =
		    Log.To(Copy(Client, Pawns[0]), EVandrelActionCueKind::Swing);
		ASSERT_EQ(Swings.size(), 2u) << Client;
		for (const FVandrelActionCue& Swing : Swings)
		{
			EXPECT_EQ(Swing.Other, Copy(Client, Deer));
		}
	}
	EXPECT_EQ(Cues->GetCuesSent(), 2);
}
