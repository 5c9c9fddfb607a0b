/*
 * Routes a local player's panel, ability and chat keys, and the answers to talk, trade, loot and
 * bug reports, to whatever can show them. Key presses arrive through delegates shared by the whole
 * process, answers through the watched controller and the bug report client. GetHud decides the
 * path: with a display on the viewport the event goes to it; without one a panel request falls
 * back to RequestWithoutHud, while an ability press, a chat key or a talk answer is just logged.
 * PlayerControllerChanged replaces the display and the watched controller together, and
 * Deinitialize drops the bindings before it closes what is still open.
 */
#include "VandrelPanelKeyListener.h"

#include "Blueprint/UserWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "UObject/ClassBuilder.h"
#include "UObject/ConstructorHelpers.h"
#include "VandrelBagWidget.h"
#include "VandrelBugReportClient.h"
#include "VandrelBugReportWidget.h"
#include "VandrelContentClient.h"
#include "VandrelHudWidget.h"
#include "VandrelLoot.h"
#include "VandrelLootWidget.h"
#include "VandrelLootWindow.h"
#include "VandrelNpc.h"
#include "VandrelPauseWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelRefusalWords.h"
#include "VandrelSayOnce.h"
#include "VandrelSettingsWidget.h"
#include "VandrelUILog.h"
#include "VandrelVendorWidget.h"
#include "VandrelWhatsNewWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelPanelKeyListener, VandrelUI)
{
	using ThisClass = UVandrelPanelKeyListener;
	// Dynamic delegates find their target by its reflected name, so the four Handle...Answered
	// methods bound with AddUniqueDynamic must be listed here. The key handlers are bound with
	// AddUObject, which takes the method pointer and needs no entry.
	Class.Function(TEXT("GetHud"), &ThisClass::GetHud)
	    .Function(TEXT("RequestPanel"), &ThisClass::RequestPanel)
	    .Function(TEXT("RequestCounter"), &ThisClass::RequestCounter)
	    .Function(TEXT("GetHudClass"), &ThisClass::GetHudClass)
	    .Function(TEXT("GetPauseClass"), &ThisClass::GetPauseClass)
	    .Function(TEXT("GetBugClass"), &ThisClass::GetBugClass)
	    .Function(TEXT("GetBagClass"), &ThisClass::GetBagClass)
	    .Function(TEXT("HandleLootAnswered"), &ThisClass::HandleLootAnswered)
	    .Function(TEXT("HandleTalkAnswered"), &ThisClass::HandleTalkAnswered)
	    .Function(TEXT("HandleVendorAnswered"), &ThisClass::HandleVendorAnswered)
	    .Function(TEXT("HandleBugAnswered"), &ThisClass::HandleBugAnswered);
}

namespace
{
const TCHAR* const HudPath = TEXT("/Game/UI/WBP_VandrelHud");

// One widget class resolved by path, once per process, kept only when it is
// the expected class.
template <typename T> UClass* Resolve(const TCHAR* Path)
{
	ConstructorHelpers::FClassFinder<UUserWidget> Finder(Path);
	UClass* Found = Finder.Class.Get();
	// A Blueprint with the wrong parent class counts as one that did not load, so callers have a
	// single null case to handle.
	return Found != nullptr && Found->IsChildOf(T::StaticClass()) ? Found : nullptr;
}

struct FResolvedClasses
{
	UClass* Hud = Resolve<UVandrelHudWidget>(HudPath);
	UClass* Pause = Resolve<UVandrelPauseWidget>(TEXT("/Game/UI/WBP_VandrelPause"));
	UClass* Bug = Resolve<UVandrelBugReportWidget>(TEXT("/Game/UI/WBP_VandrelBug"));
	UClass* Bag = Resolve<UVandrelBagWidget>(TEXT("/Game/UI/WBP_VandrelBag"));
	UClass* WhatsNew = Resolve<UVandrelWhatsNewWidget>(TEXT("/Game/UI/WBP_VandrelWhatsNew"));
};

// Accepts null, so the result of a weak pointer's Get() can be passed straight in. A widget that
// still exists but has left the viewport is not up.
bool IsUp(const UUserWidget* Widget)
{
	return Widget != nullptr && Widget->IsInViewport();
}

UVandrelBugReportClient* BugClientOf(const ULocalPlayer* Player)
{
	const UGameInstance* GameInstance = Player != nullptr ? Player->GetGameInstance() : nullptr;
	return GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelBugReportClient>() : nullptr;
}
} // namespace

