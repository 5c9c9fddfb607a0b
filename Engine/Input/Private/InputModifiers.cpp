/*
 * Turns one action value into another as a step in shaping input. The overrides widen the value to
 * three components, work on those and rebuild it with the type it came in with, so components that
 * type lacks are dropped. Nothing is remembered between calls.
 */
#include "InputModifiers.h"

IMPLEMENT_VANDREL_CLASS(UInputModifier, EnhancedInput)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UInputModifierNegate, EnhancedInput) {}
IMPLEMENT_VANDREL_CLASS(UInputModifierSwizzleAxis, EnhancedInput) {}
IMPLEMENT_VANDREL_CLASS(UInputModifierScalar, EnhancedInput) {}

FInputActionValue UInputModifier::ModifyRaw(const UEnhancedPlayerInput*, FInputActionValue CurrentValue,
                                            float)
{
	return CurrentValue;
}

FInputActionValue UInputModifierNegate::ModifyRaw(const UEnhancedPlayerInput*, FInputActionValue CurrentValue,
                                                  float)
{
	const FVector In = CurrentValue.Get<FVector>();
	const FVector Out(bX ? -In.X : In.X, bY ? -In.Y : In.Y, bZ ? -In.Z : In.Z);
	if (CurrentValue.GetValueType() == EInputActionValueType::Boolean)
	{
		// A bool has no sign: negating it leaves it as it was.
		return CurrentValue;
	}
	return FInputActionValue(CurrentValue.GetValueType(), Out);
}

FInputActionValue UInputModifierSwizzleAxis::ModifyRaw(const UEnhancedPlayerInput*,
                                                       FInputActionValue CurrentValue, float)
{
	const FVector In = CurrentValue.Get<FVector>();
	FVector Out = In;
	switch (Order)
	{
	case EInputAxisSwizzle::YXZ:
		Out = FVector(In.Y, In.X, In.Z);
		break;
	case EInputAxisSwizzle::ZYX:
		Out = FVector(In.Z, In.Y, In.X);
		break;
	case EInputAxisSwizzle::XZY:
		Out = FVector(In.X, In.Z, In.Y);
		break;
	// This and ZXY undo each other: (1, 2, 3) becomes (2, 3, 1) here and (3, 1, 2) there.
	case EInputAxisSwizzle::YZX:
		Out = FVector(In.Y, In.Z, In.X);
		break;
	case EInputAxisSwizzle::ZXY:
		Out = FVector(In.Z, In.X, In.Y);
		break;
	}
	// An Axis1D value of 1 under YXZ moves to Y and is cleared here, giving 0; an Axis2D value
	// keeps it.
	return FInputActionValue(CurrentValue.GetValueType(), Out);
}

FInputActionValue UInputModifierScalar::ModifyRaw(const UEnhancedPlayerInput*, FInputActionValue CurrentValue,
                                                  float)
{
	const FVector In = CurrentValue.Get<FVector>();
	// A bool comes back as 1 or 0, so scaling cannot leave it at 0.5.
	return FInputActionValue(CurrentValue.GetValueType(),
	                         FVector(In.X * Scalar.X, In.Y * Scalar.Y, In.Z * Scalar.Z));
}
