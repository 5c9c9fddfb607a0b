// What connections that come and go leave behind on a zone: the tests'
// loopback zone with one joined player, and senders on real sockets that
// connect, say hello, log in with 4,000 characters of options and leave, over
// and over. "ResidentKiB100" and "ResidentKiB5000" are the process's resident
// memory after 100 and after 5,000 such connections; "GrowthKiB" the
// difference, which is to stay small.

#include "NetHostilePeer.h"
#include "NetTestHarness.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

namespace
{
double ResidentKiB()
{
	std::ifstream Statm("/proc/self/statm");
	long Pages = 0;
	long Resident = 0;
	Statm >> Pages >> Resident;
	return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// One sender's whole visit; false when the zone did not answer it.
bool Visit(FNetLoopback& Net, const FString& Options)
{
	FNetHostilePeer Peer(Net.Zone->GetLocalPort());
	if (!Net.StepUntil([&] { return Peer.Pump(), Peer.bConnected; }))
	{
		return false;
	}
	Peer.Send(FNetHostilePeer::Message(FNetHostilePeer::Hello, FNetworkVersion::GetLocalNetworkVersion()));
	Peer.Send(FNetHostilePeer::Message(FNetHostilePeer::Login, Options));
	if (!Net.StepUntil([&] { return Peer.Pump(), Peer.HasReceived(FNetHostilePeer::Welcome); }))
	{
		return false;
	}
	Peer.Leave();
	// The tests' game keeps every login's options for its tests to read; not the zone's to free.
	Net.Game->PreLoginOptions.Empty();
	return Net.StepUntil(
	    [&] { return Peer.Pump(), Peer.bDisconnected && Net.Zone->ClientConnections.Num() == 1; });
}

void BM_ConnectLoginLeave(benchmark::State& State)
{
	FNetLoopback Net;
	if (!Net.IsListening() || Net.Join(TEXT("?Name=Aria")) == nullptr)
	{
		State.SkipWithError("the zone did not start");
		return;
	}
	FString Options = TEXT("?Name=Churn?Long=");
	while (Options.Len() < 4000)
	{
		Options += TEXT("o");
	}
	double After100 = 0.0;
	double After5000 = 0.0;
	for (auto _ : State)
	{
		for (int32 Cycle = 1; Cycle <= 5000; ++Cycle)
		{
			if (!Visit(Net, Options))
			{
				State.SkipWithError("a visit was not answered");
				return;
			}
			if (Cycle == 100)
			{
				After100 = ResidentKiB();
			}
		}
		After5000 = ResidentKiB();
	}
	State.counters["ResidentKiB100"] = After100;
	State.counters["ResidentKiB5000"] = After5000;
	State.counters["GrowthKiB"] = After5000 - After100;
}
BENCHMARK(BM_ConnectLoginLeave)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
