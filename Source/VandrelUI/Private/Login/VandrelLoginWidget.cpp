/*
 * Runs the login card, which signs a player in or creates an account. NativeConstruct checks the
 * widgets it cannot do without, binds the handlers and sets bWired, which several later methods
 * test before they touch those widgets. Submit validates the boxes, raises bBusy and calls the
 * auth client; the answering handlers act only while bBusy is up and lower it, so one request
 * gives one outcome. Success goes out through OnAuthenticated. Mode is the form on show, while
 * RequestMode remembers what the request in flight was for.
 */
#include "VandrelLoginWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformProcess.h"
#include "InputCoreTypes.h"
#include "VandrelAuthClient.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelNetBuild.h"
#include "VandrelServiceUrl.h"
#include "VandrelSettingsWidget.h"
#include "VandrelUILog.h"

#define LOCTEXT_NAMESPACE "VandrelLoginWidget"

// Dynamic delegates find their handler by function name, so a method bound with AddUniqueDynamic
// has to be listed here as a Function, and a rename has to reach both places. The Config entries
// are the values SaveConfig writes.
IMPLEMENT_VANDREL_CLASS(UVandrelLoginWidget, VandrelUI)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RememberedEmail"), &UVandrelLoginWidget::RememberedEmail)
	    .Config(TEXT("bRememberEmail"), &UVandrelLoginWidget::bRememberEmail)
	    .Config(TEXT("SupportUrl"), &UVandrelLoginWidget::SupportUrl)
	    .Property(TEXT("EmailBox"), &UVandrelLoginWidget::EmailBox, CPF_None)
	    .Property(TEXT("PasswordBox"), &UVandrelLoginWidget::PasswordBox, CPF_None)
	    .Property(TEXT("ConfirmPasswordBox"), &UVandrelLoginWidget::ConfirmPasswordBox, CPF_None)
	    .Property(TEXT("SubmitButton"), &UVandrelLoginWidget::SubmitButton, CPF_None)
	    .Property(TEXT("SubmitButtonLabel"), &UVandrelLoginWidget::SubmitButtonLabel, CPF_None)
	    .Property(TEXT("ModeButton"), &UVandrelLoginWidget::ModeButton, CPF_None)
	    .Property(TEXT("ModeButtonLabel"), &UVandrelLoginWidget::ModeButtonLabel, CPF_None)
	    .Property(TEXT("ErrorText"), &UVandrelLoginWidget::ErrorText, CPF_None)
	    .Property(TEXT("ConfirmPasswordRow"), &UVandrelLoginWidget::ConfirmPasswordRow, CPF_None)
	    .Property(TEXT("BusyIndicator"), &UVandrelLoginWidget::BusyIndicator, CPF_None)
	    .Property(TEXT("DisplayNameBox"), &UVandrelLoginWidget::DisplayNameBox, CPF_None)
	    .Property(TEXT("BirthDateBox"), &UVandrelLoginWidget::BirthDateBox, CPF_None)
	    .Property(TEXT("DisplayNameRow"), &UVandrelLoginWidget::DisplayNameRow, CPF_None)
	    .Property(TEXT("BirthDateRow"), &UVandrelLoginWidget::BirthDateRow, CPF_None)
	    .Property(TEXT("RememberRow"), &UVandrelLoginWidget::RememberRow, CPF_None)
	    .Property(TEXT("RealmBlock"), &UVandrelLoginWidget::RealmBlock, CPF_None)
	    .Property(TEXT("LoginCardSize"), &UVandrelLoginWidget::LoginCardSize, CPF_None)
	    .Property(TEXT("WelcomeHeading"), &UVandrelLoginWidget::WelcomeHeading, CPF_None)
	    .Property(TEXT("WelcomeSub"), &UVandrelLoginWidget::WelcomeSub, CPF_None)
	    .Property(TEXT("RememberBox"), &UVandrelLoginWidget::RememberBox, CPF_None)
	    .Property(TEXT("ForgotButton"), &UVandrelLoginWidget::ForgotButton, CPF_None)
	    .Property(TEXT("RealmValue"), &UVandrelLoginWidget::RealmValue, CPF_None)
	    .Property(TEXT("RealmHealthText"), &UVandrelLoginWidget::RealmHealthText, CPF_None)
	    .Property(TEXT("RealmSignalBar1"), &UVandrelLoginWidget::RealmSignalBar1, CPF_None)
	    .Property(TEXT("RealmSignalBar2"), &UVandrelLoginWidget::RealmSignalBar2, CPF_None)
	    .Property(TEXT("RealmSignalBar3"), &UVandrelLoginWidget::RealmSignalBar3, CPF_None)
	    .Property(TEXT("RealmSignalBar4"), &UVandrelLoginWidget::RealmSignalBar4, CPF_None)
	    .Property(TEXT("RealmSignalLit"), &UVandrelLoginWidget::RealmSignalLit, CPF_None)
	    .Property(TEXT("RealmSignalRest"), &UVandrelLoginWidget::RealmSignalRest, CPF_None)
	    .Property(TEXT("RealmSignalBad"), &UVandrelLoginWidget::RealmSignalBad, CPF_None)
	    .Property(TEXT("SettingsButton"), &UVandrelLoginWidget::SettingsButton, CPF_None)
	    .Function(TEXT("GetMode"), &UVandrelLoginWidget::GetMode)
	    .Function(TEXT("SetMode"), &UVandrelLoginWidget::SetMode)
	    .Function(TEXT("Submit"), &UVandrelLoginWidget::Submit)
	    .Function(TEXT("HandleSubmitClicked"), &UVandrelLoginWidget::HandleSubmitClicked)
	    .Function(TEXT("HandleTextCommitted"), &UVandrelLoginWidget::HandleTextCommitted)
	    .Function(TEXT("HandleModeClicked"), &UVandrelLoginWidget::HandleModeClicked)
	    .Function(TEXT("TryResumeSession"), &UVandrelLoginWidget::TryResumeSession)
	    .Function(TEXT("HandlePlayerSignedIn"), &UVandrelLoginWidget::HandlePlayerSignedIn)
	    .Function(TEXT("HandlePlayerRegistered"), &UVandrelLoginWidget::HandlePlayerRegistered)
	    .Function(TEXT("HandleAuthFailed"), &UVandrelLoginWidget::HandleAuthFailed)
	    .Function(TEXT("HandleAuthGranted"), &UVandrelLoginWidget::HandleAuthGranted)
	    .Function(TEXT("HandleRememberChanged"), &UVandrelLoginWidget::HandleRememberChanged)
	    .Function(TEXT("HandleForgotClicked"), &UVandrelLoginWidget::HandleForgotClicked)
	    .Function(TEXT("HandleSettingsClicked"), &UVandrelLoginWidget::HandleSettingsClicked)
	    .Function(TEXT("HandleRealmsChanged"), &UVandrelLoginWidget::HandleRealmsChanged);
}

