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
#include "Components/SlateWrapperTypes.h"
#include "Containers/Array.h"
#include "Containers/ArrayView.h"
#include "Containers/Map.h"
#include "Delegates/DelegateHandle.h"
#include "Fonts/SlateFontInfo.h"
#include "Internationalization/Text.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Styling/SlateColor.h"
#include "Templates/Function.h"
#include "TimerManager.h"
#include "Types/SlateEnums.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelBar.h"
#include "VandrelChatRecords.h"
#include "VandrelContentClient.h"
#include "VandrelErrorsFrame.h"
#include "VandrelExperience.h"
#include "VandrelHudBar.h"
#include "VandrelHudCastBar.h"
#include "VandrelHudPanePreview.h"
#include "VandrelHudPreview.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelLootAnswer.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPanels.h"
#include "VandrelQuestMark.h"
#include "VandrelZoneFacts.h"

class AVandrelPlayerController;
class AVandrelPlayerState;
class UBorder;
class UButton;
class UMaterialInstanceDynamic;
class UEditableTextBox;
class UHorizontalBox;
class UImage;
class UOverlay;
class UProgressBar;
class UTextBlock;
class UVerticalBox;
class UWidget;
class UVandrelCharacterWidget;
class UVandrelTickMark;
class UVandrelLootWidget;
class UVandrelVendorWidget;
struct FVandrelAttackResult;
struct FVandrelBar;
struct FVandrelCastAnswer;
struct FVandrelChatAnswer;
struct FVandrelChatLine;
struct FVandrelCraftResult;
struct FVandrelEquipResult;
struct FVandrelGatherAnswer;
struct FVandrelTalkAnswer;
class AActor;
class APawn;
class UTexture2D;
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

// One action-bar tile: its bound children (each may be missing), its swipe's
// material instance and the values last written to it.
struct FVandrelHudSlotTile
{
	UButton* Button = nullptr;
	UImage* Icon = nullptr;
	UTextBlock* Initial = nullptr;
	UImage* Swipe = nullptr;
	UMaterialInstanceDynamic* SwipeMaterial = nullptr;
	UTextBlock* Seconds = nullptr;
	UTextBlock* Key = nullptr;
	UImage* Hover = nullptr;
	int32 FillPercent = 0;
	int32 PercentDrawn = 0;   // thousandths
	int32 FlashDrawn = 0;     // hundredths
	int32 CountdownDrawn = 0; // whole seconds
	bool bTinted = false;
	uint8 Highlight = 0; // 0 at rest, 1 hovered, 2 pushed
	int64 LastRemainingMs = 0;
	double FlashStartedAt = -1.0;
};

// A dot on the minimap, in disc units from the disc's centre.
struct FVandrelMinimapMark
{
	FVector2D Position = FVector2D::ZeroVector;
	bool bOtherPlayer = false;
};

// A quest glyph over a person on the minimap.
struct FVandrelMinimapGlyph
{
	FVector2D Position = FVector2D::ZeroVector;
	FString Glyph;
	FLinearColor Ink = FLinearColor::White;
};

// A person handed to the minimap's placement: its id and ground position.
struct FVandrelMinimapPerson
{
	FName NpcId;
	double X = 0.0;
	double Y = 0.0;
};

