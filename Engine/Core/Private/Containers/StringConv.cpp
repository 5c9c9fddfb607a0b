/*
 * Converts between UTF-16 and UTF-8 in both directions. Each direction has a measuring function
 * and a writing function that walk the input with the same decoder, so the measured size is
 * exactly what gets written; callers measure, provide the room, then write. Malformed input never
 * fails: it turns into U+FFFD, and decoding goes on after it. The two converter classes wrap this
 * pair of steps, add a terminator and move to the heap when the result is too long for their
 * inline storage.
 */
#include "Containers/StringConv.h"

#include <cstring>

namespace UE::Core::Utf
{
namespace
{
constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsHigh(char16_t C)
{
	return C >= 0xD800 && C <= 0xDBFF;
}
bool IsLow(char16_t C)
{
	return C >= 0xDC00 && C <= 0xDFFF;
}

// Reads one code point at Index, replacing lone surrogates; advances Index.
char32_t NextCodePoint(std::u16string_view Text, SIZE_T& Index)
{
	const char16_t Unit = Text[Index++];
	if (IsHigh(Unit))
	{
		// A high surrogate without a low one after it consumes only itself, so the next unit is
		// decoded on its own. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
		if (Index < Text.size() && IsLow(Text[Index]))
		{
			const char16_t Low = Text[Index++];
			return 0x10000 + ((static_cast<char32_t>(Unit) - 0xD800) << 10) +
			       (static_cast<char32_t>(Low) - 0xDC00);
		}
		return ReplacementCharacter;
	}
	if (IsLow(Unit))
	{
		return ReplacementCharacter;
	}
	return Unit;
}

// Must agree with the branches of EncodeUtf8, because buffers are sized from it.
int32 EncodedLength(char32_t CodePoint)
{
	return CodePoint < 0x80 ? 1 : CodePoint < 0x800 ? 2 : CodePoint < 0x10000 ? 3 : 4;
}

// Decodes one code point at Index following the maximal-subpart rule;
// advances Index past what it consumed.
char32_t NextUtf8(std::string_view Bytes, SIZE_T& Index)
{
	// Index must be below the size on entry. At least one byte is consumed, so loops over this
	// function always end.
	const uint8 Lead = static_cast<uint8>(Bytes[Index++]);
	if (Lead < 0x80)
	{
		return Lead;
	}
	int32 Needed = 0;
	char32_t Value = 0;
	// Allowed range of the next byte. Some lead bytes tighten it for the first continuation byte
	// only, and the loop widens it again afterwards.
	uint8 Low = 0x80;
	uint8 High = 0xBF;
	if (Lead >= 0xC2 && Lead <= 0xDF)
	{
		Needed = 1;
		Value = Lead & 0x1F;
	}
	else if (Lead >= 0xE0 && Lead <= 0xEF)
	{
		Needed = 2;
		Value = Lead & 0x0F;
		if (Lead == 0xE0)
		{
			Low = 0xA0; // no overlong forms
		}
		else if (Lead == 0xED)
		{
			High = 0x9F; // no surrogates
		}
	}
	else if (Lead >= 0xF0 && Lead <= 0xF4)
	{
		Needed = 3;
		Value = Lead & 0x07;
		if (Lead == 0xF0)
		{
			// Smaller second bytes would encode values below U+10000, which have shorter forms.
			Low = 0x90;
		}
		else if (Lead == 0xF4)
		{
			High = 0x8F; // nothing above U+10FFFF
		}
	}
	else
	{
		// Stray continuation bytes, C0, C1 and F5 to FF can't start a sequence; each gives one
		// replacement character.
		return ReplacementCharacter;
	}
	for (int32 Step = 0; Step < Needed; ++Step)
	{
		if (Index >= Bytes.size())
		{
			return ReplacementCharacter;
		}
		const uint8 Next = static_cast<uint8>(Bytes[Index]);
		if (Next < Low || Next > High)
		{
			// The offending byte is not consumed, as it may start a character itself: C3 41
			// decodes to U+FFFD and then 'A'.
			return ReplacementCharacter;
		}
		Low = 0x80;
		High = 0xBF;
		// Each continuation byte adds six bits. E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
		Value = (Value << 6) | (Next & 0x3F);
		++Index;
	}
	return Value;
}
// The number of units from Index on that are ASCII, eight at a time where
// it can: most text is, and a document is converted in one go.
SIZE_T AsciiRun(std::u16string_view Text, SIZE_T Index)
{
	SIZE_T End = Index;
	while (End + 8 <= Text.size())
	{
		uint64 First = 0;
		uint64 Second = 0;
		// memcpy reads four units at once without requiring the text to be aligned for uint64.
		std::memcpy(&First, Text.data() + End, sizeof(First));
		std::memcpy(&Second, Text.data() + End + 4, sizeof(Second));
		// The mask tests each 16-bit unit for bits at 0x80 or above, whatever the byte order. For
		// 0x00E9 the bit 0x0080 remains and the block is refused.
		if (((First | Second) & 0xFF80FF80FF80FF80ull) != 0)
		{
			break;
		}
		End += 8;
	}
	// Counts the ASCII units at the front of a refused block, as well as a tail of fewer than
	// eight units.
	while (End < Text.size() && Text[End] < 0x80)
	{
		++End;
	}
	return End - Index;
}
} // namespace

int32 Utf8Length(std::u16string_view Text)
{
	SIZE_T Length = 0;
	for (SIZE_T Index = 0; Index < Text.size();)
	{
		const SIZE_T Run = AsciiRun(Text, Index);
		Length += Run;
		Index += Run;
		if (Index < Text.size())
		{
			Length += static_cast<SIZE_T>(EncodedLength(NextCodePoint(Text, Index)));
		}
	}
	return static_cast<int32>(Length);
}

// Out needs room for Utf8Length(Text) bytes. No terminator is written, and the return value is the
// number of bytes.
int32 EncodeUtf8(std::u16string_view Text, char* Out)
{
	char* Start = Out;
	for (SIZE_T Index = 0; Index < Text.size();)
	{
		const SIZE_T Run = AsciiRun(Text, Index);
		for (SIZE_T Offset = 0; Offset < Run; ++Offset)
		{
			Out[Offset] = static_cast<char>(Text[Index + Offset]);
		}
		Out += Run;
		Index += Run;
		if (Index >= Text.size())
		{
			break;
		}
		const char32_t CodePoint = NextCodePoint(Text, Index);
		if (CodePoint < 0x80)
		{
			*Out++ = static_cast<char>(CodePoint);
		}
		else if (CodePoint < 0x800)
		{
			*Out++ = static_cast<char>(0xC0 | (CodePoint >> 6));
			*Out++ = static_cast<char>(0x80 | (CodePoint & 0x3F));
		}
		else if (CodePoint < 0x10000)
		{
			*Out++ = static_cast<char>(0xE0 | (CodePoint >> 12));
			*Out++ = static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
			*Out++ = static_cast<char>(0x80 | (CodePoint & 0x3F));
		}
		else
		{
			*Out++ = static_cast<char>(0xF0 | (CodePoint >> 18));
			*Out++ = static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
			*Out++ = static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
			*Out++ = static_cast<char>(0x80 | (CodePoint & 0x3F));
		}
	}
	return static_cast<int32>(Out - Start);
}

std::string ToUtf8(std::u16string_view Text)
{
	std::string Result(static_cast<SIZE_T>(Utf8Length(Text)), '\0');
	EncodeUtf8(Text, Result.data());
	return Result;
}

int32 Utf16Length(std::string_view Bytes)
{
	int32 Length = 0;
	for (SIZE_T Index = 0; Index < Bytes.size();)
	{
		// Code points from 0x10000 up take a surrogate pair; everything else, including a
		// replacement character, takes one unit.
		Length += NextUtf8(Bytes, Index) >= 0x10000 ? 2 : 1;
	}
	return Length;
}

int32 DecodeUtf8(std::string_view Bytes, TCHAR* Out)
{
	TCHAR* Start = Out;
	for (SIZE_T Index = 0; Index < Bytes.size();)
	{
		const char32_t CodePoint = NextUtf8(Bytes, Index);
		if (CodePoint >= 0x10000)
		{
			*Out++ = static_cast<TCHAR>(0xD800 + ((CodePoint - 0x10000) >> 10));
			*Out++ = static_cast<TCHAR>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF));
		}
		else
		{
			*Out++ = static_cast<TCHAR>(CodePoint);
		}
	}
	return static_cast<int32>(Out - Start);
}

