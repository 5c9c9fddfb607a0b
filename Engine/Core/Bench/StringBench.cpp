/*
 * Times the formatting of text and the making and comparing of names on fixed inputs. Results go
 * through DoNotOptimize, so the compiler cannot drop the measured work as unused.
 */
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
void BM_PrintfLogLine(benchmark::State& State)
{
	const FString Name(u"Kol of the Ridge");
	for (auto _ : State)
	{
		// Mixes text, 32-bit and 64-bit integers and rounded decimals in one call; -98.25 comes
		// out as -98.250 and the end as (37.5%).
		FString Line = FString::Printf(u"%s took %d of %lld at X=%3.3f Y=%3.3f Z=%3.3f (%.1f%%)", Name, 12,
		                               4096LL, 1234.5678, -98.25, 0.0, 37.5);
		benchmark::DoNotOptimize(Line);
	}
}
BENCHMARK(BM_PrintfLogLine);

void BM_PrintfIntegersOnly(benchmark::State& State)
{
	for (auto _ : State)
	{
		// The zero-padded fields give 20260905-070300.
		FString Line = FString::Printf(u"%04d%02d%02d-%02d%02d%02d", 2026, 9, 5, 7, 3, 0);
		benchmark::DoNotOptimize(Line);
	}
}
BENCHMARK(BM_PrintfIntegersOnly);

// The C library on the same kind of line, for comparison.
void BM_SnprintfLogLine(benchmark::State& State)
{
	char Buffer[256];
	for (auto _ : State)
	{
		std::snprintf(Buffer, sizeof(Buffer), "%s took %d of %lld at X=%3.3f Y=%3.3f Z=%3.3f (%.1f%%)",
		              "Kol of the Ridge", 12, 4096LL, 1234.5678, -98.25, 0.0, 37.5);
		benchmark::DoNotOptimize(Buffer);
	}
}
BENCHMARK(BM_SnprintfLogLine);

void BM_NameLookupExisting(benchmark::State& State)
{
	const FString Text(u"Creature_Wolf_12");
	// Made before the loop, so the timed constructions meet a text that has been named already.
	const FName Warm(Text);
	benchmark::DoNotOptimize(Warm);
	for (auto _ : State)
	{
		FName Name(Text);
		benchmark::DoNotOptimize(Name);
	}
}
BENCHMARK(BM_NameLookupExisting);

void BM_NameLookupMixedCase(benchmark::State& State)
{
	const FString Texts[] = {FString(u"stamina"), FString(u"STAMINA"), FString(u"Stamina_2"),
	                         FString(u"health")};
	int32 Index = 0;
	for (auto _ : State)
	{
		// The mask cycles through the texts because there are four, a power of two: index 5 gives
		// 1, STAMINA.
		FName Name(Texts[Index++ & 3]);
		benchmark::DoNotOptimize(Name);
	}
}
BENCHMARK(BM_NameLookupMixedCase);

void BM_NameCompare(benchmark::State& State)
{
	// The letters differ only in case, so a comparison that ignores case is settled by the endings
	// 9 and 10.
	const FName A(u"quest_alpha_9");
	const FName B(u"QUEST_ALPHA_10");
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(A.Compare(B));
	}
}
BENCHMARK(BM_NameCompare);
} // namespace