// One quest tracker row's widgets, found by name (each may be missing).
struct FVandrelHudTrackerRow
{
	UWidget* Row = nullptr;
	UTextBlock* Name = nullptr;
	UTextBlock* Step = nullptr;
	UButton* Button = nullptr;
	UTextBlock* Mark = nullptr;
	UVerticalBox* Steps = nullptr;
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
	UOverlay* HudCastBar = nullptr;
	UProgressBar* HudCastBarFill = nullptr;
	UTextBlock* HudCastText = nullptr;
	UTextBlock* HudCastTime = nullptr;
	UImage* HudCastFlash = nullptr;
	UHorizontalBox* HudBarRow = nullptr;
	UOverlay* HudResourceStack = nullptr;
	UProgressBar* HudResourceBar = nullptr;
	UTextBlock* HudResourceFigures = nullptr;
	UVerticalBox* HudCentre = nullptr;
	UHorizontalBox* HudToolbar = nullptr;
	UButton* HudSlot0Button = nullptr;
	UImage* HudSlot0Icon = nullptr;
	UTextBlock* HudSlot0Initial = nullptr;
	UImage* HudSlot0Swipe = nullptr;
	UTextBlock* HudSlot0Seconds = nullptr;
	UTextBlock* HudSlot0Key = nullptr;
	UImage* HudSlot0Hover = nullptr;
	UButton* HudSlot1Button = nullptr;
	UImage* HudSlot1Icon = nullptr;
	UTextBlock* HudSlot1Initial = nullptr;
	UImage* HudSlot1Swipe = nullptr;
	UTextBlock* HudSlot1Seconds = nullptr;
	UTextBlock* HudSlot1Key = nullptr;
	UImage* HudSlot1Hover = nullptr;
	UButton* HudSlot2Button = nullptr;
	UImage* HudSlot2Icon = nullptr;
	UTextBlock* HudSlot2Initial = nullptr;
	UImage* HudSlot2Swipe = nullptr;
	UTextBlock* HudSlot2Seconds = nullptr;
	UTextBlock* HudSlot2Key = nullptr;
	UImage* HudSlot2Hover = nullptr;
	UButton* HudSlot3Button = nullptr;
	UImage* HudSlot3Icon = nullptr;
	UTextBlock* HudSlot3Initial = nullptr;
	UImage* HudSlot3Swipe = nullptr;
	UTextBlock* HudSlot3Seconds = nullptr;
	UTextBlock* HudSlot3Key = nullptr;
	UImage* HudSlot3Hover = nullptr;
	UButton* HudSlot4Button = nullptr;
	UImage* HudSlot4Icon = nullptr;
	UTextBlock* HudSlot4Initial = nullptr;
	UImage* HudSlot4Swipe = nullptr;
	UTextBlock* HudSlot4Seconds = nullptr;
	UTextBlock* HudSlot4Key = nullptr;
	UImage* HudSlot4Hover = nullptr;
	UButton* HudSlot5Button = nullptr;
	UImage* HudSlot5Icon = nullptr;
	UTextBlock* HudSlot5Initial = nullptr;
	UImage* HudSlot5Swipe = nullptr;
	UTextBlock* HudSlot5Seconds = nullptr;
	UTextBlock* HudSlot5Key = nullptr;
	UImage* HudSlot5Hover = nullptr;
	UButton* HudSlot6Button = nullptr;
	UImage* HudSlot6Icon = nullptr;
	UTextBlock* HudSlot6Initial = nullptr;
	UImage* HudSlot6Swipe = nullptr;
	UTextBlock* HudSlot6Seconds = nullptr;
	UTextBlock* HudSlot6Key = nullptr;
	UImage* HudSlot6Hover = nullptr;
	UButton* HudSlot7Button = nullptr;
	UImage* HudSlot7Icon = nullptr;
	UTextBlock* HudSlot7Initial = nullptr;
	UImage* HudSlot7Swipe = nullptr;
	UTextBlock* HudSlot7Seconds = nullptr;
	UTextBlock* HudSlot7Key = nullptr;
	UImage* HudSlot7Hover = nullptr;
	UButton* HudSlot8Button = nullptr;
	UImage* HudSlot8Icon = nullptr;
	UTextBlock* HudSlot8Initial = nullptr;
	UImage* HudSlot8Swipe = nullptr;
	UTextBlock* HudSlot8Seconds = nullptr;
	UTextBlock* HudSlot8Key = nullptr;
	UImage* HudSlot8Hover = nullptr;
	UButton* HudSlot9Button = nullptr;
	UImage* HudSlot9Icon = nullptr;
	UTextBlock* HudSlot9Initial = nullptr;
	UImage* HudSlot9Swipe = nullptr;
	UTextBlock* HudSlot9Seconds = nullptr;
	UTextBlock* HudSlot9Key = nullptr;
	UImage* HudSlot9Hover = nullptr;
	UButton* HudSlot10Button = nullptr;
	UImage* HudSlot10Icon = nullptr;
	UTextBlock* HudSlot10Initial = nullptr;
	UImage* HudSlot10Swipe = nullptr;
	UTextBlock* HudSlot10Seconds = nullptr;
	UTextBlock* HudSlot10Key = nullptr;
	UImage* HudSlot10Hover = nullptr;
	UButton* HudSlot11Button = nullptr;
	UImage* HudSlot11Icon = nullptr;
	UTextBlock* HudSlot11Initial = nullptr;
	UImage* HudSlot11Swipe = nullptr;
	UTextBlock* HudSlot11Seconds = nullptr;
	UTextBlock* HudSlot11Key = nullptr;
	UImage* HudSlot11Hover = nullptr;
	UButton* ToolbarBagButton = nullptr;
	UButton* ToolbarCraftingButton = nullptr;
	UButton* ToolbarWeaveButton = nullptr;
	UButton* ToolbarJournalButton = nullptr;
	UButton* ToolbarCharacterButton = nullptr;
	UButton* ToolbarMapButton = nullptr;
	UButton* ToolbarGuildButton = nullptr;
	UButton* ToolbarSettingsButton = nullptr;
	UButton* ToolbarMenuButton = nullptr;
	// The quest tracker's and the minimap's (VandrelHudWidgetTracker.cpp,
	// VandrelHudWidgetMinimap.cpp).
	UVerticalBox* HudTracker = nullptr;
	UVandrelTickMark* HudTrackerTickTemplate = nullptr;
	UImage* HudMinimapDisc = nullptr;
	// The frames and the target frame.
	UBorder* HudPlate = nullptr;
	UImage* HudPortrait = nullptr;
	UTextBlock* HudName = nullptr;
	UTextBlock* HudLevel = nullptr;
	UOverlay* HudXpStack = nullptr;
	UProgressBar* HudXpBar = nullptr;
	UTextBlock* HudXpFigures = nullptr;
	UBorder* HudZoneTitle = nullptr;
	UTextBlock* HudZoneTitleName = nullptr;
	UTextBlock* HudZoneTitleBand = nullptr;
	UTextBlock* ToolbarBagKey = nullptr;
	UTextBlock* ToolbarCraftingKey = nullptr;
	UTextBlock* ToolbarWeaveKey = nullptr;
	UTextBlock* ToolbarJournalKey = nullptr;
	UTextBlock* ToolbarCharacterKey = nullptr;
	UTextBlock* ToolbarMapKey = nullptr;
	UTextBlock* ToolbarGuildKey = nullptr;
	UTextBlock* ToolbarSettingsKey = nullptr;
	UTextBlock* ToolbarMenuKey = nullptr;
	UBorder* HudTargetPlate = nullptr;
	UTextBlock* HudTargetName = nullptr;
	UTextBlock* HudTargetLevel = nullptr;
	UProgressBar* HudTargetHealthBar = nullptr;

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
	// The panel open over the HUD: crafting while its presenter's window is
	// up, else the recorded panel while its window is in the viewport, else None.
	EVandrelPanel GetOpenPanel() const;

