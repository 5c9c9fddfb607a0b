/*
 * Runs the in-game pause card from opening to closing, including the logout a player must wait out
 * in a zone. Every button goes through PressButton, which either acts at once or, for a leaving
 * press on a network client, stores the outcome and asks the zone. From then on
 * HandleLogoutAnswered drives the card: bWaiting holds until the zone answers, bCounting while its
 * countdown runs, and the stored outcome is carried out on Finished. ClosePause is the common way
 * out and cancels whatever logout is still open. Preview cards use the same display code but never
 * contact the zone.
 */
#include "VandrelPauseWidget.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Button.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAuthClient.h"
#include "VandrelCatalogueEntry.h"
#include "VandrelContentClient.h"
#include "VandrelLogout.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRealmDirectory.h"
#include "VandrelSelectRows.h"
#include "VandrelStatusLine.h"
#include "VandrelUILog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelPauseWidget, VandrelUI)
{
	using ThisClass = UVandrelPauseWidget;
	// Handlers bound with AddUniqueDynamic are found by name, so a new button needs a Function
	// entry here under its handler's exact name as well as its binding in NativeConstruct.
	// HandleLogoutAnswered has no entry because AddUObject binds the member function directly.
	Class.Property(TEXT("PauseCard"), &ThisClass::PauseCard, CPF_None)
	    .Property(TEXT("PauseHeading"), &ThisClass::PauseHeading, CPF_None)
	    .Property(TEXT("CharacterNameText"), &ThisClass::CharacterNameText, CPF_None)
	    .Property(TEXT("CharacterDetailText"), &ThisClass::CharacterDetailText, CPF_None)
	    .Property(TEXT("RealmText"), &ThisClass::RealmText, CPF_None)
	    .Property(TEXT("ResumeButton"), &ThisClass::ResumeButton, CPF_None)
	    .Property(TEXT("ResumeButtonLabel"), &ThisClass::ResumeButtonLabel, CPF_None)
	    .Property(TEXT("SettingsButton"), &ThisClass::SettingsButton, CPF_None)
	    .Property(TEXT("SettingsButtonLabel"), &ThisClass::SettingsButtonLabel, CPF_None)
	    .Property(TEXT("ReportBugButton"), &ThisClass::ReportBugButton, CPF_None)
	    .Property(TEXT("ReportBugButtonLabel"), &ThisClass::ReportBugButtonLabel, CPF_None)
	    .Property(TEXT("WhatsNewButton"), &ThisClass::WhatsNewButton, CPF_None)
	    .Property(TEXT("WhatsNewButtonLabel"), &ThisClass::WhatsNewButtonLabel, CPF_None)
	    .Property(TEXT("CharactersButton"), &ThisClass::CharactersButton, CPF_None)
	    .Property(TEXT("CharactersButtonLabel"), &ThisClass::CharactersButtonLabel, CPF_None)
	    .Property(TEXT("LogOutButton"), &ThisClass::LogOutButton, CPF_None)
	    .Property(TEXT("LogOutButtonLabel"), &ThisClass::LogOutButtonLabel, CPF_None)
	    .Property(TEXT("QuitButton"), &ThisClass::QuitButton, CPF_None)
	    .Property(TEXT("QuitButtonLabel"), &ThisClass::QuitButtonLabel, CPF_None)
	    .Property(TEXT("LogoutCountText"), &ThisClass::LogoutCountText, CPF_None)
	    .Property(TEXT("ExitNowButton"), &ThisClass::ExitNowButton, CPF_None)
	    .Property(TEXT("ExitNowButtonLabel"), &ThisClass::ExitNowButtonLabel, CPF_None)
	    .Property(TEXT("CancelLogoutButton"), &ThisClass::CancelLogoutButton, CPF_None)
	    .Property(TEXT("CancelLogoutButtonLabel"), &ThisClass::CancelLogoutButtonLabel, CPF_None)
	    .Property(TEXT("StatusRow"), &ThisClass::StatusRow, CPF_None)
	    .Property(TEXT("StatusText"), &ThisClass::StatusText, CPF_None)
	    .Property(TEXT("StatusRefusalText"), &ThisClass::StatusRefusalText, CPF_None)
	    .Function(TEXT("ClosePause"), &ThisClass::ClosePause)
	    .Function(TEXT("HandleResumeClicked"), &ThisClass::HandleResumeClicked)
	    .Function(TEXT("HandleSettingsClicked"), &ThisClass::HandleSettingsClicked)
	    .Function(TEXT("HandleReportBugClicked"), &ThisClass::HandleReportBugClicked)
	    .Function(TEXT("HandleWhatsNewClicked"), &ThisClass::HandleWhatsNewClicked)
	    .Function(TEXT("HandleCharactersClicked"), &ThisClass::HandleCharactersClicked)
	    .Function(TEXT("HandleLogOutClicked"), &ThisClass::HandleLogOutClicked)
	    .Function(TEXT("HandleQuitClicked"), &ThisClass::HandleQuitClicked)
	    .Function(TEXT("HandleExitNowClicked"), &ThisClass::HandleExitNowClicked)
	    .Function(TEXT("HandleCancelLogoutClicked"), &ThisClass::HandleCancelLogoutClicked);
}

