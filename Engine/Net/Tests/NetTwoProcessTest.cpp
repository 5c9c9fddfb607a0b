// A client here and a zone in a child process (EngineNetTestPeer), on
// 127.0.0.1. Both run on real time, so every wait is for a condition with a
// deadline: a line from the child, or a state of the client.

#include "NetTestProcess.h"

#include <gtest/gtest.h>

namespace
{
using UE::NetTest::FZoneProcess;

class NetTwoProcess : public ::testing::Test
{
protected:
	void Frame() { Client.Frame(); }
	bool FramesUntil(const std::function<bool()>& Condition) { return Client.FramesUntil(Condition); }
	void Open(int32 Port) { Client.Open(Port, TEXT("Aria")); }
	ANetTestActor* ZoneActorCopy() const { return Client.FindActor<ANetTestActor>(); }

	UE::NetTest::FRemoteZoneClient Client;
};
} // namespace

TEST_F(NetTwoProcess, AClientJoinsAZoneProcessReplicatesCallsAndSeesItGo)
{
	FZoneProcess Zone(VANDREL_NET_TEST_PEER, {});
	ASSERT_TRUE(Zone.IsRunning());
	const int32 Port = Zone.ReadPort();
	ASSERT_GT(Port, 0);
	Open(Port);
	EXPECT_EQ(Zone.ReadLine([this] { Frame(); }), "joined Aria");
	ASSERT_TRUE(
	    FramesUntil([this] { return ZoneActorCopy() != nullptr && !ZoneActorCopy()->Label.IsEmpty(); }));
	ANetTestActor* Copy = ZoneActorCopy();
	EXPECT_EQ(Str(Copy->Label), "from the zone process");
	EXPECT_EQ(Copy->GetLocalRole(), ROLE_AutonomousProxy);

	Copy->ServerAct(42);
	EXPECT_EQ(Zone.ReadLine([this] { Frame(); }), "acted 42");

	Zone.Stop();
	ASSERT_TRUE(FramesUntil([this] { return !Client.Failures.empty(); }));
	EXPECT_EQ(Client.Failures[0], ENetworkFailure::ConnectionLost);
	EXPECT_TRUE(FramesUntil([this] { return Client.Context->World()->GetNetMode() == NM_Standalone; }));
	EXPECT_TRUE(Client.Context->LastURL.HasOption(TEXT("closed")));
}

TEST_F(NetTwoProcess, AZoneOfAnotherVersionRefusesTheClient)
{
	FZoneProcess Zone(VANDREL_NET_TEST_PEER, {"--version", "0x56090909"});
	ASSERT_TRUE(Zone.IsRunning());
	const int32 Port = Zone.ReadPort();
	ASSERT_GT(Port, 0);
	Open(Port);
	ASSERT_TRUE(FramesUntil([this] { return !Client.Failures.empty(); }));
	EXPECT_EQ(Client.Failures[0], ENetworkFailure::OutdatedClient);
	EXPECT_TRUE(FramesUntil([this] { return Client.Context->PendingNetGame == nullptr; }));
	EXPECT_EQ(Client.Context->World()->GetNetMode(), NM_Standalone);
}
