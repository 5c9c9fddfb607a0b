// The cost per line of the log ring: an ordinary line (six substring searches,
// no pattern) and a line that needs redaction.

#include "VandrelLogRing.h"

#include <benchmark/benchmark.h>

namespace
{
const FName Category(TEXT("LogVandrelNet"));

void OrdinaryLine(benchmark::State& State)
{
	FVandrelLogRing Ring(65536);
	for (auto _ : State)
	{
		Ring.Serialize(TEXT("content: catalogue version 41 is current; nothing to fetch"), ELogVerbosity::Log,
		               Category);
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(OrdinaryLine);

void RedactingLine(benchmark::State& State)
{
	FVandrelLogRing Ring(65536);
	for (auto _ : State)
	{
		Ring.Serialize(
		    TEXT("auth: Authorization: Bearer abc.def-123 for jane@mail.example from C:/Users/jane/x"),
		    ELogVerbosity::Log, Category);
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(RedactingLine);

void EightThreads(benchmark::State& State)
{
	static FVandrelLogRing Ring(65536);
	for (auto _ : State)
	{
		Ring.Serialize(TEXT("content: catalogue version 41 is current; nothing to fetch"), ELogVerbosity::Log,
		               Category);
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(EightThreads)->Threads(8);
} // namespace
