/*
 * Converts plain values to text and back: numbers, booleans, quoted strings, and the vector,
 * rotator and colour types. The math types share AppendNamed for writing and ParseNamedNumbers for
 * reading, with the same name tables on both sides, so the output of one is input for the other.
 * Numbers go through to_chars and from_chars, which ignore the locale. Dates are different: they
 * are serialised as ticks, with the range checked on loading.
 */
#include "Records/ValueTraits.h"

#include "UObject/Object.h"

#include <charconv>
#include <cmath>
#include <string>

namespace UE::Records::Private
{
namespace
{
// The text as ASCII with surrounding blanks removed; false when it holds
// anything else, which no number does.
bool ToAsciiNumberText(const FString& Text, std::string& Out)
{
	const FString Trimmed = Text.TrimStartAndEnd();
	Out.clear();
	for (int32 Index = 0; Index < Trimmed.Len(); ++Index)
	{
		const TCHAR Char = Trimmed[Index];
		if (Char > 0x7F)
		{
			return false;
		}
		Out.push_back(static_cast<char>(Char));
	}
	// Refusing empty text here lets the callers look at the first character without a check of
	// their own.
	return !Out.empty();
}
} // namespace

namespace
{
// Whole text only: one optional sign, then digits that from_chars takes to the
// end. from_chars refuses a '-' for unsigned types, so "-1" is no uint64.
template <typename T> bool ParseWholeNumber(const FString& Text, T& Out)
{
	std::string Ascii;
	if (!ToAsciiNumberText(Text, Ascii))
	{
		return false;
	}
	const char* Begin = Ascii.data();
	const char* End = Ascii.data() + Ascii.size();
	// from_chars takes no leading '+', so it is skipped by hand. The check for '-' after it keeps
	// "+-5" from being read as -5.
	if (*Begin == '+')
	{
		++Begin;
		if (Begin != End && *Begin == '-')
		{
			return false;
		}
	}
	T Value = 0;
	const auto [Stop, Error] = std::from_chars(Begin, End, Value);
	// The error code catches missing digits and values out of range, such as 9223372036854775808
	// for int64. The end check catches leftovers, as in "12abc".
	if (Error != std::errc() || Stop != End)
	{
		return false;
	}
	Out = Value;
	return true;
}
} // namespace

bool ParseInteger(const FString& Text, int64& Out)
{
	return ParseWholeNumber(Text, Out);
}

bool ParseUnsigned(const FString& Text, uint64& Out)
{
	return ParseWholeNumber(Text, Out);
}

bool ParseDouble(const FString& Text, double& Out)
{
	std::string Ascii;
	if (!ToAsciiNumberText(Text, Ascii))
	{
		return false;
	}
	const char* Begin = Ascii.data();
	const char* End = Ascii.data() + Ascii.size();
	if (*Begin == '+')
	{
		++Begin;
	}
	// The engine writes floats with a trailing "f" at times ("1.5f"); accept it.
	if (End - Begin > 1 && (End[-1] == 'f' || End[-1] == 'F'))
	{
		// Dropping the suffix also turns "inf" into "in", which then fails to parse.
		--End;
	}
	double Value = 0.0;
	const auto [Stop, Error] = std::from_chars(Begin, End, Value);
	// from_chars accepts words such as "infinity" and "nan", so the finite test is what keeps them
	// out.
	if (Error != std::errc() || Stop != End || !std::isfinite(Value))
	{
		return false;
	}
	Out = Value;
	return true;
}

// Matches a whole word in any letter case. Other text, such as "2" or "tru", returns false and
// leaves Out as it was, so the result must be checked before Out is used.
bool ParseBool(const FString& Text, bool& Out)
{
	const FString Trimmed = Text.TrimStartAndEnd();
	for (const TCHAR* Word : {TEXT("true"), TEXT("yes"), TEXT("on"), TEXT("1")})
	{
		if (Trimmed.Equals(Word, ESearchCase::IgnoreCase))
		{
			Out = true;
			return true;
		}
	}
	for (const TCHAR* Word : {TEXT("false"), TEXT("no"), TEXT("off"), TEXT("0")})
	{
		if (Trimmed.Equals(Word, ESearchCase::IgnoreCase))
		{
			Out = false;
			return true;
		}
	}
	return false;
}

void AppendDouble(FString& Out, double Value)
{
	char Buffer[64];
	// Without a precision argument to_chars writes the shortest digits that read back as the same
	// double, which fit easily in the buffer. On an error an empty string is appended.
	const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	Out += FString(std::string_view(Buffer, Error == std::errc() ? static_cast<size_t>(End - Buffer) : 0));
}

// Kept apart from AppendDouble so that the digits are chosen for a float: 0.1f is written as 0.1,
// where the same value widened to double would give 0.10000000149011612.
void AppendFloat(FString& Out, float Value)
{
	char Buffer[64];
	const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	Out += FString(std::string_view(Buffer, Error == std::errc() ? static_cast<size_t>(End - Buffer) : 0));
}

// Puts a backslash before quotes and backslashes alone, so a"b becomes "a\"b". Other characters,
// line breaks included, go out as they are; UnquoteItem reverses this by dropping each escaping
// backslash.
void AppendQuoted(FString& Out, const FString& Text)
{
	Out += TEXT("\"");
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Char = Text[Index];
		if (Char == TEXT('"') || Char == TEXT('\\'))
		{
			Out += TEXT('\\');
		}
		Out += Char;
	}
	Out += TEXT("\"");
}

