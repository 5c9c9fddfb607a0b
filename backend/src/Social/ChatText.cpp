/*
 * Judges a chat line in two passes: Decode turns its bytes into code points, then Judge tests
 * length and characters on those points. The character classes are asked in a fixed order for each
 * point, and the first match ends the judging.
 */
#include "ChatText.h"

#include <vector>

namespace VandrelBackend
{
namespace ChatText
{
namespace
{
// UTF-8 to code points; false when it is not well-formed UTF-8.
bool Decode(const std::string& Text, std::vector<char32_t>& Out)
{
	for (size_t Index = 0; Index < Text.size();)
	{
		const unsigned char Lead = static_cast<unsigned char>(Text[Index]);
		size_t Length = 0;
		char32_t Point = 0;
		if (Lead < 0x80)
		{
			Length = 1;
			Point = Lead;
		}
		else if ((Lead >> 5) == 6)
		{
			Length = 2;
			Point = Lead & 0x1f;
		}
		else if ((Lead >> 4) == 14)
		{
			Length = 3;
			Point = Lead & 0x0f;
		}
		else if ((Lead >> 3) == 30)
		{
			Length = 4;
			Point = Lead & 0x07;
		}
		else
		{
			return false;
		}
		if (Index + Length > Text.size())
		{
			return false;
		}
		// For the bytes C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
		for (size_t Next = 1; Next < Length; ++Next)
		{
			const unsigned char Byte = static_cast<unsigned char>(Text[Index + Next]);
			if ((Byte >> 6) != 2)
			{
				return false;
			}
			Point = (Point << 6) | (Byte & 0x3f);
		}
		// Indexed by length, the least point that needs that many bytes. C0 AF decodes to 0x2F,
		// below 0x80, and is refused as overlong.
		static const char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
		if (Point < Smallest[Length] || Point > 0x10ffff)
		{
			return false;
		}
		Out.push_back(Point);
		Index += Length;
	}
	return true;
}

bool IsBidi(char32_t C)
{
	return C == 0x061c || C == 0x200e || C == 0x200f || (C >= 0x202a && C <= 0x202e) ||
	       (C >= 0x2066 && C <= 0x2069);
}

bool IsInvisible(char32_t C)
{
	return C == 0x00ad || (C >= 0x200b && C <= 0x200d) || C == 0x2060 || C == 0xfeff;
}

bool IsExoticSpace(char32_t C)
{
	return C == 0x00a0 || C == 0x1680 || (C >= 0x2000 && C <= 0x200a) || C == 0x202f || C == 0x205f ||
	       C == 0x3000;
}

bool IsControl(char32_t C)
{
	return C < 0x20 || C == 0x7f || (C >= 0x80 && C < 0xa0);
}

bool IsUnrenderable(char32_t C)
{
	// Surrogates written as three bytes pass Decode and are caught here. The mask finds the last
	// two points of each plane, such as 0x1FFFE and 0x1FFFF.
	return (C >= 0xd800 && C <= 0xdfff) || (C >= 0xe000 && C <= 0xf8ff) || (C >= 0xfdd0 && C <= 0xfdef) ||
	       (C & 0xfffe) == 0xfffe || C >= 0xf0000;
}
} // namespace

std::string Judge(const std::string& Body, long long& OutLength)
{
	std::vector<char32_t> Points;
	OutLength = 0;
	if (!Decode(Body, Points))
	{
		return "unrenderable";
	}
	OutLength = static_cast<long long>(Points.size());
	bool bAllSpace = true;
	for (char32_t C : Points)
	{
		bAllSpace = bAllSpace && C == U' ';
	}
	// Only U+0020 counts as blank here; a line of tabs goes on to be refused as control_character.
	if (Points.empty() || bAllSpace)
	{
		return "empty";
	}
	if (OutLength > LengthLimit)
	{
		return "too_long";
	}
	for (char32_t C : Points)
	{
		if (IsBidi(C))
			return "bidi_control";
		if (IsControl(C))
			return "control_character";
		if (IsInvisible(C))
			return "invisible_character";
		if (IsExoticSpace(C))
			return "exotic_space";
		if (IsUnrenderable(C))
			return "unrenderable";
	}
	return std::string();
}
} // namespace ChatText
} // namespace VandrelBackend
