/*
 * Checks how scene components work out their world transforms through the attachment chain, and
 * how attaching, hiding and destroying pass along it. A shared fixture gives each test a fresh
 * world and an actor whose root stands at (100, 0, 0) turned 90 degrees, so a mix-up between local
 * and world axes shows in the numbers. Tests hang components or a second actor below that root,
 * change one link of the chain and read world values at another. The last test compares the
 * separate location, rotation and scale getters with the whole transform after a sequence of
 * changes.
 */
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// The members build on one another in the order they are declared: driver, world, actor, root.
// Reordering them would use one before it is initialised.
struct FSceneComponentTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	ARecordingActor* Actor = World->SpawnActor<ARecordingActor>(FVector(100, 0, 0), FRotator(0, 90, 0));
	USceneComponent* Root = Actor->GetRootComponent();

	// The parent is set before registration, so the component is already part of the chain when it
	// registers.
	USceneComponent* MakeChild(USceneComponent* Parent, const char* Name)
	{
		USceneComponent* Child = NewObject<USceneComponent>(Actor, FName(Name));
		Child->SetupAttachment(Parent);
		Child->RegisterComponent();
		return Child;
	}
};

// Allows for the rounding that a 90 degree rotation leaves in the coordinates.
void ExpectNear(const FVector& Actual, const FVector& Expected)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-6);
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-6);
	EXPECT_NEAR(Actual.Z, Expected.Z, 1e-6);
}
} // namespace

TEST_F(FSceneComponentTest, ChildrenFollowTheirParentsTransform)
{
	USceneComponent* Arm = MakeChild(Root, "Arm");
	USceneComponent* Hand = MakeChild(Arm, "Hand");
	Arm->SetRelativeLocation(FVector(10, 0, 0));
	Hand->SetRelativeLocation(FVector(0, 5, 0));
	// The root is turned 90 degrees about Z: local +X points along world +Y.
	ExpectNear(Arm->GetComponentLocation(), FVector(100, 10, 0));
	// Hand's local (0, 5, 0) turns into world (-5, 0, 0), which added to Arm's (100, 10, 0) gives
	// 95 in X.
	ExpectNear(Hand->GetComponentLocation(), FVector(95, 10, 0));

	Actor->SetActorLocation(FVector(0, 0, 50));
	ExpectNear(Hand->GetComponentLocation(), FVector(-5, 10, 50));

	Root->SetRelativeScale3D(FVector(2, 2, 2));
	// The parent's scale applies to the child's offset before the turn: 10 along local X becomes
	// 20, which then points along world Y.
	ExpectNear(Arm->GetComponentLocation(), FVector(0, 20, 50));
	EXPECT_NEAR(Hand->GetComponentScale().X, 2.0, 1e-9);

	// A world position set on a child is kept relative to the parent afterwards.
	Hand->SetWorldLocation(FVector(0, 0, 0));
	ExpectNear(Hand->GetComponentLocation(), FVector(0, 0, 0));
	Actor->SetActorLocation(FVector(0, 0, 150));
	// Hand was put at the origin while the root stood at Z 50; the root then rises by 100 and
	// takes Hand with it.
	ExpectNear(Hand->GetComponentLocation(), FVector(0, 0, 100));
	// Hand hangs from Arm, not directly from the root, so both this and the recursive child list
	// must go through the whole chain.
	EXPECT_TRUE(Hand->IsAttachedTo(Root));
	TArray<USceneComponent*> Descendants;
	Root->GetChildrenComponents(true, Descendants);
	EXPECT_EQ(Descendants.Num(), 2);
}

