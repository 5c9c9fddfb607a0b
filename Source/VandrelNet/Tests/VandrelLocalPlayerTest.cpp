// The game's local player on the engine's events: it is the configured class,
// binds the failure and map-load events for its own life, keeps the last
// failure for the menu and forgets the ticket after any map load or failure.

#include "VandrelLocalPlayer.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/CoreUObjectDelegates.h"

#include <gtest/gtest.h>

namespace
{
class VandrelLocalPlayer : public testing::Test
{
protected:
	void SetUp() override
	{
		GEngine = NewObject<UEngine>();
		GameInstance = NewObject<UGameInstance>();
		GameInstance->Init();
	}
	void TearDown() override
	{
		GameInstance->Shutdown();
		GameInstance->ConditionalBeginDestroy();
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
	}
	UVandrelLocalPlayer* MakePlayer()
	{
		FString Error;
		return Cast<UVandrelLocalPlayer>(GameInstance->CreateLocalPlayer(0, Error, false));
	}

	UGameInstance* GameInstance = nullptr;
};

TEST_F(VandrelLocalPlayer, TheProjectNamesItAsTheClassOfLocalPlayers)
{
	FOutputDeviceCapture Capture;
	EXPECT_EQ(ULocalPlayer::GetConfiguredClass(), UVandrelLocalPlayer::StaticClass())
	    << "Config/DefaultEngine.ini names the game's local player";
	UVandrelLocalPlayer* Player = MakePlayer();
	ASSERT_NE(Player, nullptr);
	EXPECT_EQ(
	    Capture.CountLine(
	        TEXT("LogVandrelNet: local player: UVandrelLocalPlayer is in use, so a join can carry a ticket")),
	    1)
	    << "the class default object binds and says nothing";
}

TEST_F(VandrelLocalPlayer, FailuresAndMapLoadsForgetTheTicketAndTheLastFailureIsTakenOnce)
{
	UVandrelLocalPlayer* Player = MakePlayer();
	ASSERT_NE(Player, nullptr);
	FOutputDeviceCapture Capture;

	// A local world (no join): the ticket rides on the login, and stays held.
	Player->HoldTicket(TEXT("tk-local"));
	EXPECT_EQ(Player->GetGameLoginOptions(), FString(TEXT("ZoneTicket=tk-local")));
	EXPECT_TRUE(Player->HasTicket());
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(nullptr);
	EXPECT_FALSE(Player->HasTicket()) << "any map load, even a failed one, forgets it";
	EXPECT_TRUE(Player->GetGameLoginOptions().IsEmpty());

	Player->HoldTicket(TEXT("tk-2"));
	GEngine->BroadcastNetworkFailure(nullptr, nullptr, ENetworkFailure::FailureReceived,
	                                 TEXT("The realm is full."));
	EXPECT_FALSE(Player->HasTicket());
	Player->HoldTicket(TEXT("tk-3"));
	GEngine->BroadcastNetworkFailure(nullptr, nullptr, ENetworkFailure::ConnectionLost, FString());
	EXPECT_FALSE(Player->HasTicket());
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Warning: join failed (ConnectionLost): <the server sent no reason>")));
	EXPECT_EQ(Player->TakeLastJoinFailure(), FString(TEXT("The realm is full.")))
	    << "an empty text keeps the earlier one";
	EXPECT_TRUE(Player->TakeLastJoinFailure().IsEmpty());

	Player->HoldTicket(TEXT("tk-4"));
	GEngine->BroadcastTravelFailure(nullptr, ETravelFailure::InvalidURL, TEXT("No such map."));
	EXPECT_FALSE(Player->HasTicket());
	EXPECT_TRUE(Capture.HasLine(TEXT("LogVandrelNet: Warning: travel failed (InvalidURL): No such map.")));
	EXPECT_EQ(Player->TakeLastJoinFailure(), FString(TEXT("No such map.")));
	for (const TCHAR* Ticket : {TEXT("tk-local"), TEXT("tk-2"), TEXT("tk-3"), TEXT("tk-4")})
	{
		EXPECT_EQ(Capture.CountContaining(Ticket), 0) << "the ticket is never logged";
	}
}

TEST_F(VandrelLocalPlayer, ItsBindingsEndWithIt)
{
	UVandrelLocalPlayer* Player = MakePlayer();
	ASSERT_NE(Player, nullptr);
	EXPECT_TRUE(GEngine->OnNetworkFailure().IsBound());
	EXPECT_TRUE(GEngine->OnTravelFailure().IsBound());
	EXPECT_TRUE(FCoreUObjectDelegates::PostLoadMapWithWorld.IsBoundToObject(Player));
	GameInstance->RemoveLocalPlayer(Player);
	Player->ConditionalBeginDestroy();
	EXPECT_FALSE(GEngine->OnNetworkFailure().IsBound());
	EXPECT_FALSE(GEngine->OnTravelFailure().IsBound());
	// Nothing reaches a player that is gone.
	GEngine->BroadcastNetworkFailure(nullptr, nullptr, ENetworkFailure::ConnectionLost, TEXT("late"));
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(nullptr);
}
} // namespace
