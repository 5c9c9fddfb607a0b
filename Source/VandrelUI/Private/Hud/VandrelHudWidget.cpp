// The HUD's core: its registration, opening and closing, the order of its
// construction, tick and paint, the band, the swing answers and the chat focus.

#include "VandrelHudWidget.h"
#include "VandrelCreaturePlates.h"
#include "VandrelPlateSpread.h"
#include "VandrelWhatsNewWidget.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/ConfigCacheIni.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "UObject/Property.h"
#include "VandrelAttackResult.h"
#include "VandrelBar.h"
#include "VandrelCastAnswer.h"
#include "VandrelChatRecords.h"
#include "VandrelCombatFeedback.h"
#include "VandrelContentClient.h"
#include "VandrelCraftResult.h"
#include "VandrelEquipResult.h"
#include "VandrelGatherAnswer.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRefusalWords.h"
#include "VandrelTickMark.h"
#include "VandrelUILog.h"

#include <cmath>

// Registers the widget's members with the engine's reflection under the names given as text. Other
// parts of the engine find them by those names: the config system its keys, dynamic delegates
// their handlers. A renamed member therefore needs its text changed too, and a handler bound with
// AddUniqueDynamic or BindUFunction must appear in the function list, or the binding finds nothing
// to call.
IMPLEMENT_VANDREL_CLASS(UVandrelHudWidget, VandrelUI)
{
	using ThisClass = UVandrelHudWidget;
	// The Config entries are read from Game.ini, under the section that WarnTimedKeysReadZero
	// names in its log line. They are the tuning numbers: line counts, and the seconds for holds,
	// fades and flashes. The Property entries are the widget's parts and carry no config flag.
	// SwipeMaterials is marked transient, so it is not saved with the widget.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("ChatLinesShown"), &ThisClass::ChatLinesShown)
	    .Config(TEXT("ErrorsFrameLines"), &ThisClass::ErrorsFrameLines)
	    .Config(TEXT("ErrorsFrameHoldSeconds"), &ThisClass::ErrorsFrameHoldSeconds)
	    .Config(TEXT("ErrorsFrameFadeSeconds"), &ThisClass::ErrorsFrameFadeSeconds)
	    .Config(TEXT("ErrorsFrameFadePower"), &ThisClass::ErrorsFrameFadePower)
	    .Config(TEXT("CooldownFlashSeconds"), &ThisClass::CooldownFlashSeconds)
	    .Config(TEXT("CastBarHoldSeconds"), &ThisClass::CastBarHoldSeconds)
	    .Config(TEXT("CastBarFadeSeconds"), &ThisClass::CastBarFadeSeconds)
	    .Config(TEXT("CastBarFlashSeconds"), &ThisClass::CastBarFlashSeconds)
	    .Config(TEXT("ZoneTitleFadeInSeconds"), &ThisClass::ZoneTitleFadeInSeconds)
	    .Config(TEXT("ZoneTitleHoldSeconds"), &ThisClass::ZoneTitleHoldSeconds)
	    .Config(TEXT("ZoneTitleFadeOutSeconds"), &ThisClass::ZoneTitleFadeOutSeconds)
	    .Property(TEXT("HudHealthFigures"), &ThisClass::HudHealthFigures, CPF_None)
	    .Property(TEXT("HudHealthBar"), &ThisClass::HudHealthBar, CPF_None)
	    .Property(TEXT("ChatPanel"), &ThisClass::ChatPanel, CPF_None)
	    .Property(TEXT("ChatFrame"), &ThisClass::ChatFrame, CPF_None)
	    .Property(TEXT("ChatLog"), &ThisClass::ChatLog, CPF_None)
	    .Property(TEXT("ChatLine0"), &ThisClass::ChatLine0, CPF_None)
	    .Property(TEXT("ChatLine1"), &ThisClass::ChatLine1, CPF_None)
	    .Property(TEXT("ChatLine2"), &ThisClass::ChatLine2, CPF_None)
	    .Property(TEXT("ChatLine3"), &ThisClass::ChatLine3, CPF_None)
	    .Property(TEXT("ChatLine4"), &ThisClass::ChatLine4, CPF_None)
	    .Property(TEXT("ChatLine5"), &ThisClass::ChatLine5, CPF_None)
	    .Property(TEXT("ChatLine6"), &ThisClass::ChatLine6, CPF_None)
	    .Property(TEXT("ChatLine7"), &ThisClass::ChatLine7, CPF_None)
	    .Property(TEXT("ChatBox"), &ThisClass::ChatBox, CPF_None)
	    .Property(TEXT("HudStatusStack"), &ThisClass::HudStatusStack, CPF_None)
	    .Property(TEXT("HudStatusText"), &ThisClass::HudStatusText, CPF_None)
	    .Property(TEXT("HudRefusalText"), &ThisClass::HudRefusalText, CPF_None)
	    .Property(TEXT("HudPromptText"), &ThisClass::HudPromptText, CPF_None)
	    .Property(TEXT("HudErrorsFrame"), &ThisClass::HudErrorsFrame, CPF_None)
	    .Property(TEXT("HudErrorsLine0"), &ThisClass::HudErrorsLine0, CPF_None)
	    .Property(TEXT("HudErrorsLine1"), &ThisClass::HudErrorsLine1, CPF_None)
	    .Property(TEXT("HudErrorsLine2"), &ThisClass::HudErrorsLine2, CPF_None)
	    .Property(TEXT("HudCastBar"), &ThisClass::HudCastBar, CPF_None)
	    .Property(TEXT("HudCastBarFill"), &ThisClass::HudCastBarFill, CPF_None)
	    .Property(TEXT("HudCastText"), &ThisClass::HudCastText, CPF_None)
	    .Property(TEXT("HudCastTime"), &ThisClass::HudCastTime, CPF_None)
	    .Property(TEXT("HudCastFlash"), &ThisClass::HudCastFlash, CPF_None)
	    .Property(TEXT("HudBarRow"), &ThisClass::HudBarRow, CPF_None)
	    .Property(TEXT("HudResourceStack"), &ThisClass::HudResourceStack, CPF_None)
	    .Property(TEXT("HudResourceBar"), &ThisClass::HudResourceBar, CPF_None)
	    .Property(TEXT("HudResourceFigures"), &ThisClass::HudResourceFigures, CPF_None)
	    .Property(TEXT("HudCentre"), &ThisClass::HudCentre, CPF_None)
	    .Property(TEXT("HudToolbar"), &ThisClass::HudToolbar, CPF_None)
	    .Property(TEXT("HudSlot0Button"), &ThisClass::HudSlot0Button, CPF_None)
	    .Property(TEXT("HudSlot0Icon"), &ThisClass::HudSlot0Icon, CPF_None)
	    .Property(TEXT("HudSlot0Initial"), &ThisClass::HudSlot0Initial, CPF_None)
	    .Property(TEXT("HudSlot0Swipe"), &ThisClass::HudSlot0Swipe, CPF_None)
	    .Property(TEXT("HudSlot0Seconds"), &ThisClass::HudSlot0Seconds, CPF_None)
	    .Property(TEXT("HudSlot0Key"), &ThisClass::HudSlot0Key, CPF_None)
	    .Property(TEXT("HudSlot0Hover"), &ThisClass::HudSlot0Hover, CPF_None)
	    .Property(TEXT("HudSlot1Button"), &ThisClass::HudSlot1Button, CPF_None)
	    .Property(TEXT("HudSlot1Icon"), &ThisClass::HudSlot1Icon, CPF_None)
	    .Property(TEXT("HudSlot1Initial"), &ThisClass::HudSlot1Initial, CPF_None)
	    .Property(TEXT("HudSlot1Swipe"), &ThisClass::HudSlot1Swipe, CPF_None)
	    .Property(TEXT("HudSlot1Seconds"), &ThisClass::HudSlot1Seconds, CPF_None)
	    .Property(TEXT("HudSlot1Key"), &ThisClass::HudSlot1Key, CPF_None)
	    .Property(TEXT("HudSlot1Hover"), &ThisClass::HudSlot1Hover, CPF_None)
	    .Property(TEXT("HudSlot2Button"), &ThisClass::HudSlot2Button, CPF_None)
	    .Property(TEXT("HudSlot2Icon"), &ThisClass::HudSlot2Icon, CPF_None)
	    .Property(TEXT("HudSlot2Initial"), &ThisClass::HudSlot2Initial, CPF_None)
	    .Property(TEXT("HudSlot2Swipe"), &ThisClass::HudSlot2Swipe, CPF_None)
	    .Property(TEXT("HudSlot2Seconds"), &ThisClass::HudSlot2Seconds, CPF_None)
	    .Property(TEXT("HudSlot2Key"), &ThisClass::HudSlot2Key, CPF_None)
	    .Property(TEXT("HudSlot2Hover"), &ThisClass::HudSlot2Hover, CPF_None)
	    .Property(TEXT("HudSlot3Button"), &ThisClass::HudSlot3Button, CPF_None)
	    .Property(TEXT("HudSlot3Icon"), &ThisClass::HudSlot3Icon, CPF_None)
	    .Property(TEXT("HudSlot3Initial"), &ThisClass::HudSlot3Initial, CPF_None)
	    .Property(TEXT("HudSlot3Swipe"), &ThisClass::HudSlot3Swipe, CPF_None)
	    .Property(TEXT("HudSlot3Seconds"), &ThisClass::HudSlot3Seconds, CPF_None)
	    .Property(TEXT("HudSlot3Key"), &ThisClass::HudSlot3Key, CPF_None)
	    .Property(TEXT("HudSlot3Hover"), &ThisClass::HudSlot3Hover, CPF_None)
	    .Property(TEXT("HudSlot4Button"), &ThisClass::HudSlot4Button, CPF_None)
	    .Property(TEXT("HudSlot4Icon"), &ThisClass::HudSlot4Icon, CPF_None)
	    .Property(TEXT("HudSlot4Initial"), &ThisClass::HudSlot4Initial, CPF_None)
	    .Property(TEXT("HudSlot4Swipe"), &ThisClass::HudSlot4Swipe, CPF_None)
	    .Property(TEXT("HudSlot4Seconds"), &ThisClass::HudSlot4Seconds, CPF_None)
	    .Property(TEXT("HudSlot4Key"), &ThisClass::HudSlot4Key, CPF_None)
	    .Property(TEXT("HudSlot4Hover"), &ThisClass::HudSlot4Hover, CPF_None)
	    .Property(TEXT("HudSlot5Button"), &ThisClass::HudSlot5Button, CPF_None)
	    .Property(TEXT("HudSlot5Icon"), &ThisClass::HudSlot5Icon, CPF_None)
	    .Property(TEXT("HudSlot5Initial"), &ThisClass::HudSlot5Initial, CPF_None)
	    .Property(TEXT("HudSlot5Swipe"), &ThisClass::HudSlot5Swipe, CPF_None)
	    .Property(TEXT("HudSlot5Seconds"), &ThisClass::HudSlot5Seconds, CPF_None)
	    .Property(TEXT("HudSlot5Key"), &ThisClass::HudSlot5Key, CPF_None)
	    .Property(TEXT("HudSlot5Hover"), &ThisClass::HudSlot5Hover, CPF_None)
	    .Property(TEXT("HudSlot6Button"), &ThisClass::HudSlot6Button, CPF_None)
	    .Property(TEXT("HudSlot6Icon"), &ThisClass::HudSlot6Icon, CPF_None)
	    .Property(TEXT("HudSlot6Initial"), &ThisClass::HudSlot6Initial, CPF_None)
	    .Property(TEXT("HudSlot6Swipe"), &ThisClass::HudSlot6Swipe, CPF_None)
	    .Property(TEXT("HudSlot6Seconds"), &ThisClass::HudSlot6Seconds, CPF_None)
	    .Property(TEXT("HudSlot6Key"), &ThisClass::HudSlot6Key, CPF_None)
	    .Property(TEXT("HudSlot6Hover"), &ThisClass::HudSlot6Hover, CPF_None)
	    .Property(TEXT("HudSlot7Button"), &ThisClass::HudSlot7Button, CPF_None)
	    .Property(TEXT("HudSlot7Icon"), &ThisClass::HudSlot7Icon, CPF_None)
	    .Property(TEXT("HudSlot7Initial"), &ThisClass::HudSlot7Initial, CPF_None)
	    .Property(TEXT("HudSlot7Swipe"), &ThisClass::HudSlot7Swipe, CPF_None)
	    .Property(TEXT("HudSlot7Seconds"), &ThisClass::HudSlot7Seconds, CPF_None)
	    .Property(TEXT("HudSlot7Key"), &ThisClass::HudSlot7Key, CPF_None)
	    .Property(TEXT("HudSlot7Hover"), &ThisClass::HudSlot7Hover, CPF_None)
	    .Property(TEXT("HudSlot8Button"), &ThisClass::HudSlot8Button, CPF_None)
	    .Property(TEXT("HudSlot8Icon"), &ThisClass::HudSlot8Icon, CPF_None)
	    .Property(TEXT("HudSlot8Initial"), &ThisClass::HudSlot8Initial, CPF_None)
	    .Property(TEXT("HudSlot8Swipe"), &ThisClass::HudSlot8Swipe, CPF_None)
	    .Property(TEXT("HudSlot8Seconds"), &ThisClass::HudSlot8Seconds, CPF_None)
	    .Property(TEXT("HudSlot8Key"), &ThisClass::HudSlot8Key, CPF_None)
	    .Property(TEXT("HudSlot8Hover"), &ThisClass::HudSlot8Hover, CPF_None)
	    .Property(TEXT("HudSlot9Button"), &ThisClass::HudSlot9Button, CPF_None)
	    .Property(TEXT("HudSlot9Icon"), &ThisClass::HudSlot9Icon, CPF_None)
	    .Property(TEXT("HudSlot9Initial"), &ThisClass::HudSlot9Initial, CPF_None)
	    .Property(TEXT("HudSlot9Swipe"), &ThisClass::HudSlot9Swipe, CPF_None)
	    .Property(TEXT("HudSlot9Seconds"), &ThisClass::HudSlot9Seconds, CPF_None)
	    .Property(TEXT("HudSlot9Key"), &ThisClass::HudSlot9Key, CPF_None)
	    .Property(TEXT("HudSlot9Hover"), &ThisClass::HudSlot9Hover, CPF_None)
	    .Property(TEXT("HudSlot10Button"), &ThisClass::HudSlot10Button, CPF_None)
	    .Property(TEXT("HudSlot10Icon"), &ThisClass::HudSlot10Icon, CPF_None)
	    .Property(TEXT("HudSlot10Initial"), &ThisClass::HudSlot10Initial, CPF_None)
	    .Property(TEXT("HudSlot10Swipe"), &ThisClass::HudSlot10Swipe, CPF_None)
	    .Property(TEXT("HudSlot10Seconds"), &ThisClass::HudSlot10Seconds, CPF_None)
	    .Property(TEXT("HudSlot10Key"), &ThisClass::HudSlot10Key, CPF_None)
	    .Property(TEXT("HudSlot10Hover"), &ThisClass::HudSlot10Hover, CPF_None)
	    .Property(TEXT("HudSlot11Button"), &ThisClass::HudSlot11Button, CPF_None)
	    .Property(TEXT("HudSlot11Icon"), &ThisClass::HudSlot11Icon, CPF_None)
	    .Property(TEXT("HudSlot11Initial"), &ThisClass::HudSlot11Initial, CPF_None)
	    .Property(TEXT("HudSlot11Swipe"), &ThisClass::HudSlot11Swipe, CPF_None)
	    .Property(TEXT("HudSlot11Seconds"), &ThisClass::HudSlot11Seconds, CPF_None)
	    .Property(TEXT("HudSlot11Key"), &ThisClass::HudSlot11Key, CPF_None)
	    .Property(TEXT("HudSlot11Hover"), &ThisClass::HudSlot11Hover, CPF_None)
	    .Property(TEXT("ToolbarBagButton"), &ThisClass::ToolbarBagButton, CPF_None)
	    .Property(TEXT("ToolbarCraftingButton"), &ThisClass::ToolbarCraftingButton, CPF_None)
	    .Property(TEXT("ToolbarWeaveButton"), &ThisClass::ToolbarWeaveButton, CPF_None)
	    .Property(TEXT("ToolbarJournalButton"), &ThisClass::ToolbarJournalButton, CPF_None)
	    .Property(TEXT("ToolbarCharacterButton"), &ThisClass::ToolbarCharacterButton, CPF_None)
	    .Property(TEXT("ToolbarMapButton"), &ThisClass::ToolbarMapButton, CPF_None)
	    .Property(TEXT("ToolbarGuildButton"), &ThisClass::ToolbarGuildButton, CPF_None)
	    .Property(TEXT("ToolbarSettingsButton"), &ThisClass::ToolbarSettingsButton, CPF_None)
	    .Property(TEXT("ToolbarMenuButton"), &ThisClass::ToolbarMenuButton, CPF_None)
	    .Property(TEXT("HudTracker"), &ThisClass::HudTracker, CPF_None)
	    .Property(TEXT("HudTrackerTickTemplate"), &ThisClass::HudTrackerTickTemplate, CPF_None)
	    .Property(TEXT("HudMinimapDisc"), &ThisClass::HudMinimapDisc, CPF_None)
	    .Property(TEXT("HudPlate"), &ThisClass::HudPlate, CPF_None)
	    .Property(TEXT("HudPortrait"), &ThisClass::HudPortrait, CPF_None)
	    .Property(TEXT("HudName"), &ThisClass::HudName, CPF_None)
	    .Property(TEXT("HudLevel"), &ThisClass::HudLevel, CPF_None)
	    .Property(TEXT("HudXpStack"), &ThisClass::HudXpStack, CPF_None)
	    .Property(TEXT("HudXpBar"), &ThisClass::HudXpBar, CPF_None)
	    .Property(TEXT("HudXpFigures"), &ThisClass::HudXpFigures, CPF_None)
	    .Property(TEXT("HudZoneTitle"), &ThisClass::HudZoneTitle, CPF_None)
	    .Property(TEXT("HudZoneTitleName"), &ThisClass::HudZoneTitleName, CPF_None)
	    .Property(TEXT("HudZoneTitleBand"), &ThisClass::HudZoneTitleBand, CPF_None)
	    .Property(TEXT("ToolbarBagKey"), &ThisClass::ToolbarBagKey, CPF_None)
	    .Property(TEXT("ToolbarCraftingKey"), &ThisClass::ToolbarCraftingKey, CPF_None)
	    .Property(TEXT("ToolbarWeaveKey"), &ThisClass::ToolbarWeaveKey, CPF_None)
	    .Property(TEXT("ToolbarJournalKey"), &ThisClass::ToolbarJournalKey, CPF_None)
	    .Property(TEXT("ToolbarCharacterKey"), &ThisClass::ToolbarCharacterKey, CPF_None)
	    .Property(TEXT("ToolbarMapKey"), &ThisClass::ToolbarMapKey, CPF_None)
	    .Property(TEXT("ToolbarGuildKey"), &ThisClass::ToolbarGuildKey, CPF_None)
	    .Property(TEXT("ToolbarSettingsKey"), &ThisClass::ToolbarSettingsKey, CPF_None)
	    .Property(TEXT("ToolbarMenuKey"), &ThisClass::ToolbarMenuKey, CPF_None)
	    .Property(TEXT("HudTargetPlate"), &ThisClass::HudTargetPlate, CPF_None)
	    .Property(TEXT("HudTargetName"), &ThisClass::HudTargetName, CPF_None)
	    .Property(TEXT("HudTargetLevel"), &ThisClass::HudTargetLevel, CPF_None)
	    .Property(TEXT("HudTargetHealthBar"), &ThisClass::HudTargetHealthBar, CPF_None)
	    .Property(TEXT("SwipeMaterials"), &ThisClass::SwipeMaterials, CPF_Transient)
	    .Function(TEXT("Announce"), &ThisClass::Announce)
	    .Function(TEXT("CloseHud"), &ThisClass::CloseHud)
	    .Function(TEXT("FocusChatBox"), &ThisClass::FocusChatBox)
	    .Function(TEXT("HandleFramesContentReady"), &ThisClass::HandleFramesContentReady)
	    .Function(TEXT("HandleFramesCatalogueChanged"), &ThisClass::HandleFramesCatalogueChanged)
	    .Function(TEXT("GetOpenPanel"), &ThisClass::GetOpenPanel)
	    .Function(TEXT("TogglePanel"), &ThisClass::TogglePanel)
	    .Function(TEXT("IsPanelAvailable"), &ThisClass::IsPanelAvailable)
	    .Function(TEXT("HandleBagClicked"), &ThisClass::HandleBagClicked)
	    .Function(TEXT("HandleCraftingClicked"), &ThisClass::HandleCraftingClicked)
	    .Function(TEXT("HandleWeaveClicked"), &ThisClass::HandleWeaveClicked)
	    .Function(TEXT("HandleJournalClicked"), &ThisClass::HandleJournalClicked)
	    .Function(TEXT("HandleCharacterClicked"), &ThisClass::HandleCharacterClicked)
	    .Function(TEXT("HandleMapClicked"), &ThisClass::HandleMapClicked)
	    .Function(TEXT("HandleGuildClicked"), &ThisClass::HandleGuildClicked)
	    .Function(TEXT("HandleSettingsClicked"), &ThisClass::HandleSettingsClicked)
	    .Function(TEXT("HandleMenuClicked"), &ThisClass::HandleMenuClicked)
	    .Function(TEXT("HandleMinimapPressed"), &ThisClass::HandleMinimapPressed)
	    .Function(TEXT("HandleTracker0Clicked"), &ThisClass::HandleTracker0Clicked)
	    .Function(TEXT("HandleTracker1Clicked"), &ThisClass::HandleTracker1Clicked)
	    .Function(TEXT("HandleTracker2Clicked"), &ThisClass::HandleTracker2Clicked)
	    .Function(TEXT("HandleTracker3Clicked"), &ThisClass::HandleTracker3Clicked)
	    .Function(TEXT("PressSlot"), &ThisClass::PressSlot)
	    .Function(TEXT("HandleSlot0Clicked"), &ThisClass::HandleSlot0Clicked)
	    .Function(TEXT("HandleSlot1Clicked"), &ThisClass::HandleSlot1Clicked)
	    .Function(TEXT("HandleSlot2Clicked"), &ThisClass::HandleSlot2Clicked)
	    .Function(TEXT("HandleSlot3Clicked"), &ThisClass::HandleSlot3Clicked)
	    .Function(TEXT("HandleSlot4Clicked"), &ThisClass::HandleSlot4Clicked)
	    .Function(TEXT("HandleSlot5Clicked"), &ThisClass::HandleSlot5Clicked)
	    .Function(TEXT("HandleSlot6Clicked"), &ThisClass::HandleSlot6Clicked)
	    .Function(TEXT("HandleSlot7Clicked"), &ThisClass::HandleSlot7Clicked)
	    .Function(TEXT("HandleSlot8Clicked"), &ThisClass::HandleSlot8Clicked)
	    .Function(TEXT("HandleSlot9Clicked"), &ThisClass::HandleSlot9Clicked)
	    .Function(TEXT("HandleSlot10Clicked"), &ThisClass::HandleSlot10Clicked)
	    .Function(TEXT("HandleSlot11Clicked"), &ThisClass::HandleSlot11Clicked)
	    .Function(TEXT("HandleCraftStarted"), &ThisClass::HandleCraftStarted)
	    .Function(TEXT("HandleCraftAnswered"), &ThisClass::HandleCraftAnswered)
	    .Function(TEXT("HandleAttackAnswered"), &ThisClass::HandleAttackAnswered)
	    .Function(TEXT("HandleChatLine"), &ThisClass::HandleChatLine)
	    .Function(TEXT("HandleChatAnswered"), &ThisClass::HandleChatAnswered)
	    .Function(TEXT("HandleCastAnswered"), &ThisClass::HandleCastAnswered)
	    .Function(TEXT("HandleGatherAnswered"), &ThisClass::HandleGatherAnswered)
	    .Function(TEXT("HandleEquipAnswered"), &ThisClass::HandleEquipAnswered)
	    .Function(TEXT("HandleBarChanged"), &ThisClass::HandleBarChanged)
	    .Function(TEXT("HandleJournalChanged"), &ThisClass::HandleJournalChanged)
	    .Function(TEXT("HandleExperienceChanged"), &ThisClass::HandleExperienceChanged)
	    .Function(TEXT("HandleChatCommitted"), &ThisClass::HandleChatCommitted)
	    .Function(TEXT("HandleChatTextChanged"), &ThisClass::HandleChatTextChanged);
}

