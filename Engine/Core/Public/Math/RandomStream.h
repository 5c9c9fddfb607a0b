#pragma once

#include "CoreTypes.h"

// The engine's seeded random stream, bit for bit: a 32-bit linear congruential
// generator (Seed = Seed * 196314165 + 907633515) whose fraction is the float
// with mantissa bits Seed >> 9 in [1, 2), minus 1. Every draw advances once.
class FRandomStream
{
public:
	FRandomStream() = default;
	explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

	// Sets both the initial and the current seed.
	void Initialize(int32 InSeed)
	{
		InitialSeed = InSeed;
		Seed = static_cast<uint32>(InSeed);
	}
	// Back to the initial seed.
	void Reset() { Seed = static_cast<uint32>(InitialSeed); }

	int32 GetInitialSeed() const { return InitialSeed; }
	int32 GetCurrentSeed() const { return static_cast<int32>(Seed); }

	// In [0, 1), single precision.
	float GetFraction();
	float FRand() { return GetFraction(); }
	uint32 GetUnsignedInt();

	// Min + truncate(fraction * (Max - Min + 1)); Min without a draw when Max < Min.
	int32 RandRange(int32 Min, int32 Max);
	// truncate(fraction * A) in [0, A); 0 without a draw when A <= 0.
	int32 RandHelper(int32 A);
	// Min + (Max - Min) * fraction.
	float FRandRange(float Min, float Max) { return Min + (Max - Min) * GetFraction(); }

private:
	void MutateSeed() { Seed = Seed * 196314165u + 907633515u; }

	int32 InitialSeed = 0;
	uint32 Seed = 0;
};
