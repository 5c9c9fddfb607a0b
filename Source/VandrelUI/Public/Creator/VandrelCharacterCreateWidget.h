#pragma once

// The screen on which a signed-in player makes a character: an identity page
// (side, people, Calling and name) and the appearance and body pages planned
// from the appearance catalogue, in front of a creator stage of the screen's
// own that wears the look being chosen. Its look is the widget Blueprint
// /Game/UI/WBP_VandrelCharacterCreate; every child is found by name and may be
// missing, in which case what would use it is skipped.
//
// The options come from the content client's creation catalogue and the
// pages from the appearance client's catalogue; the screen keeps its own
// selections (side, people, Calling, base, choices, numbers) and redraws from
// them. The stage lives from construction to destruction, which gives the
// player's view back. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Interfaces/IHttpRequest.h"
#include "Internationalization/Text.h"
#include "Styling/SlateTypes.h"
#include "TimerManager.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAppearanceCatalogue.h"
#include "VandrelCharacterSummary.h"
#include "VandrelContentClient.h"
#include "VandrelCreatorPages.h"
#include "VandrelCreatorStage.h"

class UBorder;
class UButton;
class UEditableTextBox;
class UImage;
class UTextBlock;
class UUniformGridPanel;
class UVandrelCreatorControlRelay;
class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVandrelCharacterCreated, const FString&, CharacterId,
                                               const FString&, CharacterName, bool, bWasAlreadyCreated);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelCreationRefused, const FText&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVandrelCreationBackRequested);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVandrelLookChoiceFinished, const FString&, CharacterId, bool,
                                             bConfirmed);

// One people or Calling the creator offers.
struct FVandrelCreationOption
{
	FName Slug; // the catalogue id, sent to the service
	FText DisplayName;
	FText Description;
	FString Side; // the faction id; empty for both sides
};

class UVandrelCharacterCreateWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelCharacterCreateWidget, UUserWidget)

