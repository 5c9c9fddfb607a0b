/*
 * Creates GUIDs and converts them to and from several text forms. A GUID is four 32-bit words,
 * treated throughout as one 128-bit number with A as the most significant word. Printing chooses a
 * layout by format, while Parse picks the format from the text length and leaves the checking to
 * ParseExact. The parsers fill the caller's GUID only after the whole text has been accepted.
 */
#include "Misc/Guid.h"

#include "Misc/Char.h"
#include "StringHelpers.h"

#include <cstdio>
#include <openssl/rand.h>
#include <random>
#include <string>

namespace
{
// Reads Count hex digits at Text[Offset].
bool ReadHex(std::u16string_view Text, size_t Offset, size_t Count, uint32& Out)
{
	// The range check comes first because the digits are indexed directly. Out is written only
	// when all Count digits are valid.
	if (Offset + Count > Text.size())
	{
		return false;
	}
	uint32 Value = 0;
	for (size_t Index = 0; Index < Count; ++Index)
	{
		const int32 Digit = FChar::DigitValue(Text[Offset + Index]);
		if (Digit >= 16)
		{
			return false;
		}
		Value = (Value << 4) | static_cast<uint32>(Digit);
	}
	Out = Value;
	return true;
}

bool Expect(std::u16string_view Text, size_t Offset, std::u16string_view Literal)
{
	// substr throws when Offset lies past the end, so callers check the total length before using
	// this.
	return Text.substr(Offset, Literal.size()) == Literal;
}

// A character's position is its 6-bit value, shared by ToShort and FromShort; reordering it would
// change the meaning of every stored short GUID.
const char ShortAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const char Base36Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void ToBytes(const FGuid& Guid, uint8 Bytes[16])
{
	const uint32 Words[4] = {Guid.A, Guid.B, Guid.C, Guid.D};
	for (int Word = 0; Word < 4; ++Word)
	{
		for (int Byte = 0; Byte < 4; ++Byte)
		{
			// Most significant byte first, whatever the machine's byte order: 0x11223344 gives 11
			// 22 33 44. FromBytes reverses exactly this.
			Bytes[Word * 4 + Byte] = static_cast<uint8>(Words[Word] >> (24 - 8 * Byte));
		}
	}
}

FGuid FromBytes(const uint8 Bytes[16])
{
	uint32 Words[4] = {};
	for (int Word = 0; Word < 4; ++Word)
	{
		for (int Byte = 0; Byte < 4; ++Byte)
		{
			Words[Word] = (Words[Word] << 8) | Bytes[Word * 4 + Byte];
		}
	}
	return FGuid(Words[0], Words[1], Words[2], Words[3]);
}

std::string ToShort(const FGuid& Guid)
{
	uint8 Bytes[16];
	ToBytes(Guid, Bytes);
	std::string Out;
	uint32 Buffer = 0;
	int Bits = 0;
	for (uint8 Byte : Bytes)
	{
		// Old bits fall off the top of Buffer, which is harmless because only the lowest Bits bits
		// are still waiting to be written.
		Buffer = (Buffer << 8) | Byte;
		Bits += 8;
		while (Bits >= 6)
		{
			Out += ShortAlphabet[(Buffer >> (Bits - 6)) & 0x3F];
			Bits -= 6;
		}
	}
	// 128 bits leave 2: written as the top of one more digit.
	Out += ShortAlphabet[(Buffer << (6 - Bits)) & 0x3F];
	return Out;
}

bool FromShort(std::u16string_view Text, FGuid& Out)
{
	if (Text.size() != 22)
	{
		return false;
	}
	uint8 Bytes[16] = {};
	int ByteIndex = 0;
	uint32 Buffer = 0;
	int Bits = 0;
	for (size_t Index = 0; Index < 22; ++Index)
	{
		const char16_t C = Text[Index];
		int Value = -1;
		for (int K = 0; K < 64; ++K)
		{
			if (ShortAlphabet[K] == C)
			{
				Value = K;
				break;
			}
		}
		if (Value < 0)
		{
			return false;
		}
		// Collects 6 bits per character and releases a byte whenever 8 are present. The 22
		// characters bring 132 bits: 16 bytes, with 4 bits left over.
		Buffer = (Buffer << 6) | static_cast<uint32>(Value);
		Bits += 6;
		if (Bits >= 8 && ByteIndex < 16)
		{
			Bytes[ByteIndex++] = static_cast<uint8>(Buffer >> (Bits - 8));
			Bits -= 8;
		}
	}
	// The last digit carries 2 bits of data; the other 4 must be zero.
	if ((Buffer & ((1u << Bits) - 1)) != 0)
	{
		// Refusing stray bits gives each GUID a single short spelling. The last character can only
		// be A, Q, g or w, whose values 0, 16, 32 and 48 have four low zero bits.
		return false;
	}
	Out = FromBytes(Bytes);
	return true;
}

// Divides the 128-bit number by 36 once per digit and fills the text from the right. 25 digits are
// needed because 36^24 is below 2^128; small values keep their leading zeros.
std::string ToBase36(const FGuid& Guid)
{
	uint32 Words[4] = {Guid.A, Guid.B, Guid.C, Guid.D};
	std::string Digits(25, '0');
	for (int Position = 24; Position >= 0; --Position)
	{
		uint64 Remainder = 0;
		for (uint32& Word : Words)
		{
			// Long division from the top word down. The remainder is at most 35, so the quotient
			// of each step fits in 32 bits.
			const uint64 Value = (Remainder << 32) | Word;
			Word = static_cast<uint32>(Value / 36);
			Remainder = Value % 36;
		}
		Digits[static_cast<size_t>(Position)] = Base36Alphabet[Remainder];
	}
	return Digits;
}

bool FromBase36(std::u16string_view Text, FGuid& Out)
{
	if (Text.size() != 25)
	{
		return false;
	}
	uint32 Words[4] = {};
	for (char16_t C : Text)
	{
		const int32 Digit = FChar::DigitValue(C);
		if (Digit >= 36)
		{
			return false;
		}
		// Multiplies the number so far by 36 and adds the digit, from the low word upwards: the
		// ending "11" gives 1 * 36 + 1 = 37.
		uint64 Carry = static_cast<uint64>(Digit);
		for (int Word = 3; Word >= 0; --Word)
		{
			const uint64 Value = static_cast<uint64>(Words[Word]) * 36 + Carry;
			Words[Word] = static_cast<uint32>(Value);
			Carry = Value >> 32;
		}
		// 25 digits can express more than 128 bits, so a carry out of the top word means that the
		// text is too large for a GUID.
		if (Carry != 0)
		{
			return false;
		}
	}
	Out = FGuid(Words[0], Words[1], Words[2], Words[3]);
	return true;
}

bool ParseHyphenated(std::u16string_view Text, FGuid& Out)
{
	uint32 A, B1, B2, C1, C2, D;
	// The length test stands first and guards the direct indexing after it. The final group of 12
	// digits is read in two parts, 4 for the low half of C and 8 for D.
	if (Text.size() != 36 || !ReadHex(Text, 0, 8, A) || Text[8] != u'-' || !ReadHex(Text, 9, 4, B1) ||
	    Text[13] != u'-' || !ReadHex(Text, 14, 4, B2) || Text[18] != u'-' || !ReadHex(Text, 19, 4, C1) ||
	    Text[23] != u'-' || !ReadHex(Text, 24, 4, C2) || !ReadHex(Text, 28, 8, D))
	{
		return false;
	}
	Out = FGuid(A, (B1 << 16) | B2, (C1 << 16) | C2, D);
	return true;
}
} // namespace

