/*
 * Builds display strings as immutable shared data: a factory fills a fresh FData, wraps it in a
 * shared const pointer and hands that to an FText, so a change such as ToUpper yields a new object
 * and leaves its input alone. Numbers are first turned into strings by FormatInteger or
 * FormatDouble. Both Format overloads run the same pattern scanner and differ only in how they
 * look an argument up. Arguments are rendered through the same number and string paths as
 * standalone texts.
 */
#include "Internationalization/Text.h"

#include "Misc/CString.h"
#include "Misc/Char.h"
#include "Misc/Optional.h"

namespace UE::Core::Private
{
// Sign and magnitude travel separately so that one function covers the full range of both int64
// and uint64.
FString FormatInteger(bool bNegative, uint64 Magnitude, const FNumberFormattingOptions* Options,
                      const FCulturePtr& Culture);
FString FormatDouble(double Value, const FNumberFormattingOptions* Options, const FCulturePtr& Culture);
} // namespace UE::Core::Private

// Default-constructed texts share the single empty FData, so IdenticalTo holds between any two of
// them.
FText::FText() : Data(GetEmpty().Data) {}

const FText& FText::GetEmpty()
{
	// Uses the constructor that takes data; the default constructor calls GetEmpty and would
	// re-enter this initialisation.
	static const FText Empty(MakeShared<const FData>());
	return Empty;
}

// Wraps a computed string that has no key; source and display are equal and neither flag is set
// here.
FText FText::MakeTransient(FString Display)
{
	FData NewData;
	// The copy must come before the move on the next line, or Source would receive a moved-from
	// string.
	NewData.Source = Display;
	NewData.Display = std::move(Display);
	return FText(MakeShared<const FData>(std::move(NewData)));
}

FText FText::FromString(const FString& String)
{
	// The explicit copy is an rvalue and so picks the move overload; passing String itself would
	// call this function again without end.
	return FromString(FString(String));
}

// Takes over the caller's string and sets the flag that IsFromString reports.
FText FText::FromString(FString&& String)
{
	FData NewData;
	NewData.Source = String;
	NewData.Display = std::move(String);
	NewData.bFromString = true;
	return FText(MakeShared<const FData>(std::move(NewData)));
}

FText FText::FromName(const FName& Name)
{
	return FromString(Name.ToString());
}

FText FText::AsCultureInvariant(const FString& String)
{
	FData NewData;
	NewData.Source = String;
	NewData.Display = String;
	NewData.bCultureInvariant = true;
	return FText(MakeShared<const FData>(std::move(NewData)));
}

// Only the displayed string is carried over, so the namespace, key and source of Text are not
// kept.
FText FText::AsCultureInvariant(const FText& Text)
{
	return AsCultureInvariant(Text.ToString());
}

// Namespace and Key are stored beside the source string, and the source doubles as the displayed
// text.
FText FText::AsLocalizable(const FString& Namespace, const FString& Key, const FString& Source)
{
	FData NewData;
	NewData.Namespace = Namespace;
	NewData.Key = Key;
	NewData.Source = Source;
	NewData.Display = Source;
	return FText(MakeShared<const FData>(std::move(NewData)));
}

FText FText::AsNumber(int32 Value, const FNumberFormattingOptions* Options, const FCulturePtr& Culture)
{
	return AsNumber(static_cast<int64>(Value), Options, Culture);
}

FText FText::AsNumber(int64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& Culture)
{
	// Negates in unsigned arithmetic: for -5 the complement is 4 and adding 1 gives 5. The lowest
	// int64 becomes 2^63 this way, whereas negating it as a signed value would overflow.
	const uint64 Magnitude = Value < 0 ? (~static_cast<uint64>(Value) + 1) : static_cast<uint64>(Value);
	return MakeTransient(UE::Core::Private::FormatInteger(Value < 0, Magnitude, Options, Culture));
}

FText FText::AsNumber(uint32 Value, const FNumberFormattingOptions* Options, const FCulturePtr& Culture)
{
	return AsNumber(static_cast<uint64>(Value), Options, Culture);
}

FText FText::AsNumber(uint64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& Culture)
{
	return MakeTransient(UE::Core::Private::FormatInteger(false, Value, Options, Culture));
}

FText FText::AsNumber(float Value, const FNumberFormattingOptions* Options, const FCulturePtr& Culture)
{
	return AsNumber(static_cast<double>(Value), Options, Culture);
}

FText FText::AsNumber(double Value, const FNumberFormattingOptions* Options, const FCulturePtr& Culture)
{
	return MakeTransient(UE::Core::Private::FormatDouble(Value, Options, Culture));
}

