/*
 * Decides whether the running release's notes are due, draws them on a card and records per
 * account what was seen. DecideOffer waits until the player, the screen and the notes are ready,
 * settles the question in bWhatsNewDecided on the patch-notes client, and saves the seen marker
 * only after the card is up. OpenWhatsNew puts a card in the viewport; its construction subscribes
 * to the notes client and fills the children, which are filled again whenever the notes change
 * state. Pictures arrive later by HTTP and are kept per card by address. Links to the website go
 * through OpenWebsitePage, which checks them against the address the notes client composes.
 */
#include "VandrelWhatsNewWidget.h"

#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformProcess.h"
#include "HttpModule.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "ImageUtils.h"
#include "InputCoreTypes.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/DateTime.h"
#include "Rendering/SlateImage.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacter.h"
#include "VandrelHudWidget.h"
#include "VandrelNetworkVersion.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPatchNotesClient.h"
#include "VandrelPlayerState.h"
#include "VandrelUILog.h"

// Binds SeenReleases to the GameUserSettings config, which is where SaveConfig in Remember and
// Forget puts it.
IMPLEMENT_VANDREL_CLASS(UVandrelWhatsNewSeen, VandrelUI)
{
	Class.ConfigFile(TEXT("GameUserSettings"))
	    .Config(TEXT("SeenReleases"), &UVandrelWhatsNewSeen::SeenReleases);
}

// Dynamic delegates find their target by function name, so the two click handlers that
// NativeConstruct binds have to be registered here as functions.
IMPLEMENT_VANDREL_CLASS(UVandrelWhatsNewWidget, VandrelUI)
{
	using ThisClass = UVandrelWhatsNewWidget;
	Class.Property(TEXT("WhatsNewCard"), &ThisClass::WhatsNewCard, CPF_None)
	    .Property(TEXT("WhatsNewHeading"), &ThisClass::WhatsNewHeading, CPF_None)
	    .Property(TEXT("PatchTitleText"), &ThisClass::PatchTitleText, CPF_None)
	    .Property(TEXT("PatchDateText"), &ThisClass::PatchDateText, CPF_None)
	    .Property(TEXT("WhatsNewScroll"), &ThisClass::WhatsNewScroll, CPF_None)
	    .Property(TEXT("IntroductionText"), &ThisClass::IntroductionText, CPF_None)
	    .Property(TEXT("NotesQuietText"), &ThisClass::NotesQuietText, CPF_None)
	    .Property(TEXT("HighlightRow0"), &ThisClass::HighlightRow0, CPF_None)
	    .Property(TEXT("HighlightPictureFrame0"), &ThisClass::HighlightPictureFrame0, CPF_None)
	    .Property(TEXT("HighlightPicture0"), &ThisClass::HighlightPicture0, CPF_None)
	    .Property(TEXT("HighlightTitle0"), &ThisClass::HighlightTitle0, CPF_None)
	    .Property(TEXT("HighlightText0"), &ThisClass::HighlightText0, CPF_None)
	    .Property(TEXT("HighlightRow1"), &ThisClass::HighlightRow1, CPF_None)
	    .Property(TEXT("HighlightPictureFrame1"), &ThisClass::HighlightPictureFrame1, CPF_None)
	    .Property(TEXT("HighlightPicture1"), &ThisClass::HighlightPicture1, CPF_None)
	    .Property(TEXT("HighlightTitle1"), &ThisClass::HighlightTitle1, CPF_None)
	    .Property(TEXT("HighlightText1"), &ThisClass::HighlightText1, CPF_None)
	    .Property(TEXT("HighlightRow2"), &ThisClass::HighlightRow2, CPF_None)
	    .Property(TEXT("HighlightPictureFrame2"), &ThisClass::HighlightPictureFrame2, CPF_None)
	    .Property(TEXT("HighlightPicture2"), &ThisClass::HighlightPicture2, CPF_None)
	    .Property(TEXT("HighlightTitle2"), &ThisClass::HighlightTitle2, CPF_None)
	    .Property(TEXT("HighlightText2"), &ThisClass::HighlightText2, CPF_None)
	    .Property(TEXT("ReadNotesButton"), &ThisClass::ReadNotesButton, CPF_None)
	    .Property(TEXT("ReadNotesButtonLabel"), &ThisClass::ReadNotesButtonLabel, CPF_None)
	    .Property(TEXT("CloseButton"), &ThisClass::CloseButton, CPF_None)
	    .Property(TEXT("CloseButtonLabel"), &ThisClass::CloseButtonLabel, CPF_None)
	    .Function(TEXT("CloseWhatsNew"), &ThisClass::CloseWhatsNew)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleReadNotesClicked"), &ThisClass::HandleReadNotesClicked);
}

