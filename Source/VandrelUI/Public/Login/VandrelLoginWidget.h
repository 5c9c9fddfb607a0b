#pragma once

// The sign-in card: one card with two modes, signing in and creating an
// account. It checks what was typed, hands the request to the auth client,
// shows every refusal as a sentence, remembers the e-mail address when asked,
// resumes a session the auth client holds, opens support for a forgotten
// password and the settings screen, runs its own Tab ring, and shows the realm
// PLAY would join with that realm's health. It never decides what follows a
// sign-in: the main menu follows the auth client's own event.
//
// Section [/Script/VandrelUI.VandrelLoginWidget] of the Game file. Its look is
// /Game/UI/WBP_VandrelLogin; the first eight children below are required.
// Game thread only; the auth client may answer from inside its own call.

#include "Blueprint/UserWidget.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Delegates/DynamicDelegate.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAuthTypes.h"
#include "VandrelRealmDirectory.h"

class UBorder;
class UButton;
class UCheckBox;
class UEditableTextBox;
class USizeBox;
class UTextBlock;
class UVandrelAuthClient;

VANDREL_ENUM(EVandrelLoginMode, uint8, SignIn = 0, CreateAccount = 1);
// The stops of the Tab ring.
VANDREL_ENUM(EVandrelLoginStop, uint8, Email = 0, Password = 1, Confirm = 2, DisplayName = 3, BirthDate = 4,
             Remember = 5, Forgot = 6, Submit = 7, Mode = 8, Settings = 9);

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelAuthenticated, EVandrelLoginMode, CompletedMode);

class UVandrelLoginWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelLoginWidget, UUserWidget)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelUI.VandrelLoginWidget");

	UVandrelLoginWidget();

	// Required children.
	UEditableTextBox* EmailBox = nullptr;
	UEditableTextBox* PasswordBox = nullptr;
	UEditableTextBox* ConfirmPasswordBox = nullptr;
	UButton* SubmitButton = nullptr;
	UTextBlock* SubmitButtonLabel = nullptr;
	UButton* ModeButton = nullptr;
	UTextBlock* ModeButtonLabel = nullptr;
	UTextBlock* ErrorText = nullptr;
	// Optional children.
	UWidget* ConfirmPasswordRow = nullptr;
	UWidget* BusyIndicator = nullptr;
	UEditableTextBox* DisplayNameBox = nullptr;
	UEditableTextBox* BirthDateBox = nullptr;
	UWidget* DisplayNameRow = nullptr;
	UWidget* BirthDateRow = nullptr;
	UWidget* RememberRow = nullptr;
	UWidget* RealmBlock = nullptr;
	USizeBox* LoginCardSize = nullptr;
	UTextBlock* WelcomeHeading = nullptr;
	UTextBlock* WelcomeSub = nullptr;
	UCheckBox* RememberBox = nullptr;
	UButton* ForgotButton = nullptr;
	UTextBlock* RealmValue = nullptr;
	UTextBlock* RealmHealthText = nullptr;
	UBorder* RealmSignalBar1 = nullptr;
	UBorder* RealmSignalBar2 = nullptr;
	UBorder* RealmSignalBar3 = nullptr;
	UBorder* RealmSignalBar4 = nullptr;
	UBorder* RealmSignalLit = nullptr;
	UBorder* RealmSignalRest = nullptr;
	UBorder* RealmSignalBad = nullptr;
	UButton* SettingsButton = nullptr;

	// Raised when a request of this card is accepted or a held session resumed.
	FVandrelAuthenticated OnAuthenticated;
	bool bAttemptSessionResume = true;
	// Configuration.
	FString RememberedEmail;
	bool bRememberEmail = false;
	FString SupportUrl;

	EVandrelLoginMode GetMode() const { return Mode; }
	void SetMode(EVandrelLoginMode NewMode);
	void Submit();
	void HandleSubmitClicked() { Submit(); }
	void HandleTextCommitted(const FText& CommittedText, ETextCommit::Type CommitMethod);
	void HandleModeClicked();
	void TryResumeSession();
	void HandlePlayerSignedIn(const FVandrelPlayerIdentity& Identity);
	void HandlePlayerRegistered(const FVandrelPlayerIdentity& Identity);
	void HandleAuthFailed(const FVandrelAuthError& Error);
	void HandleAuthGranted(const FVandrelAuthGrant& Grant);
	void HandleRememberChanged(bool bIsChecked);
	void HandleForgotClicked();
	void HandleSettingsClicked();
	void HandleRealmsChanged(EVandrelRealmListState State);

	bool IsBusy() const { return bBusy; }
	bool IsWired() const { return bWired; }
	// The ring as it stands now, for tests.
	TArray<EVandrelLoginStop> BuildTabRing() const;

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	// The button of the ring that holds the keyboard wears a ring (its own
	// style with a gold outline); every other wears the Blueprint's style.
	void RingFocusedButton();
	void ApplyMode();
	void ApplyBusy();
	void ApplyHealthRule();
	void ShowMessage(const FText& Message);
	void ClearMessage();
	void FinishBusy();
	void MoveFocus(bool bBackward);
	void RebuildRealmRow();
	UWidget* StopWidget(EVandrelLoginStop Stop) const;
	UVandrelAuthClient* FindAuth();
	const TCHAR* ModeWords(EVandrelLoginMode InMode) const;

	EVandrelLoginMode Mode = EVandrelLoginMode::SignIn;
	EVandrelLoginMode RequestMode = EVandrelLoginMode::SignIn;
	bool bBusy = false;
	bool bResuming = false;
	bool bWired = false;
	float DesignedCardHeight = 0.0f;
	TWeakObjectPtr<UVandrelAuthClient> Auth;
	// The Blueprint's style of each ring button, taken before its first ring.
	TMap<const UButton*, FButtonStyle> PlainStyles;
	const UButton* RingedButton = nullptr;
};
