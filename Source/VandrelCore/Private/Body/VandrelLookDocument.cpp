/*
 * Converts looks to and from JSON and words their state for the log. Parse and ReadAppearanceField
 * both go through ReadObject, which fills a separate look and hands it over only when each field
 * was readable, so a failed read leaves the caller's values alone. PrintNumber fixes numbers to
 * four decimals on reading, and Print writes the sorted values without spaces, so equal looks give
 * equal text, which the look plan hashes.
 */
#include "VandrelLookDocument.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <cmath>
#include <cstdio>

namespace VandrelLook
{
FString PrintNumber(double Number)
{
	// The C library's own rounding of the exact double, which FString::Printf
	// is not promised to share.
	char Buffer[400];
	// The largest double has 309 digits before the point; with sign, point and four decimals that
	// is 315 characters, which fits.
	std::snprintf(Buffer, sizeof(Buffer), "%.4f", Number);
	FString Printed(Buffer);
	// -0.00001 rounds to -0.0000; dropping the sign keeps one text for zero.
	if (Printed == TEXT("-0.0000"))
	{
		return TEXT("0.0000");
	}
	return Printed;
}

FString EscapeJsonString(const FString& Text)
{
	FString Out;
	Out.Reserve(Text.Len() + 2);
	Out += TEXT('"');
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Unit = Text[Index];
		switch (Unit)
		{
		case u'\t':
			Out += TEXT("\\t");
			break;
		case u'\n':
			Out += TEXT("\\n");
			break;
		case u'\r':
			Out += TEXT("\\r");
			break;
		case u'"':
			Out += TEXT("\\\"");
			break;
		case u'\\':
			Out += TEXT("\\\\");
			break;
		default:
			if (Unit < 0x20)
			{
				Out += FString::Printf(TEXT("\\u%04x"), static_cast<int32>(Unit));
			}
			else
			{
				Out += Unit;
			}
		}
	}
	Out += TEXT('"');
	return Out;
}

FString Print(const FVandrelLook& Look)
{
	FString Out(TEXT("{"));
	for (int32 Index = 0; Index < Look.Values.Num(); ++Index)
	{
		const FVandrelLookValue& Value = Look.Values[Index];
		if (Index > 0)
		{
			Out += TEXT(',');
		}
		Out += EscapeJsonString(Value.Key);
		Out += TEXT(':');
		// Number text goes out bare, so it must already be a JSON number, as PrintNumber makes it
		// for SetNumber and ReadObject.
		Out += Value.bNumber ? Value.Text : EscapeJsonString(Value.Text);
	}
	Out += TEXT('}');
	return Out;
}

// Accepts only strings and finite numbers: booleans, null, arrays and nested objects are refused
// with a reason. Success replaces Look.Values and leaves the revision and content version as they
// were.
bool ReadObject(const FJsonObject& Object, FVandrelLook& Look, FString& OutReason)
{
	FVandrelLook Read;
	for (const auto& Field : Object.Values)
	{
		const TSharedPtr<FJsonValue>& Value = Field.Value;
		if (!Value || Value->Type == EJson::None)
		{
			OutReason = FString::Printf(TEXT("the look's '%s' has no value"), *Field.Key);
			return false;
		}
		if (Value->Type == EJson::String)
		{
			FString Text;
			Value->TryGetString(Text);
			Read.SetText(Field.Key, Text);
			continue;
		}
		double Number = 0.0;
		if (Value->Type == EJson::Number && Value->TryGetNumber(Number))
		{
			if (!std::isfinite(Number))
			{
				OutReason = FString::Printf(TEXT("the look's '%s' is not a finite number"), *Field.Key);
				return false;
			}
			// The number is rounded here, so 0.123456 is kept and later printed as 0.1235.
			Read.SetValue(Field.Key, PrintNumber(Number), true);
			continue;
		}
		OutReason = FString::Printf(TEXT("the look's '%s' is neither an option id nor a number"), *Field.Key);
		return false;
	}
	Look.Values = std::move(Read.Values);
	return true;
}

bool Parse(const FString& Text, FVandrelLook& Look, FString& OutReason)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object) || !Object)
	{
		OutReason = TEXT("the look is not a JSON object");
		return false;
	}
	return ReadObject(*Object, Look, OutReason);
}

// Missing, null and wrongly typed fields are told apart by the state alone; OutReason is written
// only for Unreadable. OutLook changes only for Present, and its revision is then reset to 0;
// FromAppearance takes the revision as a separate argument.
EVandrelAppearanceState ReadAppearanceField(const FJsonObject& Row, const FString& Name,
                                            FVandrelLook& OutLook, FString& OutReason)
{
	const TSharedPtr<FJsonValue> Field = VandrelJson::FindField(Row, Name);
	if (!Field)
	{
		return EVandrelAppearanceState::NoField;
	}
	if (Field->IsNull())
	{
		return EVandrelAppearanceState::Null;
	}
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (Field->Type != EJson::Object || !Field->TryGetObject(Object) || !Object || !*Object)
	{
		return EVandrelAppearanceState::NotAnObject;
	}
	FVandrelLook Read;
	if (!ReadObject(**Object, Read, OutReason))
	{
		return EVandrelAppearanceState::Unreadable;
	}
	OutLook.Values = std::move(Read.Values);
	OutLook.Revision = 0;
	OutLook.ContentVersion = 0;
	return EVandrelAppearanceState::Present;
}

FString AppearanceStateName(EVandrelAppearanceState State)
{
	switch (State)
	{
	case EVandrelAppearanceState::NoField:
		return TEXT("no field");
	case EVandrelAppearanceState::Null:
		return TEXT("null");
	case EVandrelAppearanceState::Present:
		return TEXT("present");
	case EVandrelAppearanceState::NotAnObject:
		return TEXT("not an object");
	case EVandrelAppearanceState::Unreadable:
		return TEXT("unreadable");
	}
	return TEXT("?");
}

FString AppearanceStateLine(EVandrelAppearanceState State, const FVandrelLook& Look, const FString& Reason)
{
	switch (State)
	{
	case EVandrelAppearanceState::NoField:
		return TEXT("no appearance field (a character-service from before R7), so the people's body stands");
	case EVandrelAppearanceState::Null:
		return TEXT("appearance is null, so the people's body stands");
	case EVandrelAppearanceState::Present:
		return FString::Printf(TEXT("look revision %d, %d key(s)"), Look.Revision, Look.Values.Num());
	case EVandrelAppearanceState::NotAnObject:
		return TEXT("appearance is not an object, so the people's body stands");
	case EVandrelAppearanceState::Unreadable:
		return FString::Printf(TEXT("appearance is unreadable (%s), so the people's body stands"), *Reason);
	}
	return TEXT("appearance in no known state");
}

FString AppliedLine(const TCHAR* Kind, const FString& Id, const TCHAR* Side, int32 Revision,
                    const FString& PlanHash, const FString& Fingerprint)
{
	// A dash stands for empty text, so the words of the line keep their places.
	auto OrDash = [](const FString& Text) { return Text.IsEmpty() ? FString(TEXT("-")) : Text; };
	return FString::Printf(TEXT("%s%s %s as %s, revision %d, plan %s, fingerprint %s"),
	                       TEXT("look applied: "), Kind ? Kind : TEXT(""), *OrDash(Id),
	                       Side ? Side : TEXT(""), Revision, *OrDash(PlanHash.Left(16)),
	                       *OrDash(Fingerprint));
}
} // namespace VandrelLook