namespace
{
// Limits for a downloaded picture. The encoded body may be up to 4 MiB; 2048 by 2048 pixels at
// four bytes each keep the texture's pixels within 16 MiB.
constexpr int64 MaxPictureBytes = 4194304;
constexpr int32 MaxPictureSide = 2048;

UVandrelWhatsNewSeen* Seen()
{
	return GetMutableDefault<UVandrelWhatsNewSeen>();
}

// A text counts as a release when the notes client can compose an article address for it. The
// fallback title and the read button thus follow the same rule as the link itself.
bool IsRelease(const FString& Text)
{
	return !UVandrelPatchNotesClient::ArticleUrl(Text).IsEmpty();
}

// The part after "://" up to the first '/', '?', ':' or '#'.
FString HostOf(const FString& Address)
{
	const int32 Start = Address.Find(TEXT("://"));
	// Without "://" there is no host. If that happens to the feed's address, IsPictureOnNotesHost
	// refuses every picture.
	if (Start == INDEX_NONE)
	{
		return FString();
	}
	FString Rest = Address.Mid(Start + 3);
	for (int32 Index = 0; Index < Rest.Len(); ++Index)
	{
		const TCHAR Character = Rest[Index];
		// Stopping at ':' drops the port, so addresses that differ only in their port have the
		// same host here.
		if (Character == TEXT('/') || Character == TEXT('?') || Character == TEXT(':') ||
		    Character == TEXT('#'))
		{
			return Rest.Left(Index);
		}
	}
	return Rest;
}

// Gives null when the object, its world or the game instance is missing, so callers need one
// check. The client is a game-instance subsystem and outlives single worlds and cards, which is
// why the once-per-run flag is kept on it.
UVandrelPatchNotesClient* NotesClientOf(const UObject* WorldContext)
{
	const UWorld* World = WorldContext != nullptr ? WorldContext->GetWorld() : nullptr;
	const UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
	return GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelPatchNotesClient>() : nullptr;
}

// The game's website, the host the patch-notes client composes its articles for.
FString WebsitePrefix(const TCHAR* Page)
{
	// The release here only serves to get an article address; everything from "/patch-notes/" on
	// is cut off and Page put in its place. An article at <site>/patch-notes/... with Page
	// "/hotfixes#" gives "<site>/hotfixes#". Empty when the address has no such part.
	const FString Article = UVandrelPatchNotesClient::ArticleUrl(TEXT("0.0.0"));
	const int32 Cut = Article.Find(TEXT("/patch-notes/"));
	return Cut == INDEX_NONE ? FString() : Article.Left(Cut) + Page;
}
} // namespace

// ---- The seen list -------------------------------------------------------------

int32 UVandrelWhatsNewSeen::FindLine(const FString& Key)
{
	const UVandrelWhatsNewSeen* List = Seen();
	if (List == nullptr || Key.IsEmpty())
	{
		return -1;
	}
	// The space belongs to the match: without it the key "ab" would also find the line "abc 1.2.0"
	// of another account.
	const FString Prefix = Key + TEXT(" ");
	for (int32 Index = 0; Index < List->SeenReleases.Num(); ++Index)
	{
		if (List->SeenReleases[Index].StartsWith(Prefix, ESearchCase::CaseSensitive))
		{
			return Index;
		}
	}
	return -1;
}

