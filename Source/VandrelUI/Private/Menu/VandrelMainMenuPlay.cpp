// PLAY: the zone address, the realm's name, the play screen's lines, the
// admission ticket for the chosen character and the travel into the zone.

#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"
#include "VandrelLocalPlayer.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuRules.h"
#include "VandrelPlayWidget.h"
#include "VandrelRealmDirectory.h"
#include "VandrelReleasedClient.h"
#include "VandrelSelectRows.h"
#include "VandrelUILog.h"
#include "VandrelZoneAddress.h"

// Gathers the three candidate addresses and lets PickZoneAddress choose. OutSource tells which
// kind won. Play, the play screen and the realm name all call this, so they agree as long as the
// inputs have not changed between calls.
FString UVandrelMainMenuWidget::ChooseZoneAddress(EVandrelZoneAddressSource& OutSource) const
{
	// Pinned on every call, so that its refusal is written whichever address wins.
	const FString Configured =
	    VandrelZoneAddress::ChooseForClient(ConfigSection, TEXT("ZoneAddress"), ZoneAddress);
	FString CommandLine;
	if (!FParse::Value(FCommandLine::Get(), TEXT("-VandrelZone="), CommandLine))
	{
		CommandLine.Empty();
	}
	// Stays empty when there is no realm directory or it has no preferred realm, so the list then
	// offers no candidate.
	FString Listed;
	if (const UVandrelRealmDirectory* Directory =
	        UGameInstance::GetSubsystem<UVandrelRealmDirectory>(GetGameInstance()))
	{
		if (const TOptional<FVandrelRealm> Offered = Directory->GetPreferredRealm())
		{
			Listed = Offered->Address;
		}
	}
	FString Address;
	// The arguments are positional and all strings: command line, realm list, config. Swapping two
	// would still compile but would report the wrong source.
	OutSource = VandrelMenu::PickZoneAddress(CommandLine, Listed, Configured, Address);
	return Address;
}

// Works from the address that PLAY would use now, so the footer does not name one realm while
// travel goes to another.
FText UVandrelMainMenuWidget::GetRealmDisplayName() const
{
	EVandrelZoneAddressSource Source = EVandrelZoneAddressSource::None;
	const FString Address = ChooseZoneAddress(Source);
	const UVandrelRealmDirectory* Directory =
	    UGameInstance::GetSubsystem<UVandrelRealmDirectory>(GetGameInstance());
	FString Label;
	FString Pinned;
	// Each source fills at most one of the two names: a label for an address from the realm list,
	// the vetted config name for an address from the config. With another source both stay empty
	// and RealmWords decides by the source alone.
	if (Source == EVandrelZoneAddressSource::RealmList && Directory != nullptr)
	{
		if (const TOptional<FVandrelRealm> Offered = Directory->GetPreferredRealm())
		{
			Label = Offered->Label;
		}
	}
	else if (Source == EVandrelZoneAddressSource::Config)
	{
		const TArray<FVandrelRealm> Rows =
		    Directory != nullptr ? Directory->GetRealms() : TArray<FVandrelRealm>();
		// The configured name is checked together with the address it is meant for and the listed
		// realms, not just taken as written.
		Pinned = VandrelRealmNamePin::Vet(VandrelNet::IsReleasedClient(), ConfigSection, TEXT("RealmName"),
		                                  RealmName, Address, Rows);
	}
	return VandrelMenu::RealmWords(Source, Label, Pinned);
}

void UVandrelMainMenuWidget::ForgetAdmission()
{
	// The remembered id and the ticket held by the local player belong together, since Play
	// compares the id to decide whether the ticket may be used. They are dropped as a pair.
	AdmissionCharacterId.Empty();
	if (UVandrelLocalPlayer* Player = Cast<UVandrelLocalPlayer>(GetOwningLocalPlayer()))
	{
		Player->ForgetAdmissionTicket();
	}
}

