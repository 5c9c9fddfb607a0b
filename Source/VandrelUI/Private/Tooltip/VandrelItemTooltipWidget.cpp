/*
 * Turns an item and its rows into the text of the card. ShowItem completes a local copy of the
 * instance, has VandrelTooltip::BuildLines make the lines, and writes them to the bound blocks
 * through Fill and FillPair, hiding the parts left without text. Each call starts afresh, so
 * nothing of the item shown before remains. What does last between calls is the name's designed
 * colour, which must be read before a rarity colour first replaces it.
 */
#include "VandrelItemTooltipWidget.h"

#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/GameInstance.h"
#include "UObject/ClassBuilder.h"
#include "VandrelContentClient.h"
#include "VandrelItem.h"
#include "VandrelRankWords.h"
#include "VandrelRarity.h"
#include "VandrelTooltip.h"
#include "VandrelUILog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelItemTooltipWidget, VandrelUI)
{
	using ThisClass = UVandrelItemTooltipWidget;
	// Abstract, so a card is made from a subclass that brings the layout, not from this class.
	Class.Abstract()
	    .Property(TEXT("TooltipNameText"), &ThisClass::TooltipNameText, CPF_None)
	    .Property(TEXT("TooltipQualityText"), &ThisClass::TooltipQualityText, CPF_None)
	    .Property(TEXT("TooltipItemLevelText"), &ThisClass::TooltipItemLevelText, CPF_None)
	    .Property(TEXT("TooltipKindText"), &ThisClass::TooltipKindText, CPF_None)
	    .Property(TEXT("TooltipBindText"), &ThisClass::TooltipBindText, CPF_None)
	    .Property(TEXT("TooltipPrimaryText"), &ThisClass::TooltipPrimaryText, CPF_None)
	    .Property(TEXT("TooltipLineList"), &ThisClass::TooltipLineList, CPF_None)
	    .Property(TEXT("TooltipLineTemplate"), &ThisClass::TooltipLineTemplate, CPF_None)
	    .Property(TEXT("TooltipDurabilityText"), &ThisClass::TooltipDurabilityText, CPF_None)
	    .Property(TEXT("TooltipDurabilityZeroText"), &ThisClass::TooltipDurabilityZeroText, CPF_None)
	    .Property(TEXT("TooltipBrokenText"), &ThisClass::TooltipBrokenText, CPF_None)
	    .Property(TEXT("TooltipCallingsText"), &ThisClass::TooltipCallingsText, CPF_None)
	    .Property(TEXT("TooltipCallingsWrongText"), &ThisClass::TooltipCallingsWrongText, CPF_None)
	    .Property(TEXT("TooltipLevelText"), &ThisClass::TooltipLevelText, CPF_None)
	    .Property(TEXT("TooltipLevelUnderText"), &ThisClass::TooltipLevelUnderText, CPF_None)
	    .Property(TEXT("TooltipSellText"), &ThisClass::TooltipSellText, CPF_None);
}

namespace
{
// Sets the text, then collapses the part when it is empty and shows it
// (never hit-testable) otherwise.
void Fill(UTextBlock* Part, const FText& Text)
{
	if (Part == nullptr)
	{
		return;
	}
	Part->SetText(Text);
	// Collapsed, not Hidden, so that an empty line takes no room and the lines below it close up.
	Part->SetVisibility(Text.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
}

// The line goes to the block bOther names, the other block is emptied.
void FillPair(UTextBlock* Plain, UTextBlock* Other, const FText& Text, bool bOther)
{
	// Both blocks are written every time, because the item before may have used the other one.
	// With bOther true Plain collapses and Other shows the line; an empty Text collapses both.
	Fill(Plain, bOther ? FText::GetEmpty() : Text);
	Fill(Other, bOther ? Text : FText::GetEmpty());
}
} // namespace

void UVandrelItemTooltipWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	SetVisibility(ESlateVisibility::HitTestInvisible);
	CaptureNameColour();
}

void UVandrelItemTooltipWidget::CaptureNameColour()
{
	// The flag makes this a one-time read. After ShowItem the block may hold a rarity's colour,
	// and reading it again would store that as the designed one.
	if (!bNameColourCaptured && TooltipNameText != nullptr)
	{
		DesignedNameColour = TooltipNameText->GetColorAndOpacity();
		bNameColourCaptured = true;
	}
}

