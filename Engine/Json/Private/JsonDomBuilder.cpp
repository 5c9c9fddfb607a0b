#include "Serialization/JsonSerializer.h"

#include <nlohmann/json.hpp>

#include <new>
#include <vector>

// The reader: nlohmann's event parser (well tested against hostile input, no
// recursion in its own parsing) feeding a builder that makes the engine's DOM
// directly, in document order, and stops at the depth limit.

namespace
{
using FNlohmannJson = nlohmann::json;

class FJsonDomBuilder
{
public:
	explicit FJsonDomBuilder(int32 InMaxDepth) : MaxDepth(InMaxDepth) {}

	TSharedPtr<FJsonValue> Root;
	FString Error;

	bool null() { return Attach(MakeShared<FJsonValueNull>()); }
	bool boolean(bool Value) { return Attach(MakeShared<FJsonValueBoolean>(Value)); }
	bool number_integer(FNlohmannJson::number_integer_t Value)
	{
		return Attach(MakeShared<FJsonValueNumber>(static_cast<int64>(Value)));
	}
	bool number_unsigned(FNlohmannJson::number_unsigned_t Value)
	{
		// Beyond int64 the number is kept as its nearest double.
		if (Value > static_cast<uint64>(INT64_MAX))
		{
			return Attach(MakeShared<FJsonValueNumber>(static_cast<double>(Value)));
		}
		return Attach(MakeShared<FJsonValueNumber>(static_cast<int64>(Value)));
	}
	bool number_float(FNlohmannJson::number_float_t Value, const FNlohmannJson::string_t&)
	{
		return Attach(MakeShared<FJsonValueNumber>(static_cast<double>(Value)));
	}
	bool string(FNlohmannJson::string_t& Value)
	{
		return Attach(MakeShared<FJsonValueString>(FString(std::string_view(Value))));
	}
	bool binary(FNlohmannJson::binary_t&)
	{
		Error = TEXT("binary values are not JSON");
		return false;
	}
	bool start_object(std::size_t)
	{
		if (!Enter())
		{
			return false;
		}
		FFrame& Frame = Frames.emplace_back();
		Frame.Object = MakeShared<FJsonObject>();
		return true;
	}
	bool key(FNlohmannJson::string_t& Value)
	{
		Frames.back().Key = FString(std::string_view(Value));
		return true;
	}
	bool end_object()
	{
		TSharedPtr<FJsonObject> Object = std::move(Frames.back().Object);
		Frames.pop_back();
		return Attach(MakeShared<FJsonValueObject>(std::move(Object)));
	}
	bool start_array(std::size_t)
	{
		if (!Enter())
		{
			return false;
		}
		Frames.emplace_back().bArray = true;
		return true;
	}
	bool end_array()
	{
		TArray<TSharedPtr<FJsonValue>> Array = std::move(Frames.back().Array);
		Frames.pop_back();
		return Attach(MakeShared<FJsonValueArray>(std::move(Array)));
	}
	bool parse_error(std::size_t Position, const std::string&, const nlohmann::detail::exception& Exception)
	{
		// Drop the library's "[json.exception.parse_error.101] " tag.
		std::string Message = Exception.what();
		const size_t Tag = Message.find("] ");
		if (Message.rfind("[json.exception", 0) == 0 && Tag != std::string::npos)
		{
			Message = Message.substr(Tag + 2);
		}
		Error =
		    FString(std::string_view("invalid JSON at byte " + std::to_string(Position) + ": " + Message));
		return false;
	}

private:
	struct FFrame
	{
		bool bArray = false;
		TSharedPtr<FJsonObject> Object;
		FString Key;
		TArray<TSharedPtr<FJsonValue>> Array;
	};

	bool Enter()
	{
		if (static_cast<int32>(Frames.size()) >= MaxDepth)
		{
			Error = FString(
			    std::string_view("the document nests deeper than " + std::to_string(MaxDepth) + " levels"));
			return false;
		}
		return true;
	}