	// ---- Panels and the toolbar (VandrelHudWidgetPanels.cpp) ---------------------

	// The one way to ask for a panel: decides, logs the decision, closes and
	// opens the windows and words a refusal in the errors frame.
	EVandrelPanelToggleOutcome TogglePanel(EVandrelPanel Panel, bool bFromEscape);
	bool IsPanelAvailable(EVandrelPanel Panel) const;
	// Opens one panel and records it (crafting is its presenter's to track).
	bool OpenPanel(EVandrelPanel Panel);
	// A preview's -VandrelHudPanel=: Map or Journal toggles that panel.
	void OpenPreviewPanel();
	// The counter of VendorId; a None id opens nothing.
	EVandrelPanelToggleOutcome OpenVendor(FName VendorId);
	// The loot window for a zone's accepted open.
	EVandrelPanelToggleOutcome ShowLootAnswer(const FVandrelLootAnswer& Answer);
	// The character pane's share of a panel request; true when it consumed it.
	bool RoutePaneRequest(EVandrelPanel Panel, bool bFromEscape);
	// The disc's click: the left button toggles the map, any other is unhandled.
	FEventReply HandleMinimapPressed(FGeometry Geometry, const FPointerEvent& Event);
	void HandleBagClicked() { TogglePanel(EVandrelPanel::Bag, false); }
	void HandleCraftingClicked() { TogglePanel(EVandrelPanel::Crafting, false); }
	void HandleWeaveClicked() { TogglePanel(EVandrelPanel::Weave, false); }
	void HandleJournalClicked() { TogglePanel(EVandrelPanel::Journal, false); }
	void HandleMapClicked() { TogglePanel(EVandrelPanel::Map, false); }
	void HandleGuildClicked() { TogglePanel(EVandrelPanel::Guild, false); }
	void HandleSettingsClicked() { TogglePanel(EVandrelPanel::Settings, false); }
	void HandleMenuClicked() { TogglePanel(EVandrelPanel::Pause, false); }
	// Closes the open panel of that kind; false (the record kept) when the
	// recorded window is missing or of another class.
	bool CloseOpenPanel(EVandrelPanel Panel);
	// The recorded window while it is in the viewport.
	UUserWidget* GetOpenPanelWidget() const;
	// The loot window (not closing) and the counter while they are the open panel.
	UVandrelLootWidget* GetOpenLoot() const;
	UVandrelVendorWidget* GetOpenVendor() const;
	// Whether the open loot window shows the body Answer is for.
	bool IsAnswerForOpenLoot(const FVandrelLootAnswer& Answer) const;
	// The conversation frame while it is in the viewport.
	UUserWidget* GetOpenTalk() const;
	void SetTalkFrame(UUserWidget* Frame) { TalkFrame = Frame; }
	bool IsLootAnswerHeld() const { return bLootAnswerHeld; }
	FName GetPendingVendorId() const { return PendingVendorId; }

