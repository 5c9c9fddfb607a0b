/*
 * Keeps an enumeration as name and value pairs in declaration order and answers lookups by index,
 * name or value with linear searches. The constructor adds one last entry, the enumeration's name
 * with _MAX. Lookups from a value to a name, and the validity check, leave that entry out by its
 * index; searches by name still find it.
 */
#include "UObject/Enum.h"

#include "Misc/AssertionMacros.h"

#include <algorithm>

UEnum::UEnum(const TCHAR* EnumName, const TCHAR* NameList, std::initializer_list<int64> Values)
    : Name(EnumName)
{
	TArray<FString> Items;
	FString(NameList).ParseIntoArray(Items, TEXT(","), true);
	checkf(Items.Num() == static_cast<int32>(Values.size()), "enumeration names and values differ in number");
	auto Value = Values.begin();
	int64 Greatest = -1;
	for (const FString& Item : Items)
	{
		FString ShortName = Item;
		int32 Equals = INDEX_NONE;
		if (ShortName.FindChar(TEXT('='), Equals))
		{
			// An item may carry its initializer: "Red = 4" is cut to "Red", while the number
			// itself comes from Values.
			ShortName = ShortName.Left(Equals);
		}
		ShortName.TrimStartAndEndInline();
		Entries.push_back(FEntry{ShortName, *Value});
		// The first value replaces the starting -1, so -5 and -3 give a greatest of -3 and a _MAX
		// of -2. An empty list keeps -1 and gets a _MAX of 0.
		Greatest = Entries.size() == 1 ? *Value : std::max(Greatest, *Value);
		++Value;
	}
	Entries.push_back(FEntry{Name + TEXT("_MAX"), Greatest + 1});
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
	return Index >= 0 && Index < NumEnums() ? Entries[static_cast<size_t>(Index)].ShortName : FString();
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	if (Index < 0 || Index >= NumEnums())
	{
		return FName();
	}
	return FName(Name + TEXT("::") + Entries[static_cast<size_t>(Index)].ShortName);
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
	return Index >= 0 && Index < NumEnums() ? Entries[static_cast<size_t>(Index)].Value : INDEX_NONE;
}

int32 UEnum::GetIndexByValue(int64 Value) const
{
	for (size_t Index = 0; Index < Entries.size(); ++Index)
	{
		// The first match wins: of two names sharing a value, the one declared earlier is
		// reported.
		if (Entries[Index].Value == Value)
		{
			return static_cast<int32>(Index);
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByNameString(const FString& NameText) const
{
	FString ShortName = NameText;
	const FString Prefix = Name + TEXT("::");
	ShortName.RemoveFromStart(Prefix, ESearchCase::IgnoreCase);
	for (size_t Index = 0; Index < Entries.size(); ++Index)
	{
		if (Entries[Index].ShortName.Equals(ShortName, ESearchCase::IgnoreCase))
		{
			return static_cast<int32>(Index);
		}
	}
	return INDEX_NONE;
}

FString UEnum::GetNameStringByValue(int64 Value) const
{
	const int32 Index = GetIndexByValue(Value);
	return Index != INDEX_NONE && Index != NumEnums() - 1 ? GetNameStringByIndex(Index) : FString();
}

FName UEnum::GetNameByValue(int64 Value) const
{
	const int32 Index = GetIndexByValue(Value);
	return Index != INDEX_NONE && Index != NumEnums() - 1 ? GetNameByIndex(Index) : FName();
}

int64 UEnum::GetValueByNameString(const FString& NameText) const
{
	// An unknown name passes INDEX_NONE through as the value, which looks the same as an entry
	// whose value is -1.
	return GetValueByIndex(GetIndexByNameString(NameText));
}

bool UEnum::IsValidEnumValue(int64 Value) const
{
	const int32 Index = GetIndexByValue(Value);
	return Index != INDEX_NONE && Index != NumEnums() - 1;
}

int64 UEnum::GetMaxEnumValue() const
{
	return Entries.back().Value;
}
