#include "Engine/Player.h"

#include "GameFramework/PlayerController.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UPlayer, Engine) {}

void UPlayer::BeginDestroy()
{
	// A controller may outlive its player (a connection torn down first); it must
	// not keep pointing at it.
	if (PlayerController != nullptr && PlayerController->Player == this)
	{
		PlayerController->Player = nullptr;
	}
	PlayerController = nullptr;
	Super::BeginDestroy();
}
