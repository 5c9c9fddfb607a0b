/*
 * Gives an action's runtime instance its starting value and turns trigger events into text.
 */
#include "InputAction.h"

IMPLEMENT_VANDREL_CLASS(UInputAction, EnhancedInput) {}

// The value starts at zero in the action's type, or as Boolean without an action.
FInputActionInstance::FInputActionInstance(const UInputAction* InAction)
    : SourceAction(InAction),
      Value(InAction != nullptr ? InAction->ValueType : EInputActionValueType::Boolean, FVector())
{
}

FString LexToString(ETriggerEvent Event)
{
	switch (Event)
	{
	case ETriggerEvent::None:
		return TEXT("None");
	case ETriggerEvent::Triggered:
		return TEXT("Triggered");
	case ETriggerEvent::Started:
		return TEXT("Started");
	case ETriggerEvent::Ongoing:
		return TEXT("Ongoing");
	case ETriggerEvent::Canceled:
		return TEXT("Canceled");
	case ETriggerEvent::Completed:
		return TEXT("Completed");
	}
	// Reached for values matching no enumerator.
	return TEXT("None");
}
