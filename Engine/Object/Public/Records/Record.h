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

template <typename T>
requires CRecord<T>
struct TValueTraits<T>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes =
	    SumMinWireBytes(static_cast<decltype(std::declval<T&>().VandrelFields())*>(nullptr));
	static void Serialize(FArchive& Ar, T& Value) { SerializeFields(Ar, Value); }
	static bool Equals(const T& A, const T& B) { return UE::Records::Equals(A, B); }
	static void AppendDebugString(FString& Out, const T& Value)
	{
		UE::Records::AppendDebugString(Out, Value);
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