UVandrelPanelKeyListener::UVandrelPanelKeyListener()
{
	// FClassFinder may run only inside a UObject constructor, which is why the paths are resolved
	// here and not in Initialize. The static makes the first construction do the lookups; later
	// instances copy the results.
	static const FResolvedClasses Classes;
	HudClass = Classes.Hud;
	PauseClass = Classes.Pause;
	BugClass = Classes.Bug;
	BagClass = Classes.Bag;
	WhatsNewClass = Classes.WhatsNew;
}

UVandrelPanelKeyListener* UVandrelPanelKeyListener::Get(const ULocalPlayer* LocalPlayer)
{
	return LocalPlayer != nullptr ? LocalPlayer->GetSubsystem<UVandrelPanelKeyListener>() : nullptr;
}

void UVandrelPanelKeyListener::Initialize(FSubsystemCollectionBase& Collection)
{
	(void)Collection;
	// These three delegates are static, so a listener also hears the keys of other local players'
	// controllers; each handler filters with IsOwnController. The handles are kept because
	// Deinitialize removes the bindings by them.
	PanelKeyHandle = AVandrelPlayerController::OnPanelKeyPressed.AddUObject(
	    this, &UVandrelPanelKeyListener::HandlePanelKey);
	AbilityKeyHandle = AVandrelPlayerController::OnAbilityKeyPressed.AddUObject(
	    this, &UVandrelPanelKeyListener::HandleAbilityKeyPressed);
	ChatKeyHandle = AVandrelPlayerController::OnChatKeyPressed.AddUObject(
	    this, &UVandrelPanelKeyListener::HandleChatKeyPressed);
	struct FRow
	{
		UClass* Class;
		const TCHAR* Path;
		const TCHAR* Error;
	};
	// The conversation frame's and the quest log's rows join with their windows.
	const FRow Rows[] = {
	    {HudClass, HudPath,
	     TEXT("panel keys: %s did not load, so no HUD can be shown in a zone. The Blueprint is made by "
	          "game/Scripts/make-widget-blueprints.bat.")},
	    {PauseClass, TEXT("/Game/UI/WBP_VandrelPause"),
	     TEXT("panel keys: %s did not load, so Escape has no menu to open. The Blueprint is made by "
	          "game/Scripts/make-widget-blueprints.bat.")},
	    {BugClass, TEXT("/Game/UI/WBP_VandrelBug"),
	     TEXT("panel keys: %s did not load, so F8 has no card to open. The Blueprint is made by "
	          "game/Scripts/make-widget-blueprints.bat.")},
	    {BagClass, TEXT("/Game/UI/WBP_VandrelBag"),
	     TEXT("panel keys: %s did not load, so I and the toolbar's BAG have no panel to open. The Blueprint "
	          "is "
	          "made by game/Scripts/make-widget-blueprints.bat.")},
	};
	// A missing class is reported but does not stop the start-up; the rest of the keys keep
	// working. Each Error text is used as the format itself, so a new row needs exactly one %s for
	// its path.
	for (const FRow& Row : Rows)
	{
		if (Row.Class == nullptr)
		{
			UE_LOG(LogVandrelUI, Error, Row.Error, Row.Path);
		}
	}
	if (HudClass != nullptr && PauseClass != nullptr && BugClass != nullptr && BagClass != nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT("panel keys: ready, will show %s when a zone's controller arrives (before admission), %s on "
		         "Escape, %s on F8 and %s on I"),
		    *HudClass->GetPathName(), *PauseClass->GetPathName(), *BugClass->GetPathName(),
		    *BagClass->GetPathName());
	}
	// This client belongs to the game instance, not to a controller, so it is bound once here and
	// is left alone by Unwatch when the controller changes.
	if (UVandrelBugReportClient* Client = BugClientOf(GetLocalPlayer()))
	{
		Client->OnAnswered.AddUniqueDynamic(this, &UVandrelPanelKeyListener::HandleBugAnswered);
		bBugClientBound = true;
	}
}

