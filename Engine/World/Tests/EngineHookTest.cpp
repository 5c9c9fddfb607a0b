#include "Engine/Engine.h"
#include "FrameworkTestTypes.h"

#include <gtest/gtest.h>

TEST(EngineHook, TheGameInstancePlaysInItsContextsWorldAndTravelGoesToTheEngine)
{
	FFrameworkWorld Game;
	APlayerController* PC = Game.LogInLocalPlayer();
	ASSERT_NE(PC, nullptr);
	// Without an engine a travel has nowhere to go, and nothing breaks.
	PC->ClientTravel(TEXT("Elsewhere"), TRAVEL_Absolute);

	GEngine = NewObject<UEngine>();
	FWorldContext& Context = GEngine->CreateNewWorldContext(EWorldType::Game);
	UWorld* ContextWorld = Game.Driver.CreateWorld(NM_Standalone);
	Context.SetCurrentWorld(ContextWorld);
	Context.OwningGameInstance = Game.GameInstance;
	EXPECT_EQ(Game.GameInstance->GetWorldContext(), &Context);
	EXPECT_EQ(Game.GameInstance->GetWorld(), ContextWorld);
	Context.SetCurrentWorld(Game.World);

	PC->ClientTravel(TEXT("/Game/Maps/Harbour?Name=Aria"), TRAVEL_Relative);
	EXPECT_EQ(Context.TravelURL, FString(TEXT("/Game/Maps/Harbour?Name=Aria")));
	EXPECT_EQ(Context.TravelType, TRAVEL_Relative);

	// The worlds are the driver's: the context lets go of them first.
	Context.OwningGameInstance = nullptr;
	Context.SetCurrentWorld(nullptr);
	GEngine->DestroyWorldContext(Context);
	GEngine->ConditionalBeginDestroy();
	EXPECT_EQ(GEngine, nullptr);
	EXPECT_EQ(Game.GameInstance->GetWorld(), Game.World);
}