namespace
{
// The keys of Names whose value reads zero or less, joined by ", ".
FString ZeroKeys(std::initializer_list<std::pair<const TCHAR*, float>> Keys)
{
	// Collects the names in the order they were passed. Values of 0 for CastBarHoldSeconds and -1
	// for CastBarFlashSeconds give "CastBarHoldSeconds, CastBarFlashSeconds". With nothing at or
	// below zero the join of an empty array is an empty string, which the caller takes as no
	// warning needed.
	TArray<FString> Zero;
	for (const auto& [Name, Value] : Keys)
	{
		if (Value <= 0.0f)
		{
			Zero.Add(Name);
		}
	}
	return FString::Join(Zero, TEXT(", "));
}
} // namespace

UVandrelHudWidget::UVandrelHudWidget() = default;

UVandrelHudWidget::~UVandrelHudWidget() = default;

// ---- Opening and closing ------------------------------------------------------

UVandrelHudWidget* UVandrelHudWidget::OpenHud(APlayerController* Controller, UClass* WidgetClass,
                                              bool bInPreview)
{
	// Each way of failing here logs an error of its own and returns null, so a caller has to test
	// the result before using the HUD.
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("OpenHud called with no player controller; nothing shown"));
		return nullptr;
	}
	// The class arrives as a plain UClass, so it is checked to be this widget or a child of it
	// before it is created. A null class is how a widget blueprint that failed to load shows up,
	// which is why the message names the asset and the script that makes it.
	if (WidgetClass == nullptr || !WidgetClass->IsChildOf(UVandrelHudWidget::StaticClass()))
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("OpenHud called with no HUD class -- /Game/UI/WBP_VandrelHud did not load; run "
		            "game/Scripts/make-widget-blueprints"));
		return nullptr;
	}
	UVandrelHudWidget* Hud = CreateWidget<UVandrelHudWidget>(Controller, WidgetClass);
	if (Hud == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("CreateWidget returned null for the HUD (%s)"),
		       *WidgetClass->GetName());
		return nullptr;
	}
	// Set before the widget comes on screen: construction already sees it.
	Hud->bPreview = bInPreview;
	// Adding to the viewport runs NativeConstruct before this call returns, so the tiles, the
	// bindings and a preview's staging are done by the time the listener below hears of the HUD. A
	// preview is put at order 1 and so lies above a widget added at order 0.
	Hud->AddToViewport(bInPreview ? 1 : 0);
	// The listener belongs to the local player and outlives a single HUD. Without one the HUD is
	// still shown and returned. NativeDestruct takes the registration back.
	if (UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Controller->GetLocalPlayer()))
	{
		Listener->SetHud(Hud);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: hud ready for %s%s"), *Hud->GetName(), *Controller->GetName(),
	       bInPreview ? TEXT(" (preview: stubbed lines on the front-end map)") : TEXT(""));
	return Hud;
}

