// Replication: creation with class, owner and roles; properties by condition;
// notifies; update frequency and forced updates; movement; references to
// actors a client lacks; destruction.

#include "Components/SceneComponent.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

namespace
{
// A zone with two joined clients; the first owns the actors the tests give it.
class NetReplication : public ::testing::Test
{
protected:
	// The order of the joins matters: Net.ZoneController(0) and Net.ZoneConnection(0) look up the
	// first login, so Owner has to join before Other for index 0 to mean Owner. A failed assertion
	// here keeps the test body from running with a null client.
	void SetUp() override
	{
		ASSERT_TRUE(Net.IsListening());
		Owner = Net.Join(TEXT("?Name=Aria"));
		ASSERT_NE(Owner, nullptr);
		Other = Net.Join(TEXT("?Name=Bran"));
		ASSERT_NE(Other, nullptr);
	}

	// The owner goes in with the spawn parameters, so the actor has it before any frame replicates
	// it.
	ANetTestActor* SpawnOwnedByFirst()
	{
		FActorSpawnParameters Parameters;
		Parameters.Owner = Net.ZoneController(0);
		return Net.ZoneWorld->SpawnActor<ANetTestActor>(Parameters);
	}

	// Copy looks the actor up by its net id and gives null until the client has it, so this steps
	// frames until both lookups succeed. It tells that the copies exist, not that values changed
	// later have arrived; tests wait for those separately.
	bool BothHave(const AActor* ZoneActor)
	{
		return Net.StepUntil(
		    [&]
		    { return Owner->Copy<AActor>(Net.Zone, ZoneActor) && Other->Copy<AActor>(Net.Zone, ZoneActor); });
	}

	FNetLoopback Net;
	// Both point into Net.Clients, which holds each client by unique_ptr, so they stay valid when
	// a later Join grows the vector.
	FNetTestClient* Owner = nullptr;
	FNetTestClient* Other = nullptr;
};
} // namespace

TEST_F(NetReplication, ActorsArriveWithClassOwnerRolesAndTheirFirstState)
{
	ANetTestActor* Actor = SpawnOwnedByFirst();
	// Set before any frame is stepped, so these belong to the first state. 75 differs from the
	// class default of 100, which is why a notify is expected on arrival.
	Actor->Health = 75;
	Actor->Label = TEXT("ore vein");
	Actor->Numbers = {3, 1, 4};
	ASSERT_TRUE(BothHave(Actor));

	ANetTestActor* Mine = Owner->Copy<ANetTestActor>(Net.Zone, Actor);
	ANetTestActor* Theirs = Other->Copy<ANetTestActor>(Net.Zone, Actor);
	ASSERT_NE(Mine, nullptr);
	ASSERT_NE(Theirs, nullptr);
	EXPECT_NE(Mine->GetName(), FString()) << "copies are named by the client; the net id ties them";
	for (ANetTestActor* Copy : {Mine, Theirs})
	{
		EXPECT_EQ(Copy->GetWorld()->GetNetMode(), NM_Client);
		EXPECT_EQ(Copy->Health, 75);
		EXPECT_EQ(Str(Copy->Label), "ore vein");
		EXPECT_EQ(Copy->Numbers, (TArray<int32>{3, 1, 4}));
		EXPECT_FALSE(Copy->HasAuthority());
		EXPECT_EQ(Copy->GetRemoteRole(), ROLE_Authority);
		EXPECT_TRUE(Copy->HasActorBegunPlay());
		// The notify ran once for the arriving value, before BeginPlay.
		EXPECT_EQ(Copy->HealthNotifies, 1);
		EXPECT_EQ(Copy->HealthNotifiesBeforeBeginPlay, 1);
	}
	// One zone actor gives two local roles: autonomous where the owning player sits, simulated on
	// the other client.
	EXPECT_EQ(Mine->GetLocalRole(), ROLE_AutonomousProxy);
	EXPECT_EQ(Theirs->GetLocalRole(), ROLE_SimulatedProxy);
	EXPECT_EQ(Actor->GetLocalRole(), ROLE_Authority);
	EXPECT_EQ(Mine->GetOwner(), Owner->Controller());
	EXPECT_EQ(Mine->GetNetConnection(), Owner->Connection());
	EXPECT_NE(Theirs->GetOwner(), nullptr) << "the owner's controller replicates to everyone";
	// Having the owner's copy is not enough: on the second client that controller stands for
	// another player, so the chain leads to no connection there.
	EXPECT_EQ(Theirs->GetNetConnection(), nullptr);
	EXPECT_EQ(Actor->GetNetConnection(), Net.ZoneConnection(0));
}