TEST_F(FSceneComponentTest, AttachmentRulesAndRefusals)
{
	USceneComponent* Loose = NewObject<USceneComponent>(Actor, FName("Loose"));
	Loose->RegisterComponent();
	Loose->SetWorldLocation(FVector(0, 50, 0));

	struct FCase
	{
		const char* Name;
		FAttachmentTransformRules Rules;
		FVector World;
	};
	// Unattached, Loose has the same relative and world location, (0, 50, 0). Kept as relative, it
	// is turned by the root to (-50, 0, 0) and lands at X 100 - 50 = 50.
	const FCase Cases[] = {
	    {"keep world", FAttachmentTransformRules::KeepWorldTransform, FVector(0, 50, 0)},
	    {"keep relative", FAttachmentTransformRules::KeepRelativeTransform, FVector(100 - 50, 0, 0)},
	    {"snap", FAttachmentTransformRules::SnapToTargetIncludingScale, FVector(100, 0, 0)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Each case has to start unattached and from the same place, or it would inherit the
		// location the previous rule left. On the first pass there is nothing to detach.
		Loose->DetachFromComponent(FDetachmentTransformRules::KeepRelativeTransform);
		Loose->SetWorldLocation(FVector(0, 50, 0));
		ASSERT_TRUE(Loose->AttachToComponent(Root, Case.Rules));
		ExpectNear(Loose->GetComponentLocation(), Case.World);
	}
	// Loose is still the root's child from the last case, so this would close a loop. Attaching to
	// itself or to nothing is refused as well.
	EXPECT_FALSE(Root->AttachToComponent(Loose, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_FALSE(Loose->AttachToComponent(Loose, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_FALSE(Loose->AttachToComponent(nullptr, FAttachmentTransformRules::KeepWorldTransform));
}

TEST_F(FSceneComponentTest, HidingAndDestroyingPropagate)
{
	USceneComponent* Arm = MakeChild(Root, "Arm");
	USceneComponent* Hand = MakeChild(Arm, "Hand");
	Arm->SetHiddenInGame(true, true);
	EXPECT_FALSE(Hand->IsVisible());
	// Without propagation only Arm's own flag is cleared; Hand keeps the one set on it by the call
	// before.
	Arm->SetHiddenInGame(false, false);
	EXPECT_TRUE(Arm->IsVisible());
	EXPECT_FALSE(Hand->IsVisible());
	// Hand's own flag is cleared first, so that only the actor's hidden state can explain the next
	// result.
	Hand->SetHiddenInGame(false);
	Actor->SetActorHiddenInGame(true);
	EXPECT_FALSE(Hand->IsVisible());
	Actor->SetActorHiddenInGame(false);

	Hand->SetRelativeLocation(FVector(1, 2, 3));
	const FVector HandWorld = Hand->GetComponentLocation();
	// Passing true hands the children on to the destroyed component's parent, and they keep their
	// place in the world.
	Arm->DestroyComponent(true);
	EXPECT_EQ(Hand->GetAttachParent(), Root);
	ExpectNear(Hand->GetComponentLocation(), HandWorld);
	EXPECT_EQ(Actor->FindComponentByClass<USceneComponent>(), Root);
	EXPECT_FALSE(Arm->IsRegistered());
}

TEST_F(FSceneComponentTest, AnAttachedActorOutlivesItsParent)
{
	ATestWall* Rider = ATestWall::Place(World, FVector(0, 0, 0), FVector(5, 5, 5));
	ASSERT_TRUE(Rider->AttachToActor(Actor, FAttachmentTransformRules::SnapToTargetNotIncludingScale));
	EXPECT_EQ(Rider->GetAttachParentActor(), Actor);
	ExpectNear(Rider->GetActorLocation(), FVector(100, 0, 0));
	Actor->SetActorLocation(FVector(0, 0, 10));
	ExpectNear(Rider->GetActorLocation(), FVector(0, 0, 10));

	Actor->Destroy();
	Driver.StepFrames(1);
	// The rider is let go, not destroyed with its parent, and stays where the parent had last
	// carried it.
	EXPECT_EQ(Rider->GetAttachParentActor(), nullptr);
	ExpectNear(Rider->GetActorLocation(), FVector(0, 0, 10));
}

TEST_F(FSceneComponentTest, TheWorldPartsReadAloneAreThoseOfTheWholeTransformAfterEveryKindOfChange)
{
	USceneComponent* Free = NewObject<USceneComponent>(Actor, FName("Free"));
	Free->RegisterComponent();
	USceneComponent* Arm = MakeChild(Root, "Arm");
	// Exactly the parts of the whole transform, for one attached to nothing (read
	// alone) and one attached (read through its parent), after each change.
	auto ExpectParts = [](const USceneComponent* Component, const char* After)
	{
		SCOPED_TRACE(After);
		const FTransform Whole = Component->GetComponentTransform();
		// Compared exactly, without a tolerance: a getter that reads one part by a shorter route
		// must give the same bits as the whole transform.
		EXPECT_EQ(Component->GetComponentLocation(), Whole.GetLocation());
		EXPECT_EQ(Component->GetComponentQuat(), Whole.GetRotation());
		EXPECT_EQ(Component->GetComponentRotation(), Whole.Rotator());
		EXPECT_EQ(Component->GetComponentScale(), Whole.GetScale3D());
	};
	struct FChange
	{
		const char* Name;
		std::function<void()> Apply;
	};
	// The changes build on each other and must run in this order: the rotation while attached
	// needs the attachment before it, and the later turn shows that nothing of the old parent
	// lingers after detaching.
	const std::vector<FChange> Changes = {
	    {"nothing yet", [] {}},
	    {"a relative rotation", [&] { Free->SetRelativeRotation(FRotator(10, 20, 30)); }},
	    {"a world rotation by quaternion", [&] { Free->SetWorldRotation(FRotator(0, 45, 5).Quaternion()); }},
	    {"a move that keeps the rotation", [&] { Free->SetWorldLocation(FVector(3, 4, 5)); }},
	    {"a world transform",
	     [&] { Free->SetWorldTransform(FTransform(FRotator(1, 2, 3), FVector(7), FVector(2))); }},
	    {"attached keeping the world",
	     [&] { Free->AttachToComponent(Root, FAttachmentTransformRules::KeepWorldTransform); }},
	    {"a rotation while attached", [&] { Free->SetWorldRotation(FRotator(0, -30, 0)); }},
	    {"detached keeping the world",
	     [&] { Free->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform); }},
	    {"turned again after the detachment", [&] { Free->SetRelativeRotation(FRotator(0, 170, 0)); }},
	    {"the parent turned", [&] { Root->SetWorldRotation(FRotator(0, 12, 0)); }},
	};
	for (const FChange& Change : Changes)
	{
		Change.Apply();
		// All three are checked each time, though Arm is never changed itself: its values move
		// only when the root turns in the last step.
		ExpectParts(Free, Change.Name);
		ExpectParts(Root, Change.Name);
		ExpectParts(Arm, Change.Name);
	}
}
