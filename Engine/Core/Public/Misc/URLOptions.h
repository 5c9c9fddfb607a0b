#pragma once

#include "Containers/UnrealString.h"

// Option strings of travel URLs and logins: "?Key=Value?Flag?Key2=Value2".
// Text before the first '?' (a map name) is not an option. Keys match ignoring
// ASCII case; the first option with the key counts. Values are taken as they are
// (no unescaping).
struct FURLOptions
{
	// The value of Key, "" when the option is missing or has no value.
	static FString ParseOption(const FString& Options, const FString& Key);
	// True when an option with Key is present, with or without a value.
	static bool HasOption(const FString& Options, const FString& Key);
	// The value read as C's atoi does, or DefaultValue when the option is missing
	// or has no value.
	static int32 GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue);
	// Splits "Key=Value" at the first '='; false (both outputs cleared) without '='.
	static bool GetKeyValue(const FString& Pair, FString& Key, FString& Value);
};