FString UVandrelWhatsNewSeen::ReadLastSeen(const FString& Key)
{
	const int32 Line = FindLine(Key);
	// Skips the key and its space: for the key "ab" the line "ab 1.2.0" is read from character 3,
	// giving "1.2.0". Empty means nothing is remembered for the key.
	return Line < 0 ? FString() : Seen()->SeenReleases[Line].Mid(Key.Len() + 1).TrimStartAndEnd();
}

void UVandrelWhatsNewSeen::Remember(const FString& Key, const FString& Release)
{
	UVandrelWhatsNewSeen* List = Seen();
	if (List == nullptr || Key.IsEmpty() || Release.IsEmpty() || Release.Contains(TEXT(" ")))
	{
		return;
	}
	const FString Line = Key + TEXT(" ") + Release;
	const int32 Index = FindLine(Key);
	// Overwriting the found line keeps one line per account; adding another would leave FindLine
	// returning the older one.
	if (Index >= 0)
	{
		List->SeenReleases[Index] = Line;
	}
	else
	{
		List->SeenReleases.Add(Line);
	}
	List->SaveConfig();
}

void UVandrelWhatsNewSeen::Forget(const FString& Key)
{
	UVandrelWhatsNewSeen* List = Seen();
	const int32 Index = FindLine(Key);
	if (List == nullptr || Index < 0)
	{
		return;
	}
	List->SeenReleases.RemoveAt(Index);
	List->SaveConfig();
}

// ---- Rules ------------------------------------------------------------------------

FString VandrelWhatsNew::MarkerKey(const FString& AccountId)
{
	if (AccountId.IsEmpty() || AccountId.Len() > 64)
	{
		return FString();
	}
	for (const TCHAR Character : AccountId)
	{
		// The allowed characters include no space, which the "<key> <release>" lines rely on to
		// tell the key from the release. An id with any other character is refused whole, not
		// stripped, so two different ids cannot end up with the same key.
		const bool bAllowed = (Character >= TEXT('A') && Character <= TEXT('Z')) ||
		                      (Character >= TEXT('a') && Character <= TEXT('z')) ||
		                      (Character >= TEXT('0') && Character <= TEXT('9')) || Character == TEXT('-') ||
		                      Character == TEXT('_');
		if (!bAllowed)
		{
			return FString();
		}
	}
	return AccountId;
}

FString VandrelWhatsNew::RunningRelease()
{
	// Stays empty when the setting is missing; IsRelease then decides what the card can still
	// show.
	FString Release;
	GConfig->GetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, Release,
	                   GEngineIni);
	return Release;
}

EVandrelRailPress VandrelWhatsNew::DecideRailPress(const FString& Kind, const FString& Id,
                                                   const FString& Release, bool bNotesCarryRelease,
                                                   FString& OutPage)
{
	// Cleared first, so a caller that reuses its string finds no page from an earlier press when
	// the answer is not OpenPage.
	OutPage.Empty();
	if (Kind.Equals(TEXT("patch"), ESearchCase::CaseSensitive))
	{
		const FString Version = UVandrelPatchNotesClient::ReleaseFromNewsId(Id);
		if (Version.IsEmpty())
		{
			return EVandrelRailPress::Default;
		}
		// The card draws the running release alone, so another patch, or the running one without
		// an entry, goes to its article. With 1.4.0 running and in the notes, a press on 1.4.0
		// opens the card and one on 1.3.0 opens the page.
		if (bNotesCarryRelease && Version.Equals(Release, ESearchCase::CaseSensitive))
		{
			return EVandrelRailPress::OpenWhatsNew;
		}
		OutPage = UVandrelPatchNotesClient::ArticleUrl(Version);
		return EVandrelRailPress::OpenPage;
	}
	if (Kind.Equals(TEXT("hotfix"), ESearchCase::CaseSensitive))
	{
		const FString Day = UVandrelPatchNotesClient::HotfixDayFromNewsId(Id);
		if (Day.IsEmpty())
		{
			return EVandrelRailPress::Default;
		}
		OutPage = UVandrelPatchNotesClient::HotfixUrl(Day);
		return EVandrelRailPress::OpenPage;
	}
	return EVandrelRailPress::Default;
}

