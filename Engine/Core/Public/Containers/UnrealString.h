#pragma once

// FString: text as UTF-16 code units. Len() counts code units (a character
// outside the basic plane is two). operator* always gives a null-terminated
// pointer, also for an empty string.
//
// Case rules: operator==, operator<, GetTypeHash and the finders' default
// ignore ASCII letter case, as in the engine; Equals and Compare default to
// case-sensitive. Case folding and ToLower/ToUpper touch A-Z/a-z only.
//
// Positions and counts given out of range are clamped, never trusted:
// Left(99) of a 3-unit string is the whole string, Mid(-2, 5) is Left(3).
//
// UTF-8: construction from const char* or std::string_view decodes UTF-8
// (invalid bytes become U+FFFD); ToUtf8() encodes (lone surrogates become
// U+FFFD). See StringConv.h for the conversion buffers.
//
// Printf: the C conversions over UTF-16 (see Printf below for the list). %s
// takes a const TCHAR*, an FString (passed as the string itself, no * needed)
// or a UTF-8 const char*.

#include "Containers/Array.h"
#include "Containers/KeyFuncs.h"
#include "Containers/PrintfArgs.h"
#include "CoreTypes.h"
#include "Misc/SearchCase.h"
#include "Templates/TypeHash.h"

#include <string>
#include <string_view>

class FString
{
public:
	using ElementType = TCHAR;

	FString() = default;
	FString(const FString&) = default;
	FString(FString&& Other) noexcept : Data(std::move(Other.Data)) { Other.Data.clear(); }
	FString& operator=(const FString&) = default;
	FString& operator=(FString&& Other) noexcept
	{
		if (this != &Other)
		{
			Data = std::move(Other.Data);
			Other.Data.clear();
		}
		return *this;
	}

	// A null pointer makes an empty string.
	FString(const TCHAR* Text);
	FString(int32 Count, const TCHAR* Text);
	// UTF-8 text; invalid sequences become U+FFFD.
	FString(const char* Utf8Text);
	explicit FString(std::string_view Utf8Text);
	explicit FString(std::u16string_view Text) : Data(Text) {}
	explicit FString(std::u16string&& Text) : Data(std::move(Text)) {}
	FString& operator=(const TCHAR* Text);

