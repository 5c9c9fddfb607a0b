#pragma once

#include "Net/NetGameHost.h"

class UWorld;

// The zone's default game: PreLoginAsync, Login (with the connection as the
// player, ROLE_AutonomousProxy; the controller's NetConnection is set, then
// SetPlayer), PostLogin, and the controller's OnNetCleanup when the connection
// ends; its ceiling is the game session's MaxPlayers. A world without a game
// mode takes no players.
class FGameModeNetHost final : public INetGameHost
{
public:
	explicit FGameModeNetHost(UWorld* InWorld) : World(InWorld) {}

	FString GetMapName() const override;
	FString GetGameModeClassName() const override;
	int32 GetPlayerCeiling() const override;
	void PreLoginAsync(const FString& Options, const FString& Address, const FString& UniqueId,
	                   TFunction<void(const FString& ErrorMessage)> OnComplete) override;
	AActor* Login(UNetConnection* Connection, const FString& Options, const FString& UniqueId,
	              FString& ErrorMessage) override;
	void PostLogin(AActor* Controller) override;
	void OnConnectionClosed(UNetConnection* Connection, AActor* Controller) override;

private:
	UWorld* World;
};