namespace
{
// Replaces the {...} arguments of Pattern; Lookup gives the text of an
// argument name or null when there is none.
template <typename LookupType> FText FormatPattern(const FText& Pattern, LookupType Lookup)
{
	// A reference into Pattern's data, with output built separately, so the indices stay valid
	// while Result grows.
	const FString& Text = Pattern.ToString();
	FString Result;
	Result.Reserve(Text.Len());
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Unit = Text[Index];
		// A backtick makes the next unit literal: "`{0}" comes out as "{0}" without a lookup. A
		// backtick at the very end has nothing to escape and is printed.
		if (Unit == u'`' && Index + 1 < Text.Len())
		{
			Result.AppendChar(Text[++Index]);
			continue;
		}
		if (Unit == u'{')
		{
			// Stays INDEX_NONE when another opening brace or the end of the text comes before a
			// closing one. The first brace is then plain text and scanning goes on behind it, so
			// "{a{0}" with the argument "x" gives "{ax".
			int32 Close = INDEX_NONE;
			for (int32 Scan = Index + 1; Scan < Text.Len(); ++Scan)
			{
				if (Text[Scan] == u'}')
				{
					Close = Scan;
					break;
				}
				if (Text[Scan] == u'{')
				{
					break;
				}
			}
			if (Close != INDEX_NONE)
			{
				const FString Name = Text.Mid(Index + 1, Close - Index - 1);
				if (const TOptional<FString> Value = Lookup(Name); Value.IsSet())
				{
					Result += Value.GetValue();
					// The loop increment then steps past the closing brace. The inserted value is
					// never scanned, so braces or backticks inside it stay as they are.
					Index = Close;
					continue;
				}
			}
		}
		// A placeholder whose lookup failed also ends up here, brace first, and thus appears
		// unchanged in the result.
		Result.AppendChar(Unit);
	}
	return FText::FromString(std::move(Result));
}
} // namespace

FText FText::Format(const FText& Pattern, const FFormatOrderedArguments& Arguments)
{
	return FormatPattern(Pattern,
	                     [&Arguments](const FString& Name) -> TOptional<FString>
	                     {
		                     // At most nine digits, so the largest index, 999999999, fits an int32
		                     // and Atoi cannot overflow.
		                     if (Name.IsEmpty() || Name.Len() > 9)
		                     {
			                     return {};
		                     }
		                     // Checking each unit keeps signs and spaces out, so "{-1}" and "{ 1}"
		                     // are not taken as indices.
		                     for (TCHAR Unit : Name)
		                     {
			                     if (!FChar::IsDigit(Unit))
			                     {
				                     return {};
			                     }
		                     }
		                     const int32 Index = FCString::Atoi(*Name);
		                     // An index past the end counts as no argument: with two arguments,
		                     // "{2}" remains in the text.
		                     if (!Arguments.IsValidIndex(Index))
		                     {
			                     return {};
		                     }
		                     return Arguments[Index].ToFormattedString();
	                     });
}

FText FText::Format(const FText& Pattern, const FFormatNamedArguments& Arguments)
{
	return FormatPattern(Pattern,
	                     [&Arguments](const FString& Name) -> TOptional<FString>
	                     {
		                     // The name is used exactly as it stands between the braces, including
		                     // any spaces.
		                     const FFormatArgumentValue* Value = Arguments.Find(Name);
		                     if (!Value)
		                     {
			                     return {};
		                     }
		                     return Value->ToFormattedString();
	                     });
}

const FString& FText::ToString() const
{
	return Data->Display;
}

FString FText::BuildSourceString() const
{
	return Data->Source;
}

bool FText::IsEmpty() const
{
	return Data->Display.IsEmpty();
}

// Also true for an empty text, because the loop then has nothing to reject.
bool FText::IsEmptyOrWhitespace() const
{
	for (TCHAR Unit : Data->Display)
	{
		if (!FChar::IsWhitespace(Unit))
		{
			return false;
		}
	}
	return true;
}

bool FText::IsCultureInvariant() const
{
	return Data->bCultureInvariant;
}

bool FText::IsFromString() const
{
	return Data->bFromString;
}

bool FText::EqualTo(const FText& Other, ETextComparisonLevel::Type Level) const
{
	return CompareTo(Other, Level) == 0;
}

// Only the displayed strings take part, not keys or sources. Primary ignores case; any other level
// is case-sensitive.
int32 FText::CompareTo(const FText& Other, ETextComparisonLevel::Type Level) const
{
	return Data->Display.Compare(Other.Data->Display, Level == ETextComparisonLevel::Primary
	                                                      ? ESearchCase::IgnoreCase
	                                                      : ESearchCase::CaseSensitive);
}

// Tests for the same FData object, not equal content: two separate FromString calls with one
// string are EqualTo but not IdenticalTo.
bool FText::IdenticalTo(const FText& Other) const
{
	return &Data.Get() == &Other.Data.Get();
}

// The upper-cased string also becomes the new source; key and flags are not carried over.
FText FText::ToUpper() const
{
	return MakeTransient(Data->Display.ToUpper());
}

FText FText::ToLower() const
{
	return MakeTransient(Data->Display.ToLower());
}

FText FText::TrimPrecedingAndTrailing() const
{
	return MakeTransient(Data->Display.TrimStartAndEnd());
}

// Tries the numeric alternatives in turn and treats what is left as FText. A new alternative in
// the variant needs its own branch before the final std::get, which fails on any other type.
FString FFormatArgumentValue::ToFormattedString() const
{
	if (const int64* Signed = std::get_if<int64>(&Value))
	{
		return FText::AsNumber(*Signed).ToString();
	}
	if (const uint64* Unsigned = std::get_if<uint64>(&Value))
	{
		return FText::AsNumber(*Unsigned).ToString();
	}
	if (const float* Single = std::get_if<float>(&Value))
	{
		return FText::AsNumber(*Single).ToString();
	}
	if (const double* Double = std::get_if<double>(&Value))
	{
		return FText::AsNumber(*Double).ToString();
	}
	return std::get<FText>(Value).ToString();
}

FString LexToString(const FText& Text)
{
	return Text.ToString();
}
