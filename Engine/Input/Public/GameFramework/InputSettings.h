#pragma once

#include "UObject/CoreUObject.h"

// The project's input settings, read from the Input configuration:
//   [/Script/Engine.InputSettings]
//   DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent
class UInputSettings : public UObject
{
	DECLARE_VANDREL_CLASS(UInputSettings, UObject)

public:
	// The class of the input components pawns and controllers make: the one the
	// configuration names when it is an input component class, else
	// UInputComponent (a warning tells of a name that is not one).
	static UClass* GetDefaultInputComponentClass();
};
