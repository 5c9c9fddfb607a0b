// The HUD's gather prompt: the interact key and the node's yield while the
// local character stands within reach of a node nothing else claims, judged
// five times a second of real time; and the zone's gather answers, the loot
// line on the band or the refusal in red.

#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelContentClient.h"
#include "VandrelGather.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherNode.h"
#include "VandrelHudWidget.h"
#include "VandrelKeyCaptions.h"
#include "VandrelRefusalWords.h"
#include "VandrelUILog.h"

namespace
{
// Seconds of real time between two judgements of the prompt.
constexpr double PromptPeriod = 0.2;
} // namespace

FText UVandrelHudWidget::ItemDisplayText(FName ItemId) const
{
	if (const UVandrelContentClient* Content =
	        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
	{
		FVandrelItem Item;
		if (Content->FindItem(ItemId, Item) && !Item.DisplayName.IsEmpty())
		{
			return Item.DisplayName;
		}
	}
	return FText::FromName(ItemId);
}

void UVandrelHudWidget::ParseGatherPreview()
{
	bGatherPreviewParsed = true;
	FString Stage;
	if (!FParse::Value(FCommandLine::Get(), TEXT("-VandrelGatherPreview="), Stage))
	{
		return;
	}
	const bool bKnown = Stage == TEXT("prompt") || Stage == TEXT("gathered") || Stage == TEXT("press");
	if (!bKnown)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("%s: -VandrelGatherPreview=%s names no stage. Try prompt, gathered or press."),
		       *GetName(), *Stage);
		return;
	}
	GatherPreviewStage = Stage.ToLower();
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("%s: -VandrelGatherPreview=%s is a capture switch and not what a player would see: the pawn "
	            "is stood "
	            "at a bed by the preview%s"),
	       *GetName(), *Stage,
	       GatherPreviewStage == TEXT("gathered")
	           ? TEXT(", and the answer is the contract's JSON read by the zone's reader, not a zone's")
	           : TEXT(""));
}

void UVandrelHudWidget::RefreshGatherPrompt()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	if (!bGatherPreviewParsed)
	{
		ParseGatherPreview();
	}
	// The preview's staging comes with the capture previews.
	const double Now = World->GetRealTimeSeconds();
	if (Now < NextPromptCheck)
	{
		return;
	}
	NextPromptCheck = Now + PromptPeriod;

	FString Prompt;
	double Distance = 0.0;
	const AVandrelGatherNode* Node = VandrelGather::NearestNodeForInteract(GetOwningPlayerPawn(), Distance);
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	double Reach = 0.0;
	if (Node != nullptr && !Node->IsSpent() && Content != nullptr &&
	    Content->FindBalanceNumber(FName(TEXT("gather_reach_uu")), Reach) && Reach > 0.0 && Distance <= Reach)
	{
		const TArray<FVandrelKeyMapping> Mappings =
		    VandrelKeyCaptions::CollectMappings(GetOwningPlayer(), GetOwningPlayerPawn());
		FText Key = VandrelKeyCaptions::KeyForAction(FName(TEXT("TalkAction")), Mappings);
		if (Key.IsEmpty())
		{
			Key = FText::FromString(TEXT("E"));
		}
		Prompt = FText::Format(NSLOCTEXT("Vandrel", "HudGatherPrompt", "{0}  Gather {1}"), Key,
		                       ItemDisplayText(VandrelGather::NodeIdFromTags(Node->Tags)))
		             .ToString();
	}
	if (Prompt == LastPrompt)
	{
		return;
	}
	LastPrompt = Prompt;
	if (HudPromptText != nullptr)
	{
		HudPromptText->SetText(FText::FromString(Prompt));
		HudPromptText->SetVisibility(Prompt.IsEmpty() ? ESlateVisibility::Collapsed
		                                              : ESlateVisibility::HitTestInvisible);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: gather prompt %s%s"), *GetName(),
	       Prompt.IsEmpty() ? TEXT("hidden") : TEXT("reads "), *Prompt);
}

void UVandrelHudWidget::HandleGatherAnswered(const FVandrelGatherAnswer& Answer)
{
	if (Answer.Reason.IsNone() && Answer.Quantity > 0)
	{
		ShowBand(EVandrelBandKind::Bone,
		         FText::Format(NSLOCTEXT("Vandrel", "HudGathered", "You receive loot: [{0}]x{1}."),
		                       ItemDisplayText(Answer.ItemId), FText::AsNumber(Answer.Quantity)));
		return;
	}
	// An answer without a word or a quantity takes the gather rules' sentence
	// for no word: "The gather was refused."
	const FVandrelRefusalWording Words = VandrelRefusalWords::Gather(Answer.Reason);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: gather refused %s (%s)"), *GetName(), *Answer.Reason.ToString(),
	       *Answer.Detail);
	AddErrorLine(false, Words.Text);
}
