// The HUD's panels: one decision for every request to open or close a panel
// (toolbar, panel keys, Escape, the disc, other windows), the windows opened
// and closed through their own operations, the record of the open one, and
// the refusals worded in the errors frame.

#include "Components/Button.h"
#include "Engine/GameInstance.h"
#include "Input/Events.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelBagWidget.h"
#include "VandrelBugReportWidget.h"
#include "VandrelCharacterWidget.h"
#include "VandrelCraftingPresenter.h"
#include "VandrelCraftingWidget.h"
#include "VandrelHudWidget.h"
#include "VandrelLootWidget.h"
#include "VandrelMapTabs.h"
#include "VandrelMapWidget.h"
#include "VandrelPane.h"
#include "VandrelPauseWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelSettingsWidget.h"
#include "VandrelTalkWidget.h"
#include "VandrelUILog.h"
#include "VandrelVendorWidget.h"
#include "VandrelWhatsNewWidget.h"

namespace
{
// The test for an open window throughout this file. A window that closed itself, or was destroyed
// so that its weak pointer gives null, counts as closed from then on, though the record may still
// name it.
bool IsUp(const UUserWidget* Widget)
{
	return Widget != nullptr && Widget->IsInViewport();
}

// Null when the game instance carries no such subsystem, so callers test the result before using
// it.
UVandrelCraftingPresenter* PresenterOf(const UUserWidget& Hud)
{
	return UGameInstance::GetSubsystem<UVandrelCraftingPresenter>(Hud.GetGameInstance());
}

} // namespace

// The handlers are added uniquely, so a second construction of the same widget does not make one
// click fire twice. A button the layout leaves out is passed over.
void UVandrelHudWidget::ConstructToolbar()
{
	// Bound by name, so each button names its handler here.
	if (ToolbarBagButton != nullptr)
	{
		ToolbarBagButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleBagClicked);
	}
	if (ToolbarCraftingButton != nullptr)
	{
		ToolbarCraftingButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleCraftingClicked);
	}
	if (ToolbarWeaveButton != nullptr)
	{
		ToolbarWeaveButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleWeaveClicked);
	}
	if (ToolbarJournalButton != nullptr)
	{
		ToolbarJournalButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleJournalClicked);
	}
	if (ToolbarCharacterButton != nullptr)
	{
		ToolbarCharacterButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleCharacterClicked);
	}
	if (ToolbarMapButton != nullptr)
	{
		ToolbarMapButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleMapClicked);
	}
	if (ToolbarGuildButton != nullptr)
	{
		ToolbarGuildButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleGuildClicked);
	}
	if (ToolbarSettingsButton != nullptr)
	{
		ToolbarSettingsButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleSettingsClicked);
	}
	if (ToolbarMenuButton != nullptr)
	{
		ToolbarMenuButton->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleMenuClicked);
	}
}

// Says whether this HUD has a window to open for the panel, not whether one is open. TogglePanel
// hands the answer to the decision, and a panel that falls to the default ends in SayRefused when
// the decision is Refused.
bool UVandrelHudWidget::IsPanelAvailable(EVandrelPanel Panel) const
{
	switch (Panel)
	{
	case EVandrelPanel::Crafting:
	{
		// Crafting depends on its presenter having a panel class that derives from the crafting
		// widget. With no presenter, no class set or a class of another kind, the panel counts as
		// unavailable.
		const UVandrelCraftingPresenter* Presenter = PresenterOf(*this);
		const UClass* PanelClass = Presenter != nullptr ? Presenter->GetPanelClass().Get() : nullptr;
		return PanelClass != nullptr && PanelClass->IsChildOf(UVandrelCraftingWidget::StaticClass());
	}
	case EVandrelPanel::Bag:
	case EVandrelPanel::Pause:
	case EVandrelPanel::Settings:
	case EVandrelPanel::Bug:
	case EVandrelPanel::Loot:
	case EVandrelPanel::Journal:
	case EVandrelPanel::Map:
	case EVandrelPanel::Vendor:
	case EVandrelPanel::WhatsNew:
		return true;
	default:
		return false;
	}
}

