#include "GameFramework/CharacterMovementComponent.h"

#include "CharacterMoveBatch.h"
#include "CollisionQueryParams.h"
#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_VANDREL_CLASS(UCharacterMovementComponent, Engine)
{
	Class.Server(TEXT("ServerMove"), &UCharacterMovementComponent::ServerMove_Implementation,
	             &UCharacterMovementComponent::ServerMove_Validate);
}

namespace
{
// Below this speed a braking character comes to rest.
constexpr double BrakeToStopSpeed = 10.0;
// The capsule keeps this far from what stopped it, so that the next move does
// not start touching it.
constexpr double ContactGap = 0.01;
// Moves shorter than this are not made.
constexpr double MinMoveSize = 1e-6;
// A clamped input may come out a rounding error longer than 1.
constexpr double MaxRemoteInputSize = 1.0 + 1e-6;
// Smaller changes than these are not sent again.
constexpr double InputChangeTolerance = 1e-6;
constexpr double RotationChangeTolerance = 1e-4;

FVector Horizontal(const FVector& V)
{
	return FVector(V.X, V.Y, 0.0);
}

// Turns Current towards Desired by at most MaxStep degrees, the short way; a
// negative step turns at once.
double FixedTurn(double Current, double Desired, double MaxStep)
{
	if (MaxStep < 0.0)
	{
		return Desired;
	}
	const double Delta = FRotator::NormalizeAxis(Desired - Current);
	if (std::fabs(Delta) <= MaxStep)
	{
		return Desired;
	}
	return Current + (Delta > 0.0 ? MaxStep : -MaxStep);
}

// How far the top of Component's shape is above FootZ; unknown shapes count
// as too high to step onto.
double TopAboveFoot(const UPrimitiveComponent* Component, double FootZ)
{
	Vandrel::Collision::FShape Shape;
	if (Component == nullptr || !Component->GetWorldCollisionShape(Shape))
	{
		return std::numeric_limits<double>::infinity();
	}
	FVector Center;
	FVector Extent;
	Vandrel::Collision::GetBounds(Shape, Center, Extent);
	return Center.Z + Extent.Z - FootZ;
}
} // namespace

UCharacterMovementComponent::UCharacterMovementComponent()
{
	// Its server call travels with the character.
	SetIsReplicatedByDefault(true);
}

void UCharacterMovementComponent::OnRegister()
{
	Super::OnRegister();
	CharacterOwner = Cast<ACharacter>(GetOwner());
}

float UCharacterMovementComponent::GetMaxSpeed() const
{
	switch (MovementMode)
	{
	case MOVE_None:
		return 0.0f;
	default:
		return MaxWalkSpeed;
	}
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode)
{
	if (NewMovementMode != MOVE_Custom)
	{
		NewCustomMode = 0;
	}
	if (NewMovementMode == MovementMode && NewCustomMode == CustomMovementMode)
	{
		return;
	}
	const EMovementMode PrevMode = MovementMode;
	const uint8 PrevCustomMode = CustomMovementMode;
	MovementMode = NewMovementMode;
	CustomMovementMode = NewCustomMode;
	if (MovementMode == MOVE_None)
	{
		Velocity = FVector::ZeroVector;
		Acceleration = FVector::ZeroVector;
		UpdateComponentVelocity();
	}
	else if (IsMovingOnGround())
	{
		Velocity.Z = 0.0;
	}
	if (!IsMovingOnGround())
	{
		bHasFloor = false;
	}
	if (CharacterOwner == nullptr)
	{
		return;
	}
	// A move running beside others tells its character once they are done.
	if (Vandrel::World::FDeferredMoveEvents* Deferred = Vandrel::World::GetDeferredMoveEvents())
	{
		ACharacter* Character = CharacterOwner;
		Deferred->Calls.emplace_back(Deferred->Order,
		                             [Character, PrevMode, PrevCustomMode]
		                             {
			                             if (IsValid(Character))
			                             {
				                             Character->OnMovementModeChanged(PrevMode, PrevCustomMode);
			                             }
		                             });
		return;
	}
	CharacterOwner->OnMovementModeChanged(PrevMode, PrevCustomMode);
}