void UVandrelPanelKeyListener::Deinitialize()
{
	// The bindings go first, so that no key press or answer can reach this object and open
	// something while the windows below are being closed.
	AVandrelPlayerController::OnPanelKeyPressed.Remove(PanelKeyHandle);
	AVandrelPlayerController::OnAbilityKeyPressed.Remove(AbilityKeyHandle);
	AVandrelPlayerController::OnChatKeyPressed.Remove(ChatKeyHandle);
	PanelKeyHandle.Reset();
	AbilityKeyHandle.Reset();
	ChatKeyHandle.Reset();
	if (bBugClientBound)
	{
		// The client is looked up afresh because no pointer to it is kept; it may be null by now,
		// and then there is nothing to unbind.
		if (UVandrelBugReportClient* Client = BugClientOf(GetLocalPlayer()))
		{
			Client->OnAnswered.RemoveDynamic(this, &UVandrelPanelKeyListener::HandleBugAnswered);
		}
		bBugClientBound = false;
	}
	Unwatch();
	ClosePauseWindow();
	CloseBugCard();
	CloseWhatsNewCard();
	// Hud.Get() is used instead of GetHud(), so a display that exists but is off the viewport is
	// closed as well.
	if (UVandrelHudWidget* Display = Hud.Get())
	{
		Display->CloseHud();
	}
	Hud.Reset();
}

// Gives a newly arrived controller its display and starts listening to its answers. All the checks
// come before the first change, so a controller that fails one leaves the present display and
// subscriptions as they were.
void UVandrelPanelKeyListener::PlayerControllerChanged(APlayerController* NewPlayerController)
{
	UWorld* World = NewPlayerController != nullptr ? NewPlayerController->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return;
	}
	const ENetMode NetMode = World->GetNetMode();
	// Standalone and dedicated server worlds stop here; a listen server passes because it has a
	// local player of its own to show a display to.
	if (NetMode != NM_ListenServer && NetMode != NM_Client)
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("panel keys: %s arrived in a world that is not a zone client (net mode %d), so no HUD"),
		       *NewPlayerController->GetName(), static_cast<int32>(NetMode));
		return;
	}
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(NewPlayerController);
	if (Controller == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT(
		        "panel keys: %s is not an AVandrelPlayerController, so its keys reach no panel and no HUD is "
		        "shown"),
		    *NewPlayerController->GetName());
		return;
	}
	if (HudClass == nullptr)
	{
		if (VandrelSayOnce::First(bNoHudClassSaid))
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("panel keys: no HUD class, so the zone has no HUD. %s did not load."), HudPath);
		}
		return;
	}
	if (World->GetGameInstance() == nullptr || World->GetGameViewport() == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT(
		        "panel keys: this game instance has no viewport client, so a HUD added to it would exist and "
		        "never draw; none is made"));
		return;
	}
	// The earlier display is closed before the next is opened, so two are never left stacked on
	// the viewport by this method.
	if (UVandrelHudWidget* Earlier = Hud.Get())
	{
		Earlier->CloseHud();
	}
	Hud.Reset();
	Hud = UVandrelHudWidget::OpenHud(Controller, HudClass, false);
	// The old controller is released before the new one is bound, so answers come from one
	// controller at a time. The binding does not depend on OpenHud having succeeded: without a
	// display the handlers write the answers to the log.
	Unwatch();
	Controller->OnTalkAnswered.AddUniqueDynamic(this, &UVandrelPanelKeyListener::HandleTalkAnswered);
	Controller->OnVendorAnswered.AddUniqueDynamic(this, &UVandrelPanelKeyListener::HandleVendorAnswered);
	Controller->OnLootAnswered.AddUniqueDynamic(this, &UVandrelPanelKeyListener::HandleLootAnswered);
	WatchedController = Controller;
}

// Can be called at any time, also twice in a row: a controller already destroyed reads as null
// through the weak pointer, and then only the pointer is cleared.
void UVandrelPanelKeyListener::Unwatch()
{
	if (AVandrelPlayerController* Watched = WatchedController.Get())
	{
		Watched->OnTalkAnswered.RemoveDynamic(this, &UVandrelPanelKeyListener::HandleTalkAnswered);
		Watched->OnVendorAnswered.RemoveDynamic(this, &UVandrelPanelKeyListener::HandleVendorAnswered);
		Watched->OnLootAnswered.RemoveDynamic(this, &UVandrelPanelKeyListener::HandleLootAnswered);
	}
	WatchedController.Reset();
}

// The test the handlers branch on. A display that is alive but off the viewport gives null, so
// callers take their path without a HUD instead of talking to something the player can't see.
UVandrelHudWidget* UVandrelPanelKeyListener::GetHud() const
{
	UVandrelHudWidget* Display = Hud.Get();
	return IsUp(Display) ? Display : nullptr;
}

