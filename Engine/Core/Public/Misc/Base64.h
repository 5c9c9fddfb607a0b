#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"

// Base64 with the standard alphabet and '=' padding (RFC 4648).
struct FBase64
{
	static FString Encode(const uint8* Source, uint32 Length);
	static FString Encode(const TArray<uint8>& Source);
	// Encodes the text's UTF-8 bytes.
	static FString Encode(const FString& Source);

	// Strict: the length is a multiple of 4, only the alphabet appears, '=' only as
	// one or two final characters, and the unused bits of the last digit are zero.
	// No blanks or line breaks. False for anything else; Dest is then left alone.
	static bool Decode(const FString& Source, TArray<uint8>& Dest);
	// Decodes to bytes and reads them as UTF-8.
	static bool Decode(const FString& Source, FString& Dest);

	// The encoded length of Length bytes.
	static uint32 GetEncodedDataSize(uint32 Length) { return ((Length + 2) / 3) * 4; }
};