bool UCharacterMovementComponent::CanAttemptJump() const
{
	return IsActive() && (IsMovingOnGround() || IsFalling());
}

bool UCharacterMovementComponent::DoJump(bool bReplayingMoves)
{
	if (CharacterOwner == nullptr || !CanAttemptJump() || JumpZVelocity <= 0.0f)
	{
		return false;
	}
	Velocity.Z = std::max<double>(Velocity.Z, JumpZVelocity);
	SetMovementMode(MOVE_Falling);
	bHasFloor = false;
	return true;
}

void UCharacterMovementComponent::StopMovementImmediately()
{
	Acceleration = FVector::ZeroVector;
	Super::StopMovementImmediately();
}

bool UCharacterMovementComponent::ShouldRunMovement() const
{
	if (PawnOwner == nullptr || UpdatedComponent == nullptr)
	{
		return false;
	}
	return PawnOwner->GetController() != nullptr || bRunPhysicsWithNoController;
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	const AActor* Owner = GetOwner();
	if (Owner == nullptr || PawnOwner == nullptr)
	{
		return;
	}
	// Machines without authority show the replicated result; the driving
	// player's machine hands its input to the zone.
	if (!Owner->HasAuthority())
	{
		if (Owner->GetLocalRole() == ROLE_AutonomousProxy && PawnOwner->IsLocallyControlled())
		{
			SendMoveToServer();
		}
		return;
	}
	if (bHasRemoteInput && !IsDrivenOverTheNetwork())
	{
		// The player's connection is gone (a game may keep the controller and
		// its pawn standing a while): the last input it sent no longer holds.
		ResetNetworkMoveInput();
	}
	if (bHasRemoteInput)
	{
		AddInputVector(RemoteInputVector);
		if (const AController* Controller = PawnOwner->GetController())
		{
			PawnOwner->FaceRotation(Controller->GetControlRotation(), DeltaTime);
		}
	}
	PerformMovement(DeltaTime);
}

bool UCharacterMovementComponent::IsDrivenOverTheNetwork() const
{
	const APlayerController* Controller =
	    PawnOwner != nullptr ? Cast<APlayerController>(PawnOwner->GetController()) : nullptr;
	return Controller != nullptr && !Controller->IsLocalController() && Controller->NetConnection != nullptr;
}

void UCharacterMovementComponent::SendMoveToServer()
{
	// Taken every frame, whether sent or not, so that it never piles up.
	const FVector Input = ConsumeInputVector().GetClampedToMaxSize(1.0);
	const FRotator Rotation = PawnOwner->GetControlRotation();
	// On this machine nothing takes up a press, so the flag is the key's state;
	// a press and release between two sends still reaches the zone as a press.
	const bool bPressed = CharacterOwner != nullptr && CharacterOwner->bPressedJump;
	bJumpPressNotSent = bJumpPressNotSent || (bPressed && !bSentJumpHeld);
	const bool bJumpHeld = bPressed || bJumpPressNotSent;
	const bool bChanged = !bHasSentMove || !Input.Equals(SentInputVector, InputChangeTolerance) ||
	                      !Rotation.Equals(SentControlRotation, RotationChangeTolerance) ||
	                      bJumpHeld != bSentJumpHeld;
	if (!bChanged)
	{
		return;
	}
	const UWorld* World = GetWorld();
	const double Now = World != nullptr ? World->GetTimeSeconds() : 0.0;
	const float Frequency = GetOwner()->GetNetUpdateFrequency();
	if (bHasSentMove && Frequency > 0.0f && Now - LastMoveSendSeconds < 1.0 / Frequency)
	{
		// Kept for a later frame: it is compared again then.
		return;
	}
	ServerMove(Input, Rotation, bJumpHeld);
	SentInputVector = Input;
	SentControlRotation = Rotation;
	bSentJumpHeld = bJumpHeld;
	bHasSentMove = true;
	LastMoveSendSeconds = Now;
	if (bJumpHeld)
	{
		bJumpPressNotSent = false;
	}
}

void UCharacterMovementComponent::ServerMove(const FVector& InputVector, const FRotator& ControlRotation,
                                             bool bJumpHeld)
{
	UE::Net::CallRemote(this, TEXT("ServerMove"), InputVector, ControlRotation, bJumpHeld);
}

