// A client's references to an actor the zone destroyed become null when the
// client's copy is collected, also those the zone never sent.

#include "NetTestHarness.h"

#include <gtest/gtest.h>

TEST(NetDestroyedReference, AClientsReferenceToACopyTheZoneDestroyedBecomesNull)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	FNetTestClient* Client = Net.Join(TEXT("?Name=Aria"));
	ASSERT_NE(Client, nullptr);
	ANetTestActor* Going = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	ANetTestActor* Holder = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	ASSERT_TRUE(Net.StepUntil(
	    [&] { return Client->Copy<AActor>(Net.Zone, Going) && Client->Copy<AActor>(Net.Zone, Holder); }));
	ANetTestActor* GoingCopy = Client->Copy<ANetTestActor>(Net.Zone, Going);
	ANetTestActor* HolderCopy = Client->Copy<ANetTestActor>(Net.Zone, Holder);
	// Set on the client, as its own game code would (a target picked there): the
	// zone's value stays null and is not sent again.
	HolderCopy->Target = GoingCopy;
	const TWeakObjectPtr<ANetTestActor> WeakCopy(GoingCopy);

	Going->Destroy();
	ASSERT_TRUE(Net.StepUntil([&] { return WeakCopy.Get(true) == nullptr; }));
	EXPECT_EQ(HolderCopy->Target, nullptr);
	EXPECT_TRUE(IsValid(HolderCopy));
	// Frames go on with the cleared reference.
	Net.Frames.StepFrames(3);
	EXPECT_EQ(Client->Copy<ANetTestActor>(Net.Zone, Holder), HolderCopy);
}