FGuid FGuid::NewGuid()
{
	uint8 Bytes[16];
	// The system random device stands in when OpenSSL cannot deliver random bytes.
	if (RAND_bytes(Bytes, sizeof(Bytes)) != 1)
	{
		std::random_device Device;
		for (uint8& Byte : Bytes)
		{
			Byte = static_cast<uint8>(Device());
		}
	}
	// Marks the GUID as version 4: the high half of byte 6 becomes 4, so A7 turns into 47. It
	// shows as the first digit of the third hyphenated group.
	Bytes[6] = static_cast<uint8>((Bytes[6] & 0x0F) | 0x40);
	// Sets the top two bits to the standard variant 10, so FF turns into BF. The other 122 bits
	// stay random.
	Bytes[8] = static_cast<uint8>((Bytes[8] & 0x3F) | 0x80);
	return FromBytes(Bytes);
}

FString FGuid::ToString(EGuidFormats Format) const
{
	// Must hold the longest form, HexValuesInBraces with 68 characters, plus the terminating zero.
	char Buffer[96];
	const bool bLower = Format == EGuidFormats::DigitsLower || Format == EGuidFormats::DigitsWithHyphensLower;
	switch (Format)
	{
	case EGuidFormats::Digits:
	case EGuidFormats::DigitsLower:
		std::snprintf(Buffer, sizeof(Buffer), bLower ? "%08x%08x%08x%08x" : "%08X%08X%08X%08X", A, B, C, D);
		break;
	case EGuidFormats::DigitsWithHyphens:
	case EGuidFormats::DigitsWithHyphensLower:
		std::snprintf(Buffer, sizeof(Buffer),
		              bLower ? "%08x-%04x-%04x-%04x-%04x%08x" : "%08X-%04X-%04X-%04X-%04X%08X", A, B >> 16,
		              B & 0xFFFF, C >> 16, C & 0xFFFF, D);
		break;
	case EGuidFormats::DigitsWithHyphensInBraces:
		std::snprintf(Buffer, sizeof(Buffer), "{%08X-%04X-%04X-%04X-%04X%08X}", A, B >> 16, B & 0xFFFF,
		              C >> 16, C & 0xFFFF, D);
		break;
	case EGuidFormats::DigitsWithHyphensInParentheses:
		std::snprintf(Buffer, sizeof(Buffer), "(%08X-%04X-%04X-%04X-%04X%08X)", A, B >> 16, B & 0xFFFF,
		              C >> 16, C & 0xFFFF, D);
		break;
	case EGuidFormats::HexValuesInBraces:
		std::snprintf(Buffer, sizeof(Buffer),
		              "{0x%08x,0x%04x,0x%04x,{0x%02x,0x%02x,0x%02x,0x%02x,0x%02x,0x%02x,0x%02x,0x%02x}}", A,
		              B >> 16, B & 0xFFFF, C >> 24, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF, D >> 24,
		              (D >> 16) & 0xFF, (D >> 8) & 0xFF, D & 0xFF);
		break;
	case EGuidFormats::UniqueObjectGuid:
		std::snprintf(Buffer, sizeof(Buffer), "%08X-%08X-%08X-%08X", A, B, C, D);
		break;
	case EGuidFormats::Short:
		// The short and base-36 forms return directly because they do not use Buffer.
		return Vandrel::Strings::FromAscii(ToShort(*this).c_str());
	case EGuidFormats::Base36Encoded:
		return Vandrel::Strings::FromAscii(ToBase36(*this).c_str());
	}
	return Vandrel::Strings::FromAscii(Buffer);
}