// Usually runs twice for one entry. The first pass finds no ticket and asks for one;
// HandleAdmissionTicketReady calls it again once that is granted, and the second pass travels.
// Every check is repeated on the second pass, so a change made while waiting is noticed.
void UVandrelMainMenuWidget::Play()
{
	const EVandrelMenuScreen Decided = DecideScreen();
	// The state may have moved on since the button was drawn, so the screen decision is asked
	// again and takes precedence over the click.
	if (Decided != EVandrelMenuScreen::Play)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("main menu: Play pressed while the decision says screen %d -- going there instead"),
		       static_cast<int32>(Decided));
		ApplyDecision();
		return;
	}
	// Already in a zone, PLAY means going back to the game: the menu closes, and no address,
	// ticket or travel is needed.
	if (IsInZone())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("main menu: closing over a live zone connection"));
		HandInputToGame();
		RemoveFromParent();
		return;
	}
	EVandrelZoneAddressSource Source = EVandrelZoneAddressSource::None;
	const FString Address = ChooseZoneAddress(Source);
	if (Address.IsEmpty())
	{
		SetStatus(NSLOCTEXT("Vandrel", "MenuNoZone", "No zone address is configured."), true);
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: ZoneAddress is empty and -VandrelZone= was not given, so there is nowhere to "
		            "travel to"));
		return;
	}
	APlayerController* Controller = GetOwningPlayer();
	if (Controller == nullptr)
	{
		SetStatus(
		    NSLOCTEXT("Vandrel", "MenuNoPlayer", "This client has no player controller to travel with."),
		    true);
		UE_LOG(LogVandrelUI, Error, TEXT("main menu: no owning player controller, cannot travel"));
		return;
	}
	UVandrelCharacterClient* Characters =
	    UGameInstance::GetSubsystem<UVandrelCharacterClient>(GetGameInstance());
	if (Characters == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("main menu: no UVandrelCharacterClient, so no admission ticket can be obtained and no zone "
		         "will admit this client"));
		SetStatus(NSLOCTEXT("Vandrel", "MenuNoCharacterClient",
		                    "This build cannot ask which character to play. See the log."),
		          true);
		return;
	}
	UVandrelLocalPlayer* Player = Cast<UVandrelLocalPlayer>(GetOwningLocalPlayer());
	if (Player != nullptr && Player->HasTicket())
	{
		// A ticket names the character it was granted for: it travels only with
		// that one, never with a character chosen since (or another account's).
		if (!AdmissionCharacterId.IsEmpty() &&
		    AdmissionCharacterId.Equals(ChosenCharacterId, ESearchCase::IgnoreCase))
		{
			UE_LOG(LogVandrelUI, Log, TEXT("main menu: travelling to zone %s"), *Address);
			// Address and Controller were both fetched above, so neither has to be read from the
			// menu after it has been removed.
			HandInputToGame();
			RemoveFromParent();
			Controller->ClientTravel(Address, TRAVEL_Absolute, false);
			return;
		}
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT("main menu: the entry ticket held was asked for %s, not for %s, so it is dropped and a new "
		         "one asked for"),
		    AdmissionCharacterId.IsEmpty() ? TEXT("no character this menu knows") : *AdmissionCharacterId,
		    ChosenCharacterId.IsEmpty() ? TEXT("<not chosen>") : *ChosenCharacterId);
		// No return here: the same call carries on and asks for a ticket for the character chosen
		// now.
		ForgetAdmission();
	}
	// Pressing PLAY again while an answer is pending only repeats the message and sends no second
	// request.
	if (Characters->IsAdmissionInFlight())
	{
		SetStatus(NSLOCTEXT("Vandrel", "MenuAdmissionWaiting", "Getting you in..."), false);
		return;
	}
	if (ChosenCharacterId.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("main menu: PLAY reached with no character chosen, which the screen decision should have "
		            "prevented. Refusing rather than picking one."));
		SetStatus(NSLOCTEXT("Vandrel", "MenuNoCharacterChosen", "No character is chosen. Pick one first."),
		          true);
		ApplyDecision();
		return;
	}
	for (const FVandrelCharacterSummary& Row : Characters->GetCharacters())
	{
		// HasFinishedLookChoice lets a character through whose roster row still asks for a look
		// although the choice has been made. Without it PLAY would lead back to the creator.
		if (Row.Id.Equals(ChosenCharacterId, ESearchCase::IgnoreCase) && Row.NeedsLookChoice() &&
		    !HasFinishedLookChoice(Row.Id))
		{
			UE_LOG(LogVandrelUI, Log,
			       TEXT("main menu: %s has not chosen a look; the creator opens on it first"),
			       *ChosenCharacterId);
			// Set before ApplyDecision, so the flag is already in place when the next screen is
			// chosen.
			bLookChoicePending = true;
			ApplyDecision();
			return;
		}
	}
	SetStatus(NSLOCTEXT("Vandrel", "MenuAdmissionAsking", "Getting you in..."), false);
	// Remembered before the ask: a refusal can come back from inside it.
	AdmissionCharacterId = ChosenCharacterId;
	// Nothing may follow that relies on the request still being open, since the answer can arrive
	// inside this call.
	Characters->RequestAdmission(ChosenCharacterId);
}

