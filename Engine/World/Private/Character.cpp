#include "GameFramework/Character.h"

#include "Components/CapsuleComponent.h"
#include "GameFramework/Controller.h"
#include "UObject/Class.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(ACharacter, Engine) {}

const FName ACharacter::CapsuleComponentName(TEXT("CollisionCylinder"));
const FName ACharacter::CharacterMovementComponentName(TEXT("CharMoveComp"));
const FName ACharacter::MeshComponentName(TEXT("CharacterMesh0"));

ACharacter::ACharacter()
{
	PrimaryActorTick.bCanEverTick = true;
	CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName);
	CapsuleComponent->InitCapsuleSize(34.0f, 88.0f);
	CapsuleComponent->SetCollisionProfileName(FName(TEXT("Pawn")));
	SetRootComponent(CapsuleComponent);

	CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName);
	CharacterMovement->SetUpdatedComponent(CapsuleComponent);

	// The media layer's skeletal mesh component, when the program has it.
	if (UClass* MeshClass = UClass::FindClass(TEXT("SkeletalMeshComponent"));
	    MeshClass != nullptr && MeshClass->IsChildOf(USceneComponent::StaticClass()))
	{
		Mesh = NewObject<USceneComponent>(this, MeshClass, MeshComponentName, RF_DefaultSubObject);
		if (Mesh != nullptr)
		{
			Mesh->SetupAttachment(CapsuleComponent);
		}
	}
	SetReplicateMovement(true);
}

void ACharacter::Jump()
{
	bPressedJump = true;
}

void ACharacter::StopJumping()
{
	bPressedJump = false;
}

bool ACharacter::CanJump() const
{
	return CanJumpInternal();
}

bool ACharacter::CanJumpInternal_Implementation() const
{
	return JumpIsAllowedInternal();
}

bool ACharacter::JumpIsAllowedInternal() const
{
	if (CharacterMovement == nullptr || !CharacterMovement->CanAttemptJump())
	{
		return false;
	}
	if (CharacterMovement->IsMovingOnGround())
	{
		return JumpCurrentCount < JumpMaxCount;
	}
	// In the air only a further jump of a multi-jump is allowed.
	return JumpCurrentCount > 0 && JumpCurrentCount < JumpMaxCount;
}

void ACharacter::CheckJumpInput(float DeltaTime)
{
	if (!bPressedJump)
	{
		return;
	}
	// One press, one try: a press that could not jump is not kept for later.
	bPressedJump = false;
	if (CharacterMovement != nullptr && CanJump() && CharacterMovement->DoJump())
	{
		++JumpCurrentCount;
		OnJumped();
	}
}

void ACharacter::Landed(const FHitResult& Hit)
{
	JumpCurrentCount = 0;
}

void ACharacter::SetMovementTickAfter(AController* NewController)
{
	if (AController* Old = TickPrerequisiteController.Get();
	    Old != nullptr && Old != NewController && CharacterMovement != nullptr)
	{
		CharacterMovement->PrimaryComponentTick.RemovePrerequisite(Old, Old->PrimaryActorTick);
	}
	if (NewController == TickPrerequisiteController.Get())
	{
		return;
	}
	TickPrerequisiteController = NewController;
	if (NewController != nullptr && CharacterMovement != nullptr)
	{
		CharacterMovement->AddTickPrerequisiteActor(NewController);
	}
}

void ACharacter::PossessedBy(AController* NewController)
{
	Super::PossessedBy(NewController);
	// The controller's tick runs the player's input, which the movement takes.
	SetMovementTickAfter(NewController);
	if (CharacterMovement != nullptr)
	{
		CharacterMovement->ResetNetworkMoveInput();
	}
}

void ACharacter::UnPossessed()
{
	SetMovementTickAfter(nullptr);
	if (CharacterMovement != nullptr)
	{
		CharacterMovement->ResetNetworkMoveInput();
	}
	Super::UnPossessed();
}

void ACharacter::PawnClientRestart()
{
	Super::PawnClientRestart();
	// On the driving player's machine too the input is taken after the
	// controller's tick made it, and what goes to the zone starts again.
	SetMovementTickAfter(GetController());
	if (CharacterMovement != nullptr)
	{
		CharacterMovement->ResetNetworkMoveInput();
	}
}