TEST_F(NetReplication, AnActorsConnectionIsThatOfTheTopOfItsOwnerChainAsTheChainChanges)
{
	// An item held by a bag that the first player's controller owns.
	ANetTestActor* Bag = SpawnOwnedByFirst();
	FActorSpawnParameters Parameters;
	Parameters.Owner = Bag;
	ANetTestActor* Item = Net.ZoneWorld->SpawnActor<ANetTestActor>(Parameters);
	ANetTestActor* Loose = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Item->OwnerSecret = 5;
	// Stepping starts only after OwnerSecret is set and the chain Item, Bag, controller is in
	// place, so the first state already goes out by that ownership.
	ASSERT_TRUE(BothHave(Item));
	EXPECT_EQ(Item->GetNetConnection(), Net.ZoneConnection(0));
	EXPECT_EQ(Bag->GetNetConnection(), Net.ZoneConnection(0));
	EXPECT_EQ(Loose->GetNetConnection(), nullptr);
	EXPECT_EQ(Owner->Copy<ANetTestActor>(Net.Zone, Item)->GetNetConnection(), Owner->Connection());
	EXPECT_EQ(Owner->Copy<ANetTestActor>(Net.Zone, Item)->OwnerSecret, 5);
	// 0 is the member's default: the value was withheld from the second client.
	EXPECT_EQ(Other->Copy<ANetTestActor>(Net.Zone, Item)->OwnerSecret, 0);

	// The bag changes hands: the item's connection, and what only its owner
	// hears, follow at once.
	Bag->SetOwner(Net.ZoneController(1));
	// No frame is stepped between SetOwner and this check, so the answer has to come from the
	// chain as it now stands, two links up, and not from a replicated update.
	EXPECT_EQ(Item->GetNetConnection(), Net.ZoneConnection(1));
	Item->OwnerSecret = 6;
	// Fetched once and used across the change of hands: the second client keeps the same copy,
	// whose role turns autonomous.
	ANetTestActor* TheirItem = Other->Copy<ANetTestActor>(Net.Zone, Item);
	ASSERT_TRUE(Net.StepUntil([&] { return TheirItem->OwnerSecret == 6; }));
	EXPECT_EQ(TheirItem->GetLocalRole(), ROLE_AutonomousProxy);
	EXPECT_EQ(TheirItem->GetNetConnection(), Other->Connection());
	// Losing the ownership does not reset the copy. It keeps the 5 it last received, and the 6
	// went to the new owner.
	EXPECT_EQ(Owner->Copy<ANetTestActor>(Net.Zone, Item)->OwnerSecret, 5);

	// Put down, the item is nobody's; picked up by a loose actor, still nobody's.
	Item->SetOwner(nullptr);
	EXPECT_EQ(Item->GetNetConnection(), nullptr);
	Item->SetOwner(Loose);
	EXPECT_EQ(Item->GetNetConnection(), nullptr);
	Item->SetOwner(Bag);

	// The second player's connection closes: its controller stands for no
	// connection from then on, though the zone still has the first's.
	AActor* Leaving = Net.ZoneController(1);
	// The controller was fetched before the close because the game host destroys it when the
	// connection ends, and the login list holds it weakly.
	Net.ZoneConnection(1)->Close();
	ASSERT_TRUE(Net.StepUntil([&] { return Net.Zone->ClientConnections.Num() == 1; }));
	EXPECT_EQ(UNetDriver::FindConnectionOfOwner(Leaving), nullptr);
	EXPECT_EQ(UNetDriver::FindConnectionOfOwner(Net.ZoneController(0)), Net.ZoneConnection(0));
	EXPECT_EQ(Net.ZoneController(0)->GetNetConnection(), Net.ZoneConnection(0));
}

