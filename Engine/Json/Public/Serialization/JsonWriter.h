#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Templates/SharedPointer.h"

#include <vector>

// The layout-independent part of a JSON writer: it appends to the caller's
// string as values are written and checks that they nest. Members are written
// in the order they are given. Numbers: whole numbers without a decimal point
// ("300", "-2"), others in the shortest form that reads back to the same double
// ("-567.5", "0.7"); integers given as int64 exactly. A number that is not
// finite has no JSON form and is written null. Strings are escaped so that the
// text is always valid JSON; a lone UTF-16 surrogate becomes U+FFFD.
//
// A value without a name inside an object, a named value inside an array, a
// second top-level value or an unmatched end marks the writer broken: nothing
// more is written and Close() answers false.
class FJsonWriterCore
{
public:
	FJsonWriterCore(FString* InOut, bool bInPretty, int32 InitialIndentLevel);

	void WriteObjectStart();
	void WriteObjectStart(const FString& Identifier);
	void WriteObjectEnd();
	void WriteArrayStart();
	void WriteArrayStart(const FString& Identifier);
	void WriteArrayEnd();

	void WriteValue(const FString& Value);
	void WriteValue(const TCHAR* Value) { WriteValue(FString(Value)); }
	void WriteValue(bool Value);
	void WriteValue(double Value);
	void WriteValue(float Value) { WriteValue(static_cast<double>(Value)); }
	void WriteValue(int32 Value) { WriteValue(static_cast<int64>(Value)); }
	void WriteValue(uint32 Value) { WriteValue(static_cast<int64>(Value)); }
	void WriteValue(int64 Value);
	void WriteValue(uint64 Value);
	void WriteNull();
	// Writes already-printed JSON as it is (the caller vouches for it).
	void WriteRawJSONValue(const FString& Json);

	template <typename ValueType> void WriteValue(const FString& Identifier, const ValueType& Value)
	{
		WriteIdentifierPrefix(Identifier);
		WriteValue(Value);
	}
	void WriteValue(const FString& Identifier, const TCHAR* Value)
	{
		WriteIdentifierPrefix(Identifier);
		WriteValue(Value);
	}
	void WriteValue(const FString& Identifier, const TArray<FString>& Values);
	void WriteNull(const FString& Identifier)
	{
		WriteIdentifierPrefix(Identifier);
		WriteNull();
	}
	void WriteRawJSONValue(const FString& Identifier, const FString& Json)
	{
		WriteIdentifierPrefix(Identifier);
		WriteRawJSONValue(Json);
	}
	// Writes a member name; the next value written belongs to it.
	void WriteIdentifierPrefix(const FString& Identifier);

	// True when exactly one complete value was written and nothing is left open.
	bool Close();
	bool IsBroken() const { return bBroken; }

private:
	enum class EScope
	{
		Object,
		Array
	};
	// Before a value: the separator and, for a member, the check that its name
	// came first. False when the value does not belong here.
	bool BeginValue();
	void Open(EScope Scope, TCHAR Bracket);
	void CloseScope(EScope Scope, TCHAR Bracket);
	void NewLine();
	void Append(const std::u16string& Text);

	FString* Out;
	bool bPretty;
	int32 BaseIndent;
	std::vector<EScope> Scopes;
	// Per open scope: whether it has an element yet.
	std::vector<bool> HasElement;
	bool bNamePending = false;
	bool bTopLevelWritten = false;
	bool bBroken = false;
};

// The engine's writer type, its layout chosen by PrintPolicy.
template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter : public FJsonWriterCore
{
public:
	TJsonWriter(FString* InOut, int32 InitialIndentLevel)
	    : FJsonWriterCore(InOut, PrintPolicy::bPretty, InitialIndentLevel)
	{
	}
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
	// REQUIRES: Out outlives the writer. Text is appended to it.
	static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* Out, int32 InitialIndentLevel = 0)
	{
		return MakeShared<TJsonWriter<CharType, PrintPolicy>>(Out, InitialIndentLevel);
	}
};

using FCondensedJsonStringWriter = TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;
using FCondensedJsonStringWriterFactory = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;
using FPrettyJsonStringWriter = TJsonWriter<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>;
using FPrettyJsonStringWriterFactory = TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>;