bool FGuid::Parse(const FString& GuidString, FGuid& OutGuid)
{
	const std::u16string_view Text = Vandrel::Strings::View(GuidString);
	// Each length belongs to one layout, except 38, where the first character decides between
	// braces and parentheses. A new format of an existing length would need a similar test.
	switch (Text.size())
	{
	case 32:
		return ParseExact(GuidString, EGuidFormats::Digits, OutGuid);
	case 36:
		return ParseExact(GuidString, EGuidFormats::DigitsWithHyphens, OutGuid);
	case 38:
		return Text.front() == u'{'
		           ? ParseExact(GuidString, EGuidFormats::DigitsWithHyphensInBraces, OutGuid)
		           : ParseExact(GuidString, EGuidFormats::DigitsWithHyphensInParentheses, OutGuid);
	case 35:
		return ParseExact(GuidString, EGuidFormats::UniqueObjectGuid, OutGuid);
	case 68:
		return ParseExact(GuidString, EGuidFormats::HexValuesInBraces, OutGuid);
	case 22:
		return ParseExact(GuidString, EGuidFormats::Short, OutGuid);
	case 25:
		return ParseExact(GuidString, EGuidFormats::Base36Encoded, OutGuid);
	default:
		return false;
	}
}

bool FGuid::ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid)
{
	const std::u16string_view Text = Vandrel::Strings::View(GuidString);
	FGuid Result;
	switch (Format)
	{
	// The upper and lower case formats share one branch, so the letter case asked for is not
	// enforced when parsing.
	case EGuidFormats::Digits:
	case EGuidFormats::DigitsLower:
		if (Text.size() != 32 || !ReadHex(Text, 0, 8, Result.A) || !ReadHex(Text, 8, 8, Result.B) ||
		    !ReadHex(Text, 16, 8, Result.C) || !ReadHex(Text, 24, 8, Result.D))
		{
			return false;
		}
		break;
	case EGuidFormats::DigitsWithHyphens:
	case EGuidFormats::DigitsWithHyphensLower:
		if (!ParseHyphenated(Text, Result))
		{
			return false;
		}
		break;
	case EGuidFormats::DigitsWithHyphensInBraces:
	case EGuidFormats::DigitsWithHyphensInParentheses:
	{
		const char16_t Open = Format == EGuidFormats::DigitsWithHyphensInBraces ? u'{' : u'(';
		const char16_t Close = Format == EGuidFormats::DigitsWithHyphensInBraces ? u'}' : u')';
		// The length is tested before front and back, which are undefined on empty text.
		if (Text.size() != 38 || Text.front() != Open || Text.back() != Close ||
		    !ParseHyphenated(Text.substr(1, 36), Result))
		{
			return false;
		}
		break;
	}
	case EGuidFormats::UniqueObjectGuid:
		if (Text.size() != 35 || !ReadHex(Text, 0, 8, Result.A) || Text[8] != u'-' ||
		    !ReadHex(Text, 9, 8, Result.B) || Text[17] != u'-' || !ReadHex(Text, 18, 8, Result.C) ||
		    Text[26] != u'-' || !ReadHex(Text, 27, 8, Result.D))
		{
			return false;
		}
		break;
	case EGuidFormats::HexValuesInBraces:
	{
		uint32 B1, B2, Bytes[8];
		if (Text.size() != 68 || !Expect(Text, 0, u"{0x") || !ReadHex(Text, 3, 8, Result.A) ||
		    !Expect(Text, 11, u",0x") || !ReadHex(Text, 14, 4, B1) || !Expect(Text, 18, u",0x") ||
		    !ReadHex(Text, 21, 4, B2) || !Expect(Text, 25, u",{"))
		{
			return false;
		}
		for (size_t Index = 0; Index < 8; ++Index)
		{
			// Each byte takes 5 characters, "0x", two digits and a separator. The last starts at
			// 27 + 35 = 62 and its inner brace is at 66, leaving 67 for the outer one.
			const size_t At = 27 + Index * 5;
			if (!Expect(Text, At, u"0x") || !ReadHex(Text, At + 2, 2, Bytes[Index]) ||
			    !Expect(Text, At + 4, Index < 7 ? u"," : u"}"))
			{
				return false;
			}
		}
		if (!Expect(Text, 67, u"}"))
		{
			return false;
		}
		Result.B = (B1 << 16) | B2;
		Result.C = (Bytes[0] << 24) | (Bytes[1] << 16) | (Bytes[2] << 8) | Bytes[3];
		Result.D = (Bytes[4] << 24) | (Bytes[5] << 16) | (Bytes[6] << 8) | Bytes[7];
		break;
	}
	case EGuidFormats::Short:
		if (!FromShort(Text, Result))
		{
			return false;
		}
		break;
	case EGuidFormats::Base36Encoded:
		if (!FromBase36(Text, Result))
		{
			return false;
		}
		break;
	}
	// The only write to OutGuid, so a failed parse leaves the caller's value unchanged.
	OutGuid = Result;
	return true;
}

uint32& FGuid::operator[](int32 Index)
{
	// No range check: any index other than 0, 1 or 2 yields D.
	return Index == 0 ? A : Index == 1 ? B : Index == 2 ? C : D;
}

uint32 FGuid::operator[](int32 Index) const
{
	return Index == 0 ? A : Index == 1 ? B : Index == 2 ? C : D;
}

uint32 GetTypeHash(const FGuid& Guid)
{
	uint32 Hash = Guid.A;
	for (uint32 Word : {Guid.B, Guid.C, Guid.D})
	{
		// Mixes each word's high half into its low half before adding it, so differences in the
		// upper bits also reach the low bits of the hash.
		Hash = Hash * 31u + (Word ^ (Word >> 16));
	}
	return Hash;
}
