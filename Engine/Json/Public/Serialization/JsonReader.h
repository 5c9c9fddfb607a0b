#pragma once

#include "Containers/StringConv.h"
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
	// What the parser may read past the end of a text it reads in place.
	static constexpr size_t PaddingBytes = 64;

	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
	{
		// Converted once, with room after the text for the parser's padding,
		// so that the parser reads it in place.
		std::string Utf8;
		const int32 Length = UE::Core::Utf::Utf8Length(JsonString.View());
		Utf8.reserve(static_cast<size_t>(Length) + PaddingBytes);
		Utf8.resize(static_cast<size_t>(Length));
		UE::Core::Utf::EncodeUtf8(JsonString.View(), Utf8.data());
		return MakeShared<TJsonReader<CharType>>(std::move(Utf8));
	}
	// A reader over UTF-8 bytes as they came off the wire, without a UTF-16 copy.
	static TSharedRef<TJsonReader<CharType>> CreateFromUtf8(std::string Utf8)
	{
		return MakeShared<TJsonReader<CharType>>(std::move(Utf8));
	}
};
