/*
 * Writes three given texts into a stat card whose layout comes from a subclass, hiding the blocks
 * that have no text. Each Fill replaces all that the last one wrote.
 */
#include "VandrelStatTooltipWidget.h"

#include "Components/TextBlock.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelStatTooltipWidget, VandrelUI)
{
	using ThisClass = UVandrelStatTooltipWidget;
	Class.Abstract()
	    .Property(TEXT("StatTooltipTitle"), &ThisClass::StatTooltipTitle, CPF_None)
	    .Property(TEXT("StatTooltipSentence"), &ThisClass::StatTooltipSentence, CPF_None)
	    .Property(TEXT("StatTooltipSources"), &ThisClass::StatTooltipSources, CPF_None);
}

void UVandrelStatTooltipWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	SetVisibility(ESlateVisibility::HitTestInvisible);
}

void UVandrelStatTooltipWidget::Fill(const FText& Title, const FText& Sentence, const FText& Sources)
{
	const auto Write = [](UTextBlock* Block, const FText& Text)
	{
		// A block the layout leaves out is skipped and the others are still filled.
		if (Block == nullptr)
		{
			return;
		}
		Block->SetText(Text);
		// Set both ways, so a block collapsed for one stat comes back for the next that has text.
		Block->SetVisibility(Text.IsEmpty() ? ESlateVisibility::Collapsed
		                                    : ESlateVisibility::HitTestInvisible);
	};
	Write(StatTooltipTitle, Title);
	Write(StatTooltipSentence, Sentence);
	Write(StatTooltipSources, Sources);
}