namespace
{
FString Trimmed(const UEditableTextBox* Box)
{
	return Box != nullptr ? Box->GetText().ToString().TrimStartAndEnd() : FString();
}

// Unlike Trimmed, keeps blanks at the ends. It reads the passwords, where a leading or trailing
// space is part of what the player chose.
FString Typed(const UEditableTextBox* Box)
{
	return Box != nullptr ? Box->GetText().ToString() : FString();
}

// Does nothing for an unbound widget, so callers can pass optional bindings as they are.
// Collapsed, unlike Hidden, also gives up the widget's space in the layout.
void ShowWidget(UWidget* Widget, bool bShow)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(bShow ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	}
}

// Looks at the widget's own state and not at its parents'. A box inside a collapsed row still
// counts as focusable here, which is why BuildTabRing leaves out the boxes that belong to the
// other mode.
bool Focusable(const UWidget* Widget)
{
	return Widget != nullptr && Widget->GetIsEnabled() &&
	       Widget->GetVisibility() != ESlateVisibility::Collapsed &&
	       Widget->GetVisibility() != ESlateVisibility::Hidden;
}
} // namespace

UVandrelLoginWidget::UVandrelLoginWidget() = default;

// Words for the log only, so they are not localised.
const TCHAR* UVandrelLoginWidget::ModeWords(EVandrelLoginMode InMode) const
{
	return InMode == EVandrelLoginMode::CreateAccount ? TEXT("account creation") : TEXT("sign-in");
}

// Returns the held client while it is alive and looks it up again otherwise. A failed lookup is
// not remembered as final: the next call tries again, and logs again.
UVandrelAuthClient* UVandrelLoginWidget::FindAuth()
{
	if (UVandrelAuthClient* Held = Auth.Get())
	{
		return Held;
	}
	UGameInstance* GameInstance = GetGameInstance();
	UVandrelAuthClient* Found = UGameInstance::GetSubsystem<UVandrelAuthClient>(GameInstance);
	if (Found == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT(
		        "%s: no UVandrelAuthClient on the game instance (game instance is %s). Nobody can sign in or "
		        "create an account in this build; this is a fault in the build rather than in anything the "
		        "player typed"),
		    *GetName(), GameInstance != nullptr ? TEXT("present") : TEXT("NULL"));
	}
	Auth = Found;
	return Found;
}

