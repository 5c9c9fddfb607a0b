#include "VandrelBagWidget.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "UObject/ClassBuilder.h"
#include "VandrelBagHandle.h"
#include "VandrelBagSnapshot.h"
#include "VandrelItemTooltipClass.h"
#include "VandrelItemTooltipWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelBagWidget, VandrelUI)
{
	using ThisClass = UVandrelBagWidget;
	Class.Abstract()
	    .Property(TEXT("BagCard"), &ThisClass::BagCard, CPF_None)
	    .Property(TEXT("BagTitle"), &ThisClass::BagTitle, CPF_None)
	    .Property(TEXT("BagCount"), &ThisClass::BagCount, CPF_None)
	    .Property(TEXT("BagPurse"), &ThisClass::BagPurse, CPF_None)
	    .Property(TEXT("StackScroll"), &ThisClass::StackScroll, CPF_None)
	    .Property(TEXT("StackList"), &ThisClass::StackList, CPF_None)
	    .Property(TEXT("BagEmptyText"), &ThisClass::BagEmptyText, CPF_None)
	    .Property(TEXT("StackCellTemplate"), &ThisClass::StackCellTemplate, CPF_None)
	    .Property(TEXT("StackEmptyCellTemplate"), &ThisClass::StackEmptyCellTemplate, CPF_None)
	    .Property(TEXT("StackCountTemplate"), &ThisClass::StackCountTemplate, CPF_None)
	    .Property(TEXT("StackInitialTemplate"), &ThisClass::StackInitialTemplate, CPF_None)
	    .Property(TEXT("StackQualityTemplate"), &ThisClass::StackQualityTemplate, CPF_None)
	    .Property(TEXT("StackIconTemplate"), &ThisClass::StackIconTemplate, CPF_None)
	    .Property(TEXT("StackIconTemplateFrame"), &ThisClass::StackIconTemplateFrame, CPF_None)
	    .Property(TEXT("StackIconTemplateGround"), &ThisClass::StackIconTemplateGround, CPF_None)
	    .Property(TEXT("StackIconTemplateImage"), &ThisClass::StackIconTemplateImage, CPF_None)
	    .Property(TEXT("StatusRow"), &ThisClass::StatusRow, CPF_None)
	    .Property(TEXT("StatusText"), &ThisClass::StatusText, CPF_None)
	    .Property(TEXT("CloseButton"), &ThisClass::CloseButton, CPF_None)
	    .Property(TEXT("RowHandles"), &ThisClass::RowHandles, CPF_Transient)
	    .Property(TEXT("TooltipClass"), &ThisClass::TooltipClass, CPF_None)
	    .Property(TEXT("Tooltip"), &ThisClass::Tooltip, CPF_Transient)
	    .Function(TEXT("CloseBag"), &ThisClass::CloseBag)
	    .Function(TEXT("HandleBagChanged"), &ThisClass::HandleBagChanged)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady);
}

UVandrelBagWidget::UVandrelBagWidget() : TooltipClass(VandrelItemTooltipClass::Get()) {}

// The bag's drawing and interactions fill in these steps; the class is whole
// as the engine and its Blueprint see it.
void UVandrelBagWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
}

void UVandrelBagWidget::NativeDestruct()
{
	UUserWidget::NativeDestruct();
}

void UVandrelBagWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
}

bool UVandrelBagWidget::NativeSupportsKeyboardFocus() const
{
	return true;
}

FReply UVandrelBagWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

FReply UVandrelBagWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry,
                                                  const FPointerEvent& InMouseEvent)
{
	return UUserWidget::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
}

void UVandrelBagWidget::CloseBag()
{
	RemoveFromParent();
}

void UVandrelBagWidget::HandleCloseClicked()
{
	CloseBag();
}

void UVandrelBagWidget::HandleBagChanged(const FVandrelBagSnapshot& Bag) {}

void UVandrelBagWidget::HandleContentReady(int32 ContentVersion) {}