public:
	static constexpr int32 PeopleTileCount = 4;
	static constexpr int32 CallingTileCount = 6;
	static constexpr const TCHAR* BlueprintClassPath =
	    TEXT("/Game/UI/WBP_VandrelCharacterCreate.WBP_VandrelCharacterCreate_C");
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelUI.VandrelCharacterCreateWidget");
	// The two sides' faction ids; every id but the Tearers' counts as the Weavers.
	static constexpr const TCHAR* WeaversSide = TEXT("vavarna");
	static constexpr const TCHAR* TearersSide = TEXT("rivarna");

	UVandrelCharacterCreateWidget();

	FVandrelCharacterCreated OnCharacterCreated;
	FVandrelCreationRefused OnCreationRefused;
	FVandrelCreationBackRequested OnBackRequested;
	FVandrelLookChoiceFinished OnLookChoiceFinished;

	// Bound children.
	UWidget* IdentityPage = nullptr;
	UWidget* AppearancePage = nullptr;
	UWidget* BodyPage = nullptr;
	UButton* IdentityNextButton = nullptr;
	UButton* AppearanceBackButton = nullptr;
	UButton* AppearanceNextButton = nullptr;
	UButton* BodyBackButton = nullptr;
	UTextBlock* AppearanceBackButtonLabel = nullptr;
	UTextBlock* CreateButtonLabel = nullptr;
	UImage* FaceViewImage = nullptr;
	UEditableTextBox* NameField = nullptr;
	UTextBlock* NameHintText = nullptr;
	UTextBlock* NamePlaceholderText = nullptr;
	UUniformGridPanel* PeopleGrid = nullptr;
	UUniformGridPanel* CallingGrid = nullptr;
	UButton* SideTileWeavers = nullptr;
	UButton* SideTileTearers = nullptr;
	UButton* PeopleTile0 = nullptr;
	UButton* PeopleTile1 = nullptr;
	UButton* PeopleTile2 = nullptr;
	UButton* PeopleTile3 = nullptr;
	UTextBlock* PeopleTile0Label = nullptr;
	UTextBlock* PeopleTile1Label = nullptr;
	UTextBlock* PeopleTile2Label = nullptr;
	UTextBlock* PeopleTile3Label = nullptr;
	UButton* CallingTile0 = nullptr;
	UButton* CallingTile1 = nullptr;
	UButton* CallingTile2 = nullptr;
	UButton* CallingTile3 = nullptr;
	UButton* CallingTile4 = nullptr;
	UButton* CallingTile5 = nullptr;
	UTextBlock* CallingTile0Label = nullptr;
	UTextBlock* CallingTile1Label = nullptr;
	UTextBlock* CallingTile2Label = nullptr;
	UTextBlock* CallingTile3Label = nullptr;
	UTextBlock* CallingTile4Label = nullptr;
	UTextBlock* CallingTile5Label = nullptr;
	UTextBlock* PeopleDescriptionText = nullptr;
	UTextBlock* CallingDescriptionText = nullptr;
	UTextBlock* RosterText = nullptr;
	UButton* CreateButton = nullptr;
	UButton* BackButton = nullptr;
	UTextBlock* StatusText = nullptr;
	UWidget* StageDragArea = nullptr;
	UTextBlock* StageNoteText = nullptr;
	UButton* TurnLeftButton = nullptr;
	UButton* TurnRightButton = nullptr;
	UBorder* ChosenCarrierWeavers = nullptr;
	UBorder* ChosenCarrierTearers = nullptr;
	UBorder* RestingCarrier = nullptr;
	UBorder* CreateCarrierTearers = nullptr;
	UTextBlock* SideNameChosenCarrier = nullptr;
	UTextBlock* SideNameRestingCarrier = nullptr;

	// Tile N's button and label (null past the tiles or when the Blueprint lacks it).
	UButton* PeopleTile(int32 Tile) const;
	UTextBlock* PeopleTileLabel(int32 Tile) const;
	UButton* CallingTile(int32 Tile) const;
	UTextBlock* CallingTileLabel(int32 Tile) const;

	TArray<FVandrelCreationOption> GetPeoples() const { return Peoples; }
	TArray<FVandrelCreationOption> GetCallings() const { return Callings; }

	// Handlers bound by name to the children's and the clients' events.
	void HandleIdentityNext() { ShowPage(1); }
	void HandleAppearanceNext() { ShowPage(2); }
	void HandleBodyBack() { ShowPage(1); }
	// BACK on the appearance page; SKIP while a look is being chosen.
	void HandleAppearanceBack();
	// CREATE: the look confirm while a look is being chosen, else SubmitCreation.
	void HandleCreateClicked();
	void HandleBackClicked();
	void HandleNameChanged(const FText& Text);
	void HandleSideTileWeavers() { SetSide(WeaversSide); }
	void HandleSideTileTearers() { SetSide(TearersSide); }
	void HandlePeopleTile0() { ChoosePeople(0); }
	void HandlePeopleTile1() { ChoosePeople(1); }
	void HandlePeopleTile2() { ChoosePeople(2); }
	void HandlePeopleTile3() { ChoosePeople(3); }
	void HandleCallingTile0() { ChooseCalling(0); }
	void HandleCallingTile1() { ChooseCalling(1); }
	void HandleCallingTile2() { ChooseCalling(2); }
	void HandleCallingTile3() { ChooseCalling(3); }
	void HandleCallingTile4() { ChooseCalling(4); }
	void HandleCallingTile5() { ChooseCalling(5); }
	void HandleTurnLeft();
	void HandleTurnRight();
	void HandleCatalogueChanged(EVandrelServiceState State);
	void HandleAppearanceCatalogueChanged(EVandrelAppearanceCatalogueState State);

	// The options of the content client's creation catalogue, filtered to the
	// side, and whether they can be sent.
	void RefreshCatalogue();
	void FilterPeoplesBySide();
	void FilterCallingsBySide();
	void SetSide(const FString& Side);
	void ChoosePeople(int32 Index);
	void ChooseCalling(int32 Index);
	void FillIdentityTiles();
	void RefreshSelectionStyles();
	void ShowSideWidgets();
	// Shows or collapses one side-specific widget; counts it as shown or hidden.
	void ApplySideToWidget(UWidget* Widget, bool bTearers, int32& InOutShown, int32& InOutHidden) const;
	void WriteCaptions();
	void WriteCreatorLines();
	void SetTextOf(const FString& WidgetName, const FString& Text);
	void SetTileArt(UButton* Tile, const FVandrelCreationOption& Option, const TCHAR* TexturePrefix);
	void RefreshRosterCount();
	void RefreshNameHint();
	void RefreshButtons();
	bool HasSession() const;

	// The character-create request: checks what was entered, then one POST
	// under an idempotency key that is reused while the request is exactly
	// the same. Every refusal ends in one sentence through SetStatusText.
	void SubmitCreation();
	// The completion of the request sent with Serial; nothing once a newer
	// one was sent. The screen is held weakly by the caller.
	void HandleCreateResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded,
	                          int32 Serial);
	// What the answer came to: whether one came, its status, body and
	// "Idempotency-Replayed" header.
	void HandleCreateAnswer(bool bAnswered, int32 Status, const FString& Body, const FString& Replayed);
	// The request as it goes on the wire: headers in the order the service reads them.
	static FHttpRequestRef MakeCreateRequest(const FString& Url, const FString& Key,
	                                         const FString& Authorization, const FString& Body);
	// After a created character, ready for another (nothing otherwise, or
	// while a request is out). The key and its fingerprint stay.
	void PrepareForAnother();
	FString GetBaseUrl() const { return BaseUrl; }
	bool IsRequestInFlight() const { return bRequestInFlight; }
	bool IsCreated() const { return bCreated; }

	// The look choice of an existing character whose look is still owed: the
	// appearance page with SKIP and CONFIRM over that character's look.
	void BeginLookChoice(const FVandrelCharacterSummary& Summary);
	// CONFIRM: the completed look through the appearance client's confirm.
	void ConfirmLookPressed();
	void HandleLookConfirmed(const FVandrelLookConfirmAnswer& Answer);
	// Ends the look choice: back to the identity page with BACK and CREATE.
	void FinishLookChoice(bool bConfirmed);
	bool IsChoosingLook() const { return bChoosingLook; }
	const FString& GetLookCharacterId() const { return LookCharacterId; }
	int32 GetLookRevision() const { return LookRevision; }

	// The capture switches (a fixed state for an unattended picture), once
	// per screen when the content catalogue has arrived and they ask for
	// something; the edit capture once the appearance catalogue is Ready.
	void ApplyCaptureSwitches();
	void ApplyEditCapture();
	// Writes the layout file of -VandrelDumpLayout=; nothing without one.
	void DumpLayout();

	// Pages.
	void ShowPage(int32 Page);
	void WirePageControls();
	UVandrelCreatorControlRelay* MakeControlRelay(FName Control, int32 Index, int32 Step);
	void RebuildSliderRows();
	void DrawOpeningLookOnce();
	void LayOutPages();
	void HandleControl(FName ControlName, int32 Index, int32 Step, float Value);
	void StandChosenLook();
	FVandrelLook BuildCurrentLook() const;

	AVandrelCreatorStage* GetStage() const { return Stage.Get(); }
	const FString& GetSide() const { return ChosenSide; }
	int32 GetChosenPeople() const { return ChosenPeople; }
	int32 GetChosenCalling() const { return ChosenCalling; }
	bool IsCatalogueReady() const { return bCatalogueReady; }
	int32 GetPage() const { return CurrentPage; }
	const FVandrelCreatorPages& GetPages() const { return Pages; }
	const FString& GetChosenBase() const { return ChosenBase; }
	const TMap<FString, FString>& GetChoices() const { return Choices; }
	const TMap<FString, float>& GetSliders() const { return Sliders; }
	int32 GetSelectedTab() const { return SelectedTab; }
	int32 GetTileOffset() const { return TileOffset; }
	int32 GetRelayCount() const { return PageRelays.Num(); }
	bool IsDragging() const { return bDragging; }

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

