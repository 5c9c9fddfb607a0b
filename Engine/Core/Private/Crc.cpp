/*
 * Computes two unrelated checksums from tables built at compile time: a CRC-32 over raw bytes, and
 * a string hash that ignores the case of ASCII letters. MemCrc32 uses the reflected table, while
 * both Strihash_DEPRECATED overloads feed their text through StrihashUnit and the forward table.
 */
#include "Misc/Crc.h"

#include <array>

namespace
{
// The forward table: entry i is i placed in the top byte and shifted through eight steps.
constexpr std::array<uint32, 256> MakeForwardTable()
{
	std::array<uint32, 256> Table{};
	for (uint32 Index = 0; Index < 256; ++Index)
	{
		uint32 Crc = Index << 24;
		for (int Bit = 0; Bit < 8; ++Bit)
		{
			Crc = (Crc & 0x80000000u) ? (Crc << 1) ^ 0x04C11DB7u : (Crc << 1);
		}
		Table[Index] = Crc;
	}
	return Table;
}

// Uses the bit-reversed form of the forward polynomial and tests the low bit, matching the right
// shift in MemCrc32.
constexpr std::array<uint32, 256> MakeReflectedTable()
{
	std::array<uint32, 256> Table{};
	for (uint32 Index = 0; Index < 256; ++Index)
	{
		uint32 Crc = Index;
		for (int Bit = 0; Bit < 8; ++Bit)
		{
			Crc = (Crc & 1u) ? (Crc >> 1) ^ 0xEDB88320u : (Crc >> 1);
		}
		Table[Index] = Crc;
	}
	return Table;
}

constexpr std::array<uint32, 256> ForwardTable = MakeForwardTable();
constexpr std::array<uint32, 256> ReflectedTable = MakeReflectedTable();
// Entry 1 starts as 0x01000000; seven shifts bring its bit to the top, and the eighth replaces it
// with the polynomial.
static_assert(ForwardTable[1] == 0x04C11DB7u);

// Only a to z are folded to upper case; other units pass unchanged.
uint32 StrihashUnit(uint32 Hash, TCHAR Unit)
{
	uint32 Folded =
	    (Unit >= u'a' && Unit <= u'z') ? static_cast<uint32>(Unit) - 32u : static_cast<uint32>(Unit);
	Hash = (Hash >> 8) ^ ForwardTable[(Hash ^ (Folded & 0xFFu)) & 0xFFu];
	Hash = (Hash >> 8) ^ ForwardTable[(Hash ^ (Folded >> 8)) & 0xFFu];
	return Hash;
}
} // namespace

uint32 FCrc::MemCrc32(const void* Data, int64 Length, uint32 Crc)
{
	const uint8* Bytes = static_cast<const uint8*>(Data);
	// Inverting on entry and on return lets calls be chained: pass the previous result as Crc to
	// continue over the next block. A Length of zero returns Crc unchanged.
	Crc = ~Crc;
	for (int64 Index = 0; Index < Length; ++Index)
	{
		Crc = (Crc >> 8) ^ ReflectedTable[(Crc ^ Bytes[Index]) & 0xFFu];
	}
	return ~Crc;
}

uint32 FCrc::Strihash_DEPRECATED(const TCHAR* Text)
{
	uint32 Hash = 0;
	if (Text)
	{
		for (; *Text; ++Text)
		{
			Hash = StrihashUnit(Hash, *Text);
		}
	}
	return Hash;
}

// Hashes Length units without stopping at a zero unit, unlike the overload above.
uint32 FCrc::Strihash_DEPRECATED(int32 Length, const TCHAR* Text)
{
	uint32 Hash = 0;
	for (int32 Index = 0; Text && Index < Length; ++Index)
	{
		Hash = StrihashUnit(Hash, Text[Index]);
	}
	return Hash;
}
