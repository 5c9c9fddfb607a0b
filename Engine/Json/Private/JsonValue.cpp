/*
 * Defines how each kind of JSON value reads as the others. The base class refuses most reads, and
 * each kind overrides those it can answer; the narrower number reads are built in the base on the
 * double and int64 ones. The As methods wrap the TryGet methods, logging a failed read and
 * returning a fallback. The string conversions stand apart in JsonStringValue so that other string
 * values can share them.
 */
#include "Dom/JsonValue.h"

#include "Dom/JsonObject.h"
#include "JsonEmptyFields.h"
#include "JsonLog.h"
#include "JsonNumberText.h"
#include "JsonStringValue.h"
#include "Misc/CString.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

const TCHAR* LexToString(EJson Type)
{
	switch (Type)
	{
	case EJson::None:
		return TEXT("None");
	case EJson::Null:
		return TEXT("Null");
	case EJson::String:
		return TEXT("String");
	case EJson::Number:
		return TEXT("Number");
	case EJson::Boolean:
		return TEXT("Boolean");
	case EJson::Array:
		return TEXT("Array");
	case EJson::Object:
		return TEXT("Object");
	}
	// Reached only when Type holds a value outside the enumerators.
	return TEXT("Unknown");
}

namespace
{
template <typename IntegerType> bool NarrowFromInt64(const FJsonValue& Value, IntegerType& OutNumber)
{
	int64 Wide = 0;
	// The int64 read has already rounded, so 255.4 fits a uint8 as 255, while 300 is refused.
	// std::in_range compares correctly across signedness, so -1 does not pass for an unsigned
	// type.
	if (!Value.TryGetNumber(Wide) || !std::in_range<IntegerType>(Wide))
	{
		return false;
	}
	OutNumber = static_cast<IntegerType>(Wide);
	return true;
}

// Reading a null as something is the document's gap, not the caller's
// mistake, so it is only a Warning.
void LogWrongType(EJson Actual, EJson Wanted)
{
	const FString Message = FString(TEXT("Json Value of type '")) + LexToString(Actual) +
	                        TEXT("' used as a '") + LexToString(Wanted) + TEXT("'.");
	if (Actual == EJson::Null || Actual == EJson::None)
	{
		JsonLogWarning(Message);
	}
	else
	{
		JsonLogError(Message);
	}
}
} // namespace

// The base reads leave their output untouched, and callers such as AsNumber rely on the answer
// rather than the output.
bool FJsonValue::TryGetNumber(double&) const
{
	return false;
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
	double Wide = 0.0;
	if (!TryGetNumber(Wide))
	{
		return false;
	}
	OutNumber = static_cast<float>(Wide);
	return true;
}

