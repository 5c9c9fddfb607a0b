// The footer band: the build and realm lines, the content service's state,
// the links that leave the game for the browser, MINIMISE and QUIT.

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformProcess.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineVersion.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelNetBuild.h"
#include "VandrelNetworkVersion.h"
#include "VandrelRealmDirectory.h"
#include "VandrelServiceUrl.h"
#include "VandrelUILog.h"
#include "Widgets/SWindow.h"

namespace
{
// One link key: the member it fills, its compiled default and its log label.
struct FMenuLink
{
	// Does two jobs: it is the key looked up in the config section and the name ChoosePinned is
	// given for the link.
	const TCHAR* Key;
	// A pointer to a member, not to a string: it names a field of whichever menu ChooseLinks runs
	// on, so one static table serves every instance.
	FString UVandrelMainMenuWidget::*Member;
	// A function rather than a value, so the default is asked for when ChooseLinks runs and not
	// when this table is initialised.
	const TCHAR* (*Default)();
	const TCHAR* Label;
};

// Stands in for a VandrelNetBuild function in the rows that have none there, so every row can be
// called the same way without a null check.
const TCHAR* NoDefault()
{
	return TEXT("");
}

// Adding a link here only fills its member. The button also needs a handler and a BindClick line
// in BindFooter, and a social link needs its row in the Social array there.
const FMenuLink Links[] = {
    {TEXT("WebsiteUrl"), &UVandrelMainMenuWidget::WebsiteUrl, &VandrelNetBuild::WebsiteUrl,
     TEXT("the website")},
    {TEXT("LegalUrl"), &UVandrelMainMenuWidget::LegalUrl, &VandrelNetBuild::LegalUrl, TEXT("the legal page")},
    {TEXT("SupportUrl"), &UVandrelMainMenuWidget::SupportUrl, &VandrelNetBuild::SupportUrl, TEXT("support")},
    {TEXT("DiscordUrl"), &UVandrelMainMenuWidget::DiscordUrl, &VandrelNetBuild::DiscordUrl,
     TEXT("the Discord invite")},
    {TEXT("XUrl"), &UVandrelMainMenuWidget::XUrl, &NoDefault, TEXT("X")},
    {TEXT("YouTubeUrl"), &UVandrelMainMenuWidget::YouTubeUrl, &NoDefault, TEXT("YouTube")},
    {TEXT("TwitchUrl"), &UVandrelMainMenuWidget::TwitchUrl, &NoDefault, TEXT("Twitch")},
};

// Bound by the handler's registered name; made unique, since the shell shows
// one menu again and again.
void BindClick(UButton* Button, UVandrelMainMenuWidget* Menu, const TCHAR* Handler, bool bBind)
{
	// A layout that lacks one of the buttons is accepted: that button is skipped and the others
	// are still bound.
	if (Button == nullptr)
	{
		return;
	}
	if (bBind)
	{
		// The handler is looked up by this text, so it must match the name of a UFUNCTION on the
		// menu. Renaming the method without changing the string in BindFooter still compiles.
		Button->OnClicked.AddUniqueUFunction(Menu, FName(Handler));
	}
	else
	{
		Button->OnClicked.Remove(Menu, FName(Handler));
	}
}

// Reads the colour from a swatch widget's brush, which keeps the palette in the Blueprint.
// Template is dereferenced at once, so callers check it for null first.
FLinearColor TintOf(const UBorder* Template)
{
	return Template->GetBrush().TintColor.GetSpecifiedColor();
}
} // namespace

void UVandrelMainMenuWidget::ChooseLinks()
{
	for (const FMenuLink& Link : Links)
	{
		// A reference into this menu: the member's present value goes in as one of the candidates
		// and is then overwritten with the chosen one. BindFooter and the click handlers read the
		// result, so this has to run before them.
		FString& Value = this->*Link.Member;
		Value = VandrelServiceUrl::ChoosePinned(ConfigSection, Link.Key, Value, Link.Default());
	}
}