void VandrelWhatsNew::OpenWebsitePage(const FString& Address)
{
	// An empty prefix means the site's address could not be composed, and then that kind of page
	// is refused. An empty Address, as ArticleUrl gives for a text that is no release, matches
	// neither prefix and is refused too.
	const FString Notes = WebsitePrefix(TEXT("/patch-notes/"));
	const FString Hotfixes = WebsitePrefix(TEXT("/hotfixes#"));
	const bool bOurs = (!Notes.IsEmpty() && Address.StartsWith(Notes, ESearchCase::CaseSensitive)) ||
	                   (!Hotfixes.IsEmpty() && Address.StartsWith(Hotfixes, ESearchCase::CaseSensitive));
	if (!bOurs)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("what's new: '%s' is not a page of the game's website, not opened"), *Address);
		return;
	}
	// LaunchURL returns nothing; a failure shows only as text in Error.
	FString Error;
	FPlatformProcess::LaunchURL(*Address, nullptr, &Error);
	if (Error.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("what's new: opened %s in the browser"), *Address);
	}
	else
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("what's new: %s did not open: %s"), *Address, *Error);
	}
}

// ---- The offer ----------------------------------------------------------------------

void UVandrelWhatsNewWidget::DecideOffer(UVandrelHudWidget* Hud)
{
	UVandrelPatchNotesClient* Notes = NotesClientOf(Hud);
	// Every return from here down to the Loading check leaves bWhatsNewDecided unset, so the next
	// tick asks again. From the account key on, each path settles the offer for this run.
	if (Hud == nullptr || Notes == nullptr || Notes->bWhatsNewDecided)
	{
		return;
	}
	if (Cast<AVandrelCharacter>(Hud->GetOwningPlayerPawn()) == nullptr)
	{
		return;
	}
	APlayerController* Controller = Hud->GetOwningPlayer();
	// Outside a preview the player state must also carry a character id before the offer goes on;
	// until then this waits.
	if (!Hud->IsPreview())
	{
		const AVandrelPlayerState* State =
		    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
		if (State == nullptr || State->GetCharacterId().IsEmpty())
		{
			return;
		}
	}
	UVandrelPanelKeyListener* Listener =
	    Controller != nullptr ? UVandrelPanelKeyListener::Get(Controller->GetLocalPlayer()) : nullptr;
	// An open panel, the pause window or the bug card postpones the offer and does not cancel it:
	// a tick after they close carries on from here.
	if (Hud->GetOpenPanel() != EVandrelPanel::None ||
	    (Listener != nullptr && (Listener->GetPauseWindow() != nullptr || Listener->GetBugCard() != nullptr)))
	{
		return;
	}
	// Only Loading waits. Any other state goes on to DecideWhatsNewOffer, so notes that could not
	// be read settle the offer instead of holding it open.
	if (Notes->GetNotesState() == EVandrelPatchNotesState::Loading)
	{
		return;
	}
	// A preview has no account to ask for, so it is remembered under this fixed key.
	FString AccountId = TEXT("preview");
	if (!Hud->IsPreview())
	{
		const UGameInstance* GameInstance = Hud->GetGameInstance();
		const UVandrelAuthClient* Auth =
		    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelAuthClient>() : nullptr;
		AccountId = Auth != nullptr ? Auth->GetPlayerIdentity().AccountId : FString();
	}
	const FString Key = VandrelWhatsNew::MarkerKey(AccountId);
	const FString Running = VandrelWhatsNew::RunningRelease();
	// Reached with no auth client, no account id, or an id that MarkerKey refuses. The flag is set
	// here as well, otherwise this line would be logged on every tick.
	if (Key.IsEmpty())
	{
		Notes->bWhatsNewDecided = true;
		UE_LOG(LogVandrelUI, Log,
		       TEXT("what's new: not offered for %s -- no signed-in game account to remember it for"),
		       *Running);
		return;
	}
	const FString LastSeen = UVandrelWhatsNewSeen::ReadLastSeen(Key);
	const bool bReady = Notes->GetNotesState() == EVandrelPatchNotesState::Ready;
	const bool bEntry = bReady && Notes->FindPatch(Running) != nullptr;
	const EVandrelWhatsNewOffer Offer =
	    UVandrelPatchNotesClient::DecideWhatsNewOffer(Running, LastSeen, Notes->GetNotesState(), bEntry);
	// Set before the panel is asked for, so a card that fails to open is not tried again on each
	// following tick.
	Notes->bWhatsNewDecided = true;
	// Nothing is written to the seen list on this path, so the last seen release stays what it
	// was.
	if (Offer != EVandrelWhatsNewOffer::Show)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("what's new: not offered for '%s' (last seen '%s', notes %s%s)"),
		       *Running, *LastSeen, bReady ? TEXT("read") : TEXT("unavailable"),
		       bReady && !bEntry ? TEXT(", with no entry for it") : TEXT(""));
		return;
	}
	// The card is one of the display's panels.
	Hud->TogglePanel(EVandrelPanel::WhatsNew, false);
	// Either the display or the key listener may report the card. The marker is written only after
	// that, so a release whose card never came up still counts as unseen in the next run.
	if (Hud->GetOpenPanel() == EVandrelPanel::WhatsNew ||
	    (Listener != nullptr && Listener->GetWhatsNewCard() != nullptr))
	{
		UVandrelWhatsNewSeen::Remember(Key, Running);
		UE_LOG(LogVandrelUI, Log, TEXT("what's new: showing %s (last seen '%s')"), *Running, *LastSeen);
		return;
	}
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("what's new: %s was due and the card did not open; the marker is not written"), *Running);
}

