/*
 * Reads fields out of JSON answers without trusting their type: the readers check the stored type
 * first and report a missing or unsuitable field by returning false. ParseObject turns a body into
 * an object, the typed readers take values from it, and ReadRefusal uses them to dig out a
 * refusal's reason.
 */
#include "VandrelAnswerJson.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <cmath>
#include <limits>

namespace
{
// Fractions are cut towards zero and values out of range are clamped, not refused: 2.9 gives 2,
// and 3000000000 read as int32 gives 2147483647.
template <typename IntegerType>
bool ReadWhole(const FJsonObject& Object, const FString& Key, IntegerType& Out)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	if (!Value.IsValid() || Value->Type != EJson::Number)
	{
		return false;
	}
	const FJsonValueNumber& Number = static_cast<const FJsonValueNumber&>(*Value);
	constexpr IntegerType Lowest = std::numeric_limits<IntegerType>::lowest();
	constexpr IntegerType Highest = std::numeric_limits<IntegerType>::max();
	// A double can't hold every integer above 2^53, so a large id is taken from the exact integer
	// when there is one.
	if (Number.HasExactInteger())
	{
		const int64 Exact = Number.GetExactInteger();
		Out = Exact < static_cast<int64>(Lowest)    ? Lowest
		      : Exact > static_cast<int64>(Highest) ? Highest
		                                            : static_cast<IntegerType>(Exact);
		return true;
	}
	const double Whole = std::trunc(Number.GetValue());
	if (!std::isfinite(Whole))
	{
		return false;
	}
	// The limits are tested before the cast, because casting an out-of-range double to an integer
	// is undefined.
	if (Whole <= static_cast<double>(Lowest))
	{
		Out = Lowest;
	}
	else if (Whole >= static_cast<double>(Highest))
	{
		Out = Highest;
	}
	else
	{
		Out = static_cast<IntegerType>(Whole);
	}
	return true;
}
} // namespace

namespace VandrelAnswerJson
{
TSharedPtr<FJsonObject> ParseObject(const FString& Body)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Object) || !Object.IsValid())
	{
		return nullptr;
	}
	return Object;
}

// Gives an empty object for a null or non-object element, so callers can read fields without a
// null check and simply find none.
TSharedRef<FJsonObject> ElementAsObject(const TSharedPtr<FJsonValue>& Element)
{
	TSharedPtr<FJsonObject> Object;
	if (Element.IsValid() && Element->Type == EJson::Object && Element->TryGetObject(Object) &&
	    Object.IsValid())
	{
		return Object.ToSharedRef();
	}
	return MakeShared<FJsonObject>();
}

bool ReadText(const FJsonObject& Object, const FString& Key, FString& OutText)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	if (!Value.IsValid() ||
	    (Value->Type != EJson::String && Value->Type != EJson::Number && Value->Type != EJson::Boolean))
	{
		return false;
	}
	return Value->TryGetString(OutText);
}

bool ReadNonEmptyText(const FJsonObject& Object, const FString& Key, FString& OutText)
{
	// Read into a local first, so an empty text leaves OutText unchanged.
	FString Text;
	if (!ReadText(Object, Key, Text) || Text.IsEmpty())
	{
		return false;
	}
	OutText = std::move(Text);
	return true;
}

bool ReadInt32(const FJsonObject& Object, const FString& Key, int32& OutNumber)
{
	return ReadWhole(Object, Key, OutNumber);
}

bool ReadInt64(const FJsonObject& Object, const FString& Key, int64& OutNumber)
{
	return ReadWhole(Object, Key, OutNumber);
}

bool ReadBool(const FJsonObject& Object, const FString& Key, bool& OutValue)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	return Value.IsValid() && Value->Type == EJson::Boolean && Value->TryGetBool(OutValue);
}

// Expects the form {"detail":{"reason":"bag_full"}}. Both outputs are set together, and only on
// success.
bool ReadRefusal(const FJsonObject* Body, TSharedPtr<FJsonObject>& OutDetail, FString& OutWord)
{
	if (Body == nullptr)
	{
		return false;
	}
	const TSharedPtr<FJsonValue> Detail = Body->TryGetField(TEXT("detail"));
	TSharedPtr<FJsonObject> Object;
	if (!Detail.IsValid() || Detail->Type != EJson::Object || !Detail->TryGetObject(Object) ||
	    !Object.IsValid())
	{
		return false;
	}
	FString Word;
	if (!ReadNonEmptyText(*Object, TEXT("reason"), Word))
	{
		return false;
	}
	OutDetail = Object;
	OutWord = Word;
	return true;
}

FString NameText(FName Name)
{
	// A none FName would otherwise print as "None" and look like a real name.
	return Name.IsNone() ? FString() : Name.ToString();
}
} // namespace VandrelAnswerJson