TEST_F(NetReplication, ConditionsChooseWhichConnectionsGetAProperty)
{
	ANetTestActor* Actor = SpawnOwnedByFirst();
	Actor->OwnerSecret = 7;
	Actor->ForOthers = 8;
	Actor->FirstValue = 9;
	ASSERT_TRUE(BothHave(Actor));
	ANetTestActor* Mine = Owner->Copy<ANetTestActor>(Net.Zone, Actor);
	ANetTestActor* Theirs = Other->Copy<ANetTestActor>(Net.Zone, Actor);
	EXPECT_EQ(Mine->OwnerSecret, 7);
	EXPECT_EQ(Theirs->OwnerSecret, 0);
	EXPECT_EQ(Mine->ForOthers, 0);
	EXPECT_EQ(Theirs->ForOthers, 8);
	EXPECT_EQ(Mine->FirstValue, 9);
	EXPECT_EQ(Theirs->FirstValue, 9);

	Actor->OwnerSecret = 17;
	Actor->ForOthers = 18;
	Actor->FirstValue = 19;
	// Health has no condition, so it serves as the marker: once 50 has reached both copies, an
	// update later than the three changes above has been received.
	Actor->Health = 50;
	ASSERT_TRUE(Net.StepUntil([&] { return Mine->Health == 50 && Theirs->Health == 50; }));
	// A value that must not arrive cannot be waited for, so a few more frames give a wrongly sent
	// one time to show.
	Net.Frames.StepFrames(5);
	EXPECT_EQ(Mine->OwnerSecret, 17);
	EXPECT_EQ(Theirs->OwnerSecret, 0);
	EXPECT_EQ(Mine->ForOthers, 0);
	EXPECT_EQ(Theirs->ForOthers, 18);
	EXPECT_EQ(Mine->FirstValue, 9) << "only the first state carries it";
	EXPECT_EQ(Theirs->FirstValue, 9);
}

TEST_F(NetReplication, ANotifyRunsOncePerArrivingChange)
{
	ANetTestActor* Actor = SpawnOwnedByFirst();
	ASSERT_TRUE(BothHave(Actor));
	ANetTestActor* Theirs = Other->Copy<ANetTestActor>(Net.Zone, Actor);
	// Health is still 100 on the zone, the same as a newly made copy's default, so its arrival
	// changes nothing.
	EXPECT_EQ(Theirs->HealthNotifies, 0) << "the first value equals the copy's own";

	Actor->Health = 60;
	ASSERT_TRUE(Net.StepUntil([&] { return Theirs->Health == 60; }));
	// The extra frames would expose a notify that repeats without a new change.
	Net.Frames.StepFrames(10);
	EXPECT_EQ(Theirs->HealthNotifies, 1);
	EXPECT_EQ(Theirs->HealthNotifiesBeforeBeginPlay, 0);
	EXPECT_EQ(Theirs->LabelNotifies, 0) << "an unchanged property is not notified";

	// A value the client already holds arrives without a notify.
	Theirs->Label = TEXT("guess");
	Actor->Label = TEXT("guess");
	// Changed along with Label to show when the update has arrived, since the label itself gives
	// no sign: the copy already reads "guess".
	Actor->Health = 61;
	ASSERT_TRUE(Net.StepUntil([&] { return Theirs->Health == 61; }));
	EXPECT_EQ(Theirs->LabelNotifies, 0);
	EXPECT_EQ(Theirs->HealthNotifies, 2);
}

