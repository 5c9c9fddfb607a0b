/*
 * Sets how a character turns: either the controller's rotation is ignored, or the body also swings
 * toward its movement.
 */
#include "VandrelPawnMovement.h"

#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"

namespace VandrelPawnMovement
{
void IgnoreControllerRotation(ACharacter& Pawn)
{
	Pawn.bUseControllerRotationPitch = false;
	Pawn.bUseControllerRotationYaw = false;
	Pawn.bUseControllerRotationRoll = false;
}

void FaceWhereItWalks(ACharacter& Pawn)
{
	// Comes first because controller yaw would otherwise compete with turning toward movement.
	IgnoreControllerRotation(Pawn);
	UCharacterMovementComponent* Movement = Pawn.GetCharacterMovement();
	Movement->bOrientRotationToMovement = true;
	// Degrees per second about the vertical axis, so a half turn takes 0.36 seconds.
	Movement->RotationRate = FRotator(0.0, 500.0, 0.0);
	Movement->NetworkSmoothingMode = ENetworkSmoothingMode::Exponential;
}
} // namespace VandrelPawnMovement
