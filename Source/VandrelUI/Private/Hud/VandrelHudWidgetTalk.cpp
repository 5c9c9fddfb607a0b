// The HUD's talk card: what the player sees of a person's answer. A refusal
// is a red line (and the open frame's refusal line); an acted answer with no
// conversation frame up is a band line; a person who only trades opens the
// counter at once; anything else opens the conversation frame, which is
// handed every answer while it is up.

#include "VandrelHudWidget.h"
#include "VandrelRefusalWords.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTalkFarewell.h"
#include "VandrelTalkFrameRows.h"
#include "VandrelTalkWidget.h"
#include "VandrelUILog.h"
#include "VandrelVendorWidget.h"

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
	UVandrelTalkWidget* Frame = Cast<UVandrelTalkWidget>(GetOpenTalk());
	if (!Answer.Reason.IsNone())
	{
		AddErrorLine(false, VandrelRefusalWords::Talk(Answer.Reason, Answer.Detail).Text);
		if (Frame != nullptr)
		{
			Frame->ShowAnswer(Answer);
		}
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
			if (const UVandrelVendorWidget* Open = GetOpenVendor();
			    Open != nullptr && Open->GetVendorId() == Answer.VendorId)
			{
				return;
			}
			OpenVendor(Answer.VendorId);
			return;
		}
		FVandrelTalkPreviewFlags Flags;
		Flags.bPreview = IsPreview();
		Frame = UVandrelTalkWidget::OpenTalk(GetOwningPlayer(), this, Flags);
		if (Frame == nullptr)
		{
			AddErrorLine(false, FText::FromString(Answer.Line));
			return;
		}
		TalkFrame = Frame;
	}
	Frame->ShowAnswer(Answer);
	if (Answer.bActed && Answer.Offer == EVandrelTalkOffer::None && VandrelTalk::IsPlainProgressLine(Answer))
	{
		// The zone's answer to an accept: said on the band, and the frame closes.
		Announce(false, AcceptedLine(Answer));
		Frame->CloseConversation();
		TalkFrame.Reset();
	}
}