	// ---- The quest tracker (VandrelHudWidgetTracker.cpp) ----------------------------

	// Copies Journal and redraws the four rows from it and the quest-log state.
	void RefreshTracker(const FVandrelJournalSnapshot& Journal);
	// A plain click opens the row's quest on the map; a Shift-click untracks it.
	void ClickTrackerRow(int32 Row);
	void HandleTracker0Clicked() { ClickTrackerRow(0); }
	void HandleTracker1Clicked() { ClickTrackerRow(1); }
	void HandleTracker2Clicked() { ClickTrackerRow(2); }
	void HandleTracker3Clicked() { ClickTrackerRow(3); }
	void OpenTrackedQuest(FName QuestId);
	// The character the untracked list is kept for: "preview" on a preview.
	FString GetQuestLogKey() const;
	FName GetTrackedQuestId(int32 Row) const
	{
		return Row >= 0 && Row < 4 ? TrackedQuestIds[Row] : NAME_None;
	}
	const FVandrelHudTrackerRow& GetTrackerRow(int32 Row) const { return TrackerRowWidgets[Row]; }

	// ---- The minimap (VandrelHudWidgetMinimap.cpp) ----------------------------------

	// Reads the zone facts and the disc's scale once; a bare disc without them.
	void SetUpMinimap();
	// The facts and scale the marks are placed with (SetUpMinimap's result).
	void UseMinimapFacts(const FVandrelZoneFacts& Facts, float UuPerDiscUnit);
	// Every tick: the map's centre, the chevron, the dots and the glyphs.
	void RefreshMinimapMarks();
	// Keeps the quest-mark cache valid for the character, then places every
	// person of the world with an id.
	void GatherPersonMarks(const FVector2D& PlayerPosition, float DiscRadius);
	// Counts and judges (from the cache, else with Judge) each person, and
	// adds a glyph for each with one inside the disc.
	void PlaceMinimapQuestGlyphs(TArrayView<const FVandrelMinimapPerson> People, const FVector2D& Viewpoint,
	                             float DiscRadius, TFunctionRef<FVandrelQuestMarkJudgement(FName)> Judge);
	const TArray<FVandrelMinimapMark>& GetMinimapMarks() const { return MinimapMarks; }
	const TArray<FVandrelMinimapGlyph>& GetMinimapGlyphs() const { return MinimapGlyphs; }
	int32 GetMinimapQuestPeople() const { return MinimapQuestPeople; }
	bool GetMinimapHeading(float& OutHeading) const
	{
		OutHeading = MinimapHeading;
		return bMinimapHeadingValid;
	}
	float GetMinimapUuPerDiscUnit() const { return MinimapUuPerDiscUnit; }

