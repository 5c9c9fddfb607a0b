#pragma once

#include "Containers/Array.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Info.h"
#include "GameFramework/OnlineReplStructs.h"
#include "Math/Transform.h"
#include "Templates/SubclassOf.h"

class AController;
class AGameSession;
class AGameStateBase;
class AHUD;
class APawn;
class APlayerController;
class APlayerStart;
class APlayerState;
class UPlayer;

// The rules of a game, on the server (or standalone) only: which classes make
// the game state, controllers, player states, pawns and HUDs, and how a player
// joins, starts and leaves.
//
// A join: PreLogin (or PreLoginAsync) approves or refuses by the options of the
// join URL; Login spawns the controller of PlayerControllerClass, whose player
// state is made, and calls InitNewPlayer (name from "?Name=", start chosen);
// PostLogin adds the player to the game (HUD class, the player's pawn through
// HandleStartingNewPlayer and RestartPlayer). Logout runs as the controller is
// destroyed.
//
// The class slots read from the game mode's config section, for example
//   [/Script/VandrelServer.VandrelGameMode]
//   DefaultPawnClass=/Script/VandrelCore.VandrelCharacter
class AGameModeBase : public AInfo
{
	DECLARE_VANDREL_CLASS(AGameModeBase, AInfo)

public:
	AGameModeBase();

	TSubclassOf<AGameSession> GameSessionClass;
	TSubclassOf<AGameStateBase> GameStateClass;
	TSubclassOf<APlayerController> PlayerControllerClass;
	TSubclassOf<APlayerState> PlayerStateClass;
	TSubclassOf<AHUD> HUDClass;
	TSubclassOf<APawn> DefaultPawnClass;

	AGameSession* GameSession = nullptr;
	AGameStateBase* GameState = nullptr;
	template <typename T = AGameStateBase> T* GetGameState() const { return Cast<T>(GameState); }
	// The options the game was started with (the map URL's "?..." part).
	FString OptionsString;

	// Before any actor of the map begins play: the game session is made and
	// reads its options (MaxPlayers). ErrorMessage refuses the map.
	virtual void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage);
	// The game state is spawned here (after InitGame, before play begins).
	virtual void InitGameState();
	void PreInitializeComponents() override;

	// Login.
	virtual void PreLogin(const FString& Options, const FString& Address, const FUniqueNetIdRepl& UniqueId,
	                      FString& ErrorMessage);
	// The base runs PreLogin and completes at once. An override may complete
	// later; the caller must cope with a completion that arrives after the game
	// mode or the asking connection is gone, or never.
	virtual void PreLoginAsync(const FString& Options, const FString& Address,
	                           const FUniqueNetIdRepl& UniqueId,
	                           const FOnPreLoginCompleteDelegate& OnComplete);
	virtual APlayerController* Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Portal,
	                                 const FString& Options, const FUniqueNetIdRepl& UniqueId,
	                                 FString& ErrorMessage);
	virtual void PostLogin(APlayerController* NewPlayer);
	virtual void Logout(AController* Exiting);
	virtual FString InitNewPlayer(APlayerController* NewPlayerController, const FUniqueNetIdRepl& UniqueId,
	                              const FString& Options, const FString& Portal = TEXT(""));
	virtual APlayerController* SpawnPlayerController(ENetRole InRemoteRole, const FString& Options);
	virtual void InitializeHUDForPlayer(APlayerController* NewPlayer);
	virtual void HandleStartingNewPlayer(APlayerController* NewPlayer);
	virtual void GenericPlayerInitialization(AController* C);

	// Starts.
	// The start for Player: ChoosePlayerStart_Implementation's choice.
	AActor* ChoosePlayerStart(AController* Player);
	// A player start nobody stands on, else any player start, else null (the
	// player then starts at the world's origin).
	virtual AActor* ChoosePlayerStart_Implementation(AController* Player);
	// The start with IncomingName as its tag, else ChoosePlayerStart.
	virtual AActor* FindPlayerStart(AController* Player, const FString& IncomingName = TEXT(""));

	// Pawns.
	virtual void RestartPlayer(AController* NewPlayer);
	virtual void RestartPlayerAtPlayerStart(AController* NewPlayer, AActor* StartSpot);
	virtual void RestartPlayerAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
	virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot);
	virtual APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
	virtual UClass* GetDefaultPawnClassForController(AController* InController) const
	{
		return DefaultPawnClass.Get();
	}
	virtual void FinishRestartPlayer(AController* NewPlayer, const FRotator& StartRotation);
	virtual bool PlayerCanRestart(APlayerController* Player) const;

	// Players.
	virtual void ChangeName(AController* Controller, const FString& NewName, bool bNameChange);
	int32 GetNumPlayers() const;
	int32 GetNumSpectators() const { return 0; }
	// Player ids, counted per game from 256.
	int32 AllocatePlayerId() { return NextPlayerId++; }
	// The name a player gets without "?Name=": this and the player id.
	FString DefaultPlayerName = TEXT("Player");

	void Destroyed() override;

protected:
	// Where InitNewPlayer puts the controller: FindPlayerStart's choice, kept as
	// its start spot. False with OutErrorMessage when there is no start at all
	// (the player then starts at the origin).
	virtual bool UpdatePlayerStartSpot(AController* Player, const FString& Portal, FString& OutErrorMessage);

private:
	int32 NextPlayerId = 256;
};
