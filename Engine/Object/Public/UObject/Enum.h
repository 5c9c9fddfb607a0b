#pragma once

// Enumerations with their names, declared in one place:
//
//   VANDREL_ENUM(EVandrelPanel, uint8, None, Bag, Crafting = 5, WhatsNew = 13);
//
// declares `enum class EVandrelPanel : uint8 { None, Bag, Crafting = 5, WhatsNew = 13 }`
// and registers its names, so that
//
//   StaticEnum<EVandrelPanel>()->GetNameStringByValue(5)   // "Crafting"
//   UEnum::GetValueAsString(EVandrelPanel::Bag)            // "EVandrelPanel::Bag"
//   StaticEnum<EVandrelPanel>()->GetValueByNameString(TEXT("WhatsNew"))  // 13
//
// Inside a class body use VANDREL_NESTED_ENUM. An enumeration declared
// elsewhere gets its names with VANDREL_ENUM_NAMES(EType, A, B, C) beside
// its declaration (all of its enumerators, in order). Values may be any
// constant expressions.
//
// As in the engine, the names count a last, hidden "<EnumName>_MAX" entry one
// above the greatest value; it is in NumEnums() but never a valid value.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Misc/PreprocessorForEach.h"
#include "UObject/NameTypes.h"

#include <initializer_list>
#include <type_traits>
#include <vector>

class UEnum
{
public:
	// EnumName as "EVandrelPanel"; NameList as the declaration's items
	// ("None, Bag, Crafting = 5"), whose names are the text before any '='.
	UEnum(const TCHAR* EnumName, const TCHAR* NameList, std::initializer_list<int64> Values);

	FString GetName() const { return Name; }
	FName GetFName() const { return FName(*Name); }

	// Entries including the hidden _MAX.
	int32 NumEnums() const { return static_cast<int32>(Entries.size()); }
	// The short name ("Bag") at Index; empty when out of range.
	FString GetNameStringByIndex(int32 Index) const;
	// The full name ("EVandrelPanel::Bag") at Index; None when out of range.
	FName GetNameByIndex(int32 Index) const;
	// The value at Index, or INDEX_NONE when out of range.
	int64 GetValueByIndex(int32 Index) const;
	// The index of Value, or INDEX_NONE.
	int32 GetIndexByValue(int64 Value) const;
	// The index of a short or full name (letter case ignored), or INDEX_NONE.
	int32 GetIndexByNameString(const FString& NameText) const;

	// The short name of Value; empty for a value that is not an enumerator.
	FString GetNameStringByValue(int64 Value) const;
	// The full name of Value; None for a value that is not an enumerator.
	FName GetNameByValue(int64 Value) const;
	// The value of a short or full name (letter case ignored), or INDEX_NONE.
	int64 GetValueByNameString(const FString& NameText) const;
	int64 GetValueByName(FName EnumName) const { return GetValueByNameString(EnumName.ToString()); }
	// The display name: the short name (empty for a value that is not an enumerator).
	FString GetDisplayNameStringByValue(int64 Value) const { return GetNameStringByValue(Value); }
	FText GetDisplayNameTextByValue(int64 Value) const
	{
		return FText::FromString(GetNameStringByValue(Value));
	}

	// True for the value of a declared enumerator (never the hidden _MAX).
	bool IsValidEnumValue(int64 Value) const;
	// The hidden _MAX value: one above the greatest declared value.
	int64 GetMaxEnumValue() const;

	// "EVandrelPanel::Bag", or empty for a value that is not an enumerator.
	template <typename EnumType> static FString GetValueAsString(EnumType Value);

private:
	struct FEntry
	{
		FString ShortName;
		int64 Value;
	};

	FString Name;
	std::vector<FEntry> Entries;
};

// An enumeration that has names registered.
template <typename EnumType>
concept CVandrelEnum = std::is_enum_v<EnumType> && requires
{
	VandrelStaticEnum(static_cast<EnumType*>(nullptr));
};

