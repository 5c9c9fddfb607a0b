#pragma once

// Conversions between the engine's UTF-16 text and the UTF-8 that files, the
// console and the operating system use: this module's own code, and the fuzz
// targets that turn raw bytes into text as the module does.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <string>
#include <string_view>

namespace Vandrel::Strings
{
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view Text);
inline std::string ToUtf8(const FString& Text)
{
	return ToUtf8(std::u16string_view(*Text, static_cast<size_t>(Text.Len())));
}
// Appends one code point: Unit, or the pair Unit and Next (the caller then skips Next).
void AppendUtf8(std::string& Out, TCHAR Unit, TCHAR Next);

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view Text);
FString FromUtf8(std::string_view Text);
FString FromAscii(const char* Text);
FString FromView(std::u16string_view Text);

inline std::u16string_view View(const FString& Text)
{
	return std::u16string_view(*Text, static_cast<size_t>(Text.Len()));
}
std::u16string_view View(const TCHAR* Text);

// ASCII-only case folding and comparison, as names and keys are compared.
TCHAR ToLowerAscii(TCHAR C);
bool EqualsIgnoreCase(std::u16string_view A, std::u16string_view B);
bool StartsWithIgnoreCase(std::u16string_view Text, std::u16string_view Prefix);
bool IsBlank(TCHAR C);
std::u16string_view Trim(std::u16string_view Text);

// C's atof, independent of the process's locale: leading blanks, an optional
// sign, then the longest decimal number (or inf/nan); 0 when there is none.
double ParseReal(std::string_view Text);
double ParseReal(std::u16string_view Text);
} // namespace Vandrel::Strings
