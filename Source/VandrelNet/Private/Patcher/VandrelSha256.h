#pragma once

// The patcher's own SHA-256 (FIPS 180-4). No digest is trusted until this code
// has passed its known-answer test in the running process; the verdict is
// taken once and kept. Digests travel as digest text: the 32 bytes first to
// last, each as two lower-case hex digits, the form the release manifest
// compares.
//
// A context belongs to whoever hashes and is never shared between threads;
// HashFile runs on the thread pool, each call with its own context, buffer and
// reader. The one shared thing is the test verdict, written once.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <array>

using FVandrelSha256Digest = std::array<uint8, 32>;

// The running state of one hash.
struct FVandrelSha256Context
{
	// The hash value, from SHA-256's initial value.
	uint32 State[8];
	uint8 Block[64] = {};
	// 0 to 63 between calls.
	int32 BlockBytes = 0;
	uint64 TotalBytes = 0;

	FVandrelSha256Context();
};

namespace VandrelSha256
{
// Feeds Length bytes: tops up a partly filled block first, compresses whole
// blocks straight from Bytes, keeps the rest.
void Update(FVandrelSha256Context& Context, const uint8* Bytes, int64 Length);
// Pads, appends the length in bits and answers the digest. The context is
// spent afterwards.
FVandrelSha256Digest Finish(FVandrelSha256Context& Context);
// One 64-byte block through the compression function.
void Compress(FVandrelSha256Context& Context, const uint8* Block);
// The digest text of a whole buffer.
FString HexDigest(const uint8* Bytes, int64 Length);
// The digest text of 32 digest bytes.
FString ToDigestText(const FVandrelSha256Digest& Digest);

// Hashes a file in 256 KiB reads. True with its digest text and size; false
// with the sentence that says why ("could not open %s for reading", "read
// error %lld bytes into %s", or the known-answer test's failure). The file is
// closed on every way out.
bool HashFile(const FString& Path, FString& OutDigest, int64& OutSize, FString& OutError);

// This process's known-answer verdict, computed on the first call.
bool PassesKnownAnswerTest();
// The sentence every hash fails with once the test has failed.
const TCHAR* KnownAnswerFailure();

// Exactly 64 characters, each a hex digit of either case.
bool IsDigestText(const FString& Text);

// For tests only: answer Verdict from PassesKnownAnswerTest until Clear.
// Nothing in the game calls these.
void OverrideKnownAnswerForTests(bool bVerdict);
void ClearKnownAnswerOverrideForTests();
} // namespace VandrelSha256
