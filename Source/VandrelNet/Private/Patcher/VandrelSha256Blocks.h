#pragma once

// The SHA-256 compression function over whole 64-byte blocks, in two forms that
// give the same result: a portable one, and one on the processor's SHA
// instructions where it has them (x86 SHA extensions with SSSE3 and SSE4.1).
// The hash (VandrelSha256) takes the fast one when this processor can run it;
// both are here so that either can be checked on any machine that runs it.
//
// Stateless; any thread.

#include "CoreTypes.h"

namespace VandrelSha256Blocks
{
// The 64 round constants of SHA-256.
extern const uint32 RoundConstants[64];

// Runs Blocks blocks of Data (64 * Blocks bytes, words read big-endian)
// through the compression function, updating the eight hash words.
void Portable(uint32 State[8], const uint8* Data, int64 Blocks);

// Whether this processor has the instructions WithShaInstructions needs.
// Decided once per process.
bool HasShaInstructions();

// The same as Portable on the SHA instructions.
// REQUIRES: HasShaInstructions().
void WithShaInstructions(uint32 State[8], const uint8* Data, int64 Blocks);

// The fastest form this processor runs.
void Compress(uint32 State[8], const uint8* Data, int64 Blocks);
} // namespace VandrelSha256Blocks
