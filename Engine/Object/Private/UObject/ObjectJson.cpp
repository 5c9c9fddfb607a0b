/*
 * Sets object properties from JSON by one of three routes. References are loaded by path, records
 * read the JSON through FJsonDataValue, and other values become text items that the property
 * imports. Each step reports its failure as text, to which SetProperty adds the property's name.
 * SetProperties carries on after a failure and joins the messages.
 */
#include "UObject/ObjectJson.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Math/Color.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Records/ValueTraits.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/Property.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>
#include <limits>

namespace
{
void AppendNumber(FString& Out, double Value)
{
	// Whole numbers print without a fraction, so 3.0 becomes "3". The bound lies just under 2^53,
	// up to which a double holds every integer exactly, and it keeps the cast within range.
	if (std::isfinite(Value) && std::floor(Value) == Value && std::fabs(Value) < 9.0e15)
	{
		Out += FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
	}
	else
	{
		UE::Records::Private::AppendDouble(Out, Value);
	}
}

// Named numbers ("X=1 Y=2 Z=3") from an array [1, 2, 3] or an object {"X": 1, ...}.
bool NamedNumbers(const FJsonValue& Value, const TCHAR* const* Names, const TCHAR* const* LongNames,
                  const TCHAR* const* TextNames, int32 Count, FString& Out)
{
	// Count must not exceed these four slots; the callers pass 2, 3 or 4.
	double Numbers[4] = {0.0, 0.0, 0.0, 0.0};
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (Value.TryGetArray(Array))
	{
		if (Array->Num() != Count)
		{
			return false;
		}
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const TSharedPtr<FJsonValue>& Element = (*Array)[Index];
			// Only real JSON numbers count: a string such as "1" or a null fails the whole value.
			if (!Element.IsValid() || Element->Type != EJson::Number ||
			    !Element->TryGetNumber(Numbers[Index]))
			{
				return false;
			}
		}
	}
	else if (Value.TryGetObject(Object) && Object->IsValid())
	{
		// With the count equal and each name required below, no unknown key can slip through: a
		// vector with X, Y, Z and W is refused.
		if ((*Object)->Values.Num() != Count)
		{
			return false;
		}
		for (int32 Index = 0; Index < Count; ++Index)
		{
			TSharedPtr<FJsonValue> Field = (*Object)->TryGetField(Names[Index]);
			// LongNames is a second set tried field by field. For a rotator it holds the single
			// letters, so {"Pitch": 10, "Y": 20, "R": 0} is read and written as "P=10 Y=20 R=0".
			if (!Field.IsValid() && LongNames != nullptr)
			{
				Field = (*Object)->TryGetField(LongNames[Index]);
			}
			if (!Field.IsValid() || Field->Type != EJson::Number || !Field->TryGetNumber(Numbers[Index]))
			{
				return false;
			}
		}
	}
	else
	{
		return false;
	}
	// Out is touched only once all numbers are read. ToTextItem depends on this when it tries a
	// colour with four numbers and then with three.
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Index > 0)
		{
			Out += TEXT(" ");
		}
		Out += TextNames[Index];
		Out += TEXT("=");
		AppendNumber(Out, Numbers[Index]);
	}
	return true;
}

