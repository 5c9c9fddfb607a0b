#pragma once

// How every screen that shows a conversation reads an answer at its moments:
// the answer to an acceptance (the heads-up display shows the acceptance and
// closes the conversation itself, saying no farewell), the answer to a
// turn-in, and what the farewell band says when a conversation closes.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "VandrelTalkAnswer.h"

namespace VandrelTalk
{
// No refusal, acted, no button left, and the head on its quest's progress line.
bool IsPlainProgressLine(const FVandrelTalkAnswer& Answer);

// No refusal, acted, and the head on its quest's complete line, whatever it paid.
bool IsCompleteLine(const FVandrelTalkAnswer& Answer);

// The farewell band's words when a conversation closes: "<Name>: <farewell>"
// (the farewell trimmed; the bare farewell when the name is empty). Empty, so
// nothing is said, unless the person answered in this conversation
// (bConversation) and the close does not go on to the person's counter; empty
// too for a refusal, for the answer to an acceptance and for a farewell of
// nothing but white space.
FString FarewellText(const FVandrelTalkAnswer& Answer, bool bConversation, bool bToCounter);
} // namespace VandrelTalk
