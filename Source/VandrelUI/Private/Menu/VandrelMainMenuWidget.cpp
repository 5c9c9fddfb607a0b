/*
 * Drives the main menu as a state machine: session facts (account, character count, chosen
 * character, pending creation or look choice) go into DecideScreen, and ShowScreen puts the
 * resulting screen into ScreenContainer. Handlers bound to the auth, character, content, news and
 * realm clients change those facts and, where the screen may depend on them, finish through
 * ApplyDecision. Settings sits on top of this flow: while it is open a new decision is noted and
 * taken up on closing. Screen widgets are built on first use and held in weak slots.
 * NativeConstruct makes the bindings before the first decision, and NativeDestruct removes them
 * and hands input back to the game.
 */
#include "VandrelMainMenuWidget.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/OverlaySlot.h"
#include "Components/PanelWidget.h"
#include "Components/ScaleBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelAuthClient.h"
#include "VandrelBagWidget.h"
#include "VandrelBugReportWidget.h"
#include "VandrelCharacterClient.h"
#include "VandrelCharacterCreateWidget.h"
#include "VandrelCharacterSelectWidget.h"
#include "VandrelContentClient.h"
#include "VandrelCraftingWidget.h"
#include "VandrelHudWidget.h"
#include "VandrelLocalPlayer.h"
#include "VandrelLootWidget.h"
#include "VandrelMenuRules.h"
#include "VandrelNewsClient.h"
#include "VandrelPauseWidget.h"
#include "VandrelPlayWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelTalkWidget.h"
#include "VandrelUILog.h"
#include "VandrelVendorWidget.h"

#include <cmath>

// Registers the members with the reflection system by name. The handlers that AddUniqueDynamic
// binds are looked up by function name when a delegate fires, so a handler needs its Function
// entry here under exactly its method name; renaming one means changing both places.
IMPLEMENT_VANDREL_CLASS(UVandrelMainMenuWidget, VandrelUI)
{
	// Config entries take their values from the Game config, so a value there replaces the default
	// from the constructor. Property entries make widget pointers and classes visible to
	// reflection under the given name.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("ZoneAddress"), &UVandrelMainMenuWidget::ZoneAddress)
	    .Config(TEXT("RealmName"), &UVandrelMainMenuWidget::RealmName)
	    .Config(TEXT("WebsiteUrl"), &UVandrelMainMenuWidget::WebsiteUrl)
	    .Config(TEXT("LegalUrl"), &UVandrelMainMenuWidget::LegalUrl)
	    .Config(TEXT("SupportUrl"), &UVandrelMainMenuWidget::SupportUrl)
	    .Config(TEXT("DiscordUrl"), &UVandrelMainMenuWidget::DiscordUrl)
	    .Config(TEXT("XUrl"), &UVandrelMainMenuWidget::XUrl)
	    .Config(TEXT("YouTubeUrl"), &UVandrelMainMenuWidget::YouTubeUrl)
	    .Config(TEXT("TwitchUrl"), &UVandrelMainMenuWidget::TwitchUrl)
	    .Config(TEXT("NewsSummaryChars"), &UVandrelMainMenuWidget::NewsSummaryChars)
	    .Property(TEXT("LoginWidgetClass"), &UVandrelMainMenuWidget::LoginWidgetClass, CPF_None)
	    .Property(TEXT("CharacterCreateWidgetClass"), &UVandrelMainMenuWidget::CharacterCreateWidgetClass,
	              CPF_None)
	    .Property(TEXT("CharacterSelectWidgetClass"), &UVandrelMainMenuWidget::CharacterSelectWidgetClass,
	              CPF_None)
	    .Property(TEXT("PlayWidgetClass"), &UVandrelMainMenuWidget::PlayWidgetClass, CPF_None)
	    .Property(TEXT("SettingsWidgetClass"), &UVandrelMainMenuWidget::SettingsWidgetClass, CPF_None)
	    .Property(TEXT("CraftingWidgetClass"), &UVandrelMainMenuWidget::CraftingWidgetClass, CPF_None)
	    .Property(TEXT("HudWidgetClass"), &UVandrelMainMenuWidget::HudWidgetClass, CPF_None)
	    .Property(TEXT("ScreenContainer"), &UVandrelMainMenuWidget::ScreenContainer, CPF_None)
	    .Property(TEXT("ScreenScrim"), &UVandrelMainMenuWidget::ScreenScrim, CPF_None)
	    .Property(TEXT("ContentFit"), &UVandrelMainMenuWidget::ContentFit, CPF_None)
	    .Property(TEXT("Backdrop"), &UVandrelMainMenuWidget::Backdrop, CPF_None)
	    .Property(TEXT("MenuScene"), &UVandrelMainMenuWidget::MenuScene, CPF_None)
	    .Property(TEXT("FooterBand"), &UVandrelMainMenuWidget::FooterBand, CPF_None)
	    .Property(TEXT("RailSize"), &UVandrelMainMenuWidget::RailSize, CPF_None)
	    .Property(TEXT("NewsCard"), &UVandrelMainMenuWidget::NewsCard, CPF_None)
	    .Property(TEXT("NewsFrame"), &UVandrelMainMenuWidget::NewsFrame, CPF_None)
	    .Property(TEXT("SettingsButton"), &UVandrelMainMenuWidget::SettingsButton, CPF_None)
	    .Property(TEXT("QuitButton"), &UVandrelMainMenuWidget::QuitButton, CPF_None)
	    .Property(TEXT("MinimiseButton"), &UVandrelMainMenuWidget::MinimiseButton, CPF_None)
	    .Property(TEXT("StatusText"), &UVandrelMainMenuWidget::StatusText, CPF_None)
	    .Property(TEXT("VersionText"), &UVandrelMainMenuWidget::VersionText, CPF_None)
	    .Property(TEXT("RealmText"), &UVandrelMainMenuWidget::RealmText, CPF_None)
	    .Property(TEXT("ServiceStatusText"), &UVandrelMainMenuWidget::ServiceStatusText, CPF_None)
	    .Property(TEXT("StatusTextOk"), &UVandrelMainMenuWidget::StatusTextOk, CPF_None)
	    .Property(TEXT("StatusTextBad"), &UVandrelMainMenuWidget::StatusTextBad, CPF_None)
	    .Property(TEXT("StatusDot"), &UVandrelMainMenuWidget::StatusDot, CPF_None)
	    .Property(TEXT("StatusSwatchOk"), &UVandrelMainMenuWidget::StatusSwatchOk, CPF_None)
	    .Property(TEXT("StatusSwatchBad"), &UVandrelMainMenuWidget::StatusSwatchBad, CPF_None)
	    .Property(TEXT("WebsiteButton"), &UVandrelMainMenuWidget::WebsiteButton, CPF_None)
	    .Property(TEXT("LegalButton"), &UVandrelMainMenuWidget::LegalButton, CPF_None)
	    .Property(TEXT("TermsButton"), &UVandrelMainMenuWidget::TermsButton, CPF_None)
	    .Property(TEXT("PrivacyButton"), &UVandrelMainMenuWidget::PrivacyButton, CPF_None)
	    .Property(TEXT("TrademarksButton"), &UVandrelMainMenuWidget::TrademarksButton, CPF_None)
	    .Property(TEXT("SupportButton"), &UVandrelMainMenuWidget::SupportButton, CPF_None)
	    .Property(TEXT("DiscordButton"), &UVandrelMainMenuWidget::DiscordButton, CPF_None)
	    .Property(TEXT("XButton"), &UVandrelMainMenuWidget::XButton, CPF_None)
	    .Property(TEXT("YouTubeButton"), &UVandrelMainMenuWidget::YouTubeButton, CPF_None)
	    .Property(TEXT("TwitchButton"), &UVandrelMainMenuWidget::TwitchButton, CPF_None)
	    .Property(TEXT("NewsList"), &UVandrelMainMenuWidget::NewsList, CPF_None)
	    .Property(TEXT("NewsStatus"), &UVandrelMainMenuWidget::NewsStatus, CPF_None)
	    .Property(TEXT("NewsTitleTemplate"), &UVandrelMainMenuWidget::NewsTitleTemplate, CPF_None)
	    .Property(TEXT("NewsDateTemplate"), &UVandrelMainMenuWidget::NewsDateTemplate, CPF_None)
	    .Property(TEXT("NewsChipMilestone"), &UVandrelMainMenuWidget::NewsChipMilestone, CPF_None)
	    .Property(TEXT("NewsChipFix"), &UVandrelMainMenuWidget::NewsChipFix, CPF_None)
	    .Property(TEXT("NewsChipInfrastructure"), &UVandrelMainMenuWidget::NewsChipInfrastructure, CPF_None)
	    .Property(TEXT("NewsChipNote"), &UVandrelMainMenuWidget::NewsChipNote, CPF_None)
	    .Property(TEXT("NewsThumb1"), &UVandrelMainMenuWidget::NewsThumb1, CPF_None)
	    .Property(TEXT("NewsThumb2"), &UVandrelMainMenuWidget::NewsThumb2, CPF_None)
	    .Property(TEXT("NewsThumb3"), &UVandrelMainMenuWidget::NewsThumb3, CPF_None)
	    .Property(TEXT("NewsViewAllButton"), &UVandrelMainMenuWidget::NewsViewAllButton, CPF_None)
	    .Property(TEXT("NewsSeparator"), &UVandrelMainMenuWidget::NewsSeparator, CPF_None)
	    .Property(TEXT("NewsDots"), &UVandrelMainMenuWidget::NewsDots, CPF_None)
	    .Property(TEXT("NewsDotOn"), &UVandrelMainMenuWidget::NewsDotOn, CPF_None)
	    .Property(TEXT("NewsDotOff"), &UVandrelMainMenuWidget::NewsDotOff, CPF_None)
	    .Function(TEXT("DecideScreen"), &UVandrelMainMenuWidget::DecideScreen)
	    .Function(TEXT("ApplyDecision"), &UVandrelMainMenuWidget::ApplyDecision)
	    .Function(TEXT("GetCurrentScreen"), &UVandrelMainMenuWidget::GetCurrentScreen)
	    .Function(TEXT("IsInZone"), &UVandrelMainMenuWidget::IsInZone)
	    .Function(TEXT("NotifySignedIn"), &UVandrelMainMenuWidget::NotifySignedIn)
	    .Function(TEXT("NotifySignInFailed"), &UVandrelMainMenuWidget::NotifySignInFailed)
	    .Function(TEXT("NotifySignedOut"), &UVandrelMainMenuWidget::NotifySignedOut)
	    .Function(TEXT("SetCharacterCount"), &UVandrelMainMenuWidget::SetCharacterCount)
	    .Function(TEXT("NotifyCharacterCreated"), &UVandrelMainMenuWidget::NotifyCharacterCreated)
	    .Function(TEXT("ForgetSelection"), &UVandrelMainMenuWidget::ForgetSelection)
	    .Function(TEXT("ForgetSession"), &UVandrelMainMenuWidget::ForgetSession)
	    .Function(TEXT("HandlePlayerSignedIn"), &UVandrelMainMenuWidget::HandlePlayerSignedIn)
	    .Function(TEXT("HandleCharactersChanged"), &UVandrelMainMenuWidget::HandleCharactersChanged)
	    .Function(TEXT("HandleCharacterChosen"), &UVandrelMainMenuWidget::HandleCharacterChosen)
	    .Function(TEXT("HandleChangeCharacterRequested"),
	              &UVandrelMainMenuWidget::HandleChangeCharacterRequested)
	    .Function(TEXT("HandleCreationBack"), &UVandrelMainMenuWidget::HandleCreationBack)
	    .Function(TEXT("HandleLookChoiceFinished"), &UVandrelMainMenuWidget::HandleLookChoiceFinished)
	    .Function(TEXT("OpenSettings"), &UVandrelMainMenuWidget::OpenSettings)
	    .Function(TEXT("CloseSettings"), &UVandrelMainMenuWidget::CloseSettings)
	    .Function(TEXT("ToggleSettings"), &UVandrelMainMenuWidget::ToggleSettings)
	    .Function(TEXT("HandleSettingsClicked"), &UVandrelMainMenuWidget::HandleSettingsClicked)
	    .Function(TEXT("Play"), &UVandrelMainMenuWidget::Play)
	    .Function(TEXT("HandlePlayRequested"), &UVandrelMainMenuWidget::HandlePlayRequested)
	    .Function(TEXT("HandleAdmissionTicketReady"), &UVandrelMainMenuWidget::HandleAdmissionTicketReady)
	    .Function(TEXT("HandleCatalogueChanged"), &UVandrelMainMenuWidget::HandleCatalogueChanged)
	    .Function(TEXT("BuildNewsList"), &UVandrelMainMenuWidget::BuildNewsList)
	    .Function(TEXT("HandleNewsChanged"), &UVandrelMainMenuWidget::HandleNewsChanged)
	    .Function(TEXT("HandleNewsViewAllClicked"), &UVandrelMainMenuWidget::HandleNewsViewAllClicked)
	    .Function(TEXT("RefreshFooter"), &UVandrelMainMenuWidget::RefreshFooter)
	    .Function(TEXT("HandleServiceStateChanged"), &UVandrelMainMenuWidget::HandleServiceStateChanged)
	    .Function(TEXT("HandleRealmsChanged"), &UVandrelMainMenuWidget::HandleRealmsChanged)
	    .Function(TEXT("HandleWebsiteClicked"), &UVandrelMainMenuWidget::HandleWebsiteClicked)
	    .Function(TEXT("HandleLegalClicked"), &UVandrelMainMenuWidget::HandleLegalClicked)
	    .Function(TEXT("HandleLegalPageClicked"), &UVandrelMainMenuWidget::HandleLegalPageClicked)
	    .Function(TEXT("HandleSupportClicked"), &UVandrelMainMenuWidget::HandleSupportClicked)
	    .Function(TEXT("HandleDiscordClicked"), &UVandrelMainMenuWidget::HandleDiscordClicked)
	    .Function(TEXT("HandleXClicked"), &UVandrelMainMenuWidget::HandleXClicked)
	    .Function(TEXT("HandleYouTubeClicked"), &UVandrelMainMenuWidget::HandleYouTubeClicked)
	    .Function(TEXT("HandleTwitchClicked"), &UVandrelMainMenuWidget::HandleTwitchClicked)
	    .Function(TEXT("HandleMinimiseClicked"), &UVandrelMainMenuWidget::HandleMinimiseClicked)
	    .Function(TEXT("Quit"), &UVandrelMainMenuWidget::Quit)
	    .Function(TEXT("HandleQuitClicked"), &UVandrelMainMenuWidget::HandleQuitClicked);
}

