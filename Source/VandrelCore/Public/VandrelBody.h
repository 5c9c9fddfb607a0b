#pragma once

// Small pieces of the body machinery that the pawns call directly.

#include "Containers/UnrealString.h"

namespace VandrelBody
{
// The short fingerprint of a worn body's description in the pawns' look lines:
// the first 16 lower-case hexadecimal digits of the SHA-1 of the text's UTF-8
// bytes; empty for an empty text.
FString FingerprintOf(const FString& Text);
} // namespace VandrelBody