	// ---- The capture preview (VandrelHudWidgetPreview.cpp) --------------------------

	// A preview's staging, once at construction: the plate, bar and chat
	// stubs, then the one state -VandrelHudPreview= names.
	void StagePreview();
	// One line of a preview's own chat history (kept to its last 200 lines).
	void AddStubChatLine(FName Channel, const FString& Sender, const FString& Recipient, const FString& Text,
	                     bool bHistory, bool bOutgoing);
	const FVandrelHudPreviewChoice& GetPreviewChoice() const { return PreviewChoice; }
	bool IsErrorsCapture() const { return bErrorsCapture; }
	bool IsBottomCapture() const { return bBottomCapture; }
	bool IsTargetPreview() const { return bTargetPreview; }
	// The "errors" state, every frame of the bar row's tick: waits for the
	// bundle (30 s at most), stages the frame's three lines and holds the
	// cooldowns, then writes its ready line once.
	void TickErrorsPreview();
	// The frames' stubs: a one-quest journal on the tracker (the deer quest
	// finished with -VandrelQuestLogPreview=tracker), then the experience bar
	// and the held zone title, staged again on each content notice.
	void StageFramesPreviewJournal();
	void StageFramesPreview();
	void HandleFramesContentReady(int32 ContentVersion);
	void HandleFramesCatalogueChanged(EVandrelServiceState State);
	// "<quest> | [? ]<step>" of a shown tracker row; empty for a collapsed one.
	FString DescribeTrackerRow(int32 Row) const;
	// One look of a waiting staging, every staging's one wait: starts Wait's
	// clock on its first look; once Rules hold (or give out) it is done, and a
	// staging that goes ahead has the main menu collapsed under the display.
	// A give-up is logged here as the What preview's error.
	EVandrelHudPreviewWait WaitForStaging(FVandrelHudPreviewWait& Wait,
	                                      const FVandrelHudPreviewWaitRules& Rules, const TCHAR* What);
	// Starts Wait's clock now (the world's real time and the frame counter).
	void StartPreviewWait(FVandrelHudPreviewWait& Wait) const;
	// Collapses every main-menu widget: the picture is the display's alone.
	void CollapseMainMenus() const;
	// Stops the band's timer, so a line a staging lit stays in the picture.
	void KeepBand();

	// ---- The conversation previews (VandrelHudWidgetPreviewTalk.cpp) ---------------

	// "talk:<stage>": the harbourmaster's answer composed from the bundle as the
	// zone composes it (or the choice, or the turn-in and its completion), shown
	// once the wait holds, then the row the stage asks for clicked.
	void StageTalkPreview(const FString& Stage);
	// "farewell[-card][:<person>]": the person's greeting shown, then for
	// bClose the frame closed so the band says the farewell.
	void StageFarewellPreview(FName Person, bool bClose);
	void TickTalkPreview();
	void TickFarewellPreview();
	bool IsTalkPreviewDone() const { return TalkPreviewWait.bDone; }
	bool IsFarewellPreviewDone() const { return FarewellPreviewWait.bDone; }

	// ---- The bottom capture (VandrelHudWidgetPreviewBottom.cpp) -----------------------

	// Every frame of a "bottom" capture: the Warden's two rows from the bundle,
	// a stamina pool, a cast answered and held, slot 1's clock held (or its
	// flash), the harbourmaster's glyph on the ring; then its ready line and
	// whether what was drawn agrees with the state.
	void StageBottomCapture();
	// Every tick of a "target" capture: the world's first creature selected
	// (stood 30 m before the camera for "far"), then its ready line once the
	// frame shows it (and "| Dead |" for "dead").
	void TickTargetPreview();
	bool IsTargetPreviewDone() const { return bTargetPreviewDone; }

	// ---- The talk card (VandrelHudWidgetTalk.cpp) ----------------------------------

	// A person's answer from the zone: a red line, a band line, the counter
	// or the conversation frame.
	void ShowTalkAnswer(const FVandrelTalkAnswer& Answer);

	// ---- The character pane (VandrelHudWidgetPane.cpp) ----------------------------

