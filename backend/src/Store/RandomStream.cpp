#include "RandomStream.h"

#include <cstdio>

namespace VandrelBackend
{
namespace
{
// SplitMix64: every position of the stream is a pure function of seed and position.
uint64_t Mix(uint64_t Value)
{
	Value += 0x9e3779b97f4a7c15ULL;
	Value = (Value ^ (Value >> 30)) * 0xbf58476d1ce4e5b9ULL;
	Value = (Value ^ (Value >> 27)) * 0x94d049bb133111ebULL;
	return Value ^ (Value >> 31);
}
} // namespace

uint64_t FRandomStream::Next()
{
	return Mix(Seed ^ Mix(Position++));
}

uint64_t FRandomStream::Below(uint64_t Bound)
{
	if (Bound == 0)
	{
		return 0;
	}
	// Rejection keeps the draw uniform for bounds that do not divide 2^64.
	const uint64_t Limit = UINT64_MAX - UINT64_MAX % Bound;
	uint64_t Value = Next();
	while (Value >= Limit)
	{
		Value = Next();
	}
	return Value % Bound;
}

std::string FRandomStream::Uuid()
{
	const uint64_t High = (Next() & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
	const uint64_t Low = (Next() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
	char Text[37];
	std::snprintf(Text, sizeof(Text), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(High >> 32),
	              static_cast<unsigned>((High >> 16) & 0xffff), static_cast<unsigned>(High & 0xffff),
	              static_cast<unsigned>(Low >> 48), static_cast<unsigned long long>(Low & 0xffffffffffffULL));
	return Text;
}
} // namespace VandrelBackend
