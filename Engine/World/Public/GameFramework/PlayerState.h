#pragma once

#include "GameFramework/Info.h"
#include "GameFramework/OnlineReplStructs.h"

class AController;
class APawn;
class APlayerController;

// What everyone may know of one player: name, id, whether a bot plays. Owned by
// the player's controller, which makes it on the authority (InitPlayerState);
// replicated to every client. The pawn it stands for is set by possession.
class APlayerState : public AInfo
{
	DECLARE_VANDREL_CLASS(APlayerState, AInfo)

public:
	APlayerState();

	virtual FString GetPlayerName() const { return PlayerNamePrivate; }
	virtual void SetPlayerName(const FString& S);
	virtual void OnRep_PlayerName() {}
	int32 GetPlayerId() const { return PlayerId; }
	void SetPlayerId(int32 NewId) { PlayerId = NewId; }
	bool IsABot() const { return bIsABot; }
	void SetIsABot(bool bNewIsABot) { bIsABot = bNewIsABot; }
	const FUniqueNetIdRepl& GetUniqueId() const { return UniqueId; }
	void SetUniqueId(const FUniqueNetIdRepl& NewUniqueId) { UniqueId = NewUniqueId; }

	APawn* GetPawn() const { return PawnPrivate; }
	template <typename T> T* GetPawn() const { return Cast<T>(PawnPrivate); }
	// Possession keeps this up to date.
	void SetPawnPrivate(APawn* InPawn) { PawnPrivate = InPawn; }
	// The owning controller (null on clients other than the player's own).
	AController* GetOwningController() const;
	APlayerController* GetPlayerController() const;

	void PostInitializeComponents() override;
	void Destroyed() override;

private:
	FString PlayerNamePrivate;
	int32 PlayerId = 0;
	bool bIsABot = false;
	FUniqueNetIdRepl UniqueId;
	APawn* PawnPrivate = nullptr;
};
