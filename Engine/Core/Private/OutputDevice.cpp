/*
 * Forwards the Log overloads to the device's Serialize, filling in Log verbosity and NAME_None
 * where the caller gives none.
 */
#include "Misc/OutputDevice.h"

void FOutputDevice::Log(const TCHAR* Text)
{
	Serialize(Text, ELogVerbosity::Log, NAME_None);
}

void FOutputDevice::Log(ELogVerbosity::Type Verbosity, const TCHAR* Text)
{
	Serialize(Text, Verbosity, NAME_None);
}

void FOutputDevice::Log(const FName& Category, ELogVerbosity::Type Verbosity, const FString& Text)
{
	Serialize(*Text, Verbosity, Category);
}
