/*
 * Collects the bundle's tuning numbers straight into the caller's map, which is not emptied first:
 * numbers already there stay unless a row repeats their key, and of two rows with one key the
 * later wins.
 */
#include "VandrelBalanceConfig.h"

#include "VandrelContentRead.h"

using namespace VandrelContentRead;

namespace VandrelContent
{
bool ParseBalanceConfig(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, double>& OutNumbers)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("balance_config"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(*Array,
	              [&](int32, const FJsonObject& Row)
	              {
		              const FName Key = ReadName(Row, TEXT("key"));
		              const TSharedPtr<FJsonValue> Value = Row.TryGetField(TEXT("value"));
		              double Number = 0.0;
		              // The type is tested before TryGetNumber because the engine's read also
		              // takes numeric text: 2.5 is kept, "2.5" in quotes is dropped.
		              if (Key.IsNone() || !Value.IsValid() || Value->Type != EJson::Number ||
		                  !Value->TryGetNumber(Number))
		              {
			              return;
		              }
		              OutNumbers.Add(Key, Number);
	              });
	return true;
}
} // namespace VandrelContent
