/*
 * Reads and writes an object's members by name on top of the Values container, leaving conversion
 * between kinds to the FJsonValue found there. The TryGet reads say nothing and answer false when
 * the member is missing or does not convert. The Get reads call them, and on failure log through
 * LogUnread and return a fallback. The setters wrap their argument in a value of the matching kind
 * and pass it to SetField, which replaces or appends.
 */
#include "Dom/JsonObject.h"

#include "JsonEmptyFields.h"
#include "JsonLog.h"

#include <cmath>

namespace
{
// NumberType picks the FJsonValue::TryGetNumber overload, so rounding and range rules are those of
// the value. A missing member leaves OutNumber as it was.
template <typename NumberType>
bool TryGetNumberOf(const FJsonObject& Object, const FString& FieldName, NumberType& OutNumber)
{
	const TSharedPtr<FJsonValue> Field = Object.TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

void LogMissing(const FString& FieldName, EJson Type)
{
	JsonLogError(FString(TEXT("Json object has no field '")) + FieldName + TEXT("' of type ") +
	             LexToString(Type) + TEXT("."));
}

// What a Get*Field read that found no usable value logs: a missing member
// first says so, then, as for a member that is there, the kind found and the
// kind wanted (a gap, null or missing, is a Warning; another kind an Error).
void LogUnread(const FJsonObject& Object, const FString& FieldName, EJson Wanted)
{
	// Looked up again because the failed read does not tell a missing member from one of the wrong
	// kind. A string that is no number, read as a number, logs one Error; a missing member logs
	// two Warnings.
	const TSharedPtr<FJsonValue> Field = Object.TryGetField(FieldName);
	if (!Field.IsValid())
	{
		JsonLogWarning(FString::Printf(TEXT("Field %s was not found."), *FieldName));
	}
	// A missing member and one of kind None are both reported as Null, which makes them Warnings
	// below.
	const EJson Found = Field.IsValid() && Field->Type != EJson::None ? Field->Type : EJson::Null;
	const FString Message = FString::Printf(TEXT("Json Value of type '%s' used as a '%s'."),
	                                        LexToString(Found), LexToString(Wanted));
	if (Found == EJson::Null)
	{
		JsonLogWarning(Message);
	}
	else
	{
		JsonLogError(Message);
	}
}
} // namespace

TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field ? *Field : TSharedPtr<FJsonValue>();
}

// EJson::None as the wanted type accepts any kind. The result is never a null pointer: on failure
// the caller gets a new null value, which is not added to the object.
TSharedPtr<FJsonValue> FJsonObject::GetFieldOfType(const FString& FieldName, EJson Type) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	if (Field.IsValid() && (Type == EJson::None || Field->Type == Type))
	{
		return Field;
	}
	// A member of another kind is logged with the same words as a missing one.
	LogMissing(FieldName, Type);
	return MakeShared<FJsonValueNull>();
}

bool FJsonObject::HasField(const FString& FieldName) const
{
	return Values.Contains(FieldName);
}

bool FJsonObject::HasFieldOfType(const FString& FieldName, EJson Type) const
{
	// A member stored with an empty pointer fails here even when Type is None.
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && (Type == EJson::None || Field->Type == Type);
}

