/*
 * Gives a pawn's eye point: its location raised by BaseEyeHeight, looking along the control
 * rotation when it has a controller and its own rotation otherwise.
 */
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"

FRotator APawn::GetViewRotation() const
{
	if (Controller != nullptr)
	{
		return Controller->GetControlRotation();
	}
	return GetActorRotation();
}

FVector APawn::GetPawnViewLocation() const
{
	return GetActorLocation() + FVector(0.0, 0.0, BaseEyeHeight);
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	OutLocation = GetPawnViewLocation();
	OutRotation = GetViewRotation();
}
