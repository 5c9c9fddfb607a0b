// The cost per line of the log ring: an ordinary line (one pass over it for
// the six markers, no pattern run, laid out and converted on the stack), a
// line that needs redaction, and hostile lines that a backtracking matcher
// takes quadratic time (or its stack) over; those report their cost per
// kibibyte of line as the counter "us_per_KiB".

#include "VandrelLogRing.h"

#include <benchmark/benchmark.h>

#include <string>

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

// Argument: which hostile line, and how many characters in it.
FString HostileLine(int64_t Kind, int64_t Count)
{
	const std::u16string Run(static_cast<size_t>(Count), Kind == 2 ? u'a' : u'T');
	switch (Kind)
	{
	case 0:
		return FString(u"Bearer " + Run);
	case 1:
		return FString(u"Bearer\u00a0" + Run);
	default:
		return FString(Run + u"@x");
	}
}

void HostileLines(benchmark::State& State)
{
	const FString Line = HostileLine(State.range(0), State.range(1));
	FVandrelLogRing Ring(65536);
	for (auto _ : State)
	{
		Ring.Serialize(*Line, ELogVerbosity::Log, Category);
	}
	State.SetItemsProcessed(State.iterations());
	// Seconds per (KiB / 10^6): microseconds per KiB of UTF-16 line.
	State.counters["us_per_KiB"] = benchmark::Counter(
	    static_cast<double>(State.iterations()) * static_cast<double>(Line.Len()) * 2.0 / 1024.0 / 1e6,
	    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Bearer + tokens, Bearer and a no-break space + tokens, letters before "@x".
BENCHMARK(HostileLines)
    ->ArgsProduct({{0}, {30000, 1000000}})
    ->ArgsProduct({{1}, {30000}})
    ->ArgsProduct({{2}, {20000, 50000, 1000000}})
    ->Unit(benchmark::kMicrosecond);
} // namespace
