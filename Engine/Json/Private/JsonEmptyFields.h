#pragma once

// What a read of an array or object that is not there hands back by
// reference: one empty array and one null object, for values and objects alike.

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

namespace JsonEmptyFields
{
inline const TArray<TSharedPtr<FJsonValue>>& EmptyArray()
{
	static const TArray<TSharedPtr<FJsonValue>> Empty;
	return Empty;
}

inline const TSharedPtr<FJsonObject>& NullObject()
{
	static const TSharedPtr<FJsonObject> Null;
	return Null;
}
} // namespace JsonEmptyFields
