/*
 * Turns a talk answer into what a choice card shows. With two options more than MaxShownOptions,
 * HiddenOptions is 2; a quest act is drawn only when no option is offered.
 */
#include "VandrelChoiceCard.h"

namespace VandrelChoice
{
FVandrelChoiceCard ComposeCard(const FVandrelTalkAnswer& Answer)
{
	FVandrelChoiceCard Card;
	Card.LeadText = FString::Join(Answer.LeadLines, TEXT("\n\n"));
	const int32 Options = Answer.Choice.Options.Num();
	Card.bAsks = Options > 0;
	Card.ShownOptions = Options < MaxShownOptions ? Options : MaxShownOptions;
	Card.HiddenOptions = Options - Card.ShownOptions;
	Card.bQuestActDrawn = !Card.bAsks && Answer.Offer != EVandrelTalkOffer::None;
	Card.Outcome = Answer.Choice.Outcome;
	return Card;
}
} // namespace VandrelChoice
