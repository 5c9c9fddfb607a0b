#pragma once

#include "Camera/CameraComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/SpringArmComponent.h"
#include "VandrelTestDriver.h"

class AController;
class UWorld;

// A character that feeds the same movement input every frame from its own
// tick (as a creature's behaviour does), and counts its landings and jumps.
class ATestWalker : public ACharacter
{
	DECLARE_VANDREL_CLASS(ATestWalker, ACharacter)

public:
	// Added each frame: direction times size (the size is the analog strength).
	FVector HeldInput = FVector::ZeroVector;
	int32 Landings = 0;
	int32 Jumps = 0;
	// When false, CanJumpInternal_Implementation refuses every jump.
	bool bMayJump = true;

	void Tick(float DeltaSeconds) override;
	void Landed(const FHitResult& Hit) override;
	void OnJumped() override { ++Jumps; }

protected:
	bool CanJumpInternal_Implementation() const override;
};

// A character with a camera on a boom behind it, as the player's pawn has.
class ATestCameraCharacter : public ACharacter
{
	DECLARE_VANDREL_CLASS(ATestCameraCharacter, ACharacter)

public:
	ATestCameraCharacter();
	USpringArmComponent* CameraBoom = nullptr;
	UCameraComponent* FollowCamera = nullptr;
};

// A standalone world with a wide floor whose top is at Z = 0.
struct FMovementWorld
{
	FMovementWorld();

	// A walker standing on the floor at (X, Y), with a controller unless bNoController.
	ATestWalker* SpawnWalker(double X = 0.0, double Y = 0.0, bool bNoController = false);
	// Places a blocking box of half size Extent centred at Center.
	void PlaceBox(const FVector& Center, const FVector& Extent);

	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	static constexpr float Delta = 1.0f / 60.0f;
};