namespace
{
// The names the capture switch accepts, values 0 to 12.
constexpr int32 ForceableScreens = 13;

// Returns the enum entry's name as a pointer that stays valid after the call. GetNameStringByValue
// hands back a temporary string, so the text is kept in a static array and filled on first use:
// value 3 fills Names[3] once and later calls reuse it. The array has 14 places, so Screen must
// lie in 0 to 13.
const TCHAR* ScreenName(EVandrelMenuScreen Screen)
{
	static FString Names[14];
	FString& Name = Names[static_cast<int32>(Screen)];
	if (Name.IsEmpty())
	{
		Name = StaticEnum<EVandrelMenuScreen>()->GetNameStringByValue(static_cast<int64>(Screen));
	}
	return *Name;
}

// Tests a range, so it depends on the enum order: the preview screens must stay together between
// Crafting and Loot. A value added inside that range also needs a table in StatesFor and a case in
// ShowPreview.
bool IsPreview(EVandrelMenuScreen Screen)
{
	return Screen >= EVandrelMenuScreen::Crafting && Screen <= EVandrelMenuScreen::Loot;
}

// One capture preview's state switch: its values in order (the index is the
// staged state), the default, and the line for a value no state is named by.
struct FPreviewStates
{
	// Null for a preview with a single staging. ReadPreviewState then returns Default without
	// looking at the command line, and Values and Unknown are not used.
	const TCHAR* Switch;
	// The position is the meaning: ShowPreview casts the index to the window's own preview enum,
	// so reordering these strings changes which state a name opens.
	TArray<const TCHAR*> Values;
	// An index into Values, or -1 where the absence of a switch is a staging of its own.
	int32 Default;
	// A printf-style format with one %s, filled with the value that was given on the command line.
	const TCHAR* Unknown;
	// Complete text, logged as it is when the window did not come up.
	const TCHAR* NotBuilt;
};

// Gives the staging table of a preview screen, or null for a screen that is no preview. The tables
// are function statics, built on the first call, so the returned pointer stays good for the rest
// of the run.
const FPreviewStates* StatesFor(EVandrelMenuScreen Screen)
{
	static const FPreviewStates Crafting{
	    nullptr,
	    {},
	    0,
	    nullptr,
	    TEXT("main menu: the crafting preview could not be built; check CraftingWidgetClass "
	         "(/Game/UI/WBP_VandrelCrafting) and the log above")};
	// With "-VandrelBagPreview=forty" the matching index is 3, which ShowPreview casts to the
	// bag's preview state. Without the switch the bag opens as "unread", index 0.
	static const FPreviewStates Bag{
	    TEXT("-VandrelBagPreview="),
	    {TEXT("unread"), TEXT("empty"), TEXT("bow"), TEXT("forty"), TEXT("mixed")},
	    0,
	    TEXT("main menu: -VandrelBagPreview=%s names no state. Try unread, empty, bow, forty or mixed."),
	    TEXT("main menu: the bag preview could not be built; check /Game/UI/WBP_VandrelBag and the log "
	         "above")};
	static const FPreviewStates Pause{
	    nullptr,
	    {},
	    0,
	    nullptr,
	    TEXT("main menu: the pause preview could not be built; check /Game/UI/WBP_VandrelPause and the log "
	         "above")};
	static const FPreviewStates Hud{
	    nullptr,
	    {},
	    0,
	    nullptr,
	    TEXT("main menu: the HUD preview could not be built; check HudWidgetClass and the log above")};
	// The default of -1 stands for no named state, which ShowPreview turns into the idle card. The
	// named states are shifted by one there.
	static const FPreviewStates Bug{
	    TEXT("-VandrelBugPreview="),
	    {TEXT("category"), TEXT("refused"), TEXT("dimmed")},
	    -1,
	    TEXT("main menu: -VandrelBugPreview=%s names no state. Try category, refused or dimmed."),
	    TEXT("main menu: the bug card preview could not be built; check /Game/UI/WBP_VandrelBug and the log "
	         "above")};
	// "choice" must remain at index 4, because ReadPreviewState and JournalPreviewFlags both test
	// for that number. The numbered forms, such as "choice2", are not listed since
	// ReadPreviewState maps them to the same index.
	static const FPreviewStates Journal{
	    TEXT("-VandrelJournalPreview="),
	    {TEXT("talk"), TEXT("progress"), TEXT("turnin"), TEXT("completed"), TEXT("choice")},
	    -1,
	    TEXT("main menu: -VandrelJournalPreview=%s names no state. Try talk, progress, turnin, completed, "
	         "choice, choice1 or choice2."),
	    TEXT("main menu: the conversation preview could not be built; check /Game/UI/WBP_VandrelTalk and the "
	         "log above")};
	static const FPreviewStates Vendor{
	    TEXT("-VandrelVendorPreview="),
	    {TEXT("stocked"), TEXT("empty"), TEXT("refused"), TEXT("unknown-purse")},
	    0,
	    TEXT("main menu: -VandrelVendorPreview=%s names no state. Try stocked, empty, refused or "
	         "unknown-purse."),
	    TEXT("main menu: the vendor preview could not be built; check /Game/UI/WBP_VandrelVendor and the log "
	         "above")};
	// The default is index 2, so the loot window opens as "boss" when no switch is given.
	static const FPreviewStates Loot{
	    TEXT("-VandrelLootPreview="),
	    {TEXT("deer"), TEXT("wolf"), TEXT("boss"), TEXT("taking"), TEXT("bagfull"), TEXT("taken"),
	     TEXT("nothing")},
	    2,
	    TEXT("main menu: -VandrelLootPreview=%s names no state. Try deer, wolf, boss, taking, bagfull, taken "
	         "or nothing."),
	    TEXT("main menu: the loot preview could not be built; check /Game/UI/WBP_VandrelLoot and the log "
	         "above")};
	switch (Screen)
	{
	case EVandrelMenuScreen::Crafting:
		return &Crafting;
	case EVandrelMenuScreen::Bag:
		return &Bag;
	case EVandrelMenuScreen::Pause:
		return &Pause;
	case EVandrelMenuScreen::Hud:
		return &Hud;
	case EVandrelMenuScreen::Bug:
		return &Bug;
	case EVandrelMenuScreen::Journal:
		return &Journal;
	case EVandrelMenuScreen::Vendor:
		return &Vendor;
	case EVandrelMenuScreen::Loot:
		return &Loot;
	default:
		return nullptr;
	}
}

// The staged state of a preview: the default when the switch is absent or
// names no state (the latter logged); the bag takes "one-bow" for "bow" and
// the conversation "choice<N>" for the choice with that index.
int32 ReadPreviewState(const FPreviewStates& States)
{
	if (States.Switch == nullptr)
	{
		return States.Default;
	}
	FString Value;
	// A switch that is present but has no value counts as absent and gives the default without an
	// error.
	if (!FParse::Value(FCommandLine::Get(), States.Switch, Value) || Value.IsEmpty())
	{
		return States.Default;
	}
	for (int32 Index = 0; Index < States.Values.Num(); ++Index)
	{
		if (Value.Equals(States.Values[Index], ESearchCase::IgnoreCase))
		{
			return Index;
		}
	}
	// Recognises the bag's table by its contents rather than by screen: five values with "bow" in
	// third place. The journal table also has five, but its third is "turnin", so "one-bow" is not
	// accepted there.
	if (States.Values.Num() == 5 && Value.Equals(TEXT("one-bow"), ESearchCase::IgnoreCase) &&
	    FString(States.Values[2]) == TEXT("bow"))
	{
		return 2;
	}
	if (Value.StartsWith(TEXT("choice"), ESearchCase::IgnoreCase) &&
	    FString(States.Values[4]) == TEXT("choice"))
	{
		// Cuts off the six letters of "choice", leaving the option number. "choice2" leaves "2"
		// and passes, "choice2a" fails the digit test, and "choice0" fails the test for a number
		// above zero.
		const FString Digits = Value.Mid(6);
		bool bNumber = !Digits.IsEmpty();
		for (const TCHAR Character : Digits)
		{
			bNumber = bNumber && Character >= TEXT('0') && Character <= TEXT('9');
		}
		if (bNumber && FCString::Atoi(*Digits) > 0)
		{
			// The same index as plain "choice". The option number is not carried in the result;
			// JournalPreviewFlags reads it from the command line again.
			return 4;
		}
	}
	UE_LOG(LogVandrelUI, Error, States.Unknown, *Value);
	return States.Default;
}

// The conversation frame's staging for the journal screen's state: talk,
// progress, turnin, completed, or the choice before a pick ("choice") or after
// option N ("choice<N>"); none (-1) is the empty preview.
FVandrelTalkPreviewFlags JournalPreviewFlags(int32 State)
{
	FVandrelTalkPreviewFlags Flags;
	Flags.bPreview = true;
	// The four flags exclude one another, and a state of -1 leaves them all false.
	Flags.bTalk = State == 0;
	Flags.bProgress = State == 1;
	Flags.bTurnIn = State == 2;
	Flags.bCompleted = State == 3;
	if (State == 4)
	{
		// State 4 stands for both "choice" and "choice<N>", so the switch is parsed a second time
		// to tell them apart. "choice" is six characters long and gives option 0, meaning no pick
		// yet; "choice2" gives option 2.
		FString Value;
		FParse::Value(FCommandLine::Get(), TEXT("-VandrelJournalPreview="), Value);
		Flags.Option = Value.Len() > 6 ? FCString::Atoi(*Value.Mid(6)) : 0;
	}
	return Flags;
}

// The key form for FinishedLookChoices. Ids are lowered both when stored and when looked up, so
// the same id in different letter case counts as one character.
FString Lowered(const FString& Id)
{
	return Id.ToLower();
}
} // namespace

