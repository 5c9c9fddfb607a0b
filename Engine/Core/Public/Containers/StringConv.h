#pragma once

// Conversions between UTF-16 text and UTF-8 bytes.
//
// UTF-16 to UTF-8: a lone surrogate becomes U+FFFD (EF BF BD).
// UTF-8 to UTF-16: each maximal invalid subsequence (a stray continuation
// byte, a truncated sequence, an overlong form, an encoded surrogate or a
// value above U+10FFFF) becomes one U+FFFD.
//
// FTCHARToUTF8 and FUTF8ToTCHAR hold the converted text for the length of a
// statement or a scope; text that fits their inline buffer (127 bytes, or 127
// units) needs no heap allocation. Get() is null-terminated; Length() counts
// bytes (or units) without the terminator.

#include "CoreTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace UE::Core::Utf
{
// The UTF-8 byte count of Text.
int32 Utf8Length(std::u16string_view Text);
// Writes the UTF-8 form of Text to Out, which must hold Utf8Length(Text)
// bytes; returns the byte count. No terminator is written.
int32 EncodeUtf8(std::u16string_view Text, char* Out);
std::string ToUtf8(std::u16string_view Text);

// The UTF-16 unit count of the UTF-8 bytes.
int32 Utf16Length(std::string_view Bytes);
// Writes the UTF-16 form of Bytes to Out, which must hold Utf16Length(Bytes)
// units; returns the unit count. No terminator is written.
int32 DecodeUtf8(std::string_view Bytes, TCHAR* Out);
void AppendUtf8(std::string_view Bytes, std::u16string& Out);
} // namespace UE::Core::Utf

class FTCHARToUTF8
{
public:
	static constexpr int32 InlineBytes = 128;

	explicit FTCHARToUTF8(const TCHAR* Text);
	FTCHARToUTF8(const TCHAR* Text, int32 Count);
	explicit FTCHARToUTF8(std::u16string_view Text);
	FTCHARToUTF8(const FTCHARToUTF8&) = delete;
	FTCHARToUTF8& operator=(const FTCHARToUTF8&) = delete;

	const char* Get() const { return Data; }
	int32 Length() const { return Bytes; }
	// True when the text did not fit the inline buffer.
	bool IsOnHeap() const { return Heap != nullptr; }

private:
	char Inline[InlineBytes];
	std::unique_ptr<char[]> Heap;
	char* Data = Inline;
	int32 Bytes = 0;

	void Convert(std::u16string_view Text);
};

class FUTF8ToTCHAR
{
public:
	static constexpr int32 InlineUnits = 128;

	explicit FUTF8ToTCHAR(const char* Bytes);
	FUTF8ToTCHAR(const char* Bytes, int32 Count);
	explicit FUTF8ToTCHAR(std::string_view Bytes);
	FUTF8ToTCHAR(const FUTF8ToTCHAR&) = delete;
	FUTF8ToTCHAR& operator=(const FUTF8ToTCHAR&) = delete;

	const TCHAR* Get() const { return Data; }
	int32 Length() const { return Units; }
	bool IsOnHeap() const { return Heap != nullptr; }

private:
	TCHAR Inline[InlineUnits];
	std::unique_ptr<TCHAR[]> Heap;
	TCHAR* Data = Inline;
	int32 Units = 0;

	void Convert(std::string_view Bytes);
};

// Pointers valid until the end of the full expression that uses them.
#define TCHAR_TO_UTF8(Text) (FTCHARToUTF8((const TCHAR*)(Text)).Get())
#define UTF8_TO_TCHAR(Text) (FUTF8ToTCHAR((const char*)(Text)).Get())