// The crafting window is asked for first because it is not in OpenPanelWidget; the presenter alone
// knows of it. For the others the recorded kind counts only while the recorded widget is in the
// viewport, so a stale kind reads as None.
EVandrelPanel UVandrelHudWidget::GetOpenPanel() const
{
	if (const UVandrelCraftingPresenter* Presenter = PresenterOf(*this);
	    Presenter != nullptr && Presenter->IsPanelOpen())
	{
		return EVandrelPanel::Crafting;
	}
	return IsUp(OpenPanelWidget.Get()) ? OpenPanelKind : EVandrelPanel::None;
}

// Covers the recorded window only: with nothing but the crafting window up this gives null, while
// GetOpenPanel gives Crafting.
UUserWidget* UVandrelHudWidget::GetOpenPanelWidget() const
{
	UUserWidget* Widget = OpenPanelWidget.Get();
	return IsUp(Widget) ? Widget : nullptr;
}

UVandrelLootWidget* UVandrelHudWidget::GetOpenLoot() const
{
	// A window on its way out no longer counts: its last answers are its own.
	UVandrelLootWidget* Window =
	    OpenPanelKind == EVandrelPanel::Loot ? Cast<UVandrelLootWidget>(GetOpenPanelWidget()) : nullptr;
	return Window != nullptr && !Window->IsClosing() ? Window : nullptr;
}

// The kind is tested before the widget, and the widget must still be in the viewport, so a counter
// that has gone gives null even while the record names it.
UVandrelVendorWidget* UVandrelHudWidget::GetOpenVendor() const
{
	return OpenPanelKind == EVandrelPanel::Vendor ? Cast<UVandrelVendorWidget>(GetOpenPanelWidget())
	                                              : nullptr;
}

// False when no loot window is open, so a caller cannot tell that case from an answer about
// another body by this alone.
bool UVandrelHudWidget::IsAnswerForOpenLoot(const FVandrelLootAnswer& Answer) const
{
	const UVandrelLootWidget* Window = GetOpenLoot();
	return Window != nullptr && Window->IsAnswerForThisBody(Answer);
}

UUserWidget* UVandrelHudWidget::GetOpenTalk() const
{
	UUserWidget* Frame = TalkFrame.Get();
	return IsUp(Frame) ? Frame : nullptr;
}