// Prepares the card in a fixed order: look and required bindings first, then event bindings,
// stored values and the realm row, and last the session check. Whatever is bound here has its
// counterpart in NativeDestruct.
void UVandrelLoginWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	// The card itself takes the keyboard when none of its controls does, so
	// that Tab and Escape still reach it.
	SetIsFocusable(true);
	if (WidgetTree != nullptr)
	{
		WidgetTree->ForEachWidget(
		    [](UWidget* Widget)
		    {
			    // Images are made to ignore the mouse so that artwork lying over a control does
			    // not take its clicks. Collapsed and hidden ones are skipped, because setting
			    // HitTestInvisible would make them appear.
			    if (Cast<UImage>(Widget) != nullptr &&
			        Widget->GetVisibility() != ESlateVisibility::Collapsed &&
			        Widget->GetVisibility() != ESlateVisibility::Hidden)
			    {
				    Widget->SetVisibility(ESlateVisibility::HitTestInvisible);
			    }
		    });
	}
	// Must run before ApplyMode, which clears the override for account creation. If the card is
	// constructed again while that form is up, there is no override to read and the height saved
	// earlier stays.
	if (LoginCardSize != nullptr && LoginCardSize->bOverride_HeightOverride)
	{
		DesignedCardHeight = LoginCardSize->GetHeightOverride();
	}
	const auto Bound = [](const void* Pointer) { return Pointer != nullptr ? TEXT("ok") : TEXT("NULL"); };
	// The eight widgets the screen cannot work without. Later code uses them unchecked once bWired
	// is true, so a widget that gains such a use belongs in this test; the others are optional and
	// tested where they are used.
	if (EmailBox == nullptr || PasswordBox == nullptr || ConfirmPasswordBox == nullptr ||
	    SubmitButton == nullptr || SubmitButtonLabel == nullptr || ModeButton == nullptr ||
	    ModeButtonLabel == nullptr || ErrorText == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("%s: the login screen is not wired -- email=%s password=%s confirm=%s submit=%s "
		            "submit-label=%s mode=%s mode-label=%s error=%s. Nothing on this screen will respond to "
		            "anything, and nobody can sign in from it"),
		       *GetName(), Bound(EmailBox), Bound(PasswordBox), Bound(ConfirmPasswordBox),
		       Bound(SubmitButton), Bound(SubmitButtonLabel), Bound(ModeButton), Bound(ModeButtonLabel),
		       Bound(ErrorText));
		// Nothing has been bound yet at this point, and a false bWired makes NativeDestruct skip
		// the unbinding to match.
		bWired = false;
		return;
	}
	bWired = true;
	PasswordBox->SetIsPassword(true);
	ConfirmPasswordBox->SetIsPassword(true);
	// The unique form matters because a widget can be constructed more than once; a handler added
	// twice would run twice for one click.
	SubmitButton->OnClicked.AddUniqueDynamic(this, &UVandrelLoginWidget::HandleSubmitClicked);
	ModeButton->OnClicked.AddUniqueDynamic(this, &UVandrelLoginWidget::HandleModeClicked);
	// The last two boxes are optional, hence the null test. Binding all of them lets Enter submit
	// from whichever box the player is in.
	for (UEditableTextBox* Box : {EmailBox, PasswordBox, ConfirmPasswordBox, DisplayNameBox, BirthDateBox})
	{
		if (Box != nullptr)
		{
			Box->OnTextCommitted.AddUniqueDynamic(this, &UVandrelLoginWidget::HandleTextCommitted);
		}
	}
	if (UVandrelAuthClient* Client = FindAuth())
	{
		Client->OnPlayerSignedIn.AddUniqueDynamic(this, &UVandrelLoginWidget::HandlePlayerSignedIn);
		Client->OnPlayerRegistered.AddUniqueDynamic(this, &UVandrelLoginWidget::HandlePlayerRegistered);
		Client->OnFailed.AddUniqueDynamic(this, &UVandrelLoginWidget::HandleAuthFailed);
	}
	if (ForgotButton != nullptr)
	{
		ForgotButton->OnClicked.AddUniqueDynamic(this, &UVandrelLoginWidget::HandleForgotClicked);
	}
	if (SettingsButton != nullptr)
	{
		SettingsButton->OnClicked.AddUniqueDynamic(this, &UVandrelLoginWidget::HandleSettingsClicked);
	}
	if (RememberBox != nullptr)
	{
		RememberBox->OnCheckStateChanged.AddUniqueDynamic(this, &UVandrelLoginWidget::HandleRememberChanged);
		RememberBox->SetIsChecked(bRememberEmail);
	}
	// The stored address is put back only while the player still wants it remembered; otherwise
	// the box keeps whatever it holds.
	if (bRememberEmail && !RememberedEmail.IsEmpty())
	{
		EmailBox->SetText(FText::FromString(RememberedEmail));
	}
	if (UVandrelRealmDirectory* Realms =
	        UGameInstance::GetSubsystem<UVandrelRealmDirectory>(GetGameInstance()))
	{
		// Bound before Refresh is called, so that an answer given during that call is not missed.
		// RebuildRealmRow below draws what is known meanwhile.
		Realms->OnRealmsChanged.AddUniqueDynamic(this, &UVandrelLoginWidget::HandleRealmsChanged);
		Realms->Refresh();
	}
	RebuildRealmRow();
	ApplyBusy();
	ApplyMode();
	// Comes after ApplyMode: collapsing the error text is what lets the realm's health line show,
	// and ClearMessage applies that rule again.
	ClearMessage();
	Auth.Reset();
	FindAuth();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: login screen ready, offering %s"), *GetName(), ModeWords(Mode));
	EmailBox->SetKeyboardFocus();
	// Left until last because a held session broadcasts OnAuthenticated from inside this call, and
	// whoever listens should find a finished screen.
	if (bAttemptSessionResume && !bResuming)
	{
		TryResumeSession();
	}
}

void UVandrelLoginWidget::NativeDestruct()
{
	// bWired also vouches for the two buttons used without a null test below, since
	// NativeConstruct checked them before setting it.
	if (bWired)
	{
		SubmitButton->OnClicked.RemoveDynamic(this, &UVandrelLoginWidget::HandleSubmitClicked);
		ModeButton->OnClicked.RemoveDynamic(this, &UVandrelLoginWidget::HandleModeClicked);
		for (UEditableTextBox* Box :
		     {EmailBox, PasswordBox, ConfirmPasswordBox, DisplayNameBox, BirthDateBox})
		{
			if (Box != nullptr)
			{
				Box->OnTextCommitted.RemoveDynamic(this, &UVandrelLoginWidget::HandleTextCommitted);
			}
		}
		// Asks the held pointer and not FindAuth, so that closing the screen neither starts a new
		// lookup nor logs an error when the client has gone first.
		if (UVandrelAuthClient* Client = Auth.Get())
		{
			Client->OnPlayerSignedIn.RemoveDynamic(this, &UVandrelLoginWidget::HandlePlayerSignedIn);
			Client->OnPlayerRegistered.RemoveDynamic(this, &UVandrelLoginWidget::HandlePlayerRegistered);
			Client->OnFailed.RemoveDynamic(this, &UVandrelLoginWidget::HandleAuthFailed);
		}
		if (ForgotButton != nullptr)
		{
			ForgotButton->OnClicked.RemoveDynamic(this, &UVandrelLoginWidget::HandleForgotClicked);
		}
		if (SettingsButton != nullptr)
		{
			SettingsButton->OnClicked.RemoveDynamic(this, &UVandrelLoginWidget::HandleSettingsClicked);
		}
		if (RememberBox != nullptr)
		{
			RememberBox->OnCheckStateChanged.RemoveDynamic(this, &UVandrelLoginWidget::HandleRememberChanged);
		}
		if (UVandrelRealmDirectory* Realms =
		        UGameInstance::GetSubsystem<UVandrelRealmDirectory>(GetGameInstance()))
		{
			Realms->OnRealmsChanged.RemoveDynamic(this, &UVandrelLoginWidget::HandleRealmsChanged);
		}
	}
	UUserWidget::NativeDestruct();
}

