#pragma once

// The world map and journal panel: one window with two tabs. WORLD MAP draws
// the zone's map picture with marks for the player, other players, people and
// their quest signs, a legend, a scale bar and a north arrow; JOURNAL lists the
// character's quests (ACTIVE, COMPLETED) beside one quest's detail. The list
// and the detail are the same two widgets on both tabs, moved between their
// holders. The display opens it as its Map or Journal panel (z-order 1000) and
// switches its tab in place; the quest-log state remembers the selection and
// the untracked quests across openings. A staged panel (the display's
// capture preview) stands on stub facts, people's points and a stub journal.
// Its look is /Game/UI/WBP_VandrelMap; every child is optional.
// Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Delegates/MulticastDelegate.h"
#include "Math/Vector2D.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelContentClient.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelMapHoverCard.h"
#include "VandrelMapTabs.h"
#include "VandrelWorldMap.h"
#include "VandrelZoneFacts.h"

class APlayerController;
class UBorder;
class UButton;
class UHorizontalBox;
class UImage;
class UScrollBox;
class USizeBox;
class UTextBlock;
class UVandrelContentClient;
class UVandrelHudWidget;
class UVandrelQuestRowWidget;
class UVandrelRewardTiles;
class UVandrelTickMark;
class UVerticalBox;
class UWidget;
class UWrapBox;
struct FVandrelQuestDefinition;

// One listed quest: a copy of the journal's quest and, on the ACTIVE list when
// the content holds the definition, the person it is handed in to.
struct FVandrelMapQuestRow
{
	FVandrelJournalQuest Quest;
	FName TurnInNpcId;
};

// A person the map gathered (also when their point lies off the picture).
struct FVandrelMapPerson
{
	FName NpcId;
	FString DisplayName;
	FVector2D Location;
};

// What is drawn over the picture, its point as fractions of the picture.
struct FVandrelMapMark
{
	EVandrelMapMarkKind Kind = EVandrelMapMarkKind::Person;
	FVector2D Uv;
	bool bHighlight = false; // the selected quest's turn-in person: a ring
};

class UVandrelMapWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelMapWidget, UUserWidget)

