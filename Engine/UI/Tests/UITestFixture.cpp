/*
 * Builds a small running game in the constructor and takes it apart in the destructor, so a test
 * needs just one object in scope. Setup ends with one frame, and the input helpers then send
 * events to the application and step frames so the interface can react. The application, the
 * global engine pointer and the registry's content folders are shared by the whole process, so
 * fixtures must live one after another, not side by side.
 */
#include "UITestFixture.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "UnrealClient.h"

#include <gtest/gtest.h>

FString UIFixtureContentDir()
{
	return FString(VANDREL_UI_FIXTURE_DIR) / TEXT("Content");
}

FUITestGame::FUITestGame(FIntPoint ViewportSize, ENetMode NetMode)
{
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), UIFixtureContentDir());
	if (GEngine == nullptr)
	{
		// Ownership is noted here so that the destructor destroys only an engine made by this
		// fixture; one that was already running stays in place.
		GEngine = NewObject<UEngine>();
		bOwnsEngine = true;
	}
	Engine = GEngine;
	FSlateApplication::Create();
	World = Driver.CreateWorld(NetMode);
	GameInstance = NewObject<UGameInstance>();
	GameInstance->SetWorld(World);
	GameInstance->Init();
	// With NM_Client, GameMode stays null, so the login further down is skipped and PC stays null
	// too.
	if (NetMode != NM_Client)
	{
		GameMode = World->SpawnActor<AGameModeBase>(AGameModeBase::StaticClass());
		FString Error;
		GameMode->InitGame(TEXT("UITestMap"), FString(), Error);
	}
	Viewport = UGameViewportClient::CreateGameViewport(Engine, GameInstance);
	Viewport->SetViewportSize(ViewportSize.X, ViewportSize.Y);
	UE::UI::GetOrCreateViewportWidget(Viewport);
	if (NetMode != NM_DedicatedServer)
	{
		FString Error;
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(-1, Error, false);
		EXPECT_NE(Player, nullptr) << Str(Error);
		if (Player != nullptr && GameMode != nullptr)
		{
			EXPECT_TRUE(Player->SpawnPlayActor(FString(), Error, World)) << Str(Error);
			PC = Player->PlayerController;
		}
	}
	Frame();
}

FUITestGame::~FUITestGame()
{
	ViewportWidget()->RemoveAllViewportWidgets();
	FScreenshotRequest::Reset();
	FSlateApplication::Shutdown();
	GameInstance->Shutdown();
	GameInstance->ConditionalBeginDestroy();
	// An engine that outlives the fixture must not keep a pointer to the viewport destroyed next.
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
}

TSharedRef<SViewport> FUITestGame::ViewportWidget() const
{
	return Viewport->GetGameViewportWidget().ToSharedRef();
}

void FUITestGame::Tap(const FKey& Key, uint32 Character)
{
	App().ProcessKeyDownEvent(App().MakeKeyEvent(Key, false, Character));
	// Zero means the key types no text, so only key down and key up are sent.
	if (Character != 0)
	{
		App().ProcessKeyCharEvent(
		    FCharacterEvent(static_cast<TCHAR>(Character), App().GetModifierKeys(), 0, false));
	}
	Frame();
	App().ProcessKeyUpEvent(App().MakeKeyEvent(Key));
	Frame();
}

void FUITestGame::Click(const FVector2D& Position, const FKey& Button)
{
	// The pointer is moved before the press, with no frame between; MoveMouse on its own leaves
	// stepping to the caller.
	MoveMouse(Position);
	App().ProcessMouseButtonDownEvent(App().MakePointerEvent(Position, Button));
	Frame();
	App().ProcessMouseButtonUpEvent(App().MakePointerEvent(Position, Button));
	Frame();
}

void FUITestGame::MoveMouse(const FVector2D& Position)
{
	App().ProcessMouseMoveEvent(App().MakePointerEvent(Position));
}
