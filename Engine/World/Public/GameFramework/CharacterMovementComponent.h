#pragma once

#include "Engine/HitResult.h"
#include "GameFramework/PawnMovementComponent.h"
#include "Math/Rotator.h"

class ACharacter;

// What moves a character this frame.
enum EMovementMode : uint8
{
	// Still: input is taken and dropped, nothing moves.
	MOVE_None,
	MOVE_Walking,
	MOVE_NavWalking,
	MOVE_Falling,
	MOVE_Swimming,
	MOVE_Flying,
	MOVE_Custom,
	MOVE_MAX,
};

// How a machine that only sees a character's replicated moves smooths them
// between updates. Kept for the networking layer to read.
enum class ENetworkSmoothingMode : uint8
{
	Disabled,
	Linear,
	Exponential,
};

// Walking and falling for a character's capsule, with authority (a server or a
// standalone game); clients see the result through replication.
//
// A remote player's input reaches the zone through ServerMove: the owning
// client's component takes the pawn's movement input every frame and sends
// it, with the control rotation and whether jump is held, when any of them
// changed (at most at the owner's NetUpdateFrequency). The zone keeps the last
// one and applies it every tick as if it were local input, so its own speeds,
// acceleration, gravity and jump rules hold. The client does not predict: its
// pawn goes where the zone's replicated movement puts it.
//
// One move (PerformMovement, run by the tick on the authority, or by the
// networking layer for a remote player's input):
//   1. a jump asked for by the character starts when it may (CanJump);
//   2. the pawn's movement input is taken: its direction on the ground plane,
//      its size clamped to 1 (the analog strength), times MaxAcceleration, is
//      the current acceleration;
//   3. walking: the velocity follows the acceleration up to the walking speed
//      (MaxWalkSpeed times the analog strength, but never below
//      MinAnalogWalkSpeed); with no input, or above the speed, it brakes by
//      BrakingDecelerationWalking plus GroundFriction × BrakingFrictionFactor
//      × speed, to a stop; GroundFriction also turns the velocity towards the
//      input. The capsule sweeps along the ground, stops at walls (sliding
//      along the free axes), steps onto ledges up to MaxStepHeight, and keeps
//      to a floor found below it; with no floor it starts falling;
//   4. falling: gravity (the world's -980 × GravityScale) pulls the velocity
//      down, input steers it with AirControl of the acceleration; the capsule
//      sweeps and lands on the first floor it meets, walking again;
//   5. with bOrientRotationToMovement the capsule turns towards the
//      acceleration at RotationRate (degrees per second per axis; negative
//      turns at once), upright.
// The same inputs and deltas give the same moves.
//
// A pawn without a controller moves only with bRunPhysicsWithNoController.
class UCharacterMovementComponent : public UPawnMovementComponent
{
	DECLARE_VANDREL_CLASS(UCharacterMovementComponent, UPawnMovementComponent)

public:
	UCharacterMovementComponent();

	// Settings.
	float MaxWalkSpeed = 600.0f;
	float MinAnalogWalkSpeed = 0.0f;
	float MaxAcceleration = 2048.0f;
	float BrakingDecelerationWalking = 2048.0f;
	float BrakingDecelerationFalling = 0.0f;
	float GroundFriction = 8.0f;
	float BrakingFrictionFactor = 2.0f;
	float FallingLateralFriction = 0.0f;
	float JumpZVelocity = 420.0f;
	float AirControl = 0.05f;
	float GravityScale = 1.0f;
	float MaxStepHeight = 45.0f;
	FRotator RotationRate = FRotator(0.0, 360.0, 0.0);
	bool bOrientRotationToMovement = false;
	// Turns towards the controller's rotation (yaw only while walking or falling).
	bool bUseControllerDesiredRotation = false;
	bool bRunPhysicsWithNoController = false;
	ENetworkSmoothingMode NetworkSmoothingMode = ENetworkSmoothingMode::Exponential;
	// The mode a landing returns to.
	EMovementMode DefaultLandMovementMode = MOVE_Walking;

	// The world's gravity (-980 units/s²) scaled by GravityScale.
	static constexpr float DefaultGravityZ = -980.0f;
	float GetGravityZ() const { return DefaultGravityZ * GravityScale; }