void UVandrelHudWidget::CloseHud()
{
	// Only takes the widget off the screen. The timers, delegates and the key listener are let go
	// in NativeDestruct, which follows from the removal, so a HUD removed in another way is
	// cleaned up just the same.
	RemoveFromParent();
}

// ---- Construction, tick, paint --------------------------------------------------

void UVandrelHudWidget::NativeOnInitialized()
{
	UUserWidget::NativeOnInitialized();
	// The minimap's disc material comes with the minimap; the disc takes its click.
	if (HudMinimapDisc != nullptr)
	{
		// This runs once in the widget's life, while NativeConstruct runs again if the widget is
		// put back on screen. The event holds a single binding and finds its handler by name, so
		// the text has to match the function registered at the top.
		HudMinimapDisc->OnMouseButtonDownEvent.BindUFunction(this, FName(TEXT("HandleMinimapPressed")));
	}
}

void UVandrelHudWidget::NativeConstruct()
{
	// The order below matters. The tiles are set up before a bar is drawn into them, the chat
	// lines are gathered and their count clamped before the log is drawn, and the answers are
	// bound once the parts they write to are ready. The preview's staging comes last, over a
	// display that is otherwise complete.
	UUserWidget::NativeConstruct();
	// The tiles' and the toolbar's bindings, the tiles' reset and the bar's
	// first drawing; the bottom column's reset warns about its keys.
	ConstructBar();
	ConstructToolbar();
	ResetBottom();
	// On a client the player state can arrive after the HUD, and the cast then gives null. A
	// version above 0 means a bar has already come in, and its change event would have fired
	// before this widget was listening, so it is drawn from the state here. A later bar comes
	// through HandleBarChanged.
	if (AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState()))
	{
		if (State->GetBar().Version > 0)
		{
			RedrawBar(State->GetBar());
		}
	}

	if (UVandrelContentClient* Content =
	        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
	{
		// A check of content against layout that only ever warns. The number of tiles is fixed by
		// the widget's own parts at 12, whatever the balance number says, and a bundle without
		// that number is passed over in silence.
		double Slots = 0.0;
		if (Content->FindBalanceNumber(FName(TEXT("combat_action_bar_slots")), Slots))
		{
			// Rounds to the nearest whole number, so a value stored as a fraction is not cut down:
			// 11.6 becomes 12 and agrees, while 12.5 becomes 13 and is warned about.
			const int32 Rounded = static_cast<int32>(std::floor(Slots + 0.5));
			if (Rounded != 12)
			{
				UE_LOG(
				    LogVandrelUI, Warning,
				    TEXT("%s: %s reads %g in the bundle and this HUD draws %d tiles; the bar is the design's "
				         "width and the row is content's, and they disagree"),
				    *GetName(), TEXT("combat_action_bar_slots"), Slots, 12);
			}
		}
	}

	// The widget's parts are eight separate fields. Copying them into ChatLineBlocks lets the
	// lines be reached by index, with index 0 for ChatLine0. A part the blueprint lacks stays in
	// the array as null, so a reader of the array has to test each entry.
	UTextBlock* Lines[8] = {ChatLine0, ChatLine1, ChatLine2, ChatLine3,
	                        ChatLine4, ChatLine5, ChatLine6, ChatLine7};
	for (int32 Index = 0; Index < 8; ++Index)
	{
		ChatLineBlocks[Index] = Lines[Index];
		if (Lines[Index] != nullptr)
		{
			// Clears whatever text the blueprint was designed with, so it is not taken for a chat
			// line.
			Lines[Index]->SetText(FText::GetEmpty());
		}
	}
	if (ChatBox != nullptr)
	{
		// AddUnique because construction can run again on the same widget. A plain add would then
		// call the handler twice for one commit, and one typed line would be handled two times.
		ChatBox->OnTextCommitted.AddUniqueDynamic(this, &UVandrelHudWidget::HandleChatCommitted);
		ChatBox->OnTextChanged.AddUniqueDynamic(this, &UVandrelHudWidget::HandleChatTextChanged);
	}
	// The value comes from a config file, so it can be anything. It is brought into 1 to 8 and
	// written back to the field, so that later readers get a count that fits the array: 0 becomes
	// 1 and 20 becomes 8. This has to stay ahead of RedrawChatLog and of the preview's staging.
	if (ChatLinesShown < 1 || ChatLinesShown > 8)
	{
		const int32 Clamped = ChatLinesShown < 1 ? 1 : 8;
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: ChatLinesShown reads %d in Game.ini and the log has %d blocks; drawing %d"),
		       *GetName(), ChatLinesShown, 8, Clamped);
		ChatLinesShown = Clamped;
	}
	// The band's lines start collapsed and the errors frame is built before the answers are bound,
	// because a refusal can be shown as soon as the controller's events reach this widget.
	ClearBand();
	BuildErrorsFrame();
	BindAnswerSeams();
	ConstructFrames();
	// Only a HUD in play reads the world, the player and the chat at this point. Drawing each of
	// them once here fills the first frame without waiting for a tick or a change event. A preview
	// skips them, as NativeTick does for its own live readings.
	if (!bPreview)
	{
		SetUpMinimap();
		RefreshMinimapMarks();
		RefreshPlayerPlate();
		RefreshPortrait();
		UpdateCooldowns();
		RedrawCastBar();
		RedrawChatLog();
	}
	// Runs after everything is built and bound, so the staged state is laid over a finished
	// display and is not reset by a step above. The panel is opened after the staging.
	if (bPreview)
	{
		StagePreview();
		OpenPreviewPanel();
	}
}