public:
	UVandrelMapWidget() = default;

	// The panel for Controller on Tab, opened at z-order 1000, or null
	// (logged). Opener is the display that keeps it as its open panel.
	static UVandrelMapWidget* OpenMap(APlayerController* Controller, bool bInPreview,
	                                  UVandrelHudWidget* Opener, EVandrelMapTab InTab);

	// Closes an open panel and gives the input back as it was at opening.
	void CloseMap();
	// Lights a tab and moves the shared list and detail into its holders.
	void ShowTab(EVandrelMapTab InTab);
	// Opens the quest on its list and selects it; an id the journal does not
	// hold changes nothing.
	void SelectQuest(FName QuestId);

	// "preview" on a staged panel, else the owning player's character id,
	// else empty: the key of the untracked quests.
	FString CharacterKey() const;
	// The selected row's quest id; none without a selection.
	FName GetSelectedRowQuestId() const;

	// ---- Read-only state ----
	bool IsOpen() const { return bOpen; }
	bool IsPreview() const { return bPreview; }
	EVandrelMapTab GetTab() const { return Tab; }
	bool IsShowingCompleted() const { return bShowCompleted; }
	bool AreFactsRead() const { return bFactsRead; }
	const FVandrelJournalSnapshot& GetJournal() const { return Journal; }
	const TArray<FVandrelMapQuestRow>& GetQuestRows() const { return QuestRows; }
	int32 GetSelectedRow() const { return SelectedRow; }
	const TArray<FVandrelMapPerson>& GetPeople() const { return People; }
	const TArray<FVandrelMapMark>& GetMarks() const { return Marks; }
	const TArray<uint8>& GetLegendKinds() const { return LegendKinds; }
	float GetPlayerHeading() const { return PlayerHeading; }
	int32 GetScaleMetres() const { return ScaleMetres; }
	float GetScaleBarPixels() const { return ScaleBarPixels; }
	int32 GetPreviewLevel() const { return PreviewLevel; }
	const TArray<UVandrelQuestRowWidget*>& GetRowPool() const { return RowPool; }
	FVandrelMapHoverCard& GetHoverCard() { return HoverCard; }
	UVandrelRewardTiles* GetRewardTiles() const { return RewardTiles; }

	// Bound by name to the buttons and events.
	void HandleActiveListClicked();
	void HandleCompletedListClicked();
	void HandleMapTabClicked();
	void HandleJournalTabClicked();
	void HandleTrackClicked();
	void HandleCloseClicked();
	void HandleJournalChanged(const FVandrelJournalSnapshot& InJournal);
	void HandleContentReady(int32 ContentVersion);
	void HandleCatalogueChanged(EVandrelServiceState State);

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                  const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
	                  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	bool NativeSupportsKeyboardFocus() const override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

	// ---- Bound children ----
	UButton* MapTabButton = nullptr;
	UTextBlock* MapTabLabel = nullptr;
	UTextBlock* MapTabLabelDim = nullptr;
	UWidget* MapTabRule = nullptr;
	UButton* JournalTabButton = nullptr;
	UTextBlock* JournalTabLabelLit = nullptr;
	UTextBlock* JournalTabLabel = nullptr;
	UWidget* JournalTabRule = nullptr;
	UWidget* MapLeftSize = nullptr;
	UWidget* MapPictureSize = nullptr;
	UWidget* MapRight = nullptr;
	UWidget* JournalBody = nullptr;
	USizeBox* MapListHolder = nullptr;
	USizeBox* MapDetailHolder = nullptr;
	USizeBox* JournalListHolder = nullptr;
	USizeBox* JournalDetailHolder = nullptr;
	UBorder* MapCard = nullptr;
	UImage* MapPicture = nullptr;
	UTextBlock* MapEmptyText = nullptr;
	UTextBlock* RegionName = nullptr;
	UTextBlock* RegionBand = nullptr;
	USizeBox* NorthMark = nullptr;
	USizeBox* ScaleBarBox = nullptr;
	UTextBlock* ScaleLabel = nullptr;
	UTextBlock* MarkGlyphTemplate = nullptr;
	UWidget* LegendRow[9] = {};
	USizeBox* LegendMark[9] = {};
	UTextBlock* LegendLabel[9] = {};
	UWidget* QuestListBlock = nullptr;
	UButton* QuestActiveButton = nullptr;
	UButton* QuestCompletedButton = nullptr;
	UTextBlock* QuestActiveLabel = nullptr;
	UTextBlock* QuestActiveLabelDim = nullptr;
	UTextBlock* QuestCompletedLabel = nullptr;
	UTextBlock* QuestCompletedLabelDim = nullptr;
	UWidget* QuestActiveRule = nullptr;
	UWidget* QuestCompletedRule = nullptr;
	UScrollBox* QuestListScroll = nullptr;
	UVerticalBox* QuestList = nullptr;
	UTextBlock* QuestEmptyText = nullptr;
	UWidget* DetailColumn = nullptr;
	UTextBlock* DetailQuestName = nullptr;
	UTextBlock* DetailNext = nullptr;
	UTextBlock* DetailWhere = nullptr;
	UTextBlock* DetailSummary = nullptr;
	UTextBlock* DetailMarkGold = nullptr;
	UTextBlock* DetailMarkGrey = nullptr;
	UTextBlock* DetailMarkBlue = nullptr;
	UScrollBox* DetailScroll = nullptr;
	UVerticalBox* DetailStepList = nullptr;
	UTextBlock* DetailStepTemplate = nullptr;
	UTextBlock* DetailStepDoneTemplate = nullptr;
	UVandrelTickMark* DetailTickTemplate = nullptr;
	UWidget* DetailRewardsPanel = nullptr;
	UHorizontalBox* DetailRewardFigures = nullptr;
	UWrapBox* DetailRewardItems = nullptr;
	UBorder* RewardFigureTemplate = nullptr;
	UTextBlock* RewardFigureTemplateLabel = nullptr;
	UTextBlock* RewardFigureTemplateValue = nullptr;
	UButton* RewardTileTemplate = nullptr;
	USizeBox* RewardTileTemplateSize = nullptr;
	USizeBox* RewardIconTemplate = nullptr;
	UBorder* RewardIconTemplateFrame = nullptr;
	UBorder* RewardIconTemplateGround = nullptr;
	UImage* RewardIconTemplateImage = nullptr;
	UTextBlock* RewardInitialTemplate = nullptr;
	UTextBlock* RewardNameTemplate = nullptr;
	UButton* DetailTrackButton = nullptr;
	UTextBlock* DetailTrackButtonLabel = nullptr;
	UButton* CloseButton = nullptr;

	TArray<UVandrelQuestRowWidget*> RowPool;
	UVandrelRewardTiles* RewardTiles = nullptr;