	// The toolbar's character button: opens the pane, or closes it when open.
	void HandleCharacterClicked();
	bool IsCharacterPaneOpen() const;
	// Closes the pane when it is alive and forgets it; input goes back only
	// when no panel stays open.
	void CloseCharacterPane();
	UVandrelCharacterWidget* GetCharacterPane() const;
	// The overlap rule, every tick.
	void TickCharacterPane();

	// ---- The frames (VandrelHudWidgetFrames.cpp) and the target (...Target.cpp) -------

	// The player's plate and portrait, every tick outside a preview.
	void RefreshPlayerPlate();
	void RefreshPortrait();
	// The texture into HudPortrait, sized to its width; nothing collapses it.
	void ShowPortrait(UTexture2D* Texture);
	// Stores the snapshot and draws the bar and its caption.
	void RedrawExperienceBar(const FVandrelExperience& Experience);
	// The stack at the cap and the caption while the bar is hovered (or forced).
	void UpdateExperienceFigures();
	void HandleExperienceChanged(const FVandrelExperience& Experience);
	// "<caption> | level <n> | <percent>%", and " | at the cap, hidden".
	FString DescribeExperienceBar() const;
	void TickZoneTitle();
	void ShowZoneTitle(const FString& Name, const FString& Band);
	void RebuildKeyCaptions();
	const FVandrelExperience& GetExperienceDrawn() const { return ExperienceDrawn; }
	double GetFramesClock() const { return FramesClock; }
	// The frame of what is selected; nothing collapses it.
	void ShowTarget(AActor* Target);
	void TickTargetFrame();
	// "<name> | <level words> | <percent>%"; empty while the frame is collapsed.
	FString DescribeTargetFrame() const;
	void TickRangeTint();
	// Bit N set while slot N's key is red.
	uint16 GetTintMask() const { return TintMask; }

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
	// Every line draws whole and none expires: a capture's frame stays as staged.
	void HoldErrorsFrame() { bErrorsHeld = true; }

	// ---- The cast bar and the cooldown clocks (VandrelHudWidgetCast.cpp) ----------

	// The bottom column's work of one frame, in its order: the resource bar
	// (and the tiles' shortfall tint), the experience bar's words, the cast bar
	// and the column's fit.
	void TickBottom();
	void UpdateResourceBar();
	void FitBottomColumn();
	// The bottom column's construction: the resource bar collapsed, the
	// column's pivot at the middle of its bottom edge, no fit yet.
	void ResetBottom();
	const TArray<float>& GetPoolValues() const { return PoolValues; }
	float GetColumnScale() const { return ColumnScale; }
	float GetColumnShift() const { return ColumnShift; }
	// The cast bar's view at the world's game time, drawn.
	void RedrawCastBar();
	// Writes only what changed since the last drawing; nothing without HudCastBar.
	void DrawCastBar(const FVandrelHudCastBarView& View, const FString& Name);
	// Empties the cast bar's state and hides it, keeping its place in the column.
	void HideCastBar();
	const FVandrelHudCastBar& GetCastBar() const { return CastBar; }

	// ---- The action bar (VandrelHudWidgetBar.cpp) -------------------------------------

	// A tile pressed: one cast request for the slot at the selection, or a log
	// line for an empty slot; the zone judges everything else.
	void PressSlot(int32 SlotNo);
	// The bar the HUD draws: the owning player state's; false without one.
	bool GetBar(FVandrelBar& OutBar) const;
	void RedrawBar(const FVandrelBar& Bar);
	void UpdateCooldowns();
	void DrawSlotTile(int32 SlotNo, float Fraction, int32 CountdownSeconds, float Flash);
	void TickBarRow();
	const FVandrelHudSlotTile& GetTile(int32 SlotNo) const { return Tiles[SlotNo]; }
	void HandleSlot0Clicked() { PressSlot(0); }
	void HandleSlot1Clicked() { PressSlot(1); }
	void HandleSlot2Clicked() { PressSlot(2); }
	void HandleSlot3Clicked() { PressSlot(3); }
	void HandleSlot4Clicked() { PressSlot(4); }
	void HandleSlot5Clicked() { PressSlot(5); }
	void HandleSlot6Clicked() { PressSlot(6); }
	void HandleSlot7Clicked() { PressSlot(7); }
	void HandleSlot8Clicked() { PressSlot(8); }
	void HandleSlot9Clicked() { PressSlot(9); }
	void HandleSlot10Clicked() { PressSlot(10); }
	void HandleSlot11Clicked() { PressSlot(11); }
	const FVandrelHudCooldownClocks& GetCooldownClocks() const { return CooldownClocks; }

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
	// The player state's seams (journal, experience, bar) once it has
	// arrived, which on a zone is after the controller the display opened on.
	void BindArrivedPlayerState();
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