bool UCharacterMovementComponent::ServerMove_Validate(const FVector& InputVector,
                                                      const FRotator& ControlRotation, bool bJumpHeld)
{
	return !InputVector.ContainsNaN() && !ControlRotation.ContainsNaN() &&
	       InputVector.SizeSquared() <= MaxRemoteInputSize * MaxRemoteInputSize;
}

void UCharacterMovementComponent::ServerMove_Implementation(const FVector& InputVector,
                                                            const FRotator& ControlRotation, bool bJumpHeld)
{
	if (PawnOwner == nullptr)
	{
		return;
	}
	RemoteInputVector = InputVector.GetClampedToMaxSize(1.0);
	bHasRemoteInput = true;
	if (AController* Controller = PawnOwner->GetController())
	{
		Controller->SetControlRotation(ControlRotation.GetNormalized());
	}
	// One press, one jump: the press is taken up by the next move; a release
	// does not take back a press that arrived with it.
	if (bJumpHeld && !bRemoteJumpHeld && CharacterOwner != nullptr)
	{
		CharacterOwner->Jump();
	}
	bRemoteJumpHeld = bJumpHeld;
}

void UCharacterMovementComponent::ResetNetworkMoveInput()
{
	RemoteInputVector = FVector::ZeroVector;
	bHasRemoteInput = false;
	bRemoteJumpHeld = false;
	SentInputVector = FVector::ZeroVector;
	SentControlRotation = FRotator::ZeroRotator;
	bSentJumpHeld = false;
	bHasSentMove = false;
	bJumpPressNotSent = false;
}

void UCharacterMovementComponent::PerformMovement(float DeltaSeconds)
{
	if (DeltaSeconds <= 0.0f || UpdatedComponent == nullptr || PawnOwner == nullptr)
	{
		return;
	}
	if (!ShouldRunMovement())
	{
		// Input for a pawn that may not move is dropped rather than saved up.
		ConsumeInputVector();
		Acceleration = FVector::ZeroVector;
		AnalogInputModifier = 0.0f;
		if (CharacterOwner != nullptr)
		{
			CharacterOwner->bPressedJump = false;
		}
		return;
	}
	if (CharacterOwner != nullptr)
	{
		CharacterOwner->CheckJumpInput(DeltaSeconds);
	}

	const FVector Input = Horizontal(ConsumeInputVector()).GetClampedToMaxSize(1.0);
	if (MovementMode == MOVE_None)
	{
		Acceleration = FVector::ZeroVector;
		AnalogInputModifier = 0.0f;
		Velocity = FVector::ZeroVector;
		UpdateComponentVelocity();
		return;
	}
	AnalogInputModifier = static_cast<float>(Input.Size());
	Acceleration = Input * MaxAcceleration;

	switch (MovementMode)
	{
	case MOVE_Walking:
	case MOVE_NavWalking:
		PhysWalking(DeltaSeconds);
		break;
	case MOVE_Falling:
		PhysFalling(DeltaSeconds);
		break;
	default:
		// Swimming, flying and custom modes are not simulated here: the
		// character stays where it is.
		Velocity = FVector::ZeroVector;
		break;
	}
	PhysicsRotation(DeltaSeconds);
	UpdateComponentVelocity();
}