// ---- The card -------------------------------------------------------------------------

UVandrelWhatsNewWidget* UVandrelWhatsNewWidget::OpenWhatsNew(APlayerController* Controller)
{
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("OpenWhatsNew called with no player controller; nothing shown"));
		return nullptr;
	}
	UClass* CardClass = LoadClass<UUserWidget>(nullptr, ClassPath);
	// The load accepts any user widget, so the second test catches a Blueprint at this path whose
	// parent is another class. CreateWidget below relies on that type.
	if (CardClass == nullptr || !CardClass->IsChildOf<UVandrelWhatsNewWidget>())
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT(
		        "no What's New card at %s -- run game/Scripts/make-widget-blueprints.bat, and check the cook "
		        "carried /Game/UI if this is a packaged build"),
		    ClassPath);
		return nullptr;
	}
	UVandrelWhatsNewWidget* Card = CreateWidget<UVandrelWhatsNewWidget>(Controller, CardClass);
	if (Card == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("CreateWidget returned null for the What's New card"));
		return nullptr;
	}
	// CloseWhatsNew and the Escape key do nothing while this is false. AddToViewport then runs
	// NativeConstruct, which fills Release, so the log line that prints Release has to come after
	// it.
	Card->bIsOpen = true;
	Card->AddToViewport(ZOrder);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: What's New card up for %s, drawing '%s', input left to the world"),
	       *Card->GetName(), *Controller->GetName(), *Card->Release);
	return Card;
}

void UVandrelWhatsNewWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	// Construct can run again on the same widget when it is put back on screen; the unique binding
	// keeps one click from calling the handler twice.
	if (ReadNotesButton != nullptr)
	{
		ReadNotesButton->OnClicked.AddUniqueDynamic(this, &UVandrelWhatsNewWidget::HandleReadNotesClicked);
	}
	if (CloseButton != nullptr)
	{
		CloseButton->OnClicked.AddUniqueDynamic(this, &UVandrelWhatsNewWidget::HandleCloseClicked);
	}
	// The valid handle plays the same part for this delegate: one subscription per construct,
	// until NativeDestruct resets it.
	if (UVandrelPatchNotesClient* Notes = NotesClientOf(this);
	    Notes != nullptr && !NotesChangedHandle.IsValid())
	{
		NotesChangedHandle =
		    Notes->OnStateChanged.AddUObject(this, &UVandrelWhatsNewWidget::HandleNotesChanged);
	}
	// The notes may have been read long before the card opened, in which case no state change
	// would come to fill it.
	RefreshFromNotes();
}