void AppendUtf8(std::string_view Bytes, std::u16string& Out)
{
	const SIZE_T Old = Out.size();
	Out.resize(Old + static_cast<SIZE_T>(Utf16Length(Bytes)));
	// The pointer is taken after the resize, which may have moved the storage. Existing text in
	// Out stays in front.
	DecodeUtf8(Bytes, Out.data() + Old);
}
} // namespace UE::Core::Utf

namespace
{
SIZE_T Strlen16(const TCHAR* Text)
{
	SIZE_T Length = 0;
	if (Text)
	{
		while (Text[Length])
		{
			++Length;
		}
	}
	return Length;
}
} // namespace

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Text)
{
	Convert(std::u16string_view(Text ? Text : u"", Strlen16(Text)));
}

// Takes Count units as given, embedded zeros included; a null pointer or a count of zero or less
// gives an empty result.
FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Text, int32 Count)
{
	Convert(Text && Count > 0 ? std::u16string_view(Text, static_cast<SIZE_T>(Count))
	                          : std::u16string_view());
}

FTCHARToUTF8::FTCHARToUTF8(std::u16string_view Text)
{
	Convert(Text);
}

void FTCHARToUTF8::Convert(std::u16string_view Text)
{
	Bytes = UE::Core::Utf::Utf8Length(Text);
	// The comparison is >= so that a result kept inline still has room for its terminator. Shorter
	// results are written through Data as it already stands.
	if (Bytes >= InlineBytes)
	{
		Heap = std::make_unique<char[]>(static_cast<SIZE_T>(Bytes) + 1);
		Data = Heap.get();
	}
	UE::Core::Utf::EncodeUtf8(Text, Data);
	Data[Bytes] = '\0';
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const char* Bytes)
{
	// Without a count, the text ends at the first zero byte.
	Convert(Bytes ? std::string_view(Bytes) : std::string_view());
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const char* Bytes, int32 Count)
{
	Convert(Bytes && Count > 0 ? std::string_view(Bytes, static_cast<SIZE_T>(Count)) : std::string_view());
}

FUTF8ToTCHAR::FUTF8ToTCHAR(std::string_view Bytes)
{
	Convert(Bytes);
}

void FUTF8ToTCHAR::Convert(std::string_view Bytes)
{
	Units = UE::Core::Utf::Utf16Length(Bytes);
	// Units counts UTF-16 units, not bytes: a four-byte sequence takes two. As in the other
	// direction, one more is kept for the terminator.
	if (Units >= InlineUnits)
	{
		Heap = std::make_unique<TCHAR[]>(static_cast<SIZE_T>(Units) + 1);
		Data = Heap.get();
	}
	UE::Core::Utf::DecodeUtf8(Bytes, Data);
	Data[Units] = 0;
}