// Every request runs through the same order: Escape on a conversation, the tab switch within the
// log window, then the decision and its action. The value returned is what was decided, not
// whether it worked: OpenRequested comes back even when the window failed to open and an error
// line was drawn instead.
EVandrelPanelToggleOutcome UVandrelHudWidget::TogglePanel(EVandrelPanel Panel, bool bFromEscape)
{
	// Escape closes the conversation frame before anything else.
	if (bFromEscape)
	{
		if (UVandrelTalkWidget* Frame = Cast<UVandrelTalkWidget>(GetOpenTalk()))
		{
			Frame->CloseConversation();
			TalkFrame.Reset();
			UE_LOG(LogVandrelUI, Log, TEXT("%s: Escape closed the conversation frame"), *GetName());
			return EVandrelPanelToggleOutcome::CloseOpen;
		}
	}
	// The map and the journal are two tabs of one window: switching between
	// them keeps the window.
	if (VandrelPanels::IsMapJournalPair(GetOpenPanel(), Panel))
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: %s asked for with the log frame open -> the tab switched in place"), *GetName(),
		       *VandrelPanels::PanelName(Panel));
		if (UVandrelMapWidget* Map = Cast<UVandrelMapWidget>(GetOpenPanelWidget()))
		{
			Map->ShowTab(Panel == EVandrelPanel::Journal ? EVandrelMapTab::Journal
			                                             : EVandrelMapTab::WorldMap);
		}
		// The record must follow the tab, since GetOpenPanel reads it. With the map up and the
		// journal asked for, the kind becomes Journal, so the next journal request is judged
		// against an open Journal and not an open Map.
		OpenPanelKind = Panel;
		return EVandrelPanelToggleOutcome::OpenRequested;
	}

	// Taken once, before anything closes, because the close branches below need to know which
	// panel was up when the request came.
	const EVandrelPanel Open = GetOpenPanel();
	const bool bAvailable = IsPanelAvailable(Panel);
	AVandrelPlayerController* Controller = GetVandrelController();
	const bool bSelected = Controller != nullptr && Controller->GetSelectedPawn() != nullptr;
	EVandrelPanelToggleOutcome Outcome;
	// Escape drops the selected target before it brings up the pause menu, and only with no panel
	// open. With a target selected, the first Escape clears it and a second one goes on to
	// DecideToggle.
	if (bFromEscape && Panel == EVandrelPanel::Pause && Open == EVandrelPanel::None && bSelected)
	{
		Outcome = EVandrelPanelToggleOutcome::ClearSelection;
	}
	else
	{
		Outcome = VandrelPanels::DecideToggle(Open, Panel, bAvailable, bFromEscape);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s asked for%s with %s open -> outcome %d"), *GetName(),
	       *VandrelPanels::PanelName(Panel), bFromEscape ? TEXT(" by Escape") : TEXT(""),
	       *VandrelPanels::PanelName(Open), static_cast<int32>(Outcome));

	// Turns a failed open into a line the player can read; OpenPanel itself only logs or returns
	// false.
	const auto OpenOrSay = [this](EVandrelPanel Requested)
	{
		if (!OpenPanel(Requested))
		{
			AddErrorLine(false, FText::Format(NSLOCTEXT("Vandrel", "PanelDidNotOpen",
			                                            "The {0} panel could not be opened; see the log."),
			                                  FText::FromString(VandrelPanels::PanelName(Requested))));
		}
	};
	switch (Outcome)
	{
	case EVandrelPanelToggleOutcome::Refused:
		SayRefused(Panel);
		break;
	case EVandrelPanelToggleOutcome::CloseOpen:
		CloseOpenPanel(Open);
		break;
	case EVandrelPanelToggleOutcome::OpenRequested:
		OpenOrSay(Panel);
		break;
	case EVandrelPanelToggleOutcome::CloseOpenThenOpenRequested:
		// The old window has to go first. The record holds one window, and OpenPanel writes over
		// it without closing what it named, so the earlier window would stay up with nothing here
		// able to close it.
		CloseOpenPanel(Open);
		OpenOrSay(Panel);
		break;
	case EVandrelPanelToggleOutcome::ClearSelection:
		// The branch above picks this outcome only when a pawn was selected, which already
		// required a non-null controller.
		Controller->ClearSelection();
		break;
	default:
		break;
	}
	return Outcome;
}

// Words the refusal for panels that IsPanelAvailable turns down, except the character request,
// which is carried out here instead of refused.
void UVandrelHudWidget::SayRefused(EVandrelPanel Panel)
{
	switch (Panel)
	{
	case EVandrelPanel::Weave:
		AddErrorLine(false,
		             NSLOCTEXT("Vandrel", "NoWeavePanel", "The Weave panel is not in this build yet."));
		return;
	case EVandrelPanel::Guild:
		AddErrorLine(false,
		             NSLOCTEXT("Vandrel", "NoGuildPanel", "The guild panel is not in this build yet."));
		return;
	case EVandrelPanel::Character:
		// The pane is not a panel: its own toggle answers the request.
		HandleCharacterClicked();
		return;
	default:
		AddErrorLine(false, FText::Format(NSLOCTEXT("Vandrel", "PanelUnavailable",
		                                            "The {0} panel is not available in this build."),
		                                  FText::FromString(VandrelPanels::PanelName(Panel))));
		return;
	}
}