// Sets the starting values of two members that are also Config entries, so they hold unless the
// Game config gives others.
UVandrelMainMenuWidget::UVandrelMainMenuWidget()
    : ZoneAddress(TEXT("127.0.0.1:7777")), RealmName(TEXT("EU - Reedhaven"))
{
}

// NM_Client means this world is connected to a remote server. A standalone menu world has a
// different net mode, and a missing world counts as not in a zone.
bool UVandrelMainMenuWidget::IsInZone() const
{
	const UWorld* World = GetWorld();
	return World != nullptr && World->GetNetMode() == NM_Client;
}

bool UVandrelMainMenuWidget::HasFinishedLookChoice(const FString& CharacterId) const
{
	return FinishedLookChoices.Contains(Lowered(CharacterId));
}

// Works out the screen from the stored state without changing that state, so it can be called at
// any time. The order of precedence is the command line switch, then an unfinished look choice,
// then the general rules in VandrelMenu::Decide.
EVandrelMenuScreen UVandrelMainMenuWidget::DecideScreen() const
{
	FString Forced;
	if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelScreen="), Forced) && !Forced.IsEmpty())
	{
		// Stops at value 12, so the last place in the name cache, 13, cannot be forced from the
		// command line. The comparison ignores case, so "hud" finds Hud.
		for (int32 Value = 0; Value < ForceableScreens; ++Value)
		{
			const EVandrelMenuScreen Screen = static_cast<EVandrelMenuScreen>(Value);
			if (Forced.Equals(ScreenName(Screen), ESearchCase::IgnoreCase))
			{
				UE_LOG(
				    LogVandrelUI, Warning,
				    TEXT("main menu: -VandrelScreen=%s is forcing a screen; this is a capture switch and not "
				         "what a player would see"),
				    *Forced);
				return Screen;
			}
		}
		// A name that matches nothing is logged and then ignored; the ordinary decision below
		// still runs.
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("main menu: -VandrelScreen=%s names no screen. Try Login, CharacterCreate, CharacterSelect, "
		         "Play, Settings, Crafting, Bag, Pause, Hud, Bug, Journal, Vendor or Loot."),
		    *Forced);
	}
	const bool bInZone = IsInZone();
	// A pending look choice keeps the player in the creator although a character is already
	// chosen. It needs a signed-in account and a chosen character, and it gives way once the
	// client is in a zone, so a stale flag cannot pull a connected player back into the creator.
	if (bLookChoicePending && !bInZone && !AccountId.IsEmpty() && !ChosenCharacterId.IsEmpty())
	{
		return EVandrelMenuScreen::CharacterCreate;
	}
	return VandrelMenu::Decide(bInZone, !AccountId.IsEmpty(), bCreateRequested, CharacterCount,
	                           !ChosenCharacterId.IsEmpty());
}

