/*
 * Makes the printed number of a conversation row from its zero-based index.
 */
#include "VandrelTalkFrame.h"

#include "Containers/UnrealString.h"

FText VandrelTalkFrame::RowNumberText(int32 Index)
{
	// Widened first, so the largest int32 index cannot overflow.
	const int64 Number = static_cast<int64>(Index) + 1;
	return FText::Format(
	    NSLOCTEXT("Vandrel", "TalkRowNumber", "{0}."),
	    FText::AsCultureInvariant(FString::Printf(TEXT("%lld"), static_cast<long long>(Number))));
}
