#pragma once

// The character pane: the character's line, stats and the eighteen worn-item
// cells around the body. Its look is /Game/UI/WBP_VandrelCharacter; every
// child is optional. This is what a Blueprint, a binding by name and the
// collector see of it; the pane's rules and drawing fill in the bodies. Game
// thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "UObject/Enum.h"
#include "VandrelContentClient.h"

class UBorder;
class UButton;
class UHorizontalBox;
class UImage;
class USizeBox;
class UTextBlock;
class UVerticalBox;
class UVandrelItemTooltipWidget;
class UVandrelPaneHandle;
class UVandrelStatTooltipWidget;
struct FVandrelEquipmentSnapshot;
struct FVandrelEquipResult;

// The staged states a capture can open the pane in.
VANDREL_ENUM(EVandrelPanePreview, uint8, None = 0, Unread = 1, Warden1 = 2, Pathfinder8 = 3, Warden30 = 4);

class UVandrelCharacterWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelCharacterWidget, UUserWidget)

public:
	// The worn-item positions the Blueprint names SlotLabel0.. and SlotCell0..
	static constexpr int32 SlotPositions = 18;

	UVandrelCharacterWidget() = default;

	const TArray<UTextBlock*>& GetSlotLabels() const { return SlotLabels; }
	const TArray<UButton*>& GetSlotCells() const { return SlotCells; }

protected:
	// Finds the eighteen labels and cells by name, in order, null where the
	// Blueprint lacks one or has a widget of another kind under its name.
	void NativeConstruct() override;
	void NativeDestruct() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;

	// ---- Bound children ----
	UBorder* CharacterFrame = nullptr;
	UTextBlock* CharacterName = nullptr;
	UTextBlock* CharacterLine = nullptr;
	UButton* CharacterClose = nullptr;
	UVerticalBox* StatColumn = nullptr;
	UButton* ItemLevelButton = nullptr;
	UTextBlock* ItemLevelFigure = nullptr;
	UTextBlock* ItemLevelLabel = nullptr;
	UTextBlock* AttributesHeading = nullptr;
	UVerticalBox* AttributeList = nullptr;
	UTextBlock* PoolsHeading = nullptr;
	UVerticalBox* PoolList = nullptr;
	UButton* StatRowTemplate = nullptr;
	UTextBlock* StatWordTemplate = nullptr;
	UTextBlock* StatWordDimTemplate = nullptr;
	UTextBlock* StatFigureTemplate = nullptr;
	UTextBlock* StatFigureUpTemplate = nullptr;
	UTextBlock* StatFigureDownTemplate = nullptr;
	UVerticalBox* DollLeft = nullptr;
	UVerticalBox* DollRight = nullptr;
	UHorizontalBox* DollWeapons = nullptr;
	UBorder* DollWell = nullptr;
	UImage* DollBody = nullptr;
	UImage* DollStandInPeople = nullptr;
	UImage* DollStandInCalling = nullptr;
	UTextBlock* DollStandInCallingName = nullptr;
	UTextBlock* EquipmentUnreadText = nullptr;

	// ---- Found by name on construction, not bound ----
	TArray<UTextBlock*> SlotLabels;
	TArray<UButton*> SlotCells;

	// ---- Bound children after the arrays ----
	UBorder* CellEmptyTemplate = nullptr;
	USizeBox* CellIconTemplate = nullptr;
	UBorder* CellIconTemplateFrame = nullptr;
	UBorder* CellIconTemplateGround = nullptr;
	UImage* CellIconTemplateImage = nullptr;
	UTextBlock* CellInitialTemplate = nullptr;
	UTextBlock* CellQualityTemplate = nullptr;
	UBorder* CellPendingTemplate = nullptr;

	// ---- Made at run time ----
	TArray<UVandrelPaneHandle*> Handles;
	UVandrelItemTooltipWidget* ItemTooltip = nullptr;
	UVandrelStatTooltipWidget* StatTooltip = nullptr;

private:
	void HandleCatalogueChanged(EVandrelServiceState State);
	void HandleCloseClicked();
	void HandleContentReady(int32 Version);
	void HandleEquipAnswered(const FVandrelEquipResult& Result);
	void HandleEquipmentChanged(const FVandrelEquipmentSnapshot& Equipment);
};
