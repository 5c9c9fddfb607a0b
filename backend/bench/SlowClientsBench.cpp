// How long the real program takes to answer a health check on a fresh
// connection, alone and while slow clients hold connections open (each sending
// its head a line a second, never finishing it): the service's promise is an
// answer within 100 ms while 300 of them do. The mean is the benchmark's time;
// the slowest check and the 99th percentile are counters.

#include "BackendProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace VandrelBackendTests
{
namespace
{
void HealthWhileSlowClientsHold(benchmark::State& State)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path(), {"--read-seconds", "3600"});
	if (!Backend.Start())
	{
		State.SkipWithError("the local back-end did not start");
		return;
	}
	FSlowClients Slow(Backend.GetPort(), static_cast<size_t>(State.range(0)),
	                  std::chrono::milliseconds(1000));
	const std::string Request = "GET /api/character/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
	std::vector<double> Times;
	for (auto _ : State)
	{
		const auto Began = std::chrono::steady_clock::now();
		FRawConnection Check(Backend.GetPort());
		Check.Send(Request);
		const FReply Health = Check.ReadAnswer();
		const auto Took = std::chrono::steady_clock::now() - Began;
		if (!Health.bAnswered || Health.Status != 200)
		{
			State.SkipWithError("a health check went unanswered");
			break;
		}
		Times.push_back(std::chrono::duration<double, std::milli>(Took).count());
		State.SetIterationTime(std::chrono::duration<double>(Took).count());
	}
	std::sort(Times.begin(), Times.end());
	if (!Times.empty())
	{
		State.counters["slowest_ms"] = Times.back();
		State.counters["p99_ms"] = Times[std::min(Times.size() - 1, Times.size() * 99 / 100)];
	}
	Slow.Finish();
	Backend.Stop();
}
} // namespace

BENCHMARK(HealthWhileSlowClientsHold)
    ->Arg(0)
    ->Arg(300)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace VandrelBackendTests
