#pragma once

#include "CoreTypes.h"

// The engine's CRC-based hashes. Both are reproduced bit for bit, since stored
// and shared values (save phases, checksums) depend on them.
struct FCrc
{
	// The standard CRC-32 (reflected polynomial 0xEDB88320, initial and final
	// inversion) of Length bytes, continued from Crc.
	static uint32 MemCrc32(const void* Data, int64 Length, uint32 Crc = 0);

	// The engine's ASCII-case-insensitive string hash: per UTF-16 unit, a-z is
	// folded to A-Z, then the low byte and the high byte are fed through the
	// most-significant-bit-first CRC-32 table of 0x04C11DB7 with a right-shifting
	// update and no inversion. An empty or null text hashes to 0.
	static uint32 Strihash_DEPRECATED(const TCHAR* Text);
	static uint32 Strihash_DEPRECATED(int32 Length, const TCHAR* Text);
};
