// The player controller's class registration, built from each feature's part,
// and the engine hooks that start the client's own switches. The features'
// calls live in VandrelPlayerControllerCombat.cpp and its siblings.

#include "VandrelPlayerController.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(AVandrelPlayerController, VandrelCore)
{
	DeclareInputMembers(Class);
	RegisterCombatCalls(Class);
	RegisterTradeCalls(Class);
	RegisterTalkCalls(Class);
	RegisterChatCalls(Class);
	RegisterLootCalls(Class);
	RegisterLogoutCalls(Class);
}

AVandrelPlayerController::AVandrelPlayerController()
{
	ConstructInputObjects();
}

void AVandrelPlayerController::AcknowledgePossession(APawn* P)
{
	Super::AcknowledgePossession(P);
	ArmAutoCraft();
	ArmAutoLogout();
}