// Swaps the pointer and nothing more: the display held before is not closed. Null sends later
// panel requests to RequestWithoutHud.
void UVandrelPanelKeyListener::SetHud(UVandrelHudWidget* InHud)
{
	Hud = InHud;
	UE_LOG(LogVandrelUI, Verbose, TEXT("panel keys: %s is the listener now"),
	       InHud != nullptr ? *InHud->GetName() : TEXT("no HUD, so this subsystem"));
}

// A window that was closed but not yet collected reads as none, so the next request opens a new
// one instead of trying to close the old.
UUserWidget* UVandrelPanelKeyListener::GetPauseWindow() const
{
	UUserWidget* Window = PauseWindow.Get();
	return IsUp(Window) ? Window : nullptr;
}

UUserWidget* UVandrelPanelKeyListener::GetBugCard() const
{
	UUserWidget* Card = BugCard.Get();
	return IsUp(Card) ? Card : nullptr;
}

UUserWidget* UVandrelPanelKeyListener::GetWhatsNewCard() const
{
	UUserWidget* Card = WhatsNewCard.Get();
	return IsUp(Card) ? Card : nullptr;
}

// Unlike HandlePanelKey this counts as no Escape even for Pause, and does not offer the request to
// RoutePaneRequest. With a display up, true means that the request was handed over, not that a
// panel opened.
bool UVandrelPanelKeyListener::RequestPanel(EVandrelPanel Panel)
{
	if (UVandrelHudWidget* Display = GetHud())
	{
		Display->TogglePanel(Panel, false);
		return true;
	}
	return RequestWithoutHud(Panel, false);
}

bool UVandrelPanelKeyListener::RequestCounter(AActor* Person)
{
	if (UVandrelHudWidget* Display = GetHud())
	{
		// The counter is the one content keeps for that person; a person
		// without one names no counter, which opens nothing.
		FName VendorId;
		const ULocalPlayer* Player = GetLocalPlayer();
		const UGameInstance* GameInstance = Player != nullptr ? Player->GetGameInstance() : nullptr;
		const UVandrelContentClient* Content =
		    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
		FVandrelVendorDefinition Vendor;
		if (const AVandrelNpc* Npc = Cast<AVandrelNpc>(Person);
		    Npc != nullptr && Content != nullptr && Content->FindVendorForNpc(Npc->GetNpcId(), Vendor))
		{
			VendorId = Vendor.Id;
		}
		// VendorId is still None when Person is no NPC, the content client is missing or no vendor
		// matches. The display is called even then, and the true below says only that it was
		// asked.
		Display->OpenVendor(VendorId);
		return true;
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("panel keys: TRADE at %s pressed with no HUD on the viewport; no counter opens"),
	       Person != nullptr ? *Person->GetName() : TEXT("nobody"));
	return false;
}

// Compares the local players, so that with two players on one machine each listener answers its
// own keys. A null controller belongs to nobody.
bool UVandrelPanelKeyListener::IsOwnController(const AVandrelPlayerController* Controller) const
{
	return Controller != nullptr && Controller->GetLocalPlayer() == GetLocalPlayer();
}

void UVandrelPanelKeyListener::HandlePanelKey(AVandrelPlayerController* Controller, EVandrelPanel Panel)
{
	if (!IsOwnController(Controller))
	{
		return;
	}
	// The delegate carries no key, so a press for Pause is what counts as Escape here.
	const bool bByEscape = Panel == EVandrelPanel::Pause;
	if (UVandrelHudWidget* Display = GetHud())
	{
		// RoutePaneRequest has the first say; the ordinary toggle runs only when it returns false.
		// HandleWindowEscape keeps the same order, so Escape has one meaning whether the
		// controller or the window received it.
		if (!Display->RoutePaneRequest(Panel, bByEscape))
		{
			Display->TogglePanel(Panel, bByEscape);
		}
		return;
	}
	RequestWithoutHud(Panel, bByEscape);
}

// Lets a window that took the Escape key itself pass it on as if the controller had seen it. False
// means that nothing was done, because no display is up or Window is not the panel it has open.
bool UVandrelPanelKeyListener::HandleWindowEscape(const UUserWidget* Window)
{
	UVandrelHudWidget* Display = GetHud();
	if (Window == nullptr || Display == nullptr || Display->GetOpenPanelWidget() != Window)
	{
		return false;
	}
	if (!Display->RoutePaneRequest(EVandrelPanel::Pause, true))
	{
		Display->TogglePanel(EVandrelPanel::Pause, true);
	}
	return true;
}