void UVandrelItemTooltipWidget::ShowItem(const FVandrelItem& Item, const FVandrelRarity* Rarity,
                                         const FVandrelItemSlot* Slot, int32 PawnLevel,
                                         const FVandrelTooltipInstance* Instance)
{
	// A null Instance becomes a default one, so the steps below need no second path.
	FVandrelTooltipInstance Copy = Instance != nullptr ? *Instance : FVandrelTooltipInstance();
	// A quality text the caller supplies is kept; the rank's words are looked up only when it is
	// empty.
	if (Copy.QualityText.IsEmpty())
	{
		// Ranks start at 1 here: a Quality of 0 or -3 is described as rank 1, while 4 stays 4.
		const int32 Rank = Copy.Quality < 1 ? 1 : Copy.Quality;
		FVandrelRankWords Words;
		const UVandrelContentClient* Content =
		    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
		const bool bWords = Content != nullptr && Content->FindRankWords(Rank, Words);
		// Words is passed only when the lookup filled it; with no content client or no row,
		// QualityLine gets null.
		Copy.QualityText = VandrelTooltip::QualityLine(Rank, bWords ? &Words : nullptr);
	}
	FVandrelTooltipLines Lines;
	// Has to follow the quality step, since it reads the completed Copy and not the caller's
	// Instance.
	VandrelTooltip::BuildLines(Lines, Item, Rarity, Slot, PawnLevel, &Copy);

	// Before the colour is set below, in case the card is filled before NativeConstruct has run.
	CaptureNameColour();
	if (TooltipNameText != nullptr)
	{
		// Set in both cases: an item without a rarity row, shown after one that had it, must go
		// back to the designed colour.
		TooltipNameText->SetColorAndOpacity(Rarity != nullptr ? FSlateColor(Rarity->Colour)
		                                                      : DesignedNameColour);
	}
	Fill(TooltipNameText, Lines.Name);
	Fill(TooltipQualityText, Lines.Quality);
	Fill(TooltipItemLevelText, Lines.ItemLevel);
	Fill(TooltipKindText, Lines.Kind);
	Fill(TooltipBindText, Lines.Bind);
	Fill(TooltipPrimaryText, Lines.Primary);
	Fill(TooltipBrokenText, Lines.Broken);
	Fill(TooltipSellText, Lines.Sell);
	FillPair(TooltipDurabilityText, TooltipDurabilityZeroText, Lines.Durability, Lines.bDurabilityZero);
	FillPair(TooltipCallingsText, TooltipCallingsWrongText, Lines.Callings, Lines.bCallingsWrong);
	FillPair(TooltipLevelText, TooltipLevelUnderText, Lines.Level, Lines.bUnderLevel);

	if (TooltipLineList != nullptr)
	{
		// The stat lines are made anew for each item. Without the clearing they would pile up:
		// three lines followed by an item with two would show five.
		TooltipLineList->ClearChildren();
		for (const FText& Line : Lines.Secondary)
		{
			// Made through the card's own WidgetTree, which becomes the block's outer.
			UTextBlock* Block = WidgetTree->ConstructWidget<UTextBlock>();
			Block->SetText(Line);
			// Without a template the lines still appear, in a text block's default font and
			// colour.
			if (TooltipLineTemplate != nullptr)
			{
				Block->SetFont(TooltipLineTemplate->GetFont());
				Block->SetColorAndOpacity(TooltipLineTemplate->GetColorAndOpacity());
			}
			Block->SetVisibility(ESlateVisibility::HitTestInvisible);
			if (UVerticalBoxSlot* LineSlot = TooltipLineList->AddChildToVerticalBox(Block))
			{
				// Two units below each line, the last one included.
				LineSlot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 2.0f));
			}
		}
		TooltipLineList->SetVisibility(Lines.Secondary.IsEmpty() ? ESlateVisibility::Collapsed
		                                                         : ESlateVisibility::HitTestInvisible);
	}

	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: tooltip for %s: %s | %s | %s | %d line(s) | %s | %s"), *GetName(),
	       *Item.Id.ToString(), *Lines.Kind.ToString(), *Lines.Bind.ToString(), *Lines.Primary.ToString(),
	       Lines.Secondary.Num(), *Lines.Level.ToString(), *Lines.Sell.ToString());
}