// Reads pairs such as "X=1 Y=2 Z=3", in any order and letter case, separated by blanks or commas.
// Names and Values must hold at least Count entries. Values may be partly filled when this returns
// false, which is why the callers pass a local array.
bool ParseNamedNumbers(const FString& Text, const TCHAR* const* Names, double* Values, int32 Count)
{
	TArray<FString> Parts;
	Text.ParseIntoArrayWS(Parts, TEXT(","));
	// A blank around the equals sign also fails here: "X= 1" splits into two pieces.
	if (Parts.Num() != Count)
	{
		return false;
	}
	std::vector<bool> Seen(static_cast<size_t>(Count), false);
	for (const FString& Part : Parts)
	{
		FString Key;
		FString Number;
		if (!Part.Split(TEXT("="), &Key, &Number))
		{
			return false;
		}
		bool bMatched = false;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// A name already used no longer matches, so "X=1 X=2 Z=3" is refused at the second X.
			// Together with the exact count, this means success has filled every value once.
			if (!Seen[static_cast<size_t>(Index)] && Key.Equals(Names[Index], ESearchCase::IgnoreCase))
			{
				if (!ParseDouble(Number, Values[Index]))
				{
					return false;
				}
				Seen[static_cast<size_t>(Index)] = true;
				bMatched = true;
				break;
			}
		}
		if (!bMatched)
		{
			return false;
		}
	}
	return true;
}

// A null reference passes without an error. An object of another class puts the archive in error
// and is replaced by null, so the caller cannot go on to use it as the wanted type.
UObject* CheckReferenceClass(UObject* Object, const UClass* Wanted, FArchive& Ar)
{
	if (Object != nullptr && !Object->IsA(Wanted))
	{
		Ar.SetError();
		return nullptr;
	}
	return Object;
}

void AppendObjectName(FString& Out, const UObject* Object)
{
	Out += GetPathNameSafe(Object);
}
} // namespace UE::Records::Private

namespace UE::Records
{
namespace
{
// Writes pairs parted by single spaces, such as "X=1 Y=2.5 Z=-3", the form ParseNamedNumbers
// splits again.
void AppendNamed(FString& Out, const TCHAR* const* Names, const double* Values, int32 Count)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Index > 0)
		{
			Out += TEXT(" ");
		}
		Out += Names[Index];
		Out += TEXT("=");
		Private::AppendDouble(Out, Values[Index]);
	}
}

