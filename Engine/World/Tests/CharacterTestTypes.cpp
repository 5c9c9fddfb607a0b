/*
 * Supplies the movement tests with a walker that turns HeldInput into movement input on each tick,
 * a character carrying a camera boom, and a ready world with a floor. FMovementWorld's constructor
 * creates the world first, because placing boxes and spawning walkers both work on it.
 */
#include "CharacterTestTypes.h"

#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "UObject/ClassBuilder.h"
#include "WorldTestActors.h"

IMPLEMENT_VANDREL_CLASS(ATestWalker, EngineWorldTests) {}
IMPLEMENT_VANDREL_CLASS(ATestCameraCharacter, EngineWorldTests) {}

void ATestWalker::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	if (!HeldInput.IsNearlyZero())
	{
		// Split into a unit direction and a strength. The strength is not capped here, so an input
		// of length 3 is passed on as 3.
		AddMovementInput(HeldInput.GetSafeNormal(), static_cast<float>(HeldInput.Size()));
	}
}

void ATestWalker::Landed(const FHitResult& Hit)
{
	Super::Landed(Hit);
	++Landings;
}

bool ATestWalker::CanJumpInternal_Implementation() const
{
	// The test's switch can only forbid: when it is true the base class still decides, for example
	// refusing a jump in the air.
	return bMayJump && Super::CanJumpInternal_Implementation();
}

ATestCameraCharacter::ATestCameraCharacter()
{
	CameraBoom = CreateDefaultSubobject<USpringArmComponent>(FName(TEXT("CameraBoom")));
	CameraBoom->SetupAttachment(GetCapsuleComponent());
	CameraBoom->TargetArmLength = 400.0f;
	CameraBoom->bUsePawnControlRotation = true;
	FollowCamera = CreateDefaultSubobject<UCameraComponent>(FName(TEXT("FollowCamera")));
	FollowCamera->SetupAttachment(CameraBoom, USpringArmComponent::SocketName);
	FollowCamera->bUsePawnControlRotation = false;
}

FMovementWorld::FMovementWorld()
{
	World = Driver.CreateWorld(NM_Standalone);
	PlaceBox(FVector(0.0, 0.0, -50.0), FVector(20000.0, 20000.0, 50.0));
}

void FMovementWorld::PlaceBox(const FVector& Center, const FVector& Extent)
{
	ATestWall::Place(World, Center, Extent);
}

ATestWalker* FMovementWorld::SpawnWalker(double X, double Y, bool bNoController)
{
	// The capsule's half height is 88: its foot just above the floor.
	const FVector Location(X, Y, 88.5);
	ATestWalker* Walker = World->SpawnActor<ATestWalker>(Location, FRotator::ZeroRotator);
	// A failed spawn returns null to the caller and creates no controller.
	if (Walker != nullptr && !bNoController)
	{
		AController* Controller = World->SpawnActor<AController>();
		Controller->Possess(Walker);
	}
	return Walker;
}