void UVandrelHudWidget::WarnTimedKeysReadZero() const
{
	// Only reports: the fields keep their values, and a time of zero is drawn as no time at all. A
	// single line names all the keys concerned, which makes a missing config section easy to tell
	// from one key set to zero on purpose.
	const FString Bottom = ZeroKeys({{TEXT("CooldownFlashSeconds"), CooldownFlashSeconds},
	                                 {TEXT("CastBarHoldSeconds"), CastBarHoldSeconds},
	                                 {TEXT("CastBarFadeSeconds"), CastBarFadeSeconds},
	                                 {TEXT("CastBarFlashSeconds"), CastBarFlashSeconds}});
	if (!Bottom.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: %s read zero from %s; the bottom of the screen draws those as no time at all"),
		       *GetName(), *Bottom, TEXT("[/Script/VandrelUI.VandrelHudWidget]"));
	}
}

void UVandrelHudWidget::NativeDestruct()
{
	// These timers call back into the widget or wait on its behalf, so they are stopped before its
	// parts are taken down. The world can already be gone when the game closes, and with it the
	// timers.
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(BandTimer);
		World->GetTimerManager().ClearTimer(ChatPreviewTimer);
		World->GetTimerManager().ClearTimer(TalkPreviewTimer);
		World->GetTimerManager().ClearTimer(FarewellPreviewTimer);
	}
	// Clearing a timer also resets its handle. This covers the case without a world, where the
	// block above was skipped and the handle would keep its old value.
	BandTimer.Invalidate();
	CloseOwnWindows();
	TeardownTracker();
	UnbindAnswerSeams();
	TeardownFrames();
	if (UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(GetOwningLocalPlayer()))
	{
		// Lets go only of its own registration. If a second HUD was opened before this one closed,
		// the listener already points to the newer one, and clearing it without this test would
		// leave that HUD without its keys.
		if (Listener->GetHud() == this)
		{
			Listener->SetHud(nullptr);
		}
	}
	UUserWidget::NativeDestruct();
}

void UVandrelHudWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	// The steps run in a fixed order each frame: the live readings of the player, the floating
	// numbers, the frame clock, and then the frames, tints and lines. Steps outside the test below
	// also run in a preview.
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	if (!bPreview)
	{
		// Comes before the refreshes, so that a player state which arrived since the last frame is
		// followed from this frame on. It makes up for a BindAnswerSeams that ran before the state
		// was there.
		BindArrivedPlayerState();
		RefreshPlayerPlate();
		RefreshPortrait();
		UpdateCooldowns();
		RefreshMinimapMarks();
	}
	CollectDamageNumbers();
	// A sum of frame times and not the world's clock, so it stands still while the widget is not
	// ticked. It is moved on before the title and target steps of the same frame.
	FramesClock += InDeltaTime;
	TickZoneTitle();
	TickTargetPreview();
	TickTargetFrame();
	TickRangeTint();
	// Rebuilds when the captions are marked out of date or the player has a different pawn. The
	// pawn is held weakly, so one that was destroyed reads as null and differs from its successor.
	// While neither has changed, a frame costs only this comparison.
	if (!bKeyCaptionsCurrent || KeyCaptionsPawn.Get() != GetOwningPlayerPawn())
	{
		RebuildKeyCaptions();
	}
	RefreshFallenLine();
	RefreshGatherPrompt();
	AdvanceErrorsFrame(InDeltaTime);
	TickBarRow();
	TickBottom();
	UVandrelWhatsNewWidget::DecideOffer(this);
	TickCharacterPane();
}

