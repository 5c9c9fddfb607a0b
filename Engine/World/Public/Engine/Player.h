#pragma once

#include "UObject/CoreUObject.h"

class APlayerController;

// Someone who plays: a local player at this machine, or a remote one behind a
// network connection. The controller it drives is set by SetPlayer.
class UPlayer : public UObject
{
	DECLARE_VANDREL_CLASS(UPlayer, UObject)

public:
	APlayerController* PlayerController = nullptr;

	// The controller this player drives, as T (null when it is none or another class).
	template <typename T = APlayerController> T* GetPlayerController() const
	{
		return Cast<T>(PlayerController);
	}

protected:
	void BeginDestroy() override;
};
