#pragma once

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"

// Reads JSON text into the DOM and writes the DOM as text.
//
// Deserialize answers true only when the whole document is one value of the
// asked-for shape: into an object only for a top-level object (null, an array
// or an HTML page give false), into an array only for a top-level array, into a
// value for any value. On false the output is left null or empty and the
// reader's GetErrorMessage() says why; nothing is thrown and nothing is logged
// (the caller knows what the document was for).
//
// Duplicate member names keep the first name's position and the last value.
class FJsonSerializer
{
public:
	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader,
	                        TSharedPtr<FJsonObject>& OutObject)
	{
		return DeserializeObject(Reader->GetUtf8(), Reader->GetLimits(), OutObject, Reader->ErrorSlot());
	}
	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader,
	                        TArray<TSharedPtr<FJsonValue>>& OutArray)
	{
		return DeserializeArray(Reader->GetUtf8(), Reader->GetLimits(), OutArray, Reader->ErrorSlot());
	}
	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader, TSharedPtr<FJsonValue>& OutValue)
	{
		return DeserializeValue(Reader->GetUtf8(), Reader->GetLimits(), OutValue, Reader->ErrorSlot());
	}

	// Writes the object (members in order) and, by default, closes the writer;
	// answers what Close() answered (true when bCloseWriter is false and the
	// writer is not broken).
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedRef<FJsonObject>& Object,
	                      const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer,
	                      bool bCloseWriter = true)
	{
		WriteObject(*Object, Writer.Get(), nullptr);
		return Finish(Writer.Get(), bCloseWriter);
	}
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& Array,
	                      const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer,
	                      bool bCloseWriter = true)
	{
		WriteArray(Array, Writer.Get(), nullptr);
		return Finish(Writer.Get(), bCloseWriter);
	}
	// Writes one value; Identifier names it when the writer is inside an object
	// (empty for a top-level value or an array element).
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier,
	                      const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer,
	                      bool bCloseWriter = true)
	{
		WriteJsonValue(Value, Writer.Get(), Identifier.IsEmpty() ? nullptr : &Identifier);
		return Finish(Writer.Get(), bCloseWriter);
	}

	// The parser behind Deserialize, for callers that hold UTF-8 text. OutError,
	// when given, receives the failure reason (emptied on success).
	static bool DeserializeObject(const std::string& Utf8, const FJsonReaderLimits& Limits,
	                              TSharedPtr<FJsonObject>& OutObject, FString* OutError = nullptr);
	static bool DeserializeArray(const std::string& Utf8, const FJsonReaderLimits& Limits,
	                             TArray<TSharedPtr<FJsonValue>>& OutArray, FString* OutError = nullptr);
	static bool DeserializeValue(const std::string& Utf8, const FJsonReaderLimits& Limits,
	                             TSharedPtr<FJsonValue>& OutValue, FString* OutError = nullptr);

private:
	static void WriteObject(const FJsonObject& Object, FJsonWriterCore& Writer, const FString* Identifier);
	static void WriteArray(const TArray<TSharedPtr<FJsonValue>>& Array, FJsonWriterCore& Writer,
	                       const FString* Identifier);
	static void WriteJsonValue(const TSharedPtr<FJsonValue>& Value, FJsonWriterCore& Writer,
	                           const FString* Identifier);
	static bool Finish(FJsonWriterCore& Writer, bool bCloseWriter)
	{
		return bCloseWriter ? Writer.Close() : !Writer.IsBroken();
	}
};
