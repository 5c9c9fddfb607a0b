// Travel loads the map's file: its actors are in the new world, and a map that
// does not load is a travel failure that leaves the current world alone.

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameMapsSettings.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

// A game mode that notes what it was started with.
class ATestMapGameMode : public AGameModeBase
{
	DECLARE_VANDREL_CLASS(ATestMapGameMode, AGameModeBase)

public:
	FString SeenMap;
	FString SeenOptions;
	// Both flags start at the opposite of what the test expects, so a game mode whose InitGame
	// never ran fails the checks.
	bool bFloorThereAtInit = false;
	bool bPlayBegunAtInit = true;

	// Runs while the map is being loaded, so what it sees of the world shows the order of the
	// travel's steps.
	void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override
	{
		Super::InitGame(MapName, Options, ErrorMessage);
		SeenMap = MapName;
		SeenOptions = Options;
		bPlayBegunAtInit = GetWorld()->HasBegunPlay();
		for (AActor* Actor : GetWorld()->GetActors())
		{
			bFloorThereAtInit |= Actor != nullptr && Actor->GetName() == TEXT("Floor");
		}
		if (Options.Contains(TEXT("refuse")))
		{
			// Setting the message is the refusal: Browse then fails and puts this text into its
			// travel failure.
			ErrorMessage = TEXT("this game is full");
		}
	}
};

IMPLEMENT_VANDREL_CLASS(ATestMapGameMode, EngineWorldTests) {}

namespace
{
class MapTravel : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The hooks are static, so one set by an earlier test would otherwise still take part in
		// these travels.
		FNetworkTravelHooks::Reset();
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(VANDREL_PROJECT_DIR) +
		                                                        TEXT("/Engine/World/Tests/Fixtures/Content"));
		// GEngine is global; each test gets a fresh engine with one context, and TearDown clears
		// the pointer so that nothing reaches the destroyed engine.
		GEngine = NewObject<UEngine>();
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		// The lambda holds this fixture, which is fine as TearDown ends the engine before the
		// fixture goes. An entry reads like "LoadMapFailure: map /Game/Maps/Nowhere ...".
		GEngine->OnTravelFailure().AddLambda(
		    [this](UWorld* World, ETravelFailure::Type Type, const FString& Text)
		    { Failures.Add(FString(ETravelFailure::ToString(Type)) + TEXT(": ") + Text); });
	}
	void TearDown() override
	{
		// The context belongs to the engine, so it goes while the engine is still there.
		GEngine->DestroyWorldContext(*Context);
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
		FAssetRegistry::Get().ResetContentDirs();
	}
	// Gives the first actor of that name, or null; the tests also use the null to show that an
	// actor is absent.
	static AActor* FindActor(UWorld* World, const TCHAR* Name)
	{
		for (AActor* Actor : World->GetActors())
		{
			if (Actor != nullptr && Actor->GetName() == Name)
			{
				return Actor;
			}
		}
		return nullptr;
	}

	FVandrelTestDriver Driver;
	// Belongs to the engine. The last test replaces its context, so this must point to the current
	// one when TearDown runs.
	FWorldContext* Context = nullptr;
	TArray<FString> Failures;
};

