#pragma once

#include "Containers/UnrealString.h"

#include <string_view>

// Texts the parser has validated as UTF-8, turned into the DOM's UTF-16.
namespace JsonUtf8
{
// Decodes Utf8 into Out, which holds at least Utf8.size() units; answers the
// unit count. The bytes must be valid UTF-8.
size_t Decode(std::string_view Utf8, char16_t* Out);
// The text as UTF-16, made in one piece.
FString ToFString(std::string_view Utf8);
} // namespace JsonUtf8
