#pragma once

// Lets GoogleTest print the core's string and name types in failure messages.

#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

#include <ostream>

inline void PrintTo(const FString& String, std::ostream* Out)
{
	*Out << '"' << String.ToUtf8() << '"';
}

inline void PrintTo(const FName& Name, std::ostream* Out)
{
	*Out << "FName(" << Name.ToString().ToUtf8() << ")";
}
