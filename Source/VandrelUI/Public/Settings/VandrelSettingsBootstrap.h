#pragma once

// Applies the saved settings when a game instance starts and attaches the
// key overrides to every local player of it, present and later. One per game
// instance, in every build.

#include "Delegates/DelegateHandle.h"
#include "Subsystems/GameInstanceSubsystem.h"

class ULocalPlayer;

class UVandrelSettingsBootstrap : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelSettingsBootstrap, UGameInstanceSubsystem)

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override { return true; }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// A local player joined the game instance: the saved overrides follow it.
	void HandleLocalPlayerAdded(ULocalPlayer* LocalPlayer);

private:
	FDelegateHandle LocalPlayerAddedHandle;
};
