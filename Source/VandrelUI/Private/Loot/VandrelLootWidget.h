#pragma once

// The loot window: what one dead creature's body holds for this character.
// It opens on the zone's answer to opening the body, unseen (opacity 0) until
// the frame rule shows it; then it is placed with its first row's picture
// under the pointer. One row per drawn roll (Ready or Taking); a click sends
// one take, TAKE ALL, E or a Shift-click every takeable roll. While rolls are
// still being drawn it re-asks the zone once a second, up to 30 times; it
// closes itself when the body goes, the player walks past the reach, a
// body-ending refusal arrives or nothing is left, and on its X or Escape.
// The decisions are VandrelLootWindow's; the sentences VandrelRefusalWords'.
// Its look is /Game/UI/WBP_VandrelLoot; every child is optional. A closed
// window is never reopened: a new answer opens a new window.
// Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Internationalization/Text.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelLootAnswer.h"
#include "VandrelLootWindow.h"

class AVandrelCreature;
class AVandrelPlayerController;
class APlayerController;
class UBorder;
class UButton;
class UImage;
class UScrollBox;
class USizeBox;
class UTextBlock;
class UTexture2D;
class UVerticalBox;
class UVandrelContentClient;
class UVandrelLootHandle;
struct FVandrelItem;

// The capture stages a preview window stubs its answer for.
VANDREL_ENUM(EVandrelLootPreviewState, uint8, Deer = 0, Wolf = 1, Boss = 2, Taking = 3, BagFull = 4,
             Taken = 5, Nothing = 6, Rolling = 7, WalkAway = 8);

namespace VandrelLootClick
{
// Answers whether the player's last Shift right click armed a take-everything
// for a body (and disarms it).
using FConsumer = TFunction<bool(APlayerController*, AVandrelCreature*)>;
// Stands another consumer in for the world click (a test arms one directly);
// an empty one gives the world click back.
void SetConsumer(FConsumer Consumer);
// The installed consumer's answer for Corpse, else the world click's
// (`UVandrelWorldClick::ConsumeTakeEverything`).
bool ConsumeTakeEverything(APlayerController* Controller, AVandrelCreature* Corpse);
} // namespace VandrelLootClick

class UVandrelLootWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelLootWidget, UUserWidget)