// Applies the mode even when it is unchanged, which makes it usable as a refresh. The message is
// cleared only on a real change, so setting the current mode again does not wipe a refusal the
// player is still reading.
void UVandrelLoginWidget::SetMode(EVandrelLoginMode NewMode)
{
	const bool bChanged = Mode != NewMode;
	Mode = NewMode;
	ApplyMode();
	if (bChanged)
	{
		ClearMessage();
		UE_LOG(LogVandrelUI, Verbose, TEXT("%s: now offering %s"), *GetName(), ModeWords(Mode));
	}
}

// Sets everything that differs between the two forms: labels, visible rows, card placement and
// height. It works from Mode alone, so it can be run again at any time.
void UVandrelLoginWidget::ApplyMode()
{
	if (!bWired)
	{
		return;
	}
	const bool bCreate = Mode == EVandrelLoginMode::CreateAccount;
	SubmitButtonLabel->SetText(bCreate ? LOCTEXT("SubmitCreate", "CREATE ACCOUNT")
	                                   : LOCTEXT("SubmitSignIn", "LOG IN"));
	ModeButtonLabel->SetText(bCreate ? LOCTEXT("SwitchToSignIn", "SIGN IN")
	                                 : LOCTEXT("SwitchToCreate", "CREATE ACCOUNT"));
	if (WelcomeHeading != nullptr)
	{
		WelcomeHeading->SetText(bCreate ? LOCTEXT("HeadCreate", "CREATE ACCOUNT")
		                                : LOCTEXT("HeadBack", "WELCOME BACK"));
	}
	if (WelcomeSub != nullptr)
	{
		WelcomeSub->SetText(bCreate ? LOCTEXT("SubCreate", "Choose the name others will know you by")
		                            : LOCTEXT("SubBack", "Enter your credentials to continue"));
	}
	// The row is preferred because hiding it takes along whatever else it holds, such as a label.
	// A layout without the row hides just the box.
	ShowWidget(ConfirmPasswordRow != nullptr ? ConfirmPasswordRow : ConfirmPasswordBox, bCreate);
	ShowWidget(DisplayNameRow != nullptr ? DisplayNameRow : DisplayNameBox, bCreate);
	ShowWidget(BirthDateRow != nullptr ? BirthDateRow : BirthDateBox, bCreate);
	ShowWidget(RememberRow, !bCreate);
	ShowWidget(RealmBlock, !bCreate);
	if (LoginCardSize != nullptr)
	{
		// Padding belongs to the overlay slot, so a card placed in another kind of panel keeps its
		// position. The longer creation form starts higher, at 74 instead of 164.
		if (UOverlaySlot* Slot = Cast<UOverlaySlot>(LoginCardSize->Slot))
		{
			FMargin Padding = Slot->GetPadding();
			Padding.Top = bCreate ? 74.0f : 164.0f;
			Slot->SetPadding(Padding);
		}
		if (bCreate)
		{
			// Without a fixed height the card grows to fit the extra rows; going back to sign-in
			// restores the designed height, provided one was read at construction.
			LoginCardSize->ClearHeightOverride();
		}
		else if (DesignedCardHeight > 0.0f)
		{
			LoginCardSize->SetHeightOverride(DesignedCardHeight);
		}
	}
	ApplyHealthRule();
}

