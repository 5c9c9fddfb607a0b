#pragma once

// The value an input action carries: a bool, or one to three axes. It always
// holds three components; the type says how many count. Reading it as another
// type converts: a bool reads as 1 or 0 on X, an axis reads as a bool when it
// is not zero.

#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "UObject/Enum.h"

VANDREL_ENUM(EInputActionValueType, uint8, Boolean, Axis1D, Axis2D, Axis3D);

struct FInputActionValue
{
	FInputActionValue() = default;
	explicit FInputActionValue(bool bValue)
	    : ValueType(EInputActionValueType::Boolean), Value(bValue ? 1.0 : 0.0, 0, 0)
	{
	}
	explicit FInputActionValue(float InValue) : ValueType(EInputActionValueType::Axis1D), Value(InValue, 0, 0)
	{
	}
	explicit FInputActionValue(const FVector2D& InValue)
	    : ValueType(EInputActionValueType::Axis2D), Value(InValue.X, InValue.Y, 0)
	{
	}
	explicit FInputActionValue(const FVector& InValue)
	    : ValueType(EInputActionValueType::Axis3D), Value(InValue)
	{
	}
	// A value of the given type from three components; components the type
	// does not have are cleared, and a bool becomes 1 or 0.
	FInputActionValue(EInputActionValueType InType, const FVector& InValue);

	// T is bool, float, double, FVector2D or FVector.
	template <typename T> T Get() const;

	EInputActionValueType GetValueType() const { return ValueType; }
	double GetMagnitudeSq() const { return Value.X * Value.X + Value.Y * Value.Y + Value.Z * Value.Z; }
	double GetMagnitude() const;
	bool IsNonZero(double Tolerance = 1.e-8) const { return GetMagnitudeSq() >= Tolerance * Tolerance; }
	FString ToString() const;

	bool operator==(const FInputActionValue& Other) const
	{
		return ValueType == Other.ValueType && Value == Other.Value;
	}

private:
	EInputActionValueType ValueType = EInputActionValueType::Boolean;
	FVector Value;
};

template <> inline bool FInputActionValue::Get<bool>() const
{
	return IsNonZero();
}
template <> inline float FInputActionValue::Get<float>() const
{
	return static_cast<float>(Value.X);
}
template <> inline double FInputActionValue::Get<double>() const
{
	return Value.X;
}
template <> inline FVector2D FInputActionValue::Get<FVector2D>() const
{
	return FVector2D(Value.X, Value.Y);
}
template <> inline FVector FInputActionValue::Get<FVector>() const
{
	return Value;
}