	// The cast bar and what was last written to it (-1 and empty: nothing).
	FVandrelHudCastBar CastBar;
	bool bCastBarUp = false;
	int32 CastOpacityDrawn = -1;
	int32 CastFillDrawn = -1;
	int32 CastFlashDrawn = -1;
	uint8 CastStateColoured = 0;
	FString CastNameDrawn;
	FString CastTimeDrawn;
	// The action bar's clocks on the world's game time, set by cast answers.
	FVandrelHudCooldownClocks CooldownClocks;
	// The resource bar and the column's fit, as last written.
	TArray<float> PoolValues;
	FName PoolDrawn;
	FString PoolFiguresDrawn;
	int32 PoolPercentDrawn = -1;
	float ColumnScale = 1.f;
	float ColumnShift = 0.f;
	bool bColumnFitApplied = false;
	// The twelve tiles, filled at construction; the swipes' instances live here.
	FVandrelHudSlotTile Tiles[12];
	TArray<UMaterialInstanceDynamic*> SwipeMaterials;
	int32 ContentVersionDrawn = 0;
	bool bInitialsDrawn = false;
	// Fills the tiles from the bound children, binds their clicks and resets them.
	void ConstructBar();

	// The panels: the record of the open one, the loot answer held and the
	// counter named for the length of one request, the conversation frame and
	// the character pane.
	TWeakObjectPtr<UUserWidget> OpenPanelWidget;
	EVandrelPanel OpenPanelKind = EVandrelPanel::None;
	FVandrelLootAnswer HeldLootAnswer;
	bool bLootAnswerHeld = false;
	FName PendingVendorId;
	TWeakObjectPtr<UUserWidget> TalkFrame;
	TWeakObjectPtr<UVandrelCharacterWidget> CharacterPane;
	FVandrelHudPanePreview PanePreview;
	// Binds the nine toolbar buttons.
	void ConstructToolbar();
	// The destruct's share: the recorded panel and the pane close with the
	// display that opened them.
	void CloseOwnWindows();
	// The words of a refused request.
	void SayRefused(EVandrelPanel Panel);

	// The quest tracker: each row's widgets, the quest it shows, the journal
	// last drawn and the quest-log state's subscription.
	FVandrelHudTrackerRow TrackerRowWidgets[4];
	FName TrackedQuestIds[4];
	FVandrelJournalSnapshot TrackerJournal;
	FDelegateHandle QuestLogChangedHandle;
	// Finds the rows' widgets, binds their buttons and the quest-log state.
	void ConstructTracker();
	void TeardownTracker();