	bool Attach(TSharedRef<FJsonValue> Value)
	{
		if (Frames.empty())
		{
			Root = Value;
			return true;
		}
		FFrame& Frame = Frames.back();
		if (Frame.bArray)
		{
			Frame.Array.Add(TSharedPtr<FJsonValue>(Value));
		}
		else
		{
			// A member named again (in any case) replaces the earlier one's
			// name and value in the earlier one's place.
			Frame.Object->Values.Add(Frame.Key, Value);
		}
		return true;
	}

	int32 MaxDepth;
	std::vector<FFrame> Frames;
};

TSharedPtr<FJsonValue> Parse(const std::string& Utf8, const FJsonReaderLimits& Limits, FString& OutError)
{
	if (static_cast<int64>(Utf8.size()) > Limits.MaxBytes)
	{
		OutError = FString(std::string_view("the document is " + std::to_string(Utf8.size()) +
		                                    " bytes, more than the " + std::to_string(Limits.MaxBytes) +
		                                    " a reader accepts"));
		return nullptr;
	}
	// No JSON text holds a NUL byte, and the parser would take one as the end.
	const size_t Nul = Utf8.find('\0');
	if (Nul != std::string::npos)
	{
		OutError = FString(std::string_view("invalid JSON at byte " + std::to_string(Nul) + ": a NUL byte"));
		return nullptr;
	}
	FJsonDomBuilder Builder(Limits.MaxDepth);
	bool bParsed = false;
	try
	{
		bParsed =
		    FNlohmannJson::sax_parse(Utf8, &Builder, nlohmann::detail::input_format_t::json, true, false);
	}
	catch (const std::bad_alloc&)
	{
		Builder.Error = TEXT("the document is too large to hold in memory");
	}
	catch (const std::exception& Exception)
	{
		Builder.Error = FString(std::string_view(std::string("invalid JSON: ") + Exception.what()));
	}
	if (!bParsed || !Builder.Root.IsValid())
	{
		OutError = Builder.Error.IsEmpty() ? FString(TEXT("invalid JSON")) : Builder.Error;
		return nullptr;
	}
	OutError.Empty();
	return Builder.Root;
}

void SetError(FString* OutError, const FString& Error)
{
	if (OutError)
	{
		*OutError = Error;
	}
}
} // namespace

bool FJsonSerializer::DeserializeValue(const std::string& Utf8, const FJsonReaderLimits& Limits,
                                       TSharedPtr<FJsonValue>& OutValue, FString* OutError)
{
	FString Error;
	OutValue = Parse(Utf8, Limits, Error);
	SetError(OutError, Error);
	return OutValue.IsValid();
}

bool FJsonSerializer::DeserializeObject(const std::string& Utf8, const FJsonReaderLimits& Limits,
                                        TSharedPtr<FJsonObject>& OutObject, FString* OutError)
{
	OutObject.Reset();
	FString Error;
	const TSharedPtr<FJsonValue> Value = Parse(Utf8, Limits, Error);
	if (Value.IsValid() && Value->Type != EJson::Object)
	{
		Error = FString(TEXT("the document is ")) + LexToString(Value->Type) + TEXT(", not an object");
	}
	else if (Value.IsValid())
	{
		OutObject = Value->AsObject();
	}
	SetError(OutError, Error);
	return OutObject.IsValid();
}

bool FJsonSerializer::DeserializeArray(const std::string& Utf8, const FJsonReaderLimits& Limits,
                                       TArray<TSharedPtr<FJsonValue>>& OutArray, FString* OutError)
{
	OutArray.Empty();
	FString Error;
	const TSharedPtr<FJsonValue> Value = Parse(Utf8, Limits, Error);
	if (Value.IsValid() && Value->Type != EJson::Array)
	{
		Error = FString(TEXT("the document is ")) + LexToString(Value->Type) + TEXT(", not an array");
		SetError(OutError, Error);
		return false;
	}
	SetError(OutError, Error);
	if (!Value.IsValid())
	{
		return false;
	}
	OutArray = Value->AsArray();
	return true;
}
