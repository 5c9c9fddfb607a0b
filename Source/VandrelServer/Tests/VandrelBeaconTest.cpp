// The liveness beacon on its own thread, its heartbeat judged on the test's
// clock, probed through real loopback connects.

#include "VandrelBeacon.h"
#include "HAL/PlatformTime.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelBeaconSocket.h"
#include "VandrelServerLog.h"

#include <gtest/gtest.h>

using VandrelBeaconProbe::EProbe;

class VandrelBeacon : public testing::Test
{
protected:
	// The clock stands at 5000 until a test advances it, so a heartbeat's age is exact however
	// long the sockets take.
	void SetUp() override { FPlatformTime::SetTestClock(5000.0); }
	void TearDown() override { FPlatformTime::ClearTestClock(); }
	// Each test gets a fresh fixture, so the line counts below start from zero.
	FOutputDeviceCapture Log;
};

TEST_F(VandrelBeacon, RetriesBackOffInSteps)
{
	// The pairs 2 and 3, 5 and 6, 20 and 21 pin both sides of each step; 100000 shows the delay
	// stays at 60.
	const std::pair<int32, double> Cases[] = {{0, 1.0},  {1, 1.0},   {2, 1.0},   {3, 5.0},      {5, 5.0},
	                                          {6, 30.0}, {20, 30.0}, {21, 60.0}, {100000, 60.0}};
	for (const auto& [Failures, Seconds] : Cases)
	{
		EXPECT_EQ(FVandrelBeacon::RetryDelaySeconds(Failures), Seconds) << Failures;
	}
	// Comparing neighbours catches a dip between the table's samples, such as at 7 to 19 failures.
	for (int32 Failures = 1; Failures <= 64; ++Failures)
	{
		EXPECT_GE(FVandrelBeacon::RetryDelaySeconds(Failures),
		          FVandrelBeacon::RetryDelaySeconds(Failures - 1));
	}
}

TEST_F(VandrelBeacon, AnswersWhileTheHeartbeatIsFreshAndRefusesOnceItIsStale)
{
	const int Port = VandrelBeaconProbe::FreePort();
	FVandrelBeacon Beacon(Port, 30.0, FIPv4Address::InternalLoopback);
	EXPECT_EQ(VandrelBeaconProbe::Probe(Port), EProbe::Refused) << "nothing answers before the start";
	EXPECT_FALSE(Beacon.IsListening());

	ASSERT_TRUE(Beacon.Start());
	EXPECT_TRUE(Beacon.Start()) << "a second start makes no second thread";
	// The port opens on the beacon's own thread, so this polls instead of probing once after the
	// start.
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(Port, EProbe::AnsweredEmpty, 5.0));
	EXPECT_TRUE(Beacon.IsListening());
	EXPECT_EQ(Log.CountContaining(TEXT("beacon: listening on tcp/")), 1);

	// An age equal to the threshold is still fresh.
	FPlatformTime::AdvanceTestClock(30.0);
	EXPECT_EQ(VandrelBeaconProbe::Probe(Port), EProbe::AnsweredEmpty);

	// The age is now 30.5 against a limit of 30. The beacon's thread has to notice it, hence
	// another wait in real time.
	FPlatformTime::AdvanceTestClock(0.5);
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(Port, EProbe::Refused, 10.0));
	EXPECT_FALSE(Beacon.IsListening());
	EXPECT_EQ(Log.CountContaining(TEXT("the game thread has not ticked for more than 30 seconds")), 1);

	// A heartbeat opens the port again; the closing was said once.
	Beacon.NoteGameThreadTick();
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(Port, EProbe::AnsweredEmpty, 5.0));
	EXPECT_EQ(Log.CountContaining(TEXT("the game thread has not ticked for more than")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("beacon: listening on tcp/")), 2);

	// The single probe after this allows no delay: the port must be closed by the time the
	// shutdown returns.
	Beacon.Shutdown();
	EXPECT_FALSE(Beacon.IsListening());
	EXPECT_EQ(VandrelBeaconProbe::Probe(Port), EProbe::Refused);
}

TEST_F(VandrelBeacon, APortHeldElsewhereIsWarnedOnceAndOpensWhenFreed)
{
	const int Port = VandrelBeaconProbe::FreePort();
	// Held by pointer so that the test can destroy it midway and free the port.
	auto Holder = std::make_unique<FVandrelBeacon>(Port, 30.0, FIPv4Address::InternalLoopback);
	ASSERT_TRUE(Holder->Start());
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(Port, EProbe::AnsweredEmpty, 5.0));

	FVandrelBeacon Second(Port, 30.0, FIPv4Address::InternalLoopback);
	ASSERT_TRUE(Second.Start());
	const auto Warned = [&] { return Log.CountContaining(TEXT("beacon: could not listen on tcp/")) == 1; };
	// The deadline runs on the steady clock because the test clock stands still here, which also
	// keeps both heartbeats fresh without a tick.
	const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (!Warned() && std::chrono::steady_clock::now() < End)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	ASSERT_TRUE(Warned());
	EXPECT_FALSE(Second.IsListening());

	// From here nothing prompts the second beacon: it has to take the port through its own
	// retries.
	Holder.reset();
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(Port, EProbe::AnsweredEmpty, 10.0));
	EXPECT_TRUE(Second.IsListening());
	// Retries that failed while the port was held must not repeat the warning; the success then
	// reports them in one line.
	EXPECT_EQ(Log.CountContaining(TEXT("beacon: could not listen on tcp/")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("failed attempt(s) over")), 1);
}

// Zones that share a host take any free port: the system's choice is named in
// the listening line and kept when a stale spell closes and reopens it.
TEST_F(VandrelBeacon, APortLeftToTheSystemIsChosenOnceAndKept)
{
	FVandrelBeacon Beacon(0, 30.0, FIPv4Address::InternalLoopback);
	EXPECT_EQ(Beacon.GetPort(), 0);
	ASSERT_TRUE(Beacon.Start());
	const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (!Beacon.IsListening() && std::chrono::steady_clock::now() < End)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	ASSERT_TRUE(Beacon.IsListening()) << "the beacon did not open a port within 10 seconds";
	// Read only once the beacon listens, since until then the port may still be 0.
	const int32 Port = Beacon.GetPort();
	ASSERT_GT(Port, 0);
	EXPECT_EQ(VandrelBeaconProbe::Probe(Port), EProbe::AnsweredEmpty);
	// The full stop and space end the number, so port 4000 would not match a line naming 40001.
	EXPECT_EQ(Log.CountContaining(*FString::Printf(TEXT("beacon: listening on tcp/%d. "), Port)), 1);

	FPlatformTime::AdvanceTestClock(31.0);
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(Port, EProbe::Refused, 10.0));
	Beacon.NoteGameThreadTick();
	// Probing the remembered number is the real check: had the reopening asked the system for a
	// port again, this one could stay refused.
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(Port, EProbe::AnsweredEmpty, 5.0));
	EXPECT_EQ(Beacon.GetPort(), Port);
	EXPECT_EQ(Log.CountContaining(*FString::Printf(TEXT("beacon: listening on tcp/%d. "), Port)), 2);
}