private:
	const FVandrelCreationOption* ChosenPeopleOption() const;
	// The name's length in UTF-16 code units (0 without the field).
	int32 TypedLength() const;
	void SetStatusText(const FText& Text);
	// The first 16 characters of the look plan the stage's dresser wears; "-"
	// without a stage or dresser.
	FString StagePlan() const;
	// The side and people of the character whose look is being chosen, when
	// the options hold them.
	void ChooseLookPeople();
	void StartDumpTimer(float Seconds);
	void StyleButton(UButton* Button, bool bChosen) const;
	void DrawChoiceRow(const TCHAR* PageWord, const FVandrelCreatorRow* Row, EVandrelCreatorRowKind Kind);
	void DrawPresetTiles();
	void DrawSliderRow(const TCHAR* PageWord, int32 RowNumber, const FVandrelCreatorSlider* Row);
	void DrawHeader(const FString& Name, const FText& Text, bool bShown);
	TArray<const FVandrelAppearancePreset*> ChosenPresets() const;
	int32 CountNumbered(const FString& Prefix, const FString& Suffix) const;
	// The widget of that name and class in this screen's tree, or null.
	template <typename T> T* FindNamed(const FString& Name) const
	{
		return WidgetTree != nullptr ? Cast<T>(WidgetTree->FindWidget(Name)) : nullptr;
	}

	TArray<FVandrelCreationOption> Peoples;
	TArray<FVandrelCreationOption> Callings;
	TArray<UVandrelCreatorControlRelay*> PageRelays;

	TArray<FVandrelCreationOption> AllPeoples;
	TArray<FVandrelCreationOption> AllCallings;
	int32 ChosenPeople = -1;
	int32 ChosenCalling = -1;
	FString ChosenSide;
	bool bCatalogueReady = false;
	bool bRequestInFlight = false;
	bool bCreated = false;
	bool bChoosingLook = false;

	// The create request.
	FString BaseUrl;
	FString IdempotencyKey;
	FString RequestFingerprint;
	int32 RequestSerial = 0;

	// The look choice; bLookFromCapture when a capture file opened it, so
	// nothing is confirmed for it.
	FString LookCharacterId;
	int32 LookRevision = 0;
	FString LookPeopleId;
	bool bLookFromCapture = false;
	FDelegateHandle ConfirmBinding;

	bool bCaptureApplied = false;
	bool bEditCaptureApplied = false;
	FTimerHandle DumpTimer;

	FVandrelCreatorPages Pages;
	int32 CurrentPage = 0;
	int32 SelectedTab = 0;
	int32 TileOffset = 0;
	FString ChosenBase;
	TMap<FString, FString> Choices;
	TMap<FString, float> Sliders;
	FString OpeningLookPeople;

	TWeakObjectPtr<AVandrelCreatorStage> Stage;
	bool bDragging = false;
	float DragLastX = 0.0f;
	// Each forward button's own style, kept the first time the Tearers restyle it.
	TMap<FString, FButtonStyle> OwnStyles;
	int32 LinesWritten = 0;
	// The controls the last ShowPage counted in the pages.
	int32 ControlsFromRows = 0;
};

namespace VandrelConsole
{
// Vandrel.Creator: the screen over World's first player controller at
// z-order 1000, taking the interface's input with the cursor shown. It has no
// shell: BACK only logs and nothing hears its events.
void ShowCreator(UWorld* World);
} // namespace VandrelConsole
