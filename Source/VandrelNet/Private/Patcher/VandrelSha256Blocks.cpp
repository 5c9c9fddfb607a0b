/*
 * Runs the SHA-256 compression function over whole 64-byte blocks, updating the eight state words
 * in place. Compress picks the x86 SHA instructions when the processor has them and the plain C++
 * rounds otherwise; both routes must produce the same state, since callers cannot tell which one
 * ran. Padding and partial blocks are left to the caller. Beyond the state passed in, the routines
 * share only the constant table and a processor check that is made once.
 */
#include "VandrelSha256Blocks.h"

#if defined(__x86_64__) || defined(__i386__)
// Depends on macros that GCC and Clang define. A compiler that defines neither takes the portable
// route, even on an x86 processor.
#define VANDREL_SHA256_X86 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define VANDREL_SHA256_X86 0
#endif

namespace VandrelSha256Blocks
{
// One constant per round, in round order. Portable takes them singly, while the x86 rounds load
// four from 4 * Group, so group 15 uses entries 60 to 63.
const uint32 RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

namespace
{
// Bits must be 1 to 31, because a shift by 0 would make the other shift 32, which is undefined for
// a 32-bit value. The callers here use 2 to 25.
inline uint32 RotateRight(uint32 Value, int Bits)
{
	return (Value >> Bits) | (Value << (32 - Bits));
}

// Built byte by byte, so neither the address alignment nor the byte order of the machine matters:
// 61 62 63 80 becomes 0x61626380. Widening before the shift keeps the top byte out of a signed
// int.
inline uint32 ReadBigEndian(const uint8* Bytes)
{
	return (uint32(Bytes[0]) << 24) | (uint32(Bytes[1]) << 16) | (uint32(Bytes[2]) << 8) | uint32(Bytes[3]);
}
} // namespace

void Portable(uint32 State[8], const uint8* Data, int64 Blocks)
{
	uint32 Schedule[64];
	for (int64 Block = 0; Block < Blocks; ++Block, Data += 64)
	{
		for (int Index = 0; Index < 16; ++Index)
		{
			Schedule[Index] = ReadBigEndian(Data + 4 * Index);
		}
		// Each word needs those 16, 15, 7 and 2 places before it, so the words must be made in
		// rising order. Word 16 comes from words 0, 1, 9 and 14. The sums wrap modulo 2^32, as the
		// algorithm requires.
		for (int Index = 16; Index < 64; ++Index)
		{
			const uint32 Early = Schedule[Index - 15];
			const uint32 Late = Schedule[Index - 2];
			const uint32 Sigma0 = RotateRight(Early, 7) ^ RotateRight(Early, 18) ^ (Early >> 3);
			const uint32 Sigma1 = RotateRight(Late, 17) ^ RotateRight(Late, 19) ^ (Late >> 10);
			Schedule[Index] = Schedule[Index - 16] + Sigma0 + Schedule[Index - 7] + Sigma1;
		}

		// Working copies, because the state from before the rounds is still needed for the
		// additions at the end of the block.
		uint32 A = State[0], B = State[1], C = State[2], D = State[3];
		uint32 E = State[4], F = State[5], G = State[6], H = State[7];
		for (int Round = 0; Round < 64; ++Round)
		{
			const uint32 Sum1 = RotateRight(E, 6) ^ RotateRight(E, 11) ^ RotateRight(E, 25);
			const uint32 Choice = (E & F) ^ (~E & G);
			const uint32 First = H + Sum1 + Choice + RoundConstants[Round] + Schedule[Round];
			const uint32 Sum0 = RotateRight(A, 2) ^ RotateRight(A, 13) ^ RotateRight(A, 22);
			const uint32 Majority = (A & B) ^ (A & C) ^ (B & C);
			const uint32 Second = Sum0 + Majority;
			// The shift runs from H back to A so that each variable is read before it is
			// overwritten; E must take D before D takes C.
			H = G;
			G = F;
			F = E;
			E = D + First;
			D = C;
			C = B;
			B = A;
			A = First + Second;
		}
		State[0] += A;
		State[1] += B;
		State[2] += C;
		State[3] += D;
		State[4] += E;
		State[5] += F;
		State[6] += G;
		State[7] += H;
	}
}

#if VANDREL_SHA256_X86

bool HasShaInstructions()
{
	// The processor is asked once, on the first call, and the answer is kept for the life of the
	// process.
	static const bool bHas = []
	{
		unsigned A = 0, B = 0, C = 0, D = 0;
		if (!__get_cpuid(1, &A, &B, &C, &D))
		{
			return false;
		}
		// Both bits are taken out of C here because the next query overwrites it.
		const bool bSsse3 = (C & (1u << 9)) != 0;
		const bool bSse41 = (C & (1u << 19)) != 0;
		if (!__get_cpuid_count(7, 0, &A, &B, &C, &D))
		{
			return false;
		}
		// All three features are required, since WithShaInstructions is compiled for exactly that
		// set.
		const bool bSha = (B & (1u << 29)) != 0;
		return bSsse3 && bSse41 && bSha;
	}();
	return bHas;
}

namespace
{
// Four rounds: the two halves of the message words plus constants go through
// the two-round instruction in turn.
#define VANDREL_SHA256_ROUNDS(Words, Group)                                                                  \
	Message = _mm_add_epi32(                                                                                 \
	    Words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&RoundConstants[4 * (Group)])));             \
	StateCdgh = _mm_sha256rnds2_epu32(StateCdgh, StateAbef, Message);                                        \
	Message = _mm_shuffle_epi32(Message, 0x0E);                                                              \
	StateAbef = _mm_sha256rnds2_epu32(StateAbef, StateCdgh, Message)

