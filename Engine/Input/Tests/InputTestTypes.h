/*
 * Counts calls and stores the arguments bindings pass, for tests to compare afterwards. Nothing is
 * reset here, so a test that needs a fresh count empties the arrays itself.
 */
#pragma once

// A listener object for method bindings, registered like a game class.

#include "InputActionValue.h"
#include "UObject/CoreUObject.h"

class UInputTestListener : public UObject
{
	DECLARE_VANDREL_CLASS(UInputTestListener, UObject)

public:
	void OnPlain() { ++PlainCalls; }
	void OnValue(const FInputActionValue& Value) { Values.Add(Value); }
	void OnSlot(int32 Slot) { Slots.Add(Slot); }
	void OnValueSlot(const FInputActionValue& Value, int32 Slot)
	{
		Values.Add(Value);
		Slots.Add(Slot);
	}

	void OnRebuilt() { ++Rebuilds; }

	int32 PlainCalls = 0;
	int32 Rebuilds = 0;
	TArray<FInputActionValue> Values;
	TArray<int32> Slots;
};
