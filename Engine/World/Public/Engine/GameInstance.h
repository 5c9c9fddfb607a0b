#pragma once

#include "Containers/Array.h"
#include "Delegates/MulticastDelegate.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/SubsystemCollection.h"
#include "UObject/CoreUObject.h"

class APlayerController;
class ULocalPlayer;
class UWorld;
struct FWorldContext;

// The game's object that outlives maps: made once per play session, it owns
// the local players and the game-instance subsystems.
//
// Init makes every game-instance subsystem (see FSubsystemCollectionBase);
// Shutdown takes the local players away and deinitialises the subsystems in
// reverse order.
class UGameInstance : public UObject
{
	DECLARE_VANDREL_CLASS(UGameInstance, UObject)

public:
	UGameInstance();

	virtual void Init();
	virtual void Shutdown();
	bool IsInitialized() const { return bInitialized; }

	template <typename T> T* GetSubsystem() const { return SubsystemCollection.GetSubsystem<T>(); }
	template <typename T> TArray<T*> GetSubsystemArray() const
	{
		return SubsystemCollection.GetSubsystemArray<T>();
	}
	// GetSubsystem through a game instance that may be null.
	template <typename T> static T* GetSubsystem(const UGameInstance* GameInstance)
	{
		return GameInstance != nullptr ? GameInstance->GetSubsystem<T>() : nullptr;
	}

	// Local players. CreateLocalPlayer makes one of the configured local-player
	// class (ULocalPlayer::GetConfiguredClass); null with OutError when the id is
	// taken.
	ULocalPlayer* CreateLocalPlayer(int32 ControllerId, FString& OutError, bool bSpawnPlayerController);
	// Adds a local player made elsewhere (its subsystems are made here). The
	// index, or -1 when it was there already.
	virtual int32 AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId);
	virtual bool RemoveLocalPlayer(ULocalPlayer* ExistingPlayer);
	ULocalPlayer* GetFirstGamePlayer() const;
	APlayerController* GetFirstLocalPlayerController(const UWorld* World = nullptr) const;
	const TArray<ULocalPlayer*>& GetLocalPlayers() const { return LocalPlayers; }
	int32 GetNumLocalPlayers() const { return LocalPlayers.Num(); }
	ULocalPlayer* GetLocalPlayerByIndex(int32 Index) const;
	// Broadcast by AddLocalPlayer once the new player is in the list.
	TMulticastDelegate<void(ULocalPlayer*)> OnLocalPlayerAddedEvent;

	// The world this instance plays in: its world context's (the engine's context
	// whose OwningGameInstance is this), else the one given to SetWorld.
	UWorld* GetWorld() const override;
	void SetWorld(UWorld* InWorld);
	FWorldContext* GetWorldContext() const;

protected:
	void BeginDestroy() override;

private:
	FSubsystemCollection<UGameInstanceSubsystem> SubsystemCollection;
	TArray<ULocalPlayer*> LocalPlayers;
	UWorld* World = nullptr;
	bool bInitialized = false;
};
