#pragma once

// One story of the game website's news feed (a JSON Feed document), the
// feed's reader and the order the front end's news rail shows stories in.
//
// Stateless; any thread.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Misc/DateTime.h"
#include "UObject/Enum.h"

VANDREL_ENUM(EVandrelNewsState, uint8, Loading = 0, Ready = 1, Unavailable = 2);

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelNewsChanged, EVandrelNewsState, State);

struct FVandrelNewsItem
{
	FString Id;
	FString Title;
	FString Summary;
	FString Url;
	// The first of the item's tags; "patch" marks the patch notes of a day.
	FString Kind;
	FString Image;
	// The zero date when the feed gave none that reads.
	FDateTime Published;
};

namespace VandrelNews
{
// The titled stories in the document's order; false with OutReason when the
// text is no JSON object, has no "items" array or holds no usable story.
bool ReadFeed(const FString& Text, TArray<FVandrelNewsItem>& OutItems, FString& OutReason);

// Stable: later days first; within a day the stories of kind "patch" (exactly)
// first; otherwise the feed's order.
void OrderForRail(TArray<FVandrelNewsItem>& Items);
} // namespace VandrelNews