// Called with true to attach the handlers and with false to detach the same set. Both directions
// share the one list, so a button added here is also released again.
void UVandrelMainMenuWidget::BindFooter(bool bBind)
{
	BindClick(WebsiteButton, this, TEXT("HandleWebsiteClicked"), bBind);
	BindClick(LegalButton, this, TEXT("HandleLegalClicked"), bBind);
	BindClick(TermsButton, this, TEXT("HandleLegalPageClicked"), bBind);
	BindClick(PrivacyButton, this, TEXT("HandleLegalPageClicked"), bBind);
	BindClick(TrademarksButton, this, TEXT("HandleLegalPageClicked"), bBind);
	BindClick(SupportButton, this, TEXT("HandleSupportClicked"), bBind);
	BindClick(DiscordButton, this, TEXT("HandleDiscordClicked"), bBind);
	BindClick(XButton, this, TEXT("HandleXClicked"), bBind);
	BindClick(YouTubeButton, this, TEXT("HandleYouTubeClicked"), bBind);
	BindClick(TwitchButton, this, TEXT("HandleTwitchClicked"), bBind);
	BindClick(MinimiseButton, this, TEXT("HandleMinimiseClicked"), bBind);
	BindClick(QuitButton, this, TEXT("HandleQuitClicked"), bBind);
	// Detaching ends here; the visibility of the social buttons is settled only when binding.
	if (!bBind)
	{
		return;
	}
	int32 Shown = 0;
	const TPair<UButton*, const FString*> Social[] = {{DiscordButton, &DiscordUrl},
	                                                  {XButton, &XUrl},
	                                                  {YouTubeButton, &YouTubeUrl},
	                                                  {TwitchButton, &TwitchUrl}};
	for (const TPair<UButton*, const FString*>& Each : Social)
	{
		// Shown counts configured addresses, not buttons on screen. With two of the four addresses
		// set the log says 2 of 4, even if the layout lacks one of those buttons.
		const bool bShow = !Each.Value->IsEmpty();
		Shown += bShow ? 1 : 0;
		if (Each.Key != nullptr)
		{
			// Collapsed takes no space in the layout, unlike Hidden, so the remaining buttons
			// close up.
			Each.Key->SetVisibility(bShow ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		}
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %d of 4 social account(s) configured"), *GetName(), Shown);
}

// Rebuilds all the footer's words from current state instead of applying a change, so it can be
// called at any time and any number of times. Each text widget is optional and is skipped when
// null.
void UVandrelMainMenuWidget::RefreshFooter()
{
	if (VersionText != nullptr)
	{
		FString Release;
		// Release stays empty when the key is missing from the game config, and the line then
		// reads "unversioned".
		GConfig->GetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, Release,
		                   GGameIni);
		VersionText->SetText(FText::FromString(FString::Printf(
		    TEXT("Version %s (Unreal %s)"), Release.IsEmpty() ? TEXT("unversioned") : *Release,
		    *FEngineVersion::Current().ToString())));
	}
	if (RealmText != nullptr)
	{
		RealmText->SetText(
		    FText::Format(NSLOCTEXT("Vandrel", "FooterRealm", "Realm {0}"), GetRealmDisplayName()));
	}
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	// A missing content client counts as Unknown. The Unreachable branch below can therefore call
	// Content without a null check, since that state only ever comes from a real client.
	const EVandrelServiceState State =
	    Content != nullptr ? Content->GetServiceState() : EVandrelServiceState::Unknown;
	if (ServiceStatusText != nullptr)
	{
		if (State == EVandrelServiceState::Reachable)
		{
			ServiceStatusText->SetText(NSLOCTEXT("Vandrel", "ServiceOk", "All Systems Operational"));
			if (StatusTextOk != nullptr)
			{
				ServiceStatusText->SetColorAndOpacity(StatusTextOk->GetColorAndOpacity());
			}
		}
		else if (State == EVandrelServiceState::Unreachable)
		{
			ServiceStatusText->SetText(FText::FromString(
			    FString::Printf(TEXT("Content service unreachable at %s"), *Content->GetBaseUrl())));
			if (StatusTextBad != nullptr)
			{
				ServiceStatusText->SetColorAndOpacity(StatusTextBad->GetColorAndOpacity());
			}
		}
		else
		{
			// Only the words change here. The text colour and the dot keep whatever the last known
			// state, or the Blueprint, gave them, because Unknown has no swatch either.
			ServiceStatusText->SetText(NSLOCTEXT("Vandrel", "ServiceUnknown", "Checking content service..."));
		}
	}
	const UBorder* Swatch = State == EVandrelServiceState::Reachable     ? StatusSwatchOk
	                        : State == EVandrelServiceState::Unreachable ? StatusSwatchBad
	                                                                     : nullptr;
	if (StatusDot != nullptr && Swatch != nullptr)
	{
		// The brush is copied, tinted and set back, so the dot keeps its own image, shape and size
		// and takes only the colour from the swatch.
		FSlateBrush Brush = StatusDot->GetBrush();
		Brush.TintColor = FSlateColor(TintOf(Swatch));
		StatusDot->SetBrush(Brush);
	}
}

void UVandrelMainMenuWidget::HandleServiceStateChanged(EVandrelServiceState NewState)
{
	// The new state is not used: RefreshFooter asks the content client itself, so words, colour
	// and dot all come from one reading.
	RefreshFooter();
}

void UVandrelMainMenuWidget::HandleRealmsChanged(EVandrelRealmListState State)
{
	// A changed realm list can change which address wins, and with it the realm name that
	// RefreshFooter prints.
	RefreshFooter();
}

// Every footer link and VIEW ALL pass through here, so the scheme check holds for all of them.
// Label is used only in the log.
void UVandrelMainMenuWidget::OpenLink(const FString& Address, const FString& Label)
{
	if (Address.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("no URL configured for %s"), *Label);
		return;
	}
	// LaunchURL hands its text to the operating system, which would also act on other schemes.
	// Only http and https pass, in upper or lower case; anything else is logged and dropped.
	if (!Address.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase) &&
	    !Address.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase))
	{
		UE_LOG(LogVandrelUI, Error, TEXT("refusing to open %s: '%s' is not an http(s) URL"), *Label,
		       *VandrelServiceUrl::ForLog(Address));
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("opening %s: %s"), *Label, *Address);
	FString Error;
	FPlatformProcess::LaunchURL(*Address, nullptr, &Error);
	// Failure is reported through this string, not through a return value.
	if (!Error.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("%s could not be opened: %s"), *Label, *Error);
	}
}

