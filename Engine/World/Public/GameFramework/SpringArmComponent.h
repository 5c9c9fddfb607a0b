#pragma once

#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"

// A boom that holds its children (a camera, typically) TargetArmLength behind
// its own location, looking along the arm. Children attached at SocketName
// follow the arm's end; others sit on the component itself.
//
// The arm's end, worked out whenever it is asked for:
//   origin   = the component's world location + TargetOffset (world space)
//   rotation = the owning pawn's control rotation with bUsePawnControlRotation,
//              else the component's world rotation
//   end      = origin - rotation's forward × TargetArmLength
//              + SocketOffset turned by rotation
// With bDoCollisionTest a line from the origin to the end on ProbeChannel
// (the owner ignored) shortens the arm to stay ProbeSize short of what it meets.
class USpringArmComponent : public USceneComponent
{
	DECLARE_VANDREL_CLASS(USpringArmComponent, USceneComponent)

public:
	USpringArmComponent();

	// The name of the arm's end.
	static const FName SocketName;

	float TargetArmLength = 300.0f;
	// In the arm's space, at its end.
	FVector SocketOffset = FVector::ZeroVector;
	// In world space, at its start.
	FVector TargetOffset = FVector::ZeroVector;
	bool bUsePawnControlRotation = false;
	bool bDoCollisionTest = true;
	float ProbeSize = 12.0f;
	ECollisionChannel ProbeChannel = ECC_Camera;

	// The rotation the arm points along.
	FRotator GetTargetRotation() const;
	// The arm's end in world space, after the collision test.
	FTransform GetArmEndTransform() const;

	bool DoesSocketExist(FName InSocketName) const override { return InSocketName == SocketName; }
	FTransform GetSocketTransform(FName InSocketName) const override;
};