// One JSON value as the text item of a value of type Type.
bool ToTextItem(const FJsonValue& Value, const std::type_info& Type, FString& Out, FString& OutError)
{
	static const TCHAR* const Xyz[] = {TEXT("X"), TEXT("Y"), TEXT("Z")};
	static const TCHAR* const Pyr[] = {TEXT("P"), TEXT("Y"), TEXT("R")};
	static const TCHAR* const PitchYawRoll[] = {TEXT("Pitch"), TEXT("Yaw"), TEXT("Roll")};
	static const TCHAR* const Rgba[] = {TEXT("R"), TEXT("G"), TEXT("B"), TEXT("A")};
	switch (Value.Type)
	{
	case EJson::String:
		// A string passes unchanged whatever the type; whether "X=1 Y=2 Z=3" fits is decided when
		// the property imports it.
		Out = Value.AsString();
		return true;
	case EJson::Boolean:
		Out = Value.AsBool() ? TEXT("True") : TEXT("False");
		return true;
	case EJson::Number:
		// This appends, where the string case assigns, so Out must arrive empty.
		AppendNumber(Out, Value.AsNumber());
		return true;
	case EJson::Array:
	case EJson::Object:
		if (Type == typeid(FVector) && NamedNumbers(Value, Xyz, nullptr, Xyz, 3, Out))
		{
			return true;
		}
		// Uses the first two names of Xyz: [3, 4] becomes "X=3 Y=4".
		if (Type == typeid(FVector2D) && NamedNumbers(Value, Xyz, nullptr, Xyz, 2, Out))
		{
			return true;
		}
		if (Type == typeid(FRotator) && NamedNumbers(Value, PitchYawRoll, Pyr, Pyr, 3, Out))
		{
			return true;
		}
		// A colour is linear [R, G, B, A], or [R, G, B] and opaque.
		if (Type == typeid(FLinearColor) && NamedNumbers(Value, Rgba, nullptr, Rgba, 4, Out))
		{
			return true;
		}
		if (Type == typeid(FLinearColor) && NamedNumbers(Value, Rgba, nullptr, Rgba, 3, Out))
		{
			// [1, 0, 0] becomes "R=1 G=0 B=0 A=1".
			Out += TEXT(" A=1");
			return true;
		}
		if (Type == typeid(FLinearColor))
		{
			OutError = TEXT("expected its numbers, as [R, G, B] or [R, G, B, A]");
			return false;
		}
		// A vector or rotator with a wrong count or a value that is not a number falls through to
		// here, as do arrays and objects given for other types.
		OutError = Type == typeid(FVector) || Type == typeid(FVector2D) || Type == typeid(FRotator)
		               ? TEXT("expected its numbers, as [X, Y, Z] or {\"X\": .., ...}")
		               : TEXT("expected a single value or its text form");
		return false;
	default:
		OutError = TEXT("null is no value of it");
		return false;
	}
}

// A JSON value as a record reads it.
class FJsonDataValue final : public UE::Records::IDataValue
{
public:
	explicit FJsonDataValue(const FJsonValue& InValue) : Value(InValue) {}

	bool ToTextItem(const std::type_info& Type, FString& Out, FString& OutError) const override
	{
		// The leading :: reaches the free function; the plain name would find this member again.
		return ::ToTextItem(Value, Type, Out, OutError);
	}
	bool
	ForEachField(const TFunction<bool(const FString&, const UE::Records::IDataValue&)>& Visit) const override
	{
		const TSharedPtr<FJsonObject>* Object = nullptr;
		// False means that the value is no object. A walk that Visit stops early still returns
		// true.
		if (Value.Type != EJson::Object || !Value.TryGetObject(Object) || !Object->IsValid())
		{
			return false;
		}
		for (const auto& Pair : (*Object)->Values)
		{
			// A missing value is shown to the visitor as JSON null. Null must be declared outside
			// the call, as the wrapper only refers to it.
			const FJsonValueNull Null;
			if (!Visit(Pair.Key,
			           FJsonDataValue(Pair.Value.IsValid() ? static_cast<const FJsonValue&>(*Pair.Value)
			                                               : Null)))
			{
				break;
			}
		}
		return true;
	}
	bool ForEachElement(const TFunction<bool(const UE::Records::IDataValue&)>& Visit) const override
	{
		const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
		if (Value.Type != EJson::Array || !Value.TryGetArray(Array))
		{
			return false;
		}
		for (const TSharedPtr<FJsonValue>& Element : *Array)
		{
			const FJsonValueNull Null;
			if (!Visit(FJsonDataValue(Element.IsValid() ? static_cast<const FJsonValue&>(*Element) : Null)))
			{
				break;
			}
		}
		return true;
	}

private:
	// Not owned: the JSON value must outlive this wrapper. The walks above make wrappers as
	// temporaries, so a visitor must not keep one.
	const FJsonValue& Value;
};

bool SetReferences(UObject* Object, const FProperty& Property, const FJsonValue& Value, FString& OutError)
{
	// A single reference is handled as a list of one. All paths are loaded before the property is
	// touched, so one that fails leaves the old references in place.
	TArray<const FJsonValue*> Paths;
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (Property.IsArrayOfReferences())
	{
		if (!Value.TryGetArray(Array))
		{
			OutError = TEXT("expected an array of object paths");
			return false;
		}
		for (const TSharedPtr<FJsonValue>& Element : *Array)
		{
			if (!Element.IsValid())
			{
				OutError = TEXT("expected an array of object paths");
				return false;
			}
			Paths.Add(Element.Get());
		}
	}
	else
	{
		Paths.Add(&Value);
	}
	TArray<UObject*> Items;
	for (const FJsonValue* Path : Paths)
	{
		// JSON null stands for an empty reference and is not looked up.
		if (Path->IsNull())
		{
			Items.Add(nullptr);
			continue;
		}
		FString Text;
		if (Path->Type != EJson::String || !Path->TryGetString(Text))
		{
			OutError = TEXT("expected an object path such as \"/Game/Folder/Name.Name\"");
			return false;
		}
		// The referenced class is not null here, since SetProperty takes this route only when
		// there is one.
		UObject* Loaded = StaticLoadObject(Property.GetReferencedClass(), nullptr, *Text);
		if (Loaded == nullptr)
		{
			OutError = FString::Printf(TEXT("%s does not load as a %s"), *Text,
			                           *Property.GetReferencedClass()->GetName());
			return false;
		}
		Items.Add(Loaded);
	}
	return Property.ImportReferences(Object, Items, OutError);
}
} // namespace

