/*
 * Derives fractions and integers from Seed, which MutateSeed advances before each draw.
 */
#include "Math/RandomStream.h"

#include <bit>

float FRandomStream::GetFraction()
{
	MutateSeed();
	// The top 23 bits become the mantissa of a float in [1, 2): Seed 0x80000000 gives 1.5, hence
	// 0.5.
	const uint32 Bits = 0x3F800000u | (Seed >> 9);
	return std::bit_cast<float>(Bits) - 1.0f;
}

uint32 FRandomStream::GetUnsignedInt()
{
	MutateSeed();
	return Seed;
}

int32 FRandomStream::RandHelper(int32 A)
{
	return A > 0 ? static_cast<int32>(GetFraction() * static_cast<float>(A)) : 0;
}

int32 FRandomStream::RandRange(int32 Min, int32 Max)
{
	// Computed in 64 bits because the full int32 span does not fit in int32.
	const int64 Range = static_cast<int64>(Max) - static_cast<int64>(Min) + 1;
	if (Range <= 0)
	{
		return Min;
	}
	return static_cast<int32>(Min + static_cast<int64>(GetFraction() * static_cast<float>(Range)));
}