	// Access.
	const TCHAR* operator*() const { return Data.c_str(); }
	TCHAR& operator[](int32 Index);
	const TCHAR& operator[](int32 Index) const;
	int32 Len() const { return static_cast<int32>(Data.size()); }
	bool IsEmpty() const { return Data.empty(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	std::u16string_view View() const { return Data; }
	const std::u16string& GetStd() const { return Data; }
	std::u16string& GetStd() { return Data; }
	// The text as UTF-8 bytes; lone surrogates become U+FFFD.
	std::string ToUtf8() const;

	// Storage.
	// Removes the text and releases the storage (keeping room for Slack units).
	void Empty(int32 Slack = 0);
	// Removes the text and keeps the storage.
	void Reset(int32 NewReservedSize = 0);
	void Reserve(int32 CharacterCount);
	void Shrink() { Data.shrink_to_fit(); }
	SIZE_T GetAllocatedSize() const;

	// Appending.
	FString& AppendChar(TCHAR Char)
	{
		Data.push_back(Char);
		return *this;
	}
	FString& Append(const FString& Text)
	{
		Data.append(Text.Data);
		return *this;
	}
	FString& Append(const TCHAR* Text);
	FString& Append(const TCHAR* Text, int32 Count);
	FString& Append(std::u16string_view Text)
	{
		Data.append(Text);
		return *this;
	}
	void AppendInt(int32 Number);
	FString& operator+=(const FString& Text) { return Append(Text); }
	FString& operator+=(const TCHAR* Text) { return Append(Text); }
	FString& operator+=(TCHAR Char) { return AppendChar(Char); }
	FString& operator/=(const FString& Path);
	void InsertAt(int32 Index, TCHAR Char);
	void InsertAt(int32 Index, const FString& Text);
	void RemoveAt(int32 Index, int32 Count = 1);

	// Comparison.
	bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	// Negative, zero or positive as this sorts before, with or after Other.
	int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

	// Searching. Find returns the index of the first (or, FromEnd, the last)
	// occurrence, or INDEX_NONE. FromStart searches from StartPosition on;
	// FromEnd considers occurrences that end at or before StartPosition.
	int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
	           ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
	           ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
	              ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
	bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
	              ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
	bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool FindChar(TCHAR Char, int32& OutIndex) const;
	bool FindLastChar(TCHAR Char, int32& OutIndex) const;
	template <typename PredicateType>
	int32 FindLastCharByPredicate(PredicateType Predicate, int32 Count) const
	{
		for (int32 Index = (Count < Len() ? Count : Len()) - 1; Index >= 0; --Index)
		{
			if (Predicate(Data[static_cast<SIZE_T>(Index)]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename PredicateType> int32 FindLastCharByPredicate(PredicateType Predicate) const
	{
		return FindLastCharByPredicate(Predicate, Len());
	}
	// Splits at the first (or last) occurrence of Separator, which belongs to
	// neither side. False, and the outputs untouched, when it is absent.
	bool Split(const FString& Separator, FString* LeftPart, FString* RightPart,
	           ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
	           ESearchDir::Type SearchDir = ESearchDir::FromStart) const;

	// Parts.
	FString Left(int32 Count) const;
	FString LeftChop(int32 Count) const;
	FString Right(int32 Count) const;
	FString RightChop(int32 Count) const;
	FString Mid(int32 Start, int32 Count = MAX_int32) const;
	void LeftInline(int32 Count) { *this = Left(Count); }
	void LeftChopInline(int32 Count) { *this = LeftChop(Count); }
	void RightInline(int32 Count) { *this = Right(Count); }
	void RightChopInline(int32 Count) { *this = RightChop(Count); }
	void MidInline(int32 Start, int32 Count = MAX_int32) { *this = Mid(Start, Count); }
	// Removes Prefix (or Suffix) when the text has it; tells whether it did.
	bool RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

	// White space is FChar::IsWhitespace.
	FString TrimStart() const;
	FString TrimEnd() const;
	FString TrimStartAndEnd() const;
	void TrimStartInline();
	void TrimEndInline();
	void TrimStartAndEndInline();

	FString ToLower() const;
	FString ToUpper() const;
	void ToLowerInline();
	void ToUpperInline();

	// Replaces every occurrence of From, left to right without rescanning the
	// replacement. An empty From changes nothing.
	FString Replace(const TCHAR* From, const TCHAR* To,
	                ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	int32 ReplaceInline(const TCHAR* From, const TCHAR* To,
	                    ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	void ReplaceCharInline(TCHAR From, TCHAR To, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive);

	// Splits at every (case-sensitive) Delimiter into Out, which is emptied
	// first; bCullEmpty drops the empty parts. Returns Out.Num().
	int32 ParseIntoArray(TArray<FString>& Out, const TCHAR* Delimiter, bool bCullEmpty = true) const;
	// Splits at "\r\n", "\r" and "\n".
	int32 ParseIntoArrayLines(TArray<FString>& Out, bool bCullEmpty = true) const;
	// Splits at runs of space, tab, CR and LF, and at ExtraDelimiter when given.
	int32 ParseIntoArrayWS(TArray<FString>& Out, const TCHAR* ExtraDelimiter = nullptr,
	                       bool bCullEmpty = true) const;

	bool IsNumeric() const;

	// Building.
	static FString Join(const TArray<FString>& Parts, const TCHAR* Separator);
	template <typename RangeType> static FString Join(const RangeType& Parts, const TCHAR* Separator)
	{
		FString Result;
		bool bFirst = true;
		for (const auto& Part : Parts)
		{
			if (!bFirst)
			{
				Result += Separator;
			}
			Result += Part;
			bFirst = false;
		}
		return Result;
	}
	static FString FromInt(int32 Number);
	static FString Chr(TCHAR Char) { return FString(std::u16string(1, Char)); }
	static FString ChrN(int32 Count, TCHAR Char)
	{
		return FString(std::u16string(Count > 0 ? Count : 0, Char));
	}
	// The number with "%f", then trailing zeros dropped down to
	// MinFractionalDigits: 1.5 is "1.5", 2 is "2.0".
	static FString SanitizeFloat(double Value, int32 MinFractionalDigits = 1);

	// C printf over UTF-16: %d %i %u %x %X %o %c %s %f %F %e %E %g %G %p %%,
	// the length modifiers h hh l ll z j t L (accepted; the argument's own type
	// decides its size), flags - + space 0 #, width and precision (also *).
	// Floating-point output is exactly C's. An argument of the wrong kind for
	// its conversion writes "<?>" and a missing one "<missing>"; nothing reads
	// memory it should not.
	template <typename... ArgTypes> static FString Printf(const TCHAR* Format, const ArgTypes&... Args)
	{
		FString Result;
		if constexpr (sizeof...(ArgTypes) == 0)
		{
			UE::Core::Private::FormatPrintf(Result, Format, nullptr, 0);
		}
		else
		{
			const UE::Core::Private::FPrintfArg ArgArray[] = {UE::Core::Private::MakePrintfArg(Args)...};
			UE::Core::Private::FormatPrintf(Result, Format, ArgArray,
			                                static_cast<int32>(sizeof...(ArgTypes)));
		}
		return Result;
	}
	template <typename... ArgTypes> FString& Appendf(const TCHAR* Format, const ArgTypes&... Args)
	{
		return Append(Printf(Format, Args...));
	}

	// Iteration over code units.
	auto begin() { return Data.begin(); }
	auto end() { return Data.end(); }
	auto begin() const { return Data.begin(); }
	auto end() const { return Data.end(); }

private:
	std::u16string Data;
};

FString operator+(const FString& A, const FString& B);
FString operator+(FString&& A, const FString& B);
FString operator+(const FString& A, const TCHAR* B);
FString operator+(FString&& A, const TCHAR* B);
FString operator+(const TCHAR* A, const FString& B);
// Joins two path parts with exactly one '/' between them.
FString operator/(const FString& A, const FString& B);
FString operator/(const FString& A, const TCHAR* B);

// Equality and order ignore ASCII case, as the engine's string operators do.
// Texts of different lengths are told apart without a call (maps of few keys
// compare every key this way).
inline bool operator==(const FString& A, const FString& B)
{
	return A.Len() == B.Len() && A.Equals(B, ESearchCase::IgnoreCase);
}
bool operator==(const FString& A, const TCHAR* B);
bool operator==(const TCHAR* A, const FString& B);
bool operator<(const FString& A, const FString& B);
bool operator>(const FString& A, const FString& B);
bool operator<=(const FString& A, const FString& B);
bool operator>=(const FString& A, const FString& B);

// The engine's case-insensitive string hash (CRC-32 table steps over the
// upper-cased UTF-16 units), so equal strings in any case hash the same.
uint32 GetTypeHash(const FString& String);

// A hash of the exact code units, for case-sensitive keys.
uint32 GetCaseSensitiveTypeHash(const FString& String);

// Key policies for sets and maps of strings that tell letter case apart (the
// default ones ignore case, like operator==).
struct FStringCaseSensitiveKeyFuncs : DefaultKeyFuncs<FString>
{
	static bool Matches(const FString& A, const FString& B)
	{
		return A.Equals(B, ESearchCase::CaseSensitive);
	}
	static uint32 GetKeyHash(const FString& Key) { return GetCaseSensitiveTypeHash(Key); }
};
template <typename ValueType> struct TStringCaseSensitiveMapKeyFuncs : TDefaultMapKeyFuncs<FString, ValueType>
{
	static bool Matches(const FString& A, const FString& B)
	{
		return A.Equals(B, ESearchCase::CaseSensitive);
	}
	static uint32 GetKeyHash(const FString& Key) { return GetCaseSensitiveTypeHash(Key); }
};

namespace UE::Core::Private
{
inline const TCHAR* GetPrintfStringData(const FString& String)
{
	return *String;
}
} // namespace UE::Core::Private
