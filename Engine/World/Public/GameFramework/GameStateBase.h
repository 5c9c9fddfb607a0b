#pragma once

#include "Containers/Array.h"
#include "GameFramework/Info.h"
#include "Templates/SubclassOf.h"

class AGameModeBase;
class APlayerState;

// What everyone may know of the game: its players and which game mode runs it.
// Spawned by the game mode on the authority and replicated; a client finds it
// with UWorld::GetGameState.
class AGameStateBase : public AInfo
{
	DECLARE_VANDREL_CLASS(AGameStateBase, AInfo)

public:
	AGameStateBase();

	// Every player state of the game, in the order they were added. A state
	// leaves it as it is destroyed; one collected without that (its world torn
	// down) leaves a null in its place.
	TArray<APlayerState*> PlayerArray;
	virtual void AddPlayerState(APlayerState* PlayerState);
	virtual void RemovePlayerState(APlayerState* PlayerState);

	TSubclassOf<AGameModeBase> GameModeClass;
	const AGameModeBase* GetDefaultGameMode() const;
	AGameModeBase* AuthorityGameMode = nullptr;

	// Whether the world has begun play (replicated to clients).
	bool HasBegunPlay() const;
	bool HasMatchStarted() const { return HasBegunPlay(); }
	double GetServerWorldTimeSeconds() const;

	void PostInitializeComponents() override;
	void Destroyed() override;
	virtual void OnRep_GameModeClass() {}
	virtual void OnRep_ReplicatedHasBegunPlay() {}

	bool bReplicatedHasBegunPlay = false;
	void BeginPlay() override;
};