// The names of EnumType.
template <typename EnumType>
requires CVandrelEnum<EnumType>
const UEnum* StaticEnum()
{
	return VandrelStaticEnum(static_cast<EnumType*>(nullptr));
}

template <typename EnumType> FString UEnum::GetValueAsString(EnumType Value)
{
	const UEnum* Enum = StaticEnum<EnumType>();
	const FName Full = Enum->GetNameByValue(static_cast<int64>(Value));
	return Full.IsNone() ? FString() : Full.ToString();
}

// The short name of a registered enumeration's value ("Bag"); the number for
// a value that is not an enumerator.
template <typename EnumType>
requires CVandrelEnum<EnumType> FString LexToString(EnumType Value)
{
	const FString Name = StaticEnum<EnumType>()->GetNameStringByValue(static_cast<int64>(Value));
	return Name.IsEmpty() ? FString::Printf(TEXT("%lld"), static_cast<long long>(Value)) : Name;
}

// Reads a short or full name; false, and Out untouched, when it is not one of EnumType's.
template <typename EnumType>
requires CVandrelEnum<EnumType>
bool LexTryParseString(EnumType& Out, const TCHAR* Text)
{
	const UEnum* Enum = StaticEnum<EnumType>();
	const int32 Index = Enum->GetIndexByNameString(FString(Text));
	if (Index == INDEX_NONE || !Enum->IsValidEnumValue(Enum->GetValueByIndex(Index)))
	{
		return false;
	}
	Out = static_cast<EnumType>(Enum->GetValueByIndex(Index));
	return true;
}

namespace UE::Object::Private
{
// Takes an enumerator, ignores an "= value" after it, and gives its value.
template <typename EnumType> struct TEnumItem
{
	int64 Value;
	constexpr TEnumItem(EnumType Item) : Value(static_cast<int64>(Item)) {}
	template <typename AnyType> constexpr TEnumItem& operator=(AnyType) { return *this; }
};
} // namespace UE::Object::Private

#define VANDREL_ENUM_ITEM_VALUE_(Item) ((VandrelEnumItem)Item).Value

#define VANDREL_ENUM_REGISTRATION_(Prefix, EnumName, ...)                                                    \
	Prefix const UEnum* VandrelStaticEnum(EnumName*)                                                         \
	{                                                                                                        \
		using VandrelEnumItem = ::UE::Object::Private::TEnumItem<EnumName>;                                  \
		using enum EnumName;                                                                                 \
		static const UEnum VandrelEnumNames(                                                                 \
		    TEXT(#EnumName), TEXT(#__VA_ARGS__),                                                             \
		    {VANDREL_FOR_EACH_COMMA(VANDREL_ENUM_ITEM_VALUE_, __VA_ARGS__)});                                \
		return &VandrelEnumNames;                                                                            \
	}

// At namespace scope: declares the enumeration and its names.
#define VANDREL_ENUM(EnumName, UnderlyingType, ...)                                                          \
	enum class EnumName : UnderlyingType                                                                     \
	{                                                                                                        \
		__VA_ARGS__                                                                                          \
	};                                                                                                       \
	VANDREL_ENUM_REGISTRATION_([[maybe_unused]] inline, EnumName, __VA_ARGS__)                               \
	static_assert(true)

// In a class body: declares a public nested enumeration and its names.
#define VANDREL_NESTED_ENUM(EnumName, UnderlyingType, ...)                                                   \
public:                                                                                                      \
	enum class EnumName : UnderlyingType                                                                     \
	{                                                                                                        \
		__VA_ARGS__                                                                                          \
	};                                                                                                       \
	VANDREL_ENUM_REGISTRATION_(friend, EnumName, __VA_ARGS__)                                                \
	static_assert(true)

// Names for an enumeration declared elsewhere: every enumerator, in order,
// at namespace scope in the enumeration's own namespace.
#define VANDREL_ENUM_NAMES(EnumName, ...)                                                                    \
	VANDREL_ENUM_REGISTRATION_([[maybe_unused]] inline, EnumName, __VA_ARGS__) static_assert(true)
