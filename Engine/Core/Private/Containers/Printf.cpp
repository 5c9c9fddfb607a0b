// The printf formatter of FString::Printf. It walks the format in UTF-16 and
// writes strings and integers itself; a floating-point number alone is
// handed to snprintf so that its digits and rounding are exactly C's.

#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"

#include <cstdio>
#include <string>

namespace UE::Core::Private
{
namespace
{
// Written in place of a conversion whose argument has the wrong kind, so a mismatch shows up in
// the text and the argument is never read as another type.
constexpr const TCHAR* WrongKindMarker = u"<?>";
constexpr const TCHAR* MissingMarker = u"<missing>";

// One parsed conversion. FormatPrintf fills a fresh one for each '%', and the Format functions
// take it as const.
struct FSpec
{
	bool bLeft = false;
	bool bPlus = false;
	bool bSpace = false;
	bool bZero = false;
	bool bAlternate = false;
	int32 Width = 0;
	// -1 means no precision was given, which differs from 0: "%d" of 0 prints "0", while "%.0d" of
	// 0 prints no digits.
	int32 Precision = -1;
	int32 LengthBytes = 0; // 0 when no modifier narrows the argument
	TCHAR Conversion = 0;
};

// Hands out the arguments strictly in order. '*' widths and precisions draw from the same sequence
// as values, so the order of Next calls must follow the order in the format.
class FArgReader
{
public:
	FArgReader(const FPrintfArg* InArgs, int32 InNum) : Args(InArgs), Num(InNum) {}
	// Once the arguments run out this returns null on every further call and Index stays at Num.
	const FPrintfArg* Next() { return Index < Num ? &Args[Index++] : nullptr; }

private:
	const FPrintfArg* Args;
	int32 Num;
	int32 Index = 0;
};

void Pad(std::u16string& Out, int32 Count, TCHAR Fill)
{
	// Callers may pass a negative count when the body is wider than the field; without this test
	// the cast to SIZE_T would turn it into a huge length.
	if (Count > 0)
	{
		Out.append(static_cast<SIZE_T>(Count), Fill);
	}
}

void AppendPadded(std::u16string& Out, std::u16string_view Body, const FSpec& Spec)
{
	const int32 Padding = Spec.Width - static_cast<int32>(Body.size());
	if (!Spec.bLeft)
	{
		Pad(Out, Padding, u' ');
	}
	Out.append(Body);
	if (Spec.bLeft)
	{
		Pad(Out, Padding, u' ');
	}
}

// Keeps the low Bytes bytes. Eight bytes is handled apart because shifting a 64-bit value by 64 is
// undefined.
uint64 Narrow(uint64 Bits, int32 Bytes)
{
	return Bytes >= 8 ? Bits : (Bits & ((uint64(1) << (Bytes * 8)) - 1));
}

int64 SignExtend(uint64 Bits, int32 Bytes)
{
	if (Bytes >= 8)
	{
		return static_cast<int64>(Bits);
	}
	const uint64 SignBit = uint64(1) << (Bytes * 8 - 1);
	const uint64 Value = Narrow(Bits, Bytes);
	// Flipping the sign bit and then subtracting it spreads it upwards. For one byte 0xFF: 0xFF ^
	// 0x80 = 0x7F, and 0x7F - 0x80 = -1; for 0x7F the result is 0xFF - 0x80 = 127.
	return static_cast<int64>((Value ^ SignBit) - SignBit);
}

// The bytes the conversion reads: the argument's own size, narrowed by an
// h or hh modifier.
int32 EffectiveBytes(const FPrintfArg& Arg, const FSpec& Spec)
{
	const int32 Own = Arg.Size > 0 ? Arg.Size : 8;
	// A modifier can only narrow. "%hd" on a one-byte argument still reads one byte.
	return (Spec.LengthBytes > 0 && Spec.LengthBytes < Own) ? Spec.LengthBytes : Own;
}

// Builds the number from three parts, prefix, leading zeros and digits, and works out their total
// length first so that the padding can go before, between or after them.
void FormatInteger(std::u16string& Out, const FPrintfArg& Arg, const FSpec& Spec)
{
	// The size matters for negative values shown unsigned: a 4-byte -1 under "%x" gives ffffffff,
	// and under "%hhx" gives ff.
	const int32 Bytes = EffectiveBytes(Arg, Spec);
	const uint64 Bits =
	    Arg.Kind == FPrintfArg::EKind::Signed ? static_cast<uint64>(Arg.Signed) : Arg.Unsigned;
	const bool bSignedConversion = Spec.Conversion == u'd' || Spec.Conversion == u'i';

	bool bNegative = false;
	uint64 Magnitude = 0;
	if (bSignedConversion)
	{
		const int64 Value = SignExtend(Bits, Bytes);
		bNegative = Value < 0;
		// Negating in unsigned arithmetic keeps the lowest int64 valid, since its magnitude 2^63
		// does not fit in int64.
		Magnitude = bNegative ? (~static_cast<uint64>(Value) + 1) : static_cast<uint64>(Value);
	}
	else
	{
		Magnitude = Narrow(Bits, Bytes);
	}

	const uint32 Base = Spec.Conversion == u'x' || Spec.Conversion == u'X' ? 16
	                    : Spec.Conversion == u'o'                          ? 8
	                                                                       : 10;
	const char16_t* DigitSet = Spec.Conversion == u'X' ? u"0123456789ABCDEF" : u"0123456789abcdef";
	// 22 octal digits hold any 64-bit value; built from the end.
	TCHAR Buffer[24];
	TCHAR* const BufferEnd = Buffer + 24;
	TCHAR* First = BufferEnd;
	// Zero yields no digits here; the default minimum of one digit below supplies its "0".
	for (uint64 Rest = Magnitude; Rest > 0; Rest /= Base)
	{
		*--First = DigitSet[Rest % Base];
	}
	int32 NumDigits = static_cast<int32>(BufferEnd - First);
	const int32 MinDigits = Spec.Precision >= 0 ? Spec.Precision : 1;
	int32 LeadingZeros = MinDigits > NumDigits ? MinDigits - NumDigits : 0;
	// The alternate octal form needs a leading 0, added only if there is none yet. 8 gives "10"
	// and becomes "010", while "%#.0o" of 0 has no digits and becomes "0".
	if (Spec.bAlternate && Base == 8 && LeadingZeros == 0 && (NumDigits == 0 || *First != u'0'))
	{
		LeadingZeros = 1;
	}

	TCHAR Prefix[3];
	int32 PrefixLength = 0;
	if (bSignedConversion)
	{
		if (bNegative)
			Prefix[PrefixLength++] = u'-';
		else if (Spec.bPlus)
			Prefix[PrefixLength++] = u'+';
		else if (Spec.bSpace)
			Prefix[PrefixLength++] = u' ';
	}
	// Zero gets no 0x prefix, as in C.
	if (Spec.bAlternate && Base == 16 && Magnitude != 0)
	{
		Prefix[PrefixLength++] = u'0';
		Prefix[PrefixLength++] = Spec.Conversion == u'X' ? u'X' : u'x';
	}

	const int32 Length = PrefixLength + LeadingZeros + NumDigits;
	const int32 Padding = Spec.Width > Length ? Spec.Width - Length : 0;
	// A '-' flag or an explicit precision cancels zero padding, as C requires for integers;
	// "%05.2d" of 7 gives three spaces and "07".
	const bool bZeroPad = Spec.bZero && !Spec.bLeft && Spec.Precision < 0;
	if (!Spec.bLeft && !bZeroPad)
	{
		Pad(Out, Padding, u' ');
	}
	Out.append(Prefix, static_cast<SIZE_T>(PrefixLength));
	if (bZeroPad)
	{
		// Zero padding goes after the prefix so that the sign stays in front: "%+05d" of 42 has
		// length 3 and padding 2, giving "+0042".
		Pad(Out, Padding, u'0');
	}
	Pad(Out, LeadingZeros, u'0');
	Out.append(First, static_cast<SIZE_T>(NumDigits));
	if (Spec.bLeft)
	{
		Pad(Out, Padding, u' ');
	}
}

// Rebuilds a narrow format string from Spec and passes width and precision as '*' arguments, so no
// number has to be printed into the format. The conversion must be one of the floating-point
// letters, which the switch in FormatPrintf ensures.
void FormatFloat(std::u16string& Out, double Value, const FSpec& Spec)
{
	// The longest format is '%', five flags, "*.*", the letter and the terminator, 11 characters
	// in all.
	char Format[32];
	int32 At = 0;
	Format[At++] = '%';
	if (Spec.bLeft)
		Format[At++] = '-';
	if (Spec.bPlus)
		Format[At++] = '+';
	if (Spec.bSpace)
		Format[At++] = ' ';
	if (Spec.bZero)
		Format[At++] = '0';
	if (Spec.bAlternate)
		Format[At++] = '#';
	Format[At++] = '*';
	Format[At++] = '.';
	Format[At++] = '*';
	Format[At++] = static_cast<char>(Spec.Conversion);
	Format[At] = '\0';

	// Hexadecimal floats without a precision print every digit they need.
	const bool bHexFloat = Spec.Conversion == u'a' || Spec.Conversion == u'A';
	const int32 Precision = Spec.Precision >= 0 ? Spec.Precision : (bHexFloat ? 13 : 6);
	if (bHexFloat && Spec.Precision < 0)
	{
		// "%*.*a" with the exact digits: drop the precision from the format.
		Format[At - 3] = static_cast<char>(Spec.Conversion);
		// At is the index of the terminator, so At - 3 is the '.'. "%*.*a" becomes "%*a", which
		// takes one int fewer; the snprintf calls below must therefore use the same condition to
		// choose their arguments.
		Format[At - 2] = '\0';
	}
	char Small[128];
	const int Needed = bHexFloat && Spec.Precision < 0
	                       ? std::snprintf(Small, sizeof(Small), Format, Spec.Width, Value)
	                       : std::snprintf(Small, sizeof(Small), Format, Spec.Width, Precision, Value);
	if (Needed < 0)
	{
		Out += WrongKindMarker;
		return;
	}
	// snprintf returns the length without the terminator, so a result of exactly 128 has already
	// been cut and takes the second path. "%f" of 1e300 needs 308 characters and gets there too.
	if (Needed < static_cast<int>(sizeof(Small)))
	{
		Out.append(Small, Small + Needed);
		return;
	}
	std::string Large(static_cast<SIZE_T>(Needed) + 1, '\0');
	if (bHexFloat && Spec.Precision < 0)
	{
		std::snprintf(Large.data(), Large.size(), Format, Spec.Width, Value);
	}
	else
	{
		std::snprintf(Large.data(), Large.size(), Format, Spec.Width, Precision, Value);
	}
	Out.append(Large.begin(), Large.begin() + Needed);
}

void FormatString(std::u16string& Out, const FPrintfArg& Arg, const FSpec& Spec)
{
	// Declared outside the branch because Text is only a view and may point into it until the end
	// of the function.
	std::u16string Converted;
	std::u16string_view Text;
	if (Arg.Kind == FPrintfArg::EKind::String)
	{
		Text = Arg.String ? std::u16string_view(Arg.String) : std::u16string_view(u"(null)");
	}
	else
	{
		if (Arg.Utf8String)
		{
			UE::Core::Utf::AppendUtf8(Arg.Utf8String, Converted);
		}
		else
		{
			Converted = u"(null)";
		}
		Text = Converted;
	}
	// Precision is a maximum counted in UTF-16 units, applied after any conversion from UTF-8.
	// Padding is then worked out from the shortened text.
	if (Spec.Precision >= 0 && static_cast<SIZE_T>(Spec.Precision) < Text.size())
	{
		Text = Text.substr(0, static_cast<SIZE_T>(Spec.Precision));
	}
	AppendPadded(Out, Text, Spec);
}

// Treats the argument as a code point, so one character may become two UTF-16 units, and both
// count towards the width.
void FormatChar(std::u16string& Out, const FPrintfArg& Arg, const FSpec& Spec)
{
	const uint64 Bits =
	    Arg.Kind == FPrintfArg::EKind::Signed ? static_cast<uint64>(Arg.Signed) : Arg.Unsigned;
	const uint32 CodePoint = static_cast<uint32>(Bits);
	std::u16string Body;
	if (CodePoint >= 0x10000 && CodePoint <= 0x10FFFF)
	{
		// For 0x1F600 the offset is 0xF600: its upper part 0x3D gives 0xD83D and its low ten bits
		// 0x200 give 0xDE00.
		Body.push_back(static_cast<TCHAR>(0xD800 + ((CodePoint - 0x10000) >> 10)));
		Body.push_back(static_cast<TCHAR>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
	}
	else
	{
		// Values beyond Unicode, including a negative argument such as -1, become the replacement
		// character.
		Body.push_back(CodePoint > 0x10FFFF ? u'\xFFFD' : static_cast<TCHAR>(CodePoint));
	}
	AppendPadded(Out, Body, Spec);
}

// Null prints as "(nil)"; other addresses go through FormatInteger as 8-byte "%#x" values, so
// width and flags behave as they do for integers.
void FormatPointer(std::u16string& Out, const FPrintfArg& Arg, const FSpec& Spec)
{
	if (Arg.Pointer == nullptr)
	{
		AppendPadded(Out, u"(nil)", Spec);
		return;
	}
	FPrintfArg Bits;
	Bits.Kind = FPrintfArg::EKind::Unsigned;
	Bits.Size = 8;
	Bits.Unsigned = static_cast<uint64>(reinterpret_cast<UPTRINT>(Arg.Pointer));
	FSpec Hex = Spec;
	Hex.Conversion = u'x';
	Hex.bAlternate = true;
	FormatInteger(Out, Bits, Hex);
}

bool IsInteger(const FPrintfArg& Arg)
{
	return Arg.Kind == FPrintfArg::EKind::Signed || Arg.Kind == FPrintfArg::EKind::Unsigned;
}

// Leaves Cursor on the first character that is not a digit and returns 0 if there are none, so
// "%.f" means precision 0.
int32 ReadNumber(const TCHAR*& Cursor)
{
	int64 Value = 0;
	while (*Cursor >= u'0' && *Cursor <= u'9')
	{
		Value = Value * 10 + (*Cursor - u'0');
		if (Value > 1000000)
		{
			// The clamp also keeps the next multiplication by ten far from overflow, while the
			// loop goes on to consume the remaining digits.
			Value = 1000000; // a width no one means; keeps the output bounded
		}
		++Cursor;
	}
	return static_cast<int32>(Value);
}

// Reads a '*' width or precision from the arguments; false when absent or not
// an integer.
bool ReadStarArgument(FArgReader& Reader, int32& OutValue)
{
	// An argument of the wrong kind is still used up, which keeps later conversions lined up with
	// their own arguments.
	const FPrintfArg* Arg = Reader.Next();
	if (!Arg || !IsInteger(*Arg))
	{
		return false;
	}
	const int64 Value =
	    Arg->Kind == FPrintfArg::EKind::Signed ? Arg->Signed : static_cast<int64>(Arg->Unsigned);
	// Clamping on both sides makes the caller's negation of a negative width fit in int32.
	OutValue = static_cast<int32>(Value < -1000000 ? -1000000 : (Value > 1000000 ? 1000000 : Value));
	return true;
}
} // namespace

// Copies plain runs, parses each '%' in the order flags, width, precision, length and conversion,
// then dispatches on the letter. Result is assigned only at the end, so the format and arguments
// may point into its old text.
void FormatPrintf(FString& Result, const TCHAR* Format, const FPrintfArg* Args, int32 NumArgs)
{
	std::u16string Out;
	Out.reserve(64);
	FArgReader Reader(Args, NumArgs);
	const TCHAR* Cursor = Format ? Format : u"";
	while (*Cursor)
	{
		if (*Cursor != u'%')
		{
			const TCHAR* Run = Cursor;
			while (*Cursor && *Cursor != u'%')
			{
				++Cursor;
			}
			Out.append(Run, static_cast<SIZE_T>(Cursor - Run));
			continue;
		}
		const TCHAR* SpecStart = Cursor++;
		if (*Cursor == u'%')
		{
			Out.push_back(u'%');
			++Cursor;
			continue;
		}

		FSpec Spec;
		bool bBadStar = false;
		// Flags may come in any order and repeat. A leading 0 is taken here, so "%05d" sets bZero
		// and leaves 5 as the width.
		for (;; ++Cursor)
		{
			if (*Cursor == u'-')
				Spec.bLeft = true;
			else if (*Cursor == u'+')
				Spec.bPlus = true;
			else if (*Cursor == u' ')
				Spec.bSpace = true;
			else if (*Cursor == u'0')
				Spec.bZero = true;
			else if (*Cursor == u'#')
				Spec.bAlternate = true;
			else
				break;
		}
		if (*Cursor == u'*')
		{
			++Cursor;
			int32 Width = 0;
			if (!ReadStarArgument(Reader, Width))
			{
				bBadStar = true;
			}
			else if (Width < 0)
			{
				// A negative '*' width means left alignment with the positive width, as in C.
				Spec.bLeft = true;
				Spec.Width = -Width;
			}
			else
			{
				Spec.Width = Width;
			}
		}
		else
		{
			Spec.Width = ReadNumber(Cursor);
		}
		if (*Cursor == u'.')
		{
			++Cursor;
			if (*Cursor == u'*')
			{
				++Cursor;
				int32 Precision = 0;
				if (!ReadStarArgument(Reader, Precision))
				{
					bBadStar = true;
				}
				// A negative '*' precision counts as none given.
				Spec.Precision = Precision < 0 ? -1 : Precision;
			}
			else
			{
				Spec.Precision = ReadNumber(Cursor);
			}
		}
		switch (*Cursor)
		{
		case u'h':
			++Cursor;
			Spec.LengthBytes = 2;
			if (*Cursor == u'h')
			{
				++Cursor;
				Spec.LengthBytes = 1;
			}
			break;
		// The l, ll and following modifiers are only skipped: the argument carries its own size,
		// so they have nothing to add.
		case u'l':
			++Cursor;
			if (*Cursor == u'l')
			{
				++Cursor;
			}
			break;
		case u'j':
		case u'z':
		case u't':
		case u'L':
		case u'q':
			++Cursor;
			break;
		default:
			break;
		}

		// Zero here means the format ended inside a specification. It must be caught before Cursor
		// moves on, or the loop would read past the terminator.
		Spec.Conversion = *Cursor;
		if (Spec.Conversion == 0)
		{
			// A lone '%' at the end is written as it stands.
			Out.append(SpecStart, static_cast<SIZE_T>(Cursor - SpecStart));
			break;
		}
		++Cursor;

		// Checks the letter before a value argument is taken, so an unknown one such as "%y" does
		// not shift the arguments of later conversions. A new conversion has to be added both here
		// and to the switch that formats.
		switch (Spec.Conversion)
		{
		case u'd':
		case u'i':
		case u'u':
		case u'x':
		case u'X':
		case u'o':
		case u'c':
		case u's':
		case u'S':
		case u'f':
		case u'F':
		case u'e':
		case u'E':
		case u'g':
		case u'G':
		case u'a':
		case u'A':
		case u'p':
		case u'n':
			break;
		default:
			// Not a conversion: written as it stands, consuming nothing.
			Out.append(SpecStart, static_cast<SIZE_T>(Cursor - SpecStart));
			continue;
		}

		const FPrintfArg* Arg = Reader.Next();
		if (!Arg)
		{
			Out += MissingMarker;
			continue;
		}
		// Tested after the value argument has been taken, so a failed '*' spoils only this
		// conversion and the next one starts at the right argument.
		if (bBadStar)
		{
			Out += WrongKindMarker;
			continue;
		}
		switch (Spec.Conversion)
		{
		case u'd':
		case u'i':
		case u'u':
		case u'x':
		case u'X':
		case u'o':
			if (IsInteger(*Arg))
				FormatInteger(Out, *Arg, Spec);
			else
				Out += WrongKindMarker;
			break;
		case u'c':
			if (IsInteger(*Arg))
				FormatChar(Out, *Arg, Spec);
			else
				Out += WrongKindMarker;
			break;
		case u's':
		case u'S':
			if (Arg->Kind == FPrintfArg::EKind::String || Arg->Kind == FPrintfArg::EKind::Utf8String)
				FormatString(Out, *Arg, Spec);
			else
				Out += WrongKindMarker;
			break;
		case u'p':
			if (Arg->Kind == FPrintfArg::EKind::Pointer)
				FormatPointer(Out, *Arg, Spec);
			else
				Out += WrongKindMarker;
			break;
		// Never stores through the argument, unlike C's %n; it uses the argument up and prints the
		// marker.
		case u'n':
			Out += WrongKindMarker;
			break;
		// Only the floating-point letters get here, since the earlier switch has turned away
		// everything unknown.
		default:
			if (Arg->Kind == FPrintfArg::EKind::Float)
				FormatFloat(Out, Arg->Float, Spec);
			else
				Out += WrongKindMarker;
			break;
		}
	}
	Result = FString(std::move(Out));
}
} // namespace UE::Core::Private
