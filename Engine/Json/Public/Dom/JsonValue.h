#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/SharedPointer.h"

#include <concepts>

class FJsonObject;

// The kind of a JSON value. None is "no value at all" (an absent field, or any
// type in a typed lookup).
enum class EJson
{
	None,
	Null,
	String,
	Number,
	Boolean,
	Array,
	Object
};

// "Null", "String", "Number", ... for messages.
const TCHAR* LexToString(EJson Type);

// One JSON value. Values are shared and immutable once built, except that an
// object value's FJsonObject may be edited through its pointer.
//
// Reading with the engine's conversions:
//   - a number reads as a number; as text an integer written in the document is
//     its digits ("123456789012") and any other number is printed with six
//     digits after the point, then stripped of trailing zeros and of a point
//     left bare ("-567.5", "2.5", 0.0000001 as "0"); as a bool it is "not zero";
//   - a string reads as text; as a double only when it is an optional sign,
//     digits and at most one point ("5", "-2.5"; a lone sign reads 0); as an
//     int32 by its leading integer as the C library reads one (leading blanks
//     and a sign allowed, "12.7" reads 12, no digits read 0: always taken); as a
//     bool true for "True", "Yes", "On" and false for "False", "No", "Off" in any
//     case, otherwise true when its leading integer is not zero;
//   - a boolean reads as a bool; as text "true" or "false"; as a number 1 or 0;
//   - null, arrays and objects read as nothing but themselves.
// A caller that must tell a number from a numeric string checks Type first.
//
// Integer reads of numbers: an integer written in the document (or set from an
// integer) is kept exactly, so an int64 beyond 2^53 reads back unchanged; other
// numbers are rounded half away from zero. A value outside the target type's
// range is not read (false); for int32 the range is judged before rounding.
// Strings read as the other integer types only when the whole text is a
// decimal number, rounded as a number is, that fits.
//
// The As* readers answer the type's default (0, empty, false, an empty array, a
// null object) for a value of another kind and log under LogJson naming both
// kinds: a Warning when the value is null, an Error otherwise.
class FJsonValue
{
public:
	virtual ~FJsonValue() = default;

	EJson Type = EJson::None;

	virtual bool TryGetNumber(double& OutNumber) const;
	bool TryGetNumber(float& OutNumber) const;
	bool TryGetNumber(int8& OutNumber) const;
	bool TryGetNumber(int16& OutNumber) const;
	bool TryGetNumber(int32& OutNumber) const;
	virtual bool TryGetNumber(int64& OutNumber) const;
	bool TryGetNumber(uint8& OutNumber) const;
	bool TryGetNumber(uint16& OutNumber) const;
	bool TryGetNumber(uint32& OutNumber) const;
	virtual bool TryGetNumber(uint64& OutNumber) const;
	virtual bool TryGetString(FString& OutString) const;
	virtual bool TryGetBool(bool& OutBool) const;
	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const;
	bool TryGetObject(TSharedPtr<FJsonObject>& OutObject) const;

	double AsNumber() const;
	FString AsString() const;
	bool AsBool() const;
	const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
	const TSharedPtr<FJsonObject>& AsObject() const;

	bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

protected:
	FJsonValue() = default;
	explicit FJsonValue(EJson InType) : Type(InType) {}
};

class FJsonValueNull : public FJsonValue
{
public:
	FJsonValueNull() : FJsonValue(EJson::Null) {}
};

class FJsonValueBoolean : public FJsonValue
{
public:
	explicit FJsonValueBoolean(bool InValue) : FJsonValue(EJson::Boolean), Value(InValue) {}

	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetNumber(int64& OutNumber) const override;
	bool TryGetNumber(uint64& OutNumber) const override;
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;
	using FJsonValue::TryGetNumber;

	bool GetValue() const { return Value; }

private:
	bool Value;
};

// A text made by a caller. A text read from a document is also of Type
// EJson::String and reads the same, but is held as its UTF-8 bytes in the
// document's memory (converted on each read): tell kinds apart by Type.
class FJsonValueString : public FJsonValue
{
public:
	explicit FJsonValueString(const FString& InValue) : FJsonValue(EJson::String), Value(InValue) {}
	explicit FJsonValueString(FString&& InValue) : FJsonValue(EJson::String), Value(std::move(InValue)) {}

	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetNumber(int64& OutNumber) const override;
	bool TryGetNumber(uint64& OutNumber) const override;
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;
	using FJsonValue::TryGetNumber;

	const FString& GetValue() const { return Value; }

private:
	FString Value;
};

// A number. Made from a double it is that double; made from an integer (or read
// from an integer literal that fits) it also keeps the exact integer, which
// integer reads and the writer use.
class FJsonValueNumber : public FJsonValue
{
public:
	explicit FJsonValueNumber(double InValue) : FJsonValue(EJson::Number), Value(InValue) {}
	template <std::integral IntegerType>
	requires(!std::same_as<IntegerType, bool>) explicit FJsonValueNumber(IntegerType InValue)
	    : FJsonValue(EJson::Number), Value(static_cast<double>(InValue))
	{
		if constexpr (std::is_unsigned_v<IntegerType> && sizeof(IntegerType) >= sizeof(int64))
		{
			if (InValue > static_cast<uint64>(INT64_MAX))
			{
				return;
			}
		}
		bExact = true;
		Exact = static_cast<int64>(InValue);
	}

	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetNumber(int64& OutNumber) const override;
	bool TryGetNumber(uint64& OutNumber) const override;
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;
	using FJsonValue::TryGetNumber;

	double GetValue() const { return bExact ? static_cast<double>(Exact) : Value; }
	// True when the number is an integer known exactly (see GetExactInteger).
	bool HasExactInteger() const { return bExact; }
	// The exact integer; 0 when there is none.
	int64 GetExactInteger() const { return bExact ? Exact : 0; }

private:
	// The flag first, where it shares the base's last word. An exact integer
	// is its double too, so a number keeps one or the other.
	bool bExact = false;
	union
	{
		double Value;
		int64 Exact;
	};
};

class FJsonValueArray : public FJsonValue
{
public:
	explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>> InValue)
	    : FJsonValue(EJson::Array), Value(std::move(InValue))
	{
	}

	bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;

private:
	TArray<TSharedPtr<FJsonValue>> Value;
};

class FJsonValueObject : public FJsonValue
{
public:
	explicit FJsonValueObject(TSharedPtr<FJsonObject> InValue);

	bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override;
	using FJsonValue::TryGetObject;

private:
	TSharedPtr<FJsonObject> Value;
};