// The common end of the handlers that change session state: decide, log the inputs, then show.
// State must be updated before the call, because the decision is read from the members and not
// from arguments.
void UVandrelMainMenuWidget::ApplyDecision()
{
	const EVandrelMenuScreen Screen = DecideScreen();
	UE_LOG(LogVandrelUI, Log,
	       TEXT("main menu: in zone %s, account '%s', %d character(s), playing '%s' -> screen %d"),
	       IsInZone() ? TEXT("yes") : TEXT("no"), AccountId.IsEmpty() ? TEXT("<none>") : *AccountId,
	       CharacterCount, ChosenCharacterId.IsEmpty() ? TEXT("<not chosen>") : *ChosenCharacterId,
	       static_cast<int32>(Screen));
	// Keeps an event that arrives in the background from closing Settings under the player. The
	// new screen is not stored, since the state may move again; CloseSettings decides afresh when
	// it sees the flag.
	if (CurrentScreen == EVandrelMenuScreen::Settings)
	{
		bDecisionMovedInSettings = true;
		return;
	}
	ShowScreen(Screen);
}

// Puts the menu back to signed out and explains why. An empty account id takes precedence over an
// unknown count, and a non-empty id with bCountUnknown false changes the state without writing a
// message. The caller runs ApplyDecision afterwards.
void UVandrelMainMenuWidget::FailSignIn(const FString& InAccountId, bool bCountUnknown)
{
	AccountId.Empty();
	CharacterCount = 0;
	if (InAccountId.IsEmpty())
	{
		SetStatus(NSLOCTEXT("Vandrel", "SignInNoAccount", "Sign-in did not return an account."), true);
	}
	else if (bCountUnknown)
	{
		SetStatus(NSLOCTEXT("Vandrel", "SignInNoCount",
		                    "Signed in, but your characters could not be read. Try again."),
		          true);
	}
}

// Takes the result of a sign-in together with the character count. A negative count means "not
// known" and is treated as a failed sign-in, because storing it as zero would make an account
// whose list could not be read look like one without characters. All three paths end in one
// decision.
void UVandrelMainMenuWidget::NotifySignedIn(const FString& InAccountId, int32 InCharacterCount)
{
	if (InAccountId.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: NotifySignedIn called with an empty account id -- treating it as a failed "
		            "sign-in"));
		FailSignIn(InAccountId, false);
	}
	else if (InCharacterCount < 0)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: NotifySignedIn for '%s' carried a negative character count (%d) -- the "
		            "caller does "
		            "not know the count, which is a failed sign-in and not an account with no characters"),
		       *InAccountId, InCharacterCount);
		FailSignIn(InAccountId, true);
	}
	else
	{
		AccountId = InAccountId;
		CharacterCount = InCharacterCount;
		// A later sign-in starts from a fresh card.
		ForgetWidget(LoginWidget);
	}
	ApplyDecision();
}

// The reason is written before the decision so the player can read it on the screen that follows.
// With AccountId empty, the decision sees no signed-in player.
void UVandrelMainMenuWidget::NotifySignInFailed(const FText& Reason)
{
	AccountId.Empty();
	CharacterCount = 0;
	SetStatus(Reason, true);
	ApplyDecision();
}

// Ends the session and moves the menu on. The members and the cached login and creator widgets are
// cleared first, so the decision at the end sees no account and the next visit to either screen
// builds a new widget. Look choices are dropped as well, as they belong to the account that left.
void UVandrelMainMenuWidget::NotifySignedOut()
{
	ForgetAdmission();
	AccountId.Empty();
	CharacterCount = 0;
	bLookChoicePending = false;
	FinishedLookChoices.Empty();
	ForgetWidget(LoginWidget);
	ForgetWidget(CharacterCreateWidget);
	if (UVandrelCharacterClient* Characters =
	        UGameInstance::GetSubsystem<UVandrelCharacterClient>(GetGameInstance()))
	{
		Characters->Clear();
	}
	ApplyDecision();
}

// Refuses a negative count and keeps the old one, so an unknown number cannot overwrite a known
// one. The current screen also stays, as no decision runs in that case.
void UVandrelMainMenuWidget::SetCharacterCount(int32 InCharacterCount)
{
	if (InCharacterCount < 0)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: SetCharacterCount(%d) refused -- a count that is not known must not be "
		            "reported as "
		            "a count of zero"),
		       InCharacterCount);
		return;
	}
	CharacterCount = InCharacterCount;
	ApplyDecision();
}

// Raises the count at once without waiting for the roster to be read again: an account at 0 goes
// to 1 and the decision already sees a character. A later roster reading replaces the number with
// the real one through SetCharacterCount.
void UVandrelMainMenuWidget::NotifyCharacterCreated()
{
	if (AccountId.IsEmpty())
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("main menu: NotifyCharacterCreated arrived with no session -- something is calling it from "
		         "outside the flow"));
		return;
	}
	++CharacterCount;
	ApplyDecision();
}

// Clears the choice but leaves the account signed in. Unlike HandleChangeCharacterRequested it
// does not call ApplyDecision, so the screen on display stays until something else triggers a
// decision.
void UVandrelMainMenuWidget::ForgetSelection()
{
	UE_LOG(LogVandrelUI, Log,
	       TEXT("main menu: the selection is forgotten (%s); no decision runs until the next map shows this "
	            "shell"),
	       ChosenCharacterId.IsEmpty() ? TEXT("there was none") : *ChosenCharacterId);
	ChosenCharacterId.Empty();
	bCreateRequested = false;
}

// Clears the account, the choice and the cached widgets like a sign-out, but runs no decision. It
// is meant for use ahead of a departure, where switching to another screen would be a visible
// flicker.
void UVandrelMainMenuWidget::ForgetSession()
{
	UE_LOG(LogVandrelUI, Log, TEXT("main menu: the session is forgotten ahead of a departure"));
	ForgetAdmission();
	AccountId.Empty();
	CharacterCount = 0;
	ChosenCharacterId.Empty();
	bCreateRequested = false;
	ForgetWidget(LoginWidget);
	ForgetWidget(CharacterCreateWidget);
	if (UVandrelCharacterClient* Characters =
	        UGameInstance::GetSubsystem<UVandrelCharacterClient>(GetGameInstance()))
	{
		Characters->Clear();
	}
}

// The first half of a sign-in. AccountId is deliberately not set here: the count is still unknown,
// and the decision waits until the character client answers and HandleCharactersChanged calls
// NotifySignedIn with both.
void UVandrelMainMenuWidget::HandlePlayerSignedIn(const FVandrelPlayerIdentity& Identity)
{
	SetStatus(NSLOCTEXT("Vandrel", "ReadingCharacters", "Reading your characters..."), false);
	UVandrelCharacterClient* Characters =
	    UGameInstance::GetSubsystem<UVandrelCharacterClient>(GetGameInstance());
	if (Characters == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: no UVandrelCharacterClient on the game instance, so the character count "
		            "cannot be "
		            "read in this build"));
		// A count of -1 sends this through the failed sign-in path, so the player gets a message
		// instead of waiting for a list that cannot arrive.
		NotifySignedIn(Identity.AccountId, -1);
		return;
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("main menu: '%s' signed in; reading their characters before deciding which screen to show"),
	       *Identity.DisplayName);
	Characters->Refresh();
}

