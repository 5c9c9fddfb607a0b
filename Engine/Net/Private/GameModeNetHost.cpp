// The zone's default game: the world's game mode, called as the engine does.

#include "GameModeNetHost.h"

#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/OnlineReplStructs.h"
#include "GameFramework/PlayerController.h"

// Empty or not, the map is the one the world was opened with, read afresh at each call.
FString FGameModeNetHost::GetMapName() const
{
	return World->URL.Map;
}

// A world without a game mode gives an empty string, not an error.
FString FGameModeNetHost::GetGameModeClassName() const
{
	AGameModeBase* GameMode = World->GetAuthGameMode();
	return GameMode != nullptr ? GameMode->GetClass()->GetPathName() : FString();
}

// Zero means no ceiling is known, from a missing game mode or session; UNetDriver::GetSeats then
// uses MaxClients.
int32 FGameModeNetHost::GetPlayerCeiling() const
{
	const AGameModeBase* GameMode = World->GetAuthGameMode();
	return GameMode != nullptr && GameMode->GameSession != nullptr ? GameMode->GameSession->MaxPlayers : 0;
}

// OnComplete may run before this returns, as it does without a game mode, so a caller must have
// its state ready first.
void FGameModeNetHost::PreLoginAsync(const FString& Options, const FString& Address, const FString& UniqueId,
                                     TFunction<void(const FString& ErrorMessage)> OnComplete)
{
	AGameModeBase* GameMode = World->GetAuthGameMode();
	if (GameMode == nullptr)
	{
		OnComplete(TEXT("This zone takes no players."));
		return;
	}
	GameMode->PreLoginAsync(Options, Address, FUniqueNetIdRepl(UniqueId),
	                        FOnPreLoginCompleteDelegate::CreateLambda(
	                            [OnComplete](const FString& ErrorMessage) { OnComplete(ErrorMessage); }));
}

// Null means refused. ErrorMessage is filled here when there is no game mode, otherwise it is left
// to the game mode's Login.
AActor* FGameModeNetHost::Login(UNetConnection* Connection, const FString& Options, const FString& UniqueId,
                                FString& ErrorMessage)
{
	AGameModeBase* GameMode = World->GetAuthGameMode();
	if (GameMode == nullptr)
	{
		ErrorMessage = TEXT("This zone takes no players.");
		return nullptr;
	}
	APlayerController* Controller = GameMode->Login(Connection, ROLE_AutonomousProxy, FString(), Options,
	                                                FUniqueNetIdRepl(UniqueId), ErrorMessage);
	if (Controller == nullptr)
	{
		return nullptr;
	}
	// Set before SetPlayer, so that whatever SetPlayer runs already finds the connection. The
	// driver's CleanUpConnection clears NetConnection and Player again.
	Controller->NetConnection = Connection;
	Controller->SetPlayer(Connection);
	return Controller;
}

void FGameModeNetHost::PostLogin(AActor* Controller)
{
	AGameModeBase* GameMode = World->GetAuthGameMode();
	APlayerController* PlayerController = Cast<APlayerController>(Controller);
	if (GameMode != nullptr && PlayerController != nullptr)
	{
		GameMode->PostLogin(PlayerController);
	}
}

// Controller may be null: the driver also reports connections with a LoginSerial but no owning
// actor, and the cast then skips them.
void FGameModeNetHost::OnConnectionClosed(UNetConnection* Connection, AActor* Controller)
{
	if (APlayerController* PlayerController = Cast<APlayerController>(Controller))
	{
		PlayerController->OnNetCleanup(Connection);
	}
}