// Opens the window and records it, without looking at what is already open; TogglePanel sees to
// that first. Each window is made by its own class's open call, and true means that a window came
// back or that the presenter's toggle reported success.
bool UVandrelHudWidget::OpenPanel(EVandrelPanel Panel)
{
	// The test leans on the order of the enum: a panel declared before Crafting or after WhatsNew
	// is turned away here and never reaches the switch.
	if (Panel < EVandrelPanel::Crafting || Panel > EVandrelPanel::WhatsNew)
	{
		return false;
	}
	APlayerController* Controller = GetOwningPlayer();
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: no owning player, so no panel can be opened"), *GetName());
		return false;
	}
	UUserWidget* Opened = nullptr;
	switch (Panel)
	{
	case EVandrelPanel::Crafting:
	{
		// The presenter keeps its own window; the record is not touched.
		UVandrelCraftingPresenter* Presenter = PresenterOf(*this);
		// Returns at once, so that the recording at the end does not run and wipe the record with
		// a null widget.
		return Presenter != nullptr && Presenter->TogglePanel(Controller);
	}
	case EVandrelPanel::Bag:
		Opened = UVandrelBagWidget::OpenBag(Controller, bPreview, EVandrelBagPreviewState::Unread);
		break;
	case EVandrelPanel::Pause:
		Opened = UVandrelPauseWidget::OpenPause(Controller, bPreview);
		break;
	case EVandrelPanel::Settings:
		Opened = UVandrelSettingsWidget::OpenSettings(Controller);
		break;
	case EVandrelPanel::Bug:
		Opened = UVandrelBugReportWidget::OpenBugReport(Controller, bPreview, EVandrelBugPreviewState::Idle);
		break;
	case EVandrelPanel::WhatsNew:
		Opened = UVandrelWhatsNewWidget::OpenWhatsNew(Controller);
		break;
	case EVandrelPanel::Loot:
		// The loot window needs a zone answer to show, and ShowLootAnswer is what puts one in
		// place. A bare request for the Loot panel therefore ends here with a warning.
		if (!bLootAnswerHeld)
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("%s: the loot window was requested with no zone answer held; nothing opens"),
			       *GetName());
			return false;
		}
		// The answer is used up by this one opening: the flag drops before the window is made and
		// the copy is emptied after, so a later request cannot show the same body again.
		bLootAnswerHeld = false;
		Opened = UVandrelLootWidget::OpenLoot(Controller, HeldLootAnswer, bPreview,
		                                      EVandrelLootPreviewState::Boss);
		HeldLootAnswer = FVandrelLootAnswer();
		break;
	case EVandrelPanel::Vendor:
	{
		const FName VendorId = PendingVendorId;
		// Cleared before the test, so the name serves one opening at most, whichever way this case
		// leaves.
		PendingVendorId = NAME_None;
		if (VendorId.IsNone())
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("%s: the counter panel was requested with no counter named; nothing opens"),
			       *GetName());
			return false;
		}
		Opened = UVandrelVendorWidget::OpenVendor(Controller, VendorId, bPreview,
		                                          EVandrelVendorPreviewState::Stocked);
		break;
	}
	case EVandrelPanel::Journal:
	case EVandrelPanel::Map:
		// Both kinds open the same window class and differ only in the starting tab; the record
		// keeps the kind that was asked for.
		Opened = UVandrelMapWidget::OpenMap(Controller, bPreview, this,
		                                    Panel == EVandrelPanel::Journal ? EVandrelMapTab::Journal
		                                                                    : EVandrelMapTab::WorldMap);
		break;
	default:
		// Weave, Character and Guild have no window here.
		Opened = nullptr;
		break;
	}
	// Written on failure too: a null window leaves the record at None instead of naming the panel
	// that did not open.
	OpenPanelWidget = Opened;
	OpenPanelKind = Opened != nullptr ? Panel : EVandrelPanel::None;
	return Opened != nullptr;
}