TEST_F(MapTravel, TheNewWorldHoldsTheMapsActorsInPlay)
{
	FString Error;
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Arena"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success)
	    << TCHAR_TO_UTF8(*Error);
	// Travel replaces the world, so it is read from the context again after each Browse.
	UWorld* Arena = Context->World();
	ASSERT_NE(Arena, nullptr);
	AActor* Wall = FindActor(Arena, TEXT("Wall_North"));
	ASSERT_NE(Wall, nullptr);
	EXPECT_TRUE(Wall->ActorHasTag(FName("wall")));
	// No frame was stepped: Browse returns with the new world already playing.
	EXPECT_TRUE(Wall->HasActorBegunPlay());
	EXPECT_TRUE(Arena->LineTraceTestByChannel(FVector(0, 0, 100), FVector(0, 2000, 100), ECC_Visibility));

	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("/Game/Maps/Zone"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	UWorld* Zone = Context->World();
	ASSERT_NE(Zone, nullptr);
	// Searched by name in the new world, because Wall and Arena must not be used once the travel
	// has replaced their world.
	EXPECT_EQ(FindActor(Zone, TEXT("Wall_North")), nullptr) << "the old map's actors went with its world";
	EXPECT_NE(FindActor(Zone, TEXT("Rock")), nullptr);
	EXPECT_TRUE(Failures.IsEmpty());
}

TEST_F(MapTravel, AMapThatDoesNotLoadIsATravelFailure)
{
	FString Error;
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Arena"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	UWorld* Arena = Context->World();
	int32 PreLoads = 0;
	// The delegate is shared by the whole process and the lambda refers to a local, so the handle
	// is kept to remove it before the test ends.
	const FDelegateHandle Handle =
	    FCoreUObjectDelegates::PreLoadMap.AddLambda([&](const FString&) { ++PreLoads; });

	EXPECT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Nowhere"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Failure);
	EXPECT_TRUE(Error.Contains(TEXT("map /Game/Maps/Nowhere does not load"))) << TCHAR_TO_UTF8(*Error);
	EXPECT_EQ(Context->World(), Arena) << "a missing map leaves the current world in place";
	// The missing file is noticed before PreLoadMap is sent, so listeners don't prepare for a
	// travel that won't happen.
	EXPECT_EQ(PreLoads, 0);
	ASSERT_EQ(Failures.Num(), 1);
	EXPECT_TRUE(Failures[0].StartsWith(TEXT("LoadMapFailure: map /Game/Maps/Nowhere")));

	// A map whose actors fail while they are set up loses the new world, and nothing of it stays.
	EXPECT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Broken"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Failure);
	EXPECT_TRUE(Error.Contains(TEXT("has no property NoSuchProperty"))) << TCHAR_TO_UTF8(*Error);
	// This file could be read, and the fault only showed while its actors were set up. By then the
	// old world had been given up, so the context is left with none, unlike after a missing map.
	EXPECT_EQ(Context->World(), nullptr);
	// Each failed Browse reports once: one for Nowhere, one for Broken.
	EXPECT_EQ(Failures.Num(), 2);
	FCoreUObjectDelegates::PreLoadMap.Remove(Handle);
}
TEST_F(MapTravel, AServerOrStandaloneWorldGetsTheMapsGameModeStartedWithTheURLsOptions)
{
	FString Error;
	ASSERT_EQ(
	    GEngine->Browse(*Context, FURL(nullptr, TEXT("Court?Name=Ulla?zone=court"), TRAVEL_Absolute), Error),
	    EBrowseReturnVal::Success)
	    << TCHAR_TO_UTF8(*Error);
	UWorld* Court = Context->World();
	ATestMapGameMode* Mode = Court->GetAuthGameMode<ATestMapGameMode>();
	ASSERT_NE(Mode, nullptr);
	EXPECT_EQ(Mode->GetClass(), ATestMapGameMode::StaticClass());
	EXPECT_EQ(Mode->SeenMap, TEXT("Court"));
	// The URL is split at its first question mark: the map is Court, and the options keep their
	// leading mark.
	EXPECT_EQ(Mode->SeenOptions, TEXT("?Name=Ulla?zone=court"));
	EXPECT_TRUE(Mode->bFloorThereAtInit) << "the map's actors are there when the game starts";
	EXPECT_FALSE(Mode->bPlayBegunAtInit) << "InitGame runs before play begins";
	EXPECT_NE(Court->GetGameState(), nullptr) << "the game mode made its game state";
	EXPECT_TRUE(Mode->HasActorBegunPlay());

	// A map without a game mode of its own gets the project's default.
	UGameMapsSettings* Settings = GetMutableDefault<UGameMapsSettings>();
	// The settings object outlives the test, so the old value is kept here and put back at the
	// end.
	const FSoftClassPath Kept = Settings->GlobalDefaultGameMode;
	Settings->GlobalDefaultGameMode = FSoftClassPath(ATestMapGameMode::StaticClass());
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Arena"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	EXPECT_NE(Context->World()->GetAuthGameMode<ATestMapGameMode>(), nullptr);
	Settings->GlobalDefaultGameMode = FSoftClassPath();
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Arena"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	ASSERT_NE(Context->World()->GetAuthGameMode(), nullptr);
	// With neither the map nor the project naming a game mode, the plain base class is used. The
	// exact class is compared, since a derived one would pass a cast.
	EXPECT_EQ(Context->World()->GetAuthGameMode()->GetClass(), AGameModeBase::StaticClass());

	// A game mode that refuses the map, and a map whose game mode is no game mode, fail the travel.
	Settings->GlobalDefaultGameMode = FSoftClassPath(TEXT("/Script/Engine.Actor"));
	// Three different reasons to fail: InitGame refuses, the map names a class of the wrong kind,
	// and Arena, which names none, falls back to the wrong default set above.
	for (const TCHAR* URL : {TEXT("Court?refuse"), TEXT("NotAMode"), TEXT("Arena")})
	{
		EXPECT_EQ(GEngine->Browse(*Context, FURL(nullptr, URL, TRAVEL_Absolute), Error),
		          EBrowseReturnVal::Failure)
		    << TCHAR_TO_UTF8(URL);
		EXPECT_EQ(Context->World(), nullptr) << TCHAR_TO_UTF8(URL);
	}
	EXPECT_TRUE(
	    Failures.Last().Contains(TEXT("the default game mode /Script/Engine.Actor is not a game mode class")))
	    << TCHAR_TO_UTF8(*Failures.Last());
	// Counted from the end in the order of the loop: the last entry is Arena, the second last
	// NotAMode, the third last Court.
	EXPECT_TRUE(Failures[Failures.Num() - 3].Contains(TEXT("refused the map: this game is full")));
	EXPECT_TRUE(Failures[Failures.Num() - 2].Contains(TEXT("which is not a game mode class")));
	Settings->GlobalDefaultGameMode = Kept;
}
} // namespace