	// Mode.
	EMovementMode MovementMode = MOVE_Walking;
	uint8 CustomMovementMode = 0;
	void SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode = 0);
	bool IsFalling() const override { return MovementMode == MOVE_Falling; }
	bool IsMovingOnGround() const override
	{
		return MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking;
	}
	bool IsWalking() const { return IsMovingOnGround(); }
	bool IsFlying() const override { return MovementMode == MOVE_Flying; }
	bool IsSwimming() const override { return MovementMode == MOVE_Swimming; }

	float GetMaxSpeed() const override;
	float GetMaxAcceleration() const { return MaxAcceleration; }
	float GetMinAnalogSpeed() const { return IsMovingOnGround() ? MinAnalogWalkSpeed : 0.0f; }
	// The acceleration of the last move, from the input (zero without input).
	FVector GetCurrentAcceleration() const { return Acceleration; }
	// The input's strength (0..1) in the last move.
	float GetAnalogInputModifier() const { return AnalogInputModifier; }

	// Jumping: whether a jump may start now (walking or falling, active), and the
	// jump itself (upwards at JumpZVelocity, falling). True when it jumped.
	virtual bool CanAttemptJump() const;
	virtual bool DoJump(bool bReplayingMoves = false);

	// The floor under the capsule after the last move.
	bool HasFloor() const { return bHasFloor; }
	const FHitResult& GetFloorHit() const { return FloorHit; }

	// One move of DeltaSeconds (see the class comment). Does nothing for a delta
	// of zero or less, without an updated component, or for a pawn with no
	// controller unless bRunPhysicsWithNoController.
	virtual void PerformMovement(float DeltaSeconds);

	void StopMovementImmediately() override;

	ACharacter* GetCharacterOwner() const { return CharacterOwner; }

	// The owning client's input for the zone: the movement input (its length at
	// most 1), the control rotation, and whether jump is held (a press starts
	// one jump; holding it does not start more). The validation refuses numbers
	// that are not finite and an input longer than 1.
	void ServerMove(const FVector& InputVector, const FRotator& ControlRotation, bool bJumpHeld);
	void ServerMove_Implementation(const FVector& InputVector, const FRotator& ControlRotation,
	                               bool bJumpHeld);
	bool ServerMove_Validate(const FVector& InputVector, const FRotator& ControlRotation, bool bJumpHeld);
	// Drops what a remote player last sent (on the zone) and what this client
	// last sent (on the owning client): a newly possessed pawn starts from no input.
	void ResetNetworkMoveInput();
	// The input the zone last received from the owning client.
	FVector GetRemoteInputVector() const { return RemoteInputVector; }

	void OnRegister() override;
	void TickComponent(float DeltaTime, ELevelTick TickType,
	                   FActorComponentTickFunction* ThisTickFunction) override;

protected:
	virtual void PhysWalking(float DeltaSeconds);
	virtual void PhysFalling(float DeltaSeconds);
	virtual void PhysicsRotation(float DeltaSeconds);
	// The horizontal velocity after one step of InAcceleration, turning friction
	// and braking, up to the input's speed.
	virtual void CalcVelocity(float DeltaSeconds, float Friction, float BrakingDeceleration,
	                          const FVector& InAcceleration);

	ACharacter* CharacterOwner = nullptr;
	FVector Acceleration = FVector::ZeroVector;
	float AnalogInputModifier = 0.0f;

private:
	// Sweeps the capsule by Move; where it is stopped, backs it off by a small
	// gap and answers the part of Move not made.
	FVector SweepWithGap(const FVector& Move, FHitResult& OutHit);
	// Sweeps the capsule by Delta; where it is stopped, tries the rest of the
	// move along each axis alone. Blocked[i] tells which axes were stopped.
	void MoveWithSlide(const FVector& Delta, bool Blocked[3], FHitResult* OutFirstHit = nullptr);
	// Like MoveWithSlide on the ground, first trying to climb onto what stopped
	// the capsule when its top is no higher than MaxStepHeight over the foot.
	void MoveAlongGround(const FVector& Delta);
	bool StepUp(const FVector& Delta, const UPrimitiveComponent* Blocker);
	// Looks below the capsule for a blocking floor within MaxDistance; with
	// bSnap the capsule goes down onto it.
	bool FindFloor(float MaxDistance, bool bSnap);
	void ProcessLanded(const FHitResult& Hit);
	bool ShouldRunMovement() const;
	// Whether the capsule is inside blocking geometry where it stands.
	bool IsEncroaching() const;
	FQuat GetUpdatedQuat() const;

	// On the owning client: takes this frame's input and sends it when it changed.
	void SendMoveToServer();
	// On the zone: a remote player's controller with its connection drives the pawn.
	bool IsDrivenOverTheNetwork() const;

	FHitResult FloorHit;
	bool bHasFloor = false;

	// The zone's copy of the owning client's input.
	FVector RemoteInputVector = FVector::ZeroVector;
	bool bHasRemoteInput = false;
	bool bRemoteJumpHeld = false;

	// The owning client's last ServerMove, and a jump press not sent yet.
	FVector SentInputVector = FVector::ZeroVector;
	FRotator SentControlRotation = FRotator::ZeroRotator;
	bool bSentJumpHeld = false;
	bool bHasSentMove = false;
	double LastMoveSendSeconds = 0.0;
	bool bJumpPressNotSent = false;
};