namespace
{
// These outcomes end the player's stay in the zone, so PressButton holds them back until the zone
// has finished a logout. A new leaving outcome must be listed here, or it would run at once in a
// zone.
bool IsLeaving(EVandrelPauseOutcome Outcome)
{
	return Outcome == EVandrelPauseOutcome::ForgetSelectionThenLeave ||
	       Outcome == EVandrelPauseOutcome::LogOutThenForgetSessionThenLeave ||
	       Outcome == EVandrelPauseOutcome::Quit;
}

// A widget directly inside a size box is shown and hidden through the box, so
// the box gives up its room too.
void Show(UWidget* Widget, ESlateVisibility Visibility)
{
	// Children are optional in the Blueprint, so a missing one is passed over and callers need no
	// checks.
	if (Widget == nullptr)
	{
		return;
	}
	if (USizeBox* Box = Cast<USizeBox>(Widget->GetParent()))
	{
		// Only the box changes; the widget inside keeps its own visibility, which therefore has to
		// be a showing one in the Blueprint.
		Box->SetVisibility(Visibility);
		return;
	}
	Widget->SetVisibility(Visibility);
}

void SetLine(UTextBlock* Block, const FString& Line)
{
	if (Block != nullptr)
	{
		Block->SetText(FText::FromString(Line));
	}
}

// A pause window in a zone has no main menu to ask, so the engine is asked
// directly, naming the menu's requester as its own QUIT does.
void QuitGame()
{
	RequestEngineExit(TEXT("UVandrelMainMenuWidget::Quit"));
}
} // namespace

// Creates and shows the card, then gives it the input. Each failure logs an Error and returns null
// before anything is on screen, so a caller sees either a complete card or none.
UVandrelPauseWidget* UVandrelPauseWidget::OpenPause(APlayerController* Controller, bool bInPreview)
{
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("OpenPause called with no player controller; nothing shown"));
		return nullptr;
	}
	UClass* CardClass = LoadClass<UUserWidget>(nullptr, ClassPath);
	// LoadClass only checks for a UUserWidget here, so a Blueprint reparented to some other widget
	// class would load; this second test turns it down with the same message as a missing one.
	if (CardClass == nullptr || !CardClass->IsChildOf<UVandrelPauseWidget>())
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("no pause panel at %s -- run game/Scripts/make-widget-blueprints.bat, and check the cook "
		            "carried /Game/UI if this is a packaged build"),
		       ClassPath);
		return nullptr;
	}
	UVandrelPauseWidget* Card = CreateWidget<UVandrelPauseWidget>(Controller, CardClass);
	if (Card == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("CreateWidget returned null for the pause panel"));
		return nullptr;
	}
	const AVandrelPlayerController* Vandrel = Cast<AVandrelPlayerController>(Controller);
	// Read before the input mode is changed below, so that it records how the player was steering
	// before the card came up. ClosePause and the start of a countdown use it to go back to cursor
	// mode.
	Card->bRestoreCursorMode = Vandrel != nullptr && Vandrel->IsInCursorMode();
	Card->bPreview = bInPreview;
	Card->bOpened = true;
	// Adding to the viewport runs NativeConstruct, which reads bPreview to choose its lines and
	// the capture switch. The fields above must therefore be set first.
	Card->AddToViewport(ZOrder);
	UWidgetBlueprintLibrary::SetInputMode_UIOnlyEx(Controller, Card, EMouseLockMode::DoNotLock);
	Controller->bShowMouseCursor = true;
	UE_LOG(LogVandrelUI, Log, TEXT("%s: pause panel ready for %s%s"), *Card->GetName(),
	       *Controller->GetName(),
	       bInPreview ? TEXT(" (preview: stubbed lines, the shell treated as unavailable)") : TEXT(""));
	return Card;
}

