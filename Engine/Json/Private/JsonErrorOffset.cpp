/*
 * Locates the first byte that breaks JSON syntax, and separately rewrites over-long integers in
 * text already known to be valid. The scanner walks the text with one shared Position, and its
 * reading methods return false with Position left where the scan gave up, which becomes the
 * reported offset. Nesting lives in an explicit stack: Value pushes containers as it descends, and
 * Run pops them as their closers arrive. The integer rewrite is an independent single pass that
 * does no validation.
 */
#include "JsonErrorOffset.h"

#include <cstdint>
#include <vector>

namespace JsonErrorOffset
{
namespace
{
class FScanner
{
public:
	explicit FScanner(std::string_view InText) : Text(InText) {}

	size_t Run()
	{
		// Each open container: '[' or '{'.
		std::vector<char> Open;
		SkipBlanks();
		if (!Value(Open))
		{
			return Position;
		}
		// One value has just been read, so only the innermost container's closer or a comma may
		// follow.
		while (!Open.empty())
		{
			SkipBlanks();
			if (AtEnd())
			{
				return Position;
			}
			const char Close = Open.back() == '[' ? ']' : '}';
			if (Text[Position] == Close)
			{
				++Position;
				Open.pop_back();
				continue;
			}
			if (Text[Position] != ',')
			{
				return Position;
			}
			++Position;
			SkipBlanks();
			// A comma commits to another element, so a closer here is an error: "[1,]" yields
			// offset 3.
			if (Open.back() == '{' && !Member())
			{
				return Position;
			}
			if (!Value(Open))
			{
				return Position;
			}
		}
		// All containers are closed, so anything left except blanks is an error: "1 2" yields 2.
		SkipBlanks();
		return AtEnd() ? std::string_view::npos : Position;
	}

private:
	bool AtEnd() const { return Position >= Text.size(); }

	void SkipBlanks()
	{
		while (!AtEnd() && (Text[Position] == ' ' || Text[Position] == '\t' || Text[Position] == '\n' ||
		                    Text[Position] == '\r'))
		{
			++Position;
		}
	}

	// A member name and its colon, white space after it skipped.
	bool Member()
	{
		// The quote is tested first because String steps over its first byte unchecked.
		if (AtEnd() || Text[Position] != '"' || !String())
		{
			return false;
		}
		SkipBlanks();
		if (AtEnd() || Text[Position] != ':')
		{
			return false;
		}
		++Position;
		SkipBlanks();
		return true;
	}

	// One value; a container is opened (pushed) and its first element, if
	// any, read.
	bool Value(std::vector<char>& Open)
	{
		// Loops instead of recursing, so deep nesting grows the vector and not the call stack. For
		// "[[1" it returns true after the 1 with two containers still open, which Run then closes.
		for (;;)
		{
			if (AtEnd())
			{
				return false;
			}
			const char Char = Text[Position];
			if (Char != '[' && Char != '{')
			{
				return Scalar();
			}
			++Position;
			Open.push_back(Char);
			SkipBlanks();
			const char Close = Char == '[' ? ']' : '}';
			// The only place an empty container is accepted, as no comma has been read yet.
			if (!AtEnd() && Text[Position] == Close)
			{
				++Position;
				Open.pop_back();
				return true;
			}
			if (Char == '{' && !Member())
			{
				return false;
			}
		}
	}

	bool Scalar()
	{
		const char Char = Text[Position];
		if (Char == '"')
		{
			return String();
		}
		if (Char == 't')
		{
			return Word("true");
		}
		if (Char == 'f')
		{
			return Word("false");
		}
		if (Char == 'n')
		{
			return Word("null");
		}
		// A character that starts no value ends up here too, and Number refuses it without moving
		// Position.
		return Number();
	}

	bool Word(std::string_view Expected)
	{
		for (const char Char : Expected)
		{
			if (AtEnd() || Text[Position] != Char)
			{
				return false;
			}
			++Position;
		}
		return true;
	}

