#pragma once

// The front end's one top-level widget: the menu's chrome (a painted
// backdrop, the left rail, a footer, a status line) around a screen
// container that holds exactly one screen at a time. Which screen is never
// the open screen's choice: after every event that can change the answer the
// menu recomputes one decision from the few facts it holds and shows what it
// names. Its look is a widget Blueprint; every bound child is optional, and a
// missing one switches its feature off.
//
// The menu shell reuses one menu widget for the game instance's life, so
// construction and destruction run at every showing: every binding made in
// NativeConstruct is made unique and undone in NativeDestruct.
//
// Section [/Script/VandrelUI.VandrelMainMenuWidget] of the Game file.
// Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Text.h"
#include "Templates/SubclassOf.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAuthTypes.h"
#include "VandrelCharacterSummary.h"
#include "VandrelContentClient.h"
#include "VandrelMenuScreen.h"
#include "VandrelNewsItem.h"
#include "VandrelRealmDirectory.h"
#include "VandrelRealmNamePin.h"

class UBorder;
class UButton;
class UHorizontalBox;
class UImage;
class UPanelWidget;
class UScaleBox;
class USizeBox;
class UTextBlock;
class UTexture2D;
class UVandrelMainMenuWidget;
class UVandrelNewsLink;
class UVandrelPlayWidget;
class UVerticalBox;

// The status line's two colours.
namespace VandrelMenuColours
{
inline const FLinearColor Error(0.9473f, 0.1714f, 0.0080f, 1.0f);
inline const FLinearColor Normal(0.3968f, 0.3864f, 0.3564f, 1.0f);
} // namespace VandrelMenuColours

class UVandrelMainMenuWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelMainMenuWidget, UUserWidget)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelUI.VandrelMainMenuWidget");

	UVandrelMainMenuWidget();

	// Configuration.
	FString ZoneAddress;
	FString RealmName;

	// The link addresses, each chosen through the service-address pin at
	// construction (Footer).
	FString WebsiteUrl;
	FString LegalUrl;
	FString SupportUrl;
	FString DiscordUrl;
	FString XUrl;
	FString YouTubeUrl;
	FString TwitchUrl;
	// The news rail's summaries are cut to this many characters (0: never).
	int32 NewsSummaryChars = 48;

	// Screen classes, set in the widget Blueprint.
	TSubclassOf<UUserWidget> LoginWidgetClass;
	TSubclassOf<UUserWidget> CharacterCreateWidgetClass;
	TSubclassOf<UUserWidget> CharacterSelectWidgetClass;
	TSubclassOf<UUserWidget> PlayWidgetClass;
	TSubclassOf<UUserWidget> SettingsWidgetClass;
	TSubclassOf<UUserWidget> CraftingWidgetClass;
	TSubclassOf<UUserWidget> HudWidgetClass;

	// Bound children.
	UPanelWidget* ScreenContainer = nullptr;
	UWidget* ScreenScrim = nullptr;
	UScaleBox* ContentFit = nullptr;
	UWidget* Backdrop = nullptr;
	UWidget* MenuScene = nullptr;
	UWidget* FooterBand = nullptr;
	USizeBox* RailSize = nullptr;
	UWidget* NewsCard = nullptr;
	UWidget* NewsFrame = nullptr;
	UButton* SettingsButton = nullptr;
	UButton* QuitButton = nullptr;
	UButton* MinimiseButton = nullptr;
	UTextBlock* StatusText = nullptr;
	// The footer.
	UTextBlock* VersionText = nullptr;
	UTextBlock* RealmText = nullptr;
	UTextBlock* ServiceStatusText = nullptr;
	UTextBlock* StatusTextOk = nullptr;
	UTextBlock* StatusTextBad = nullptr;
	UBorder* StatusDot = nullptr;
	UBorder* StatusSwatchOk = nullptr;
	UBorder* StatusSwatchBad = nullptr;
	UButton* WebsiteButton = nullptr;
	UButton* LegalButton = nullptr;
	UButton* TermsButton = nullptr;
	UButton* PrivacyButton = nullptr;
	UButton* TrademarksButton = nullptr;
	UButton* SupportButton = nullptr;
	UButton* DiscordButton = nullptr;
	UButton* XButton = nullptr;
	UButton* YouTubeButton = nullptr;
	UButton* TwitchButton = nullptr;
	// The news rail: a list of rows and the templates they are styled from.
	UVerticalBox* NewsList = nullptr;
	UTextBlock* NewsStatus = nullptr;
	UTextBlock* NewsTitleTemplate = nullptr;
	UTextBlock* NewsDateTemplate = nullptr;
	UBorder* NewsChipMilestone = nullptr;
	UBorder* NewsChipFix = nullptr;
	UBorder* NewsChipInfrastructure = nullptr;
	UBorder* NewsChipNote = nullptr;
	UImage* NewsThumb1 = nullptr;
	UImage* NewsThumb2 = nullptr;
	UImage* NewsThumb3 = nullptr;
	UButton* NewsViewAllButton = nullptr;
	UBorder* NewsSeparator = nullptr;
	UHorizontalBox* NewsDots = nullptr;
	UBorder* NewsDotOn = nullptr;
	UBorder* NewsDotOff = nullptr;

	// The decision.
	EVandrelMenuScreen DecideScreen() const;
	void ApplyDecision();
	EVandrelMenuScreen GetCurrentScreen() const { return CurrentScreen; }
	bool IsInZone() const;

	// Events that change the facts.
	void NotifySignedIn(const FString& InAccountId, int32 InCharacterCount);
	void NotifySignInFailed(const FText& Reason);
	void NotifySignedOut();
	void SetCharacterCount(int32 InCharacterCount);
	void NotifyCharacterCreated();
	void ForgetSelection();
	void ForgetSession();
	// In a zone: the client travels to "?closed" (the connection closes and
	// the default map loads) and true; otherwise only a log line and false.
	bool LeaveZone();
	void HandlePlayerSignedIn(const FVandrelPlayerIdentity& Identity);
	void HandleCharactersChanged(EVandrelCharacterListState State);
	void HandleCharacterChosen(const FString& CharacterId);
	void HandleChangeCharacterRequested();
	void HandleCreationBack();
	void HandleLookChoiceFinished(const FString& CharacterId, bool bConfirmed);

	// PLAY and the realm (VandrelMainMenuPlay.cpp). The zone address comes from
	// -VandrelZone=, else the offered realm, else the pinned ZoneAddress.
	FString ChooseZoneAddress(EVandrelZoneAddressSource& OutSource) const;
	FText GetRealmDisplayName() const;
	void Play();
	void HandlePlayRequested() { Play(); }
	void HandleAdmissionTicketReady(bool bGranted, const FString& Reason);
	// The play screen's lines from the roster row of the chosen character.
	void FillPlayScreen(UVandrelPlayWidget* Screen);
	// The creation catalogue was read: a shown play screen gets its calling's name.
	void HandleCatalogueChanged(EVandrelServiceState NewState);
	// The character the outstanding or held admission was asked for; empty when none.
	const FString& GetAdmissionCharacterId() const { return AdmissionCharacterId; }

	// The news rail (VandrelMainMenuNews.cpp): rebuilt whole at construction
	// and on every change of the news client's state.
	void BuildNewsList();
	void HandleNewsChanged(EVandrelNewsState NewState);
	// Shows the picture at Url in Image: from the menu's cache, else fetched
	// and checked (only the feed's own host is ever asked).
	void FetchNewsPicture(const FString& Url, UImage* Image);
	void HandleNewsViewAllClicked();
	// The picture fetched from Url, or null.
	UTexture2D* FindNewsPicture(const FString& Url) const;
	const TArray<UVandrelNewsLink*>& GetNewsLinks() const { return NewsLinks; }

	// The footer (VandrelMainMenuFooter.cpp).
	void RefreshFooter();
	void HandleServiceStateChanged(EVandrelServiceState NewState);
	void HandleRealmsChanged(EVandrelRealmListState State);
	// Opens an http(s) address in the system browser; Label names it in the log.
	void OpenLink(const FString& Address, const FString& Label);
	void HandleWebsiteClicked();
	void HandleLegalClicked();
	void HandleLegalPageClicked();
	void HandleSupportClicked();
	void HandleDiscordClicked();
	void HandleXClicked();
	void HandleYouTubeClicked();
	void HandleTwitchClicked();
	void HandleMinimiseClicked();
	void Quit();
	void HandleQuitClicked() { Quit(); }

	// Settings, entered and left only by request.
	void OpenSettings();
	void CloseSettings();
	void ToggleSettings();
	void HandleSettingsClicked();

	void ShowScreen(EVandrelMenuScreen Screen);
	void SetStatus(const FText& Text, bool bError);
	// The widget in Slot, made from Class the first time; null with an Error naming PropertyName.
	UUserWidget* EnsureScreen(TSubclassOf<UUserWidget> Class, TWeakObjectPtr<UUserWidget>& Slot,
	                          const TCHAR* PropertyName);

	// The facts, read by tests and the screens.
	const FString& GetAccountId() const { return AccountId; }
	int32 GetCharacterCount() const { return CharacterCount; }
	const FString& GetChosenCharacterId() const { return ChosenCharacterId; }
	bool IsCreateRequested() const { return bCreateRequested; }
	bool IsLookChoicePending() const { return bLookChoicePending; }
	void SetLookChoicePending(bool bPending) { bLookChoicePending = bPending; }
	bool HasFinishedLookChoice(const FString& CharacterId) const;
	UUserWidget* GetScreenWidget() const { return ShownWidget.Get(); }
	// How many times OnScreenChanged was raised.
	int32 GetScreenChanges() const { return ScreenChanges; }

	// The composition fit, run every tick; public for tests that lay out a frame.
	void FitComposition();

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	// Raised after a screen change.
	virtual void OnScreenChanged(EVandrelMenuScreen NewScreen);