// The second half of a sign-in and also the handler for later roster changes. It brings the stored
// choice and the creation request into line with the new roster, and passes the count on last,
// because that call runs the decision and must see the corrected values.
void UVandrelMainMenuWidget::HandleCharactersChanged(EVandrelCharacterListState State)
{
	UGameInstance* GameInstance = GetGameInstance();
	UVandrelCharacterClient* Characters = UGameInstance::GetSubsystem<UVandrelCharacterClient>(GameInstance);
	UVandrelAuthClient* Auth = UGameInstance::GetSubsystem<UVandrelAuthClient>(GameInstance);
	// On the first reading after a sign-in the AccountId member is still empty, so the id comes
	// from the auth client. An absent client gives an empty id, which NotifySignedIn treats as a
	// failed sign-in.
	const FString AuthAccount = Auth != nullptr ? Auth->GetPlayerIdentity().AccountId : FString();
	// Loading is a passing state with nothing to decide. Returning here also leaves the "Reading
	// your characters..." text in place.
	if (State == EVandrelCharacterListState::Loading || Characters == nullptr)
	{
		return;
	}
	if (State == EVandrelCharacterListState::Unavailable)
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("main menu: the character list is unavailable (%s)"),
		       *Characters->GetLastFailure());
		// A list that cannot be read ends the session in this menu even if an account was already
		// stored, since -1 leads to FailSignIn.
		NotifySignedIn(AuthAccount, -1);
		return;
	}
	SetStatus(FText::GetEmpty(), false);
	const TArray<FVandrelCharacterSummary> Roster = Characters->GetCharacters();
	// Drops a choice that no longer exists in the roster, for example after a deletion or under a
	// different account. Ids are compared without regard to case, as elsewhere in this class.
	if (!ChosenCharacterId.IsEmpty())
	{
		bool bFound = false;
		for (const FVandrelCharacterSummary& Row : Roster)
		{
			bFound = bFound || Row.Id.Equals(ChosenCharacterId, ESearchCase::IgnoreCase);
		}
		if (!bFound)
		{
			UE_LOG(
			    LogVandrelUI, Log,
			    TEXT("main menu: the chosen character is not in the roster any more, so the choice is being "
			         "asked again"));
			ChosenCharacterId.Empty();
		}
	}
	// CharacterCount still holds the previous number here, so the comparison shows growth: 1
	// stored and 2 in the roster means the requested character now exists. It has to run before
	// the count is updated below, or the two numbers would be equal.
	if (bCreateRequested && Roster.Num() > CharacterCount)
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("main menu: a character was created, so the request for the creator is done"));
		bCreateRequested = false;
	}
	// With one character there is nothing to pick, so it is chosen for the player. An open
	// creation request holds this back, so a refresh does not select the existing character while
	// the player is making another. It comes after the two steps above because both can clear the
	// values it tests.
	if (ChosenCharacterId.IsEmpty() && !bCreateRequested && Roster.Num() == 1)
	{
		ChosenCharacterId = Roster[0].Id;
	}
	// An empty AccountId marks the first reading since sign-in, which has to store the account as
	// well as the count. Later readings change the count alone. Either call ends in ApplyDecision.
	if (AccountId.IsEmpty())
	{
		NotifySignedIn(AuthAccount, Roster.Num());
	}
	else
	{
		SetCharacterCount(Roster.Num());
	}
}

// Receives the result of the select screen. An empty id is the agreed signal for "make a new
// character" and leaves the earlier choice untouched; a real id replaces the choice and cancels a
// creation request.
void UVandrelMainMenuWidget::HandleCharacterChosen(const FString& CharacterId)
{
	if (CharacterId.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("main menu: going to the character creator by request"));
		bCreateRequested = true;
	}
	else
	{
		ChosenCharacterId = CharacterId;
		bCreateRequested = false;
	}
	ApplyDecision();
}

// Clears the choice and decides again. For an account with a single character, the next roster
// reading selects that character again.
void UVandrelMainMenuWidget::HandleChangeCharacterRequested()
{
	UE_LOG(LogVandrelUI, Log,
	       TEXT("main menu: the player asked for a different character, so the selection is cleared"));
	ChosenCharacterId.Empty();
	ApplyDecision();
}

// Has two meanings depending on how the creator was reached. If the player asked for it, only the
// request is withdrawn and the session stays. Otherwise, going back means leaving the account.
void UVandrelMainMenuWidget::HandleCreationBack()
{
	if (bCreateRequested)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("main menu: creation cancelled; the session is untouched"));
		bCreateRequested = false;
		ApplyDecision();
		return;
	}
	// The creator was not asked for from the select screen, so there is no
	// screen behind it to return to.
	if (UVandrelAuthClient* Auth = UGameInstance::GetSubsystem<UVandrelAuthClient>(GetGameInstance()))
	{
		// The auth client is logged out before the menu clears its own state, so the decision in
		// NotifySignedOut runs with the player's session already ended.
		Auth->LogOutPlayer();
	}
	UE_LOG(LogVandrelUI, Log, TEXT("main menu: BACK from the creator with nothing behind it; signing out"));
	NotifySignedOut();
}

// Confirmed and skipped are handled alike: the character is recorded as done and the pending flag
// is cleared. The flag must be cleared before ApplyDecision, because DecideScreen would otherwise
// return the creator again.
void UVandrelMainMenuWidget::HandleLookChoiceFinished(const FString& CharacterId, bool bConfirmed)
{
	UE_LOG(LogVandrelUI, Log, TEXT("main menu: the look choice for %s ended (%s); on into the world"),
	       *CharacterId, bConfirmed ? TEXT("confirmed") : TEXT("skipped"));
	FinishedLookChoices.Add(Lowered(CharacterId));
	bLookChoicePending = false;
	ApplyDecision();
}

void UVandrelMainMenuWidget::OpenSettings()
{
	if (CurrentScreen == EVandrelMenuScreen::Settings)
	{
		return;
	}
	// Builds the widget before anything else changes. If that fails, the player stays on the
	// current screen with a message, and ScreenBeforeSettings keeps its old value.
	if (EnsureScreen(SettingsWidgetClass, SettingsWidget, TEXT("SettingsWidgetClass")) == nullptr)
	{
		SetStatus(NSLOCTEXT("Vandrel", "MenuNoSettings", "Settings are not available in this build."), true);
		return;
	}
	// Must be stored before ShowScreen, which overwrites CurrentScreen. Clearing the flag makes
	// sure that only decisions made during this visit count when Settings closes.
	ScreenBeforeSettings = CurrentScreen;
	bDecisionMovedInSettings = false;
	ShowScreen(EVandrelMenuScreen::Settings);
}

// Returns to the remembered screen if nothing happened in the meantime. If a decision was made
// while Settings was open, for example a sign-in that completed, the remembered screen may be out
// of date and the state is evaluated again.
void UVandrelMainMenuWidget::CloseSettings()
{
	if (CurrentScreen != EVandrelMenuScreen::Settings)
	{
		return;
	}
	if (!bDecisionMovedInSettings)
	{
		ShowScreen(ScreenBeforeSettings);
		return;
	}
	bDecisionMovedInSettings = false;
	const EVandrelMenuScreen Screen = DecideScreen();
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT(
	        "main menu: settings closed, and the decision moved while it was open (screen %d rather than the "
	        "remembered %d)"),
	    static_cast<int32>(Screen), static_cast<int32>(ScreenBeforeSettings));
	// Calls ShowScreen directly because CurrentScreen is still Settings, and ApplyDecision would
	// merely set the flag again and return.
	ShowScreen(Screen);
}

void UVandrelMainMenuWidget::ToggleSettings()
{
	if (CurrentScreen == EVandrelMenuScreen::Settings)
	{
		CloseSettings();
	}
	else
	{
		OpenSettings();
	}
}

void UVandrelMainMenuWidget::HandleSettingsClicked()
{
	ToggleSettings();
}

// Returns the widget held in Slot or creates it there. The slots are weak pointers, so a widget
// that has been garbage collected reads as null and is built again. Null is returned for an unset
// class, a missing player controller or a failed creation; each case is logged with PropertyName,
// and ShowScreen turns it into the Unavailable screen.
UUserWidget* UVandrelMainMenuWidget::EnsureScreen(TSubclassOf<UUserWidget> Class,
                                                  TWeakObjectPtr<UUserWidget>& Slot,
                                                  const TCHAR* PropertyName)
{
	if (UUserWidget* Held = Slot.Get())
	{
		return Held;
	}
	if (Class.Get() == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: %s is not set on this widget Blueprint, so that screen cannot be shown"),
		       PropertyName);
		return nullptr;
	}
	APlayerController* Controller = GetOwningPlayer();
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: no owning player controller, so %s cannot be constructed"), PropertyName);
		return nullptr;
	}
	UUserWidget* Made = CreateWidget<UUserWidget>(Controller, Class);
	Slot = Made;
	if (Made == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("main menu: CreateWidget returned nothing for %s"), PropertyName);
	}
	return Made;
}

// Takes a screen off display and empties its slot, so the next EnsureScreen builds a fresh one.
// ShownWidget is reset too, so that it does not go on pointing at a removed widget. An empty slot
// is accepted.
void UVandrelMainMenuWidget::ForgetWidget(TWeakObjectPtr<UUserWidget>& Widget)
{
	if (UUserWidget* Held = Widget.Get())
	{
		if (ShownWidget == Held)
		{
			ShownWidget = nullptr;
		}
		Held->RemoveFromParent();
	}
	Widget = nullptr;
}