void UVandrelHudWidget::CollectDamageNumbers()
{
	// The numbers move every frame without a setter: paint again while there
	// are any, and once more to take the last away.
	if (!NumberDraws.IsEmpty())
	{
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
	// The list is built anew each frame and NativePaint draws exactly what it holds. Emptying it
	// before the early returns below means that a missing player or an empty feedback leaves no
	// old numbers behind. Reset keeps the memory for the next frame.
	NumberDraws.Reset();
	UGameInstance* GameInstance = GetGameInstance();
	const UVandrelCombatFeedback* Feedback =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelCombatFeedback>() : nullptr;
	const APlayerController* Player = GetOwningPlayer();
	if (Feedback == nullptr || Player == nullptr || Feedback->GetNumbers().IsEmpty())
	{
		return;
	}
	// The font is copied from the health figures once, so the numbers match the HUD's typeface,
	// and then given its own outline and size. A size changed in the feedback later is not picked
	// up by this widget. Without the health figures no number is drawn, and the next frame tries
	// again.
	if (!bNumberFontTaken)
	{
		if (HudHealthFigures == nullptr)
		{
			return;
		}
		NumberFont = HudHealthFigures->GetFont();
		NumberFont.OutlineSettings.OutlineSize = 2;
		NumberFont.OutlineSettings.OutlineColor = FLinearColor::FromSRGBColor(FColor(10, 14, 23));
		NumberFont.Size = Feedback->NumberFontSize;
		bNumberFontTaken = true;
	}
	// The reference below needs something to refer to even when there are no plates. The empty
	// array is static for that reason: it outlives the call and costs nothing per frame.
	const UVandrelCreaturePlates* Plates = GameInstance->GetSubsystem<UVandrelCreaturePlates>();
	static const TArray<FSlateRect> NoPlates;
	const TArray<FSlateRect>& PlateBoxes = Plates != nullptr ? Plates->GetShownPlateBoxes() : NoPlates;
	// Half the height of a line, brought from the HUD's units to viewport pixels, because the
	// projected points and the plate boxes are compared in pixels. A height of 30 units at a
	// viewport scale of 1.5 gives 22.5.
	const float NumberHalf = static_cast<float>(FSlateFontMeasure().GetMaxCharacterHeight(NumberFont) * 0.5 *
	                                            UWidgetLayoutLibrary::GetViewportScale(Player));
	// The colours are written as sRGB bytes and converted once to the linear values Slate draws
	// with. Used without the conversion, the same bytes would come out lighter.
	static const FLinearColor Dealt = FLinearColor::FromSRGBColor(FColor(232, 230, 225));
	static const FLinearColor Taken = FLinearColor::FromSRGBColor(FColor(249, 115, 22));
	for (const FVandrelDamageNumber& Number : Feedback->GetNumbers())
	{
		// The envelope is worked out from the number's age on the feedback's own clock, the clock
		// its birth was stamped with. It answers whether the number is still drawn, how far it has
		// risen and how opaque it is.
		const FVandrelNumberEnvelope Envelope = VandrelCombatFeedback::NumberEnvelope(
		    Feedback->GetClock() - Number.Born, Feedback->NumberLifetimeSeconds);
		FVector2D Screen;
		// Projection fails for a point behind the camera, and the number is then left out for this
		// frame only. The last argument asks for a position in the whole viewport and not within
		// one player's part of it. The opacity test comes first and saves projecting numbers that
		// are over.
		if (!Envelope.bDrawn || !UGameplayStatics::ProjectWorldToScreen(Player, Number.Anchor, Screen, false))
		{
			continue;
		}
		// A number starts above its creature's plate, never over it.
		Screen = VandrelPlateSpread::AbovePlates(Screen, NumberHalf, PlateBoxes);
		FVandrelNumberDraw& Draw = NumberDraws.AddDefaulted_GetRef();
		// Lanes spread numbers sideways, and the rise is subtracted because screen y grows
		// downwards. A point at (400, 300) in lane 1 with 40 units per lane, risen by 0.5 of 60
		// units, is drawn at (440, 270). The shift comes after the plates were avoided, so a
		// number climbs away from its plate.
		Draw.Point = FVector2D(Screen.X + Number.Lane * Feedback->NumberLaneUnits,
		                       Screen.Y - Envelope.Rise * Feedback->NumberRiseUnits);
		Draw.Text = Number.Text;
		Draw.Colour = Number.bTaken ? Taken : Dealt;
		// Set after the colour is copied, as the copy would otherwise overwrite it. The shared
		// constants keep their full opacity.
		Draw.Colour.A = Envelope.Opacity;
	}
	// Asks for a paint in this frame when there are new positions. Together with the request at
	// the top, which looks at the last frame's list, it covers the first number's appearance and
	// the last one's removal.
	if (!NumberDraws.IsEmpty())
	{
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
}

int32 UVandrelHudWidget::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                     const FSlateRect& MyCullingRect,
                                     FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                     const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The base paints the widget tree and returns the highest layer it used. The numbers go one
	// layer above that, so they lie over the HUD's own parts. Painting is const and only reads the
	// list that the tick prepared.
	int32 Layer = UUserWidget::NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId,
	                                       InWidgetStyle, bParentEnabled);
	if (!NumberDraws.IsEmpty())
	{
		++Layer;
		const FSlateFontMeasure Measure;
		for (const FVandrelNumberDraw& Number : NumberDraws)
		{
			// A copy for each number, because the outline's opacity is multiplied by that number's
			// own. Changing NumberFont itself would make the outline fainter with each number
			// drawn.
			FSlateFontInfo Font = NumberFont;
			// The outline fades with its number.
			Font.OutlineSettings.OutlineColor.A *= Number.Colour.A;
			const FVector2D Size = Measure.Measure(Number.Text, Font);
			// The point is the viewport's pixel; the HUD paints in its own units.
			const FVector2D Centre = AllottedGeometry.AbsoluteToLocal(Number.Point);
			// The text is placed by its top left corner, so half its size is taken off to centre
			// it on the point. A text of 40 by 20 centred on (440, 270) starts at (420, 260).
			FSlateDrawElement::MakeText(OutDrawElements, Layer,
			                            AllottedGeometry.ToPaintGeometry(Centre - Size * 0.5, Size),
			                            Number.Text, Font, ESlateDrawEffect::None, Number.Colour);
		}
	}
	// The minimap's painting continues from the layer reached so far. Its result is returned as
	// the widget's highest layer, which Slate uses to place what is drawn afterwards.
	return PaintMinimap(AllottedGeometry, OutDrawElements, Layer);
}