// Binds the buttons, then puts the card in its resting state: no status, lines filled, buttons
// shown and the countdown hidden.
void UVandrelPauseWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	// Bound by the handler's name, so each binding names its own.
	if (ResumeButton != nullptr)
	{
		// NativeConstruct can run again if the widget is put back on screen; AddUnique keeps a
		// single binding, so one click never counts as two presses.
		ResumeButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleResumeClicked);
	}
	if (SettingsButton != nullptr)
	{
		SettingsButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleSettingsClicked);
	}
	if (ReportBugButton != nullptr)
	{
		ReportBugButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleReportBugClicked);
	}
	if (WhatsNewButton != nullptr)
	{
		WhatsNewButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleWhatsNewClicked);
	}
	if (CharactersButton != nullptr)
	{
		CharactersButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleCharactersClicked);
	}
	if (LogOutButton != nullptr)
	{
		LogOutButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleLogOutClicked);
	}
	if (QuitButton != nullptr)
	{
		QuitButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleQuitClicked);
	}
	if (ExitNowButton != nullptr)
	{
		ExitNowButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleExitNowClicked);
	}
	if (CancelLogoutButton != nullptr)
	{
		CancelLogoutButton->OnClicked.AddUniqueDynamic(this, &UVandrelPauseWidget::HandleCancelLogoutClicked);
	}
	SetStatus(FText::GetEmpty(), false);
	FillLines();
	// The kind has no effect when the band is hidden, as EXIT NOW needs both bShow and Exit.
	ShowCountdownBand(false, EVandrelLogoutKind::Logout);
	if (bPreview)
	{
		// Must come last: the resting state set above would wipe the staged refusal or countdown.
		ApplyCaptureSwitch();
	}
}

void UVandrelPauseWidget::NativeDestruct()
{
	// Covers a card torn down without ClosePause, for example on a map change. It only drops the
	// binding and sends no cancel to the zone.
	UnbindAnswers();
	UUserWidget::NativeDestruct();
}

// Works out the three lines as strings and writes them together at the end, so a value that could
// not be found clears its line instead of leaving the Blueprint's placeholder text.
void UVandrelPauseWidget::FillLines()
{
	FString Name;
	FString Detail;
	FString Realm;
	if (bPreview)
	{
		Name = TEXT("Sedge");
		// The made-up entry's id equals the calling id passed below, so the level line can be
		// formatted without the content client's catalogue.
		FVandrelCatalogueEntry Warden;
		Warden.Id = TEXT("vaktare");
		Warden.Name = TEXT("Warden");
		Detail = VandrelUI::FormatLevelLine({Warden}, TEXT("vaktare"), 3).ToString();
		Realm = TEXT("Connected to EU - Reedhaven");
	}
	else
	{
		const APlayerController* Controller = GetOwningPlayer();
		const AVandrelPlayerState* State =
		    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
		// Without a player state or a character id, as on a map where no character is in play, the
		// name and level lines stay empty.
		if (State != nullptr && !State->GetCharacterId().IsEmpty())
		{
			Name = State->GetPlayerName();
			const UGameInstance* GameInstance = GetGameInstance();
			const UVandrelContentClient* Content =
			    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
			const TArray<FVandrelCatalogueEntry> NoCallings;
			// With no content client an empty list is passed, so the level line is still requested
			// and its formatter deals with the unknown calling.
			Detail = VandrelUI::FormatLevelLine(Content != nullptr ? Content->GetCallings() : NoCallings,
			                                    State->GetCallingId().ToString(), State->GetCharacterLevel())
			             .ToString();
		}
		// The realm PLAY aims at names the zone; without a listed one, its address.
		FString Label;
		if (const UVandrelRealmDirectory* Directory =
		        UGameInstance::GetSubsystem<UVandrelRealmDirectory>(GetGameInstance()))
		{
			if (const TOptional<FVandrelRealm> Offered = Directory->GetPreferredRealm())
			{
				Label = Offered->Label;
			}
		}
		// Used only when no preferred realm gave a label. Host "alpha" with port 7777 makes the
		// line read "Connected to alpha:7777"; an empty host, as on a local map, leaves the realm
		// line empty.
		if (const UWorld* World = GetWorld();
		    Label.IsEmpty() && World != nullptr && !World->URL.Host.IsEmpty())
		{
			Label = FString::Printf(TEXT("%s:%d"), *World->URL.Host, World->URL.Port);
		}
		if (!Label.IsEmpty())
		{
			Realm = FText::Format(NSLOCTEXT("Vandrel", "PauseRealm", "Connected to {0}"),
			                      FText::FromString(Label))
			            .ToString();
		}
	}
	SetLine(CharacterNameText, Name);
	SetLine(CharacterDetailText, Detail);
	SetLine(RealmText, Realm);
}

