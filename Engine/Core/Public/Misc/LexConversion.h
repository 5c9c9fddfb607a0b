#pragma once

// LexToString and LexFromString: values to and from their plain text forms.
// Integers are decimal; floating-point numbers use FString::SanitizeFloat;
// bools are "true"/"false". LexFromString follows FCString's rules (leading
// digits, 0 when none) and never fails; LexTryParseString tells whether the
// whole text was a number.

#include "Containers/UnrealString.h"

#include <type_traits>

FString LexToString(int64 Value);
FString LexToString(uint64 Value);
template <typename IntType>
requires(std::is_integral_v<IntType> && !std::is_same_v<IntType, bool> && !std::is_same_v<IntType, int64> &&
         !std::is_same_v<IntType, uint64>) FString LexToString(IntType Value)
{
	if constexpr (std::is_signed_v<IntType>)
		return LexToString(static_cast<int64>(Value));
	else
		return LexToString(static_cast<uint64>(Value));
}
FString LexToString(float Value);
FString LexToString(double Value);
FString LexToString(bool Value);
inline FString LexToString(const FString& Value)
{
	return Value;
}
inline FString LexToString(const TCHAR* Value)
{
	return FString(Value);
}

void LexFromString(int8& OutValue, const TCHAR* Text);
void LexFromString(int16& OutValue, const TCHAR* Text);
void LexFromString(int32& OutValue, const TCHAR* Text);
void LexFromString(int64& OutValue, const TCHAR* Text);
void LexFromString(uint8& OutValue, const TCHAR* Text);
void LexFromString(uint16& OutValue, const TCHAR* Text);
void LexFromString(uint32& OutValue, const TCHAR* Text);
void LexFromString(uint64& OutValue, const TCHAR* Text);
void LexFromString(float& OutValue, const TCHAR* Text);
void LexFromString(double& OutValue, const TCHAR* Text);
// "true", "yes", "on" (any case) or a non-zero number.
void LexFromString(bool& OutValue, const TCHAR* Text);
void LexFromString(FString& OutValue, const TCHAR* Text);

// True, with OutValue set, when the whole text (surrounding white space
// allowed) is one number of the type; false and OutValue unchanged otherwise.
bool LexTryParseString(int32& OutValue, const TCHAR* Text);
bool LexTryParseString(int64& OutValue, const TCHAR* Text);
bool LexTryParseString(float& OutValue, const TCHAR* Text);
bool LexTryParseString(double& OutValue, const TCHAR* Text);
