#pragma once

// The local player's panel-key listener, the interface's per-player
// switchboard. It makes the heads-up display as soon as the game's controller
// arrives in a zone-client world (before the zone admits the player) and holds
// it weakly; it hears the controller's panel, ability and chat keys and hands
// them to the display, or, where none is up (the front-end map, a zone whose
// controller has not arrived), opens the few windows that work without one:
// the pause window, the settings screen, the bug card and the what's-new card.
// It also routes the zone's loot, talk and vendor answers and the bug report
// client's answers to the display's announcement line or to the log.
//
// With the display up, a panel key goes first to the character pane's rule
// and then to the display's panel toggle, a talk answer to its talk card and
// a loot open to its loot panel. A counter opened outside the display (a
// capture screen, another window) names itself here so that the zone's
// vendor answers still reach it.
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "Delegates/MulticastDelegate.h"
#include "Internationalization/Text.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelPanels.h"
#include "VandrelPlayerController.h"

class AActor;
class AVandrelPlayerController;
class APlayerController;
class UClass;
class ULocalPlayer;
class UUserWidget;
class UVandrelHudWidget;
class UVandrelLootWidget;
class UVandrelVendorWidget;
struct FVandrelLootAnswer;
struct FVandrelTalkAnswer;
struct FVandrelVendorAnswer;

// What a panel request comes to. DecideToggle yields the first five;
// ClearSelection is the display's own answer to Escape with nothing open.
VANDREL_ENUM(EVandrelPanelToggleOutcome, uint8, Nothing = 0, Refused = 1, CloseOpen = 2, OpenRequested = 3,
             CloseOpenThenOpenRequested = 4, ClearSelection = 5);

namespace VandrelPanels
{
// Open is the panel up (None when none), Requested the one asked for,
// bAvailable whether it may open now. Closing wins over availability: the open
// panel's own key closes it, and Escape closes whatever is open.
EVandrelPanelToggleOutcome DecideToggle(EVandrelPanel Open, EVandrelPanel Requested, bool bAvailable,
                                        bool bByEscape);
} // namespace VandrelPanels

class UVandrelPanelKeyListener : public ULocalPlayerSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelPanelKeyListener, ULocalPlayerSubsystem)

public:
	UVandrelPanelKeyListener();

	// The listener of LocalPlayer, or null.
	static UVandrelPanelKeyListener* Get(const ULocalPlayer* LocalPlayer);

	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	void PlayerControllerChanged(APlayerController* NewPlayerController) override;

	// Remembers Hud weakly (null forgets it).
	void SetHud(UVandrelHudWidget* Hud);
	// The display when it is alive and in the viewport, else null.
	UVandrelHudWidget* GetHud() const;

	// A panel asked for by a window or a command (not by Escape).
	bool RequestPanel(EVandrelPanel Panel);
	// TRADE at Person: the display's counter for that person; false without a display.
	bool RequestCounter(AActor* Person);

	UClass* GetHudClass() const { return HudClass; }
	UClass* GetPauseClass() const { return PauseClass; }
	UClass* GetBugClass() const { return BugClass; }
	UClass* GetBagClass() const { return BagClass; }

	// The windows this listener opened without a display (null when none is up).
	UUserWidget* GetPauseWindow() const;
	UUserWidget* GetBugCard() const;
	UUserWidget* GetWhatsNewCard() const;

	// The display's open loot window (in the viewport, not closing), or null.
	UVandrelLootWidget* GetOpenLoot() const;
	// The counter open for this player (in the viewport), or null: the
	// display's counter panel, else one that opened on its own and named
	// itself here (the later one wins).
	UVandrelVendorWidget* GetOpenCounter() const;
	void SetOpenCounter(UVandrelVendorWidget* Counter);

	// Bound to the watched controller's answer events and the bug report client's.
	void HandleLootAnswered(const FVandrelLootAnswer& Answer);
	void HandleTalkAnswered(const FVandrelTalkAnswer& Answer);
	void HandleVendorAnswered(const FVandrelVendorAnswer& Answer);
	void HandleBugAnswered(bool bRefused, const FText& Sentence);

	// The controller's key events (public for the controller's class-wide events).
	void HandlePanelKey(AVandrelPlayerController* Controller, EVandrelPanel Panel);
	// Escape pressed in Window while it holds the keyboard: when Window is the
	// display's open panel, the display takes it as the Escape key (the pane
	// closes with it) and this answers true; otherwise false, and the window
	// closes itself.
	bool HandleWindowEscape(const UUserWidget* Window);
	void HandleAbilityKeyPressed(AVandrelPlayerController* Controller, int32 SlotNo);
	void HandleChatKeyPressed(AVandrelPlayerController* Controller);

	AVandrelPlayerController* GetWatchedController() const { return WatchedController.Get(); }

private:
	bool IsOwnController(const AVandrelPlayerController* Controller) const;
	bool RequestWithoutHud(EVandrelPanel Panel, bool bByEscape);
	void ClosePauseWindow();
	void CloseBugCard();
	void CloseWhatsNewCard();
	void Unwatch();

	UClass* HudClass = nullptr;
	UClass* PauseClass = nullptr;
	UClass* BugClass = nullptr;
	UClass* BagClass = nullptr;
	UClass* WhatsNewClass = nullptr;

	TWeakObjectPtr<UVandrelHudWidget> Hud;
	TWeakObjectPtr<UVandrelVendorWidget> OpenCounter;
	TWeakObjectPtr<UUserWidget> PauseWindow;
	TWeakObjectPtr<UUserWidget> BugCard;
	TWeakObjectPtr<UUserWidget> WhatsNewCard;
	FDelegateHandle PanelKeyHandle;
	FDelegateHandle AbilityKeyHandle;
	FDelegateHandle ChatKeyHandle;
	bool bNoHudClassSaid = false;
	bool bBugClientBound = false;
	TWeakObjectPtr<AVandrelPlayerController> WatchedController;
};
