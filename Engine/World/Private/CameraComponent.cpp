/*
 * Fills a view from the component's own placement and lens settings, optionally turned by the
 * pawn's controller.
 */
#include "Camera/CameraComponent.h"

#include "GameFramework/Pawn.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UCameraComponent, Engine) {}

UCameraComponent::UCameraComponent() = default;

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
	DesiredView.Location = GetComponentLocation();
	DesiredView.Rotation = GetComponentRotation();
	if (bUsePawnControlRotation)
	{
		// Without a pawn owner or a controller, the component's own rotation set above stays in
		// use.
		if (const APawn* Pawn = Cast<APawn>(GetOwner()); Pawn != nullptr && Pawn->GetController() != nullptr)
		{
			DesiredView.Rotation = Pawn->GetControlRotation();
		}
	}
	DesiredView.FOV = FieldOfView;
	DesiredView.AspectRatio = AspectRatio;
	DesiredView.bConstrainAspectRatio = bConstrainAspectRatio;
}
