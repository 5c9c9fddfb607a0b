/*
 * Converts between bytes and Base64 text in the standard alphabet with '=' padding. The array and
 * string Encode overloads hand their bytes to the pointer overload, strings as UTF-8. Both Decode
 * overloads run the strict DecodeBytes into a temporary buffer first, so Dest changes only when
 * the whole text is valid.
 */
#include "Misc/Base64.h"

#include "StringHelpers.h"

#include <string>
#include <vector>

namespace
{
const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a digit, the inverse of Alphabet, or -1 for any other character, '='
// and blanks included.
int DigitValue(char16_t C)
{
	if (C >= u'A' && C <= u'Z')
	{
		return C - u'A';
	}
	if (C >= u'a' && C <= u'z')
	{
		return C - u'a' + 26;
	}
	if (C >= u'0' && C <= u'9')
	{
		return C - u'0' + 52;
	}
	if (C == u'+')
	{
		return 62;
	}
	if (C == u'/')
	{
		return 63;
	}
	return -1;
}

bool DecodeBytes(std::u16string_view Text, std::vector<uint8>& Out)
{
	if (Text.size() % 4 != 0)
	{
		return false;
	}
	size_t Padding = 0;
	// At most two '=' are taken off the end; a third, or one earlier in the text, reaches
	// DigitValue and fails.
	if (!Text.empty() && Text.back() == u'=')
	{
		Padding = Text.size() >= 2 && Text[Text.size() - 2] == u'=' ? 2 : 1;
	}
	const size_t Digits = Text.size() - Padding;
	Out.reserve(Text.size() / 4 * 3);
	uint32 Buffer = 0;
	int Bits = 0;
	for (size_t Index = 0; Index < Digits; ++Index)
	{
		const int Value = DigitValue(Text[Index]);
		if (Value < 0)
		{
			return false;
		}
		// Each digit adds six bits, and a byte leaves as soon as eight are waiting: "TQ==" gives
		// 19 and 16, so Buffer is 1232 with 12 bits, 1232 >> 4 is 77 ('M') and 4 zero bits stay.
		Buffer = (Buffer << 6) | static_cast<uint32>(Value);
		Bits += 6;
		if (Bits >= 8)
		{
			Out.push_back(static_cast<uint8>(Buffer >> (Bits - 8)));
			Bits -= 8;
		}
	}
	// Leftover bits of the last digit must be zero, or the text is not canonical.
	return (Buffer & ((1u << Bits) - 1)) == 0;
}
} // namespace

FString FBase64::Encode(const uint8* Source, uint32 Length)
{
	std::string Out;
	Out.reserve(GetEncodedDataSize(Length));
	uint32 Index = 0;
	for (; Index + 2 < Length; Index += 3)
	{
		const uint32 Triple =
		    (uint32(Source[Index]) << 16) | (uint32(Source[Index + 1]) << 8) | Source[Index + 2];
		Out += Alphabet[(Triple >> 18) & 0x3F];
		Out += Alphabet[(Triple >> 12) & 0x3F];
		Out += Alphabet[(Triple >> 6) & 0x3F];
		Out += Alphabet[Triple & 0x3F];
	}
	// One byte left gives two digits and "==", two bytes give three digits and '='; the missing
	// bytes count as zero.
	if (Index < Length)
	{
		const uint32 Rest = Length - Index;
		const uint32 Triple = (uint32(Source[Index]) << 16) | (Rest > 1 ? uint32(Source[Index + 1]) << 8 : 0);
		Out += Alphabet[(Triple >> 18) & 0x3F];
		Out += Alphabet[(Triple >> 12) & 0x3F];
		Out += Rest > 1 ? Alphabet[(Triple >> 6) & 0x3F] : '=';
		Out += '=';
	}
	return Vandrel::Strings::FromAscii(Out.c_str());
}

FString FBase64::Encode(const TArray<uint8>& Source)
{
	return Encode(Source.GetData(), static_cast<uint32>(Source.Num()));
}

FString FBase64::Encode(const FString& Source)
{
	const std::string Bytes = Vandrel::Strings::ToUtf8(Source);
	return Encode(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<uint32>(Bytes.size()));
}

bool FBase64::Decode(const FString& Source, TArray<uint8>& Dest)
{
	std::vector<uint8> Bytes;
	if (!DecodeBytes(Vandrel::Strings::View(Source), Bytes))
	{
		return false;
	}
	Dest.Empty();
	Dest.Reserve(static_cast<int32>(Bytes.size()));
	for (uint8 Byte : Bytes)
	{
		Dest.Add(Byte);
	}
	return true;
}

bool FBase64::Decode(const FString& Source, FString& Dest)
{
	std::vector<uint8> Bytes;
	if (!DecodeBytes(Vandrel::Strings::View(Source), Bytes))
	{
		return false;
	}
	Dest = Vandrel::Strings::FromUtf8(
	    std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
	return true;
}
