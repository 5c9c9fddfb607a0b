/*
 * Builds input values that hold only the components their type uses, and formats them as text.
 */
#include "InputActionValue.h"

#include <cmath>

FInputActionValue::FInputActionValue(EInputActionValueType InType, const FVector& InValue) : ValueType(InType)
{
	// Unused components are zeroed, so narrowing (1, 2, 3) to Axis2D gives (1, 2, 0).
	switch (InType)
	{
	case EInputActionValueType::Boolean:
		// Any non-zero component makes it true: (0, 0, -2) has squared length 4 and is stored as
		// (1, 0, 0).
		Value = FVector(
		    InValue.X * InValue.X + InValue.Y * InValue.Y + InValue.Z * InValue.Z > 0.0 ? 1.0 : 0.0, 0, 0);
		break;
	case EInputActionValueType::Axis1D:
		Value = FVector(InValue.X, 0, 0);
		break;
	case EInputActionValueType::Axis2D:
		Value = FVector(InValue.X, InValue.Y, 0);
		break;
	case EInputActionValueType::Axis3D:
		Value = InValue;
		break;
	}
}

double FInputActionValue::GetMagnitude() const
{
	return std::sqrt(GetMagnitudeSq());
}

FString FInputActionValue::ToString() const
{
	switch (ValueType)
	{
	case EInputActionValueType::Boolean:
		return Get<bool>() ? TEXT("true") : TEXT("false");
	case EInputActionValueType::Axis1D:
		return FString::Printf(TEXT("%3.3f"), Value.X);
	case EInputActionValueType::Axis2D:
		return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), Value.X, Value.Y);
	case EInputActionValueType::Axis3D:
		break;
	}
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Value.X, Value.Y, Value.Z);
}
