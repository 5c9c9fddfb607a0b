#include "StringHelpers.h"

namespace Vandrel::Strings
{
namespace
{
void AppendCodePoint(std::string& Out, char32_t Cp)
{
	if (Cp < 0x80)
	{
		Out += static_cast<char>(Cp);
	}
	else if (Cp < 0x800)
	{
		Out += static_cast<char>(0xC0 | (Cp >> 6));
		Out += static_cast<char>(0x80 | (Cp & 0x3F));
	}
	else if (Cp < 0x10000)
	{
		Out += static_cast<char>(0xE0 | (Cp >> 12));
		Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
		Out += static_cast<char>(0x80 | (Cp & 0x3F));
	}
	else
	{
		Out += static_cast<char>(0xF0 | (Cp >> 18));
		Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
		Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
		Out += static_cast<char>(0x80 | (Cp & 0x3F));
	}
}

bool IsHigh(char16_t C)
{
	return C >= 0xD800 && C <= 0xDBFF;
}
bool IsLow(char16_t C)
{
	return C >= 0xDC00 && C <= 0xDFFF;
}
} // namespace

std::string ToUtf8(std::u16string_view Text)
{
	std::string Out;
	Out.reserve(Text.size());
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char16_t C = Text[Index];
		if (IsHigh(C) && Index + 1 < Text.size() && IsLow(Text[Index + 1]))
		{
			AppendCodePoint(Out,
			                0x10000 + ((char32_t(C) - 0xD800) << 10) + (char32_t(Text[Index + 1]) - 0xDC00));
			++Index;
		}
		else if (IsHigh(C) || IsLow(C))
		{
			AppendCodePoint(Out, 0xFFFD);
		}
		else
		{
			AppendCodePoint(Out, C);
		}
	}
	return Out;
}

void AppendUtf8(std::string& Out, TCHAR Unit, TCHAR Next)
{
	if (IsHigh(Unit) && IsLow(Next))
	{
		AppendCodePoint(Out, 0x10000 + ((char32_t(Unit) - 0xD800) << 10) + (char32_t(Next) - 0xDC00));
	}
	else if (IsHigh(Unit) || IsLow(Unit))
	{
		AppendCodePoint(Out, 0xFFFD);
	}
	else
	{
		AppendCodePoint(Out, Unit);
	}
}

std::u16string Utf8ToUtf16(std::string_view Text)
{
	std::u16string Out;
	Out.reserve(Text.size());
	size_t Index = 0;
	while (Index < Text.size())
	{
		const unsigned char Lead = static_cast<unsigned char>(Text[Index]);
		char32_t Cp = 0;
		size_t Extra = 0;
		if (Lead < 0x80)
		{
			Cp = Lead;
		}
		else if ((Lead & 0xE0) == 0xC0)
		{
			Cp = Lead & 0x1F;
			Extra = 1;
		}
		else if ((Lead & 0xF0) == 0xE0)
		{
			Cp = Lead & 0x0F;
			Extra = 2;
		}
		else if ((Lead & 0xF8) == 0xF0)
		{
			Cp = Lead & 0x07;
			Extra = 3;
		}
		else
		{
			Out += u'\xFFFD';
			++Index;
			continue;
		}
		bool bValid = Index + Extra < Text.size();
		for (size_t K = 1; bValid && K <= Extra; ++K)
		{
			const unsigned char Cont = static_cast<unsigned char>(Text[Index + K]);
			if ((Cont & 0xC0) != 0x80)
			{
				bValid = false;
				break;
			}
			Cp = (Cp << 6) | (Cont & 0x3F);
		}
		const bool bOverlong =
		    (Extra == 1 && Cp < 0x80) || (Extra == 2 && Cp < 0x800) || (Extra == 3 && Cp < 0x10000);
		if (!bValid || bOverlong || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))
		{
			Out += u'\xFFFD';
			++Index;
			continue;
		}
		if (Cp >= 0x10000)
		{
			Cp -= 0x10000;
			Out += static_cast<char16_t>(0xD800 + (Cp >> 10));
			Out += static_cast<char16_t>(0xDC00 + (Cp & 0x3FF));
		}
		else
		{
			Out += static_cast<char16_t>(Cp);
		}
		Index += Extra + 1;
	}
	return Out;
}

FString FromUtf8(std::string_view Text)
{
	return FromView(Utf8ToUtf16(Text));
}

FString FromAscii(const char* Text)
{
	std::u16string Wide;
	for (; Text && *Text; ++Text)
	{
		Wide += static_cast<char16_t>(static_cast<unsigned char>(*Text));
	}
	return FromView(Wide);
}

FString FromView(std::u16string_view Text)
{
	const std::u16string Copy(Text);
	return FString(Copy.c_str());
}

std::u16string_view View(const TCHAR* Text)
{
	return Text ? std::u16string_view(Text) : std::u16string_view();
}

TCHAR ToLowerAscii(TCHAR C)
{
	return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C;
}

bool EqualsIgnoreCase(std::u16string_view A, std::u16string_view B)
{
	if (A.size() != B.size())
	{
		return false;
	}
	for (size_t Index = 0; Index < A.size(); ++Index)
	{
		if (ToLowerAscii(A[Index]) != ToLowerAscii(B[Index]))
		{
			return false;
		}
	}
	return true;
}

bool StartsWithIgnoreCase(std::u16string_view Text, std::u16string_view Prefix)
{
	return Text.size() >= Prefix.size() && EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix);
}

bool IsBlank(TCHAR C)
{
	return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'\v' || C == u'\f';
}

std::u16string_view Trim(std::u16string_view Text)
{
	size_t Begin = 0;
	size_t End = Text.size();
	while (Begin < End && IsBlank(Text[Begin]))
	{
		++Begin;
	}
	while (End > Begin && IsBlank(Text[End - 1]))
	{
		--End;
	}
	return Text.substr(Begin, End - Begin);
}
} // namespace Vandrel::Strings
