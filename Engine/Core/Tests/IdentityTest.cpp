/*
 * Compares GUID text, CRC, SHA-1, Base64 and the seeded random stream with known answers, so code
 * that merely agrees with itself still fails. The text formats are tested in both directions:
 * accepted text must give back the original value, and refused text must leave the output variable
 * as it was. Results pass through Utf8 before they are compared, which makes letter case count.
 */
#include "Math/RandomStream.h"
#include "Misc/Base64.h"
#include "Misc/Crc.h"
#include "Misc/Guid.h"
#include "Misc/SecureHash.h"

#include "ExactText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

TEST(Guid, TextFormsOfOneGuid)
{
	// The words at both ends start with a zero and the digits include letters, so lost padding or
	// wrong case shows in the text.
	const FGuid Guid(0x0123ABCDu, 0x4567EF01u, 0x89ABCDEFu, 0x01234567u);
	struct FCase
	{
		EGuidFormats Format;
		const char* Expected;
	};
	const FCase Cases[] = {
	    {EGuidFormats::Digits, "0123ABCD4567EF0189ABCDEF01234567"},
	    {EGuidFormats::DigitsLower, "0123abcd4567ef0189abcdef01234567"},
	    {EGuidFormats::DigitsWithHyphens, "0123ABCD-4567-EF01-89AB-CDEF01234567"},
	    {EGuidFormats::DigitsWithHyphensLower, "0123abcd-4567-ef01-89ab-cdef01234567"},
	    {EGuidFormats::DigitsWithHyphensInBraces, "{0123ABCD-4567-EF01-89AB-CDEF01234567}"},
	    {EGuidFormats::DigitsWithHyphensInParentheses, "(0123ABCD-4567-EF01-89AB-CDEF01234567)"},
	    {EGuidFormats::HexValuesInBraces,
	     "{0x0123abcd,0x4567,0xef01,{0x89,0xab,0xcd,0xef,0x01,0x23,0x45,0x67}}"},
	    {EGuidFormats::UniqueObjectGuid, "0123ABCD-4567EF01-89ABCDEF-01234567"},
	};
	for (const FCase& Case : Cases)
	{
		const FString Text = Guid.ToString(Case.Format);
		EXPECT_EQ(Utf8(Text), Case.Expected);
		// Parse has to work out the layout by itself, while ParseExact is told which one to
		// expect; both must read what ToString wrote.
		FGuid Parsed;
		EXPECT_TRUE(FGuid::Parse(Text, Parsed)) << Case.Expected;
		EXPECT_EQ(Parsed, Guid) << Case.Expected;
		EXPECT_TRUE(FGuid::ParseExact(Text, Case.Format, Parsed)) << Case.Expected;
	}
	// These two forms are checked by length and round trip. At 6 bits a character 128 bits need 22
	// characters, as 21 hold only 126; base 36 needs 25, as 24 hold about 124 bits.
	for (EGuidFormats Format : {EGuidFormats::Short, EGuidFormats::Base36Encoded})
	{
		const FString Text = Guid.ToString(Format);
		EXPECT_EQ(Text.Len(), Format == EGuidFormats::Short ? 22 : 25);
		FGuid Parsed;
		EXPECT_TRUE(FGuid::Parse(Text, Parsed)) << Utf8(Text);
		EXPECT_EQ(Parsed, Guid) << Utf8(Text);
	}
	// The largest 128-bit value uses all 25 digits, so a lost carry or a dropped leading digit
	// would show.
	EXPECT_EQ(
	    Utf8(FGuid(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu).ToString(EGuidFormats::Base36Encoded)),
	    "F5LXX1ZZ5PNORYNQGLHZMSP33");
}

TEST(Guid, StrictParseRefusesEverythingElse)
{
	// Mostly near misses: one digit too few or too many, spaces at either end, wrong separators, a
	// G among the digits, a brace closed by a parenthesis. The plus sign matters because common
	// number parsers accept one.
	const char16_t* Refused[] = {
	    u"",
	    u"0123ABCD-4567-EF01-89AB-CDEF0123456",
	    u"0123ABCD-4567-EF01-89AB-CDEF012345678",
	    u" 0123ABCD-4567-EF01-89AB-CDEF01234567",
	    u"0123ABCD-4567-EF01-89AB-CDEF01234567 ",
	    u"0123ABCD_4567_EF01_89AB_CDEF01234567",
	    u"0123ABCG-4567-EF01-89AB-CDEF01234567",
	    u"{0123ABCD-4567-EF01-89AB-CDEF01234567)",
	    u"0123ABCD4567EF0189ABCDEF0123456Z",
	    u"+123ABCD-4567-EF01-89AB-CDEF01234567",
	    u"not a guid at all",
	};
	for (const char16_t* Text : Refused)
	{
		// Starts with a recognisable value so that even a partly written result is noticed.
		FGuid Parsed(1, 2, 3, 4);
		EXPECT_FALSE(FGuid::Parse(FString(Text), Parsed)) << Utf8(FString(Text));
		EXPECT_EQ(Parsed, FGuid(1, 2, 3, 4)) << "a refused text leaves the output alone";
	}
	FGuid Parsed;
	EXPECT_TRUE(FGuid::ParseExact(FString(TEXT("0123abcd-4567-ef01-89ab-cdef01234567")),
	                              EGuidFormats::DigitsWithHyphens, Parsed))
	    << "either case";
	// Parse accepts these digits without hyphens, but ParseExact holds to the layout it was given.
	EXPECT_FALSE(FGuid::ParseExact(FString(TEXT("0123ABCD4567EF0189ABCDEF01234567")),
	                               EGuidFormats::DigitsWithHyphens, Parsed));
}

