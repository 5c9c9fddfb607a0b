#pragma once

// FName: an interned, case-insensitive name with a number suffix.
//
// The text is split into a base and a number: a trailing '_' followed by
// digits becomes the number, unless the digits have a leading zero (a lone
// "0" is allowed) or do not fit in an int32, or nothing would be left of the
// base. Internally the number is stored plus one, so 0 means "no suffix":
// "Item_2" has base "Item" and GetNumber() 3; "Item_0" has GetNumber() 1;
// "Item_02" and "Item" have GetNumber() 0.
//
// Bases are interned in one process-wide table, thread-safe. Equality and
// hashing ignore ASCII case, and each name keeps the spelling it was made
// with: FName("Sword") == FName("SWORD"), the first prints "Sword" and the
// second "SWORD", whatever the process met before. So a text that prints
// names (a hashed description compared between machines) depends only on
// where each name was written. A name looked up (FNAME_Find) in a spelling
// never added prints the spelling its base was first added with. The empty
// text and "None" in any case are NAME_None, which prints "None". Names of
// any length are accepted.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <string_view>

enum EName : uint32
{
	NAME_None = 0,
};

enum class EFindName : uint8
{
	// Only look the name up; an unknown name is NAME_None.
	FNAME_Find,
	// Add the name when it is not known yet.
	FNAME_Add,
};

class FName
{
public:
	FName() = default;
	FName(EName) {}
	FName(const TCHAR* Text, EFindName FindType = EFindName::FNAME_Add);
	FName(const char* Utf8Text, EFindName FindType = EFindName::FNAME_Add);
	FName(const FString& Text, EFindName FindType = EFindName::FNAME_Add);
	// The same for text held elsewhere (a reader's buffer), with no copy of it.
	explicit FName(std::u16string_view Text, EFindName FindType = EFindName::FNAME_Add);
	// Base text as given (no suffix split) with an explicit internal number.
	FName(const TCHAR* BaseText, int32 InNumber);
	FName(const FString& BaseText, int32 InNumber) : FName(*BaseText, InNumber) {}
	// Another name's base, as it is spelt, with a new internal number.
	FName(FName Other, int32 InNumber)
	    : Index(Other.Index), DisplayIndex(Other.DisplayIndex), Number(InNumber)
	{
	}

	bool IsNone() const { return Index == 0 && Number == 0; }
	bool IsValid() const { return true; }

	// The full text, suffix included; "None" for NAME_None.
	FString ToString() const;
	void ToString(FString& Out) const { Out = ToString(); }
	// Appends the full text to Out.
	void AppendString(FString& Out) const;
	// The base text without the suffix.
	FString GetPlainNameString() const;
	// The same without a copy; it stays good for the life of the process.
	std::u16string_view GetPlainNameView() const;
	// Writes the suffix's text after its '_' ("12" for "Item_12") into Out,
	// which holds at least MaxSuffixLength units, and returns how many; 0
	// without a suffix.
	static constexpr int32 MaxSuffixLength = 12;
	int32 GetSuffixDigits(TCHAR* Out) const;
	int32 GetNumber() const { return Number; }
	void SetNumber(int32 InNumber) { Number = InNumber; }
	// The full text's length in UTF-16 units.
	int32 GetStringLength() const;

	// Same text ignoring case and same number.
	bool operator==(const FName& Other) const { return Index == Other.Index && Number == Other.Number; }
	bool operator==(EName Other) const { return Other == NAME_None && IsNone(); }
	// Case-insensitive equality with a text, parsed the way the constructor does.
	bool operator==(const TCHAR* Text) const;
	bool operator==(const FString& Text) const { return *this == *Text; }
	bool IsEqual(const FName& Other) const { return *this == Other; }

	// Alphabetical ignoring ASCII case (folded to lower case), then by number.
	int32 Compare(const FName& Other) const;
	bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
	// A fast order that is stable within one process but not alphabetical.
	bool FastLess(const FName& Other) const
	{
		return Index != Other.Index ? Index < Other.Index : Number < Other.Number;
	}
	bool operator<(const FName& Other) const { return LexicalLess(Other); }

	// How many spellings the process's name table holds (it never shrinks).
	static int32 GetNameEntryCount();

	// The interned entry of the base, shared by names that differ only in
	// case or number.
	uint32 GetComparisonIndex() const { return Index; }

	friend uint32 GetTypeHash(const FName& Name)
	{
		return Name.Index + (static_cast<uint32>(Name.Number) * 0x9E3779B1u);
	}

private:
	uint32 Index = 0;
	// The entry of this name's own spelling of the base.
	uint32 DisplayIndex = 0;
	int32 Number = 0;

	void Init(std::u16string_view Text, EFindName FindType, bool bSplitNumber, int32 ExplicitNumber);
};

// Orders names alphabetically (ignoring case), then by number.
struct FNameLexicalLess
{
	bool operator()(const FName& A, const FName& B) const { return A.LexicalLess(B); }
};
struct FNameFastLess
{
	bool operator()(const FName& A, const FName& B) const { return A.FastLess(B); }
};

FString LexToString(const FName& Name);
