#pragma once

// One quest in the journal's lists, its look /Game/UI/WBP_VandrelQuestRow:
// the title (in RowTitleDone for a completed quest), region, level, the
// selection light and the tracked tick, and the row's click with its quest id.
// Every bound child is optional. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Delegates/Delegate.h"
#include "UObject/NameTypes.h"

class UButton;
class UTextBlock;
class UVandrelTickMark;
class UWidget;

DECLARE_DELEGATE_OneParam(FVandrelQuestRowClicked, FName);

class UVandrelQuestRowWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelQuestRowWidget, UUserWidget)

public:
	// The journal binds its selection here; a row has one listener.
	FVandrelQuestRowClicked OnRowClicked;

	void SetQuest(FName InQuestId, const FText& Title, const FText& RegionText, const FText& LevelText,
	              bool bCompleted, bool bTracked, bool bSelected);
	// RowButton's click: OnRowClicked with the row's quest id when bound.
	void HandleClicked();

	FName GetQuestId() const { return QuestId; }

	UButton* RowButton = nullptr;
	UWidget* RowSelected = nullptr;
	UTextBlock* RowTitle = nullptr;
	UTextBlock* RowTitleDone = nullptr;
	UTextBlock* RowRegion = nullptr;
	UTextBlock* RowLevel = nullptr;
	UVandrelTickMark* RowTracked = nullptr;

protected:
	void NativeConstruct() override;

private:
	FName QuestId;
};