	bool Digits()
	{
		const size_t First = Position;
		while (!AtEnd() && Text[Position] >= '0' && Text[Position] <= '9')
		{
			++Position;
		}
		return Position > First;
	}

	bool Number()
	{
		if (!AtEnd() && Text[Position] == '-')
		{
			++Position;
		}
		if (AtEnd())
		{
			return false;
		}
		// A leading zero is the whole integer part. For "01" this succeeds with Position at 1, and
		// the caller then rejects the second digit.
		if (Text[Position] == '0')
		{
			++Position;
		}
		else if (!Digits())
		{
			return false;
		}
		if (!AtEnd() && Text[Position] == '.')
		{
			++Position;
			if (!Digits())
			{
				return false;
			}
		}
		if (!AtEnd() && (Text[Position] == 'e' || Text[Position] == 'E'))
		{
			++Position;
			if (!AtEnd() && (Text[Position] == '+' || Text[Position] == '-'))
			{
				++Position;
			}
			if (!Digits())
			{
				return false;
			}
		}
		return true;
	}

	// Reads exactly four hex digits, most significant first: "00e9" gives 233. A bad digit leaves
	// Position on itself.
	bool HexUnit(uint32_t& Out)
	{
		Out = 0;
		for (int Count = 0; Count < 4; ++Count)
		{
			if (AtEnd())
			{
				return false;
			}
			const char Char = Text[Position];
			uint32_t Digit = 0;
			if (Char >= '0' && Char <= '9')
			{
				Digit = static_cast<uint32_t>(Char - '0');
			}
			else if (Char >= 'a' && Char <= 'f')
			{
				Digit = static_cast<uint32_t>(Char - 'a' + 10);
			}
			else if (Char >= 'A' && Char <= 'F')
			{
				Digit = static_cast<uint32_t>(Char - 'A' + 10);
			}
			else
			{
				return false;
			}
			Out = Out * 16 + Digit;
			++Position;
		}
		return true;
	}

	// A \u escape, the backslash and the 'u' already read; a high surrogate
	// must be followed by an escaped low one.
	bool UnicodeEscape()
	{
		uint32_t Unit = 0;
		if (!HexUnit(Unit))
		{
			return false;
		}
		if (Unit >= 0xDC00 && Unit <= 0xDFFF)
		{
			return false;
		}
		if (Unit < 0xD800 || Unit > 0xDBFF)
		{
			return true;
		}
		if (!Word("\\u"))
		{
			return false;
		}
		return HexUnit(Unit) && Unit >= 0xDC00 && Unit <= 0xDFFF;
	}