// Closes the window through its own close call and clears the record. True only if something was
// closed; a null widget, or one that is not of the class Panel stands for, gives false and leaves
// the record as it was.
bool UVandrelHudWidget::CloseOpenPanel(EVandrelPanel Panel)
{
	if (Panel == EVandrelPanel::Crafting)
	{
		UVandrelCraftingPresenter* Presenter = PresenterOf(*this);
		// The presenter's call is a toggle, so the open test comes first; without it, a request to
		// close would open the window.
		return Presenter != nullptr && Presenter->IsPanelOpen() && Presenter->TogglePanel(GetOwningPlayer());
	}
	UUserWidget* Widget = OpenPanelWidget.Get();
	bool bClosed = false;
	switch (Panel)
	{
	case EVandrelPanel::Bag:
		if (UVandrelBagWidget* Bag = Cast<UVandrelBagWidget>(Widget))
		{
			Bag->CloseBag();
			bClosed = true;
		}
		break;
	case EVandrelPanel::Pause:
		if (UVandrelPauseWidget* Pause = Cast<UVandrelPauseWidget>(Widget))
		{
			Pause->ClosePause();
			bClosed = true;
		}
		break;
	case EVandrelPanel::Settings:
		if (UVandrelSettingsWidget* Settings = Cast<UVandrelSettingsWidget>(Widget))
		{
			Settings->CloseSettings();
			bClosed = true;
		}
		break;
	case EVandrelPanel::Bug:
		if (UVandrelBugReportWidget* Bug = Cast<UVandrelBugReportWidget>(Widget))
		{
			Bug->CloseBugReport();
			bClosed = true;
		}
		break;
	case EVandrelPanel::WhatsNew:
		if (UVandrelWhatsNewWidget* Card = Cast<UVandrelWhatsNewWidget>(Widget))
		{
			Card->CloseWhatsNew();
			bClosed = true;
		}
		break;
	case EVandrelPanel::Loot:
		if (UVandrelLootWidget* Loot = Cast<UVandrelLootWidget>(Widget))
		{
			Loot->CloseLoot();
			bClosed = true;
		}
		break;
	case EVandrelPanel::Vendor:
		if (UVandrelVendorWidget* Counter = Cast<UVandrelVendorWidget>(Widget))
		{
			Counter->CloseVendor();
			bClosed = true;
		}
		break;
	case EVandrelPanel::Journal:
	case EVandrelPanel::Map:
		if (UVandrelMapWidget* Map = Cast<UVandrelMapWidget>(Widget))
		{
			Map->CloseMap();
			bClosed = true;
		}
		break;
	default:
		// None, Weave, Character and Guild have nothing to close.
		break;
	}
	if (bClosed)
	{
		OpenPanelWidget.Reset();
		OpenPanelKind = EVandrelPanel::None;
	}
	return bClosed;
}

// Opens the panel named on the command line by the same path as a key press, so it meets the same
// decision and messages. An absent or empty value does nothing; case does not matter.
void UVandrelHudWidget::OpenPreviewPanel()
{
	FString Value;
	if (!FParse::Value(FCommandLine::Get(), TEXT("-VandrelHudPanel="), Value) || Value.IsEmpty())
	{
		return;
	}
	if (Value.Equals(TEXT("Map"), ESearchCase::IgnoreCase))
	{
		TogglePanel(EVandrelPanel::Map, false);
	}
	else if (Value.Equals(TEXT("Journal"), ESearchCase::IgnoreCase))
	{
		TogglePanel(EVandrelPanel::Journal, false);
	}
	else
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: -VandrelHudPanel=%s names no panel the preview opens. Try Map or Journal."),
		       *GetName(), *Value);
	}
}

