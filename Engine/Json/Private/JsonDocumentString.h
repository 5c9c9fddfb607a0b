#pragma once

#include "Dom/JsonValue.h"

#include <string_view>

// A text read from a document. Its UTF-8 bytes stay in the document's memory,
// where the value itself is made (so they live exactly as long as it), and are
// turned into UTF-16 on each read, straight into the reader's string: a text
// costs one conversion when it is read and none while it is not, where a
// converted copy in the DOM cost a conversion and a heap block per text
// besides the copy every read makes anyway. It reads as FJsonValueString does.
class FJsonValueDocumentString final : public FJsonValue
{
public:
	// The bytes must be valid UTF-8 and outlive the value.
	// A parsed document is under 4 GiB, so its texts' lengths fit 32 bits.
	explicit FJsonValueDocumentString(std::string_view InUtf8)
	    : FJsonValue(EJson::String), Size(static_cast<uint32>(InUtf8.size())), Utf8(InUtf8.data())
	{
	}

	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetNumber(int64& OutNumber) const override;
	bool TryGetNumber(uint64& OutNumber) const override;
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;
	using FJsonValue::TryGetNumber;

	std::string_view GetUtf8() const { return std::string_view(Utf8, Size); }

private:
	FString Text() const;

	// The length first, where it shares the base's last word.
	uint32 Size;
	const char* Utf8;
};
