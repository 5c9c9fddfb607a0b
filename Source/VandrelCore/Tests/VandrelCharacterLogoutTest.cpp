// The zone's logout count read off a character pawn: a dead one may leave, a
// step or a jump breaks the count, and a fall already under way does not.

#include "Components/BoxComponent.h"
#include "Engine/DamageEvents.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelCharacter.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// A zone whose player stands as a character on a floor.
struct FCharacterZone
{
	FCharacterZone()
	{
		FVandrelLogoutRules Rules;
		Rules.bTimed = true;
		Rules.LogoutSeconds = 30.0;
		Rules.DisengageSeconds = 15.0;
		Zone.ZoneMode()->Rules = Rules;
		AActor* Floor = Zone.World->SpawnActor<AActor>();
		UBoxComponent* Box = NewObject<UBoxComponent>(Floor, FName(TEXT("FloorBox")));
		Box->InitBoxExtent(FVector(5000.0, 5000.0, 50.0));
		Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Floor->SetRootComponent(Box);
		Box->RegisterComponent();
		const FVector Start(0.0, 0.0, 160.0);
		Pawn = Cast<AVandrelCharacter>(
		    Zone.World->SpawnActor(AVandrelCharacter::StaticClass(), &Start, nullptr));
		Zone.Controller->Possess(Pawn);
		Pawn->SetStats({{FName(TEXT("health")), 100.f}});
	}
	// Lets the pawn settle on the floor (it starts a little above it).
	bool Land()
	{
		Zone.Driver.StepFrames(30);
		return Zone.Driver.StepUntil([&] { return !Pawn->GetCharacterMovement()->IsFalling(); }, 240) &&
		       Pawn->GetVelocity().IsNearlyZero();
	}
	const FVandrelLogoutAnswer& Last() const { return Zone.Listener->Logouts.back(); }

	FVandrelTestZone Zone;
	AVandrelCharacter* Pawn = nullptr;
};
} // namespace

TEST(VandrelCharacterLogout, AStepOrAJumpBreaksTheCountAndAFallUnderWayDoesNot)
{
	FCharacterZone World;
	ASSERT_TRUE(World.Land());
	AVandrelPlayerController* PC = World.Zone.Controller;

	// Standing still: the count runs on.
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_TRUE(PC->IsLogoutCounting());
	World.Zone.Driver.StepFrames(10);
	EXPECT_TRUE(PC->IsLogoutCounting());
	World.Pawn->AddMovementInput(FVector(1.0, 0.0, 0.0));
	World.Zone.Driver.StepFrames(3);
	EXPECT_FALSE(PC->IsLogoutCounting());
	EXPECT_EQ(World.Last(), FVandrelLogoutAnswer::Make(EVandrelLogoutState::Cancelled,
	                                                   EVandrelLogoutKind::Logout, 0, FName(TEXT("moved"))));

	ASSERT_TRUE(World.Land());
	World.Zone.Driver.StepFrames(30);
	PC->ServerRequestLogout(EVandrelLogoutKind::Exit);
	ASSERT_TRUE(PC->IsLogoutCounting());
	World.Pawn->Jump();
	World.Zone.Driver.StepFrames(3);
	EXPECT_FALSE(PC->IsLogoutCounting());
	EXPECT_EQ(World.Last(), FVandrelLogoutAnswer::Make(EVandrelLogoutState::Cancelled,
	                                                   EVandrelLogoutKind::Exit, 0, FName(TEXT("jumped"))));

	// Pushed off a height before the press: the fall breaks nothing.
	ASSERT_TRUE(World.Land());
	World.Pawn->SetActorLocation(FVector(0.0, 0.0, 3000.0));
	World.Zone.Driver.StepFrames(2);
	ASSERT_TRUE(World.Pawn->GetCharacterMovement()->IsFalling());
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_TRUE(PC->IsLogoutCounting());
	World.Zone.Driver.StepFrames(20);
	EXPECT_TRUE(World.Pawn->GetCharacterMovement()->IsFalling());
	EXPECT_TRUE(PC->IsLogoutCounting());
}

TEST(VandrelCharacterLogout, TheDeadMayLeaveInsideTheCombatWindow)
{
	FCharacterZone World;
	AVandrelPlayerController* PC = World.Zone.Controller;
	ASSERT_TRUE(World.Land());
	World.Pawn->TakeDamage(40.f, FDamageEvent(), nullptr, nullptr);
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	EXPECT_EQ(World.Last().State, EVandrelLogoutState::Refused);

	World.Pawn->TakeDamage(60.f, FDamageEvent(), nullptr, nullptr);
	ASSERT_TRUE(World.Pawn->IsDead());
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	EXPECT_EQ(World.Last(), FVandrelLogoutAnswer::Make(EVandrelLogoutState::Counting,
	                                                   EVandrelLogoutKind::Logout, 30000, NAME_None));
}
