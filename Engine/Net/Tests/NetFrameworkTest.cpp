// The join with the world's own game mode: its login makes the player
// controller, whose pawn reaches the owning client as its own.

#include "Engine/Engine.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Misc/StringOutputDevice.h"
#include "NetTestHarness.h"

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
