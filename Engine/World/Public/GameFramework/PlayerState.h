#pragma once

#include "GameFramework/Info.h"
#include "GameFramework/OnlineReplStructs.h"
#include "UObject/WeakObjectPtr.h"

class AController;
class APawn;
class APlayerController;

// What everyone may know of one player: name, id, whether a bot plays. Owned by
// the player's controller, which makes it on the authority (InitPlayerState);
// replicated to every client. The pawn it stands for is set by possession on
// the authority and by the pawn's replicated player state on a client.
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

	// The pawn this player stands for; null when none is, and from the moment
	// that pawn is destroyed (on a client, whenever the zone stops sending it).
	APawn* GetPawn() const;
	template <typename T> T* GetPawn() const { return Cast<T>(GetPawn()); }
	// The pawn keeps this up to date (APawn::SetPlayerState, OnRep_PlayerState).
	void SetPawnPrivate(APawn* InPawn);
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
	// Weak: the pawn is the world's, and a client's copy of another player's
	// pawn goes with its view while this state stays.
	TWeakObjectPtr<APawn> PawnPrivate;
};
