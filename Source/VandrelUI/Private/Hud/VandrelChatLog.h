#pragma once

// What the chat log's blocks show: which history line each block draws, the
// line's words and its ink, and the chat box's length cut. Pure functions;
// game thread only.

#include "Containers/UnrealString.h"
#include "Math/Color.h"
#include "VandrelChatRecords.h"

namespace VandrelChatLog
{
// The most UTF-16 units the chat box holds.
constexpr int32 BoxUnits = 512;

// The history index a block draws, or -1 for a blank block: the newest line
// sits in the bottom block, older ones climb, blocks above the window stay blank.
int32 RowForBlock(int32 Kept, int32 Shown, int32 Blocks, int32 Block);
FString LineText(const FVandrelChatLine& Line);
// The channel's ink; a line replayed from history keeps the hue at alpha 0.75.
FLinearColor LineInk(const FVandrelChatLine& Line);
// Text cut to at most MaxUnits UTF-16 units, never inside a surrogate pair
// (a pair that would be split is left out whole).
FString CutToUnits(const FString& Text, int32 MaxUnits);
} // namespace VandrelChatLog
