/*
 * Reads single members of catalogue rows, each call standing alone with no shared state. Paths,
 * object lookup and clamping come from the shared content reads, while look documents and the
 * printing of numbers come from the look code. Only the look read reports why it failed; the
 * others fall back to an empty or zero value.
 */
#include "VandrelCatalogueFields.h"

#include "Dom/JsonValue.h"
#include "VandrelContentRead.h"
#include "VandrelLookDocument.h"

#include <cmath>

namespace VandrelJson
{
FString ReadText(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	if (!Value.IsValid())
	{
		return FString();
	}
	switch (Value->Type)
	{
	case EJson::String:
	{
		FString Text;
		Value->TryGetString(Text);
		return Text;
	}
	case EJson::Number:
	{
		double Number = 0.0;
		Value->TryGetNumber(Number);
		return VandrelLook::PrintNumber(Number);
	}
	case EJson::Boolean:
	{
		bool bValue = false;
		Value->TryGetBool(bValue);
		return bValue ? FString(TEXT("true")) : FString(TEXT("false"));
	}
	default:
		return FString();
	}
}

FSoftObjectPath ReadSoftObjectPath(const FJsonObject& Object, const FString& Key)
{
	return VandrelContentRead::ReadPath(Object, Key);
}

bool ReadLookObject(const FJsonObject& Object, const FString& Key, FVandrelLook& OutLook, FString& OutError)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	const FJsonObject* Look = VandrelContentRead::AsObject(Value);
	// AsObject answers null for an absent member as well, so this one test covers absent, null and
	// wrongly typed.
	if (Look == nullptr)
	{
		OutError = FString::Printf(TEXT("%s is not an object"), *Key);
		return false;
	}
	return VandrelLook::ReadObject(*Look, OutLook, OutError);
}

int32 ReadSortOrder(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	double Number = 0.0;
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number) ||
	    !std::isfinite(Number))
	{
		return 0;
	}
	// 2.9 gives 2, -2.9 gives -2, and 3000000000 stops at 2147483647.
	return VandrelContentRead::SaturateToInt32(std::trunc(Number));
}
} // namespace VandrelJson
