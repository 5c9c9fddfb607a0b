#pragma once

// The sentences a character-create refusal is worded with, read from the
// status and body character-service answered: one full sentence for the
// status line, and whether the refusal is about the name (then the screen
// forgets its idempotency key and gives the name field the keyboard). Pure;
// texts of the namespace "VandrelCharacterCreate".

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Templates/SharedPointer.h"

class FJsonObject;
class FJsonValue;

struct FVandrelCreateRefusal
{
	FText Sentence;
	bool bNameRefused = false;
};

namespace VandrelCharacterCreate
{
// A status outside 200..299 with its body.
FVandrelCreateRefusal DescribeRefusal(int32 Status, const FString& Body);
// A "detail" array of validation entries; the last name entry's message wins.
FVandrelCreateRefusal DescribeValidation(const TArray<TSharedPtr<FJsonValue>>& Detail);
// A "detail" object, by its "reason" (and "constraint", "days", "limit").
FVandrelCreateRefusal DescribeReason(int32 Status, const FJsonObject& Detail);
// The first Units UTF-16 code units of Text, one fewer when the cut would
// leave the high half of a surrogate pair at the end.
FString CutWhole(const FString& Text, int32 Units);
} // namespace VandrelCharacterCreate

namespace VandrelUI
{
// Plain decimal digits, a leading "-" when negative, no grouping.
FText NumberText(int32 Value);
} // namespace VandrelUI
