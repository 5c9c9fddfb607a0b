#pragma once

// What a conversation first shows for a person's answer: the list of rows, the
// page of its one quest, or (for a person who only trades) the counter. The
// display and the conversation frame both open on it. Pure.

#include "CoreTypes.h"
#include "UObject/Enum.h"

struct FVandrelTalkAnswer;

VANDREL_ENUM(EVandrelTalkOpening, uint8, List = 0, QuestPage = 1, Merchant = 2);

namespace VandrelTalkFrame
{
// A question, a lead line or an acted answer opens the list; one quest and no
// counter its page; a counter and nothing else the merchant; anything else
// (several quests, a quest beside a counter, a greeting alone) the list.
EVandrelTalkOpening Opening(const FVandrelTalkAnswer& Answer);
} // namespace VandrelTalkFrame
