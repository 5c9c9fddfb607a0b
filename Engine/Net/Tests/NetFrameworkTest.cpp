// The join with the world's own game mode: its login makes the player
// controller, whose pawn reaches the owning client as its own; every player
// state names its player's pawn wherever that pawn is, and none a pawn that
// went.

#include "Components/SceneComponent.h"
#include "Engine/Engine.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Misc/StringOutputDevice.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"

#include <gtest/gtest.h>

namespace
{
// The zone's world runs its own game mode (with a plain pawn) as the zone's game.
AGameModeBase* UseTheWorldsGameMode(FNetLoopback& Net)
{
	AGameModeBase* GameMode = Net.ZoneWorld->GetAuthGameMode();
	if (GameMode == nullptr)
	{
		GameMode = Net.ZoneWorld->SpawnActor<AGameModeBase>();
		Net.ZoneWorld->SetAuthGameMode(GameMode);
		FString Error;
		GameMode->InitGame(TEXT("Dezazar"), FString(), Error);
	}
	GameMode->DefaultPawnClass = APawn::StaticClass();
	Net.Zone->SetGameHost(nullptr);
	return GameMode;
}

// A pawn with a place, so that it can walk out of another player's view.
class ANetFrameworkPawn : public APawn
{
	DECLARE_VANDREL_CLASS(ANetFrameworkPawn, APawn)

public:
	ANetFrameworkPawn() { SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root"))); }
};

template <typename T> TArray<T*> ActorsOf(UWorld* World)
{
	TArray<T*> Found;
	for (AActor* Actor : World->GetActors())
	{
		if (T* Each = Cast<T>(Actor); Each != nullptr && !Each->IsActorBeingDestroyed())
		{
			Found.Add(Each);
		}
	}
	return Found;
}
} // namespace

IMPLEMENT_VANDREL_CLASS(ANetFrameworkPawn, EngineNetTests) {}

TEST(NetFramework, TheGameModeLogsTheClientInAndItsPawnReachesIt)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	UseTheWorldsGameMode(Net);

	FNetTestClient& Client = Net.StartJoin(TEXT("?Name=Aria"));
	ASSERT_TRUE(
	    Net.StepUntil([&] { return Client.IsJoined() && Client.Connection()->PlayerController != nullptr; }));
	APlayerController* Controller = Client.Connection()->PlayerController;
	EXPECT_EQ(Controller->GetNetConnection(), Client.Connection());
	EXPECT_EQ(Controller->GetLocalRole(), ROLE_AutonomousProxy);

	ASSERT_EQ(Net.Zone->ClientConnections.Num(), 1);
	UNetConnection* ZoneSide = Net.Zone->ClientConnections[0];
	APlayerController* ZoneController = ZoneSide->PlayerController;
	ASSERT_NE(ZoneController, nullptr);
	EXPECT_EQ(ZoneController->NetConnection, ZoneSide);
	EXPECT_EQ(ZoneController->Player, ZoneSide);
	ASSERT_NE(ZoneController->GetPawn(), nullptr);

	// The pawn reaches its owner as the owner's own.
	APawn* ZonePawn = ZoneController->GetPawn();
	ASSERT_TRUE(Net.StepUntil([&] { return Client.Copy<APawn>(Net.Zone, ZonePawn) != nullptr; }));
	EXPECT_EQ(Client.Copy<APawn>(Net.Zone, ZonePawn)->GetLocalRole(), ROLE_AutonomousProxy);

	// Leaving cleans the controller up on the zone.
	TWeakObjectPtr<APlayerController> WeakZoneController(ZoneController);
	FStringOutputDevice Out;
	ASSERT_TRUE(GEngine->Exec(Client.Context->World(), TEXT("disconnect"), Out));
	EXPECT_TRUE(Net.StepUntil([&] { return !WeakZoneController.IsValid(); }));
}

