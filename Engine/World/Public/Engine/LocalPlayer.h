#pragma once

#include "Engine/Player.h"
#include "GenericPlatform/GenericPlatformInputDeviceMapper.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "Subsystems/SubsystemCollection.h"

class UGameInstance;
class UWorld;

// A player at this machine. The game instance makes them (of the class the
// engine configuration names, [/Script/Engine.Engine] LocalPlayerClassName) and
// owns them; each has its local-player subsystems from the moment it is added
// to the game instance until it is removed.
class ULocalPlayer : public UPlayer
{
	DECLARE_VANDREL_CLASS(ULocalPlayer, UPlayer)

public:
	// The options this player adds to the URL of a join ("Key=Value" pairs
	// joined by '?', without a leading '?'). The base adds none.
	virtual FString GetGameLoginOptions() const { return FString(); }

	// After the game instance made it (subsystems are made here) and before it
	// is removed (they go here).
	virtual void PlayerAdded(UGameInstance* InGameInstance, int32 InControllerId);
	virtual void PlayerRemoved();

	UGameInstance* GetGameInstance() const;
	UWorld* GetWorld() const override;
	int32 GetControllerId() const { return ControllerId; }
	void SetControllerId(int32 InControllerId) { ControllerId = InControllerId; }
	FPlatformUserId GetPlatformUserId() const { return PlatformUserId; }
	// The platform user's primary input device (what its key events carry).
	FInputDeviceId GetPrimaryInputDevice() const
	{
		return IPlatformInputDeviceMapper::Get().GetPrimaryInputDeviceForUser(PlatformUserId);
	}

	template <typename T> T* GetSubsystem() const { return SubsystemCollection.GetSubsystem<T>(); }
	template <typename T> TArray<T*> GetSubsystemArray() const
	{
		return SubsystemCollection.GetSubsystemArray<T>();
	}
	// The class the engine configuration names for local players, or ULocalPlayer
	// (an error is logged when the configured name is no local-player class).
	static UClass* GetConfiguredClass();

	// Logs this player into World's game mode (standalone and listen games):
	// Login with the options of URL (its "?..." part) and this player's login
	// options, then PostLogin, so the player gets a controller and a pawn.
	// False with OutError when the world has no game mode or the login is refused.
	virtual bool SpawnPlayActor(const FString& URL, FString& OutError, UWorld* InWorld);

protected:
	void BeginDestroy() override;

private:
	FSubsystemCollection<ULocalPlayerSubsystem> SubsystemCollection;
	UGameInstance* OwningGameInstance = nullptr;
	int32 ControllerId = 0;
	FPlatformUserId PlatformUserId;
};
