#pragma once

// The conversation frame: what the player reads after pressing a person. The
// person's name and line, any lead lines and question, and up to eight
// numbered rows (the quests the person offers, takes back or follows, the
// counter, the question's options, Goodbye last). A quest row turns the frame
// into that quest's page (its summary and steps, the steps still wanted, or
// what it pays) with ACCEPT, CONTINUE or COMPLETE QUEST and DECLINE or
// CANCEL; the counter row opens the vendor counter beside the frame. It never
// asks the zone for a conversation: the display's talk card opens it and
// hands it every answer (ShowAnswer); picks go back through the controller's
// talk calls. Goodbye, Escape, walking past the reach and dying close it.
// Previews stage fixed answers on the menu map; nothing of theirs reaches a
// zone. Its look is /Game/UI/WBP_VandrelTalk; every child is optional. A
// closed frame is never reused. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelQuestFrame.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTalkFrameRows.h"

class APlayerController;
class AVandrelPlayerState;
class UBorder;
class UButton;
class UImage;
class UScrollBox;
class USizeBox;
class UTextBlock;
class UVerticalBox;
class UVandrelContentClient;
class UVandrelHudWidget;
class UVandrelRewardTiles;
class UVandrelTalkWidget;
class UVandrelVendorWidget;
class UWrapBox;

// The status line's three kinds, each on its own text block.
VANDREL_ENUM(EVandrelTalkStatus, uint8, Quiet = 0, Outcome = 1, Refusal = 2);

// What a frame stages instead of a zone's answer. A preview never closes by
// distance or death; at most one staging is kept (an option first, then
// turnin, talk, progress, completed).
struct FVandrelTalkPreviewFlags
{
	bool bPreview = false;
	// -1 none; 0 the choice before any pick; N the choice after picking option N.
	int32 Option = -1;
	bool bTurnIn = false;
	bool bTalk = false;
	bool bProgress = false;
	bool bCompleted = false;
};

// One row slot's click relay.
class UVandrelTalkRowHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelTalkRowHandle, UObject)

public:
	UVandrelTalkRowHandle() = default;

	UVandrelTalkWidget* Owner = nullptr;
	int32 Row = -1;

	void HandleClicked();
};

class UVandrelTalkWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelTalkWidget, UUserWidget)

