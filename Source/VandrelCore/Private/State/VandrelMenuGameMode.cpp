/*
 * Sets up a menu in which a player gets a controller but no HUD and no pawn. The constructor
 * clears both classes and turns ticking off. The two overrides put a log line in place of HUD
 * set-up and pawn spawning, so nothing is created there either.
 */
#include "VandrelMenuGameMode.h"

#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "UObject/ClassBuilder.h"
#include "VandrelLog.h"
#include "VandrelPlayerController.h"

IMPLEMENT_VANDREL_CLASS(AVandrelMenuGameMode, VandrelCore) {}

namespace
{
// Gives a null controller a printable name, so the log calls need no check.
FString ControllerName(const AController* Controller)
{
	return Controller != nullptr ? Controller->GetName() : FString(TEXT("a controller with no name"));
}
} // namespace

AVandrelMenuGameMode::AVandrelMenuGameMode()
{
	PlayerControllerClass = AVandrelPlayerController::StaticClass();
	HUDClass = nullptr;
	DefaultPawnClass = nullptr;
	PrimaryActorTick.bCanEverTick = false;
}

void AVandrelMenuGameMode::InitializeHUDForPlayer(APlayerController* NewPlayer)
{
	UE_LOG(LogVandrel, Verbose, TEXT("menu: no HUD for %s, because the shell is a widget"),
	       *ControllerName(NewPlayer));
}

APawn* AVandrelMenuGameMode::SpawnDefaultPawnAtTransform(AController* NewPlayer,
                                                         const FTransform& SpawnTransform)
{
	UE_LOG(LogVandrel, Verbose, TEXT("menu: no pawn for %s, because a menu is a widget over a camera"),
	       *ControllerName(NewPlayer));
	return nullptr;
}