void UVandrelPanelKeyListener::ClosePauseWindow()
{
	// The window is told to close only while it is on the viewport, but the pointer is cleared
	// either way, so a call with nothing open is harmless. CloseBugCard and CloseWhatsNewCard work
	// alike.
	if (UVandrelPauseWidget* Window = Cast<UVandrelPauseWidget>(PauseWindow.Get()); IsUp(Window))
	{
		Window->ClosePause();
	}
	PauseWindow.Reset();
}

void UVandrelPanelKeyListener::CloseBugCard()
{
	if (UVandrelBugReportWidget* Card = Cast<UVandrelBugReportWidget>(BugCard.Get()); IsUp(Card))
	{
		Card->CloseBugReport();
	}
	BugCard.Reset();
}

void UVandrelPanelKeyListener::CloseWhatsNewCard()
{
	if (UVandrelWhatsNewWidget* Card = Cast<UVandrelWhatsNewWidget>(WhatsNewCard.Get()); IsUp(Card))
	{
		Card->CloseWhatsNew();
	}
	WhatsNewCard.Reset();
}

// Serves the few panels that can stand without a display. Pause, Bug and WhatsNew toggle: a second
// request closes what the first opened. True means that something was opened or closed, false that
// the request came to nothing.
bool UVandrelPanelKeyListener::RequestWithoutHud(EVandrelPanel Panel, bool bByEscape)
{
	const ULocalPlayer* Player = GetLocalPlayer();
	APlayerController* Controller = Player != nullptr ? Player->PlayerController : nullptr;
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("panel keys: %s asked for with no player controller, so nothing to show it to"),
		       *VandrelPanels::PanelName(Panel));
		return false;
	}
	// This must come before the switch: Escape arrives as Pause, and would otherwise open the menu
	// while the card is still up.
	if (bByEscape && GetWhatsNewCard() != nullptr)
	{
		CloseWhatsNewCard();
		return true;
	}
	switch (Panel)
	{
	case EVandrelPanel::Pause:
		if (GetPauseWindow() != nullptr)
		{
			ClosePauseWindow();
			return true;
		}
		PauseWindow = UVandrelPauseWidget::OpenPause(Controller, false);
		// The weak pointer doubles as the success test: it is invalid when OpenPause gave back
		// null. The two cards below are judged in the same way.
		return PauseWindow.IsValid();
	case EVandrelPanel::Settings:
		// The menu gives way to the window asked for, and stays closed even if that window fails
		// to open. No pointer to the settings window is kept, so this case has no closing branch.
		ClosePauseWindow();
		return UVandrelSettingsWidget::OpenSettings(Controller) != nullptr;
	case EVandrelPanel::Bug:
		if (GetBugCard() != nullptr)
		{
			CloseBugCard();
			return true;
		}
		ClosePauseWindow();
		BugCard = UVandrelBugReportWidget::OpenBugReport(Controller, false, EVandrelBugPreviewState::Idle);
		return BugCard.IsValid();
	case EVandrelPanel::WhatsNew:
		if (GetWhatsNewCard() != nullptr)
		{
			CloseWhatsNewCard();
			return true;
		}
		ClosePauseWindow();
		WhatsNewCard = UVandrelWhatsNewWidget::OpenWhatsNew(Controller);
		return WhatsNewCard.IsValid();
	default:
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT(
		        "panel keys: %s asked for with no HUD up (the front-end map, a zone whose controller has not "
		        "arrived, or no HUD class); only the menu opens here, so the press is refused"),
		    *VandrelPanels::PanelName(Panel));
		return false;
	}
}

void UVandrelPanelKeyListener::HandleAbilityKeyPressed(AVandrelPlayerController* Controller, int32 SlotNo)
{
	if (!IsOwnController(Controller))
	{
		return;
	}
	if (UVandrelHudWidget* Display = GetHud())
	{
		Display->PressSlot(SlotNo);
		return;
	}
	// SlotNo counts from 0 and the log from 1, so slot 0 is reported as ability key 1.
	UE_LOG(LogVandrelUI, Log,
	       TEXT("panel keys: ability key %d pressed with no HUD on the viewport; nothing to press"),
	       SlotNo + 1);
}

