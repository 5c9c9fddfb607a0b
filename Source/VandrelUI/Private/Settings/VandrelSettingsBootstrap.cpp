/*
 * Applies the saved user settings when the game instance starts and attaches them to its local
 * players. Initialize handles the players already present and subscribes for later ones, and
 * Deinitialize drops that subscription.
 */
#include "VandrelSettingsBootstrap.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "UObject/ClassBuilder.h"
#include "VandrelUserSettings.h"

IMPLEMENT_VANDREL_CLASS(UVandrelSettingsBootstrap, VandrelUI) {}

void UVandrelSettingsBootstrap::Initialize(FSubsystemCollectionBase& Collection)
{
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	if (Settings == nullptr)
	{
		return;
	}
	Settings->ApplyGameSettings();
	UGameInstance* GameInstance = GetGameInstance();
	if (GameInstance == nullptr)
	{
		return;
	}
	// The handle is kept because Deinitialize needs it to unsubscribe. It stays invalid when
	// Initialize returns early.
	LocalPlayerAddedHandle = GameInstance->OnLocalPlayerAddedEvent.AddUObject(
	    this, &UVandrelSettingsBootstrap::HandleLocalPlayerAdded);
	// The event reports only players added from now on, so those that already exist are attached
	// here.
	for (ULocalPlayer* LocalPlayer : GameInstance->GetLocalPlayers())
	{
		Settings->AttachToLocalPlayer(LocalPlayer);
	}
}

void UVandrelSettingsBootstrap::Deinitialize()
{
	if (UGameInstance* GameInstance = GetGameInstance();
	    GameInstance != nullptr && LocalPlayerAddedHandle.IsValid())
	{
		GameInstance->OnLocalPlayerAddedEvent.Remove(LocalPlayerAddedHandle);
	}
	LocalPlayerAddedHandle.Reset();
}

void UVandrelSettingsBootstrap::HandleLocalPlayerAdded(ULocalPlayer* LocalPlayer)
{
	// Without the game's settings object Get has said so once already.
	if (UVandrelUserSettings* Settings = UVandrelUserSettings::Get())
	{
		Settings->AttachToLocalPlayer(LocalPlayer);
	}
}
