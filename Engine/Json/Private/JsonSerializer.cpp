/*
 * Walks a value tree and sends it to a writer, with WriteJsonValue choosing by kind and calling
 * back into WriteObject and WriteArray for nested values. Identifier is the member name, or null
 * for an array element.
 */
#include "Serialization/JsonSerializer.h"

void FJsonSerializer::WriteObject(const FJsonObject& Object, FJsonWriterCore& Writer,
                                  const FString* Identifier)
{
	if (Identifier)
	{
		Writer.WriteObjectStart(*Identifier);
	}
	else
	{
		Writer.WriteObjectStart();
	}
	for (const auto& Pair : Object.Values)
	{
		WriteJsonValue(Pair.Value, Writer, &Pair.Key);
	}
	Writer.WriteObjectEnd();
}

void FJsonSerializer::WriteArray(const TArray<TSharedPtr<FJsonValue>>& Array, FJsonWriterCore& Writer,
                                 const FString* Identifier)
{
	if (Identifier)
	{
		Writer.WriteArrayStart(*Identifier);
	}
	else
	{
		Writer.WriteArrayStart();
	}
	for (const TSharedPtr<FJsonValue>& Element : Array)
	{
		WriteJsonValue(Element, Writer, nullptr);
	}
	Writer.WriteArrayEnd();
}

void FJsonSerializer::WriteJsonValue(const TSharedPtr<FJsonValue>& Value, FJsonWriterCore& Writer,
                                     const FString* Identifier)
{
	// Objects and arrays pass their name to the writer's start call instead; writing it here as
	// well would put it out twice.
	if (Identifier && (!Value.IsValid() || (Value->Type != EJson::Object && Value->Type != EJson::Array)))
	{
		Writer.WriteIdentifierPrefix(*Identifier);
	}
	// A missing value has nothing to write; null is its nearest JSON.
	if (!Value.IsValid())
	{
		Writer.WriteNull();
		return;
	}
	switch (Value->Type)
	{
	case EJson::None:
	case EJson::Null:
		Writer.WriteNull();
		break;
	case EJson::String:
		Writer.WriteValue(Value->AsString());
		break;
	case EJson::Number:
	{
		// An exact integer skips the double, which would turn 9007199254740993 into
		// 9007199254740992. Number values of another class fail the cast and are written as
		// doubles.
		const FJsonValueNumber* Number = dynamic_cast<const FJsonValueNumber*>(Value.Get());
		if (Number && Number->HasExactInteger())
		{
			Writer.WriteValue(Number->GetExactInteger());
		}
		else
		{
			Writer.WriteValue(Value->AsNumber());
		}
		break;
	}
	case EJson::Boolean:
		Writer.WriteValue(Value->AsBool());
		break;
	case EJson::Array:
		WriteArray(Value->AsArray(), Writer, Identifier);
		break;
	case EJson::Object:
	{
		const TSharedPtr<FJsonObject>& Object = Value->AsObject();
		if (Object.IsValid())
		{
			WriteObject(*Object, Writer, Identifier);
		}
		else
		{
			// The name was held back above because the kind is Object, so it has to be written
			// before this null.
			if (Identifier)
			{
				Writer.WriteIdentifierPrefix(*Identifier);
			}
			Writer.WriteNull();
		}
		break;
	}
	}
}
