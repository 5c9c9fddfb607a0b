#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

// The world layer finds the skeletal mesh class by name; with the media layer
// in the program a character wears one.
TEST(CharacterMesh, ACharacterWearsASkeletalMeshComponentOnItsCapsule)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	ACharacter* Character = World->SpawnActor<ACharacter>(FVector(0.0, 0.0, 100.0), FRotator::ZeroRotator);
	ASSERT_NE(Character, nullptr);
	USkeletalMeshComponent* Mesh = Character->GetMesh();
	ASSERT_NE(Mesh, nullptr);
	EXPECT_TRUE(Mesh->IsA(USkeletalMeshComponent::StaticClass()));
	EXPECT_TRUE(Mesh->GetName() == TEXT("CharacterMesh0"));
	EXPECT_EQ(Mesh->GetAttachParent(), Character->GetCapsuleComponent());
	EXPECT_EQ(Mesh->GetOwner(), Character);
	Mesh->SetRelativeLocation(FVector(0.0, 0.0, -96.0));
	EXPECT_TRUE(Mesh->GetComponentLocation().Equals(FVector(0.0, 0.0, 4.0), 1e-9));
}