TEST(Guid, NewGuidsAreValidAndDistinct)
{
	// A set drops repeats, so it reaches 1000 only if no two GUIDs were equal.
	std::set<std::string> Seen;
	for (int Index = 0; Index < 1000; ++Index)
	{
		const FGuid Guid = FGuid::NewGuid();
		EXPECT_TRUE(Guid.IsValid());
		Seen.insert(Utf8(Guid.ToString(EGuidFormats::DigitsWithHyphens)));
	}
	EXPECT_EQ(Seen.size(), 1000u);
	FGuid Guid = FGuid::NewGuid();
	Guid.Invalidate();
	EXPECT_FALSE(Guid.IsValid());
	// Equal GUIDs must hash alike, or a hashed lookup would miss a key that is present.
	EXPECT_EQ(GetTypeHash(FGuid(1, 2, 3, 4)), GetTypeHash(FGuid(1, 2, 3, 4)));
}

TEST(Crc, CaseInsensitiveStringHashMatchesTheEngine)
{
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("abc")), 0xC05C9C7Bu);
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("ABC")), 0xC05C9C7Bu);
	// The overload with a length stops after 3 characters, so "abcdef" hashes like "abc".
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(3, TEXT("abcdef")), 0xC05C9C7Bu);
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("")), 0u);
	// Null is accepted and counts as empty text.
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(nullptr), 0u);
	// The low half of 0xC05C9C7B is 0x9C7B, which is 40059.
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("abc")) & 0xFFFF, 40059u);
	EXPECT_NE(FCrc::Strihash_DEPRECATED(TEXT("\u00e9")), FCrc::Strihash_DEPRECATED(TEXT("\u00c9")))
	    << "only ASCII letters fold";
}

TEST(Crc, MemCrc32IsTheStandardCrc32)
{
	// 0xCBF43926 is the published check value of CRC-32 for these nine digits.
	EXPECT_EQ(FCrc::MemCrc32("123456789", 9), 0xCBF43926u);
	EXPECT_EQ(FCrc::MemCrc32("", 0), 0u);
	// The inner call runs first and its result seeds the outer one, so data hashed in pieces gives
	// the same value as data hashed at once.
	EXPECT_EQ(FCrc::MemCrc32("6789", 4, FCrc::MemCrc32("12345", 5)), 0xCBF43926u)
	    << "continues a running value";
}