void UVandrelPanelKeyListener::HandleChatKeyPressed(AVandrelPlayerController* Controller)
{
	if (!IsOwnController(Controller))
	{
		return;
	}
	if (UVandrelHudWidget* Display = GetHud())
	{
		Display->FocusChatBox();
		return;
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("panel keys: Enter pressed with no HUD on the viewport; no chat box to focus"));
}

// A Reason of None marks an answer that was not refused. The display gets both kinds and tells
// them apart itself; without one, a refusal is an ordinary log line, while a lost reply is a
// warning because the player asked and sees nothing.
void UVandrelPanelKeyListener::HandleTalkAnswered(const FVandrelTalkAnswer& Answer)
{
	if (UVandrelHudWidget* Display = GetHud())
	{
		Display->ShowTalkAnswer(Answer);
		return;
	}
	if (!Answer.Reason.IsNone())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("panel keys: a talk was refused with no HUD up: %s -- %s"),
		       *Answer.Reason.ToString(), *Answer.Detail);
		return;
	}
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("panel keys: %s answered a press with no HUD up, so there is no frame to say it on: %s"),
	       *Answer.Name, *Answer.Line);
}

// Loot has no window outside the display, so there is no second pointer to try as GetOpenCounter
// has.
UVandrelLootWidget* UVandrelPanelKeyListener::GetOpenLoot() const
{
	const UVandrelHudWidget* Display = GetHud();
	return Display != nullptr ? Display->GetOpenLoot() : nullptr;
}

UVandrelVendorWidget* UVandrelPanelKeyListener::GetOpenCounter() const
{
	// The display's counter panel first; then one that opened on its own.
	if (const UVandrelHudWidget* Display = GetHud())
	{
		if (UVandrelVendorWidget* Hosted = Display->GetOpenVendor())
		{
			return Hosted;
		}
	}
	UVandrelVendorWidget* Counter = OpenCounter.Get();
	return Counter != nullptr && Counter->IsInViewport() ? Counter : nullptr;
}

// Records a counter that stands outside the display. GetOpenCounter turns to it only when the
// display hosts none, and ignores it once it has left the viewport.
void UVandrelPanelKeyListener::SetOpenCounter(UVandrelVendorWidget* Counter)
{
	OpenCounter = Counter;
}

void UVandrelPanelKeyListener::HandleVendorAnswered(const FVandrelVendorAnswer& Answer)
{
	// The open counter reads the answer first; the display then says a refusal
	// whether or not a counter showed it, and a trade only when none is open.
	UVandrelHudWidget* Display = GetHud();
	UVandrelVendorWidget* Counter = GetOpenCounter();
	if (Counter != nullptr)
	{
		Counter->ShowAnswer(Answer);
	}
	if (!Answer.Reason.IsNone())
	{
		if (Display != nullptr)
		{
			Display->Announce(true, VandrelRefusalWords::Vendor(Answer.Reason, Answer.Detail).Text);
		}
		else
		{
			UE_LOG(LogVandrelUI, Log, TEXT("panel keys: a trade was refused with no HUD up: %s -- %s"),
			       *Answer.Reason.ToString(), *Answer.Detail);
		}
		return;
	}
	if (Counter != nullptr)
	{
		return;
	}
	// Reached only for a completed trade with no counter open. Buying 3 at 25 gives "Bought: 3 x
	// <item id> at 25 copper each.": the price is for one unit, not the total, and the item
	// appears by its id.
	const FText Line = FText::Format(
	    NSLOCTEXT("Vandrel", "VendorAnsweredNoPanel", "{0}: {1} x {2} at {3} copper each."),
	    Answer.Operation == EVandrelVendorOperation::Buy ? NSLOCTEXT("Vandrel", "VendorBoughtWord", "Bought")
	                                                     : NSLOCTEXT("Vandrel", "VendorSoldWord", "Sold"),
	    FText::AsNumber(Answer.Quantity, &FNumberFormattingOptions::DefaultNoGrouping()),
	    FText::FromName(Answer.ItemId),
	    FText::AsNumber(Answer.UnitPriceSeen, &FNumberFormattingOptions::DefaultNoGrouping()));
	if (Display != nullptr)
	{
		Display->Announce(false, Line);
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("panel keys: a trade was answered with no HUD up: %s"), *Line.ToString());
}