	// The minimap: its material and facts, the last centre written, the
	// chevron, this tick's dots and glyphs, and the quest-mark cache with the
	// three inputs it was judged under.
	UMaterialInstanceDynamic* MinimapMaterial = nullptr;
	FVandrelZoneFacts MinimapFacts;
	bool bMinimapReady = false;
	float MinimapUuPerDiscUnit = 0.0f;
	FVector2D MinimapLastCentre = FVector2D(-1.0, -1.0);
	float MinimapHeading = 0.0f;
	bool bMinimapHeadingValid = false;
	TArray<FVandrelMinimapMark> MinimapMarks;
	TArray<FVandrelMinimapGlyph> MinimapGlyphs;
	int32 MinimapQuestPeople = 0;
	TMap<FName, FVandrelQuestMarkJudgement> MinimapMarkCache;
	int32 MarkCacheJournalVersion = 0;
	int32 MarkCacheLevel = 0;
	int32 MarkCacheContentVersion = 0;
	// The disc's layer of the paint.
	int32 PaintMinimap(const FGeometry& AllottedGeometry, FSlateWindowElementList& OutDrawElements,
	                   int32 Layer) const;
	// The frames: what the plate, portrait, experience bar, zone title and
	// key captions last drew (texts compared without regard to case).
	void TeardownFrames();
	FString PlateNameDrawn;
	FString PlateLevelDrawn;
	FString PlateFiguresDrawn;
	int32 PlateHealthPercentDrawn = -1;
	bool bPortraitChosen = false;
	FName PortraitPeopleId;
	FName PortraitCallingId;
	FString PortraitPeopleName;
	FString PortraitCallingName;
	FVandrelExperience ExperienceDrawn;
	bool bExperienceFiguresShown = false;
	bool bExperienceFiguresForced = false;
	double ZoneTitleStartedAt = -1.0;
	FName LastAnnouncedRegion;
	bool bZoneTitleHeld = false;
	UTextBlock* ToolbarKeyBlocks[9] = {nullptr, nullptr, nullptr, nullptr, nullptr,
	                                   nullptr, nullptr, nullptr, nullptr};
	// Each toolbar button's tool tip as the Blueprint words it; the key
	// captions add the key ("Bag (I)").
	FText ToolbarTips[9];
	bool bToolbarTipsTaken = false;
	bool bKeyCaptionsCurrent = false;
	TWeakObjectPtr<APawn> KeyCaptionsPawn;
	FDelegateHandle SettingsChangedHandle;
	// The target frame's last drawing (-1: no bar), the selection seen last
	// tick, and the range tint's red keys with the colours they had before.
	FString TargetNameDrawn;
	FString TargetLevelDrawn;
	int32 TargetPercentDrawn = -1;
	bool bTargetCleared = true;
	TWeakObjectPtr<AActor> TargetSeen;
	uint16 TintMask = 0;
	uint16 SavedKeyColourMask = 0;
	FSlateColor SavedKeyColours[12];

	// The capture preview: the state staged, the flags the features read and
	// the stub bar a preview draws instead of a player state's.
	FVandrelHudPreviewChoice PreviewChoice;
	bool bErrorsCapture = false;
	bool bBottomCapture = false;
	bool bTargetPreview = false;
	FVandrelBar PreviewBar;
	TArray<FVandrelChatLine> PreviewChatHistory;
	FTimerHandle ChatPreviewTimer;
	TWeakObjectPtr<UVandrelContentClient> FramesContent;
	bool bErrorsStaged = false;
	bool bErrorsReadyLogged = false;
	uint64 ErrorsStagedFrame = 0;
	FVandrelHudPreviewWait ErrorsWait;
	void StageErrorsPreview();
	void StageChatOpen();
	// The conversation previews.
	FString TalkPreviewStage;
	FVandrelHudPreviewWait TalkPreviewWait;
	FTimerHandle TalkPreviewTimer;
	FName FarewellPreviewPerson;
	bool bFarewellPreviewCloses = false;
	FVandrelHudPreviewWait FarewellPreviewWait;
	FTimerHandle FarewellPreviewTimer;
	void ComposeTalkPreview();
	void ComposeFarewellPreview();
	// The bottom capture: its wait, the abilities it found, the flash it saw.
	FVandrelHudPreviewWait BottomWait;
	// The Calling and the six pool values a capture draws instead of the player's.
	FName CaptureCallingId;
	TArray<float> CapturePoolValues;
	bool bBottomStaged = false;
	bool bBottomReadyLogged = false;
	uint64 BottomStagedFrame = 0;
	double BottomFlashSeenAt = -1.0;
	uint64 BottomFlashFrame = 0;
	double BottomStandCooldownSeconds = 0.0;
	bool bBottomFoundCalm = false;
	bool bBottomFoundStand = false;
	void StageBottomColumn();
	void HoldBottomColumn();
	void ReportBottomReady();
	// The target capture: picked its creature, then done.
	bool bTargetPreviewPicked = false;
	bool bTargetPreviewDone = false;
	// The minimap's stub facts and three stub marks; a warning without the disc's material.
	void StageMinimapPreview();

	// The fallen line.
	bool bFallenShown = false;
	double FallTime = 0.0;
	FString LastFallenText;
};