TEST(SHA1, KnownAnswers)
{
	struct FCase
	{
		std::string Input;
		const char* Digest;
	};
	// The lengths probe the padding. The third input has 56 bytes, which with the marker byte and
	// the 8-byte length makes 65 and spills into a second 64-byte block. A million bytes fill
	// exactly 15625 blocks, so the padding needs a block to itself.
	const FCase Cases[] = {
	    {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
	    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
	    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
	     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
	    {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
	};
	for (const FCase& Case : Cases)
	{
		const FSHAHash Hash = FSHA1::HashBuffer(Case.Input.data(), Case.Input.size());
		EXPECT_EQ(Utf8(Hash.ToLowerString()), Case.Digest);
	}
	FSHA1 Streamed;
	Streamed.Update(reinterpret_cast<const uint8*>("a"), 1);
	// The total must equal the digest of the three bytes "abc", so the text has to be hashed as
	// one byte per ASCII character and not as two-byte UTF-16 units.
	Streamed.UpdateWithString(TEXT("bc"), 2);
	// Closes the digest with its padding; the hash is read only after this.
	Streamed.Final();
	EXPECT_EQ(Utf8(Streamed.GetHash().ToString()), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Base64, EncodesWithPadding)
{
	struct FCase
	{
		const char* Plain;
		const char* Encoded;
	};
	// Lengths 0 to 6 cover every remainder modulo 3: one byte left over gives two padding signs,
	// two bytes give one, none gives no padding.
	const FCase Cases[] = {{"", ""},
	                       {"f", "Zg=="},
	                       {"fo", "Zm8="},
	                       {"foo", "Zm9v"},
	                       {"foob", "Zm9vYg=="},
	                       {"fooba", "Zm9vYmE="},
	                       {"foobar", "Zm9vYmFy"}};
	for (const FCase& Case : Cases)
	{
		const FString Encoded = FBase64::Encode(reinterpret_cast<const uint8*>(Case.Plain),
		                                        static_cast<uint32>(std::strlen(Case.Plain)));
		EXPECT_EQ(Utf8(Encoded), Case.Encoded);
		TArray<uint8> Decoded;
		ASSERT_TRUE(FBase64::Decode(Encoded, Decoded)) << Case.Encoded;
		EXPECT_EQ(std::string(Decoded.GetData(), Decoded.GetData() + Decoded.Num()), Case.Plain);
	}
	TArray<uint8> Bytes;
	// The counter is an int because a uint8 wraps from 255 to 0 and would never end the loop.
	for (int Value = 0; Value < 256; ++Value)
	{
		Bytes.Add(static_cast<uint8>(Value));
	}
	TArray<uint8> Back;
	ASSERT_TRUE(FBase64::Decode(FBase64::Encode(Bytes), Back));
	EXPECT_EQ(Back.Num(), 256);
	EXPECT_TRUE(std::equal(Bytes.GetData(), Bytes.GetData() + 256, Back.GetData()));
}

TEST(Base64, DecodeIsStrict)
{
	// Covers missing, misplaced and surplus padding, white space, and the "-" of the URL alphabet.
	// Zh== and Zm9= have correct shapes but leave non-zero bits in the part that is thrown away;
	// Zg== and Zm8= are the proper spellings.
	const char16_t* Refused[] = {u"Zg",   u"Zg=",  u"Z===", u"Zg==Zg==", u"Zm9v YmFy", u"Zm9v\nYmFy",
	                             u"Zm9-", u"Zh==", u"Zm9=", u"====",     u"Zm9vY==="};
	for (const char16_t* Text : Refused)
	{
		TArray<uint8> Decoded;
		Decoded.Add(7);
		EXPECT_FALSE(FBase64::Decode(FString(Text), Decoded)) << Utf8(FString(Text));
		EXPECT_EQ(Decoded.Num(), 1) << "a refused text leaves the output alone";
	}
}

TEST(RandomStream, MatchesTheEngineSequence)
{
	FRandomStream Stream(1);
	// Seed 1 -> 1*196314165+907633515 = 1103947680 = 0x41CD6BA0; fraction from mantissa 0x41CD6BA0 >> 9.
	const uint32 First = 1u * 196314165u + 907633515u;
	// Unsigned arithmetic wraps modulo 2^32, and the sequence relies on that wrap.
	const uint32 Second = First * 196314165u + 907633515u;
	// Places the top 23 bits of the seed in the mantissa of a float whose exponent is that of 1.0.
	// That gives a value from 1 up to but not including 2, and subtracting 1 moves it to [0, 1).
	// The first seed, 0x41CD6BA0, gives about 0.257.
	auto Fraction = [](uint32 Seed)
	{
		const uint32 Bits = 0x3F800000u | (Seed >> 9);
		float Value;
		// Copies the bits as they are; a cast would convert the number, and reading through
		// another pointer type breaks the aliasing rules.
		std::memcpy(&Value, &Bits, sizeof(Value));
		return Value - 1.0f;
	};
	EXPECT_EQ(Stream.GetFraction(), Fraction(First));
	// A draw advances the seed first and derives its result from the new one, so the current seed
	// is now First and the next raw draw is Second itself.
	EXPECT_EQ(Stream.GetCurrentSeed(), static_cast<int32>(First));
	EXPECT_EQ(Stream.GetUnsignedInt(), Second);
	EXPECT_EQ(Stream.GetInitialSeed(), 1);
	// Goes back to the initial seed of 1, so the first draw repeats.
	Stream.Reset();
	EXPECT_EQ(Stream.GetFraction(), Fraction(First));

	FRandomStream A(12345);
	FRandomStream B(12345);
	for (int Index = 0; Index < 100; ++Index)
	{
		const float Draw = A.GetFraction();
		EXPECT_EQ(Draw, B.GetFraction());
		EXPECT_GE(Draw, 0.0f);
		EXPECT_LT(Draw, 1.0f);
	}
	FRandomStream Range(7);
	// Has the same seed as Range, so it predicts each result as long as RandRange uses exactly one
	// draw.
	FRandomStream Mirror(7);
	for (int Index = 0; Index < 100; ++Index)
	{
		const int32 Value = Range.RandRange(3, 5);
		// Three values lie in 3 to 5. A fraction of 0.9 gives 2.7, cut to 2, and so 5; as the
		// fraction stays below 1, 6 cannot come up.
		EXPECT_EQ(Value, 3 + static_cast<int32>(Mirror.GetFraction() * 3.0f));
		EXPECT_GE(Value, 3);
		EXPECT_LE(Value, 5);
	}
	const int32 Before = Range.GetCurrentSeed();
	// With the bounds reversed the first argument is returned.
	EXPECT_EQ(Range.RandRange(5, 3), 5);
	EXPECT_EQ(Range.GetCurrentSeed(), Before) << "an empty range draws nothing";
}