// Swaps the card between its two faces. With bShow false the lines and seven buttons are back and
// the band is gone; with bShow true they collapse and give their room to the count and CANCEL,
// joined by EXIT NOW only for the Exit kind. The status line is left alone, so callers set it
// themselves.
void UVandrelPauseWidget::ShowCountdownBand(bool bShow, EVandrelLogoutKind Kind)
{
	// HitTestInvisible shows the text without letting it catch the mouse; buttons need Visible to
	// be clickable.
	const ESlateVisibility Lines = bShow ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible;
	Show(CharacterNameText, Lines);
	Show(CharacterDetailText, Lines);
	Show(RealmText, Lines);
	const ESlateVisibility Buttons = bShow ? ESlateVisibility::Collapsed : ESlateVisibility::Visible;
	for (UButton* Button : {ResumeButton, SettingsButton, ReportBugButton, WhatsNewButton, CharactersButton,
	                        LogOutButton, QuitButton})
	{
		Show(Button, Buttons);
	}
	Show(LogoutCountText, bShow ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	Show(CancelLogoutButton, bShow ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	Show(ExitNowButton,
	     bShow && Kind == EVandrelLogoutKind::Exit ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
}

void UVandrelPauseWidget::SetStatus(const FText& Text, bool bRefusal)
{
	VandrelUI::SetStatusLine(*this, StatusText, StatusRefusalText, Text, bRefusal);
}

// Null in a preview even when a shell exists, so CarryOut refuses there and no preview press can
// leave or quit. It is also null when the shell's widget is not the main menu.
UVandrelMainMenuWidget* UVandrelPauseWidget::FindShell() const
{
	if (bPreview)
	{
		return nullptr;
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UVandrelMenuShell* Shell =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelMenuShell>() : nullptr;
	return Shell != nullptr ? Cast<UVandrelMainMenuWidget>(Shell->GetShell()) : nullptr;
}

// Turns a press into an outcome, then takes one of two paths: a leaving outcome in a zone waits
// for the zone's consent, and everything else runs now. For example, QUIT on a client stores Quit
// and requests an Exit logout, while the same press on the menu map goes straight to CarryOut.
void UVandrelPauseWidget::PressButton(EVandrelPausePress Press)
{
	UVandrelMainMenuWidget* Shell = FindShell();
	const EVandrelPauseOutcome Outcome = VandrelPause::DecideOutcome(Press, Shell != nullptr);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: press %d with shell %s -> outcome %d%s"), *GetName(),
	       static_cast<int32>(Press), Shell != nullptr ? TEXT("present") : TEXT("absent"),
	       static_cast<int32>(Outcome), bPreview ? TEXT(" (preview forces the shell absent)") : TEXT(""));
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(GetOwningPlayer());
	const UWorld* World = GetWorld();
	// NM_Client means connected to a remote server. On a standalone map there is no zone to ask,
	// so the leaving outcomes fall through to the switch.
	if (IsLeaving(Outcome) && !bPreview && World != nullptr && World->GetNetMode() == NM_Client &&
	    Controller != nullptr)
	{
		// Binding, stored outcome and bWaiting all come before the request, because
		// HandleLogoutAnswered ignores answers while neither flag is set. An answer arriving
		// during the call would otherwise be lost.
		BindAnswers(Controller);
		DeferredOutcome = Outcome;
		bWaiting = true;
		SetStatus(FText::GetEmpty(), false);
		Controller->RequestLogout(Outcome == EVandrelPauseOutcome::Quit ? EVandrelLogoutKind::Exit
		                                                                : EVandrelLogoutKind::Logout);
		return;
	}
	switch (Outcome)
	{
	case EVandrelPauseOutcome::Resume:
		ClosePause();
		break;
	case EVandrelPauseOutcome::OpenSettings:
		OpenThroughListener(
		    EVandrelPanel::Settings,
		    TEXT("%s: SETTINGS pressed and the local player has no panel-key listener, so the "
		         "settings screen was not opened"));
		break;
	case EVandrelPauseOutcome::OpenBugReport:
		OpenThroughListener(EVandrelPanel::Bug, TEXT("%s: REPORT A BUG pressed and the local player has no "
		                                             "panel-key listener, so the bug card was not opened"));
		break;
	case EVandrelPauseOutcome::OpenWhatsNew:
		OpenThroughListener(EVandrelPanel::WhatsNew,
		                    TEXT("%s: WHAT'S NEW pressed and the local player has no "
		                         "panel-key listener, so the card was not opened"));
		break;
	case EVandrelPauseOutcome::RefusedNoShell:
		SetStatus(NSLOCTEXT("Vandrel", "PauseNoShell", "The menu shell is not available in this build."),
		          true);
		break;
	default:
		CarryOut(Outcome);
		break;
	}
}

// Closes the card before asking for the next panel, so the two are never up together. Missing is
// the log format for a player without a listener and must hold one %s, for the card's name.
void UVandrelPauseWidget::OpenThroughListener(EVandrelPanel Panel, const TCHAR* Missing)
{
	// The owner and the name are taken while the card is still on screen, since both are needed
	// after it has closed.
	APlayerController* Controller = GetOwningPlayer();
	const FString Name = GetName();
	ClosePause();
	UVandrelPanelKeyListener* Listener =
	    Controller != nullptr ? UVandrelPanelKeyListener::Get(Controller->GetLocalPlayer()) : nullptr;
	if (Listener == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, Missing, *Name);
		return;
	}
	Listener->RequestPanel(Panel);
}

// Performs a leaving outcome, either straight from PressButton or later, once the zone has
// answered Finished.
void UVandrelPauseWidget::CarryOut(EVandrelPauseOutcome Outcome)
{
	// Looked up afresh, not handed over from the press, because a whole countdown may have passed
	// in between.
	UVandrelMainMenuWidget* Shell = FindShell();
	if (Shell == nullptr)
	{
		SetStatus(NSLOCTEXT("Vandrel", "PauseNoShell", "The menu shell is not available in this build."),
		          true);
		return;
	}
	switch (Outcome)
	{
	case EVandrelPauseOutcome::ForgetSelectionThenLeave:
		SetStatus(NSLOCTEXT("Vandrel", "PauseLeaving", "Leaving the zone..."), false);
		// The selection is dropped before leaving, so the menu is not reached with the old
		// character still chosen.
		Shell->ForgetSelection();
		Shell->LeaveZone();
		break;
	case EVandrelPauseOutcome::LogOutThenForgetSessionThenLeave:
	{
		SetStatus(NSLOCTEXT("Vandrel", "PauseSigningOut", "Signing out..."), false);
		UGameInstance* GameInstance = GetGameInstance();
		if (UVandrelAuthClient* Auth =
		        GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelAuthClient>() : nullptr)
		{
			// The service is told while the client still has its session; ForgetSession follows.
			// The client does not wait here for a reply and leaves either way.
			Auth->LogOutPlayer();
		}
		else
		{
			UE_LOG(
			    LogVandrelUI, Warning,
			    TEXT("%s: LOG OUT pressed with no auth client on the game instance, so the service was not "
			         "told; the client forgets the session and leaves anyway"),
			    *GetName());
		}
		Shell->ForgetSession();
		Shell->LeaveZone();
		break;
	}
	case EVandrelPauseOutcome::Quit:
		QuitGame();
		break;
	default:
		break;
	}
}

// Keeps at most one binding, to one controller. Pressing again after a refusal finds the same
// controller still bound and returns early; a second binding would handle each answer twice.
void UVandrelPauseWidget::BindAnswers(AVandrelPlayerController* Controller)
{
	if (AnswerBinding.IsValid() && WatchedController.Get() == Controller)
	{
		return;
	}
	UnbindAnswers();
	WatchedController = Controller;
	AnswerBinding = Controller->OnLogoutAnswered.AddUObject(this, &UVandrelPauseWidget::HandleLogoutAnswered);
}

void UVandrelPauseWidget::UnbindAnswers()
{
	// The controller is held weakly and may already be gone, in which case its delegate went with
	// it and only the local records need clearing. Repeated calls do nothing further, which lets
	// several exit paths call this.
	if (AVandrelPlayerController* Controller = WatchedController.Get();
	    Controller != nullptr && AnswerBinding.IsValid())
	{
		Controller->OnLogoutAnswered.Remove(AnswerBinding);
	}
	AnswerBinding.Reset();
	WatchedController.Reset();
}

// Moves the card through the logout as the zone reports it. Waiting may go to Counting or end at
// once; Refused returns to the buttons, Finished leaves and Cancelled closes the card.
void UVandrelPauseWidget::HandleLogoutAnswered(const FVandrelLogoutAnswer& Answer)
{
	// Without a logout under way an answer is not this card's concern; acting on a stray Finished
	// would carry out an outcome nobody is waiting for.
	if (!bWaiting && !bCounting)
	{
		return;
	}
	switch (Answer.State)
	{
	case EVandrelLogoutState::Refused:
		// The binding is kept, so the player can press again from the restored buttons.
		bWaiting = false;
		bCounting = false;
		ShowCountdownBand(false, Answer.Kind);
		SetStatus(FText::FromString(VandrelLogout::RefusalText(Answer.Kind, Answer.Reason)), true);
		break;
	case EVandrelLogoutState::Counting:
	{
		bWaiting = false;
		bCounting = true;
		// The kind is taken from the answer, not from the press, so the band shows what the zone
		// is really counting.
		CountKind = Answer.Kind;
		CountLengthMs = Answer.RemainingMs;
		// The zone sends a remaining length, not an end time, so the count is measured from its
		// arrival on this machine's own clock. A second Counting answer simply restarts it with
		// the new length.
		CountStart = FPlatformTime::Seconds();
		SecondsShown = VandrelLogout::SecondsShown(CountLengthMs, 0.0);
		SetStatus(FText::GetEmpty(), false);
		ShowCountdownBand(true, CountKind);
		SetLine(LogoutCountText, VandrelLogout::CountdownText(CountKind, SecondsShown));
		AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(GetOwningPlayer());
		if (!bPreview && bRestoreCursorMode && Controller != nullptr)
		{
			// A player who came from cursor mode gets it back while the card stays up, instead of
			// keeping interface-only input for the whole count.
			Controller->EnterCursorMode();
		}
		break;
	}
	case EVandrelLogoutState::Finished:
		bWaiting = false;
		bCounting = false;
		// Unbound before leaving, so no further answer can reach the card while the zone is being
		// left.
		UnbindAnswers();
		SetStatus(FText::GetEmpty(), false);
		CarryOut(DeferredOutcome);
		break;
	case EVandrelLogoutState::Cancelled:
		// The flags are cleared first because ClosePause sends a cancel while either is set, and
		// the zone has already cancelled.
		bWaiting = false;
		bCounting = false;
		ClosePause();
		break;
	}
}

// Only keeps the number current. Reaching zero triggers nothing, as leaving waits for the zone's
// Finished answer, and a staged preview count stands still so that captures come out alike.
void UVandrelPauseWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	if (!bCounting || bPreview || LogoutCountText == nullptr)
	{
		return;
	}
	// Elapsed time is taken from the clock instead of summing frame times, so a slow frame adds no
	// drift: 2.5 seconds into a 30000 ms count this passes 30000 and 2.5.
	const int32 Seconds = VandrelLogout::SecondsShown(CountLengthMs, FPlatformTime::Seconds() - CountStart);
	// The text is rewritten only when the whole number changes, not on each frame.
	if (Seconds != SecondsShown)
	{
		SecondsShown = Seconds;
		SetLine(LogoutCountText, VandrelLogout::CountdownText(CountKind, SecondsShown));
	}
}

void UVandrelPauseWidget::HandleCancelLogoutClicked()
{
	UE_LOG(LogVandrelUI, Log, TEXT("%s: CANCEL pressed under the count"), *GetName());
	// Closing is enough: with bCounting set, ClosePause itself sends the cancel to the zone.
	ClosePause();
}

// Quits during an Exit count without waiting for Finished and without cancelling the logout.
void UVandrelPauseWidget::HandleExitNowClicked()
{
	UE_LOG(LogVandrelUI, Log, TEXT("%s: EXIT NOW pressed%s"), *GetName(),
	       bPreview ? TEXT(" (preview: nothing quits)") : TEXT(""));
	if (bPreview)
	{
		return;
	}
	if (FindShell() == nullptr)
	{
		SetStatus(NSLOCTEXT("Vandrel", "PauseNoShell", "The menu shell is not available in this build."),
		          true);
		return;
	}
	// Clearing the flags and the binding keeps a late answer from carrying out the stored outcome
	// while the engine is shutting down.
	bWaiting = false;
	bCounting = false;
	UnbindAnswers();
	QuitGame();
}

// Does nothing for a card that did not come from OpenPause, since bOpened is set only there and
// such a card never took over the input.
void UVandrelPauseWidget::ClosePause()
{
	if (!bOpened)
	{
		return;
	}
	if (bWaiting || bCounting)
	{
		// The cancel goes to the controller that was asked for the logout, which is the watched
		// one, so it must be sent before UnbindAnswers forgets it.
		if (AVandrelPlayerController* Controller = WatchedController.Get())
		{
			Controller->RequestLogoutCancel();
		}
		bWaiting = false;
		bCounting = false;
	}
	// The zone's Cancelled reply will find nobody bound, which is fine because the card closes
	// here without waiting for it.
	UnbindAnswers();
	APlayerController* Controller = GetOwningPlayer();
	RemoveFromParent();
	if (AVandrelPlayerController* Vandrel = Cast<AVandrelPlayerController>(Controller);
	    Vandrel != nullptr && bRestoreCursorMode)
	{
		// EnterCursorMode sets up the input itself, so the plain interface mode below is only for
		// players who were not in cursor mode or whose controller is of another class.
		Vandrel->EnterCursorMode();
	}
	else if (Controller != nullptr)
	{
		UWidgetBlueprintLibrary::SetInputMode_UIOnlyEx(Controller, nullptr, EMouseLockMode::DoNotLock);
		Controller->bShowMouseCursor = true;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: pause panel closed"), *GetName());
}

FReply UVandrelPauseWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (bOpened && InKeyEvent.GetKey() == EKeys::Escape)
	{
		// The display's pause panel hands Escape to the display, which closes
		// the character pane with it.
		UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(GetOwningLocalPlayer());
		// When the listener takes the key, the display does the closing. Without a listener, or
		// when this card is not the display's open panel, the card closes itself, which also
		// cancels a pending logout.
		if (Listener == nullptr || !Listener->HandleWindowEscape(this))
		{
			ClosePause();
		}
		// Escape counts as handled on both paths, so the same key press does not travel on to
		// another widget.
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// Stages a zone's answer on a preview card from the command line by feeding a made-up one to
// HandleLogoutAnswered, so a capture shows what the real path would draw.
void UVandrelPauseWidget::ApplyCaptureSwitch()
{
	FString Value;
	if (!FParse::Value(FCommandLine::Get(), TEXT("-VandrelPauseLogout="), Value) || Value.IsEmpty())
	{
		return;
	}
	// "Exit" stages a quit count with EXIT NOW, and "Refused" a refused logout. Any other
	// non-empty value, such as "Logout", gives a plain logout count.
	const EVandrelLogoutKind Kind =
	    Value == TEXT("Exit") ? EVandrelLogoutKind::Exit : EVandrelLogoutKind::Logout;
	const bool bRefused = Value == TEXT("Refused");
	// Stands in for the request a preview never sends; without it HandleLogoutAnswered would drop
	// the staged answer.
	bWaiting = true;
	if (bRefused)
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT(
		        "%s: -VandrelPauseLogout=%s stages a zone's in_combat refusal over the preview; no zone sent "
		        "it"),
		    *GetName(), *Value);
		HandleLogoutAnswered(
		    FVandrelLogoutAnswer::Make(EVandrelLogoutState::Refused, Kind, 0, VandrelLogout::InCombatWord()));
		return;
	}
	UE_LOG(
	    LogVandrelUI, Warning,
	    TEXT("%s: -VandrelPauseLogout=%s stages a zone's 30000 ms count over the preview; no zone sent it"),
	    *GetName(), *Value);
	HandleLogoutAnswered(FVandrelLogoutAnswer::Make(EVandrelLogoutState::Counting, Kind, 30000, NAME_None));
	UE_LOG(LogVandrelUI, Log, TEXT("%s: pause count staged (%s)"), *GetName(),
	       *VandrelLogout::KindWord(Kind));
}