// The frame counts assume 60 frames a second: 20 frames are a third of a second, 10 a sixth, and
// 90 a second and a half, enough to cover one whole interval at 1 Hz.
TEST_F(NetReplication, UpdatesFollowTheFrequencyAndAForcedUpdateGoesNextFrame)
{
	ANetTestActor* Actor = SpawnOwnedByFirst();
	Actor->SetNetUpdateFrequency(1.0f);
	ASSERT_TRUE(BothHave(Actor));
	ANetTestActor* Theirs = Other->Copy<ANetTestActor>(Net.Zone, Actor);
	// Let the first scheduled update pass, then change: the next is a second away.
	Net.Frames.StepSeconds(1.1);
	Actor->Health = 10;
	Net.Frames.StepFrames(20);
	EXPECT_EQ(Theirs->Health, 100) << "a third of a second is too early at 1 Hz";

	Actor->ForceNetUpdate();
	// The limit of 3 frames is the point of the check: with the default of 600 the ordinary
	// scheduled update would satisfy it too.
	EXPECT_TRUE(Net.StepUntil([&] { return Theirs->Health == 10; }, 3));

	// A forced update is good for one sending. The next change waits for the schedule again, so 10
	// frames later the copy still has 10.
	Actor->Health = 11;
	Net.Frames.StepFrames(10);
	EXPECT_EQ(Theirs->Health, 10);
	EXPECT_TRUE(Net.StepUntil([&] { return Theirs->Health == 11; }, 90)) << "within the next second";
}

TEST_F(NetReplication, MovementReplicatesForActorsThatAskForIt)
{
	ANetTestActor* Moving = SpawnOwnedByFirst();
	Moving->SetReplicateMovement(true);
	// Left at the default for movement, to contrast with Moving.
	ANetTestActor* Still = SpawnOwnedByFirst();
	Moving->SetActorLocationAndRotation(FVector(100.0, 200.0, 300.0), FRotator(0.0, 90.0, 0.0));
	Moving->GetRootComponent()->ComponentVelocity = FVector(5.0, 0.0, 0.0);
	Still->SetActorLocation(FVector(1.0, 2.0, 3.0));
	ASSERT_TRUE(BothHave(Moving));
	ASSERT_TRUE(BothHave(Still));
	ANetTestActor* Copy = Other->Copy<ANetTestActor>(Net.Zone, Moving);
	EXPECT_EQ(Copy->GetActorLocation(), FVector(100.0, 200.0, 300.0));
	EXPECT_DOUBLE_EQ(Copy->GetActorRotation().Yaw, 90.0);
	EXPECT_EQ(Copy->GetVelocity(), FVector(5.0, 0.0, 0.0));
	ANetTestActor* StillCopy = Other->Copy<ANetTestActor>(Net.Zone, Still);
	EXPECT_EQ(StillCopy->GetActorLocation(), FVector(1.0, 2.0, 3.0)) << "it arrives where it stands";

	Moving->SetActorLocation(FVector(-4.0, 0.0, 0.0));
	Still->SetActorLocation(FVector(7.0, 7.0, 7.0));
	// The move of Still is not expected to arrive, so Health is the sign that an update made after
	// the move did.
	Still->Health = 42;
	EXPECT_TRUE(Net.StepUntil([&] { return Copy->GetActorLocation() == FVector(-4.0, 0.0, 0.0); }));
	ASSERT_TRUE(Net.StepUntil([&] { return StillCopy->Health == 42; }));
	EXPECT_EQ(StillCopy->GetActorLocation(), FVector(1.0, 2.0, 3.0)) << "later moves stay on the zone";
}

