/*
 * Decodes UTF-8 into UTF-16, eight bytes at a time while the text is ASCII and one sequence at a
 * time otherwise. No sequence gives more units than it has bytes, so a buffer of Utf8.size() units
 * is always enough.
 */
#include "JsonUtf8.h"

#include <cstring>
#include <string>

size_t JsonUtf8::Decode(std::string_view Utf8, char16_t* Out)
{
	char16_t* Write = Out;
	const unsigned char* Read = reinterpret_cast<const unsigned char*>(Utf8.data());
	const unsigned char* const End = Read + Utf8.size();
	while (Read < End)
	{
		// Eight ASCII bytes at a time, the usual case.
		if (End - Read >= 8)
		{
			uint64 Block = 0;
			// memcpy because Read may not be aligned for a uint64.
			std::memcpy(&Block, Read, sizeof(Block));
			// The mask tests the top bit of each byte, which is clear only in ASCII.
			if ((Block & 0x8080808080808080ull) == 0)
			{
				for (int32 Index = 0; Index < 8; ++Index)
				{
					Write[Index] = Read[Index];
				}
				Read += 8;
				Write += 8;
				continue;
			}
		}
		const unsigned char Lead = *Read;
		if (Lead < 0x80)
		{
			*Write++ = Lead;
			++Read;
			continue;
		}
		uint32 Code = 0xFFFD;
		if (Lead < 0xE0 && Read + 1 < End)
		{
			// C3 A9 gives (3 << 6) | 0x29, which is U+00E9.
			Code = (uint32(Lead & 0x1F) << 6) | (Read[1] & 0x3F);
			Read += 2;
		}
		else if (Lead < 0xF0 && Read + 2 < End)
		{
			Code = (uint32(Lead & 0x0F) << 12) | (uint32(Read[1] & 0x3F) << 6) | (Read[2] & 0x3F);
			Read += 3;
		}
		else if (Lead >= 0xF0 && Read + 3 < End)
		{
			Code = (uint32(Lead & 0x07) << 18) | (uint32(Read[1] & 0x3F) << 12) |
			       (uint32(Read[2] & 0x3F) << 6) | (Read[3] & 0x3F);
			Read += 4;
		}
		else
		{
			// A sequence cut off by the end of the text becomes one U+FFFD.
			Read = End;
		}
		if (Code >= 0x10000)
		{
			// U+1F600 leaves 0xF600, which splits into D83D and DE00.
			Code -= 0x10000;
			*Write++ = static_cast<char16_t>(0xD800 + (Code >> 10));
			*Write++ = static_cast<char16_t>(0xDC00 + (Code & 0x3FF));
		}
		else
		{
			*Write++ = static_cast<char16_t>(Code);
		}
	}
	return static_cast<size_t>(Write - Out);
}

FString JsonUtf8::ToFString(std::string_view Utf8)
{
	// Short texts are decoded on the stack and copied into their string once.
	constexpr size_t StackUnits = 256;
	if (Utf8.size() <= StackUnits)
	{
		char16_t Buffer[StackUnits];
		return FString(std::u16string_view(Buffer, Decode(Utf8, Buffer)));
	}
	std::u16string Out(Utf8.size(), u'\0');
	Out.resize(Decode(Utf8, Out.data()));
	return FString(std::move(Out));
}