TEST(NetFramework, EachPlayerHasOnlyItsOwnControllerAndItsPossessionArrivesWithThePawn)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	UseTheWorldsGameMode(Net);
	FNetTestClient& Aria = Net.StartJoin(TEXT("?Name=Aria"));
	FNetTestClient& Bran = Net.StartJoin(TEXT("?Name=Bran"));
	const auto Acknowledged = [](const FNetTestClient& Client)
	{
		APlayerController* Controller = Client.IsJoined() ? Client.Connection()->PlayerController : nullptr;
		return Controller != nullptr ? Controller->AcknowledgedPawn : nullptr;
	};
	// The pawn is spawned and possessed in the frame of the login; the client
	// call that hands it over names it, so it must arrive before the call.
	ASSERT_TRUE(
	    Net.StepUntil([&] { return Acknowledged(Aria) != nullptr && Acknowledged(Bran) != nullptr; }));
	ASSERT_EQ(Net.Zone->ClientConnections.Num(), 2);

	for (FNetTestClient* Client : {&Aria, &Bran})
	{
		SCOPED_TRACE(Client == &Aria ? "Aria" : "Bran");
		UWorld* World = Client->Context->World();
		APlayerController* Controller = Client->Connection()->PlayerController;
		UNetConnection* ZoneSide = nullptr;
		for (UNetConnection* Each : Net.Zone->ClientConnections)
		{
			if (Client->Copy<APlayerController>(Net.Zone, Each->PlayerController) == Controller)
			{
				ZoneSide = Each;
			}
		}
		ASSERT_NE(ZoneSide, nullptr);
		APawn* ZonePawn = ZoneSide->PlayerController->GetPawn();
		ASSERT_NE(ZonePawn, nullptr);
		APawn* Mine = Client->Copy<APawn>(Net.Zone, ZonePawn);
		ASSERT_NE(Mine, nullptr);
		EXPECT_EQ(Controller->AcknowledgedPawn, Mine);
		EXPECT_EQ(Controller->GetPawn(), Mine);
		EXPECT_EQ(Mine->GetLocalRole(), ROLE_AutonomousProxy);
		EXPECT_EQ(Controller->GetLocalRole(), ROLE_AutonomousProxy);

		// Relevancy by connection: its own controller only, everybody's pawn and player state.
		ASSERT_TRUE(Net.StepUntil([&] { return ActorsOf<APawn>(World).Num() == 2; }));
		EXPECT_EQ(ActorsOf<APlayerController>(World), TArray<APlayerController*>{Controller});
		const TArray<APawn*> Pawns = ActorsOf<APawn>(World);
		for (APawn* Pawn : Pawns)
		{
			EXPECT_EQ(Pawn->GetLocalRole(), Pawn == Mine ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
		}
		EXPECT_TRUE(Net.StepUntil([&] { return ActorsOf<APlayerState>(World).Num() == 2; }));
		EXPECT_EQ(ActorsOf<AGameStateBase>(World).Num(), 1);
	}
}