void UVandrelWhatsNewWidget::NativeDestruct()
{
	if (UVandrelPatchNotesClient* Notes = NotesClientOf(this))
	{
		Notes->OnStateChanged.Remove(NotesChangedHandle);
	}
	// Reset even when the client is already gone, so that a later NativeConstruct subscribes
	// again.
	NotesChangedHandle.Reset();
	UUserWidget::NativeDestruct();
}

void UVandrelWhatsNewWidget::RefreshFromNotes()
{
	// Runs on construct and on each state change, so every child is set both ways, shown or
	// collapsed; an entry that comes or goes leaves no old line standing.
	Release = VandrelWhatsNew::RunningRelease();
	const UVandrelPatchNotesClient* Notes = NotesClientOf(this);
	const FVandrelPatchNotes* Entry = Notes != nullptr ? Notes->FindPatch(Release) : nullptr;
	if (PatchTitleText != nullptr)
	{
		// Without an entry the title is made from the release, "Patch 1.4.0" for 1.4.0. With
		// neither an entry nor a valid release the line is collapsed.
		if (Entry != nullptr || IsRelease(Release))
		{
			PatchTitleText->SetText(
			    Entry != nullptr ? FText::FromString(Entry->Title)
			                     : FText::Format(NSLOCTEXT("VandrelWhatsNew", "PatchTitle", "Patch {0}"),
			                                     FText::FromString(Release)));
			PatchTitleText->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		else
		{
			PatchTitleText->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	if (PatchDateText != nullptr)
	{
		FDateTime Day;
		// The entry holds a day alone, while the parser wants a full ISO 8601 time, so midnight
		// UTC is appended. An empty or unreadable day collapses the line and leaves the rest of
		// the card as it is.
		if (Entry != nullptr && !Entry->Date.IsEmpty() &&
		    FDateTime::ParseIso8601(*(Entry->Date + TEXT("T00:00:00Z")), Day))
		{
			PatchDateText->SetText(
			    FText::Format(NSLOCTEXT("VandrelWhatsNew", "PatchReleased", "Released {0}"),
			                  FText::FromString(Day.ToString(TEXT("%b %e, %Y")))));
			PatchDateText->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		else
		{
			PatchDateText->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	if (IntroductionText != nullptr)
	{
		const bool bIntroduction = Entry != nullptr && !Entry->Introduction.IsEmpty();
		IntroductionText->SetText(bIntroduction ? FText::FromString(Entry->Introduction) : FText::GetEmpty());
		IntroductionText->SetVisibility(bIntroduction ? ESlateVisibility::HitTestInvisible
		                                              : ESlateVisibility::Collapsed);
	}
	if (NotesQuietText != nullptr)
	{
		// Shown whenever there is no entry, which includes the time while the notes are still
		// loading.
		NotesQuietText->SetVisibility(Entry == nullptr ? ESlateVisibility::HitTestInvisible
		                                               : ESlateVisibility::Collapsed);
	}
	// The five arrays run in step: one index picks all the children of a row. Any of them may be
	// null, hence the separate checks in the loop, and highlights past the third are not drawn.
	UHorizontalBox* Rows[] = {HighlightRow0, HighlightRow1, HighlightRow2};
	USizeBox* Frames[] = {HighlightPictureFrame0, HighlightPictureFrame1, HighlightPictureFrame2};
	UImage* Images[] = {HighlightPicture0, HighlightPicture1, HighlightPicture2};
	UTextBlock* Titles[] = {HighlightTitle0, HighlightTitle1, HighlightTitle2};
	UTextBlock* Texts[] = {HighlightText0, HighlightText1, HighlightText2};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		// With two highlights, indexes 0 and 1 get theirs and index 2 gets null, which collapses
		// the third row.
		const FVandrelPatchHighlight* Highlight =
		    Entry != nullptr && Entry->Highlights.Num() > Index ? &Entry->Highlights[Index] : nullptr;
		if (Rows[Index] != nullptr)
		{
			Rows[Index]->SetVisibility(Highlight != nullptr ? ESlateVisibility::SelfHitTestInvisible
			                                                : ESlateVisibility::Collapsed);
		}
		if (Highlight == nullptr)
		{
			continue;
		}
		if (Titles[Index] != nullptr)
		{
			Titles[Index]->SetText(FText::FromString(Highlight->Title));
		}
		if (Texts[Index] != nullptr)
		{
			Texts[Index]->SetText(FText::FromString(Highlight->Text));
		}
		// The frame is shown before its picture has arrived; FetchPicture collapses it again if
		// the download fails. An address that is refused here is never requested.
		const bool bOnHost = IsPictureOnNotesHost(Highlight->Image, this);
		if (Frames[Index] != nullptr)
		{
			Frames[Index]->SetVisibility(bOnHost ? ESlateVisibility::SelfHitTestInvisible
			                                     : ESlateVisibility::Collapsed);
		}
		if (bOnHost)
		{
			FetchPicture(Highlight->Image, Images[Index], Frames[Index]);
		}
	}
	if (ReadNotesButton != nullptr)
	{
		// Hidden when the release has no article address, since a click would then only be refused
		// by OpenWebsitePage.
		ReadNotesButton->SetVisibility(IsRelease(Release) ? ESlateVisibility::Visible
		                                                  : ESlateVisibility::Collapsed);
	}
}

bool UVandrelWhatsNewWidget::IsPictureOnNotesHost(const FString& Address, const UObject* WorldContext)
{
	const UVandrelPatchNotesClient* Notes = NotesClientOf(WorldContext);
	if (Address.IsEmpty() || Notes == nullptr ||
	    !(Address.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase) ||
	      Address.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase)))
	{
		return false;
	}
	// The permitted host is taken from the feed's own address, so it follows the feed when that is
	// changed. Letter case is ignored because host names do not distinguish it.
	const FString NotesHost = HostOf(Notes->GetFeedUrl());
	if (!NotesHost.IsEmpty() && HostOf(Address).Equals(NotesHost, ESearchCase::IgnoreCase))
	{
		return true;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("what's new: picture %s is not on the notes' host %s, refused"), *Address,
	       *NotesHost);
	return false;
}

UTexture2D* UVandrelWhatsNewWidget::FindPicture(const FString& Address) const
{
	// FetchPicture stores under the same lower-cased address; the two have to change together.
	UTexture2D* const* Found = Pictures.Find(Address.ToLower());
	return Found != nullptr ? *Found : nullptr;
}

void UVandrelWhatsNewWidget::ShowPicture(UImage* Image, UTexture2D* Texture)
{
	if (Image != nullptr)
	{
		// False keeps the brush at its designed size instead of taking the texture's.
		Image->SetBrushFromTexture(Texture, false);
		Image->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
}

void UVandrelWhatsNewWidget::FetchPicture(const FString& Address, UImage* Image, UWidget* Frame)
{
	if (Image == nullptr)
	{
		return;
	}
	// RefreshFromNotes comes here on every state change; a picture already in Pictures is drawn at
	// once, with no second request.
	if (UTexture2D* Known = FindPicture(Address))
	{
		ShowPicture(Image, Known);
		return;
	}
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(Address);
	Request->SetHeader(TEXT("Accept"), TEXT("image/jpeg, image/png"));
	Request->SetTimeout(15.0f);
	// The answer can come after the card has been closed and collected. Weak pointers let the
	// callback notice that, where a captured this or raw child pointer would dangle.
	TWeakObjectPtr<UVandrelWhatsNewWidget> WeakCard(this);
	TWeakObjectPtr<UImage> WeakImage(Image);
	TWeakObjectPtr<UWidget> WeakFrame(Frame);
	Request->OnProcessRequestComplete().BindLambda(
	    [WeakCard, WeakImage, WeakFrame, Address](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    UVandrelWhatsNewWidget* Card = WeakCard.Get();
		    if (Card == nullptr)
		    {
			    return;
		    }
		    // Shared end of every failure: logs the reason and collapses the frame if it still
		    // exists. The row's title and text stay up. Capturing by reference is fine because it
		    // is called only within this callback.
		    const auto Fail = [&](const FString& Reason)
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("what's new: picture %s %s"), *Address, *Reason);
			    if (UWidget* Shown = WeakFrame.Get())
			    {
				    Shown->SetVisibility(ESlateVisibility::Collapsed);
			    }
		    };
		    // Has to come first, as the checks below read through Response, which may be null when
		    // the connection failed.
		    if (!bConnected || !Response.IsValid())
		    {
			    Fail(TEXT("could not be reached"));
			    return;
		    }
		    if (Response->GetResponseCode() != 200)
		    {
			    Fail(FString::Printf(TEXT("answered %d"), Response->GetResponseCode()));
			    return;
		    }
		    const TArray<uint8>& Body = Response->GetContent();
		    // Checked before decoding, so an empty or oversized body never reaches the image code.
		    if (Body.Num() == 0 || Body.Num() > MaxPictureBytes)
		    {
			    Fail(FString::Printf(TEXT("is %d bytes, refused"), static_cast<int32>(Body.Num())));
			    return;
		    }
		    // The format is judged from the bytes themselves and not from the type the server
		    // declares.
		    const EImageFormat Format =
		        IImageWrapperModule::Get().DetectImageFormat(Body.GetData(), Body.Num());
		    if (Format != EImageFormat::PNG && Format != EImageFormat::JPEG)
		    {
			    Fail(TEXT("is not JPEG or PNG, refused"));
			    return;
		    }
		    FSlateImage Picture;
		    if (!FImageUtils::DecodeImage(Body, Picture) || !Picture.IsValid())
		    {
			    Fail(TEXT("did not decode"));
			    return;
		    }
		    // A small file can decode to a very large picture, so the sides are checked
		    // separately, before a texture of that size is created.
		    if (Picture.Width < 1 || Picture.Height < 1 || Picture.Width > MaxPictureSide ||
		        Picture.Height > MaxPictureSide)
		    {
			    Fail(FString::Printf(TEXT("is %dx%d, refused"), Picture.Width, Picture.Height));
			    return;
		    }
		    UTexture2D* Texture = UTexture2D::CreateTransient(Picture.Width, Picture.Height, PF_B8G8R8A8);
		    if (Texture == nullptr)
		    {
			    Fail(TEXT("found no texture to draw into"));
			    return;
		    }
		    // The pixels go in before UpdateResource, which builds the render resource from them.
		    Texture->SetPixels(Picture.Width, Picture.Height, Picture.Pixels);
		    Texture->UpdateResource();
		    Card->Pictures.Add(Address.ToLower(), Texture);
		    UE_LOG(LogVandrelUI, Log, TEXT("what's new: picture %dx%d from %s"), Picture.Width,
		           Picture.Height, *Address);
		    // The image may be gone by now; ShowPicture takes null and does nothing.
		    Card->ShowPicture(WeakImage.Get(), Texture);
	    });
	Request->ProcessRequest();
}

void UVandrelWhatsNewWidget::HandleReadNotesClicked()
{
	// Uses the release found by the last refresh, the same one the button's visibility was decided
	// on.
	VandrelWhatsNew::OpenWebsitePage(UVandrelPatchNotesClient::ArticleUrl(Release));
}

void UVandrelWhatsNewWidget::CloseWhatsNew()
{
	// Makes a second close harmless, for instance Escape after the close button.
	if (!bIsOpen)
	{
		return;
	}
	bIsOpen = false;
	// Taking the card off the screen leads to NativeDestruct, which ends the subscription to the
	// notes.
	RemoveFromParent();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: What's New card closed"), *GetName());
}

FReply UVandrelWhatsNewWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// The card does not take focus itself, so the key gets here only when it or one of its
	// children has it. Handled keeps the same Escape from being passed on to a parent widget.
	if (bIsOpen && InKeyEvent.GetKey() == EKeys::Escape)
	{
		CloseWhatsNew();
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}