// Keeps the health line and the error message from showing together: the line appears only in
// sign-in mode with the message collapsed. It reads live visibility, so it has to be called after
// each change to Mode or to ErrorText, as ApplyMode, ShowMessage and ClearMessage do.
void UVandrelLoginWidget::ApplyHealthRule()
{
	if (RealmHealthText == nullptr)
	{
		return;
	}
	const bool bShow = Mode == EVandrelLoginMode::SignIn &&
	                   (ErrorText == nullptr || ErrorText->GetVisibility() == ESlateVisibility::Collapsed);
	RealmHealthText->SetVisibility(bShow ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
}

void UVandrelLoginWidget::ShowMessage(const FText& Message)
{
	if (ErrorText == nullptr)
	{
		// With nowhere to draw the message, its text goes to the log so that the reason for a
		// refusal is still recorded.
		UE_LOG(LogVandrelUI, Error,
		       TEXT("%s: cannot show \"%s\" -- there is no ErrorText binding. The player is being refused "
		            "with no "
		            "explanation on screen"),
		       *GetName(), *Message.ToString());
		return;
	}
	ErrorText->SetText(Message);
	ErrorText->SetVisibility(ESlateVisibility::HitTestInvisible);
	ApplyHealthRule();
}

void UVandrelLoginWidget::ClearMessage()
{
	if (ErrorText == nullptr)
	{
		return;
	}
	ErrorText->SetText(FText::GetEmpty());
	// Collapsed is the exact value ApplyHealthRule tests for; Hidden would be taken for a message
	// on show and keep the health line away.
	ErrorText->SetVisibility(ESlateVisibility::Collapsed);
	ApplyHealthRule();
}

// Only the two buttons are disabled while a request is out. The text boxes stay live and Enter
// still reaches Submit, which is why Submit tests bBusy itself.
void UVandrelLoginWidget::ApplyBusy()
{
	if (!bWired)
	{
		return;
	}
	SubmitButton->SetIsEnabled(!bBusy);
	ModeButton->SetIsEnabled(!bBusy);
	ShowWidget(BusyIndicator, bBusy);
}

void UVandrelLoginWidget::FinishBusy()
{
	bBusy = false;
	ApplyBusy();
}

void UVandrelLoginWidget::HandleTextCommitted(const FText& CommittedText, ETextCommit::Type CommitMethod)
{
	// A text box also commits when it loses focus; without this test, tabbing from the email to
	// the password would submit the form.
	if (CommitMethod == ETextCommit::OnEnter)
	{
		Submit();
	}
}

void UVandrelLoginWidget::HandleModeClicked()
{
	SetMode(Mode == EVandrelLoginMode::CreateAccount ? EVandrelLoginMode::SignIn
	                                                 : EVandrelLoginMode::CreateAccount);
}

// Checks the input in the order the player meets it, and stops at the first problem with a message
// and the focus on the box to correct. Nothing is sent and bBusy stays down until every check has
// passed.
void UVandrelLoginWidget::Submit()
{
	if (!bWired)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: Submit on a screen that is not wired; nothing was sent"),
		       *GetName());
		return;
	}
	// Reached by pressing Enter in a box, which the disabled button does not prevent.
	if (bBusy)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: Submit ignored, a request is already out"), *GetName());
		return;
	}
	UVandrelAuthClient* Client = FindAuth();
	if (Client == nullptr)
	{
		ShowMessage(LOCTEXT("NoAuthClient",
		                    "Signing in is unavailable in this build: the account client is missing. "
		                    "This is a fault in the client rather than in your account."));
		return;
	}
	const bool bCreate = Mode == EVandrelLoginMode::CreateAccount;
	const FString Email = Trimmed(EmailBox);
	if (Email.IsEmpty())
	{
		ShowMessage(LOCTEXT("EmailMissing", "Enter the email address for your account."));
		EmailBox->SetKeyboardFocus();
		return;
	}
	const FString Password = Typed(PasswordBox);
	if (Password.IsEmpty())
	{
		ShowMessage(bCreate ? LOCTEXT("PasswordMissingCreate", "Choose a password for your account.")
		                    : LOCTEXT("PasswordMissingSignIn", "Enter your password."));
		PasswordBox->SetKeyboardFocus();
		return;
	}
	if (bCreate)
	{
		const FString Confirm = Typed(ConfirmPasswordBox);
		// An empty second box is tested too only to choose the clearer message. The comparison
		// keeps case, so "Marsh1" and "marsh1" do not match.
		if (Confirm.IsEmpty() || !Confirm.Equals(Password, ESearchCase::CaseSensitive))
		{
			ShowMessage(Confirm.IsEmpty()
			                ? LOCTEXT("ConfirmMissing",
			                          "Type your password a second time so a typo cannot lock you out.")
			                : LOCTEXT("ConfirmMismatch", "The two passwords do not match."));
			ConfirmPasswordBox->SetKeyboardFocus();
			return;
		}
	}
	ClearMessage();
	// Recorded apart from Mode because Escape can still change the form while the request is out;
	// the answer is then logged and broadcast for what was really asked.
	RequestMode = Mode;
	if (bCreate)
	{
		// These two boxes are not among the required widgets, so a layout may offer sign-in
		// without them. Creation is then refused here, before bBusy is raised, and the card stays
		// usable.
		if (DisplayNameBox == nullptr || BirthDateBox == nullptr)
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("%s: account creation needs DisplayNameBox and BirthDateBox, and this Blueprint "
			            "supplies %s. "
			            "Nothing was sent"),
			       *GetName(),
			       DisplayNameBox != nullptr ? TEXT("only DisplayNameBox")
			       : BirthDateBox != nullptr ? TEXT("only BirthDateBox")
			                                 : TEXT("neither"));
			ShowMessage(LOCTEXT("CreateAccountNotWired",
			                    "Account creation is not available on this screen. This is a "
			                    "fault in the client rather than in what you typed."));
			return;
		}
		const FString DisplayName = Trimmed(DisplayNameBox);
		if (DisplayName.IsEmpty())
		{
			ShowMessage(LOCTEXT("DisplayNameMissing", "Choose the name other players will see."));
			DisplayNameBox->SetKeyboardFocus();
			return;
		}
		const FString BirthDate = Trimmed(BirthDateBox);
		// Only an empty date is caught here; the text goes to the client as typed, less the blanks
		// around it.
		if (BirthDate.IsEmpty())
		{
			ShowMessage(LOCTEXT("BirthDateMissing", "Enter your date of birth as YYYY-MM-DD."));
			BirthDateBox->SetKeyboardFocus();
			return;
		}
		// Raised before the client is called: an answer delivered during the call itself would
		// otherwise find nothing outstanding and be ignored.
		bBusy = true;
		ApplyBusy();
		UE_LOG(LogVandrelUI, Log, TEXT("%s: %s requested"), *GetName(), ModeWords(RequestMode));
		Client->RegisterPlayer(Email, Password, DisplayName, BirthDate, FString());
		return;
	}
	// The address is stored when it is submitted, not when it is accepted. Ignoring case avoids
	// writing the config again for the same address in other capitals.
	if (bRememberEmail && !Email.Equals(RememberedEmail, ESearchCase::IgnoreCase))
	{
		RememberedEmail = Email;
		SaveConfig();
	}
	bBusy = true;
	ApplyBusy();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s requested"), *GetName(), ModeWords(RequestMode));
	Client->LogInAsPlayer(Email, Password);
}