// Each table's order must match the Values arrays in the export and import functions below, since
// the index is the sole link between a name and its number. FVector2D uses the first two vector
// names.
const TCHAR* const VectorNames[] = {TEXT("X"), TEXT("Y"), TEXT("Z")};
// Y stands for yaw here, in the middle of pitch, yaw and roll.
const TCHAR* const RotatorNames[] = {TEXT("P"), TEXT("Y"), TEXT("R")};
const TCHAR* const ColourNames[] = {TEXT("R"), TEXT("G"), TEXT("B"), TEXT("A")};
} // namespace

void TValueTraits<FVector>::ExportText(FString& Out, const FVector& Value)
{
	const double Values[] = {Value.X, Value.Y, Value.Z};
	AppendNamed(Out, VectorNames, Values, 3);
}

bool TValueTraits<FVector>::ImportText(const FString& Text, FVector& Value)
{
	// Parsing into a local array leaves Value untouched when the text is refused. The other
	// imports below do the same.
	double Values[3] = {};
	if (!Private::ParseNamedNumbers(Text, VectorNames, Values, 3))
	{
		return false;
	}
	Value = FVector(Values[0], Values[1], Values[2]);
	return true;
}

void TValueTraits<FVector2D>::ExportText(FString& Out, const FVector2D& Value)
{
	const double Values[] = {Value.X, Value.Y};
	AppendNamed(Out, VectorNames, Values, 2);
}

bool TValueTraits<FVector2D>::ImportText(const FString& Text, FVector2D& Value)
{
	double Values[2] = {};
	// The count must be exactly two, so the text of a three-part vector is refused and its Z is
	// not silently dropped.
	if (!Private::ParseNamedNumbers(Text, VectorNames, Values, 2))
	{
		return false;
	}
	Value = FVector2D(Values[0], Values[1]);
	return true;
}

void TValueTraits<FRotator>::ExportText(FString& Out, const FRotator& Value)
{
	const double Values[] = {Value.Pitch, Value.Yaw, Value.Roll};
	AppendNamed(Out, RotatorNames, Values, 3);
}

bool TValueTraits<FRotator>::ImportText(const FString& Text, FRotator& Value)
{
	double Values[3] = {};
	if (!Private::ParseNamedNumbers(Text, RotatorNames, Values, 3))
	{
		return false;
	}
	Value = FRotator(Values[0], Values[1], Values[2]);
	return true;
}

void TValueTraits<FLinearColor>::ExportText(FString& Out, const FLinearColor& Value)
{
	const double Values[] = {Value.R, Value.G, Value.B, Value.A};
	AppendNamed(Out, ColourNames, Values, 4);
}

bool TValueTraits<FLinearColor>::ImportText(const FString& Text, FLinearColor& Value)
{
	double Values[4] = {};
	if (!Private::ParseNamedNumbers(Text, ColourNames, Values, 4))
	{
		return false;
	}
	// Channels are parsed as doubles and narrowed here. They are not clamped, so values above 1
	// are kept.
	Value = FLinearColor(static_cast<float>(Values[0]), static_cast<float>(Values[1]),
	                     static_cast<float>(Values[2]), static_cast<float>(Values[3]));
	return true;
}

// One function serves both directions: the stream operator writes the ticks when saving and
// replaces them when loading.
void TValueTraits<FDateTime>::Serialize(FArchive& Ar, FDateTime& Value)
{
	int64 Ticks = Value.GetTicks();
	Ar << Ticks;
	if (Ar.IsLoading())
	{
		// Loaded ticks may be any 64-bit number, so they are checked before a date is built. Out
		// of range, the archive is put in error and the date is built from zero ticks.
		if (Ticks < FDateTime::MinValue().GetTicks() || Ticks > FDateTime::MaxValue().GetTicks())
		{
			Ar.SetError();
			Ticks = 0;
		}
		Value = FDateTime(Ticks);
	}
}

void TValueTraits<FDateTime>::AppendDebugString(FString& Out, const FDateTime& Value)
{
	Out += Value.ToIso8601();
}
} // namespace UE::Records
