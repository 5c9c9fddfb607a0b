#pragma once

#include "Containers/UnrealString.h"

// The parts of an absolute URL the module checks before sending.
struct FUrlParts
{
	FString Scheme;
	FString Host;
	// -1 when the URL names no port.
	int32 Port = -1;

	// False for text that is not "scheme://host[:port][/...]" with a non-empty
	// host, or that holds spaces or control characters.
	static bool Parse(const FString& Url, FUrlParts& Out);
};
