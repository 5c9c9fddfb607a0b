#pragma once

// Records: structs that list their fields once, in declaration order.
//
//   struct FVandrelBagStack
//   {
//       FName ItemId;
//       int32 Count = 0;
//       uint8 Quality = 0;
//
//       VANDREL_RECORD(FVandrelBagStack, ItemId, Count, Quality);
//   };
//
// From that one list come operator==, ToDebugString() (and LexToString) as
// "{ItemId=Sword, Count=3, Quality=2}", and Serialize(FArchive&), which
// writes the fields in the listed order and reads them back, returning false
// when the read failed (the record is then reset to its defaults). Every
// field's type must be one of TValueTraits' (ValueTraits.h), nested records
// included. The macro adds no data and keeps the struct an aggregate.
//
// UE::Records::VisitFields(Record, Visitor) calls Visitor(Name, Field) for
// each field in order, for code that reads records by field name.

#include "Records/ValueTraits.h"

#include <tuple>
#include <utility>
#include <vector>

namespace UE::Records
{
// The names of a record's fields, split once from the macro's list.
class FRecordInfo
{
public:
	FRecordInfo(const TCHAR* InRecordName, const TCHAR* FieldList);

	const FString& GetRecordName() const { return RecordName; }
	int32 NumFields() const { return static_cast<int32>(FieldNames.size()); }
	const FString& GetFieldName(int32 Index) const { return FieldNames[static_cast<size_t>(Index)]; }

private:
	FString RecordName;
	std::vector<FString> FieldNames;
};

template <typename RecordType, typename VisitorType>
void VisitFields(RecordType& Record, VisitorType&& Visitor)
{
	const FRecordInfo& Info = std::remove_const_t<RecordType>::VandrelRecordInfo();
	auto Fields = Record.VandrelFields();
	[&]<size_t... Index>(std::index_sequence<Index...>)
	{
		(Visitor(Info.GetFieldName(static_cast<int32>(Index)), std::get<Index>(Fields)), ...);
	}
	(std::make_index_sequence<std::tuple_size_v<decltype(Fields)>>());
}

template <typename RecordType> bool Equals(const RecordType& A, const RecordType& B)
{
	const auto FieldsA = A.VandrelFields();
	const auto FieldsB = B.VandrelFields();
	return [&]<size_t... Index>(std::index_sequence<Index...>)
	{
		return (TValueTraits<std::remove_cvref_t<std::tuple_element_t<Index, decltype(FieldsA)>>>::Equals(
		            std::get<Index>(FieldsA), std::get<Index>(FieldsB)) &&
		        ...);
	}
	(std::make_index_sequence<std::tuple_size_v<decltype(FieldsA)>>());
}

template <typename RecordType> void AppendDebugString(FString& Out, const RecordType& Record)
{
	Out += TEXT("{");
	bool bFirst = true;
	VisitFields(Record,
	            [&](const FString& Name, const auto& Field)
	            {
		            if (!bFirst)
		            {
			            Out += TEXT(", ");
		            }
		            bFirst = false;
		            Out += Name;
		            Out += TEXT("=");
		            TValueTraits<std::remove_cvref_t<decltype(Field)>>::AppendDebugString(Out, Field);
	            });
	Out += TEXT("}");
}

template <typename RecordType> void SerializeFields(FArchive& Ar, RecordType& Record)
{
	auto Fields = Record.VandrelFields();
	std::apply([&](auto&... Field)
	           { (TValueTraits<std::remove_cvref_t<decltype(Field)>>::Serialize(Ar, Field), ...); },
	           Fields);
}

template <typename RecordType> bool Serialize(FArchive& Ar, RecordType& Record)
{
	SerializeFields(Ar, Record);
	if (Ar.IsLoading() && Ar.IsError())
	{
		Record = RecordType{};
	}
	return !Ar.IsError();
}

template <typename RecordType> FString ToDebugString(const RecordType& Record)
{
	FString Out;
	AppendDebugString(Out, Record);
	return Out;
}

template <typename... FieldTypes> constexpr int32 SumMinWireBytes(const std::tuple<FieldTypes&...>*)
{
	return (0 + ... + TValueTraits<std::remove_cvref_t<FieldTypes>>::MinWireBytes);
}

namespace Private
{
template <typename T> struct TArrayElement
{
	using Type = void;
};
template <typename T> struct TArrayElement<TArray<T>>
{
	using Type = T;
};

// A field that can be written inside a record's text: a text value, or an array of them.
template <typename T>
concept CFieldText = CTextValue<T> ||
    (!std::is_void_v<typename TArrayElement<T>::Type> && CTextValue<typename TArrayElement<T>::Type>);

template <typename... FieldTypes> constexpr bool AllFieldsText(const std::tuple<FieldTypes&...>*)
{
	return (CFieldText<std::remove_cvref_t<FieldTypes>> && ...);
}

// Writes Text bare when it reads back unchanged that way, else double-quoted with \ escapes.
void AppendFieldText(FString& Out, const FString& Text);
// Splits "(a, b=c, "d,e")" into its top-level items, as written; false when it is not one group.
bool SplitGroup(const FString& Text, TArray<FString>& OutItems);
// Splits "Key=Value" at its first top-level '='; false when there is none.
bool SplitKeyValue(const FString& Item, FString& OutKey, FString& OutValue);
// The text of a bare or quoted item; false for a broken quote.
bool UnquoteItem(const FString& Item, FString& OutText);

template <typename T> void ExportFieldText(FString& Out, const T& Value)
{
	if constexpr (CTextValue<T>)
	{
		FString Text;
		TValueTraits<T>::ExportText(Text, Value);
		if constexpr (CRecord<T>)
		{
			Out += Text;
		}
		else
		{
			AppendFieldText(Out, Text);
		}
	}
	else
	{
		Out += TEXT("(");
		for (int32 Index = 0; Index < Value.Num(); ++Index)
		{
			if (Index > 0)
			{
				Out += TEXT(",");
			}
			ExportFieldText(Out, Value[Index]);
		}
		Out += TEXT(")");
	}
}

template <typename T> bool ImportFieldText(const FString& Item, T& Value)
{
	if constexpr (CRecord<T>)
	{
		return TValueTraits<T>::ImportText(Item, Value);
	}
	else if constexpr (CTextValue<T>)
	{
		FString Text;
		return UnquoteItem(Item, Text) && TValueTraits<T>::ImportText(Text, Value);
	}
	else
	{
		using ElementType = typename TArrayElement<T>::Type;
		TArray<FString> Items;
		if (!SplitGroup(Item, Items))
		{
			return false;
		}
		T Parsed;
		for (const FString& Each : Items)
		{
			ElementType Element{};
			if (!ImportFieldText(Each, Element))
			{
				return false;
			}
			Parsed.Add(std::move(Element));
		}
		Value = std::move(Parsed);
		return true;
	}
}
} // namespace Private

template <typename T>
requires CRecord<T>
struct TValueTraits<T>
{
	using FFields = decltype(std::declval<T&>().VandrelFields());
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = SumMinWireBytes(static_cast<FFields*>(nullptr));
	static constexpr bool bHasText = Private::AllFieldsText(static_cast<FFields*>(nullptr));

