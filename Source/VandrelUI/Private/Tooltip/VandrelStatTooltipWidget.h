#pragma once

// The stat card of the character pane: a stat's title, its sentence and
// where its value comes from. Its look is /Game/UI/WBP_VandrelStatTooltip;
// the pane fills and places it. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Internationalization/Text.h"

class UTextBlock;

class UVandrelStatTooltipWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelStatTooltipWidget, UUserWidget)

public:
	UVandrelStatTooltipWidget() = default;

	// Each block gets its text; an empty one collapses.
	void Fill(const FText& Title, const FText& Sentence, const FText& Sources);

	UTextBlock* StatTooltipTitle = nullptr;
	UTextBlock* StatTooltipSentence = nullptr;
	UTextBlock* StatTooltipSources = nullptr;

protected:
	// Never takes the mouse.
	void NativeConstruct() override;
};
