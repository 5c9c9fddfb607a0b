/*
 * Computes SHA-256 digests of memory and of files, and checks its own arithmetic against known
 * digests. Bytes go through Update, which gathers them into 64-byte blocks and hands those to
 * VandrelSha256Blocks; Finish then pads the message through the same Update, and ToDigestText
 * writes the result as hex. A context serves one message, in that order. HashFile asks for the
 * self-test verdict before it opens anything, while HexDigest and the functions below it do not,
 * because the self-test itself is built on them.
 */
#include "VandrelSha256.h"

#include "HAL/FileManager.h"
#include "Misc/Char.h"
#include "Serialization/Archive.h"
#include "VandrelNetLog.h"
#include "VandrelSha256Blocks.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A multiple of the block size (4096 blocks of 64 bytes), so full reads leave nothing waiting in
// the context and are compressed straight from the read buffer.
constexpr int64 ReadBlockBytes = 262144;

// The test's overrides for PassesKnownAnswerTest: 0 none, 1 pass, 2 fail.
std::atomic<int> KnownAnswerOverride{0};

// Runs while the static in PassesKnownAnswerTest is being initialised, so nothing called from here
// may ask for that verdict. It exercises whichever compression routine this processor gets.
bool RunKnownAnswerTest()
{
	static const TCHAR* const EmptyDigest =
	    TEXT("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	static const TCHAR* const AbcDigest =
	    TEXT("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
	static const TCHAR* const TwoBlockDigest =
	    TEXT("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
	static const TCHAR* const ThousandADigest =
	    TEXT("41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");

	const auto Matches = [](const FString& Digest, const TCHAR* Expected)
	{ return Digest.Equals(FString(Expected), ESearchCase::IgnoreCase); };

	if (!Matches(VandrelSha256::HexDigest(nullptr, 0), EmptyDigest))
	{
		return false;
	}
	const uint8 Abc[] = {'a', 'b', 'c'};
	if (!Matches(VandrelSha256::HexDigest(Abc, 3), AbcDigest))
	{
		return false;
	}
	// Fed in two pieces, so the buffered path and a length field that spills
	// into a second block are both taken.
	const char* const TwoBlock = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
	// The message has 56 bytes, so Finish adds 64 bytes of padding and 8 of length: 128 bytes, or
	// two blocks.
	FVandrelSha256Context Context;
	VandrelSha256::Update(Context, reinterpret_cast<const uint8*>(TwoBlock), 3);
	VandrelSha256::Update(Context, reinterpret_cast<const uint8*>(TwoBlock) + 3, 53);
	if (!Matches(VandrelSha256::ToDigestText(VandrelSha256::Finish(Context)), TwoBlockDigest))
	{
		return false;
	}
	// 1000 bytes make 15 whole blocks in a single Compress call and leave 40 bytes over, which
	// covers the multi-block path.
	const std::vector<uint8> ThousandA(1000, 0x61);
	return Matches(VandrelSha256::HexDigest(ThousandA.data(), 1000), ThousandADigest);
}
} // namespace

FVandrelSha256Context::FVandrelSha256Context()
    : State{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}
{
}

namespace VandrelSha256
{
void Update(FVandrelSha256Context& Context, const uint8* Bytes, int64 Length)
{
	// This return comes before Bytes is touched, which is what lets HexDigest take a null pointer
	// with length 0.
	if (Length <= 0)
	{
		return;
	}
	Context.TotalBytes += static_cast<uint64>(Length);
	if (Context.BlockBytes > 0)
	{
		// With 60 bytes waiting and 10 arriving, 4 complete the block and the other 6 become the
		// start of the next one.
		const int64 Room = 64 - Context.BlockBytes;
		const int64 Taken = std::min(Room, Length);
		std::memcpy(Context.Block + Context.BlockBytes, Bytes, static_cast<size_t>(Taken));
		Context.BlockBytes += static_cast<int32>(Taken);
		Bytes += Taken;
		Length -= Taken;
		// The input is used up and the block is still short, so it must not be compressed yet.
		if (Context.BlockBytes < 64)
		{
			return;
		}
		VandrelSha256Blocks::Compress(Context.State, Context.Block, 1);
		Context.BlockBytes = 0;
	}
	// Block is empty from here on, so the message order holds when whole blocks bypass it.
	const int64 WholeBlocks = Length / 64;
	if (WholeBlocks > 0)
	{
		VandrelSha256Blocks::Compress(Context.State, Bytes, WholeBlocks);
		Bytes += WholeBlocks * 64;
		Length -= WholeBlocks * 64;
	}
	if (Length > 0)
	{
		std::memcpy(Context.Block, Bytes, static_cast<size_t>(Length));
		Context.BlockBytes = static_cast<int32>(Length);
	}
}

FVandrelSha256Digest Finish(FVandrelSha256Context& Context)
{
	// Taken before the padding, because Update adds the padding bytes to TotalBytes as well.
	const uint64 Bits = Context.TotalBytes * 8;
	// 0x80, then zeros up to 56 modulo 64, then the length: a second block
	// when 56 or more bytes were waiting.
	uint8 Padding[72] = {0x80};
	// 3 waiting bytes get 53 of padding, and 56 get 64, the largest case, which fits in Padding.
	// Either way 8 bytes of the block stay free for the length.
	const int32 PadBytes = (Context.BlockBytes < 56 ? 56 : 120) - Context.BlockBytes;
	Update(Context, Padding, PadBytes);
	uint8 Length[8];
	for (int Index = 0; Index < 8; ++Index)
	{
		// Most significant byte first, as the standard requires: a 3-byte message has 24 bits, so
		// the last byte is 0x18 and the others are 0.
		Length[Index] = static_cast<uint8>(Bits >> (56 - 8 * Index));
	}
	Update(Context, Length, 8);
	if (Context.BlockBytes != 0)
	{
		UE_LOG(LogVandrelNet, Error, TEXT("patcher: SHA-256 padding did not land on a block boundary"));
	}

	FVandrelSha256Digest Digest;
	for (int Word = 0; Word < 8; ++Word)
	{
		for (int Byte = 0; Byte < 4; ++Byte)
		{
			Digest[static_cast<size_t>(4 * Word + Byte)] =
			    static_cast<uint8>(Context.State[Word] >> (24 - 8 * Byte));
		}
	}
	return Digest;
}

// Changes State only. The block is not added to TotalBytes, so Finish would not count it in the
// message length.
void Compress(FVandrelSha256Context& Context, const uint8* Block)
{
	VandrelSha256Blocks::Compress(Context.State, Block, 1);
}

FString ToDigestText(const FVandrelSha256Digest& Digest)
{
	static const TCHAR Hex[] = TEXT("0123456789abcdef");
	FString Text;
	Text.Reserve(64);
	for (const uint8 Byte : Digest)
	{
		Text.AppendChar(Hex[Byte >> 4]);
		Text.AppendChar(Hex[Byte & 0x0f]);
	}
	return Text;
}

FString HexDigest(const uint8* Bytes, int64 Length)
{
	FVandrelSha256Context Context;
	Update(Context, Bytes, Length);
	return ToDigestText(Finish(Context));
}

// OutDigest and OutSize are written only on success, and OutError only on failure.
bool HashFile(const FString& Path, FString& OutDigest, int64& OutSize, FString& OutError)
{
	if (!PassesKnownAnswerTest())
	{
		OutError = KnownAnswerFailure();
		return false;
	}
	const std::unique_ptr<FArchive> Reader(IFileManager::Get().CreateFileReader(*Path, FILEREAD_Silent));
	if (!Reader)
	{
		OutError = FString::Printf(TEXT("could not open %s for reading"), *Path);
		return false;
	}
	const int64 Total = Reader->TotalSize();
	std::vector<uint8> Buffer(static_cast<size_t>(ReadBlockBytes));
	FVandrelSha256Context Context;
	// The size is taken once, before the loop. A file of 300000 bytes is read as 262144 and then
	// 37856; an empty file skips the loop and gets the digest of no bytes.
	for (int64 Done = 0; Done < Total;)
	{
		const int64 Count = std::min(ReadBlockBytes, Total - Done);
		Reader->Serialize(Buffer.data(), Count);
		// Serialize returns nothing, so the error flag must be tested before the buffer is hashed.
		// Done is still the offset where the failed read began.
		if (Reader->IsError())
		{
			OutError =
			    FString::Printf(TEXT("read error %lld bytes into %s"), static_cast<long long>(Done), *Path);
			return false;
		}
		Update(Context, Buffer.data(), Count);
		Done += Count;
	}
	OutDigest = ToDigestText(Finish(Context));
	OutSize = Total;
	return true;
}

bool PassesKnownAnswerTest()
{
	// A function-local static is initialised once, and other threads that arrive meanwhile wait
	// for it. The real test runs even under an override, so clearing the override brings its
	// verdict back.
	static const bool bVerdict = RunKnownAnswerTest();
	switch (KnownAnswerOverride.load())
	{
	case 1:
		return true;
	case 2:
		return false;
	default:
		return bVerdict;
	}
}

const TCHAR* KnownAnswerFailure()
{
	return TEXT("the SHA-256 implementation failed its own known-answer test, so nothing can be verified");
}

bool IsDigestText(const FString& Text)
{
	if (Text.Len() != 64)
	{
		return false;
	}
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		if (!FChar::IsHexDigit(Text[Index]))
		{
			return false;
		}
	}
	return true;
}

void OverrideKnownAnswerForTests(bool bVerdict)
{
	// A forced failure is stored as 2 because 0 already means that there is no override.
	KnownAnswerOverride.store(bVerdict ? 1 : 2);
}

void ClearKnownAnswerOverrideForTests()
{
	KnownAnswerOverride.store(0);
}
} // namespace VandrelSha256
