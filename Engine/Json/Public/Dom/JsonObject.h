#pragma once

#include "Dom/JsonObjectMembers.h"
#include "Dom/JsonValue.h"

// A JSON object: named members in the order they were first added (or read).
// Member names are matched ignoring case, as the engine's string maps do. A
// document that names a member again (in any case) keeps one member: the later
// one's name and value, in the earlier one's place. Setting a member that
// already exists replaces its value in place and keeps its spelling.
//
// Absent and null are told apart: TryGetField answers null for an absent member
// and a value of Type EJson::Null for a member written null. The typed TryGet*
// readers answer false for both, and for a value they cannot convert (see
// FJsonValue for the conversions), and never log. The Get*Field readers answer
// the type's default (0, empty) when they cannot read and log under LogJson: for
// a missing member the Warning "Field <name> was not found.", then for every
// failure "Json Value of type '<found>' used as a '<wanted>'." (found Null for a
// missing or null member, at Warning; any other kind at Error).
// GetIntegerField is GetNumberField truncated toward zero (held to the int32
// range).
//
// Values is walked as a map's pairs (.Key, .Value) and has the map operations
// (Num, Find, Add, Remove, ...); see JsonObjectMembers.h.
class FJsonObject
{
public:
	FJsonObjectMembers Values;

	// The member, or null when absent.
	TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;
	// The member when present and of Type (any type for EJson::None); otherwise a
	// null value, with an Error logged.
	template <EJson Type = EJson::None> TSharedPtr<FJsonValue> GetField(const FString& FieldName) const
	{
		return GetFieldOfType(FieldName, Type);
	}

	bool HasField(const FString& FieldName) const;
	template <EJson Type> bool HasTypedField(const FString& FieldName) const
	{
		return HasFieldOfType(FieldName, Type);
	}

	void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
	void RemoveField(const FString& FieldName);

	// Numbers.
	bool TryGetNumberField(const FString& FieldName, double& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, float& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, int32& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, uint32& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, int64& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, uint64& OutNumber) const;
	double GetNumberField(const FString& FieldName) const;
	int32 GetIntegerField(const FString& FieldName) const;
	void SetNumberField(const FString& FieldName, double Number);
	// Integers are kept exactly, so an int64 beyond 2^53 is written unchanged.
	template <std::integral IntegerType>
	requires(!std::same_as<IntegerType, bool>) void SetNumberField(const FString& FieldName,
	                                                               IntegerType Number)
	{
		SetField(FieldName, MakeShared<FJsonValueNumber>(Number));
	}

	// Strings.
	bool TryGetStringField(const FString& FieldName, FString& OutString) const;
	FString GetStringField(const FString& FieldName) const;
	void SetStringField(const FString& FieldName, const FString& Value);
	// Every element must read as text; false (and OutArray emptied) otherwise.
	bool TryGetStringArrayField(const FString& FieldName, TArray<FString>& OutArray) const;

	// Booleans.
	bool TryGetBoolField(const FString& FieldName, bool& OutBool) const;
	bool GetBoolField(const FString& FieldName) const;
	void SetBoolField(const FString& FieldName, bool Value);

	// Arrays.
	bool TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
	const TArray<TSharedPtr<FJsonValue>>& GetArrayField(const FString& FieldName) const;
	void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array);

	// Objects.
	bool TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const;
	bool TryGetObjectField(const FString& FieldName, TSharedPtr<FJsonObject>& OutObject) const;
	const TSharedPtr<FJsonObject>& GetObjectField(const FString& FieldName) const;
	void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Object);

private:
	TSharedPtr<FJsonValue> GetFieldOfType(const FString& FieldName, EJson Type) const;
	bool HasFieldOfType(const FString& FieldName, EJson Type) const;
};
