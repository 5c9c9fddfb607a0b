/*
 * Works out the timing and the verdicts of the periodic position save from its arguments alone;
 * nothing here keeps state between calls. The CRC table is built at compile time and feeds the
 * hash, which in turn feeds the phase. Judge and ShouldAdvanceBaseline take facts the caller has
 * already gathered.
 */
#include "VandrelPositionSave.h"

#include <array>
#include <cmath>

namespace
{
// The CRC-32 table of 0x04C11DB7 with the most significant bit first: entry i
// is the register after shifting the byte i, placed in the top byte, through
// eight steps.
constexpr std::array<uint32, 256> MakeCrcTable()
{
	std::array<uint32, 256> Table{};
	for (uint32 Byte = 0; Byte < 256; ++Byte)
	{
		uint32 Register = Byte << 24;
		for (int32 Step = 0; Step < 8; ++Step)
		{
			Register = (Register & 0x80000000u) != 0 ? (Register << 1) ^ 0x04C11DB7u : Register << 1;
		}
		Table[Byte] = Register;
	}
	return Table;
}
constexpr std::array<uint32, 256> CrcTable = MakeCrcTable();
static_assert(CrcTable[1] == 0x04C11DB7u);
} // namespace

namespace VandrelPositionSave
{
float RoundUpToTicks(float Interval, float Tick)
{
	// The negated comparisons also catch NaN, which gives 0.
	if (!(Interval > 0.0f) || !(Tick > 0.0f))
	{
		return 0.0f;
	}
	// Interval 40 with Tick 15 gives ceil(2.67) = 3 ticks, so 45.
	return std::ceil(Interval / Tick) * Tick;
}

int32 SlotsPerInterval(float Interval, float Tick)
{
	if (!(Interval > 0.0f) || !(Tick > 0.0f))
	{
		return 0;
	}
	const float Slots = std::floor(Interval / Tick);
	return Slots < 1.0f ? 1 : static_cast<int32>(Slots);
}

uint32 CaseInsensitiveCrc(const FString& Text)
{
	uint32 Hash = 0;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		uint32 Unit = static_cast<uint16>(Text[Index]);
		if (Unit >= 'a' && Unit <= 'z')
		{
			// Only ASCII letters fold: 'a' (97) becomes 'A' (65).
			Unit -= 32;
		}
		Hash = (Hash >> 8) ^ CrcTable[(Hash ^ (Unit & 0xFF)) & 0xFF];
		Hash = (Hash >> 8) ^ CrcTable[(Hash ^ (Unit >> 8)) & 0xFF];
	}
	return Hash;
}

float PhaseSeconds(const FString& CharacterId, float Interval)
{
	if (!(Interval > 0.0f))
	{
		return 0.0f;
	}
	// The share is at most 65535/65536, which keeps the phase below Interval.
	const float Share = static_cast<float>(CaseInsensitiveCrc(CharacterId) % 65536u) / 65536.0f;
	return Share * Interval;
}

EVandrelPositionSaveVerdict Judge(bool bTracked, bool bDue, bool bReadable, bool bHasBaseline, double Moved,
                                  double Threshold)
{
	if (!bTracked)
	{
		return EVandrelPositionSaveVerdict::FirstSample;
	}
	if (!bDue)
	{
		return EVandrelPositionSaveVerdict::NotDue;
	}
	if (!bReadable)
	{
		return EVandrelPositionSaveVerdict::NoPosition;
	}
	if (!bHasBaseline)
	{
		return EVandrelPositionSaveVerdict::Write;
	}
	// Moved counts only once a baseline exists; until then its value is ignored.
	return Moved >= Threshold ? EVandrelPositionSaveVerdict::Write : EVandrelPositionSaveVerdict::Unmoved;
}

bool ShouldAdvanceBaseline(EVandrelWriteVerdict Answer)
{
	return Answer == EVandrelWriteVerdict::Done;
}
} // namespace VandrelPositionSave
