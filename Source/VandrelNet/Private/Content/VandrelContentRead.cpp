/*
 * Gives the row readers one set of lookups and conversions over the engine's JSON types. Lookups
 * answer null instead of failing, and the name, text and path reads all pass through ReadString,
 * so they agree on what counts as empty. The checked number reads write their output only on
 * success. The narrowings take doubles outside the target's range, which a plain cast must not be
 * given.
 */
#include "VandrelContentRead.h"

#include "Misc/CString.h"

#include <cmath>
#include <limits>

namespace VandrelContentRead
{
const FJsonArray* FindArray(const TSharedPtr<FJsonObject>& Object, const FString& Key)
{
	return Object.IsValid() ? FindArray(*Object, Key) : nullptr;
}

const FJsonArray* FindArray(const FJsonObject& Object, const FString& Key)
{
	const FJsonArray* Array = nullptr;
	return Object.TryGetArrayField(Key, Array) ? Array : nullptr;
}

const FJsonObject* AsObject(const TSharedPtr<FJsonValue>& Value)
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (!Value.IsValid() || Value->Type != EJson::Object || !Value->TryGetObject(Object) || !Object)
	{
		return nullptr;
	}
	// The pointer is borrowed from the value, so it must not be kept longer than the JSON it came
	// from.
	return Object->Get();
}

FString ReadString(const FJsonObject& Row, const FString& Key)
{
	FString Text;
	Row.TryGetStringField(Key, Text);
	return Text;
}

FName NameOf(const FString& Text)
{
	return Text.IsEmpty() ? FName(NAME_None) : FName(Text);
}

FName ReadName(const FJsonObject& Row, const FString& Key)
{
	return NameOf(ReadString(Row, Key));
}

FText ReadText(const FJsonObject& Row, const FString& Key)
{
	return FText::FromString(ReadString(Row, Key));
}

FSoftObjectPath ReadPath(const FJsonObject& Row, const FString& Key)
{
	const FString Text = ReadString(Row, Key);
	return Text.IsEmpty() ? FSoftObjectPath() : FSoftObjectPath(Text);
}

int32 ReadInt32(const FJsonObject& Row, const FString& Key, int32 Default)
{
	// Starts as Default because a read that fails leaves it as it was; ReadFlag works the same
	// way.
	int32 Number = Default;
	Row.TryGetNumberField(Key, Number);
	return Number;
}

bool ReadFlag(const FJsonObject& Row, const FString& Key, bool Default)
{
	bool bValue = Default;
	Row.TryGetBoolField(Key, bValue);
	return bValue;
}

bool ReadWholeNumber(const TSharedPtr<FJsonValue>& Value, double Min, double Max, double& OutNumber)
{
	double Number = 0.0;
	// With a range of 1 to 10, 3.0 passes while 3.5, 0 and 11 are refused; both ends count as
	// inside.
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number) ||
	    !std::isfinite(Number) || Number != std::floor(Number) || Number < Min || Number > Max)
	{
		return false;
	}
	OutNumber = Number;
	return true;
}

bool ReadDecimalRankKey(const FString& Key, int32& OutRank)
{
	// Six digits reach at most 999999, so the sum below cannot overflow an int32.
	if (Key.Len() < 1 || Key.Len() > 6)
	{
		return false;
	}
	int32 Rank = 0;
	for (int32 Index = 0; Index < Key.Len(); ++Index)
	{
		const TCHAR Unit = Key[Index];
		if (Unit < u'0' || Unit > u'9')
		{
			return false;
		}
		// "042" runs through 0, 4 and 42. Leading zeros are accepted, so "042" and "42" read as
		// the same rank.
		Rank = Rank * 10 + (Unit - u'0');
	}
	OutRank = Rank;
	return true;
}

int32 SaturateToInt32(double Number)
{
	// NaN fails every ordered comparison and would slip past both range tests to the cast, where
	// the result is undefined.
	if (std::isnan(Number))
	{
		return 0;
	}
	if (Number <= static_cast<double>(MIN_int32))
	{
		return MIN_int32;
	}
	if (Number >= static_cast<double>(MAX_int32))
	{
		return MAX_int32;
	}
	// Only values strictly between the two ends get here; the cast drops the fraction toward zero,
	// so -7.9 gives -7.
	return static_cast<int32>(Number);
}

int64 SaturateToInt64(double Number)
{
	if (std::isnan(Number))
	{
		return 0;
	}
	// -2^63 is exact as a double; 2^63 is the first double beyond int64.
	if (Number <= -9223372036854775808.0)
	{
		return MIN_int64;
	}
	if (Number >= 9223372036854775808.0)
	{
		return MAX_int64;
	}
	return static_cast<int64>(Number);
}

float NarrowToFloat(double Number)
{
	constexpr double Largest = static_cast<double>(std::numeric_limits<float>::max());
	if (Number > Largest)
	{
		return std::numeric_limits<float>::infinity();
	}
	if (Number < -Largest)
	{
		return -std::numeric_limits<float>::infinity();
	}
	// NaN passes both tests above and stays NaN.
	return static_cast<float>(Number);
}
} // namespace VandrelContentRead
