/*
 * Answers typed reads of a document's text by decoding its UTF-8 bytes anew each time; numbers and
 * booleans then go through the JsonStringValue conversions.
 */
#include "JsonDocumentString.h"

#include "JsonStringValue.h"
#include "JsonUtf8.h"

FString FJsonValueDocumentString::Text() const
{
	return JsonUtf8::ToFString(GetUtf8());
}

bool FJsonValueDocumentString::TryGetNumber(double& OutNumber) const
{
	return JsonStringValue::ToDouble(Text(), OutNumber);
}

bool FJsonValueDocumentString::TryGetNumber(int64& OutNumber) const
{
	return JsonStringValue::ToInt64(Text(), OutNumber);
}

bool FJsonValueDocumentString::TryGetNumber(uint64& OutNumber) const
{
	return JsonStringValue::ToUInt64(Text(), OutNumber);
}

bool FJsonValueDocumentString::TryGetString(FString& OutString) const
{
	// Decoded in place: the string's own storage is reused when it has room.
	std::u16string& Out = OutString.GetStd();
	// UTF-16 never needs more units than UTF-8 has bytes, so Size is room enough; the second
	// resize trims the rest.
	Out.resize(Size);
	Out.resize(JsonUtf8::Decode(GetUtf8(), Out.data()));
	return true;
}

bool FJsonValueDocumentString::TryGetBool(bool& OutBool) const
{
	OutBool = JsonStringValue::ToBool(Text());
	return true;
}
