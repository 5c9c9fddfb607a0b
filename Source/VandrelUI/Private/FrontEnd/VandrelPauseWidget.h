#pragma once

// The in-game menu card Escape opens: the character's name, level line and
// realm, the buttons RESUME, SETTINGS, REPORT A BUG, WHAT'S NEW, CHARACTERS,
// LOG OUT and QUIT, and a status line. In a zone a press that leaves
// (CHARACTERS, LOG OUT, QUIT) asks the zone for a logout first, shows the
// zone's countdown in a band that replaces the buttons (CANCEL, and EXIT NOW
// while quitting) and leaves only on the zone's Finished answer; the card
// never finishes a count itself. On the menu map the leaving presses run at
// once. Its look is /Game/UI/WBP_VandrelPause; every child is optional.
//
// Game thread only.

#include "Blueprint/UserWidget.h"
#include "Delegates/MulticastDelegate.h"
#include "Internationalization/Text.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelLogoutAnswer.h"
#include "VandrelPanels.h"
#include "VandrelPause.h"
#include "VandrelPlayerController.h"

class AVandrelPlayerController;
class APlayerController;
class UButton;
class UTextBlock;
class UWidget;

class UVandrelPauseWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelPauseWidget, UUserWidget)

public:
	static constexpr const TCHAR* ClassPath = TEXT("/Game/UI/WBP_VandrelPause.WBP_VandrelPause_C");
	static constexpr int32 ZOrder = 1000;

	// The card for Controller at z-order 1000 with interface-only input and the
	// cursor; null (with an Error) without a controller, Blueprint or widget.
	// A preview stubs its lines, treats the menu shell as absent, sends nothing.
	static UVandrelPauseWidget* OpenPause(APlayerController* Controller, bool bPreview);

	// Closes a card OpenPause opened: a pending or counting logout is
	// stopped at the zone, input goes back as it was.
	void ClosePause();

	void PressButton(EVandrelPausePress Press);
	void HandleResumeClicked() { PressButton(EVandrelPausePress::Resume); }
	void HandleSettingsClicked() { PressButton(EVandrelPausePress::Settings); }
	void HandleReportBugClicked() { PressButton(EVandrelPausePress::ReportBug); }
	void HandleWhatsNewClicked() { PressButton(EVandrelPausePress::WhatsNew); }
	void HandleCharactersClicked() { PressButton(EVandrelPausePress::Characters); }
	void HandleLogOutClicked() { PressButton(EVandrelPausePress::LogOut); }
	void HandleQuitClicked() { PressButton(EVandrelPausePress::Quit); }
	void HandleExitNowClicked();
	void HandleCancelLogoutClicked();

	// The zone's answer (bound to the watched controller's OnLogoutAnswered).
	void HandleLogoutAnswered(const FVandrelLogoutAnswer& Answer);

	// Read by tests and the listener.
	bool IsWaiting() const { return bWaiting; }
	bool IsCounting() const { return bCounting; }
	bool IsPreview() const { return bPreview; }
	int32 GetSecondsShown() const { return SecondsShown; }

	// Bound children, in the Blueprint's order.
	UWidget* PauseCard = nullptr;
	UTextBlock* PauseHeading = nullptr;
	UTextBlock* CharacterNameText = nullptr;
	UTextBlock* CharacterDetailText = nullptr;
	UTextBlock* RealmText = nullptr;
	UButton* ResumeButton = nullptr;
	UTextBlock* ResumeButtonLabel = nullptr;
	UButton* SettingsButton = nullptr;
	UTextBlock* SettingsButtonLabel = nullptr;
	UButton* ReportBugButton = nullptr;
	UTextBlock* ReportBugButtonLabel = nullptr;
	UButton* WhatsNewButton = nullptr;
	UTextBlock* WhatsNewButtonLabel = nullptr;
	UButton* CharactersButton = nullptr;
	UTextBlock* CharactersButtonLabel = nullptr;
	UButton* LogOutButton = nullptr;
	UTextBlock* LogOutButtonLabel = nullptr;
	UButton* QuitButton = nullptr;
	UTextBlock* QuitButtonLabel = nullptr;
	UTextBlock* LogoutCountText = nullptr;
	UButton* ExitNowButton = nullptr;
	UTextBlock* ExitNowButtonLabel = nullptr;
	UButton* CancelLogoutButton = nullptr;
	UTextBlock* CancelLogoutButtonLabel = nullptr;
	UWidget* StatusRow = nullptr;
	UTextBlock* StatusText = nullptr;
	UTextBlock* StatusRefusalText = nullptr;

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	bool NativeSupportsKeyboardFocus() const override { return true; }
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
	void FillLines();
	void ShowCountdownBand(bool bShow, EVandrelLogoutKind Kind);
	void SetStatus(const FText& Text, bool bRefusal);
	void CarryOut(EVandrelPauseOutcome Outcome);
	void OpenThroughListener(EVandrelPanel Panel, const TCHAR* Missing);
	void BindAnswers(AVandrelPlayerController* Controller);
	void UnbindAnswers();
	void ApplyCaptureSwitch();
	// Whether the menu shell's main menu is there (never in a preview).
	class UVandrelMainMenuWidget* FindShell() const;

	bool bOpened = false;
	bool bRestoreCursorMode = false;
	bool bPreview = false;
	bool bWaiting = false;
	bool bCounting = false;
	EVandrelPauseOutcome DeferredOutcome = EVandrelPauseOutcome::Resume;
	EVandrelLogoutKind CountKind = EVandrelLogoutKind::Logout;
	int32 CountLengthMs = 0;
	double CountStart = 0.0;
	int32 SecondsShown = -1;
	TWeakObjectPtr<AVandrelPlayerController> WatchedController;
	FDelegateHandle AnswerBinding;
};