	// One UTF-8 sequence that does not start with an ASCII byte.
	bool Utf8Sequence()
	{
		// Position stays on the lead byte until the whole sequence is accepted, so a malformed one
		// is reported at its start.
		const auto Byte = [this](size_t At) { return static_cast<unsigned char>(Text[At]); };
		const unsigned char Lead = Byte(Position);
		size_t Length = 0;
		uint32_t Lowest = 0;
		uint32_t Code = 0;
		if (Lead >= 0xC2 && Lead <= 0xDF)
		{
			Length = 2;
			Lowest = 0x80;
			Code = Lead & 0x1F;
		}
		else if (Lead >= 0xE0 && Lead <= 0xEF)
		{
			Length = 3;
			Lowest = 0x800;
			Code = Lead & 0x0F;
		}
		else if (Lead >= 0xF0 && Lead <= 0xF4)
		{
			Length = 4;
			Lowest = 0x10000;
			Code = Lead & 0x07;
		}
		else
		{
			return false;
		}
		for (size_t Index = 1; Index < Length; ++Index)
		{
			if (Position + Index >= Text.size() || (Byte(Position + Index) & 0xC0) != 0x80)
			{
				return false;
			}
			Code = (Code << 6) | (Byte(Position + Index) & 0x3F);
		}
		// Rejects overlong forms, surrogates and values past Unicode's end. E0 80 80 decodes to 0,
		// below 0x800, and ED A0 80 decodes to 0xD800.
		if (Code < Lowest || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
		{
			return false;
		}
		Position += Length;
		return true;
	}

	bool String()
	{
		++Position;
		for (;;)
		{
			if (AtEnd())
			{
				return false;
			}
			// Unsigned, because where char is signed, bytes from 0x80 up would be negative and be
			// taken for control characters.
			const unsigned char Char = static_cast<unsigned char>(Text[Position]);
			if (Char == '"')
			{
				++Position;
				return true;
			}
			if (Char < 0x20)
			{
				return false;
			}
			if (Char >= 0x80)
			{
				if (!Utf8Sequence())
				{
					return false;
				}
				continue;
			}
			++Position;
			if (Char != '\\')
			{
				continue;
			}
			if (AtEnd())
			{
				return false;
			}
			const char Escape = Text[Position++];
			if (Escape == 'u')
			{
				if (!UnicodeEscape())
				{
					return false;
				}
			}
			else if (std::string_view("\"\\/bfnrt").find(Escape) == std::string_view::npos)
			{
				// Steps back so that the offset names the character after the backslash.
				--Position;
				return false;
			}
		}
	}

	// A view only: the caller's buffer must outlive the scanner.
	std::string_view Text;
	size_t Position = 0;
};
} // namespace

size_t Find(std::string_view Text)
{
	return FScanner(Text).Run();
}

namespace
{
// Whether the digits (no sign, no leading zero) fit: at most Limit, a number
// of as many digits.
bool FitsWithin(std::string_view Digits, std::string_view Limit)
{
	// With equal lengths, text order is numeric order, so no conversion that could overflow is
	// needed.
	return Digits.size() < Limit.size() || (Digits.size() == Limit.size() && Digits <= Limit);
}
} // namespace

// Out receives the complete text even when the result is false. Text must not view Out's own
// buffer, which is cleared first.
bool WidenLongIntegers(std::string_view Text, std::string& Out)
{
	Out.clear();
	Out.reserve(Text.size() + 64);
	bool bWidened = false;
	size_t Position = 0;
	while (Position < Text.size())
	{
		const char Char = Text[Position];
		if (Char == '"')
		{
			// Strings are copied whole, so digits inside them are never widened.
			const size_t Start = Position++;
			while (Position < Text.size() && Text[Position] != '"')
			{
				// Skipping an escape as a pair keeps an escaped quote from ending the string.
				Position += Text[Position] == '\\' ? 2 : 1;
			}
			++Position;
			Out.append(Text.substr(Start, Position - Start));
			continue;
		}
		if (Char != '-' && (Char < '0' || Char > '9'))
		{
			Out.push_back(Char);
			++Position;
			continue;
		}
		const size_t Start = Position;
		const bool bNegative = Char == '-';
		Position += bNegative ? 1 : 0;
		const size_t DigitsStart = Position;
		while (Position < Text.size() && Text[Position] >= '0' && Text[Position] <= '9')
		{
			++Position;
		}
		const std::string_view Digits = Text.substr(DigitsStart, Position - DigitsStart);
		const bool bInteger = Position >= Text.size() ||
		                      (Text[Position] != '.' && Text[Position] != 'e' && Text[Position] != 'E');
		// Takes the rest of the literal too, or the exponent digits of "1e5" would be read as a
		// new integer.
		while (Position < Text.size() &&
		       std::string_view("0123456789.eE+-").find(Text[Position]) != std::string_view::npos)
		{
			++Position;
		}
		Out.append(Text.substr(Start, Position - Start));
		// The limit depends on the sign: -9223372036854775808 is kept, while -9223372036854775809
		// gains ".0".
		if (bInteger && !FitsWithin(Digits, bNegative ? "9223372036854775808" : "18446744073709551615"))
		{
			Out.append(".0");
			bWidened = true;
		}
	}
	return bWidened;
}
} // namespace JsonErrorOffset
