#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// The text forms of a GUID, as the engine names them. Examples for the words
// A=0x0123ABCD B=0x4567EF01 C=0x89ABCDEF D=0x01234567:
enum class EGuidFormats
{
	// "0123ABCD4567EF0189ABCDEF01234567"
	Digits,
	// "0123abcd4567ef0189abcdef01234567"
	DigitsLower,
	// "0123ABCD-4567-EF01-89AB-CDEF01234567"
	DigitsWithHyphens,
	// "0123abcd-4567-ef01-89ab-cdef01234567"
	DigitsWithHyphensLower,
	// "{0123ABCD-4567-EF01-89AB-CDEF01234567}"
	DigitsWithHyphensInBraces,
	// "(0123ABCD-4567-EF01-89AB-CDEF01234567)"
	DigitsWithHyphensInParentheses,
	// "{0x0123abcd,0x4567,0xef01,{0x89,0xab,0xcd,0xef,0x01,0x23,0x45,0x67}}"
	HexValuesInBraces,
	// "0123ABCD-4567EF01-89ABCDEF-01234567"
	UniqueObjectGuid,
	// 22 characters: the 16 bytes (words A, B, C, D, each most significant byte
	// first) in URL-safe Base64 ('-' and '_') without padding.
	Short,
	// 25 characters: the 128-bit number A:B:C:D in base 36 (0-9, A-Z), zero-padded.
	Base36Encoded,
};

// A 128-bit identifier of four 32-bit words. All zero is the invalid GUID.
struct FGuid
{
	uint32 A = 0;
	uint32 B = 0;
	uint32 C = 0;
	uint32 D = 0;

	constexpr FGuid() = default;
	constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}

	// 122 random bits from the operating system's generator, in the layout of an
	// RFC 4122 version-4 UUID (so two mints do not collide in practice).
	static FGuid NewGuid();

	bool IsValid() const { return (A | B | C | D) != 0; }
	void Invalidate() { A = B = C = D = 0; }

	// DigitsWithHyphens is what the game's keys use; the engine's default is Digits.
	FString ToString(EGuidFormats Format = EGuidFormats::Digits) const;

	// Accepts exactly the forms above (hexadecimal digits of either case), told apart
	// by length: 32 Digits, 36 DigitsWithHyphens, 38 in braces or parentheses, 35
	// UniqueObjectGuid, 68 HexValuesInBraces, 22 Short, 25 Base36Encoded. Anything
	// else, blanks included, is refused: false, and OutGuid is left alone.
	static bool Parse(const FString& GuidString, FGuid& OutGuid);
	// Only the given form.
	static bool ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid);

	bool operator==(const FGuid& Other) const = default;
	uint32& operator[](int32 Index);
	uint32 operator[](int32 Index) const;
	friend bool operator<(const FGuid& X, const FGuid& Y)
	{
		return X.A != Y.A ? X.A < Y.A : X.B != Y.B ? X.B < Y.B : X.C != Y.C ? X.C < Y.C : X.D < Y.D;
	}
};

uint32 GetTypeHash(const FGuid& Guid);
inline FString LexToString(const FGuid& Guid)
{
	return Guid.ToString();
}
