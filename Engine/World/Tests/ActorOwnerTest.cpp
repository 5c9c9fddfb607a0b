/*
 * Checks that an owned actor forgets its owner as soon as the owner is destroyed, stays without
 * one over later frames, and then answers null for its net connection.
 */
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

TEST(ActorOwner, ADestroyedOwnerIsForgottenByTheActorsItOwned)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	AActor* Owner = World->SpawnActor<AActor>();
	FActorSpawnParameters Parameters;
	Parameters.Owner = Owner;
	AActor* Owned = World->SpawnActor<AActor>(Parameters);
	ASSERT_EQ(Owned->GetOwner(), Owner);
	Owner->Destroy();
	EXPECT_EQ(Owned->GetOwner(), nullptr);
	Driver.StepFrames(2);
	EXPECT_EQ(Owned->GetOwner(), nullptr);
	EXPECT_EQ(Owned->GetNetConnection(), nullptr);
}