void UCharacterMovementComponent::CalcVelocity(float DeltaSeconds, float Friction, float BrakingDeceleration,
                                               const FVector& InAcceleration)
{
	const double Dt = DeltaSeconds;
	FVector Vel = Horizontal(Velocity);
	const bool bZeroAcceleration = InAcceleration.IsNearlyZero();
	const double MaxInputSpeed =
	    std::max<double>(static_cast<double>(GetMaxSpeed()) * AnalogInputModifier, GetMinAnalogSpeed());
	const bool bOverMax = Vel.Size() > MaxInputSpeed + 1e-6;

	if (bZeroAcceleration || bOverMax)
	{
		const FVector Old = Vel;
		if (!Vel.IsNearlyZero())
		{
			const double BrakingFriction = std::max(0.0f, Friction * BrakingFrictionFactor);
			const FVector Braking =
			    Vel * BrakingFriction + Vel.GetSafeNormal() * std::max(0.0f, BrakingDeceleration);
			Vel = Vel - Braking * Dt;
			// Braking stops; it never turns the character round.
			if ((Vel | Old) <= 0.0)
			{
				Vel = FVector::ZeroVector;
			}
		}
		if (bZeroAcceleration && Vel.Size() < BrakeToStopSpeed &&
		    (BrakingDeceleration > 0.0f || Friction > 0.0f))
		{
			Vel = FVector::ZeroVector;
		}
		// Input along the velocity holds it at the input's speed.
		if (bOverMax && !bZeroAcceleration && Vel.Size() < MaxInputSpeed && (InAcceleration | Old) > 0.0)
		{
			Vel = Old.GetSafeNormal() * MaxInputSpeed;
		}
	}
	else
	{
		// Friction turns the velocity towards the input.
		const double Speed = Vel.Size();
		const FVector Dir = InAcceleration.GetSafeNormal();
		Vel = Vel - (Vel - Dir * Speed) * std::min(Dt * Friction, 1.0);
	}
	if (!bZeroAcceleration)
	{
		const double Cap = std::max(MaxInputSpeed, bOverMax ? Vel.Size() : 0.0);
		Vel = (Vel + InAcceleration * Dt).GetClampedToMaxSize(Cap);
	}
	Velocity.X = Vel.X;
	Velocity.Y = Vel.Y;
}

FQuat UCharacterMovementComponent::GetUpdatedQuat() const
{
	return UpdatedComponent->GetComponentQuat();
}

bool UCharacterMovementComponent::IsEncroaching() const
{
	const UWorld* World = GetWorld();
	return World != nullptr &&
	       World->EncroachingBlockingGeometry(GetOwner(), UpdatedComponent->GetComponentLocation(),
	                                          UpdatedComponent->GetComponentRotation());
}

FVector UCharacterMovementComponent::SweepWithGap(const FVector& Move, FHitResult& OutHit)
{
	const FQuat Rotation = GetUpdatedQuat();
	const FVector Before = UpdatedComponent->GetComponentLocation();
	MoveUpdatedComponent(Move, Rotation, true, &OutHit);
	if (!OutHit.bBlockingHit)
	{
		return FVector::ZeroVector;
	}
	const double Made = (UpdatedComponent->GetComponentLocation() - Before).Size();
	const double Back = std::min(ContactGap, Made);
	if (Back > 0.0)
	{
		MoveUpdatedComponent(-Move.GetSafeNormal() * Back, Rotation, false);
	}
	return Move - (UpdatedComponent->GetComponentLocation() - Before);
}

void UCharacterMovementComponent::MoveWithSlide(const FVector& Delta, bool Blocked[3],
                                                FHitResult* OutFirstHit)
{
	Blocked[0] = Blocked[1] = Blocked[2] = false;
	if (OutFirstHit != nullptr)
	{
		*OutFirstHit = FHitResult();
	}
	if (Delta.Size() < MinMoveSize)
	{
		return;
	}
	FHitResult Hit;
	const FVector Rest = SweepWithGap(Delta, Hit);
	if (!Hit.bBlockingHit)
	{
		return;
	}
	if (OutFirstHit != nullptr)
	{
		*OutFirstHit = Hit;
	}
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		FVector Part = FVector::ZeroVector;
		Part[Axis] = Rest[Axis];
		if (std::fabs(Part[Axis]) < MinMoveSize)
		{
			continue;
		}
		FHitResult AxisHit;
		SweepWithGap(Part, AxisHit);
		Blocked[Axis] = AxisHit.bBlockingHit;
	}
}