void UVandrelMainMenuWidget::HandleWebsiteClicked()
{
	OpenLink(WebsiteUrl, TEXT("the website"));
}

void UVandrelMainMenuWidget::HandleLegalClicked()
{
	OpenLink(LegalUrl, TEXT("the legal page"));
}

// Shared by the terms, privacy and trademarks buttons, which all lead to the one LegalUrl.
void UVandrelMainMenuWidget::HandleLegalPageClicked()
{
	OpenLink(LegalUrl, TEXT("the legal page"));
}

void UVandrelMainMenuWidget::HandleSupportClicked()
{
	OpenLink(SupportUrl, TEXT("support"));
}

void UVandrelMainMenuWidget::HandleDiscordClicked()
{
	OpenLink(DiscordUrl, TEXT("the Discord invite"));
}

void UVandrelMainMenuWidget::HandleXClicked()
{
	OpenLink(XUrl, TEXT("X"));
}

void UVandrelMainMenuWidget::HandleYouTubeClicked()
{
	OpenLink(YouTubeUrl, TEXT("YouTube"));
}

void UVandrelMainMenuWidget::HandleTwitchClicked()
{
	OpenLink(TwitchUrl, TEXT("Twitch"));
}

void UVandrelMainMenuWidget::HandleMinimiseClicked()
{
	// FSlateApplication::Get needs an initialised application, so this test must come first.
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	// Null when none of the application's windows is active, in which case the click does nothing.
	if (const TSharedPtr<SWindow> Window = FSlateApplication::Get().GetActiveTopLevelWindow())
	{
		Window->Minimize();
	}
}

void UVandrelMainMenuWidget::Quit()
{
	// Being in a zone changes only the wording of this line; the steps that follow are the same
	// either way.
	UE_LOG(LogVandrelUI, Log, TEXT("main menu: quitting (%s)"),
	       IsInZone() ? TEXT("the exit closes the zone connection") : TEXT("was not connected to a zone"));
	HandInputToGame();
	RequestEngineExit(TEXT("UVandrelMainMenuWidget::Quit"));
}