TEST_F(NetReplication, AReferenceToAnActorTheClientLacksArrivesNull)
{
	ANetTestActor* Actor = SpawnOwnedByFirst();
	AActor* ZoneOnly = Net.ZoneWorld->SpawnActor<AActor>();
	// Guards the premise: if a plain actor replicated, the null check below would test nothing.
	ASSERT_FALSE(ZoneOnly->GetIsReplicated());
	Actor->Target = ZoneOnly;
	Actor->Health = 1;
	ASSERT_TRUE(BothHave(Actor));
	ANetTestActor* Theirs = Other->Copy<ANetTestActor>(Net.Zone, Actor);
	EXPECT_EQ(Theirs->Target, nullptr);

	// A replicated target resolves to the client's copy, even one made after the reference.
	ANetTestActor* Shared = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Actor->Target = Shared;
	ASSERT_TRUE(Net.StepUntil([&] { return Theirs->Target != nullptr; }));
	// Compared with the copy found by net id, so the reference must lead to this client's own
	// object and not just to something non-null.
	EXPECT_EQ(Theirs->Target, Other->Copy<AActor>(Net.Zone, Shared));
}

TEST_F(NetReplication, AReferenceReachesEachConnectionOnceThatConnectionHasTheActor)
{
	// Only its owner's to have: the first player, then the second.
	ANetTestActor* Held = SpawnOwnedByFirst();
	// Set before the first frame, so the second client is not given Held while the first player
	// owns it.
	Held->bOnlyRelevantToOwner = true;
	ANetTestActor* Pointing = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Pointing->Target = Held;
	ASSERT_TRUE(BothHave(Pointing));
	ANetTestActor* Mine = Owner->Copy<ANetTestActor>(Net.Zone, Pointing);
	ANetTestActor* Theirs = Other->Copy<ANetTestActor>(Net.Zone, Pointing);
	// A separate wait, because the copy of Pointing may exist before its reference resolves.
	ASSERT_TRUE(Net.StepUntil([&] { return Mine->Target != nullptr; }));
	EXPECT_EQ(Mine->Target, Owner->Copy<AActor>(Net.Zone, Held));
	EXPECT_EQ(Other->Copy<AActor>(Net.Zone, Held), nullptr);
	EXPECT_EQ(Theirs->Target, nullptr);

	// Pointing->Target is not touched from here on. What each client can resolve changes only
	// because Held moves to the other player, so the reference has to be sent anew to each
	// connection.
	Held->SetOwner(Net.ZoneController(1));
	ASSERT_TRUE(Net.StepUntil(
	    [&] { return Theirs->Target != nullptr && Owner->Copy<AActor>(Net.Zone, Held) == nullptr; }));
	EXPECT_EQ(Theirs->Target, Other->Copy<AActor>(Net.Zone, Held));
	// Waited for on its own, as the reference may clear some frames after the copy of Held is
	// gone.
	EXPECT_TRUE(Net.StepUntil([&] { return Mine->Target == nullptr; }));
}

TEST_F(NetReplication, DestroyingTheZonesActorRemovesTheCopies)
{
	ANetTestActor* Actor = SpawnOwnedByFirst();
	ASSERT_TRUE(BothHave(Actor));
	// Weak pointers, taken while the net id can still be looked up, let the test see the copies go
	// without touching destroyed objects.
	TWeakObjectPtr<ANetTestActor> Mine(Owner->Copy<ANetTestActor>(Net.Zone, Actor));
	TWeakObjectPtr<ANetTestActor> Theirs(Other->Copy<ANetTestActor>(Net.Zone, Actor));
	Actor->Destroy();
	EXPECT_TRUE(Net.StepUntil([&] { return !Mine.IsValid() && !Theirs.IsValid(); }));
	// A client that joins later never hears of it.
	FNetTestClient* Late = Net.Join(TEXT("?Name=Cara"));
	ASSERT_NE(Late, nullptr);
	Net.Frames.StepFrames(5);
	int32 TestActors = 0;
	// Searched by class, since the destroyed actor has no net id left to look up. The list may
	// hold null entries.
	for (AActor* Each : Late->Context->World()->GetActors())
	{
		TestActors += Each != nullptr && Each->IsA(ANetTestActor::StaticClass()) ? 1 : 0;
	}
	EXPECT_EQ(TestActors, 0);
}