namespace
{
TEST_F(MapTravel, TheGameInstancesLocalPlayerJoinsAMapThatPlaysHere)
{
	UGameInstance* GameInstance = NewObject<UGameInstance>(GEngine);
	// The context has to know the game instance before Browse, as the travel finds the player to
	// log in through it.
	Context->OwningGameInstance = GameInstance;
	GameInstance->Init();
	FString Error;
	// There is no world yet, so the player is made without a controller; the travel below gives it
	// one.
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
	ASSERT_NE(Player, nullptr) << TCHAR_TO_UTF8(*Error);

	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Court?Name=Ulla"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success)
	    << TCHAR_TO_UTF8(*Error);
	UWorld* Court = Context->World();
	APlayerController* Controller = Player->PlayerController;
	ASSERT_NE(Controller, nullptr) << "logged in while the map loaded";
	EXPECT_EQ(Controller->GetWorld(), Court);
	EXPECT_TRUE(Controller->IsLocalController());
	EXPECT_TRUE(Controller->HasActorBegunPlay());
	ASSERT_NE(Controller->PlayerState, nullptr);
	// The name comes from the URL's Name option.
	EXPECT_EQ(Controller->PlayerState->GetPlayerName(), TEXT("Ulla"));
	EXPECT_EQ(Court->GetFirstPlayerController(), Controller);

	// The next map logs the same player in again, with a new controller of its own.
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Arena"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	// Read through the player again, because Controller belonged to the Court world.
	ASSERT_NE(Player->PlayerController, nullptr);
	EXPECT_EQ(Player->PlayerController->GetWorld(), Context->World());
	EXPECT_TRUE(Failures.IsEmpty());

	GEngine->DestroyWorldContext(*Context);
	// TearDown destroys whatever Context points to, so it needs a live context in place of the one
	// just destroyed.
	Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
	GameInstance->Shutdown();
}
} // namespace
