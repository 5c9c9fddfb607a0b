// The join with the world's own game mode: its login makes the player
// controller, whose pawn reaches the owning client as its own.

#include "Engine/Engine.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Misc/StringOutputDevice.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

TEST(NetFramework, TheGameModeLogsTheClientInAndItsPawnReachesIt)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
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
