#pragma once

// Modifiers change a mapped key's value before triggers see it, in the order
// the mapping lists them. Each is an object made in code and added to a
// mapping's Modifiers.

#include "InputActionValue.h"
#include "UObject/CoreUObject.h"

class UEnhancedPlayerInput;

class UInputModifier : public UObject
{
	DECLARE_VANDREL_CLASS(UInputModifier, UObject)

public:
	// The value after this modifier; the base passes it through. PlayerInput
	// may be null when a value is modified outside a frame (a settings
	// screen describing a binding). The result keeps the value's type.
	virtual FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput,
	                                    FInputActionValue CurrentValue, float DeltaTime);
};

// Flips the sign of the chosen components; all three by default.
class UInputModifierNegate : public UInputModifier
{
	DECLARE_VANDREL_CLASS(UInputModifierNegate, UInputModifier)

public:
	bool bX = true;
	bool bY = true;
	bool bZ = true;

	FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, FInputActionValue CurrentValue,
	                            float DeltaTime) override;
};

// The order the components come out in: YXZ puts the input's X on Y and its Y on X.
enum class EInputAxisSwizzle : uint8
{
	YXZ,
	ZYX,
	XZY,
	YZX,
	ZXY,
};

class UInputModifierSwizzleAxis : public UInputModifier
{
	DECLARE_VANDREL_CLASS(UInputModifierSwizzleAxis, UInputModifier)

public:
	EInputAxisSwizzle Order = EInputAxisSwizzle::YXZ;

	FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, FInputActionValue CurrentValue,
	                            float DeltaTime) override;
};

// Multiplies each component by its scale; (1, 1, 1) by default.
class UInputModifierScalar : public UInputModifier
{
	DECLARE_VANDREL_CLASS(UInputModifierScalar, UInputModifier)

public:
	FVector Scalar = FVector(1.0, 1.0, 1.0);

	FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, FInputActionValue CurrentValue,
	                            float DeltaTime) override;
};