private:
	// Construction's steps (VandrelMapWidget.cpp).
	void ReadMapFacts();
	void ShowRegion();
	void StagePreview();
	// The soon stage's hand-in of what is on offer at its level, once per
	// content version, before the marks or the list read the journal.
	void HandInStagedOffers();
	void ApplyTab(EVandrelMapTab InTab);
	const UVandrelContentClient* Content() const;
	class UVandrelQuestLogState* QuestLog() const;

	// The list and the detail (VandrelMapWidgetJournal.cpp).
	void ShowList(bool bCompleted);
	void RebuildQuestList();
	UVandrelQuestRowWidget* RowAt(int32 Index);
	void FillRows();
	void SelectRow(int32 Index);
	void RefreshDetail();
	void RefreshSteps(const FVandrelMapQuestRow& Row);
	void RefreshRewards(const FVandrelQuestDefinition* Definition);
	void AddRewardFigure(const FText& Label, const FText& Value);
	// The item tiles of the rewards: the count of tiles shown.
	int32 ShowRewardItems(const TArray<FName>& ItemIds);
	void HandleQuestLogChanged();
	FString TrackingCharacter() const { return CharacterKey(); }

	// The marks, legend and scale bar (VandrelMapWidgetMarks.cpp).
	void RebuildMarks();
	void RefreshLegend();
	void RefreshScaleBar();
	void DrawMark(FSlateWindowElementList& Out, int32 Layer, const FGeometry& Geometry, uint8 Kind,
	              const FVector2D& Centre, float Scale, float Heading, bool bHighlight) const;
	void DrawQuestGlyph(FSlateWindowElementList& Out, int32 Layer, const FGeometry& Geometry, uint8 Kind,
	                    const FVector2D& Centre, float Scale) const;

	FVandrelZoneFacts MapFacts;
	bool bFactsRead = false;
	FVandrelJournalSnapshot Journal;
	TArray<FVandrelMapQuestRow> QuestRows;
	int32 SelectedRow = -1;
	EVandrelMapTab Tab = EVandrelMapTab::WorldMap;
	bool bShowCompleted = false;
	FDelegateHandle QuestLogChangedHandle;
	TArray<FVandrelMapPerson> People;
	TArray<FVandrelMapMark> Marks;
	TArray<uint8> LegendKinds;
	FVector2D PlayerLocation;
	float PlayerHeading = 0.0f;
	bool bPlayerPlaced = false;
	int32 PreviewLevel = 0;
	// The soon stage hands in what is on offer at its level as the content
	// brings it (HandedInContentVersion: the content it last did so for).
	bool bHandInStagedOffers = false;
	int32 HandedInContentVersion = 0;
	int32 LoggedContentVersion = 0;
	int32 ScaleMetres = 0;
	float ScaleBarPixels = 0.0f;
	FName RegionId;
	TWeakObjectPtr<UVandrelHudWidget> OpenerHud;
	bool bPreview = false;
	bool bOpen = false;
	bool bRestoreCursorMode = false;
	bool bRestoreCursor = false;
	bool bJournalBound = false;
	bool bContentBound = false;
	TWeakObjectPtr<class AVandrelPlayerState> JournalSource;
	TWeakObjectPtr<UVandrelContentClient> ContentSource;
	FVandrelMapHoverCard HoverCard;
	int32 RewardFigureCount = 0;
};
