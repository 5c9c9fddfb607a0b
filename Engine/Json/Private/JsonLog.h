#pragma once

#include "Containers/UnrealString.h"

// Where the DOM reports a caller's mistake (a value read as the wrong kind, a
// required member that is missing): one line under LogJson.
void JsonLogError(const FString& Message);
void JsonLogWarning(const FString& Message);
