#pragma once

#include "Serialization/JsonSerializer.h"

#include <string>

// Reads text into an object; null (with the reader's error in OutError) when it is not one.
inline TSharedPtr<FJsonObject> ReadObject(const std::string& Utf8, FString* OutError = nullptr)
{
	TSharedPtr<FJsonObject> Object;
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::CreateFromUtf8(Utf8);
	FJsonSerializer::Deserialize(Reader, Object);
	if (OutError)
	{
		*OutError = Reader->GetErrorMessage();
	}
	return Object;
}

inline std::string WriteCondensed(const TSharedRef<FJsonObject>& Object)
{
	FString Out;
	const TSharedRef<FCondensedJsonStringWriter> Writer = FCondensedJsonStringWriterFactory::Create(&Out);
	FJsonSerializer::Serialize(Object, Writer);
	return Out.ToUtf8();
}
