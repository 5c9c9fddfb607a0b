#include "VandrelCharacterWidget.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "UObject/ClassBuilder.h"
#include "VandrelContentClient.h"
#include "VandrelEquipResult.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPaneHandle.h"
#include "VandrelStatTooltipWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCharacterWidget, VandrelUI)
{
	using ThisClass = UVandrelCharacterWidget;
	Class.Abstract()
	    .Property(TEXT("CharacterFrame"), &ThisClass::CharacterFrame, CPF_None)
	    .Property(TEXT("CharacterName"), &ThisClass::CharacterName, CPF_None)
	    .Property(TEXT("CharacterLine"), &ThisClass::CharacterLine, CPF_None)
	    .Property(TEXT("CharacterClose"), &ThisClass::CharacterClose, CPF_None)
	    .Property(TEXT("StatColumn"), &ThisClass::StatColumn, CPF_None)
	    .Property(TEXT("ItemLevelButton"), &ThisClass::ItemLevelButton, CPF_None)
	    .Property(TEXT("ItemLevelFigure"), &ThisClass::ItemLevelFigure, CPF_None)
	    .Property(TEXT("ItemLevelLabel"), &ThisClass::ItemLevelLabel, CPF_None)
	    .Property(TEXT("AttributesHeading"), &ThisClass::AttributesHeading, CPF_None)
	    .Property(TEXT("AttributeList"), &ThisClass::AttributeList, CPF_None)
	    .Property(TEXT("PoolsHeading"), &ThisClass::PoolsHeading, CPF_None)
	    .Property(TEXT("PoolList"), &ThisClass::PoolList, CPF_None)
	    .Property(TEXT("StatRowTemplate"), &ThisClass::StatRowTemplate, CPF_None)
	    .Property(TEXT("StatWordTemplate"), &ThisClass::StatWordTemplate, CPF_None)
	    .Property(TEXT("StatWordDimTemplate"), &ThisClass::StatWordDimTemplate, CPF_None)
	    .Property(TEXT("StatFigureTemplate"), &ThisClass::StatFigureTemplate, CPF_None)
	    .Property(TEXT("StatFigureUpTemplate"), &ThisClass::StatFigureUpTemplate, CPF_None)
	    .Property(TEXT("StatFigureDownTemplate"), &ThisClass::StatFigureDownTemplate, CPF_None)
	    .Property(TEXT("DollLeft"), &ThisClass::DollLeft, CPF_None)
	    .Property(TEXT("DollRight"), &ThisClass::DollRight, CPF_None)
	    .Property(TEXT("DollWeapons"), &ThisClass::DollWeapons, CPF_None)
	    .Property(TEXT("DollWell"), &ThisClass::DollWell, CPF_None)
	    .Property(TEXT("DollBody"), &ThisClass::DollBody, CPF_None)
	    .Property(TEXT("DollStandInPeople"), &ThisClass::DollStandInPeople, CPF_None)
	    .Property(TEXT("DollStandInCalling"), &ThisClass::DollStandInCalling, CPF_None)
	    .Property(TEXT("DollStandInCallingName"), &ThisClass::DollStandInCallingName, CPF_None)
	    .Property(TEXT("EquipmentUnreadText"), &ThisClass::EquipmentUnreadText, CPF_None)
	    .Property(TEXT("SlotLabels"), &ThisClass::SlotLabels, CPF_Transient)
	    .Property(TEXT("SlotCells"), &ThisClass::SlotCells, CPF_Transient)
	    .Property(TEXT("CellEmptyTemplate"), &ThisClass::CellEmptyTemplate, CPF_None)
	    .Property(TEXT("CellIconTemplate"), &ThisClass::CellIconTemplate, CPF_None)
	    .Property(TEXT("CellIconTemplateFrame"), &ThisClass::CellIconTemplateFrame, CPF_None)
	    .Property(TEXT("CellIconTemplateGround"), &ThisClass::CellIconTemplateGround, CPF_None)
	    .Property(TEXT("CellIconTemplateImage"), &ThisClass::CellIconTemplateImage, CPF_None)
	    .Property(TEXT("CellInitialTemplate"), &ThisClass::CellInitialTemplate, CPF_None)
	    .Property(TEXT("CellQualityTemplate"), &ThisClass::CellQualityTemplate, CPF_None)
	    .Property(TEXT("CellPendingTemplate"), &ThisClass::CellPendingTemplate, CPF_None)
	    .Property(TEXT("Handles"), &ThisClass::Handles, CPF_Transient)
	    .Property(TEXT("ItemTooltip"), &ThisClass::ItemTooltip, CPF_Transient)
	    .Property(TEXT("StatTooltip"), &ThisClass::StatTooltip, CPF_Transient)
	    .Function(TEXT("HandleCatalogueChanged"), &ThisClass::HandleCatalogueChanged)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady)
	    .Function(TEXT("HandleEquipAnswered"), &ThisClass::HandleEquipAnswered)
	    .Function(TEXT("HandleEquipmentChanged"), &ThisClass::HandleEquipmentChanged);
}

void UVandrelCharacterWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	SlotLabels.Init(nullptr, SlotPositions);
	SlotCells.Init(nullptr, SlotPositions);
	if (WidgetTree == nullptr)
	{
		return;
	}
	for (int32 Position = 0; Position < SlotPositions; ++Position)
	{
		SlotLabels[Position] =
		    WidgetTree->FindWidget<UTextBlock>(FName(*FString::Printf(TEXT("SlotLabel%d"), Position)));
		SlotCells[Position] =
		    WidgetTree->FindWidget<UButton>(FName(*FString::Printf(TEXT("SlotCell%d"), Position)));
	}
}

// The pane's rules and drawing fill in these steps; the class is whole as the
// engine and its Blueprint see it.
void UVandrelCharacterWidget::NativeDestruct()
{
	UUserWidget::NativeDestruct();
}

FReply UVandrelCharacterWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry,
                                                        const FPointerEvent& InMouseEvent)
{
	return UUserWidget::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
}

void UVandrelCharacterWidget::HandleCloseClicked()
{
	RemoveFromParent();
}

void UVandrelCharacterWidget::HandleCatalogueChanged(EVandrelServiceState State) {}

void UVandrelCharacterWidget::HandleContentReady(int32 Version) {}

void UVandrelCharacterWidget::HandleEquipAnswered(const FVandrelEquipResult& Result) {}

void UVandrelCharacterWidget::HandleEquipmentChanged(const FVandrelEquipmentSnapshot& Equipment) {}