// Hides or restores a decorative part of the menu while keeping the visibility it was designed
// with. A null widget is ignored, so a Blueprint may leave such parts out.
void UVandrelMainMenuWidget::ShowChrome(UWidget* Widget, bool bShow)
{
	if (Widget == nullptr)
	{
		return;
	}
	const FName Key = Widget->GetFName();
	// Stores the first visibility seen that is not Collapsed, and stores it once. A part designed
	// as HitTestInvisible therefore comes back as HitTestInvisible rather than starting to catch
	// clicks. Collapsed is not stored, since that is also what this method sets.
	if (Widget->GetVisibility() != ESlateVisibility::Collapsed && !RememberedVisibility.Contains(Key))
	{
		RememberedVisibility.Add(Key, Widget->GetVisibility());
	}
	if (!bShow)
	{
		Widget->SetVisibility(ESlateVisibility::Collapsed);
		return;
	}
	const ESlateVisibility* Remembered = RememberedVisibility.Find(Key);
	// Falls back to Visible for a part that was collapsed from the start and has no stored value.
	Widget->SetVisibility(Remembered != nullptr ? *Remembered : ESlateVisibility::Visible);
}

// Opens a staged window on its own instead of placing it in ScreenContainer. Screen must satisfy
// IsPreview, because the table from StatesFor is used without a null test. Returns whether a
// window came up.
bool UVandrelMainMenuWidget::ShowPreview(EVandrelMenuScreen Screen)
{
	const FPreviewStates* States = StatesFor(Screen);
	// Closes the previous staging first, so showing the same preview again does not stack a second
	// window over it.
	if (UUserWidget* Previous = Preview.Get())
	{
		Previous->RemoveFromParent();
	}
	Preview.Reset();
	const int32 State = ReadPreviewState(*States);
	// The previewed windows come with their own features; one not in this
	// build yet leaves nothing on the menu.
	APlayerController* Owner = GetOwningPlayer();
	switch (Screen)
	{
	case EVandrelMenuScreen::Pause:
		Preview = UVandrelPauseWidget::OpenPause(Owner, true);
		break;
	case EVandrelMenuScreen::Crafting:
		Preview = UVandrelCraftingWidget::OpenCrafting(
		    Owner, TSubclassOf<UVandrelCraftingWidget>(CraftingWidgetClass.Get()), true);
		break;
	case EVandrelMenuScreen::Bug:
		// The first named state, "category", is index 0 and becomes enum value 1, "refused"
		// becomes 2 and "dimmed" 3. The default of -1 is mapped to Idle explicitly.
		Preview = UVandrelBugReportWidget::OpenBugReport(
		    Owner, true,
		    State < 0 ? EVandrelBugPreviewState::Idle : static_cast<EVandrelBugPreviewState>(State + 1));
		break;
	case EVandrelMenuScreen::Bag:
		Preview = UVandrelBagWidget::OpenBag(Owner, true, static_cast<EVandrelBagPreviewState>(State));
		break;
	case EVandrelMenuScreen::Loot:
		Preview = UVandrelLootWidget::OpenLoot(Owner, FVandrelLootAnswer(), true,
		                                       static_cast<EVandrelLootPreviewState>(State));
		break;
	case EVandrelMenuScreen::Journal:
		Preview = UVandrelTalkWidget::OpenTalk(Owner, nullptr, JournalPreviewFlags(State));
		break;
	case EVandrelMenuScreen::Vendor:
		Preview = UVandrelVendorWidget::OpenVendor(Owner, FName(TEXT("vend_dezazar_harbour")), true,
		                                           static_cast<EVandrelVendorPreviewState>(State));
		break;
	case EVandrelMenuScreen::Hud:
		// A staged display: its panel switch opens the map or the journal on it.
		Preview = UVandrelHudWidget::OpenHud(Owner, HudWidgetClass.Get(), true);
		break;
	default:
		break;
	}
	if (!Preview.IsValid())
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s"), States->NotBuilt);
	}
	return Preview.IsValid();
}

// Replaces the screen in ScreenContainer and adjusts everything around it. The steps run in order:
// surrounding parts, the widget with its bindings, the fallback to Unavailable, the swap, and then
// the status line. Calling it for the screen already shown is allowed and repeats those steps.
void UVandrelMainMenuWidget::ShowScreen(EVandrelMenuScreen Screen)
{
	if (ScreenContainer == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu has no ScreenContainer, so no screen can be shown -- this instance was not "
		            "built from "
		            "a widget Blueprint"));
		return;
	}
	// Read before CurrentScreen is overwritten near the end. It tells whether the creator is being
	// entered and whether the screen really changed.
	const EVandrelMenuScreen Previous = CurrentScreen;
	// The two character screens drop the news, backdrop and menu scene. The creator goes further
	// and also hides the footer and the rail.
	const bool bStage =
	    Screen == EVandrelMenuScreen::CharacterCreate || Screen == EVandrelMenuScreen::CharacterSelect;
	const bool bCreator = Screen == EVandrelMenuScreen::CharacterCreate;
	ShowChrome(NewsFrame, !bStage);
	if (RailSize != nullptr)
	{
		if (bStage)
		{
			// Without the override the rail takes the width its content asks for; other screens
			// fix it at 684 units.
			RailSize->ClearWidthOverride();
		}
		else
		{
			RailSize->SetWidthOverride(684.0f);
		}
	}
	ShowChrome(Backdrop, !bStage);
	ShowChrome(MenuScene, !bStage);
	ShowChrome(FooterBand, !bCreator);
	ShowChrome(RailSize, !bCreator);

	UUserWidget* Widget = nullptr;
	switch (Screen)
	{
	case EVandrelMenuScreen::Login:
		Widget = EnsureScreen(LoginWidgetClass, LoginWidget, TEXT("LoginWidgetClass"));
		break;
	case EVandrelMenuScreen::CharacterCreate:
		Widget = EnsureScreen(CharacterCreateWidgetClass, CharacterCreateWidget,
		                      TEXT("CharacterCreateWidgetClass"));
		if (UVandrelCharacterCreateWidget* Creator = Cast<UVandrelCharacterCreateWidget>(Widget))
		{
			Creator->OnBackRequested.AddUniqueDynamic(this, &UVandrelMainMenuWidget::HandleCreationBack);
			// Runs on arrival, so a decision repeated while the creator is already open does not
			// prepare it again. Coming back from Settings counts as an arrival, because Previous
			// is then Settings.
			if (Previous != EVandrelMenuScreen::CharacterCreate)
			{
				Creator->PrepareForAnother();
			}
			Creator->OnLookChoiceFinished.AddUniqueDynamic(this,
			                                               &UVandrelMainMenuWidget::HandleLookChoiceFinished);
			const UVandrelCharacterClient* Characters =
			    UGameInstance::GetSubsystem<UVandrelCharacterClient>(GetGameInstance());
			// Starts the look choice for the chosen character unless one is already running, so
			// showing the screen again does not restart it. If the roster has no matching row, the
			// creator opens without it. This stays after PrepareForAnother so that the choice
			// begins on a prepared widget.
			if (bLookChoicePending && !Creator->IsChoosingLook() && Characters != nullptr)
			{
				for (const FVandrelCharacterSummary& Row : Characters->GetCharacters())
				{
					if (Row.Id.Equals(ChosenCharacterId, ESearchCase::IgnoreCase))
					{
						Creator->BeginLookChoice(Row);
						break;
					}
				}
			}
		}
		else if (Widget != nullptr)
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("main menu: CharacterCreateWidgetClass is not a UVandrelCharacterCreateWidget, so "
			            "BACK on that "
			            "screen will do nothing. Check make-widget-blueprints.bat."));
		}
		break;
	case EVandrelMenuScreen::CharacterSelect:
		Widget = EnsureScreen(CharacterSelectWidgetClass, CharacterSelectWidget,
		                      TEXT("CharacterSelectWidgetClass"));
		if (UVandrelCharacterSelectWidget* Select = Cast<UVandrelCharacterSelectWidget>(Widget))
		{
			// The widget is reused between visits, and the unique form of the binding keeps one
			// choice from being handled once per visit.
			Select->OnCharacterChosen.AddUniqueDynamic(this, &UVandrelMainMenuWidget::HandleCharacterChosen);
		}
		else if (Widget != nullptr)
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("main menu: CharacterSelectWidgetClass is not a UVandrelCharacterSelectWidget, so "
			            "nothing this "
			            "screen does will reach the menu. Check make-widget-blueprints.bat."));
		}
		break;
	case EVandrelMenuScreen::Play:
		Widget = EnsureScreen(PlayWidgetClass, PlayWidget, TEXT("PlayWidgetClass"));
		if (UVandrelPlayWidget* PlayScreen = Cast<UVandrelPlayWidget>(Widget))
		{
			PlayScreen->OnPlayRequested.AddUniqueDynamic(this, &UVandrelMainMenuWidget::HandlePlayRequested);
			PlayScreen->OnChangeCharacterRequested.AddUniqueDynamic(
			    this, &UVandrelMainMenuWidget::HandleChangeCharacterRequested);
			if (UVandrelContentClient* Content =
			        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
			{
				// Requests the catalogue while no callings are held, which saves a request on
				// later visits. The screen is filled right away in either case;
				// HandleCatalogueChanged is bound to the client's answer.
				if (Content->GetCallings().IsEmpty())
				{
					Content->RefreshCatalogue();
				}
			}
			FillPlayScreen(PlayScreen);
		}
		else if (Widget != nullptr)
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("main menu: PlayWidgetClass is not a UVandrelPlayWidget, so PLAY will not reach the "
			            "menu. "
			            "Check make-widget-blueprints.bat."));
		}
		break;
	case EVandrelMenuScreen::Settings:
		Widget = EnsureScreen(SettingsWidgetClass, SettingsWidget, TEXT("SettingsWidgetClass"));
		break;
	default:
		if (IsPreview(Screen))
		{
			ShowPreview(Screen);
		}
		break;
	}
	if (ContentFit != nullptr)
	{
		// A preview is shown on its own, so the menu's composition is hidden behind it and comes
		// back with the next ordinary screen.
		ContentFit->SetVisibility(IsPreview(Screen) ? ESlateVisibility::Collapsed
		                                            : ESlateVisibility::Visible);
	}
	// A preview has no widget here by design, so it is left out. For other screens a null widget
	// becomes Unavailable, and since Screen itself is changed, the wash, CurrentScreen and the
	// status text below follow the replacement.
	if (Widget == nullptr && !IsPreview(Screen))
	{
		if (Screen == EVandrelMenuScreen::Play)
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("main menu: the play screen could not be built, so the menu is showing Unavailable "
			            "instead of "
			            "an empty panel. Check PlayWidgetClass."));
		}
		Screen = EVandrelMenuScreen::Unavailable;
	}
	if (ScreenScrim != nullptr)
	{
		// HitTestInvisible draws the wash but lets mouse clicks through to what lies beneath it.
		ScreenScrim->SetVisibility(VandrelMenu::ChromeFor(Screen).bWash ? ESlateVisibility::HitTestInvisible
		                                                                : ESlateVisibility::Collapsed);
	}
	ScreenContainer->ClearChildren();
	ShownWidget = Widget;
	if (Widget != nullptr)
	{
		// If the container is not an overlay the cast gives null: the widget is still added, but
		// without the fill alignment.
		if (UOverlaySlot* Slot = Cast<UOverlaySlot>(ScreenContainer->AddChild(Widget)))
		{
			Slot->SetHorizontalAlignment(HAlign_Fill);
			Slot->SetVerticalAlignment(VAlign_Fill);
		}
	}
	if (SettingsButton != nullptr)
	{
		// Without a settings class the button would lead nowhere, so it is collapsed as well as
		// disabled.
		const bool bSettings = SettingsWidgetClass.Get() != nullptr;
		SettingsButton->SetVisibility(bSettings ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		SettingsButton->SetIsEnabled(bSettings);
	}
	if (QuitButton != nullptr)
	{
		QuitButton->SetVisibility(ESlateVisibility::Visible);
		QuitButton->SetIsEnabled(true);
	}
	// Set after the Unavailable replacement, so it names what is really on display, and before
	// OnScreenChanged is called.
	CurrentScreen = Screen;
	if (Screen == EVandrelMenuScreen::Play)
	{
		// The play screen writes its own status text, which replaces an earlier message.
		// NativeConstruct has to report a failed join after the decision for this reason.
		if (IsInZone())
		{
			SetStatus(NSLOCTEXT("Vandrel", "MenuInZone", "Connected. Close this to carry on."), false);
		}
		else
		{
			EVandrelZoneAddressSource Source = EVandrelZoneAddressSource::None;
			const FString Zone = ChooseZoneAddress(Source);
			SetStatus(FText::Format(NSLOCTEXT("Vandrel", "MenuReadyToPlay", "Signed in as {0}. Zone {1}."),
			                        FText::FromString(AccountId), FText::FromString(Zone)),
			          false);
		}
	}
	else if (Screen == EVandrelMenuScreen::Unavailable)
	{
		SetStatus(NSLOCTEXT("Vandrel", "MenuScreenUnavailable",
		                    "This build of the menu has no screen to show here. See the log."),
		          true);
	}
	// Showing the same screen again does not count as a change, so a repeated decision neither
	// raises the counter nor notifies anyone.
	if (CurrentScreen != Previous)
	{
		++ScreenChanges;
		OnScreenChanged(CurrentScreen);
	}
}