void UVandrelLoginWidget::HandlePlayerSignedIn(const FVandrelPlayerIdentity& Identity)
{
	// The client's events can concern requests this card did not make; only an answer to its own
	// request may move the player on.
	if (!bBusy)
	{
		UE_LOG(LogVandrelUI, Verbose, TEXT("%s: a sign-in arrived with nothing outstanding here; ignored"),
		       *GetName());
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: signed in as '%s'"), *GetName(), *Identity.DisplayName);
	// bBusy comes down before the broadcast, so a second event for the same request is ignored and
	// listeners are told once.
	FinishBusy();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s accepted"), *GetName(), ModeWords(RequestMode));
	ClearMessage();
	OnAuthenticated.Broadcast(RequestMode);
}

// Follows the same rule as HandlePlayerSignedIn: whichever of the two runs first lowers bBusy, and
// the other then does nothing.
void UVandrelLoginWidget::HandleAuthGranted(const FVandrelAuthGrant& Grant)
{
	if (!bBusy)
	{
		UE_LOG(LogVandrelUI, Verbose,
		       TEXT("%s: a grant for '%s' arrived with nothing outstanding here; ignored"), *GetName(),
		       *Grant.Audience);
		return;
	}
	FinishBusy();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s accepted"), *GetName(), ModeWords(RequestMode));
	ClearMessage();
	OnAuthenticated.Broadcast(RequestMode);
}

void UVandrelLoginWidget::HandlePlayerRegistered(const FVandrelPlayerIdentity& Identity)
{
	if (!bBusy)
	{
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: account created for '%s'"), *GetName(), *Identity.DisplayName);
	FinishBusy();
	// The mode changes before the message is shown, because SetMode clears the message when it
	// switches forms. In the other order the player would never see the confirmation.
	SetMode(EVandrelLoginMode::SignIn);
	// An identity without an account id gets the wording that sends the player to their mail
	// first; with an id they are told to sign in straight away.
	ShowMessage(Identity.AccountId.IsEmpty()
	                ? LOCTEXT("RegisteredCheckEmail",
	                          "Account created. Open the link we sent to that address, then sign in here.")
	                : LOCTEXT("RegisteredSignIn", "Account created. Sign in here."));
}

// Ends the request with exactly one message: a waiting time when rate limited, else the client's
// own words, else a stock sentence. Each path lowers bBusy, so the player can try again.
void UVandrelLoginWidget::HandleAuthFailed(const FVandrelAuthError& Error)
{
	if (!bBusy)
	{
		UE_LOG(LogVandrelUI, Verbose, TEXT("%s: a refusal arrived with nothing outstanding here; ignored"),
		       *GetName());
		return;
	}
	if (Error.Failure == EVandrelAuthFailure::RateLimited)
	{
		const int32 Seconds = Error.RetryAfterSeconds;
		UE_LOG(LogVandrelUI, Log, TEXT("%s: %s rate limited, %d second(s)"), *GetName(),
		       ModeWords(RequestMode), Seconds);
		FinishBusy();
		// Zero or less means no usable waiting time came with the refusal, so no number is shown.
		if (Seconds <= 0)
		{
			ShowMessage(LOCTEXT("WaitUnknown",
			                    "Too many attempts from this connection. Wait a little and try again."));
		}
		else if (Seconds < 60)
		{
			ShowMessage(FText::Format(
			    LOCTEXT("WaitSeconds", "Too many attempts from this connection. Try again in {0} seconds."),
			    FText::AsNumber(Seconds)));
		}
		else
		{
			// Adding 59 rounds the minutes up, so the player is not told to return too early: 60
			// seconds gives 1, 61 gives 2 and 120 gives 2.
			ShowMessage(FText::Format(
			    LOCTEXT("WaitMinutes",
			            "Too many attempts from this connection. Try again in about {0} minutes."),
			    FText::AsNumber((Seconds + 59) / 60)));
		}
		return;
	}
	FinishBusy();
	if (!Error.Message.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: %s refused: %s"), *GetName(), ModeWords(RequestMode),
		       *Error.Message);
		ShowMessage(FText::FromString(Error.Message));
		return;
	}
	UE_LOG(LogVandrelUI, Error,
	       TEXT("%s: %s was refused and the account client reported no reason. The player is being shown a "
	            "message "
	            "that says so, because a blank refusal is not something they can act on"),
	       *GetName(), ModeWords(RequestMode));
	ShowMessage(LOCTEXT("RefusedWithoutReason",
	                    "The account service refused the request and gave no reason. That is "
	                    "a fault in the service rather than in what you typed."));
}

// Checks whether the client already holds a live session and, if so, skips the form. bBusy stays
// down throughout, so a refusal broadcast during the check is ignored by the handlers and a player
// who has not tried anything sees no error.
void UVandrelLoginWidget::TryResumeSession()
{
	if (bResuming)
	{
		return;
	}
	if (bBusy)
	{
		UE_LOG(LogVandrelUI, Verbose,
		       TEXT("%s: not resuming a stored session, the player is already signing in"), *GetName());
		return;
	}
	UVandrelAuthClient* Client = FindAuth();
	if (Client == nullptr)
	{
		return;
	}
	// Up only for the length of the call; it turns away a second attempt started from inside the
	// check, which would otherwise recurse.
	bResuming = true;
	const EVandrelAuthFailure Answer = Client->CheckAccessToken();
	bResuming = false;
	if (Answer == EVandrelAuthFailure::None)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: a live session was already held; resumed"), *GetName());
		OnAuthenticated.Broadcast(EVandrelLoginMode::SignIn);
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: no session to resume"), *GetName());
}

// Acts at once and does not wait for a sign-in: ticking stores what the box holds now, and
// unticking erases the stored address. Both are saved here, so the choice survives closing the
// game without signing in.
void UVandrelLoginWidget::HandleRememberChanged(bool bIsChecked)
{
	bRememberEmail = bIsChecked;
	if (bIsChecked)
	{
		if (EmailBox != nullptr)
		{
			RememberedEmail = Trimmed(EmailBox);
		}
	}
	else
	{
		RememberedEmail.Empty();
	}
	SaveConfig();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: remember the address: %s"), *GetName(),
	       bIsChecked ? TEXT("yes") : TEXT("no"));
}

