/*
 * Fills one journal row with the values it is handed and reports a click by quest id. SetQuest may
 * run again on the same row, because it sets each visibility it controls both ways and leaves
 * nothing of the quest before. The id it stores is the one HandleClicked sends.
 */
#include "VandrelQuestRowWidget.h"

#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "UObject/ClassBuilder.h"
#include "VandrelTickMark.h"

IMPLEMENT_VANDREL_CLASS(UVandrelQuestRowWidget, VandrelUI)
{
	using ThisClass = UVandrelQuestRowWidget;
	Class.Property(TEXT("RowButton"), &ThisClass::RowButton, CPF_None)
	    .Property(TEXT("RowSelected"), &ThisClass::RowSelected, CPF_None)
	    .Property(TEXT("RowTitle"), &ThisClass::RowTitle, CPF_None)
	    .Property(TEXT("RowTitleDone"), &ThisClass::RowTitleDone, CPF_None)
	    .Property(TEXT("RowRegion"), &ThisClass::RowRegion, CPF_None)
	    .Property(TEXT("RowLevel"), &ThisClass::RowLevel, CPF_None)
	    .Property(TEXT("RowTracked"), &ThisClass::RowTracked, CPF_None)
	    .Function(TEXT("HandleClicked"), &ThisClass::HandleClicked);
}

namespace
{
// Writes both blocks, so a row whose quest has since been completed does not keep its old title
// beside the new one. HitTestInvisible lets the mouse reach what lies behind the text.
void ShowTitle(UTextBlock* Shown, UTextBlock* Other, const FText& Title)
{
	if (Shown != nullptr)
	{
		Shown->SetText(Title);
		Shown->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	if (Other != nullptr)
	{
		Other->SetText(FText::GetEmpty());
		Other->SetVisibility(ESlateVisibility::Collapsed);
	}
}
} // namespace

void UVandrelQuestRowWidget::NativeConstruct()
{
	Super::NativeConstruct();
	if (RowButton != nullptr)
	{
		// Construct can run again when the widget is put back on screen, and the unique add keeps
		// one click from being reported twice. A dynamic delegate finds its target by name, which
		// is why HandleClicked is registered with the class above.
		RowButton->OnClicked.AddUniqueDynamic(this, &UVandrelQuestRowWidget::HandleClicked);
	}
}

void UVandrelQuestRowWidget::SetQuest(FName InQuestId, const FText& Title, const FText& RegionText,
                                      const FText& LevelText, bool bCompleted, bool bTracked, bool bSelected)
{
	QuestId = InQuestId;
	if (bCompleted)
	{
		ShowTitle(RowTitleDone, RowTitle, Title);
	}
	else
	{
		ShowTitle(RowTitle, RowTitleDone, Title);
	}
	if (RowRegion != nullptr)
	{
		RowRegion->SetText(RegionText);
		// Collapsed rather than Hidden, so an empty region takes up no room in the row.
		RowRegion->SetVisibility(RegionText.IsEmpty() ? ESlateVisibility::Collapsed
		                                              : ESlateVisibility::HitTestInvisible);
	}
	if (RowLevel != nullptr)
	{
		RowLevel->SetText(LevelText);
	}
	if (RowSelected != nullptr)
	{
		RowSelected->SetVisibility(bSelected ? ESlateVisibility::HitTestInvisible
		                                     : ESlateVisibility::Collapsed);
	}
	if (RowTracked != nullptr)
	{
		RowTracked->SetTicked(bTracked);
		// A completed quest keeps the tick's room so the titles line up.
		RowTracked->SetVisibility(bCompleted ? ESlateVisibility::Hidden : ESlateVisibility::HitTestInvisible);
	}
}

// Before the first SetQuest the id sent is None.
void UVandrelQuestRowWidget::HandleClicked()
{
	if (OnRowClicked.IsBound())
	{
		OnRowClicked.Execute(QuestId);
	}
}
