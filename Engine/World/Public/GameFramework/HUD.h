#pragma once

#include "GameFramework/Actor.h"

class APlayerController;

// The player's heads-up display: an actor owned by the player controller, made
// on the machine of the player who sees it.
class AHUD : public AActor
{
	DECLARE_VANDREL_CLASS(AHUD, AActor)

public:
	AHUD();

	APlayerController* PlayerOwner = nullptr;
	APlayerController* GetOwningPlayerController() const { return PlayerOwner; }
	APawn* GetOwningPawn() const;
	bool bShowHUD = true;
	void ShowHUD() { bShowHUD = !bShowHUD; }

	void PostInitializeComponents() override;
};