void UVandrelLoginWidget::HandleForgotClicked()
{
	SupportUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("SupportUrl"), SupportUrl,
	                                             VandrelNetBuild::SupportUrl());
	if (SupportUrl.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("%s: no SupportUrl is configured"), *GetName());
		return;
	}
	// LaunchURL hands the string to the operating system, which would also act on other schemes
	// such as file:. Only web addresses are let through, in any letter case.
	if (!SupportUrl.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase) &&
	    !SupportUrl.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase))
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: refusing to open '%s' -- not an http(s) URL"), *GetName(),
		       *VandrelServiceUrl::ForLog(SupportUrl));
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: opening support at %s"), *GetName(), *SupportUrl);
	FPlatformProcess::LaunchURL(*SupportUrl, nullptr, nullptr);
}

void UVandrelLoginWidget::HandleSettingsClicked()
{
	APlayerController* Controller = GetOwningPlayer();
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("%s: settings cannot open -- this widget has no owning player"),
		       *GetName());
		return;
	}
	UVandrelSettingsWidget::OpenSettings(Controller);
}

// The state is not needed, because RebuildRealmRow reads the directory afresh.
void UVandrelLoginWidget::HandleRealmsChanged(EVandrelRealmListState State)
{
	RebuildRealmRow();
}

// Maps a stop to its widget, with Settings as the default case. Optional widgets can come back
// null, so callers have to test the result; a new stop needs a case here or it will lead to the
// settings button.
UWidget* UVandrelLoginWidget::StopWidget(EVandrelLoginStop Stop) const
{
	switch (Stop)
	{
	case EVandrelLoginStop::Email:
		return EmailBox;
	case EVandrelLoginStop::Password:
		return PasswordBox;
	case EVandrelLoginStop::Confirm:
		return ConfirmPasswordBox;
	case EVandrelLoginStop::DisplayName:
		return DisplayNameBox;
	case EVandrelLoginStop::BirthDate:
		return BirthDateBox;
	case EVandrelLoginStop::Remember:
		return RememberBox;
	case EVandrelLoginStop::Forgot:
		return ForgotButton;
	case EVandrelLoginStop::Submit:
		return SubmitButton;
	case EVandrelLoginStop::Mode:
		return ModeButton;
	default:
		return SettingsButton;
	}
}

// Lists the stops of the current mode in the order Tab visits them. It is built anew for each use,
// so a mode switch needs no update. With every optional widget bound, sign-in gives seven: email,
// password, remember, forgot, submit, mode, settings.
TArray<EVandrelLoginStop> UVandrelLoginWidget::BuildTabRing() const
{
	TArray<EVandrelLoginStop> Ring = {EVandrelLoginStop::Email, EVandrelLoginStop::Password};
	if (Mode == EVandrelLoginMode::CreateAccount)
	{
		Ring.Add(EVandrelLoginStop::Confirm);
		if (DisplayNameBox != nullptr)
		{
			Ring.Add(EVandrelLoginStop::DisplayName);
		}
		if (BirthDateBox != nullptr)
		{
			Ring.Add(EVandrelLoginStop::BirthDate);
		}
	}
	else
	{
		if (RememberBox != nullptr)
		{
			Ring.Add(EVandrelLoginStop::Remember);
		}
		if (ForgotButton != nullptr)
		{
			Ring.Add(EVandrelLoginStop::Forgot);
		}
	}
	Ring.Add(EVandrelLoginStop::Submit);
	Ring.Add(EVandrelLoginStop::Mode);
	if (SettingsButton != nullptr)
	{
		Ring.Add(EVandrelLoginStop::Settings);
	}
	return Ring;
}

void UVandrelLoginWidget::MoveFocus(bool bBackward)
{
	if (!bWired)
	{
		return;
	}
	const TArray<EVandrelLoginStop> Ring = BuildTabRing();
	const int32 Count = Ring.Num();
	int32 Current = -1;
	for (int32 Index = 0; Index < Count && Current < 0; ++Index)
	{
		const UWidget* Widget = StopWidget(Ring[Index]);
		// A text box gives the keyboard to a widget inside it, so testing the box alone would miss
		// it and Tab would start again from the beginning.
		if (Widget != nullptr && (Widget->HasKeyboardFocus() || Widget->HasFocusedDescendants()))
		{
			Current = Index;
		}
	}
	// Tries each stop once, skipping those that cannot take focus, and comes back to the starting
	// one on the last step.
	for (int32 Step = 1; Step <= Count; ++Step)
	{
		// The remainder can be negative in C++, so Count is added before taking it again. In a
		// ring of 7, back from 0 gives (7 + -1) % 7 = 6, and forward from 6 gives 0. With nothing
		// focused, Current is -1 and the first step forward lands on 0.
		const int32 Candidate = bBackward ? (Count + (Current - Step) % Count) % Count
		                                  : (Count + (Current + Step) % Count) % Count;
		UWidget* Widget = StopWidget(Ring[Candidate]);
		if (Focusable(Widget))
		{
			Widget->SetKeyboardFocus();
			return;
		}
	}
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: Tab reached nothing focusable -- every control in the ring is unbound, hidden or disabled"),
	    *GetName());
}

void UVandrelLoginWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	// Focus is polled each frame, so the outline follows it however it moved: by Tab, by mouse or
	// from code.
	RingFocusedButton();
}

// Moves the outline to the button that has the keyboard, if any. Runs each tick but restyles only
// when the focused button differs from the last one; text boxes fail the cast and so count as no
// button.
void UVandrelLoginWidget::RingFocusedButton()
{
	const UButton* Focused = nullptr;
	for (const EVandrelLoginStop Stop : BuildTabRing())
	{
		const UButton* Button = Cast<UButton>(StopWidget(Stop));
		if (Button != nullptr && Button->HasKeyboardFocus())
		{
			Focused = Button;
		}
	}
	if (Focused == RingedButton)
	{
		return;
	}
	// The old button gets its plain style back before the new one is outlined, so at most one
	// carries the ring.
	if (UButton* Was = const_cast<UButton*>(RingedButton))
	{
		if (const FButtonStyle* Plain = PlainStyles.Find(Was))
		{
			Was->SetStyle(*Plain);
		}
	}
	RingedButton = Focused;
	if (UButton* Now = const_cast<UButton*>(Focused))
	{
		// FindOrAdd keeps the first style stored for a button, so later visits start from the
		// plain look and not from an outlined one.
		const FButtonStyle& Plain = PlainStyles.FindOrAdd(Now, Now->GetStyle());
		FButtonStyle Ringed = Plain;
		// The disabled look is left alone; these three are the states a usable button shows.
		for (FSlateBrush* Brush : {&Ringed.Normal, &Ringed.Hovered, &Ringed.Pressed})
		{
			Brush->OutlineSettings.Color = FSlateColor(FLinearColor(1.0f, 0.450786f, 0.0f, 1.0f));
			Brush->OutlineSettings.Width = 2.0f;
		}
		Now->SetStyle(Ringed);
	}
}

// Escape leaves the creation form, and in sign-in mode passes on to the base class. Tab is
// reported as handled so that Slate's own navigation does not move the focus a second time.
FReply UVandrelLoginWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::Escape && Mode == EVandrelLoginMode::CreateAccount)
	{
		SetMode(EVandrelLoginMode::SignIn);
		return FReply::Handled();
	}
	if (InKeyEvent.GetKey() == EKeys::Tab)
	{
		MoveFocus(InKeyEvent.IsShiftDown());
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// Redraws the realm's name, health words and signal bars from scratch. Nothing is kept between
// calls, so it is usable both at construction and whenever the list changes.
void UVandrelLoginWidget::RebuildRealmRow()
{
	const UVandrelMainMenuWidget* Menu = nullptr;
	if (const UVandrelMenuShell* Shell = UGameInstance::GetSubsystem<UVandrelMenuShell>(GetGameInstance()))
	{
		Menu = Cast<UVandrelMainMenuWidget>(Shell->GetShell());
	}
	if (Menu == nullptr)
	{
		// Without a live menu the class default object answers instead, so Menu is never null
		// below.
		Menu = GetDefault<UVandrelMainMenuWidget>();
	}
	const FText Name = Menu->GetRealmDisplayName();
	if (RealmValue != nullptr)
	{
		RealmValue->SetText(Name);
	}
	EVandrelZoneAddressSource Source = EVandrelZoneAddressSource::None;
	// Called for the source it reports; the address itself is not used here.
	Menu->ChooseZoneAddress(Source);
	EVandrelRealmStatus Status = EVandrelRealmStatus::Unknown;
	int32 Latency = -1;
	FString Reason;
	const UVandrelRealmDirectory* Realms =
	    UGameInstance::GetSubsystem<UVandrelRealmDirectory>(GetGameInstance());
	// The directory's figures are used only when the zone address comes from the realm list. For
	// another source they might describe a different server, so the status stays Unknown and the
	// latency -1.
	if (Source == EVandrelZoneAddressSource::RealmList && Realms != nullptr)
	{
		if (const TOptional<FVandrelRealm> Offered = Realms->GetPreferredRealm())
		{
			// The current time is passed along with the realm's StaleAfter, so the age of the
			// report can count towards the status drawn.
			Status = RealmStatusToDraw(Offered->Status, Offered->LatencyMs, Offered->StaleAfter,
			                           FDateTime::UtcNow());
			Latency = Offered->LatencyMs;
			Reason = Offered->StatusReason;
		}
	}
	const int32 Lit = RealmLitBars(Status, Latency);
	if (RealmHealthText != nullptr)
	{
		RealmHealthText->SetText(RealmStatusWords(Status, Reason));
	}
	UBorder* Bars[] = {RealmSignalBar1, RealmSignalBar2, RealmSignalBar3, RealmSignalBar4};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		const EVandrelRealmBar Paint = RealmBarPaint(Status, Index, Lit);
		const UBorder* Template = Paint == EVandrelRealmBar::Lit   ? RealmSignalLit
		                          : Paint == EVandrelRealmBar::Bad ? RealmSignalBad
		                                                           : RealmSignalRest;
		if (Bars[Index] != nullptr && Template != nullptr)
		{
			// Only the tint is taken from the template; the bar keeps the rest of its own brush. A
			// missing bar or template leaves that bar as it was.
			FSlateBrush Brush = Bars[Index]->GetBrush();
			Brush.TintColor = Template->GetBrush().TintColor;
			Bars[Index]->SetBrush(Brush);
		}
	}
	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: realm row is '%s', %d bar(s) lit, reason '%s'"), *GetName(),
	       *Name.ToString(), Lit, Reason.IsEmpty() ? TEXT("none given") : *Reason);
}

#undef LOCTEXT_NAMESPACE
