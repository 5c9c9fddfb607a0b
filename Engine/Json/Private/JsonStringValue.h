#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// How a JSON text reads as the other kinds (see FJsonValue), shared by the
// strings callers make and the strings read from a document.
namespace JsonStringValue
{
bool ToDouble(const FString& Text, double& OutNumber);
bool ToInt64(const FString& Text, int64& OutNumber);
bool ToUInt64(const FString& Text, uint64& OutNumber);
bool ToBool(const FString& Text);
} // namespace JsonStringValue
