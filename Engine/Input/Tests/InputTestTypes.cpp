/*
 * Registers the listener class and makes OnRebuilt known by name.
 */
#include "InputTestTypes.h"

IMPLEMENT_VANDREL_CLASS(UInputTestListener, EngineInputTests)
{
	Class.Function(TEXT("OnRebuilt"), &UInputTestListener::OnRebuilt);
}
