#pragma once

// Engine text as UTF-8 for exact comparison in tests (FString's == ignores case).

#include "Containers/UnrealString.h"

#include <string>

inline std::string Utf8(const FString& Text)
{
	return Text.ToUtf8();
}

inline std::string Utf8(const std::u16string& Text)
{
	return FString(std::u16string_view(Text)).ToUtf8();
}
