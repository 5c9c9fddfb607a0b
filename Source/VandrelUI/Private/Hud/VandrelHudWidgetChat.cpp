// The HUD's chat box and chat log: a typed line goes to the player controller,
// which parses and sends it; the log redraws its blocks from the controller's
// history; a refusal gives the line back and says why in red.

#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Framework/Application/SlateApplication.h"
#include "VandrelChat.h"
#include "VandrelChatLog.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelRefusalWords.h"
#include "VandrelUILog.h"

#include <algorithm>

void UVandrelHudWidget::HandleChatTextChanged(const FText& Text)
{
	const FString Typed = Text.ToString();
	if (ChatBox != nullptr && Typed.Len() > VandrelChatLog::BoxUnits)
	{
		ChatBox->SetText(FText::FromString(VandrelChatLog::CutToUnits(Typed, VandrelChatLog::BoxUnits)));
	}
}

void UVandrelHudWidget::HandleChatCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	const FString Line = Text.ToString();
	LastChatLine = Line;
	if (ChatBox != nullptr)
	{
		ChatBox->SetText(FText::GetEmpty());
	}
	AVandrelPlayerController* Controller = GetVandrelController();
	if (!Line.TrimStartAndEnd().IsEmpty() && Controller != nullptr && !bPreview)
	{
		Controller->SubmitChatLine(Line);
	}
	ReturnChatKeyboard();
}

void UVandrelHudWidget::ReturnChatKeyboard()
{
	AVandrelPlayerController* Controller = GetVandrelController();
	if (Controller != nullptr && !bPreview)
	{
		Controller->EnterCursorMode();
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().SetAllUserFocusToGameViewport();
		}
	}
	else if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().ClearKeyboardFocus();
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the chat box gave the keyboard back"), *GetName());
}

void UVandrelHudWidget::HandleChatAnswered(const FVandrelChatAnswer& Answer)
{
	// The refused line comes back only into an empty box: what the player has
	// begun typing since is never overwritten.
	if (ChatBox != nullptr && !LastChatLine.IsEmpty() && ChatBox->GetText().IsEmpty())
	{
		ChatBox->SetText(FText::FromString(LastChatLine));
	}
	const FVandrelChatParse Parse = VandrelChat::ParseLine(LastChatLine);
	const FVandrelRefusalWording Words =
	    VandrelRefusalWords::Chat(Answer.Reason, Parse.Target, Answer.Detail);
	if (!Words.bNeverDrawn)
	{
		AddErrorLine(false, Words.Text);
	}
}

void UVandrelHudWidget::HandleChatLine(const FVandrelChatLine& Line)
{
	RedrawChatLog();
}

void UVandrelHudWidget::RedrawChatLog()
{
	// A preview keeps its stub lines itself: it may stand on a front end
	// whose controller keeps no chat.
	const AVandrelPlayerController* Controller = GetVandrelController();
	if (Controller == nullptr && !bPreview)
	{
		return;
	}
	const TArray<FVandrelChatLine>& History = bPreview ? PreviewChatHistory : Controller->ChatHistory;
	const int32 Shown = std::clamp(ChatLinesShown, 1, 8);
	for (int32 Block = 0; Block < 8; ++Block)
	{
		UTextBlock* Text = ChatLineBlocks[Block];
		if (Text == nullptr)
		{
			continue;
		}
		const int32 Row = VandrelChatLog::RowForBlock(History.Num(), Shown, 8, Block);
		if (Row < 0)
		{
			Text->SetText(FText::GetEmpty());
			continue;
		}
		Text->SetText(FText::FromString(VandrelChatLog::LineText(History[Row])));
		Text->SetColorAndOpacity(FSlateColor(VandrelChatLog::LineInk(History[Row])));
	}
}
