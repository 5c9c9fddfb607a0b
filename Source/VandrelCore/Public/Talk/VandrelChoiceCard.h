#pragma once

// What the talk window draws for a talk answer that may carry a choice: the
// lead, the option buttons (three at most; the rest only counted) and whether
// the quest act is drawn beside it. A quest act beside a choice on offer is not
// drawn; once the choice is answered it is back.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "VandrelTalkAnswer.h"

struct FVandrelChoiceCard
{
	FString LeadText;   // the answer's lead lines, a blank line between each two
	bool bAsks = false; // the answer's choice has at least one option
	int32 ShownOptions = 0;
	int32 HiddenOptions = 0;
	bool bQuestActDrawn = false; // nothing is asked and the answer offers a quest act
	EVandrelChoiceOutcome Outcome = EVandrelChoiceOutcome::None;

	VANDREL_RECORD(FVandrelChoiceCard, LeadText, bAsks, ShownOptions, HiddenOptions, bQuestActDrawn, Outcome);
};

namespace VandrelChoice
{
// The most option buttons a card draws.
constexpr int32 MaxShownOptions = 3;

FVandrelChoiceCard ComposeCard(const FVandrelTalkAnswer& Answer);
} // namespace VandrelChoice
