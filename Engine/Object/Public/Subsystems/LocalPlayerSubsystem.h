#pragma once

#include "Subsystems/Subsystem.h"

class APlayerController;
class ULocalPlayer;

// A subsystem of a local player: one per local player, made when the player is
// added to the game instance and gone when it is removed.
class ULocalPlayerSubsystem : public USubsystem
{
	DECLARE_VANDREL_CLASS(ULocalPlayerSubsystem, USubsystem)

public:
	// The owning local player (the outer), as T.
	template <typename T = ULocalPlayer> T* GetLocalPlayer() const { return Cast<T>(GetOuter()); }

	// The owning player now drives NewPlayerController (its SetPlayer has run,
	// input included). Called again when the same controller is set again.
	virtual void PlayerControllerChanged(APlayerController* NewPlayerController)
	{
		(void)NewPlayerController;
	}
};
