#pragma once

// The heads-up display: one widget class whose look is /Game/UI/WBP_VandrelHud.
// It is opened for the local player's controller as soon as that controller is
// the game's in a zone client, before the character's data has arrived, and
// stays up for the life of that controller. Every part of the display is a
// group of member functions of this class, split by feature over the
// VandrelHudWidget*.cpp files; construction, tick and paint run them in a
// fixed order (VandrelHudWidget.cpp). A part still to come keeps its place in
// that order as a step that does nothing yet.
//
// The HUD hears the zone only through the player controller's answer
// delegates and the player state's snapshot delegates. Every child of the
// Blueprint is optional: a step skips what it would do with a missing one.
//
// Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Fonts/SlateFontInfo.h"
#include "Internationalization/Text.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "TimerManager.h"
#include "Types/SlateEnums.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelErrorsFrame.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelPanels.h"

class AVandrelPlayerController;
class AVandrelPlayerState;
class UBorder;
class UEditableTextBox;
class UOverlay;
class UProgressBar;
class UTextBlock;
class UVerticalBox;
struct FVandrelAttackResult;
struct FVandrelBar;
struct FVandrelCastAnswer;
struct FVandrelChatAnswer;
struct FVandrelChatLine;
struct FVandrelCraftResult;
struct FVandrelEquipResult;
struct FVandrelGatherAnswer;
class UVandrelHudWidget;

namespace VandrelGatherPreview
{
// The gather preview's last step: pauses the world, keeps the band up and logs
// the ready line; nothing when the HUD is gone.
void ReportReady(TWeakObjectPtr<UVandrelHudWidget> Hud, double DistanceUu);
} // namespace VandrelGatherPreview

// The band: a status line (bone), a red errors-frame line instead of the band
// (refusal), or the second line (ash).
VANDREL_ENUM(EVandrelBandKind, uint8, Bone = 0, Refusal = 1, Ash = 2);

// One floating combat number to paint this frame, centred on Point.
struct FVandrelNumberDraw
{
	FVector2D Point = FVector2D::ZeroVector; // the viewport's pixels
	FString Text;
	FLinearColor Colour = FLinearColor::White;
};

class UVandrelHudWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelHudWidget, UUserWidget)