// Does nothing here. ShowScreen calls it last, when the new screen is in place and CurrentScreen
// is up to date.
void UVandrelMainMenuWidget::OnScreenChanged(EVandrelMenuScreen NewScreen) {}

// Writes the message to the status line and to the log. The log entry is made even when the
// Blueprint has no StatusText, so messages are not lost; errors are logged as warnings.
void UVandrelMainMenuWidget::SetStatus(const FText& Text, bool bError)
{
	if (StatusText != nullptr)
	{
		StatusText->SetText(Text);
		StatusText->SetColorAndOpacity(
		    FSlateColor(bError ? VandrelMenuColours::Error : VandrelMenuColours::Normal));
	}
	if (bError)
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("main menu: %s"), *Text.ToString());
	}
	else
	{
		UE_LOG(LogVandrelUI, Log, TEXT("main menu: %s"), *Text.ToString());
	}
}

// Binds the handlers, asks the clients for fresh data, takes over input and shows the first
// screen. A widget can be constructed again after being removed, so the bindings use the unique
// form and are undone in NativeDestruct.
void UVandrelMainMenuWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	// Required for the focus calls below to work, and without focus the Escape key would not reach
	// NativeOnKeyDown.
	SetIsFocusable(true);
	ChooseLinks();
	if (SettingsButton != nullptr)
	{
		SettingsButton->OnClicked.AddUniqueDynamic(this, &UVandrelMainMenuWidget::HandleSettingsClicked);
	}
	UGameInstance* GameInstance = GetGameInstance();
	if (UVandrelNewsClient* News = UGameInstance::GetSubsystem<UVandrelNewsClient>(GameInstance))
	{
		News->OnNewsChanged.AddUniqueDynamic(this, &UVandrelMainMenuWidget::HandleNewsChanged);
	}
	if (NewsViewAllButton != nullptr)
	{
		NewsViewAllButton->OnClicked.AddUniqueDynamic(this,
		                                              &UVandrelMainMenuWidget::HandleNewsViewAllClicked);
	}
	BuildNewsList();
	BindFooter(true);
	if (UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(GameInstance))
	{
		Content->OnServiceStateChanged.AddUniqueDynamic(this,
		                                                &UVandrelMainMenuWidget::HandleServiceStateChanged);
		Content->OnCatalogueChanged.AddUniqueDynamic(this, &UVandrelMainMenuWidget::HandleCatalogueChanged);
		// Comes after the two bindings, so an answer that arrives immediately still finds the
		// handlers in place.
		Content->Refresh();
	}
	if (UVandrelRealmDirectory* Realms = UGameInstance::GetSubsystem<UVandrelRealmDirectory>(GameInstance))
	{
		Realms->OnRealmsChanged.AddUniqueDynamic(this, &UVandrelMainMenuWidget::HandleRealmsChanged);
		Realms->Refresh();
	}
	if (UVandrelAuthClient* Auth = UGameInstance::GetSubsystem<UVandrelAuthClient>(GameInstance))
	{
		Auth->OnPlayerSignedIn.AddUniqueDynamic(this, &UVandrelMainMenuWidget::HandlePlayerSignedIn);
	}
	else
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: no UVandrelAuthClient on the game instance, so a successful sign-in cannot "
		            "reach this "
		            "screen. Signing in will appear to do nothing."));
	}
	if (UVandrelCharacterClient* Characters =
	        UGameInstance::GetSubsystem<UVandrelCharacterClient>(GameInstance))
	{
		Characters->OnCharactersChanged.AddUniqueDynamic(this,
		                                                 &UVandrelMainMenuWidget::HandleCharactersChanged);
		Characters->OnAdmissionTicketReady.AddUniqueDynamic(
		    this, &UVandrelMainMenuWidget::HandleAdmissionTicketReady);
	}
	else
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("main menu: no UVandrelCharacterClient on the game instance, so this screen cannot read the "
		         "account's characters and PLAY cannot obtain an entry ticket."));
	}
	if (APlayerController* Controller = GetOwningPlayer())
	{
		// Sends input to the widgets and not to the game, with the focus on this menu.
		// HandInputToGame undoes this on destruction.
		FInputModeUIOnly Mode;
		Mode.SetWidgetToFocus(this);
		Controller->SetInputMode(Mode);
		Controller->bShowMouseCursor = true;
		if (AVandrelPlayerController* Vandrel = Cast<AVandrelPlayerController>(Controller))
		{
			Vandrel->ClearCursorModeFlag();
		}
	}
	SetKeyboardFocus();
	RefreshFooter();
	ApplyDecision();
	// Comes after ApplyDecision because ShowScreen may write its own status. A stored join failure
	// replaces that text, so the player sees why they are back in the menu.
	if (UVandrelLocalPlayer* Player = Cast<UVandrelLocalPlayer>(GetOwningLocalPlayer()))
	{
		// A player who was in the zone did enter: what ended is the stay, and
		// PLAY is the way back.
		const bool bWasInZone = Player->WasLastJoinFailureInZone();
		const FString Failure = Player->TakeLastJoinFailure();
		if (!Failure.IsEmpty() && bWasInZone)
		{
			SetStatus(
			    FText::Format(NSLOCTEXT("Vandrel", "MenuZoneLeftByFailure", "{0} Press PLAY to go back in."),
			                  FText::FromString(Failure)),
			    true);
		}
		else if (!Failure.IsEmpty())
		{
			SetStatus(FText::Format(NSLOCTEXT("Vandrel", "MenuLastJoinFailed", "Could not enter: {0}"),
			                        FText::FromString(Failure)),
			          true);
		}
	}
}

