#include "VandrelZoneAnswerRead.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

namespace VandrelZoneAnswerRead
{
TSharedPtr<FJsonObject> ParseObject(const FString& Body)
{
	TSharedPtr<FJsonObject> Document;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Document) || !Document.IsValid())
	{
		return nullptr;
	}
	return Document;
}

bool ReadNumber(const FJsonObject& Object, const FString& Key, double& OutNumber)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	return Value.IsValid() && Value->Type == EJson::Number && Value->TryGetNumber(OutNumber);
}

bool ReadJsonString(const FJsonObject& Object, const FString& Key, FString& OutText)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	return Value.IsValid() && Value->Type == EJson::String && Value->TryGetString(OutText);
}

FString ReadText(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	FString Text;
	if (Value.IsValid() &&
	    (Value->Type == EJson::String || Value->Type == EJson::Number || Value->Type == EJson::Boolean))
	{
		Value->TryGetString(Text);
	}
	return Text;
}

bool ReadTrue(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	bool bValue = false;
	return Value.IsValid() && Value->Type == EJson::Boolean && Value->TryGetBool(bValue) && bValue;
}

const FJsonObject* ReadObject(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	const TSharedPtr<FJsonObject>* Inner = nullptr;
	if (!Value.IsValid() || Value->Type != EJson::Object || !Value->TryGetObject(Inner) || Inner == nullptr)
	{
		return nullptr;
	}
	return Inner->Get();
}

bool ReadRuling(const FJsonObject* Document, FString& OutWord, const FJsonObject*& OutDetail)
{
	const FJsonObject* Detail = Document != nullptr ? ReadObject(*Document, TEXT("detail")) : nullptr;
	FString Word;
	if (Detail == nullptr || !ReadJsonString(*Detail, TEXT("reason"), Word) || Word.IsEmpty())
	{
		return false;
	}
	OutWord = Word;
	OutDetail = Detail;
	return true;
}

FString UndecidedStatusSentence(int32 Status, const TCHAR* About)
{
	if (Status == 401 || Status == 403)
	{
		return FString::Printf(
		    TEXT("character-service refused this zone's credential (HTTP %d): the token is "
		         "missing, expired or lacks the scope; a credential fault, not an outage"),
		    Status);
	}
	if (Status == 400 || Status == 422)
	{
		return FString::Printf(
		    TEXT("character-service refused the request this zone sent (HTTP %d); a fault in this build"),
		    Status);
	}
	if (Status == 404)
	{
		return FString::Printf(
		    TEXT("character-service answered HTTP 404 without a reason, which is not an answer "
		         "about %s; is the route deployed?"),
		    About);
	}
	return FString::Printf(TEXT("character-service answered HTTP %d without ruling"), Status);
}
} // namespace VandrelZoneAnswerRead