void UVandrelMainMenuWidget::HandleAdmissionTicketReady(bool bGranted, const FString& Reason)
{
	if (bGranted)
	{
		// Travel is left to Play, which checks the ticket, the chosen character and the address
		// again.
		Play();
		return;
	}
	// No ticket came of the request, so the id must not remain as if one were held.
	AdmissionCharacterId.Empty();
	SetStatus(FText::Format(NSLOCTEXT("Vandrel", "MenuAdmissionRefused", "Could not enter: {0}"),
	                        FText::FromString(Reason)),
	          true);
	UVandrelAuthClient* Auth = UGameInstance::GetSubsystem<UVandrelAuthClient>(GetGameInstance());
	if (Auth == nullptr)
	{
		return;
	}
	// Tested before the access token: with the session gone there is nothing to wait for and the
	// player goes back to sign-in, while an expired token alone is worth another try.
	if (!Auth->HasPlayerSession())
	{
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT("main menu: the player session has gone, so this screen is returning to sign-in rather than "
		         "leaving PLAY dead"));
		NotifySignedOut();
		return;
	}
	if (Auth->CheckAccessToken() != EVandrelAuthFailure::None)
	{
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT(
		        "main menu: the access token has expired and a renewal is due, so PLAY is worth trying again "
		        "shortly"));
		// Replaces the refusal set above and is not marked as an error, because trying again
		// shortly may be enough.
		SetStatus(NSLOCTEXT("Vandrel", "MenuSessionRenewing",
		                    "Your sign-in is being renewed. Try again in a moment."),
		          false);
	}
}

void UVandrelMainMenuWidget::FillPlayScreen(UVandrelPlayWidget* Screen)
{
	if (Screen == nullptr)
	{
		return;
	}
	UGameInstance* GameInstance = GetGameInstance();
	const UVandrelCharacterClient* Characters =
	    UGameInstance::GetSubsystem<UVandrelCharacterClient>(GameInstance);
	const UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(GameInstance);
	const TArray<FVandrelCatalogueEntry> NoCallings;
	// Row points into this local copy, so the copy has to live as long as Row is used.
	const TArray<FVandrelCharacterSummary> Roster =
	    Characters != nullptr ? Characters->GetCharacters() : TArray<FVandrelCharacterSummary>();
	const FVandrelCharacterSummary* Row =
	    Roster.FindByPredicate([this](const FVandrelCharacterSummary& Each)
	                           { return Each.Id.Equals(ChosenCharacterId, ESearchCase::IgnoreCase); });
	FString Name;
	FString LevelLine;
	if (Row != nullptr)
	{
		Name = Row->Name;
		LevelLine = VandrelUI::FormatLevelLine(Content != nullptr ? Content->GetCallings() : NoCallings,
		                                       Row->CallingId, Row->Level)
		                .ToString();
	}
	// A row with an empty name is treated like a missing one, so the screen never shows a blank
	// name. Such a row still keeps its level line, while a missing row leaves that empty.
	if (Row == nullptr || Name.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("main menu: the play screen was asked for character %s and the roster does not have it"),
		       *ChosenCharacterId);
		Name = NSLOCTEXT("Vandrel", "PlayUnknownCharacter", "This character is no longer in your roster")
		           .ToString();
	}
	EVandrelZoneAddressSource Source = EVandrelZoneAddressSource::None;
	// Asked for in the same way as in Play, so the destination shown is the one PLAY would travel
	// to at this moment. Source is required by the call but not used here.
	const FString Destination = ChooseZoneAddress(Source);
	Screen->ShowCharacter(Name, LevelLine, Destination,
	                      VandrelMenu::CanChangeCharacter(IsInZone(), CharacterCount));
}

// The level line is built from the content client's callings, which may arrive after the play
// screen is already open. Filling the screen again replaces a line made without them.
void UVandrelMainMenuWidget::HandleCatalogueChanged(EVandrelServiceState NewState)
{
	if (NewState != EVandrelServiceState::Reachable || CurrentScreen != EVandrelMenuScreen::Play)
	{
		return;
	}
	// The cast gives null if the widget is missing or of another type, and FillPlayScreen returns
	// at once on null.
	FillPlayScreen(Cast<UVandrelPlayWidget>(PlayWidget.Get()));
}
