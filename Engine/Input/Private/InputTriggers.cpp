/*
 * Decides from a frame's value, or from another action's state, whether a trigger is None, Ongoing
 * or Triggered. Press and release are found by comparing the new value with LastValue, which is
 * only read here and must still hold the earlier value during the call.
 */
#include "InputTriggers.h"

#include "EnhancedPlayerInput.h"

IMPLEMENT_VANDREL_CLASS(UInputTrigger, EnhancedInput)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UInputTriggerDown, EnhancedInput) {}
IMPLEMENT_VANDREL_CLASS(UInputTriggerPressed, EnhancedInput) {}
IMPLEMENT_VANDREL_CLASS(UInputTriggerReleased, EnhancedInput) {}
IMPLEMENT_VANDREL_CLASS(UInputTriggerChordAction, EnhancedInput) {}

bool UInputTrigger::IsActuated(const FInputActionValue& Value) const
{
	// Comparing squares avoids a root. The threshold itself counts as actuated, so a threshold of
	// 0 accepts a zero value.
	return Value.GetMagnitudeSq() >= static_cast<double>(ActuationThreshold) * ActuationThreshold;
}

ETriggerState UInputTrigger::UpdateState(const UEnhancedPlayerInput*, FInputActionValue ModifiedValue, float)
{
	return IsActuated(ModifiedValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerDown::UpdateState(const UEnhancedPlayerInput*, FInputActionValue ModifiedValue,
                                             float)
{
	return IsActuated(ModifiedValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerPressed::UpdateState(const UEnhancedPlayerInput*, FInputActionValue ModifiedValue,
                                                float)
{
	// Values 0, 1, 1 at threshold 0.5 give None, Triggered, None: holding does not repeat.
	return IsActuated(ModifiedValue) && !IsActuated(LastValue) ? ETriggerState::Triggered
	                                                           : ETriggerState::None;
}

ETriggerState UInputTriggerReleased::UpdateState(const UEnhancedPlayerInput*, FInputActionValue ModifiedValue,
                                                 float)
{
	if (IsActuated(ModifiedValue))
	{
		// Ongoing keeps the action out of None during the hold, so values 1, 1, 0, 0 give Ongoing,
		// Ongoing, Triggered, None.
		return ETriggerState::Ongoing;
	}
	return IsActuated(LastValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerChordAction::UpdateState(const UEnhancedPlayerInput* PlayerInput,
                                                    FInputActionValue, float)
{
	if (PlayerInput == nullptr || ChordAction == nullptr)
	{
		return ETriggerState::None;
	}
	const FInputActionInstance* Chord = PlayerInput->FindActionInstanceData(ChordAction);
	// An Ongoing chord is not enough. The chord action must be evaluated earlier in the frame, or
	// this reads its previous state.
	return Chord != nullptr && Chord->GetTriggerState() == ETriggerState::Triggered ? ETriggerState::Triggered
	                                                                                : ETriggerState::None;
}