TEST(NetFramework, APlayerStateNamesItsPawnOnEveryMachineAndNeverOneThatWent)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	UseTheWorldsGameMode(Net)->DefaultPawnClass = ANetFrameworkPawn::StaticClass();
	FNetTestClient& Aria = Net.StartJoin(TEXT("?Name=Aria"));
	FNetTestClient& Bran = Net.StartJoin(TEXT("?Name=Bran"));
	ASSERT_TRUE(Net.StepUntil([&] { return Net.Zone->ClientConnections.Num() == 2; }));
	// Bran's controller and state on the zone, and what Aria has of them.
	APlayerController* BranOnZone = nullptr;
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    for (UNetConnection* Each : Net.Zone->ClientConnections)
		    {
			    APlayerController* Controller = Each->PlayerController;
			    if (Controller != nullptr && Bran.IsJoined() &&
			        Bran.Copy<APlayerController>(Net.Zone, Controller) != nullptr)
			    {
				    BranOnZone = Controller;
			    }
		    }
		    return BranOnZone != nullptr && BranOnZone->GetPawn() != nullptr && Aria.IsJoined();
	    }));
	APlayerState* BranState = BranOnZone->PlayerState;
	ASSERT_NE(BranState, nullptr);
	APawn* BranPawn = BranOnZone->GetPawn();
	EXPECT_EQ(BranState->GetPawn(), BranPawn) << "possession names the pawn on the zone";
	// By net id: the zone's pawn is destroyed below.
	const uint32 PawnId = Net.Zone->GetNetId(BranPawn);
	ASSERT_NE(PawnId, 0u);
	const auto StateSeenByAria = [&] { return Aria.Copy<APlayerState>(Net.Zone, BranState); };
	const auto PawnSeenByAria = [&] { return Cast<APawn>(Aria.Driver()->FindActor(PawnId)); };
	// What Aria's copy of Bran's state names; read through, as a minimap reads
	// a dot's place, so that a pawn freed under it is a fault the sanitizer sees.
	const auto NamedByAria = [&]() -> APawn*
	{
		APlayerState* State = StateSeenByAria();
		APawn* Named = State != nullptr ? State->GetPawn() : nullptr;
		if (Named != nullptr)
		{
			EXPECT_FALSE(Named->GetActorLocation().ContainsNaN());
		}
		return Named;
	};

	// Arrived, the copy of the state names the copy of the pawn, as the
	// pawn's replicated player state says.
	ASSERT_TRUE(Net.StepUntil([&] { return PawnSeenByAria() != nullptr && NamedByAria() != nullptr; }));
	EXPECT_EQ(NamedByAria(), PawnSeenByAria());
	EXPECT_EQ(Bran.Copy<APlayerState>(Net.Zone, BranState)->GetPawn(), Bran.Copy<APawn>(Net.Zone, BranPawn))
	    << "and on the owner's machine its own";

	// Bran walks out of Aria's view: her copy of his pawn goes a grace period
	// later and is collected; his state stays (every player's is for everyone)
	// and names nothing from the moment the pawn went.
	BranPawn->SetActorLocation(FVector(40000.0, 0.0, 0.0));
	const TWeakObjectPtr<APawn> GoneCopy(PawnSeenByAria());
	ASSERT_TRUE(Net.StepUntil([&] { return !GoneCopy.IsValid(); }, 900));
	EXPECT_EQ(NamedByAria(), nullptr);
	Net.Frames.StepFrames(3);
	ASSERT_NE(StateSeenByAria(), nullptr);
	EXPECT_EQ(NamedByAria(), nullptr) << "after the copy was collected";

	// Back in view, a new copy arrives and the state names it.
	BranPawn->SetActorLocation(FVector(300.0, 0.0, 0.0));
	ASSERT_TRUE(Net.StepUntil([&] { return PawnSeenByAria() != nullptr && NamedByAria() != nullptr; }));
	EXPECT_EQ(NamedByAria(), PawnSeenByAria());

	// Unpossessed on the zone, the pawn stands on and no state names it, here
	// or there.
	BranOnZone->UnPossess();
	EXPECT_EQ(BranState->GetPawn(), nullptr);
	ASSERT_TRUE(Net.StepUntil([&] { return NamedByAria() == nullptr; }));
	EXPECT_NE(PawnSeenByAria(), nullptr);

	// Possessed again, then destroyed on the zone: the zone's state forgets it
	// at once, and Aria's when her copy goes.
	BranOnZone->Possess(BranPawn);
	ASSERT_TRUE(Net.StepUntil([&] { return NamedByAria() != nullptr; }));
	BranPawn->Destroy();
	EXPECT_EQ(BranState->GetPawn(), nullptr);
	ASSERT_TRUE(Net.StepUntil([&] { return PawnSeenByAria() == nullptr; }));
	Net.Frames.StepFrames(3);
	EXPECT_EQ(NamedByAria(), nullptr);
	EXPECT_NE(StateSeenByAria(), nullptr);
}