// Mirrors NativeConstruct. The clients are game instance subsystems and outlive this widget across
// map changes, so their delegates would otherwise keep entries for a menu that is gone. A binding
// added there needs its removal here.
void UVandrelMainMenuWidget::NativeDestruct()
{
	if (SettingsButton != nullptr)
	{
		SettingsButton->OnClicked.RemoveDynamic(this, &UVandrelMainMenuWidget::HandleSettingsClicked);
	}
	BindFooter(false);
	UGameInstance* GameInstance = GetGameInstance();
	if (UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(GameInstance))
	{
		Content->OnServiceStateChanged.RemoveDynamic(this,
		                                             &UVandrelMainMenuWidget::HandleServiceStateChanged);
		Content->OnCatalogueChanged.RemoveDynamic(this, &UVandrelMainMenuWidget::HandleCatalogueChanged);
	}
	if (UVandrelNewsClient* News = UGameInstance::GetSubsystem<UVandrelNewsClient>(GameInstance))
	{
		News->OnNewsChanged.RemoveDynamic(this, &UVandrelMainMenuWidget::HandleNewsChanged);
	}
	if (NewsViewAllButton != nullptr)
	{
		NewsViewAllButton->OnClicked.RemoveDynamic(this, &UVandrelMainMenuWidget::HandleNewsViewAllClicked);
	}
	if (UVandrelRealmDirectory* Realms = UGameInstance::GetSubsystem<UVandrelRealmDirectory>(GameInstance))
	{
		Realms->OnRealmsChanged.RemoveDynamic(this, &UVandrelMainMenuWidget::HandleRealmsChanged);
	}
	if (UVandrelAuthClient* Auth = UGameInstance::GetSubsystem<UVandrelAuthClient>(GameInstance))
	{
		Auth->OnPlayerSignedIn.RemoveDynamic(this, &UVandrelMainMenuWidget::HandlePlayerSignedIn);
	}
	if (UVandrelCharacterClient* Characters =
	        UGameInstance::GetSubsystem<UVandrelCharacterClient>(GameInstance))
	{
		Characters->OnCharactersChanged.RemoveDynamic(this, &UVandrelMainMenuWidget::HandleCharactersChanged);
		Characters->OnAdmissionTicketReady.RemoveDynamic(this,
		                                                 &UVandrelMainMenuWidget::HandleAdmissionTicketReady);
	}
	// Gives input back while the owning player can still be reached through this widget, before
	// the base class finishes its own destruct.
	HandInputToGame();
	UUserWidget::NativeDestruct();
}

// Ends the menu's hold on input. The project's own controller manages the cursor itself through
// EnterCursorMode; any other controller gets plain game input with the cursor hidden. Without a
// controller there is nothing to restore.
void UVandrelMainMenuWidget::HandInputToGame()
{
	APlayerController* Controller = GetOwningPlayer();
	if (Controller == nullptr)
	{
		return;
	}
	if (AVandrelPlayerController* Vandrel = Cast<AVandrelPlayerController>(Controller))
	{
		Vandrel->EnterCursorMode();
		return;
	}
	Controller->SetInputMode(FInputModeGameOnly());
	Controller->bShowMouseCursor = false;
}

void UVandrelMainMenuWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	// Checked every frame, so a change of window size or DPI scale is picked up without a separate
	// event. The comparisons inside keep an unchanged frame from altering the layout.
	FitComposition();
}

FReply UVandrelMainMenuWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Escape is taken here while Settings is open. On other screens the key goes on to the base
	// class and has no effect from this method.
	if (InKeyEvent.GetKey() == EKeys::Escape && CurrentScreen == EVandrelMenuScreen::Settings)
	{
		CloseSettings();
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// Scales the whole composition to the viewport. VandrelMenu::Fit computes a scale and a box size
// from the pixels, the DPI, the application scale and the design size; this method applies them to
// the scale box and size box, then sets the card's left inset.
void UVandrelMainMenuWidget::FitComposition()
{
	if (WidgetTree == nullptr)
	{
		return;
	}
	UScaleBox* Fit = Cast<UScaleBox>(WidgetTree->FindWidget(FName(TEXT("ContentFit"))));
	USizeBox* Size = Cast<USizeBox>(WidgetTree->FindWidget(FName(TEXT("ContentSize"))));
	if (Fit == nullptr || Size == nullptr)
	{
		return;
	}
	// The design size is read once from the size box, with zero meaning "not read yet". It must be
	// captured before the first override below, because afterwards the box holds the fitted size,
	// and using that as the design would make the result feed on itself. If both values are still
	// zero, the next tick tries again.
	if (std::abs(DesignWidth) < 0.0001 && std::abs(DesignHeight) < 0.0001)
	{
		DesignWidth = Size->GetWidthOverride();
		DesignHeight = Size->GetHeightOverride();
		if (std::abs(DesignWidth) < 0.0001 && std::abs(DesignHeight) < 0.0001)
		{
			return;
		}
	}
	UGameViewportClient* Viewport = nullptr;
	if (const UWorld* World = GetWorld())
	{
		Viewport = World->GetGameViewport();
	}
	// Without a viewport the calculation runs with a size of zero and a DPI scale of 1.
	FVector2D Pixels = FVector2D::ZeroVector;
	double Dpi = 1.0;
	if (Viewport != nullptr)
	{
		Viewport->GetViewportSize(Pixels);
		Dpi = Viewport->GetDPIScale();
	}
	const UUserInterfaceSettings* Settings = GetDefault<UUserInterfaceSettings>();
	const double Application = Settings != nullptr ? Settings->ApplicationScale : 1.0;
	const FVandrelMenuFit Result =
	    VandrelMenu::Fit(Pixels, Dpi, Application, FVector2D(DesignWidth, DesignHeight));
	// A scale box applies UserSpecifiedScale in this stretch mode; in the others it works out its
	// own scale and the computed value would have no effect.
	if (Fit->Stretch != EStretch::UserSpecified)
	{
		Fit->SetStretch(EStretch::UserSpecified);
	}
	if (std::abs(Fit->UserSpecifiedScale - Result.Fit) > 0.0001)
	{
		Fit->SetUserSpecifiedScale(static_cast<float>(Result.Fit));
	}
	// Differences of up to half a unit are left alone, so rounding does not cause a new layout
	// each frame. A box at 1920 stays for a result of 1920.3 but is changed for 1921.
	if (std::abs(Size->GetWidthOverride() - Result.Box.X) > 0.5)
	{
		Size->SetWidthOverride(static_cast<float>(Result.Box.X));
	}
	if (std::abs(Size->GetHeightOverride() - Result.Box.Y) > 0.5)
	{
		Size->SetHeightOverride(static_cast<float>(Result.Box.Y));
	}
	if (ScreenContainer == nullptr)
	{
		return;
	}
	if (UHorizontalBoxSlot* Slot = Cast<UHorizontalBoxSlot>(ScreenContainer->Slot))
	{
		// The creator uses the full width, so it has no inset. Other screens get an inset worked
		// out from the current box width and the design width.
		const double Inset =
		    CurrentScreen == EVandrelMenuScreen::CharacterCreate
		        ? 0.0
		        : VandrelMenu::CardInset(Result.Box.X, DesignWidth, VandrelMenu::CardInsetFraction);
		// Works on a copy of the padding, so the other three sides keep the values set in the
		// Blueprint.
		FMargin Padding = Slot->GetPadding();
		if (std::abs(Padding.Left - Inset) > 0.5)
		{
			Padding.Left = static_cast<float>(Inset);
			Slot->SetPadding(Padding);
		}
	}
}
