/*
 * Stands up a whole player's game for one test and takes it down again, and reads the interface's
 * own lines back out of a log capture. The constructor changes state the whole process shares: the
 * folder behind /Game/, GEngine, the interface application and the interface scale. The destructor
 * puts these back or clears them, so two games must not be alive at once.
 */
#include "VandrelUITestGame.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "UnrealClient.h"
#include "VandrelPlayerController.h"
#include "VandrelUILog.h"

#include "Widgets/SViewport.h"
#include <gtest/gtest.h>

#include <gtest/gtest.h>

FString VandrelUIContentDir()
{
	return FString(VANDREL_UI_CONTENT_DIR);
}

FVandrelUITestGame::FVandrelUITestGame(FIntPoint ViewportSize, ENetMode NetMode, const FString& ContentDir)
{
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"),
	                                    ContentDir.IsEmpty() ? VandrelUIContentDir() : ContentDir);
	// An engine that is already there is borrowed and left standing; bOwnsEngine makes the
	// destructor destroy only one made here.
	if (GEngine == nullptr)
	{
		GEngine = NewObject<UEngine>();
		bOwnsEngine = true;
	}
	Engine = GEngine;
	// Read before GameInstance->Init, which applies the saved scale; read later, the destructor
	// would restore the wrong value.
	ApplicationScaleBefore = GetDefault<UUserInterfaceSettings>()->ApplicationScale;
	FSlateApplication::Create();
	World = Driver.CreateWorld(NetMode);
	GameInstance = NewObject<UGameInstance>();
	GameInstance->SetWorld(World);
	Viewport = UGameViewportClient::CreateGameViewport(Engine, GameInstance);
	Viewport->SetViewportSize(ViewportSize.X, ViewportSize.Y);
	UE::UI::GetOrCreateViewportWidget(Viewport);
	GameInstance->Init();
	// The game instance applied the player's saved interface scale; the
	// interface's tests lay out at the engine's own, and the settings tests set
	// the player's themselves.
	GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = 1.0f;
	// A client or dedicated server world gets no game mode and no local player, so GameMode and PC
	// stay null there.
	if (NetMode != NM_Client && NetMode != NM_DedicatedServer)
	{
		GameMode = World->SpawnActor<AGameModeBase>(AGameModeBase::StaticClass());
		FString Error;
		GameMode->InitGame(TEXT("MainMenu"), FString(), Error);
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(-1, Error, false);
		EXPECT_NE(Player, nullptr) << Error.ToUtf8();
		if (Player != nullptr)
		{
			EXPECT_TRUE(Player->SpawnPlayActor(FString(), Error, World)) << Error.ToUtf8();
			PC = Player->PlayerController;
		}
	}
	Frame();
}

FVandrelUITestGame::~FVandrelUITestGame()
{
	// The widgets come off while the interface application and the viewport still exist.
	Viewport->GetGameViewportWidget()->RemoveAllViewportWidgets();
	FScreenshotRequest::Reset();
	GameInstance->Shutdown();
	FSlateApplication::Shutdown();
	for (UWorld* Each : Extra)
	{
		Driver.DestroyWorld(Each);
	}
	GameInstance->ConditionalBeginDestroy();
	// The engine's pointer is cleared only if it still names this viewport, before the viewport is
	// destroyed.
	if (Engine->GameViewport == Viewport)
	{
		Engine->GameViewport = nullptr;
	}
	Viewport->ConditionalBeginDestroy();
	if (bOwnsEngine)
	{
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
	}
	FWidgetBlueprintLoader::ForgetTrees();
	FAssetRegistry::Get().ResetContentDirs();
	GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = ApplicationScaleBefore;
}

UWorld* FVandrelUITestGame::MakeWorld(ENetMode NetMode)
{
	// The destructor destroys the worlds listed in Extra, so a test must not destroy one itself.
	UWorld* Made = Driver.CreateWorld(NetMode);
	Made->SetGameInstance(GameInstance);
	Extra.Add(Made);
	return Made;
}

AVandrelPlayerController* FVandrelUITestGame::AddPlayerController(UWorld* InWorld)
{
	// The player is made first, so a failure leaves no stray controller in InWorld.
	FString Error;
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(-1, Error, false);
	if (Player == nullptr)
	{
		ADD_FAILURE() << "no local player: " << Error.ToUtf8();
		return nullptr;
	}
	auto* Controller = Cast<AVandrelPlayerController>(
	    InWorld->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
	Controller->SetPlayer(Player);
	return Controller;
}

int32 FVandrelUILog::Count(ELogVerbosity::Type Verbosity, const FString& Message) const
{
	return Capture.CountMessage(LogVandrelUI.GetCategoryName(), Verbosity, Message);
}

std::string FVandrelUILog::Dump() const
{
	std::string Out;
	for (const FCapturedLogLine& Line : Capture.GetEntries())
	{
		// Lines of other categories are dropped, so a failure message shows the interface's lines
		// alone.
		if (Line.Category == LogVandrelUI.GetCategoryName())
		{
			Out += Line.Line.ToUtf8() + "\n";
		}
	}
	return Out;
}