private:
	void FailSignIn(const FString& InAccountId, bool bCountUnknown);
	void ForgetWidget(TWeakObjectPtr<UUserWidget>& Widget);
	void ShowChrome(UWidget* Widget, bool bShow);
	bool ShowPreview(EVandrelMenuScreen Screen);
	void HandInputToGame();
	void ChooseLinks();
	void BindFooter(bool bBind);
	void ForgetAdmission();

	FString AccountId;
	int32 CharacterCount = 0;
	FString ChosenCharacterId;
	bool bCreateRequested = false;
	bool bLookChoicePending = false;
	// Lower-cased ids, so that membership ignores case.
	TSet<FString> FinishedLookChoices;
	EVandrelMenuScreen CurrentScreen = EVandrelMenuScreen::Login;
	EVandrelMenuScreen ScreenBeforeSettings = EVandrelMenuScreen::Login;
	bool bDecisionMovedInSettings = false;

	// Weak: a screen goes with the world of the controller that owns it, and the
	// menu outlives a travel.
	TWeakObjectPtr<UUserWidget> LoginWidget;
	TWeakObjectPtr<UUserWidget> CharacterCreateWidget;
	TWeakObjectPtr<UUserWidget> CharacterSelectWidget;
	TWeakObjectPtr<UUserWidget> PlayWidget;
	TWeakObjectPtr<UUserWidget> SettingsWidget;
	TWeakObjectPtr<UUserWidget> CraftingWidget;
	TWeakObjectPtr<UUserWidget> ShownWidget;
	// The capture preview on screen, whichever window it is.
	TWeakObjectPtr<UUserWidget> Preview;

	// What each chrome widget was authored with, by name.
	TMap<FName, ESlateVisibility> RememberedVisibility;
	double DesignWidth = 0.0;
	double DesignHeight = 0.0;
	int32 ScreenChanges = 0;
	// The character PLAY asked an admission for: a ticket travels only with it.
	FString AdmissionCharacterId;
	// The handles behind the news rail's story buttons, as long as the rows stand.
	TArray<UVandrelNewsLink*> NewsLinks;
	// Picture address to its texture, for the menu's life.
	TMap<FString, UTexture2D*> NewsPictures;
};