void UVandrelPanelKeyListener::HandleLootAnswered(const FVandrelLootAnswer& Answer)
{
	// The open window reads the answers for its own body through its own
	// subscription; the listener says what no window claims, and hands an
	// open answer to the display while one is up.
	UVandrelHudWidget* Display = GetHud();
	UVandrelLootWidget* Window = Display != nullptr ? GetOpenLoot() : nullptr;
	// A claim needs both an open loot window and an answer about the body that window shows; an
	// answer for another body is handled below as if no window were open.
	const bool bClaimed = Window != nullptr && Window->IsAnswerForThisBody(Answer);
	const TCHAR* Act = VandrelLoot::ActWord(Answer.Act);
	if (!Answer.Reason.IsNone())
	{
		// A claimed refusal is left to the window, unless its reason ends the body; that one is
		// announced on the display as well.
		if (bClaimed && !VandrelLootWindow::IsBodyEndingReason(Answer.Reason))
		{
			return;
		}
		if (Display != nullptr)
		{
			Display->Announce(true, VandrelRefusalWords::LootText(Answer.Reason, Answer.Detail));
		}
		else
		{
			UE_LOG(LogVandrelUI, Log, TEXT("panel keys: a loot %s was refused with no HUD up: %s -- %s"), Act,
			       *Answer.Reason.ToString(), *Answer.Detail);
		}
		return;
	}
	if (Display == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("panel keys: the zone answered a loot %s at %s with no HUD up, so there is no window to "
		            "draw it in"),
		       Act, *Answer.CreatureId.ToString());
		return;
	}
	// The window has already had this answer through its own subscription, so handling it here
	// would show it twice.
	if (bClaimed)
	{
		return;
	}
	if (Answer.Act == EVandrelLootAct::Open)
	{
		// The loot window is one of the display's panels: it replaces the one
		// open, a window on another body included.
		Display->ShowLootAnswer(Answer);
		return;
	}
	// What is left is an accepted act other than Open that no window claims. The name stays
	// "Something" when there is no content client, the item is unknown or its display name is
	// empty, so the sentence never has a gap.
	FText Name = NSLOCTEXT("Vandrel", "LootTakenUnnamed", "Something");
	const ULocalPlayer* Player = GetLocalPlayer();
	const UGameInstance* GameInstance = Player != nullptr ? Player->GetGameInstance() : nullptr;
	FVandrelItem Item;
	if (const UVandrelContentClient* Content =
	        GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
	    Content != nullptr && Content->FindItem(Answer.ItemId, Item) && !Item.DisplayName.IsEmpty())
	{
		Name = Item.DisplayName;
	}
	Display->Announce(false, VandrelLootWindow::TakenSentence(Name, Answer.Quantity, Answer.bReplayed));
}

void UVandrelPanelKeyListener::HandleBugAnswered(bool bRefused, const FText& Sentence)
{
	if (UVandrelHudWidget* Display = GetHud())
	{
		Display->Announce(bRefused, Sentence);
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("panel keys: bug report answered with no HUD up (%s): %s"),
	       bRefused ? TEXT("ash") : TEXT("bone"), *Sentence.ToString());
}

// Decides what a panel request does from its arguments alone, touching no widget. With Bag open,
// asking for Bag gives CloseOpen, and so does Pause by Escape; Pause without Escape gives
// CloseOpenThenOpenRequested if it is available. With nothing open, Escape falls through to the
// availability test and can open the menu.
EVandrelPanelToggleOutcome VandrelPanels::DecideToggle(EVandrelPanel Open, EVandrelPanel Requested,
                                                       bool bAvailable, bool bByEscape)
{
	if (Requested == EVandrelPanel::None)
	{
		return EVandrelPanelToggleOutcome::Nothing;
	}
	// Tested before bAvailable, so an open panel can still be closed after it has become
	// unavailable.
	if (Open != EVandrelPanel::None && (Open == Requested || bByEscape))
	{
		return EVandrelPanelToggleOutcome::CloseOpen;
	}
	if (bAvailable)
	{
		return Open != EVandrelPanel::None ? EVandrelPanelToggleOutcome::CloseOpenThenOpenRequested
		                                   : EVandrelPanelToggleOutcome::OpenRequested;
	}
	// The requested panel is unavailable and nothing is to be closed for it; a different panel
	// that is open is not part of this outcome.
	return EVandrelPanelToggleOutcome::Refused;
}
