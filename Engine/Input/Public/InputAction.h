#pragma once

// An input action: something the player can do, with the type of value it
// carries. Actions are objects made in code and mapped to keys by mapping
// contexts; bindings on an input component react to its trigger events.

#include "InputActionValue.h"
#include "UObject/CoreUObject.h"

class UInputModifier;
class UInputTrigger;

// The events bindings listen for. An action's trigger state moves each frame;
// the move decides the events: None→Ongoing Started; None→Triggered Started
// and Triggered; Ongoing→Triggered and Triggered→Triggered Triggered;
// Ongoing→Ongoing and Triggered→Ongoing Ongoing; Ongoing→None Canceled;
// Triggered→None Completed.
enum class ETriggerEvent : uint8
{
	None = 0,
	Triggered = 1 << 0,
	Started = 1 << 1,
	Ongoing = 1 << 2,
	Canceled = 1 << 3,
	Completed = 1 << 4,
};

enum class ETriggerState : uint8
{
	None,
	Ongoing,
	Triggered,
};

class UInputAction : public UObject
{
	DECLARE_VANDREL_CLASS(UInputAction, UObject)

public:
	FText ActionDescription;
	EInputActionValueType ValueType = EInputActionValueType::Boolean;
	// A key this action reads is not passed to lower-priority contexts.
	bool bConsumeInput = true;
};

// What one action did this frame, as an instance binding receives it.
struct FInputActionInstance
{
	FInputActionInstance() = default;
	explicit FInputActionInstance(const UInputAction* InAction);

	const UInputAction* GetSourceAction() const { return SourceAction; }
	FInputActionValue GetValue() const { return Value; }
	// The event of the last evaluated frame (None when nothing happened).
	ETriggerEvent GetTriggerEvent() const { return TriggerEvent; }
	ETriggerState GetTriggerState() const { return TriggerState; }
	// Seconds since the action left None, and seconds spent Triggered, both
	// counting this frame; zero again once it is back at None.
	float GetElapsedTime() const { return ElapsedProcessedTime; }
	float GetTriggeredTime() const { return ElapsedTriggeredTime; }

private:
	friend class UEnhancedPlayerInput;

	const UInputAction* SourceAction = nullptr;
	FInputActionValue Value;
	ETriggerEvent TriggerEvent = ETriggerEvent::None;
	ETriggerState TriggerState = ETriggerState::None;
	float ElapsedProcessedTime = 0.0f;
	float ElapsedTriggeredTime = 0.0f;
};

FString LexToString(ETriggerEvent Event);