FReply UVandrelHudWidget::NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// The chat box takes Escape for itself, so the HUD catches it on the way
	// down: the keyboard goes back and the key never reaches the game.
	if (InKeyEvent.GetKey() == EKeys::Escape && ChatBox != nullptr && ChatBox->HasKeyboardFocus())
	{
		// Tested for the box's own focus, so Escape keeps its usual meaning whenever the player is
		// not typing.
		ReturnChatKeyboard();
		return FReply::Handled();
	}
	return UUserWidget::NativeOnPreviewKeyDown(InGeometry, InKeyEvent);
}

// ---- Subscriptions -------------------------------------------------------------

AVandrelPlayerController* UVandrelHudWidget::GetVandrelController() const
{
	// Null when there is no owning player or when it is a controller of another class, so callers
	// test the result.
	return Cast<AVandrelPlayerController>(GetOwningPlayer());
}

void UVandrelHudWidget::BindAnswerSeams()
{
	// Subscribes to the controller and the player state separately, since either can be there
	// without the other. Each binding is unique, so running this again for a widget put back on
	// screen does not double the answers. A new subscription on the controller also needs its
	// counterpart in UnbindAnswerSeams.
	if (AVandrelPlayerController* Controller = GetVandrelController())
	{
		Controller->OnCraftStarted.AddUniqueDynamic(this, &UVandrelHudWidget::HandleCraftStarted);
		Controller->OnCraftAnswered.AddUniqueDynamic(this, &UVandrelHudWidget::HandleCraftAnswered);
		Controller->OnAttackAnswered.AddUniqueDynamic(this, &UVandrelHudWidget::HandleAttackAnswered);
		Controller->OnChatLine.AddUniqueDynamic(this, &UVandrelHudWidget::HandleChatLine);
		Controller->OnChatAnswered.AddUniqueDynamic(this, &UVandrelHudWidget::HandleChatAnswered);
		Controller->OnCastAnswered.AddUniqueDynamic(this, &UVandrelHudWidget::HandleCastAnswered);
		Controller->OnGatherAnswered.AddUniqueDynamic(this, &UVandrelHudWidget::HandleGatherAnswered);
		Controller->OnEquipAnswered.AddUniqueDynamic(this, &UVandrelHudWidget::HandleEquipAnswered);
		// Remembers the very object that was bound. Unbinding then reaches that one even if the
		// owning player is a different controller by the time the widget is taken down.
		BoundController = Controller;
	}
	if (AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState()))
	{
		// Only the bar's event is bound at this point. With a state present the function is done
		// and neither message below applies.
		State->OnBarChanged.AddUniqueDynamic(this, &UVandrelHudWidget::HandleBarChanged);
		BoundPlayerState = State;
		return;
	}
	// A game controller without a player state is the ordinary case of a client still waiting for
	// replication, so it is only logged, and NativeTick goes on looking for the state. The warning
	// further down is for an owner of the wrong class, which waiting does not mend.
	if (BoundController.IsValid())
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: the player state has not arrived yet; its bar, journal and experience are followed "
		            "once it does"),
		       *GetName());
		return;
	}
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("%s: the owning player is not an AVandrelPlayerController, so the status band hears neither "
	            "seam"),
	       *GetName());
}

