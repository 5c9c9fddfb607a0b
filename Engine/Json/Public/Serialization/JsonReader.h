#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/SharedPointer.h"

#include <string>

// Bounds on what a reader accepts. Hostile or broken input is refused with an
// error message, never a crash: a document nested deeper than MaxDepth or longer
// than MaxBytes (as UTF-8) is not read at all.
struct FJsonReaderLimits
{
	int32 MaxDepth = 256;
	int64 MaxBytes = int64(64) * 1024 * 1024;
};

// A source of JSON text for FJsonSerializer::Deserialize. The document must be
// one JSON value (RFC 8259, no comments, no trailing commas) with nothing but
// whitespace after it. Made by TJsonReaderFactory.
//
// Thread: any, one thread at a time.
template <class CharType = TCHAR> class TJsonReader
{
public:
	// The reason the last Deserialize failed, empty after a success, e.g.
	// "invalid JSON at byte 12: unexpected end of input".
	const FString& GetErrorMessage() const { return ErrorMessage; }

	void SetLimits(const FJsonReaderLimits& InLimits) { Limits = InLimits; }
	const FJsonReaderLimits& GetLimits() const { return Limits; }

	// The document as UTF-8, as the parser reads it.
	const std::string& GetUtf8() const { return Utf8; }
	// Where the serializer leaves the reason of a failure.
	FString* ErrorSlot() { return &ErrorMessage; }

	explicit TJsonReader(std::string InUtf8) : Utf8(std::move(InUtf8)) {}

private:
	std::string Utf8;
	FString ErrorMessage;
	FJsonReaderLimits Limits;
};

template <class CharType = TCHAR> class TJsonReaderFactory
{
public:
	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(JsonString.ToUtf8());
	}
	// A reader over UTF-8 bytes as they came off the wire, without a UTF-16 copy.
	static TSharedRef<TJsonReader<CharType>> CreateFromUtf8(std::string Utf8)
	{
		return MakeShared<TJsonReader<CharType>>(std::move(Utf8));
	}
};
