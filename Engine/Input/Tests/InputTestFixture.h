/*
 * Gives each test its own small input setup. Press, Release and MoveMouse hand events to the
 * player input, and Frame processes them and calls the bindings on Component. Mappings get there
 * through Subsystem, once a test adds Context to it. Record and TakeEvents turn the calls of one
 * action into text that can be compared.
 */
#pragma once

// A player input with a subsystem and one input component, stepped one frame
// at a time with a fixed delta.

#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "EnhancedPlayerInput.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "InputModifiers.h"
#include "InputTestTypes.h"
#include "InputTriggers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

class FInputTest : public ::testing::Test
{
protected:
	static constexpr float FrameSeconds = 1.0f / 60.0f;

	void SetUp() override
	{
		PlayerInput = NewObject<UEnhancedPlayerInput>();
		Subsystem = NewObject<UEnhancedInputLocalPlayerSubsystem>();
		Subsystem->SetPlayerInput(PlayerInput);
		Component = NewObject<UEnhancedInputComponent>();
		// Not added to Subsystem here, so each test picks the moment, priority and options.
		Context = NewObject<UInputMappingContext>();
	}

	void TearDown() override
	{
		// The subsystem goes before the player input it was given.
		for (UObject* Object : {static_cast<UObject*>(Component), static_cast<UObject*>(Context),
		                        static_cast<UObject*>(Subsystem), static_cast<UObject*>(PlayerInput)})
		{
			if (Object != nullptr)
			{
				Object->ConditionalBeginDestroy();
			}
		}
	}

	UInputAction* MakeAction(EInputActionValueType Type, const TCHAR* Name)
	{
		// Context is the outer, so the action belongs to it. The name is what GetName returns in
		// tests that log actions.
		UInputAction* Action = NewObject<UInputAction>(Context, UInputAction::StaticClass(), FName(Name));
		Action->ValueType = Type;
		return Action;
	}

	// Everything sent since the last call counts as one frame.
	void Frame() { PlayerInput->ProcessInputStack({Component}, FrameSeconds); }
	void Press(const FKey& Key)
	{
		// A pressed key carries 1 on X, the value its modifiers start from.
		PlayerInput->InputKey(FInputKeyParams(Key, IE_Pressed, FVector(1.0, 0, 0)));
	}
	void Release(const FKey& Key) { PlayerInput->InputKey(FInputKeyParams(Key, IE_Released, FVector())); }
	void MoveMouse(double X, double Y)
	{
		PlayerInput->InputKey(FInputKeyParams(EKeys::Mouse2D, IE_Axis, FVector(X, Y, 0)));
	}

	// Records every event of an action as "Started Triggered ..." in order.
	void Record(const UInputAction* Action)
	{
		for (ETriggerEvent Event : {ETriggerEvent::Started, ETriggerEvent::Ongoing, ETriggerEvent::Triggered,
		                            ETriggerEvent::Canceled, ETriggerEvent::Completed})
		{
			// One binding per event, so the words appear in the order the component makes its
			// calls.
			Component->BindActionInstanceLambda(Action, Event,
			                                    [this, Event](const FInputActionInstance&)
			                                    {
				                                    const FString Word = LexToString(Event);
				                                    // A space goes only between words: "Started", then
				                                    // "Started Triggered".
				                                    Events += Events.empty() ? "" : " ";
				                                    for (int32 Index = 0; Index < Word.Len(); ++Index)
				                                    {
					                                    // Narrows each character, which is enough for plain
					                                    // event names.
					                                    Events += static_cast<char>(Word[Index]);
				                                    }
			                                    });
		}
	}
	// Empties Events as it returns it, so each check sees only what came since the last one.
	std::string TakeEvents() { return std::exchange(Events, std::string()); }

	UEnhancedPlayerInput* PlayerInput = nullptr;
	UEnhancedInputLocalPlayerSubsystem* Subsystem = nullptr;
	UEnhancedInputComponent* Component = nullptr;
	UInputMappingContext* Context = nullptr;
	std::string Events;
};
