/*
 * Builds the counter text for a typed name and tells a widget's side from the ending of its name.
 */
#include "VandrelCreatorFrame.h"

#include <algorithm>

namespace VandrelCreatorFrame
{
FText NameCounterText(int32 Typed, int32 Limit)
{
	// Without a limit there is no counter. A negative count shows as 0, so -1 of 16 reads "0 /
	// 16".
	if (Limit <= 0)
	{
		return FText::GetEmpty();
	}
	return FText::Format(NSLOCTEXT("VandrelCreatorFrame", "NameCounter", "{0} / {1}"),
	                     FText::FromString(FString::FromInt(std::max(Typed, 0))),
	                     FText::FromString(FString::FromInt(Limit)));
}

// The ending must match in case; 0 means that the widget belongs to neither side.
int32 SideOfWidgetName(const FString& WidgetName)
{
	if (WidgetName.EndsWith(TEXT("ForWeavers"), ESearchCase::CaseSensitive))
	{
		return 1;
	}
	if (WidgetName.EndsWith(TEXT("ForTearers"), ESearchCase::CaseSensitive))
	{
		return 2;
	}
	return 0;
}
} // namespace VandrelCreatorFrame