// TogglePanel carries only a panel kind, so the counter's id travels in PendingVendorId for the
// length of the call.
EVandrelPanelToggleOutcome UVandrelHudWidget::OpenVendor(FName VendorId)
{
	PendingVendorId = VendorId;
	const EVandrelPanelToggleOutcome Outcome = TogglePanel(EVandrelPanel::Vendor, false);
	// OpenPanel clears the id when it runs, but a decision that refuses or only closes never gets
	// there, and the id must not wait for some later request.
	PendingVendorId = NAME_None;
	return Outcome;
}

// Gives Nothing when the open window already belongs to the answer's body; otherwise the outcome
// of the toggle.
EVandrelPanelToggleOutcome UVandrelHudWidget::ShowLootAnswer(const FVandrelLootAnswer& Answer)
{
	// An open loot window that shows this body follows its own answers; one
	// for another body gives way.
	if (GetOpenLoot() != nullptr)
	{
		if (IsAnswerForOpenLoot(Answer))
		{
			return EVandrelPanelToggleOutcome::Nothing;
		}
		// Closed here rather than left to the toggle, which would meet Loot asked for with Loot
		// already open.
		CloseOpenPanel(EVandrelPanel::Loot);
	}
	HeldLootAnswer = Answer;
	bLootAnswerHeld = true;
	const EVandrelPanelToggleOutcome Outcome = TogglePanel(EVandrelPanel::Loot, false);
	// Cleared again for outcomes that never reach OpenPanel, so that no answer stays held once
	// this call returns.
	bLootAnswerHeld = false;
	HeldLootAnswer = FVandrelLootAnswer();
	return Outcome;
}

// True means the request is spent and the caller should stop; false means it still has to be
// handled as a panel request. ClosePaneAndPass is the mixed case: the pane closes and the same
// request goes on.
bool UVandrelHudWidget::RoutePaneRequest(EVandrelPanel Panel, bool bFromEscape)
{
	const EVandrelPaneKeyOutcome Action = VandrelPane::KeyOutcome(IsCharacterPaneOpen(), Panel, bFromEscape,
	                                                              GetOpenPanel() != EVandrelPanel::None);
	switch (Action)
	{
	case EVandrelPaneKeyOutcome::OpenPane:
		HandleCharacterClicked();
		return true;
	case EVandrelPaneKeyOutcome::ClosePane:
		CloseCharacterPane();
		return true;
	case EVandrelPaneKeyOutcome::ClosePaneAndPass:
		CloseCharacterPane();
		return false;
	default:
		return false;
	}
}

FEventReply UVandrelHudWidget::HandleMinimapPressed(FGeometry Geometry, const FPointerEvent& Event)
{
	(void)Geometry;
	// Other buttons are reported unhandled, so they can still go to whatever else listens for
	// them.
	if (Event.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FEventReply(false);
	}
	TogglePanel(EVandrelPanel::Map, false);
	return FEventReply(true);
}

void UVandrelHudWidget::CloseOwnWindows()
{
	// Windows stand in the viewport beside the display, not inside it: without
	// this they would outlive it, holding the input mode they took. The
	// crafting window is its presenter's and stays. A conversation closes
	// quietly: the display saying its farewell is going too.
	if (UVandrelTalkWidget* Frame = Cast<UVandrelTalkWidget>(TalkFrame.Get()))
	{
		Frame->CloseConversation(true);
	}
	TalkFrame.Reset();
	CloseCharacterPane();
	// The crafting window is not in the record, so this test passes over it. The recorded kind is
	// then safe to use as the one to close, since its window is known to be up.
	if (GetOpenPanelWidget() != nullptr)
	{
		CloseOpenPanel(OpenPanelKind);
	}
	// Reset once more because CloseOpenPanel leaves the record alone when it closes nothing.
	OpenPanelWidget.Reset();
	OpenPanelKind = EVandrelPanel::None;
}