void UVandrelHudWidget::UnbindAnswerSeams()
{
	// The controller is held weakly, so one that was destroyed first reads as null and there is
	// nothing left to unbind. The removals mirror the additions in BindAnswerSeams one for one; a
	// handler left out here would stay bound to a widget that is off the screen.
	if (AVandrelPlayerController* Controller = BoundController.Get())
	{
		Controller->OnCraftStarted.RemoveDynamic(this, &UVandrelHudWidget::HandleCraftStarted);
		Controller->OnCraftAnswered.RemoveDynamic(this, &UVandrelHudWidget::HandleCraftAnswered);
		Controller->OnAttackAnswered.RemoveDynamic(this, &UVandrelHudWidget::HandleAttackAnswered);
		Controller->OnChatLine.RemoveDynamic(this, &UVandrelHudWidget::HandleChatLine);
		Controller->OnChatAnswered.RemoveDynamic(this, &UVandrelHudWidget::HandleChatAnswered);
		Controller->OnCastAnswered.RemoveDynamic(this, &UVandrelHudWidget::HandleCastAnswered);
		Controller->OnGatherAnswered.RemoveDynamic(this, &UVandrelHudWidget::HandleGatherAnswered);
		Controller->OnEquipAnswered.RemoveDynamic(this, &UVandrelHudWidget::HandleEquipAnswered);
	}
	BoundController.Reset();
	// The state is let go on its own, because it can be replaced or arrive later than the
	// controller. Resetting both pointers leaves the widget ready to be bound again.
	if (AVandrelPlayerState* State = BoundPlayerState.Get())
	{
		State->OnBarChanged.RemoveDynamic(this, &UVandrelHudWidget::HandleBarChanged);
	}
	BoundPlayerState.Reset();
}

// ---- The band -------------------------------------------------------------------

void UVandrelHudWidget::Announce(bool bRefusal, const FText& Message)
{
	// Maps a yes or no onto two of the band's kinds. A refusal therefore ends in the errors frame
	// and not in the band, by the first test in ShowBand.
	ShowBand(bRefusal ? EVandrelBandKind::Refusal : EVandrelBandKind::Bone, Message);
}

void UVandrelHudWidget::ShowBand(EVandrelBandKind Kind, const FText& Text)
{
	// Refusals are handed to the errors frame and return before the band is touched, so a message
	// standing in the band stays there and its timer runs on.
	if (Kind == EVandrelBandKind::Refusal)
	{
		AddErrorLine(false, Text);
		return;
	}
	// The band has two text blocks in one place, and each message fills one and empties the other,
	// so two messages never stand together. A bone message uses HudStatusText, and any other kind
	// left at this point uses HudRefusalText. The hidden block is collapsed and takes no room, and
	// the shown one lets the mouse through.
	const bool bBone = Kind == EVandrelBandKind::Bone;
	if (HudStatusText != nullptr)
	{
		HudStatusText->SetText(bBone ? Text : FText::GetEmpty());
		HudStatusText->SetVisibility(bBone ? ESlateVisibility::HitTestInvisible
		                                   : ESlateVisibility::Collapsed);
	}
	if (HudRefusalText != nullptr)
	{
		HudRefusalText->SetText(bBone ? FText::GetEmpty() : Text);
		HudRefusalText->SetVisibility(bBone ? ESlateVisibility::Collapsed
		                                    : ESlateVisibility::HitTestInvisible);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: band (%s): %s"), *GetName(), bBone ? TEXT("bone") : TEXT("ash"),
	       *Text.ToString());
	if (UWorld* World = GetWorld())
	{
		// Setting a timer on a handle that is already running replaces it, so each message gets
		// its full 8 seconds. One shown at second 0 and another at second 5 leave the band empty
		// at second 13, not at second 8.
		World->GetTimerManager().SetTimer(BandTimer, this, &UVandrelHudWidget::ClearBand, 8.0f, false);
	}
}

void UVandrelHudWidget::ClearBand()
{
	// Serves as the starting state in NativeConstruct and as the timer's callback. Text and
	// visibility are both reset, and a part the blueprint lacks is skipped. The lines of the
	// errors frame are not touched.
	for (UTextBlock* Line : {HudStatusText, HudRefusalText})
	{
		if (Line != nullptr)
		{
			Line->SetText(FText::GetEmpty());
			Line->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
}

// ---- Answers ------------------------------------------------------------------------

void UVandrelHudWidget::HandleAttackAnswered(const FVandrelAttackResult& Result)
{
	// A swing that landed is only logged here and puts no words on the screen. Everything past
	// this block treats the result as a refusal, so a new verdict that means success has to be
	// added to this test.
	if (Result.Verdict == EVandrelAttackVerdict::Landed || Result.Verdict == EVandrelAttackVerdict::Killed)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: swing %s %s for %.1f"), *GetName(),
		       Result.Verdict == EVandrelAttackVerdict::Killed ? TEXT("killed") : TEXT("hit"),
		       Result.CreatureName.IsEmpty() ? TEXT("an unnamed creature") : *Result.CreatureName,
		       static_cast<double>(Result.Damage));
		return;
	}
	// The reason is turned into the player's wording in one place, which also decides whether it
	// is worth showing at all. The log line is written either way, so a refusal that was kept off
	// the screen can still be found.
	const FVandrelRefusalWording Words = VandrelRefusalWords::Swing(Result.Reason);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: swing refused %s (%s)%s"), *GetName(), *Result.Reason.ToString(),
	       *Result.Detail, Words.bNeverDrawn ? TEXT(" -- not drawn") : TEXT(""));
	if (!Words.bNeverDrawn)
	{
		AddErrorLine(false, Words.Text);
	}
}

// ---- The chat focus -----------------------------------------------------------

void UVandrelHudWidget::FocusChatBox()
{
	if (ChatBox == nullptr)
	{
		return;
	}
	const EVandrelPanel Open = GetOpenPanel();
	// An open panel keeps the keyboard, so that Enter pressed in it does not pull the focus away.
	// The what's-new panel is the exception and lets the chat box be focused while it is open.
	if (Open != EVandrelPanel::None && Open != EVandrelPanel::WhatsNew)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: Enter with the %s panel open; the chat box is not focused"),
		       *GetName(), *VandrelPanels::PanelName(Open));
		return;
	}
	// Leaves a box that is already being typed in alone, so the input mode is not set again and
	// the log line below is written only when the focus was asked for.
	if (ChatBox->HasKeyboardFocus())
	{
		return;
	}
	AVandrelPlayerController* Controller = GetVandrelController();
	// A preview, or a HUD without the game's controller, has no play input to arrange, so the box
	// simply takes the focus and the input mode stays as it was.
	if (Controller == nullptr || bPreview)
	{
		ChatBox->SetKeyboardFocus();
	}
	else
	{
		// Game and UI together, so that input the widgets do not take can still reach the game.
		// The mouse is not locked to the window and the cursor stays visible during a capture.
		// Escape in NativeOnPreviewKeyDown is one way back, through ReturnChatKeyboard.
		FInputModeGameAndUI Mode;
		Mode.SetWidgetToFocus(ChatBox)
		    .SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock)
		    .SetHideCursorDuringCapture(false);
		Controller->SetInputMode(Mode);
		Controller->bShowMouseCursor = true;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the chat box has the keyboard"), *GetName());
}
