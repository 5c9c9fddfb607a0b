#pragma once

// FText: display text with its localisation identity (namespace, key and
// source string). No translation tables are loaded, so a text displays its
// source string; the namespace and key are kept for tests and later
// localisation (read them with FTextInspector).
//
// FText::Format replaces "{0}", "{1}"... with ordered arguments and
// "{Name}" with named ones. A backtick escapes the next character ("`{" is a
// literal brace). An argument that is not given stays as written ("{2}").
// Numbers given as arguments are written with AsNumber in the current
// culture ("1,500" in English).

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Culture.h"
#include "Internationalization/NumberFormattingOptions.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

#include <type_traits>
#include <variant>

class FFormatArgumentValue;
using FFormatOrderedArguments = TArray<FFormatArgumentValue>;
using FFormatNamedArguments = TMap<FString, FFormatArgumentValue>;

namespace ETextComparisonLevel
{
enum Type
{
	Default,
	// Letter case ignored (ASCII).
	Primary,
	Identical,
};
}

class FText
{
public:
	FText();

	static const FText& GetEmpty();
	// Untranslated text made at run time.
	static FText FromString(const FString& String);
	static FText FromString(FString&& String);
	static FText FromName(const FName& Name);
	// Text that is the same in every culture.
	static FText AsCultureInvariant(const FString& String);
	static FText AsCultureInvariant(const FText& Text);
	// A localisable literal; what NSLOCTEXT and LOCTEXT expand to.
	static FText AsLocalizable(const FString& Namespace, const FString& Key, const FString& Source);

	// Numbers in Culture (the current culture when null) with Options (the
	// culture's defaults when null).
	static FText AsNumber(int32 Value, const FNumberFormattingOptions* Options = nullptr,
	                      const FCulturePtr& Culture = nullptr);
	static FText AsNumber(int64 Value, const FNumberFormattingOptions* Options = nullptr,
	                      const FCulturePtr& Culture = nullptr);
	static FText AsNumber(uint32 Value, const FNumberFormattingOptions* Options = nullptr,
	                      const FCulturePtr& Culture = nullptr);
	static FText AsNumber(uint64 Value, const FNumberFormattingOptions* Options = nullptr,
	                      const FCulturePtr& Culture = nullptr);
	static FText AsNumber(float Value, const FNumberFormattingOptions* Options = nullptr,
	                      const FCulturePtr& Culture = nullptr);
	static FText AsNumber(double Value, const FNumberFormattingOptions* Options = nullptr,
	                      const FCulturePtr& Culture = nullptr);

	static FText Format(const FText& Pattern, const FFormatOrderedArguments& Arguments);
	static FText Format(const FText& Pattern, const FFormatNamedArguments& Arguments);
	template <typename... ArgTypes>
	requires(sizeof...(ArgTypes) > 0 && (std::is_constructible_v<FFormatArgumentValue, ArgTypes&&> &&
	                                     ...)) static FText Format(const FText& Pattern, ArgTypes&&... Args);
	template <typename... ArgTypes> static FText FormatOrdered(const FText& Pattern, ArgTypes&&... Args)
	{
		return Format(Pattern, std::forward<ArgTypes>(Args)...);
	}

	// The text to display.
	const FString& ToString() const;
	FString BuildSourceString() const;
	bool IsEmpty() const;
	bool IsEmptyOrWhitespace() const;
	bool IsCultureInvariant() const;
	bool IsFromString() const;

	// Display strings equal (case-insensitively for Primary).
	bool EqualTo(const FText& Other, ETextComparisonLevel::Type Level = ETextComparisonLevel::Default) const;
	bool EqualToCaseIgnored(const FText& Other) const
	{
		return EqualTo(Other, ETextComparisonLevel::Primary);
	}
	int32 CompareTo(const FText& Other,
	                ETextComparisonLevel::Type Level = ETextComparisonLevel::Default) const;
	int32 CompareToCaseIgnored(const FText& Other) const
	{
		return CompareTo(Other, ETextComparisonLevel::Primary);
	}
	// The same text object (copies of one text), not merely the same letters.
	bool IdenticalTo(const FText& Other) const;

	// ASCII letters only, like FString.
	FText ToUpper() const;
	FText ToLower() const;
	FText TrimPrecedingAndTrailing() const;

private:
	struct FData
	{
		FString Namespace;
		FString Key;
		FString Source;
		FString Display;
		bool bCultureInvariant = false;
		bool bFromString = false;
	};
	TSharedRef<const FData> Data;

	explicit FText(TSharedRef<const FData> InData) : Data(std::move(InData)) {}
	static FText MakeTransient(FString Display);

	friend class FTextInspector;
};

// One argument of FText::Format.
class FFormatArgumentValue
{
public:
	FFormatArgumentValue() : Value(FText()) {}
	template <typename IntType>
	requires(std::is_integral_v<IntType> && !std::is_same_v<IntType, bool>)
	    FFormatArgumentValue(IntType InValue)
	{
		if constexpr (std::is_signed_v<IntType>)
			Value = static_cast<int64>(InValue);
		else
			Value = static_cast<uint64>(InValue);
	}
	FFormatArgumentValue(float InValue) : Value(InValue) {}
	FFormatArgumentValue(double InValue) : Value(InValue) {}
	FFormatArgumentValue(const FText& InValue) : Value(InValue) {}

	// The argument as it is written into a pattern.
	FString ToFormattedString() const;

private:
	std::variant<int64, uint64, float, double, FText> Value;
};

template <typename... ArgTypes>
requires(sizeof...(ArgTypes) > 0 && (std::is_constructible_v<FFormatArgumentValue, ArgTypes&&> &&
                                     ...)) FText FText::Format(const FText& Pattern, ArgTypes&&... Args)
{
	FFormatOrderedArguments Arguments;
	Arguments.Reserve(static_cast<int32>(sizeof...(ArgTypes)));
	(Arguments.Add(FFormatArgumentValue(std::forward<ArgTypes>(Args))), ...);
	return Format(Pattern, Arguments);
}

// Reads a text's localisation identity.
class FTextInspector
{
public:
	static const FString& GetNamespace(const FText& Text) { return Text.Data->Namespace; }
	static const FString& GetKey(const FText& Text) { return Text.Data->Key; }
	static const FString& GetSourceString(const FText& Text) { return Text.Data->Source; }
	static const FString& GetDisplayString(const FText& Text) { return Text.Data->Display; }
};

FString LexToString(const FText& Text);

// A localisable literal: NSLOCTEXT("Vandrel", "BagFull", "Your bag is full").
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral)                                                         \
	FText::AsLocalizable(TEXT(InNamespace), TEXT(InKey), TEXT(InTextLiteral))
// The same in the namespace named by LOCTEXT_NAMESPACE, defined by the file.
#define LOCTEXT(InKey, InTextLiteral)                                                                        \
	FText::AsLocalizable(UE_TEXT_EXPANDED(LOCTEXT_NAMESPACE), TEXT(InKey), TEXT(InTextLiteral))
#define UE_TEXT_EXPANDED(InLiteral) TEXT(InLiteral)
// Text the same in every culture.
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(FString(TEXT(InTextLiteral)))
