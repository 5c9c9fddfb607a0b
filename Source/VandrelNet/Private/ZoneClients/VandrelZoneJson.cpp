#include "VandrelZoneJson.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <cmath>
#include <limits>

namespace VandrelNet
{
namespace
{
template <typename IntegerType> IntegerType Truncate(double Number)
{
	const double Whole = std::trunc(Number);
	if (!(Whole > static_cast<double>(std::numeric_limits<IntegerType>::lowest())))
	{
		return std::numeric_limits<IntegerType>::lowest();
	}
	if (!(Whole < static_cast<double>(std::numeric_limits<IntegerType>::max())))
	{
		return std::numeric_limits<IntegerType>::max();
	}
	return static_cast<IntegerType>(Whole);
}

bool IsText(EJson Type)
{
	return Type == EJson::String || Type == EJson::Number || Type == EJson::Boolean;
}
} // namespace

TSharedPtr<FJsonObject> ParseJsonObject(const FString& Body)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Object) || !Object.IsValid())
	{
		return nullptr;
	}
	return Object;
}

bool ReadNumberField(const FJsonObject& Object, const FString& Key, double& OutNumber)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	double Number = 0.0;
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number) ||
	    std::isnan(Number))
	{
		return false;
	}
	OutNumber = Number;
	return true;
}

int32 ReadIntField(const FJsonObject& Object, const FString& Key, int32 Default)
{
	double Number = 0.0;
	return ReadNumberField(Object, Key, Number) ? Truncate<int32>(Number) : Default;
}

bool ReadInt64Field(const FJsonObject& Object, const FString& Key, int64& OutNumber)
{
	double Number = 0.0;
	if (!ReadNumberField(Object, Key, Number))
	{
		return false;
	}
	int64 Exact = 0;
	if (Number == std::trunc(Number) && Object.TryGetField(Key)->TryGetNumber(Exact))
	{
		OutNumber = Exact;
		return true;
	}
	OutNumber = Truncate<int64>(Number);
	return true;
}

bool ReadTextField(const FJsonObject& Object, const FString& Key, FString& OutText)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	FString Text;
	if (!Value.IsValid() || !IsText(Value->Type) || !Value->TryGetString(Text))
	{
		return false;
	}
	OutText = Text;
	return true;
}

FString ReadStringField(const FJsonObject& Object, const FString& Key)
{
	FString Text;
	ReadTextField(Object, Key, Text);
	return Text;
}

FName ReadNameField(const FJsonObject& Object, const FString& Key)
{
	const FString Text = ReadStringField(Object, Key);
	return Text.IsEmpty() ? FName() : FName(Text);
}

bool ReadBoolField(const FJsonObject& Object, const FString& Key, bool Default)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	bool bValue = Default;
	if (!Value.IsValid() || Value->Type != EJson::Boolean || !Value->TryGetBool(bValue))
	{
		return Default;
	}
	return bValue;
}

TSharedPtr<FJsonObject> ReadObjectField(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	TSharedPtr<FJsonObject> Inner;
	if (!Value.IsValid() || Value->Type != EJson::Object || !Value->TryGetObject(Inner) || !Inner.IsValid())
	{
		return nullptr;
	}
	return Inner;
}

const TArray<TSharedPtr<FJsonValue>>* ReadArrayField(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!Value.IsValid() || Value->Type != EJson::Array || !Value->TryGetArray(Array))
	{
		return nullptr;
	}
	return Array;
}

bool IsObjectElement(const TSharedPtr<FJsonValue>& Element)
{
	TSharedPtr<FJsonObject> Inner;
	return Element.IsValid() && Element->Type == EJson::Object && Element->TryGetObject(Inner) &&
	       Inner.IsValid();
}

TSharedPtr<FJsonObject> ElementAsObject(const TSharedPtr<FJsonValue>& Element)
{
	TSharedPtr<FJsonObject> Inner;
	if (Element.IsValid() && Element->Type == EJson::Object && Element->TryGetObject(Inner) &&
	    Inner.IsValid())
	{
		return Inner;
	}
	return MakeShared<FJsonObject>();
}
} // namespace VandrelNet
