#pragma once

// Triggers decide, each frame, whether a mapping's modified value fires its
// action. Explicit triggers: at least one must trigger. Implicit triggers: all
// must trigger. A mapping with no explicit trigger behaves as if it had a Down
// trigger, so an implicit one (a chord) adds a condition to "held".

#include "InputAction.h"
#include "InputActionValue.h"
#include "UObject/CoreUObject.h"

class UEnhancedPlayerInput;

enum class ETriggerType : uint8
{
	Explicit,
	Implicit,
	Blocker,
};

class UInputTrigger : public UObject
{
	DECLARE_VANDREL_CLASS(UInputTrigger, UObject)

public:
	// A value counts as actuated when its magnitude reaches this.
	float ActuationThreshold = 0.5f;

	virtual ETriggerType GetTriggerType() const { return ETriggerType::Explicit; }
	// This frame's state from the modified value. The evaluation keeps
	// LastValue (the previous frame's value) up to date after each call.
	virtual ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput,
	                                  FInputActionValue ModifiedValue, float DeltaTime);
	bool IsActuated(const FInputActionValue& Value) const;

	FInputActionValue LastValue;
};

// Triggered every frame the value is actuated: the default.
class UInputTriggerDown : public UInputTrigger
{
	DECLARE_VANDREL_CLASS(UInputTriggerDown, UInputTrigger)

public:
	ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, FInputActionValue ModifiedValue,
	                          float DeltaTime) override;
};

// Triggered once, on the frame the value becomes actuated.
class UInputTriggerPressed : public UInputTrigger
{
	DECLARE_VANDREL_CLASS(UInputTriggerPressed, UInputTrigger)

public:
	ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, FInputActionValue ModifiedValue,
	                          float DeltaTime) override;
};

// Ongoing while actuated, Triggered on the frame the value lets go.
class UInputTriggerReleased : public UInputTrigger
{
	DECLARE_VANDREL_CLASS(UInputTriggerReleased, UInputTrigger)

public:
	ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, FInputActionValue ModifiedValue,
	                          float DeltaTime) override;
};

// Implicit: Triggered only while ChordAction is triggered this frame. The
// chord action is evaluated before the actions that name it.
class UInputTriggerChordAction : public UInputTrigger
{
	DECLARE_VANDREL_CLASS(UInputTriggerChordAction, UInputTrigger)

public:
	const UInputAction* ChordAction = nullptr;

	ETriggerType GetTriggerType() const override { return ETriggerType::Implicit; }
	ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, FInputActionValue ModifiedValue,
	                          float DeltaTime) override;
};