bool UCharacterMovementComponent::StepUp(const FVector& Delta, const UPrimitiveComponent* Blocker)
{
	const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
	const UWorld* World = GetWorld();
	if (MaxStepHeight <= 0.0f || Capsule == nullptr || World == nullptr ||
	    Horizontal(Delta).Size() < MinMoveSize)
	{
		return false;
	}
	const FQuat Rotation = GetUpdatedQuat();
	const FVector Start = UpdatedComponent->GetComponentLocation();
	const double StartFoot = Start.Z - Capsule->GetScaledCapsuleHalfHeight();
	if (TopAboveFoot(Blocker, StartFoot) > MaxStepHeight)
	{
		// A wall, not a step.
		return false;
	}
	auto Revert = [&]()
	{
		UpdatedComponent->SetWorldLocationAndRotation(Start, Rotation);
		return false;
	};

	FHitResult Hit;
	MoveUpdatedComponent(FVector(0.0, 0.0, MaxStepHeight), Rotation, true, &Hit);
	const double Raised = UpdatedComponent->GetComponentLocation().Z - Start.Z;
	const FVector Up = UpdatedComponent->GetComponentLocation();
	SweepWithGap(Horizontal(Delta), Hit);
	if (Horizontal(UpdatedComponent->GetComponentLocation() - Up).Size() < 1e-3)
	{
		return Revert();
	}
	MoveUpdatedComponent(FVector(0.0, 0.0, -(Raised + ContactGap)), Rotation, true, &Hit);
	if (!Hit.bBlockingHit)
	{
		// Nothing to stand on up there: a gap beyond the edge.
		return Revert();
	}
	// A round foot can rest on the edge of something taller than a step; what
	// it rests on must itself be no higher than one.
	if (TopAboveFoot(Hit.GetComponent(), StartFoot) > MaxStepHeight)
	{
		return Revert();
	}
	MoveUpdatedComponent(FVector(0.0, 0.0, ContactGap), Rotation, false);
	return true;
}

void UCharacterMovementComponent::MoveAlongGround(const FVector& Delta)
{
	const FVector Start = UpdatedComponent->GetComponentLocation();
	FHitResult Hit;
	const FQuat Rotation = GetUpdatedQuat();
	MoveUpdatedComponent(Delta, Rotation, true, &Hit);
	if (!Hit.bBlockingHit)
	{
		return;
	}
	// Back to the start and try the step, then the slide, from there.
	UpdatedComponent->SetWorldLocationAndRotation(Start, Rotation);
	if (StepUp(Delta, Hit.GetComponent()))
	{
		return;
	}
	bool Blocked[3];
	MoveWithSlide(Delta, Blocked);
}

bool UCharacterMovementComponent::FindFloor(float MaxDistance, bool bSnap)
{
	bHasFloor = false;
	const UWorld* World = GetWorld();
	if (World == nullptr || UpdatedPrimitive == nullptr)
	{
		FloorHit = FHitResult();
		return false;
	}
	const FVector Start = UpdatedComponent->GetComponentLocation();
	FVector End = Start - FVector(0.0, 0.0, MaxDistance);
	FHitResult Hit;
	if (!World->SweepComponent(*UpdatedPrimitive, Start, End, GetUpdatedQuat(), &Hit))
	{
		// A capsule that already stands inside geometry is held by it rather
		// than let fall through.
		if (IsEncroaching())
		{
			bHasFloor = true;
			FloorHit = Hit;
			FloorHit.bBlockingHit = true;
			FloorHit.bStartPenetrating = true;
			return true;
		}
		FloorHit = FHitResult();
		return false;
	}
	bHasFloor = true;
	FloorHit = Hit;
	// Standing within twice the gap of the floor counts as on it, so that a
	// character at rest keeps exactly its place.
	if (bSnap && Start.Z - End.Z > 2.0 * ContactGap)
	{
		UpdatedComponent->SetWorldLocation(FVector(End.X, End.Y, End.Z + ContactGap));
	}
	return true;
}

void UCharacterMovementComponent::PhysWalking(float DeltaSeconds)
{
	Velocity.Z = 0.0;
	CalcVelocity(DeltaSeconds, GroundFriction, BrakingDecelerationWalking, Acceleration);
	const FVector OldLocation = UpdatedComponent->GetComponentLocation();
	const float FloorDistance = MaxStepHeight + static_cast<float>(ContactGap);
	bool bFloor = false;
	{
		// The step's first sweep gathers what lies under its path down to the
		// floor check's depth, so that the floor check after a step that stays
		// there makes no query of its own (anything another actor moves in
		// between makes it query again).
		const UWorld* World = GetWorld();
		struct FMoveScope
		{
			const UWorld* World;
			const UPrimitiveComponent* Component;
			~FMoveScope()
			{
				if (World != nullptr && Component != nullptr)
				{
					World->EndMoveGather(*Component);
				}
			}
		} Scope{World, UpdatedPrimitive};
		if (World != nullptr && UpdatedPrimitive != nullptr)
		{
			World->BeginMoveGather(*UpdatedPrimitive, FloorDistance);
		}
		MoveAlongGround(Horizontal(Velocity) * DeltaSeconds);
		// What the capsule really did is its velocity: walls take away what they stop.
		const FVector Moved = Horizontal(UpdatedComponent->GetComponentLocation() - OldLocation);
		Velocity = Moved / DeltaSeconds;
		bFloor = FindFloor(FloorDistance, true);
	}
	if (!bFloor)
	{
		SetMovementMode(MOVE_Falling);
	}
}

