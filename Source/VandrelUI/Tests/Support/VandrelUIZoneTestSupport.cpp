/*
 * Joins a player's game to a loopback zone within one process, and drives its interface with
 * made-up pointer and key events. The constructor prepares the client side without connecting;
 * Join then makes the local player, browses to the zone's port and steps frames until both ends
 * are ready. Player, Listener, Controller and OnZone are null until Join has run.
 */
#include "VandrelUIZoneTestSupport.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "UnrealClient.h"
#include "VandrelContentClient.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// The scale is saved in the initialiser list, before Init below can change it.
FVandrelUIZone::FVandrelUIZone(FIntPoint ViewportSize)
    : ApplicationScaleBefore(GetDefault<UUserInterfaceSettings>()->ApplicationScale)
{
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), VandrelUIContentDir());
	// The loopback is made before the first use of GEngine here, and the destructor releases it
	// after the last.
	Net = std::make_unique<FNetLoopback>();
	FSlateApplication::Create();
	GameInstance = NewObject<UGameInstance>();
	Viewport = UGameViewportClient::CreateGameViewport(GEngine, GameInstance);
	Viewport->SetViewportSize(ViewportSize.X, ViewportSize.Y);
	UE::UI::GetOrCreateViewportWidget(Viewport);
	GameInstance->Init();
	GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = 1.0f;
}

FVandrelUIZone::~FVandrelUIZone()
{
	Viewport->GetGameViewportWidget()->RemoveAllViewportWidgets();
	FScreenshotRequest::Reset();
	// The context is null if the test never joined; otherwise it goes before the game instance it
	// names as its owner.
	if (ClientContext != nullptr)
	{
		GEngine->DestroyWorldContext(*ClientContext);
	}
	GameInstance->Shutdown();
	FSlateApplication::Shutdown();
	GameInstance->ConditionalBeginDestroy();
	if (GEngine->GameViewport == Viewport)
	{
		GEngine->GameViewport = nullptr;
	}
	Viewport->ConditionalBeginDestroy();
	FWidgetBlueprintLoader::ForgetTrees();
	Net.reset();
	FAssetRegistry::Get().ResetContentDirs();
	GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = ApplicationScaleBefore;
}

UVandrelContentClient* FVandrelUIZone::Content() const
{
	return GameInstance->GetSubsystem<UVandrelContentClient>();
}

void FVandrelUIZone::HoldFixtureContent()
{
	UVandrelContentClient* Client = Content();
	if (Client == nullptr)
	{
		ADD_FAILURE() << "the game instance has no content client";
		return;
	}
	std::ifstream Stream(VANDREL_PROJECT_DIR "/Source/VandrelNet/Tests/Fixtures/content_bundle_v89.json");
	std::stringstream Buffer;
	Buffer << Stream.rdbuf();
	// The view points into the temporary string from Buffer.str(), which lives until this whole
	// call ends.
	VandrelContent::ParseBundle(*Client, FString(std::string_view(Buffer.str())));
	// Ids and shown names differ here: savfolk is shown as Reedfolk and vaktare as Warden, so look
	// them up by id.
	Client->ParseCreationCatalogue(
	    TEXT(R"({"version":1,"peoples":[{"id":"savfolk","name":"Reedfolk"}],)"
	         R"("callings":[{"id":"vaktare","name":"Warden","resource":"stamina"}]})"));
}

bool FVandrelUIZone::Join(const std::function<bool()>& Ready)
{
	FString Error;
	Player = GameInstance->CreateLocalPlayer(-1, Error, false);
	Listener = UVandrelPanelKeyListener::Get(Player);
	ClientContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
	ClientContext->OwningGameInstance = GameInstance;
	// Counted before Browse, so it is the index the new connection will take: with none yet, Index
	// is 0 and the wait below is for a count of 1.
	const int32 Index = Net->Zone->ClientConnections.Num();
	GEngine->Browse(
	    *ClientContext,
	    FURL(nullptr, *FString::Printf(TEXT("127.0.0.1:%d"), Net->Zone->GetLocalPort()), TRAVEL_Absolute),
	    Error);
	return Net->StepUntil(
	    [&]
	    {
		    // Looked up afresh on each check, and null while the count is anything but Index + 1,
		    // so a connection that drops again leaves no stale pointer.
		    OnZone =
		        Net->Zone->ClientConnections.Num() == Index + 1
		            ? Cast<AVandrelPlayerController>(Net->Zone->ClientConnections[Index]->PlayerController)
		            : nullptr;
		    Controller = Player->GetPlayerController<AVandrelPlayerController>();
		    // Ready is asked last, so it may use OnZone, Controller and the pawn without checking
		    // them.
		    return OnZone != nullptr && Controller != nullptr && Controller->GetPawn() != nullptr &&
		           (!Ready || Ready());
	    });
}

void FVandrelUIZone::Click(const FVector2D& At)
{
	// No frame is stepped here: the target must already be laid out, and the caller steps to see
	// the result drawn.
	FSlateApplication& App = FSlateApplication::Get();
	App.SetCursorPos(At);
	App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
}

void FVandrelUIZone::Press(const FKey& Key)
{
	FSlateApplication& App = FSlateApplication::Get();
	App.ProcessKeyDownEvent(App.MakeKeyEvent(Key, false, 0));
	// The key stays down for one whole frame, so code that looks at held keys during a frame sees
	// it too.
	Net->Frames.StepFrames(1);
	App.ProcessKeyUpEvent(App.MakeKeyEvent(Key));
}
