#pragma once

// The character pane: the character's line, stats and the eighteen worn-item
// cells around the body, as the zone last replicated them. Its look is
// /Game/UI/WBP_VandrelCharacter; every child is optional. It never asks a
// service for anything: it reads the player state's equipment, the pawn's
// stats and the content cache, redraws on their events, opens the item and
// stat cards after a quarter second's rest (on the world's clock) and takes a
// worn item off on a right-click by one server call. A preview stage fills it
// with a stub character and binds and sends nothing. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Delegates/Delegate.h"
#include "Engine/TimerHandle.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelContentClient.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelPane.h"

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
class AVandrelCharacter;
class AVandrelPlayerState;
class APlayerController;
class UWidget;
struct FVandrelEquipResult;
struct FVandrelWornItem;

// The staged states a capture can open the pane in.
VANDREL_ENUM(EVandrelPanePreview, uint8, None = 0, Unread = 1, Warden1 = 2, Pathfinder8 = 3, Warden30 = 4);

class UVandrelCharacterWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelCharacterWidget, UUserWidget)

public:
	// The worn-item positions the Blueprint names SlotLabel0.. and SlotCell0..
	static constexpr int32 SlotPositions = 18;

	// The stat name of the item level's hover.
	static const FName ItemLevelStat;

	UVandrelCharacterWidget() = default;

	// The pane at z-order 880 with game-and-interface input and the cursor, or
	// null (logged). Stage None is the player's own pane.
	static UVandrelCharacterWidget* OpenPane(APlayerController* Controller, EVandrelPanePreview Stage);
	// Takes the pane and its cards off the screen; bGiveInputBack restores the
	// controller's cursor mode, interface-only with the cursor, or game-only, as it was.
	void ClosePane(bool bGiveInputBack);
	// Fills the preview members for Stage (None: the player's own pane).
	void StagePreview(EVandrelPanePreview Stage);
	bool IsPreview() const { return PreviewStage != EVandrelPanePreview::None; }

	// The snapshot drawn: the preview's, the player state's, or an empty one (version 0).
	FVandrelEquipmentSnapshot CurrentEquipment() const;
	// The stat keys drawn (at least the six defaults) and a key's value.
	TArray<FName> StatKeys() const;
	bool StatValue(FName Key, float& OutValue) const;

	void RedrawAll();
	void RedrawHeader();
	void RedrawCells();
	// The stat lists.
	void Redraw();
	void RedrawDoll();

	// The cards: cell N's item card beside the cell, a stat's (or the item
	// level's) card beside the lists.
	void ShowItemTooltip(int32 Cell);
	void ShowStatTooltip(FName Stat);
	// A capture's: the card opened and, in a preview, held open whatever the pointer does.
	void PinItemCard(int32 Cell);
	void PinStatCard(FName Stat);
	void CloseCards();

	// From the handles: the pointer entered or left a cell (Index 0 up) or a stat row.
	void NoteHovered(int32 Index, FName Stat);
	void NoteUnhovered(int32 Index, FName Stat);

	const TArray<UTextBlock*>& GetSlotLabels() const { return SlotLabels; }
	const TArray<UButton*>& GetSlotCells() const { return SlotCells; }
	const TArray<FVandrelPaneCell>& GetPlacement() const { return Placement; }
	const TSet<FString>& GetPendingInstances() const { return PendingInstances; }
	int32 GetHoveredCell() const { return HoveredCell; }
	FName GetHoveredStat() const { return HoveredStat; }
	bool IsCardPinned() const { return bCardPinned; }
	UVandrelItemTooltipWidget* GetItemTooltip() const { return ItemTooltip; }
	UVandrelStatTooltipWidget* GetStatTooltip() const { return StatTooltip; }
	const TArray<UVandrelPaneHandle*>& GetHandles() const { return Handles; }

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
	void HandleStatsChanged();

	// The hover timer's ends: the card of what is still hovered.
	void OnItemTooltipTimer();
	void OnStatTooltipTimer();
	// The stat colour's fade: every figure back to its plain style.
	void OnStatChangeTimer();

	void BindDelegates();
	void UnbindDelegates();
	UVandrelContentClient* Content() const;
	AVandrelPlayerState* OwningState() const;
	const FVandrelWornItem* WornIn(const FVandrelEquipmentSnapshot& Snapshot, int32 Cell) const;
	UWidget* BuildCellContent(const FVandrelWornItem* Worn, bool bPending);
	UTextBlock* CloneText(const UTextBlock* Template, const FText& Text);
	// Puts Card beside Anchor's top-right corner, inside the viewport.
	void PlaceCard(UUserWidget* Card, const UWidget* Anchor);
	UVandrelStatTooltipWidget* MakeStatCard();

	TArray<FVandrelPaneCell> Placement;
	int32 HoveredCell = -1;
	FName HoveredStat;
	FTimerHandle HoverTimer;
	TSet<FString> PendingInstances;
	TMap<FName, float> LastStatValues;
	TMap<FName, int32> StatChanges;
	FTimerHandle StatChangeTimer;
	TWeakObjectPtr<AVandrelPlayerState> BoundPlayerState;
	TWeakObjectPtr<AVandrelCharacter> BoundPawn;
	FDelegateHandle PawnBinding;
	TWeakObjectPtr<UVandrelContentClient> BoundContent;
	bool bContentBound = false;
	bool bReturnToCursorMode = false;
	bool bCursorShownAtOpen = false;
	EVandrelPanePreview PreviewStage = EVandrelPanePreview::None;
	bool bCardPinned = false;
	FVandrelEquipmentSnapshot PreviewEquipment;
	TMap<FName, float> PreviewStats;
	FString PreviewName;
	int32 PreviewLevel = 0;
	FName PreviewPeopleId;
	FName PreviewCallingId;
	// The drawn cells' tally for the summary line.
	int32 DrawnWorn = 0;
};