public:
	UVandrelTalkWidget() = default;

	static const TCHAR* const ClassPath;
	static constexpr int32 ZOrder = 1000;
	static constexpr int32 RowSlots = 8;

	// A new frame at z-order 1000 with the keys on it, or null (logged)
	// without a controller, a Blueprint class or a widget. Hud may be null.
	static UVandrelTalkWidget* OpenTalk(APlayerController* Controller, UVandrelHudWidget* Hud,
	                                    const FVandrelTalkPreviewFlags& Flags);

	// Takes in a zone's answer: a refusal only shows its words on the refusal
	// line; anything else replaces the conversation.
	void ShowAnswer(const FVandrelTalkAnswer& Answer);
	// Closes with no reason.
	void CloseTalkFrame();
	// Closes once: the counter it opened, the reward card, the viewport, the
	// input found at opening; the person's farewell on the band unless quiet.
	void CloseConversation(bool bQuiet = false);
	// Acts on row slot Row as its click does; a slot not drawn does nothing.
	void ClickRow(int32 Row);
	void SendChoice(int32 OptionIndex);
	void OpenCounter();
	void CheckWalkAway();
	void ShowQuestPage(int32 EntryIndex, bool bFromList);
	void DrawQuestPage();
	void DrawButtons();
	void SendTalkAct(EVandrelTalkAct Act);
	bool StageChoicePreview();
	bool StageQuestPreview();

	void HandleActClicked();
	void HandleDeclineClicked();
	void HandleJournalChanged(const FVandrelJournalSnapshot& Journal);
	void HandlePreviewContentReady(int32 ContentVersion);

	void SetStatus(EVandrelTalkStatus Kind, const FText& Text);

	// ---- Read-only state, for the display and the tests ----
	bool IsOpen() const { return bOpen; }
	bool IsAnswered() const { return bAnswered; }
	bool IsPreview() const { return Flags.bPreview; }
	bool IsCounterRequested() const { return bCounterRequested; }
	bool IsCounterRowLit() const { return bCounterRowLit; }
	bool IsFromList() const { return bFromList; }
	// 0 nothing drawn yet, 1 the list, 2 a quest page, 3 the completed view.
	int32 GetView() const { return View; }
	EVandrelQuestFramePage GetPageKind() const { return PageKind; }
	const FVandrelTalkAnswer& GetShownAnswer() const { return ShownAnswer; }
	const FVandrelTalkAnswer& GetPageAnswer() const { return PageAnswer; }
	const FVandrelJournalSnapshot& GetJournal() const { return Journal; }
	const TArray<FVandrelTalkRow>& GetRows() const { return Rows; }
	const TArray<UVandrelTalkRowHandle*>& GetRowHandles() const { return RowHandles; }
	UVandrelRewardTiles* GetRewardTiles() const { return RewardTiles; }
	int32 GetRewardTileCount() const { return RewardTileCount; }
	UVandrelHudWidget* GetHud() const;
	float GetCloseMarginUu() const { return CloseMarginUu; }
	// The rows as the log and the previews word them: "1. What the Tide Left | 2. Goodbye.".
	FString DescribeRows() const;

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	bool NativeSupportsKeyboardFocus() const override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

	void BindChildren();
	void ShowList();
	void DrawRows();
	void ShowLine(const FString& Line, const FString& QuestName);
	void TakeFocus();
	void ShowActAnswer();
	void TickCounterLight();
	// The display's (or the preview's own) counter open on VendorId, or null.
	UVandrelVendorWidget* OpenCounterWidget(FName VendorId) const;
	void PlaceCounter(UVandrelVendorWidget* Counter);
	bool WaitForBundle(bool bQuest);
	const UVandrelContentClient* Content() const;
	UVandrelContentClient* MutableContent() const;
	FString ControllerName() const;

	// ---- Bound children ----
	UBorder* TalkCard = nullptr;
	UWidget* TalkPortrait = nullptr;
	UTextBlock* TalkTitle = nullptr;
	UTextBlock* TalkName = nullptr;
	UScrollBox* TalkScroll = nullptr;
	UTextBlock* TalkQuestName = nullptr;
	UTextBlock* TalkLeadLine = nullptr;
	UTextBlock* TalkLine = nullptr;
	UTextBlock* ChoicePrompt = nullptr;
	UVerticalBox* TalkRows = nullptr;
	UButton* TalkRowButtons[RowSlots] = {};
	UTextBlock* TalkRowNumbers[RowSlots] = {};
	UTextBlock* TalkRowWords[RowSlots] = {};
	UTextBlock* TalkRowGlyphs[RowSlots] = {};
	UTextBlock* TalkRowMarkGold[RowSlots] = {};
	UTextBlock* TalkRowMarkGrey[RowSlots] = {};
	UTextBlock* TalkRowMarkBlue[RowSlots] = {};
	UWidget* TalkRowLit[RowSlots] = {};
	USizeBox* StatusRow = nullptr;
	UTextBlock* StatusQuietText = nullptr;
	UTextBlock* StatusOutcomeText = nullptr;
	UTextBlock* StatusRefusalText = nullptr;
	UWidget* QuestObjectivesPanel = nullptr;
	UTextBlock* QuestObjectivesText = nullptr;
	UTextBlock* QuestStepsText = nullptr;
	UWidget* QuestProgressPanel = nullptr;
	UTextBlock* QuestProgressText = nullptr;
	UWidget* QuestRewardsPanel = nullptr;
	UTextBlock* QuestMoneyText = nullptr;
	UTextBlock* QuestExperienceText = nullptr;
	UWrapBox* QuestRewardItems = nullptr;
	UWidget* TalkButtons = nullptr;
	UButton* AcceptButton = nullptr;
	UTextBlock* AcceptButtonLabel = nullptr;
	UButton* DeclineButton = nullptr;
	UTextBlock* DeclineButtonLabel = nullptr;
	UButton* RewardTileTemplate = nullptr;
	USizeBox* RewardTileTemplateSize = nullptr;
	USizeBox* RewardIconTemplate = nullptr;
	UBorder* RewardIconTemplateFrame = nullptr;
	UBorder* RewardIconTemplateGround = nullptr;
	UImage* RewardIconTemplateImage = nullptr;
	UTextBlock* RewardInitialTemplate = nullptr;
	UTextBlock* RewardNameTemplate = nullptr;

	TArray<UVandrelTalkRowHandle*> RowHandles;
	UVandrelRewardTiles* RewardTiles = nullptr;

	// How far past the zone's talk reach (uu) the pawn may walk before the frame closes.
	float CloseMarginUu = 0.0f;

private:
	FVandrelTalkAnswer ShownAnswer;
	FVandrelTalkAnswer PageAnswer;
	FVandrelJournalSnapshot Journal;
	TArray<FVandrelTalkRow> Rows;
	int32 View = 0;
	EVandrelQuestFramePage PageKind = EVandrelQuestFramePage::None;
	int32 RewardTileCount = 0;
	FVandrelTalkPreviewFlags Flags;
	bool bOpen = false;
	bool bAnswered = false;
	bool bFromList = false;
	bool bCounterRequested = false;
	bool bCounterRowLit = false;
	bool bReachWarned = false;
	bool bJournalBound = false;
	bool bQuestPreviewWaiting = false;
	bool bChoicePreviewWaiting = false;
	bool bCursorWasShown = false;
	bool bWasInCursorMode = false;
	TWeakObjectPtr<UVandrelHudWidget> Hud;
	TWeakObjectPtr<AVandrelPlayerState> JournalSource;
	TWeakObjectPtr<UVandrelContentClient> PreviewContent;
	// The counter a preview opened by itself (no display to host it).
	TWeakObjectPtr<UVandrelVendorWidget> PreviewCounter;
	// The vendor of the counter this frame opened: a later answer (an act's
	// answer names no counter) leaves it the frame's to light and to close.
	FName CounterVendorId;
};