void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
	// Replacing keeps the member's position and the spelling of its name, unlike Values.Add, which
	// takes the new spelling: setting "id" over "ID" leaves "ID".
	if (TSharedPtr<FJsonValue>* Existing = Values.Find(FieldName))
	{
		*Existing = Value;
		return;
	}
	Values.Add(FieldName, Value);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
	Values.Remove(FieldName);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
	return TryGetNumberOf(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, float& OutNumber) const
{
	return TryGetNumberOf(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
	return TryGetNumberOf(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint32& OutNumber) const
{
	return TryGetNumberOf(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int64& OutNumber) const
{
	return TryGetNumberOf(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint64& OutNumber) const
{
	return TryGetNumberOf(*this, FieldName, OutNumber);
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
	double Number = 0.0;
	if (!TryGetNumberField(FieldName, Number))
	{
		LogUnread(*this, FieldName, EJson::Number);
		return 0.0;
	}
	return Number;
}

int32 FJsonObject::GetIntegerField(const FString& FieldName) const
{
	// The number read truncated toward zero; beyond the int32 range it stops
	// at the nearest end instead of wrapping.
	const double Number = std::trunc(GetNumberField(FieldName));
	// Written as a negated test so that NaN, for which every comparison is false, also enters this
	// branch and becomes 0. Past both tests the cast cannot overflow. A member of 2.7 gives 2
	// here, while TryGetNumberField into an int32 rounds it to 3.
	if (!(Number > static_cast<double>(MIN_int32)))
	{
		return std::isnan(Number) ? 0 : MIN_int32;
	}
	// 3000000000 ends here and gives 2147483647.
	if (Number >= static_cast<double>(MAX_int32))
	{
		return MAX_int32;
	}
	return static_cast<int32>(Number);
}

void FJsonObject::SetNumberField(const FString& FieldName, double Number)
{
	SetField(FieldName, MakeShared<FJsonValueNumber>(Number));
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
	// Succeeds for any kind that has a text form, so a number or boolean member reads as a string
	// too.
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetString(OutString);
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
	FString Text;
	if (!TryGetStringField(FieldName, Text))
	{
		LogUnread(*this, FieldName, EJson::String);
		return FString();
	}
	return Text;
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& Value)
{
	SetField(FieldName, MakeShared<FJsonValueString>(Value));
}

bool FJsonObject::TryGetStringArrayField(const FString& FieldName, TArray<FString>& OutArray) const
{
	// Stays null unless the read succeeds, so it may be dereferenced only after the check below.
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!TryGetArrayField(FieldName, Array))
	{
		return false;
	}
	// Gathered apart from OutArray, so the caller never sees a half-filled list. The elements 5
	// and true become "5" and "true".
	TArray<FString> Strings;
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		FString Text;
		if (!Element.IsValid() || !Element->TryGetString(Text))
		{
			// One element without a text form fails the whole read and empties OutArray, whereas a
			// missing member or one that is no array leaves OutArray untouched.
			OutArray.Empty();
			return false;
		}
		Strings.Add(std::move(Text));
	}
	OutArray = std::move(Strings);
	return true;
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetBool(OutBool);
}

bool FJsonObject::GetBoolField(const FString& FieldName) const
{
	bool bValue = false;
	if (!TryGetBoolField(FieldName, bValue))
	{
		LogUnread(*this, FieldName, EJson::Boolean);
		return false;
	}
	return bValue;
}

void FJsonObject::SetBoolField(const FString& FieldName, bool Value)
{
	SetField(FieldName, MakeShared<FJsonValueBoolean>(Value));
}

bool FJsonObject::TryGetArrayField(const FString& FieldName,
                                   const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	// Uses Find rather than TryGetField to avoid copying the shared pointer. OutArray points at
	// storage the member's value owns, so it must not be used after that member is replaced or
	// removed.
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field && Field->IsValid() && (*Field)->TryGetArray(OutArray);
}

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!TryGetArrayField(FieldName, Array))
	{
		LogUnread(*this, FieldName, EJson::Array);
		// The result is a reference, so the fallback has to outlive the call and cannot be a
		// local.
		return JsonEmptyFields::EmptyArray();
	}
	return *Array;
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
	SetField(FieldName, MakeShared<FJsonValueArray>(Array));
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field && Field->IsValid() && (*Field)->TryGetObject(OutObject);
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, TSharedPtr<FJsonObject>& OutObject) const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (!TryGetObjectField(FieldName, Object))
	{
		return false;
	}
	// Copies the shared pointer, so this result stays valid after the member is changed, unlike
	// the pointer from the other overload.
	OutObject = *Object;
	return true;
}

const TSharedPtr<FJsonObject>& FJsonObject::GetObjectField(const FString& FieldName) const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (!TryGetObjectField(FieldName, Object))
	{
		LogUnread(*this, FieldName, EJson::Object);
		return JsonEmptyFields::NullObject();
	}
	return *Object;
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Object)
{
	// An absent object is stored as a JSON null, so the member exists but HasFieldOfType with
	// EJson::Object answers false for it.
	if (Object.IsValid())
	{
		SetField(FieldName, MakeShared<FJsonValueObject>(Object));
	}
	else
	{
		SetField(FieldName, MakeShared<FJsonValueNull>());
	}
}
