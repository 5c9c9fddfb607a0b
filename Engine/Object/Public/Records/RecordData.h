#pragma once

// Reading records (VANDREL_RECORD) and arrays of them from data, so that a
// class property holding a record can be filled by an asset file:
//
//   "Data": {"Parts": [{"Role": "body", "Mesh": "/Game/A/B.B", "MorphNames": ["jaw"]}],
//            "HeightCentimetres": 170}
//
// A record is an object whose members name its fields (letter case ignored);
// fields the data leaves out keep their defaults, and a member that names no
// field is refused. An array is an array of its elements; any other field reads
// its value's text form, as config does. The data's format is the caller's
// (FObjectJson reads JSON): it hands over a value through IDataValue.

#include "Containers/UnrealString.h"
#include "Records/Record.h"
#include "Records/ValueTraits.h"
#include "Templates/Function.h"

#include <typeinfo>
#include <utility>

namespace UE::Records
{
class IDataValue
{
public:
	virtual ~IDataValue() = default;
	// The value's text item for a value of Type; false with OutError saying why.
	virtual bool ToTextItem(const std::type_info& Type, FString& Out, FString& OutError) const = 0;
	// Calls Visit for each member of an object in order until it answers false;
	// false when the value is no object.
	virtual bool ForEachField(const TFunction<bool(const FString&, const IDataValue&)>& Visit) const = 0;
	// The same for the elements of an array.
	virtual bool ForEachElement(const TFunction<bool(const IDataValue&)>& Visit) const = 0;
};

template <typename T> struct TIsRecordData
{
	static constexpr bool value = CRecord<T>;
};
template <typename T> struct TIsRecordData<TArray<T>>
{
	static constexpr bool value = TIsRecordData<T>::value;
};

// How a value of type T is read from data.
template <typename T, typename Enable = void> struct TDataReader
{
	static bool Read(const IDataValue& Data, T& Value, FString& OutError)
	{
		if constexpr (CTextValue<T>)
		{
			FString Item;
			if (!Data.ToTextItem(typeid(T), Item, OutError))
			{
				return false;
			}
			T Parsed{};
			if (!TValueTraits<T>::ImportText(Item, Parsed))
			{
				OutError = FString::Printf(TEXT("'%s' does not read as its value"), *Item);
				return false;
			}
			Value = std::move(Parsed);
			return true;
		}
		else
		{
			OutError = TEXT("it cannot be read from data");
			return false;
		}
	}
};

// Reads Data into Value; false, with OutError saying why, when it does not
// read (Value may then hold what was read before the fault).
template <typename T> bool ReadData(const IDataValue& Data, T& Value, FString& OutError)
{
	return TDataReader<T>::Read(Data, Value, OutError);
}

template <typename T>
requires CRecord<T>
struct TDataReader<T>
{
	static bool Read(const IDataValue& Data, T& Value, FString& OutError)
	{
		const FString& RecordName = T::VandrelRecordInfo().GetRecordName();
		bool bFault = false;
		const bool bObject = Data.ForEachField(
		    [&](const FString& Member, const IDataValue& Field)
		    {
			    bool bFound = false;
			    VisitFields(Value,
			                [&](const FString& Name, auto& Target)
			                {
				                if (bFound || !Name.Equals(Member, ESearchCase::IgnoreCase))
				                {
					                return;
				                }
				                bFound = true;
				                FString Why;
				                if (!ReadData(Field, Target, Why))
				                {
					                OutError = FString::Printf(TEXT("%s: %s"), *Name, *Why);
					                bFault = true;
				                }
			                });
			    if (!bFound)
			    {
				    OutError = FString::Printf(TEXT("%s has no field %s"), *RecordName, *Member);
				    bFault = true;
			    }
			    return !bFault;
		    });
		if (!bObject)
		{
			OutError = FString::Printf(TEXT("expected an object of the fields of %s"), *RecordName);
		}
		return bObject && !bFault;
	}
};

template <typename T> struct TDataReader<TArray<T>>
{
	static bool Read(const IDataValue& Data, TArray<T>& Value, FString& OutError)
	{
		TArray<T> Parsed;
		bool bFault = false;
		const bool bArray = Data.ForEachElement(
		    [&](const IDataValue& Element)
		    {
			    T One{};
			    FString Why;
			    if (!ReadData(Element, One, Why))
			    {
				    OutError = FString::Printf(TEXT("element %d: %s"), Parsed.Num(), *Why);
				    bFault = true;
				    return false;
			    }
			    Parsed.Add(std::move(One));
			    return true;
		    });
		if (!bArray)
		{
			OutError = TEXT("expected an array");
			return false;
		}
		if (bFault)
		{
			return false;
		}
		Value = std::move(Parsed);
		return true;
	}
};
} // namespace UE::Records
