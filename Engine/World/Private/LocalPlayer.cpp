/*
 * Ties a player on this machine to its game instance, its subsystems and the controller it plays
 * through. PlayerAdded sets the owner and starts the subsystems, which PlayerRemoved or
 * BeginDestroy shuts down. SpawnPlayActor logs the player into a world's game mode and binds the
 * controller that the login returns.
 */
#include "Engine/LocalPlayer.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFrameworkLog.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(ULocalPlayer, Engine) {}

void ULocalPlayer::PlayerAdded(UGameInstance* InGameInstance, int32 InControllerId)
{
	OwningGameInstance = InGameInstance;
	ControllerId = InControllerId;
	PlatformUserId = FPlatformUserId::CreateFromInternalId(InControllerId);
	// A repeated call updates the ids and the owner but keeps the running subsystems.
	if (!SubsystemCollection.IsInitialized())
	{
		SubsystemCollection.Initialize(this);
	}
}

void ULocalPlayer::PlayerRemoved()
{
	if (SubsystemCollection.IsInitialized())
	{
		SubsystemCollection.Deinitialize();
	}
	OwningGameInstance = nullptr;
}

UGameInstance* ULocalPlayer::GetGameInstance() const
{
	return OwningGameInstance;
}

// The controller's world wins; without one the game instance's world serves, so a player not yet
// logged in can still answer.
UWorld* ULocalPlayer::GetWorld() const
{
	if (PlayerController != nullptr && PlayerController->GetWorld() != nullptr)
	{
		return PlayerController->GetWorld();
	}
	return OwningGameInstance != nullptr ? OwningGameInstance->GetWorld() : nullptr;
}

void ULocalPlayer::BeginDestroy()
{
	// Covers a player destroyed without PlayerRemoved; the check keeps the subsystems from being
	// shut down twice.
	if (SubsystemCollection.IsInitialized())
	{
		SubsystemCollection.Deinitialize();
	}
	Super::BeginDestroy();
}

// A missing or blank setting quietly means ULocalPlayer; a name that is set but unusable also logs
// an error.
UClass* ULocalPlayer::GetConfiguredClass()
{
	FString Name;
	if (!GConfig->GetString(TEXT("/Script/Engine.Engine"), TEXT("LocalPlayerClassName"), Name, GEngineIni) ||
	    Name.TrimStartAndEnd().IsEmpty())
	{
		return ULocalPlayer::StaticClass();
	}
	UClass* Class = UClass::FindClass(Name.TrimStartAndEnd());
	if (Class == nullptr || !Class->IsChildOf(ULocalPlayer::StaticClass()) || !Class->CanCreateObjects())
	{
		UE_LOG(
		    LogGameFramework, Error,
		    TEXT(
		        "LocalPlayerClassName=%s names no local-player class that can be made; ULocalPlayer is used"),
		    *Name);
		return ULocalPlayer::StaticClass();
	}
	return Class;
}

bool ULocalPlayer::SpawnPlayActor(const FString& URL, FString& OutError, UWorld* InWorld)
{
	OutError.Reset();
	AGameModeBase* GameMode = InWorld != nullptr ? InWorld->GetAuthGameMode() : nullptr;
	if (GameMode == nullptr)
	{
		OutError = TEXT("the world has no game mode to log the local player into");
		return false;
	}
	// "Map?Opt1?Opt2#Portal": the options start at the first '?', the portal at '#'.
	FString Options;
	FString Portal;
	const int32 QueryStart = URL.Find(TEXT("?"));
	// For "Zone?Team=2#North", Rest starts as "?Team=2#North" and then splits into Portal "North"
	// and Options "?Team=2"; the '?' stays in front.
	FString Rest = QueryStart != INDEX_NONE ? URL.Mid(QueryStart) : FString();
	const int32 PortalStart = Rest.Find(TEXT("#"));
	if (PortalStart != INDEX_NONE)
	{
		Portal = Rest.Mid(PortalStart + 1);
		Rest = Rest.Left(PortalStart);
	}
	Options = Rest;
	const FString LoginOptions = GetGameLoginOptions();
	if (!LoginOptions.IsEmpty())
	{
		// "Name=Bo" is joined as "?Name=Bo", so it can't run into the last option of the URL.
		if (!LoginOptions.StartsWith(TEXT("?")))
		{
			Options += TEXT("?");
		}
		Options += LoginOptions;
	}
	// In a world already playing, the controller (and what its login spawns)
	// begins play once its player is set, as in a map that has not begun yet:
	// on a listen host, that is what makes it local from its start of play.
	InWorld->HoldBeginPlay();
	APlayerController* NewPlayerController =
	    GameMode->Login(this, ROLE_SimulatedProxy, Portal, Options, FUniqueNetIdRepl(), OutError);
	if (NewPlayerController == nullptr)
	{
		// The hold above needs its release on a refused login too.
		InWorld->ReleaseBeginPlay();
		if (OutError.IsEmpty())
		{
			OutError = TEXT("the game mode refused the local player");
		}
		UE_LOG(LogGameFramework, Warning, TEXT("Login of the local player failed: %s"), *OutError);
		return false;
	}
	NewPlayerController->SetRole(ROLE_Authority);
	// Must come before the release below, since play begins there and expects the player to be
	// set.
	NewPlayerController->SetPlayer(this);
	InWorld->ReleaseBeginPlay();
	GameMode->PostLogin(NewPlayerController);
	return true;
}