public:
	UVandrelLootWidget();

	// A new window for Answer, added at z-order 900 unseen, then judged by the
	// frame rule (which may close it at once); null (logged) without a
	// controller, a Blueprint class or a widget. A preview stubs Stage's answer.
	static UVandrelLootWidget* OpenLoot(APlayerController* Controller, const FVandrelLootAnswer& Answer,
	                                    bool bInPreview, EVandrelLootPreviewState Stage);
	// The stage's stubbed answer (no body, 120 s left, attempt 1).
	static FVandrelLootAnswer BuildPreviewAnswer(EVandrelLootPreviewState Stage);

	// Closes the window once; later clicks, keys, ticks and answers do nothing.
	void CloseLoot();
	// A row click (Index into the rows); Shift takes everything.
	void TakeRow(int32 Index, bool bShift);
	void HandleTakeAllClicked();
	void HandleCloseClicked();
	void HandleContentReady(int32 ContentVersion);
	void HandleLootAnswered(const FVandrelLootAnswer& Answer);
	// A preview claims answers naming no body; a live window those naming its body.
	bool IsAnswerForThisBody(const FVandrelLootAnswer& Answer) const;
	// The walk-away judgement on these facts; closes the window and answers
	// true on BodyGone or WalkedAway.
	bool CloseIfWalkedAway(bool bBodyExists, bool bBodyDead, bool bPawnExists, bool bReachKnown,
	                       double Distance, double Reach);

	// From the rows' handles.
	void NoteHovered(int32 Index);
	void NoteUnhovered(int32 Index);

	// ---- Read-only state, for the display and the tests ----
	bool IsOpen() const { return bOpen; }
	bool IsClosing() const { return bClosing; }
	bool IsRevealed() const { return bRevealed; }
	bool IsPlaced() const { return bPlaced; }
	bool IsPreview() const { return bPreview; }
	bool TakesEverything() const { return bShiftTakeAll; }
	FName GetCreatureId() const { return CreatureId; }
	AVandrelCreature* GetBody() const { return Body.Get(); }
	const TArray<FVandrelLootRow>& GetRows() const { return Rows; }
	const TSet<int64>& GetPendingRolls() const { return PendingRolls; }
	int32 GetReaskCount() const { return ReaskCount; }
	const FText& GetLastOutcome() const { return LastOutcome; }
	EVandrelLootPreviewState GetPreviewStage() const { return PreviewStage; }
	const TArray<UVandrelLootHandle*>& GetRowHandles() const { return RowHandles; }
	const TArray<UWidget*>& GetRowHolders() const { return RowHolders; }
	UVandrelItemTooltipWidget* GetTooltip() const { return Tooltip.Get(); }
	int32 GetTooltipRow() const { return TooltipRow; }
	const FVector2D& GetPointer() const { return Pointer; }

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	bool NativeSupportsKeyboardFocus() const override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

	// The rule steps (the frame rule and its helpers).
	void AdoptAnswer(const FVandrelLootAnswer& Answer);
	void ApplyFrameRule();
	void DrawRows();
	void RevealFrame();
	void PlaceUnderPointer();
	void SendTake(int64 RollId);
	void ShowOutcome(bool bRefusal, const FText& Text);
	void ClearOutcomeLines();
	void SayThroughHud(int32 Kind, const FText& Text);
	void ShowRowTooltip(int32 Index);
	void CollapseTooltip();
	void TickLive();
	void TickPreview(float DeltaSeconds);
	// Item is null for an item the bundle does not hold; Picture null draws initials.
	UWidget* MakeIconCell(const FVandrelItem* Item, UTexture2D* Picture, const FLinearColor* Tier);
	UTextBlock* CloneText(const UTextBlock* Template, const FText& Text);
	const UVandrelContentClient* Content() const;

	// ---- Bound children ----
	UBorder* LootCard = nullptr;
	UTextBlock* LootTitle = nullptr;
	UButton* LootCloseButton = nullptr;
	UTextBlock* LootCloseButtonLabel = nullptr;
	UScrollBox* LootScroll = nullptr;
	UVerticalBox* LootList = nullptr;
	UButton* LootRowTemplate = nullptr;
	USizeBox* LootRowTemplateSize = nullptr;
	USizeBox* LootIconTemplate = nullptr;
	UBorder* LootIconTemplateFrame = nullptr;
	UBorder* LootIconTemplateGround = nullptr;
	UImage* LootIconTemplateImage = nullptr;
	UTextBlock* LootInitialTemplate = nullptr;
	UTextBlock* LootNameTemplate = nullptr;
	UTextBlock* LootNameDimTemplate = nullptr;
	UTextBlock* LootQuantityTemplate = nullptr;
	USizeBox* LootQuantityTemplateSize = nullptr;
	UTextBlock* LootStateTemplate = nullptr;
	USizeBox* LootStateTemplateSize = nullptr;
	USizeBox* StatusRow = nullptr;
	UTextBlock* OutcomeText = nullptr;
	UTextBlock* RefusalText = nullptr;
	UButton* TakeAllButton = nullptr;
	UTextBlock* TakeAllButtonLabel = nullptr;

private:
	TArray<UVandrelLootHandle*> RowHandles;
	TArray<UWidget*> RowHolders;
	TSubclassOf<UVandrelItemTooltipWidget> TooltipClass;
	// Weak: the card is the controller's, made after this window, so at exit it
	// goes first, and the window's destruction must not reach it.
	TWeakObjectPtr<UVandrelItemTooltipWidget> Tooltip;

	TWeakObjectPtr<AVandrelCreature> Body;
	FName CreatureId;
	TArray<FVandrelLootRow> Rows;
	TSet<int64> PendingRolls;
	TSet<int32> SeenAttempts;
	FText LastOutcome;
	FVector2D Pointer = FVector2D(0.0, 0.0);
	ESlateVisibility SavedVisibility = ESlateVisibility::SelfHitTestInvisible;
	int32 HoverRow = -1;
	double HoverStart = 0.0;
	int32 TooltipRow = -1;
	double LastReask = 0.0;
	int32 ReaskCount = 0;
	int32 FramesSinceReveal = 0;
	EVandrelLootPreviewState PreviewStage = EVandrelLootPreviewState::Boss;
	int32 PreviewFrames = 0;
	double PreviewWalkDistance = 0.0;
	double PreviewSettleTime = 0.0;
	bool bPreviewWalking = false;
	bool bCursorWasShown = false;
	bool bWasInCursorMode = false;
	bool bOpen = false;
	bool bPreview = false;
	bool bClosing = false;
	bool bRevealed = false;
	bool bPlaced = false;
	bool bShiftTakeAll = false;
	bool bReasked = false;
	TWeakObjectPtr<AVandrelPlayerController> BoundController;
	TWeakObjectPtr<UVandrelContentClient> BoundContentClient;
};