bool FJsonValue::TryGetNumber(int8& OutNumber) const
{
	return NarrowFromInt64(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(int16& OutNumber) const
{
	return NarrowFromInt64(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(int32& OutNumber) const
{
	// A string is read by its leading integer, as the C library reads one,
	// and is always taken (no digits give 0).
	if (Type == EJson::String)
	{
		FString Text;
		TryGetString(Text);
		// "12abc" gives 12 here, although the int64 read refuses the same text.
		OutNumber = FCString::Atoi(*Text);
		return true;
	}
	// A number is judged against the range before it is rounded, so
	// 2147483647.4 is out of range rather than 2147483647.
	double Number = 0.0;
	// The range test is negated so that NaN is refused too.
	if (!TryGetNumber(Number) ||
	    !(Number >= static_cast<double>(MIN_int32) && Number <= static_cast<double>(MAX_int32)))
	{
		return false;
	}
	// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
	OutNumber = static_cast<int32>(std::round(Number));
	return true;
}

bool FJsonValue::TryGetNumber(int64&) const
{
	return false;
}

bool FJsonValue::TryGetNumber(uint8& OutNumber) const
{
	return NarrowFromInt64(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint16& OutNumber) const
{
	return NarrowFromInt64(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint32& OutNumber) const
{
	return NarrowFromInt64(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint64&) const
{
	return false;
}

bool FJsonValue::TryGetString(FString&) const
{
	return false;
}

bool FJsonValue::TryGetBool(bool&) const
{
	return false;
}

bool FJsonValue::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*&) const
{
	return false;
}

bool FJsonValue::TryGetObject(const TSharedPtr<FJsonObject>*&) const
{
	return false;
}

bool FJsonValue::TryGetObject(TSharedPtr<FJsonObject>& OutObject) const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (!TryGetObject(Object))
	{
		return false;
	}
	// Shares ownership with the caller, while the pointer overload only lends what the value
	// holds.
	OutObject = *Object;
	return true;
}

double FJsonValue::AsNumber() const
{
	double Number = 0.0;
	if (!TryGetNumber(Number))
	{
		LogWrongType(Type, EJson::Number);
		return 0.0;
	}
	return Number;
}

FString FJsonValue::AsString() const
{
	FString Text;
	if (!TryGetString(Text))
	{
		LogWrongType(Type, EJson::String);
		return FString();
	}
	return Text;
}

bool FJsonValue::AsBool() const
{
	bool bValue = false;
	if (!TryGetBool(bValue))
	{
		LogWrongType(Type, EJson::Boolean);
		return false;
	}
	return bValue;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!TryGetArray(Array))
	{
		LogWrongType(Type, EJson::Array);
		// Returned by reference, so the fallback must outlive this call.
		return JsonEmptyFields::EmptyArray();
	}
	return *Array;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (!TryGetObject(Object))
	{
		LogWrongType(Type, EJson::Object);
		return JsonEmptyFields::NullObject();
	}
	return *Object;
}

// Booleans.

bool FJsonValueBoolean::TryGetNumber(double& OutNumber) const
{
	// The float and int32 reads in the base come through here, so true also reads as 1 in those
	// types.
	OutNumber = Value ? 1.0 : 0.0;
	return true;
}

bool FJsonValueBoolean::TryGetNumber(int64& OutNumber) const
{
	OutNumber = Value ? 1 : 0;
	return true;
}

bool FJsonValueBoolean::TryGetNumber(uint64& OutNumber) const
{
	OutNumber = Value ? 1 : 0;
	return true;
}

bool FJsonValueBoolean::TryGetString(FString& OutString) const
{
	OutString = Value ? TEXT("true") : TEXT("false");
	return true;
}

bool FJsonValueBoolean::TryGetBool(bool& OutBool) const
{
	OutBool = Value;
	return true;
}

// Strings.

bool JsonStringValue::ToDouble(const FString& Text, double& OutNumber)
{
	// An optional sign, digits and at most one point; a lone sign reads 0.
	if (!FCString::IsNumeric(*Text))
	{
		return false;
	}
	OutNumber = FCString::Atod(*Text);
	return true;
}

bool JsonStringValue::ToInt64(const FString& Text, int64& OutNumber)
{
	// Whole numbers are read exactly first, since a double cannot hold every int64 above 2^53.
	if (JsonNumberText::ParseInteger(Text.View(), OutNumber))
	{
		return true;
	}
	double Number = 0.0;
	// Fractions come here and are rounded, so "2.5" gives 3. "9223372036854775808" also gets this
	// far, as it does not fit int64, and is refused by the range check.
	return JsonNumberText::ParseDecimal(Text.View(), Number) &&
	       JsonNumberText::DoubleToInt64(Number, OutNumber);
}

bool JsonStringValue::ToUInt64(const FString& Text, uint64& OutNumber)
{
	int64 Exact = 0;
	if (JsonNumberText::ParseInteger(Text.View(), Exact))
	{
		// A negative integer is refused at once instead of wrapping to a huge unsigned number.
		if (Exact < 0)
		{
			return false;
		}
		OutNumber = static_cast<uint64>(Exact);
		return true;
	}
	// Reached by fractions and by whole numbers too large for int64: "9223372036854775808" is read
	// as 2^63, which fits uint64.
	double Number = 0.0;
	return JsonNumberText::ParseDecimal(Text.View(), Number) &&
	       JsonNumberText::DoubleToUInt64(Number, OutNumber);
}

bool JsonStringValue::ToBool(const FString& Text)
{
	// "True", "Yes", "On", "False", "No", "Off" in any case, else the leading
	// integer is not zero: a string always answers.
	return FCString::ToBool(*Text);
}

bool FJsonValueString::TryGetNumber(double& OutNumber) const
{
	return JsonStringValue::ToDouble(Value, OutNumber);
}

bool FJsonValueString::TryGetNumber(int64& OutNumber) const
{
	return JsonStringValue::ToInt64(Value, OutNumber);
}

bool FJsonValueString::TryGetNumber(uint64& OutNumber) const
{
	return JsonStringValue::ToUInt64(Value, OutNumber);
}

bool FJsonValueString::TryGetString(FString& OutString) const
{
	// Gives the text as stored, without quotes or escapes added.
	OutString = Value;
	return true;
}

bool FJsonValueString::TryGetBool(bool& OutBool) const
{
	OutBool = JsonStringValue::ToBool(Value);
	return true;
}

// Numbers.

bool FJsonValueNumber::TryGetNumber(double& OutNumber) const
{
	OutNumber = GetValue();
	return true;
}

bool FJsonValueNumber::TryGetNumber(int64& OutNumber) const
{
	// When bExact is set the number is taken from Exact, otherwise from Value. Going through a
	// double would change integers such as 9007199254740993.
	if (bExact)
	{
		OutNumber = Exact;
		return true;
	}
	return JsonNumberText::DoubleToInt64(Value, OutNumber);
}

bool FJsonValueNumber::TryGetNumber(uint64& OutNumber) const
{
	if (bExact)
	{
		// Exact is signed, so a negative number has to be refused before the cast.
		if (Exact < 0)
		{
			return false;
		}
		OutNumber = static_cast<uint64>(Exact);
		return true;
	}
	return JsonNumberText::DoubleToUInt64(Value, OutNumber);
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
	if (bExact)
	{
		OutString = FString(std::string_view(JsonNumberText::FormatInteger(Exact)));
		return true;
	}
	// Six digits after the point, then trailing zeros and a bare point
	// dropped: 2.5 reads "2.5", 0.0000001 reads "0".
	const int Length = std::snprintf(nullptr, 0, "%f", Value);
	// The first snprintf only measures, because "%f" writes 1e300 with more than 300 digits and no
	// small fixed buffer would do. A failed measurement gives an empty text.
	std::string Text(static_cast<size_t>(Length > 0 ? Length : 0), '\0');
	// The extra one leaves room for the terminating zero, which lands on the string's own
	// terminator.
	std::snprintf(Text.data(), Text.size() + 1, "%f", Value);
	// Without this test a text with no point could lose zeros that count. With it, "100.000000" is
	// stripped back to the point and then to "100".
	if (Text.find('.') != std::string::npos)
	{
		while (!Text.empty() && Text.back() == '0')
		{
			Text.pop_back();
		}
		if (!Text.empty() && Text.back() == '.')
		{
			Text.pop_back();
		}
	}
	OutString = FString(std::string_view(Text));
	return true;
}

bool FJsonValueNumber::TryGetBool(bool& OutBool) const
{
	// Nothing is rounded first, so 0.4 is true although it reads as 0 in an int64.
	OutBool = bExact ? Exact != 0 : Value != 0.0;
	return true;
}

// Arrays and objects.

bool FJsonValueArray::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	// Points into this value, so the caller must keep the value alive while using the array.
	OutArray = &Value;
	return true;
}

// InValue may be null; the value is still of kind Object, and the serializer writes it as null.
FJsonValueObject::FJsonValueObject(TSharedPtr<FJsonObject> InValue)
    : FJsonValue(EJson::Object), Value(std::move(InValue))
{
}

bool FJsonValueObject::TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
	// Succeeds even when the object held is null, so the caller has to check the shared pointer as
	// well as the answer.
	OutObject = &Value;
	return true;
}