public:
	UVandrelHudWidget();
	~UVandrelHudWidget() override;

	// ---- Configuration, [/Script/VandrelUI.VandrelHudWidget] of Game.ini ----
	// Only ChatLinesShown has a working default; the others come from the
	// game's configuration, are warned about at construction when zero and are
	// then used as they read.
	int32 ChatLinesShown = 8;
	int32 ErrorsFrameLines = 0;
	float ErrorsFrameHoldSeconds = 0.0f;
	float ErrorsFrameFadeSeconds = 0.0f;
	float ErrorsFrameFadePower = 0.0f;
	float CooldownFlashSeconds = 0.0f;
	float CastBarHoldSeconds = 0.0f;
	float CastBarFadeSeconds = 0.0f;
	float CastBarFlashSeconds = 0.0f;
	float ZoneTitleFadeInSeconds = 0.0f;
	float ZoneTitleHoldSeconds = 0.0f;
	float ZoneTitleFadeOutSeconds = 0.0f;

	// ---- Bound children (by name; each may be missing) ----------------------
	UTextBlock* HudHealthFigures = nullptr;
	UProgressBar* HudHealthBar = nullptr;
	UBorder* ChatPanel = nullptr;
	UBorder* ChatFrame = nullptr;
	UVerticalBox* ChatLog = nullptr;
	UTextBlock* ChatLine0 = nullptr;
	UTextBlock* ChatLine1 = nullptr;
	UTextBlock* ChatLine2 = nullptr;
	UTextBlock* ChatLine3 = nullptr;
	UTextBlock* ChatLine4 = nullptr;
	UTextBlock* ChatLine5 = nullptr;
	UTextBlock* ChatLine6 = nullptr;
	UTextBlock* ChatLine7 = nullptr;
	UEditableTextBox* ChatBox = nullptr;
	UOverlay* HudStatusStack = nullptr;
	UTextBlock* HudStatusText = nullptr;
	UTextBlock* HudRefusalText = nullptr;
	UTextBlock* HudPromptText = nullptr;
	UVerticalBox* HudErrorsFrame = nullptr;
	UTextBlock* HudErrorsLine0 = nullptr;
	UTextBlock* HudErrorsLine1 = nullptr;
	UTextBlock* HudErrorsLine2 = nullptr;

	// ---- Opening and closing --------------------------------------------------

	// The HUD for Controller made from WidgetClass (UVandrelHudWidget or a class
	// derived from it), added to the viewport at z-order 0 (1 for a preview);
	// null with an Error line when either is missing or creation fails.
	static UVandrelHudWidget* OpenHud(APlayerController* Controller, UClass* WidgetClass, bool bPreview);
	// Removes the HUD from its parent, which runs its destruct.
	void CloseHud();

	// ---- Reflected, callable from Blueprints -------------------------------------

	// The band with kind Refusal when bRefusal, else Bone.
	void Announce(bool bRefusal, const FText& Message);
	// Gives the chat box the keyboard (the panel-key listener's Enter).
	void FocusChatBox();
	// The panel open over the HUD; None until the panels come.
	EVandrelPanel GetOpenPanel() const;

	// ---- The band ------------------------------------------------------------------

	void ShowBand(EVandrelBandKind Kind, const FText& Text);
	// Empties both band lines and collapses them (each only when bound).
	void ClearBand();

	// ---- The errors frame (VandrelHudWidgetErrors.cpp) -----------------------------

	// A red line unless bYellow; empty text does nothing at all.
	void AddErrorLine(bool bYellow, const FText& Text);
	// A red line on the HUD of Widget's player: true when the line was handed
	// to a HUD in the viewport, false when any link is missing.
	static bool ShowErrorFromWidget(UWidget* Widget, const FText& Text);
	void BuildErrorsFrame();
	void AdvanceErrorsFrame(float DeltaSeconds);
	void AnnounceJournalNews(const FVandrelJournalSnapshot& Journal);

	// ---- Chat (VandrelHudWidgetChat.cpp) --------------------------------------------

	void RedrawChatLog();
	void ReturnChatKeyboard();

	// ---- The fallen line and the gather prompt ---------------------------------------

	void RefreshFallenLine();
	void RefreshGatherPrompt();
	// The gather capture preview's staging, run from the prompt's pass.
	void StageGatherPreview();
	// The item's display name from the content bundle, else the id itself.
	FText ItemDisplayText(FName ItemId) const;

	// ---- Subscriptions ----------------------------------------------------------------

	void BindAnswerSeams();
	void UnbindAnswerSeams();
	// The owning player as the game's controller, else null.
	AVandrelPlayerController* GetVandrelController() const;

	// Rebuilds this frame's list of floating combat numbers from combat
	// feedback's live numbers: each drawn one projected through the owning
	// player, moved by its lane and rise, in the taken or dealt ink at the
	// number's opacity. The number font (the health figures' font at the
	// feedback's size, outlined) is taken the first time there are numbers.
	void CollectDamageNumbers();

	// ---- Reflected handlers, bound by name ---------------------------------------------

	void HandleCraftStarted(FName RecipeId, int32 CraftTimeMs);
	void HandleCraftAnswered(const FVandrelCraftResult& Result);
	void HandleAttackAnswered(const FVandrelAttackResult& Result);
	void HandleChatLine(const FVandrelChatLine& Line);
	void HandleChatAnswered(const FVandrelChatAnswer& Answer);
	void HandleCastAnswered(const FVandrelCastAnswer& Answer);
	void HandleGatherAnswered(const FVandrelGatherAnswer& Answer);
	void HandleEquipAnswered(const FVandrelEquipResult& Result);
	void HandleBarChanged(const FVandrelBar& Bar);
	void HandleJournalChanged(const FVandrelJournalSnapshot& Journal);
	void HandleChatCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	void HandleChatTextChanged(const FText& Text);

	// ---- Read-only state ----------------------------------------------------------------

	bool IsPreview() const { return bPreview; }
	const TArray<FVandrelErrorLine>& GetErrorLines() const { return ErrorLines; }
	double GetErrorsClock() const { return ErrorsClock; }
	const FString& GetLastPrompt() const { return LastPrompt; }
	const FString& GetLastChatLine() const { return LastChatLine; }
	const TArray<FVandrelNumberDraw>& GetNumberDraws() const { return NumberDraws; }

	// A Blueprint of the HUD reads the HUD's own section, as the class does.
	void PostInitProperties() override;

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                  const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
	                  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
	void WarnTimedKeysReadZero() const;
	void RedrawErrorsFrame();
	// The frames' share of construction: the journal's subscription.
	void ConstructFrames();
	// The gather capture preview, read on the first prompt pass.
	void ParseGatherPreview();
	// One judgement of the prompt, written when it changed.
	void JudgeGatherPrompt();
	friend void VandrelGatherPreview::ReportReady(TWeakObjectPtr<UVandrelHudWidget> Hud, double DistanceUu);

	// The core's own state.
	bool bPreview = false;
	FTimerHandle BandTimer;
	TWeakObjectPtr<AVandrelPlayerController> BoundController;
	TWeakObjectPtr<AVandrelPlayerState> BoundPlayerState;
	bool bJournalAndExperienceBound = false;
	double FramesClock = 0.0;
	bool bNumberFontTaken = false;
	FSlateFontInfo NumberFont;
	TArray<FVandrelNumberDraw> NumberDraws;

	// The errors frame.
	UTextBlock* ErrorBlocks[3] = {nullptr, nullptr, nullptr};
	TArray<FVandrelErrorLine> ErrorLines;
	double ErrorsClock = 0.0;
	bool bErrorsHeld = false;
	FVandrelJournalSnapshot JournalBaseline;

	// Chat.
	UTextBlock* ChatLineBlocks[8] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
	FString LastChatLine;

	// The gather prompt.
	double NextPromptCheck = 0.0;
	FString LastPrompt;
	bool bGatherPreviewParsed = false;
	FString GatherPreviewStage; // prompt, gathered or press; empty without the switch
	bool bGatherPreviewStood = false;
	bool bGatherPreviewDone = false;
	double GatherPreviewStartTime = 0.0;
	uint64 GatherPreviewStartFrame = 0;
	FTimerHandle GatherPreviewTimer;

	// The fallen line.
	bool bFallenShown = false;
	double FallTime = 0.0;
	FString LastFallenText;
};
