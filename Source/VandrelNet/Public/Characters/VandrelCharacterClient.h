#pragma once

// The client's channel to the player surface of character-service: the
// signed-in player's roster (with the account's limits for names and
// characters) and the admission ticket of a chosen character, which it hands
// to the local player to carry into the next join.
//
// Both requests carry the auth client's bearer (GetAuthorizationHeader); with
// none they fail locally and send nothing. One roster read and one admission
// request may be out at a time, independently; a call meanwhile is ignored.
// Character ids are percent-escaped into the request path, so an id from the
// roster (or a capture file) can never steer a request that carries the
// player's bearer to another route.
//
// Section [/Script/VandrelNet.VandrelCharacterClient] of the Game file:
// BaseUrl (pinned in a released client; every trailing "/" removed).
//
// Game thread only; completions hold the client weakly.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Interfaces/IHttpRequest.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "VandrelCharacterSummary.h"

class UVandrelAuthClient;

class UVandrelCharacterClient : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelCharacterClient, UGameInstanceSubsystem)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelNet.VandrelCharacterClient");

	UVandrelCharacterClient();

	// Every state set, changed or not, unless a capture file is being read.
	FVandrelCharactersChanged OnCharactersChanged;
	// Once for every admission request that was not ignored.
	FVandrelAdmissionTicketReady OnAdmissionTicketReady;

	// A player's client only: a dedicated zone server has no roster to read.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	// Pins and trims BaseUrl and logs it; fetches nothing.
	void Initialize(FSubsystemCollectionBase& Collection) override;
	// Empties the roster.
	void Deinitialize() override;

	// Reads the roster; nothing while a read is out.
	void Refresh();
	// Forgets the roster and its numbers and the last failure; Loading.
	void Clear();
	TArray<FVandrelCharacterSummary> GetCharacters() const { return Characters; }
	int32 GetCount() const { return Characters.Num(); }
	int32 GetLimit() const { return Limit; }
	int32 GetNameHoldDays() const { return NameHoldDays; }
	int32 GetNameMinLength() const { return NameMinLength; }
	int32 GetNameMaxLength() const { return NameMaxLength; }
	EVandrelCharacterListState GetState() const { return State; }
	const FString& GetLastFailure() const { return LastFailure; }
	bool IsAdmissionInFlight() const { return bAdmissionInFlight; }
	bool IsRosterInFlight() const { return bRosterInFlight; }
	const FString& GetBaseUrl() const { return BaseUrl; }

	// Asks for an admission ticket for CharacterId; nothing while one is out.
	void RequestAdmission(const FString& CharacterId);
	// A roster document from a capture switch's file: read as the service's
	// would be, without any broadcast. SwitchName is only for the log.
	void LoadRosterFile(const FString& Text, const FString& SwitchName);

	// Stores the state and broadcasts it (also when unchanged) unless the
	// broadcasts are held for a capture file.
	void SetState(EVandrelCharacterListState NewState);

	// Reads a roster document: Ready with its characters and numbers, or
	// Unavailable with the reason.
	void ReadRoster(const FString& Text);

private:
	void MarkUnavailable(const FString& Reason);
	void HandleRosterAnswer(FHttpResponsePtr Response);
	void HandleAdmissionAnswer(FHttpResponsePtr Response);
	void DeliverTicket(bool bGranted, const FString& Ticket, const FString& Reason);
	UVandrelAuthClient* FindAuthClient() const;

	FString BaseUrl;
	TArray<FVandrelCharacterSummary> Characters;
	EVandrelCharacterListState State = EVandrelCharacterListState::Loading;
	int32 Limit = 0;
	int32 NameHoldDays = 0;
	int32 NameMinLength = 0;
	int32 NameMaxLength = 0;
	FString LastFailure;
	bool bRosterInFlight = false;
	bool bAdmissionInFlight = false;
	bool bHoldBroadcasts = false;
};