// The next four message words from the four before them: Next (which already
// had its first step) gains the words that straddle Previous and Current,
// then its second step with Current.
#define VANDREL_SHA256_EXTEND(Next, Current, Previous)                                                       \
	Next = _mm_add_epi32(Next, _mm_alignr_epi8(Current, Previous, 4));                                       \
	Next = _mm_sha256msg2_epu32(Next, Current)
} // namespace

// The target attribute enables these instructions for this function alone, without a build flag.
// It must run only after HasShaInstructions has answered true; on another processor it would stop
// with an illegal instruction.
__attribute__((target("sha,sse4.1,ssse3"))) void WithShaInstructions(uint32 State[8], const uint8* Data,
                                                                     int64 Blocks)
{
	// Reverses the bytes inside each 32-bit lane, the vector form of ReadBigEndian: 61 62 63 80
	// loads as 0x61626380.
	const __m128i ByteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);

	// The instructions keep the words as A B E F and C D G H.
	__m128i Low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&State[0]));
	__m128i StateCdgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&State[4]));
	// Lanes from lowest to highest: A B C D becomes B A D C, and E F G H becomes H G F E. The
	// align then gives F E B A and the blend H G D C, which read from the top are A B E F and C D
	// G H.
	Low = _mm_shuffle_epi32(Low, 0xB1);
	StateCdgh = _mm_shuffle_epi32(StateCdgh, 0x1B);
	__m128i StateAbef = _mm_alignr_epi8(Low, StateCdgh, 8);
	StateCdgh = _mm_blend_epi16(StateCdgh, Low, 0xF0);

	for (int64 Block = 0; Block < Blocks; ++Block, Data += 64)
	{
		const __m128i SavedAbef = StateAbef;
		const __m128i SavedCdgh = StateCdgh;
		__m128i Message;

		__m128i Words0 =
		    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + 0)), ByteSwap);
		// Each two-round instruction returns the new A B E F, and the old A B E F serves as the
		// new C D G H. Between the two calls in the macro StateCdgh therefore holds A B E F; the
		// second call puts both names right again.
		VANDREL_SHA256_ROUNDS(Words0, 0);

		__m128i Words1 =
		    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + 16)), ByteSwap);
		VANDREL_SHA256_ROUNDS(Words1, 1);
		// Adds the small sigma of words 1 to 4 to words 0 to 3. It needs Words1 for word 4, and it
		// must follow the rounds of group 0 because it overwrites the plain words.
		Words0 = _mm_sha256msg1_epu32(Words0, Words1);

		__m128i Words2 =
		    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + 32)), ByteSwap);
		VANDREL_SHA256_ROUNDS(Words2, 2);
		Words1 = _mm_sha256msg1_epu32(Words1, Words2);

		__m128i Words3 =
		    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + 48)), ByteSwap);
		VANDREL_SHA256_ROUNDS(Words3, 3);
		// Words0 turns into words 16 to 19: the align supplies words 9 to 12, and the last step
		// adds the sigma of words 14 to 17, working out 16 and 17 on the way.
		VANDREL_SHA256_EXTEND(Words0, Words3, Words2);
		// Has to come after the extension above, which still reads words 9 to 11 from Words2 in
		// their plain form.
		Words2 = _mm_sha256msg1_epu32(Words2, Words3);

		// Groups 4 to 12 each extend the schedule by one group and start the
		// group after it.
		VANDREL_SHA256_ROUNDS(Words0, 4);
		// The four registers work as a ring. After group 4 has used words 16 to 19, Words1 becomes
		// words 20 to 23 and the next line starts words 28 to 31 in Words3.
		VANDREL_SHA256_EXTEND(Words1, Words0, Words3);
		Words3 = _mm_sha256msg1_epu32(Words3, Words0);
		VANDREL_SHA256_ROUNDS(Words1, 5);
		VANDREL_SHA256_EXTEND(Words2, Words1, Words0);
		Words0 = _mm_sha256msg1_epu32(Words0, Words1);
		VANDREL_SHA256_ROUNDS(Words2, 6);
		VANDREL_SHA256_EXTEND(Words3, Words2, Words1);
		Words1 = _mm_sha256msg1_epu32(Words1, Words2);
		VANDREL_SHA256_ROUNDS(Words3, 7);
		VANDREL_SHA256_EXTEND(Words0, Words3, Words2);
		Words2 = _mm_sha256msg1_epu32(Words2, Words3);
		VANDREL_SHA256_ROUNDS(Words0, 8);
		VANDREL_SHA256_EXTEND(Words1, Words0, Words3);
		Words3 = _mm_sha256msg1_epu32(Words3, Words0);
		VANDREL_SHA256_ROUNDS(Words1, 9);
		VANDREL_SHA256_EXTEND(Words2, Words1, Words0);
		Words0 = _mm_sha256msg1_epu32(Words0, Words1);
		VANDREL_SHA256_ROUNDS(Words2, 10);
		VANDREL_SHA256_EXTEND(Words3, Words2, Words1);
		Words1 = _mm_sha256msg1_epu32(Words1, Words2);
		VANDREL_SHA256_ROUNDS(Words3, 11);
		VANDREL_SHA256_EXTEND(Words0, Words3, Words2);
		Words2 = _mm_sha256msg1_epu32(Words2, Words3);
		VANDREL_SHA256_ROUNDS(Words0, 12);
		VANDREL_SHA256_EXTEND(Words1, Words0, Words3);
		// The last first step that is needed: it prepares words 60 to 63, which the extension
		// before group 15 completes.
		Words3 = _mm_sha256msg1_epu32(Words3, Words0);

		// The last three groups need no words beyond round 63.
		VANDREL_SHA256_ROUNDS(Words1, 13);
		VANDREL_SHA256_EXTEND(Words2, Words1, Words0);
		VANDREL_SHA256_ROUNDS(Words2, 14);
		VANDREL_SHA256_EXTEND(Words3, Words2, Words1);
		VANDREL_SHA256_ROUNDS(Words3, 15);

		StateAbef = _mm_add_epi32(StateAbef, SavedAbef);
		StateCdgh = _mm_add_epi32(StateCdgh, SavedCdgh);
	}

	// Undoes the packing from the top of the function. The shuffles give A B E F and G H C D from
	// the lowest lane up; the blend then joins A B C D and the align E F G H.
	const __m128i Feba = _mm_shuffle_epi32(StateAbef, 0x1B);
	const __m128i Dchg = _mm_shuffle_epi32(StateCdgh, 0xB1);
	_mm_storeu_si128(reinterpret_cast<__m128i*>(&State[0]), _mm_blend_epi16(Feba, Dchg, 0xF0));
	_mm_storeu_si128(reinterpret_cast<__m128i*>(&State[4]), _mm_alignr_epi8(Dchg, Feba, 8));
}

#undef VANDREL_SHA256_ROUNDS
#undef VANDREL_SHA256_EXTEND

#else

bool HasShaInstructions()
{
	return false;
}

// Keeps the same function available on other processors, with the same result. Compress does not
// reach it here, because HasShaInstructions answers false.
void WithShaInstructions(uint32 State[8], const uint8* Data, int64 Blocks)
{
	Portable(State, Data, Blocks);
}

#endif

// With zero blocks either route leaves State as it was.
void Compress(uint32 State[8], const uint8* Data, int64 Blocks)
{
	if (HasShaInstructions())
	{
		WithShaInstructions(State, Data, Blocks);
	}
	else
	{
		Portable(State, Data, Blocks);
	}
}
} // namespace VandrelSha256Blocks
