// The HUD's talk card: what the player sees of a person's answer. A refusal
// is a red line; an acted answer with no conversation frame up is a band
// line; a person who only trades opens the counter at once; anything else
// goes to the conversation frame, which the talk window brings.

#include "VandrelHudWidget.h"
#include "VandrelRefusalWords.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTalkFarewell.h"
#include "VandrelTalkFrameRows.h"
#include "VandrelUILog.h"

namespace
{
FText AcceptedLine(const FVandrelTalkAnswer& Answer)
{
	return FText::Format(NSLOCTEXT("Vandrel", "QuestFrameAccepted", "Quest accepted: {0}"),
	                     FText::FromString(Answer.QuestName));
}
} // namespace

void UVandrelHudWidget::ShowTalkAnswer(const FVandrelTalkAnswer& Answer)
{
	UUserWidget* Frame = GetOpenTalk();
	if (!Answer.Reason.IsNone())
	{
		// An open frame also shows the refusal on its page once the talk
		// window hands it the answer here.
		AddErrorLine(false, VandrelRefusalWords::Talk(Answer.Reason, Answer.Detail).Text);
		return;
	}
	if (Frame == nullptr)
	{
		if (Answer.bActed)
		{
			Announce(false, VandrelTalk::IsCompleteLine(Answer)
			                    ? FText::Format(NSLOCTEXT("Vandrel", "QuestFrameCompleted", "{0} completed."),
			                                    FText::FromString(Answer.QuestName))
			                    : AcceptedLine(Answer));
			return;
		}
		if (VandrelTalkFrame::Opening(Answer) == EVandrelTalkOpening::Merchant)
		{
			UE_LOG(LogVandrelUI, Log, TEXT("%s: %s has nothing but a counter; %s opens at once"), *GetName(),
			       *Answer.Name, *Answer.VendorId.ToString());
			// The counter already showing that vendor is not opened twice; it
			// answers here once it is hosted.
			if (GetOpenVendor() != nullptr)
			{
				return;
			}
			OpenVendor(Answer.VendorId);
			return;
		}
		// The talk window's OpenTalk makes the frame here; until it does, the
		// person's line is all the player reads.
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: %s answered and this build has no conversation frame; the line goes to the errors "
		            "frame"),
		       *GetName(), *Answer.Name);
		AddErrorLine(false, FText::FromString(Answer.Line));
		return;
	}
	// The frame is handed the answer here by the talk window's ShowAnswer.
	if (Answer.bActed && Answer.Offer == EVandrelTalkOffer::None && VandrelTalk::IsPlainProgressLine(Answer))
	{
		// The zone's answer to an accept: said on the band, and the frame closes.
		Announce(false, AcceptedLine(Answer));
		Frame->RemoveFromParent();
		TalkFrame.Reset();
	}
}