void UCharacterMovementComponent::PhysFalling(float DeltaSeconds)
{
	const FVector OldVelocity = Velocity;
	const FVector FallAcceleration = Acceleration * AirControl;
	CalcVelocity(DeltaSeconds, FallingLateralFriction, BrakingDecelerationFalling, FallAcceleration);
	Velocity.Z = OldVelocity.Z + GetGravityZ() * DeltaSeconds;
	// The mean of the old and new velocities moves along the exact arc of a
	// constant pull, whatever the frame rate.
	const FVector Delta = (OldVelocity + Velocity) * (0.5 * DeltaSeconds);
	bool Blocked[3];
	FHitResult Hit;
	MoveWithSlide(Delta, Blocked, &Hit);
	if (Blocked[0])
	{
		Velocity.X = 0.0;
	}
	if (Blocked[1])
	{
		Velocity.Y = 0.0;
	}
	if (Blocked[2])
	{
		Velocity.Z = 0.0;
	}
	if (Delta.Z <= 0.0 && (Blocked[2] || Hit.bBlockingHit))
	{
		// Stopped on the way down: land when there is a floor under the capsule.
		if (FindFloor(static_cast<float>(ContactGap * 4.0), true))
		{
			ProcessLanded(FloorHit);
		}
	}
}

void UCharacterMovementComponent::ProcessLanded(const FHitResult& Hit)
{
	Velocity.Z = 0.0;
	SetMovementMode(DefaultLandMovementMode);
	bHasFloor = true;
	FloorHit = Hit;
	if (CharacterOwner == nullptr)
	{
		return;
	}
	if (Vandrel::World::FDeferredMoveEvents* Deferred = Vandrel::World::GetDeferredMoveEvents())
	{
		ACharacter* Character = CharacterOwner;
		Deferred->Calls.emplace_back(Deferred->Order,
		                             [Character, Hit]
		                             {
			                             if (IsValid(Character))
			                             {
				                             Character->Landed(Hit);
			                             }
		                             });
		return;
	}
	CharacterOwner->Landed(Hit);
}

void UCharacterMovementComponent::PhysicsRotation(float DeltaSeconds)
{
	if (!bOrientRotationToMovement && !bUseControllerDesiredRotation)
	{
		return;
	}
	const FRotator Current = UpdatedComponent->GetComponentRotation();
	FRotator Desired = Current;
	if (bOrientRotationToMovement)
	{
		if (Acceleration.SizeSquared() < 1e-8)
		{
			return;
		}
		Desired = Acceleration.ToOrientationRotator();
	}
	else if (PawnOwner != nullptr && PawnOwner->GetController() != nullptr)
	{
		Desired = PawnOwner->GetController()->GetControlRotation();
	}
	else
	{
		return;
	}
	// Walking and falling characters stay upright.
	Desired.Pitch = 0.0;
	Desired.Roll = 0.0;
	const FRotator Rate = RotationRate * static_cast<double>(DeltaSeconds);
	FRotator Next(FixedTurn(Current.Pitch, Desired.Pitch, RotationRate.Pitch < 0.0 ? -1.0 : Rate.Pitch),
	              FixedTurn(Current.Yaw, Desired.Yaw, RotationRate.Yaw < 0.0 ? -1.0 : Rate.Yaw),
	              FixedTurn(Current.Roll, Desired.Roll, RotationRate.Roll < 0.0 ? -1.0 : Rate.Roll));
	if (!Next.Equals(Current, 1e-9))
	{
		UpdatedComponent->SetWorldRotation(Next);
	}
}
