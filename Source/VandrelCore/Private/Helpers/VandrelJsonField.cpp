/*
 * Looks up JSON fields by exact name and reads non-negative whole numbers, telling a missing field
 * from an unusable one.
 */
#include "VandrelJsonField.h"

#include <cmath>

namespace VandrelJson
{
TSharedPtr<FJsonValue> FindField(const FJsonObject& Object, const FString& Name)
{
	for (const auto& Field : Object.Values)
	{
		// Standard strings are compared, so case must match.
		if (Field.Key.GetStd() == Name.GetStd())
		{
			// A null pointer stored under the name becomes a JSON null, so an empty result means
			// only "absent".
			return Field.Value ? Field.Value : TSharedPtr<FJsonValue>(MakeShared<FJsonValueNull>());
		}
	}
	return TSharedPtr<FJsonValue>();
}

EVandrelWholeNumberRead ReadWholeNumber(const FJsonObject& Row, const FString& Name, int32& OutNumber)
{
	const TSharedPtr<FJsonValue> Field = FindField(Row, Name);
	if (!Field)
	{
		return EVandrelWholeNumberRead::Absent;
	}
	double Number = 0.0;
	if (Field->Type != EJson::Number || !Field->TryGetNumber(Number) || !std::isfinite(Number) ||
	    Number < 0.0 || Number > 2147483647.0 || Number != std::floor(Number))
	{
		return EVandrelWholeNumberRead::NotWhole;
	}
	// OutNumber is written only on this path.
	OutNumber = static_cast<int32>(Number);
	return EVandrelWholeNumberRead::Read;
}
} // namespace VandrelJson