bool FObjectJson::SetProperty(UObject* Object, const FString& Name, const FJsonValue& Value,
                              FString& OutError)
{
	// A name not yet in the name table cannot belong to a property, so finding without adding is
	// enough. A null object ends in the same error, with None as its class.
	const FProperty* Property =
	    Object != nullptr ? Object->GetClass()->FindPropertyByName(FName(Name, EFindName::FNAME_Find))
	                      : nullptr;
	if (Property == nullptr)
	{
		OutError = FString::Printf(TEXT("%s has no property %s"),
		                           Object != nullptr ? *Object->GetClass()->GetName() : TEXT("None"), *Name);
		return false;
	}
	return SetProperty(Object, *Property, Value, OutError);
}

bool FObjectJson::SetProperty(UObject* Object, const FProperty& Property, const FJsonValue& Value,
                              FString& OutError)
{
	FString Reason;
	bool bSet = false;
	if (Property.GetReferencedClass() != nullptr)
	{
		bSet = SetReferences(Object, Property, Value, Reason);
	}
	else if (Property.IsRecordData())
	{
		bSet = Property.ImportData(Object, FJsonDataValue(Value), Reason);
	}
	else
	{
		TArray<FString> Items;
		bool bRead = true;
		if (Property.IsArrayOfText())
		{
			const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
			if (!Value.TryGetArray(Array))
			{
				Reason = TEXT("expected an array");
				bRead = false;
			}
			// bRead is tested first because Array is still null when Value was no array. It also
			// ends the loop at the first element that does not convert.
			for (int32 Index = 0; bRead && Index < Array->Num(); ++Index)
			{
				FString Item;
				const TSharedPtr<FJsonValue>& Element = (*Array)[Index];
				bRead =
				    Element.IsValid() && ToTextItem(*Element, Property.GetElementValueType(), Item, Reason);
				Items.Add(std::move(Item));
			}
		}
		else
		{
			FString Item;
			bRead = ToTextItem(Value, Property.GetValueType(), Item, Reason);
			Items.Add(std::move(Item));
		}
		// Nothing is imported unless every item converted, so a bad third element does not leave
		// the first two set.
		bSet = bRead && Property.ImportTextItems(Object, Items, Reason);
	}
	if (!bSet)
	{
		OutError = FString::Printf(TEXT("property %s: %s"), *Property.GetName(), *Reason);
	}
	return bSet;
}

bool FObjectJson::SetProperties(UObject* Object, const FJsonObject& Properties, FString& OutError)
{
	bool bAll = true;
	for (const auto& Pair : Properties.Values)
	{
		FString Error;
		if (!Pair.Value.IsValid() || !SetProperty(Object, Pair.Key, *Pair.Value, Error))
		{
			// Messages are added to what OutError already holds, parted by "; ". Properties that
			// could be set stay set even when the result is false.
			if (!OutError.IsEmpty())
			{
				OutError += TEXT("; ");
			}
			// Error is empty only when the pair has no value, as SetProperty was then not called.
			OutError += Error.IsEmpty() ? FString::Printf(TEXT("property %s: no value"), *Pair.Key) : Error;
			bAll = false;
		}
	}
	return bAll;
}

bool UE::Records::Private::CheckReferenceItem(const UObject* Item, const UClass* Wanted, FString& OutError)
{
	// An empty reference fits any class.
	if (Item == nullptr || Item->IsA(Wanted))
	{
		return true;
	}
	OutError = FString::Printf(TEXT("%s is a %s, not a %s"), *Item->GetPathName(),
	                           *Item->GetClass()->GetName(), *Wanted->GetName());
	return false;
}