	static void Serialize(FArchive& Ar, T& Value) { SerializeFields(Ar, Value); }
	static bool Equals(const T& A, const T& B) { return UE::Records::Equals(A, B); }
	static void AppendDebugString(FString& Out, const T& Value)
	{
		UE::Records::AppendDebugString(Out, Value);
	}

	// The engine's struct text, "(ItemId=Sword,Count=3,Title="a, b")", for config
	// values; every field is written.
	static void ExportText(FString& Out, const T& Value) requires bHasText
	{
		Out += TEXT("(");
		bool bFirst = true;
		VisitFields(Value,
		            [&](const FString& Name, const auto& Field)
		            {
			            if (!bFirst)
			            {
				            Out += TEXT(",");
			            }
			            bFirst = false;
			            Out += Name;
			            Out += TEXT("=");
			            Private::ExportFieldText(Out, Field);
		            });
		Out += TEXT(")");
	}
	// Reads struct text; fields it leaves out keep their defaults. False, and
	// Value untouched, for text that is not one group, a field the record does
	// not have, or a value that does not read.
	static bool ImportText(const FString& Text, T& Value) requires bHasText
	{
		TArray<FString> Items;
		if (!Private::SplitGroup(Text, Items))
		{
			return false;
		}
		T Parsed{};
		for (const FString& Item : Items)
		{
			FString Key;
			FString FieldText;
			if (!Private::SplitKeyValue(Item, Key, FieldText))
			{
				return false;
			}
			bool bFound = false;
			bool bRead = false;
			VisitFields(Parsed,
			            [&](const FString& Name, auto& Field)
			            {
				            if (!bFound && Name.Equals(Key, ESearchCase::IgnoreCase))
				            {
					            bFound = true;
					            bRead = Private::ImportFieldText(FieldText, Field);
				            }
			            });
			if (!bRead)
			{
				return false;
			}
		}
		Value = std::move(Parsed);
		return true;
	}
};
} // namespace UE::Records

// In the struct's body, after its fields: the field list, in declaration order.
#define VANDREL_RECORD(RecordName, ...)                                                                      \
	auto VandrelFields()                                                                                     \
	{                                                                                                        \
		return std::tie(__VA_ARGS__);                                                                        \
	}                                                                                                        \
	auto VandrelFields() const                                                                               \
	{                                                                                                        \
		return std::tie(__VA_ARGS__);                                                                        \
	}                                                                                                        \
	static const ::UE::Records::FRecordInfo& VandrelRecordInfo()                                             \
	{                                                                                                        \
		static const ::UE::Records::FRecordInfo Info(TEXT(#RecordName), TEXT(#__VA_ARGS__));                 \
		return Info;                                                                                         \
	}                                                                                                        \
	friend bool operator==(const RecordName& A, const RecordName& B)                                         \
	{                                                                                                        \
		return ::UE::Records::Equals(A, B);                                                                  \
	}                                                                                                        \
	bool Serialize(FArchive& Ar)                                                                             \
	{                                                                                                        \
		return ::UE::Records::Serialize(Ar, *this);                                                          \
	}                                                                                                        \
	FString ToDebugString() const                                                                            \
	{                                                                                                        \
		return ::UE::Records::ToDebugString(*this);                                                          \
	}                                                                                                        \
	friend FString LexToString(const RecordName& Value)                                                      \
	{                                                                                                        \
		return Value.ToDebugString();                                                                        \
	}                                                                                                        \
	friend FArchive& operator<<(FArchive& Ar, RecordName& Value)                                             \
	{                                                                                                        \
		::UE::Records::SerializeFields(Ar, Value);                                                           \
		return Ar;                                                                                           \
	}                                                                                                        \
	static_assert(true)
