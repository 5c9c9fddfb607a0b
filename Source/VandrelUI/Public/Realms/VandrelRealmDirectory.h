#pragma once

// The realms the player can join, as content-service lists them, and the one
// on offer: -VandrelRealm= when given, else the stored preference, else the
// first row. A good list hands every listed address to the zone-address rules,
// so a released client may join them. The same header holds the realm health
// rules the sign-in card draws with: the status to draw, the lit bars of a
// four-bar meter, each bar's paint, and the words.
//
// Section [/Script/VandrelUI.VandrelRealmDirectory] of the Game file holds
// PreferredRealmId. Game thread only; the answer arrives there.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Interfaces/IHttpRequest.h"
#include "Internationalization/Text.h"
#include "Misc/DateTime.h"
#include "Misc/Optional.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/Enum.h"

VANDREL_ENUM(EVandrelRealmStatus, uint8, Unknown = 0, Up = 1, Down = 2);
VANDREL_ENUM(EVandrelRealmListState, uint8, Loading = 0, Ready = 1, Unavailable = 2);
// The paint of one meter bar.
VANDREL_ENUM(EVandrelRealmBar, uint8, Rest = 0, Lit = 1, Bad = 2);

struct FVandrelRealm
{
	// Never empty in a kept entry.
	FString Id;
	// The name the service composed for players.
	FString Label;
	// "host:port"; never empty in a kept entry.
	FString Address;
	EVandrelRealmStatus Status = EVandrelRealmStatus::Unknown;
	FString StatusReason;
	// When the reported status stops being true (UTC); zero when not given.
	FDateTime StaleAfter;
	// The measured round trip; -1 when not measured.
	int32 LatencyMs = -1;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelRealmsChanged, EVandrelRealmListState, State);

class UVandrelRealmDirectory : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelRealmDirectory, UGameInstanceSubsystem)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelUI.VandrelRealmDirectory");

	UVandrelRealmDirectory();

	// Raised only when State changes, and when the preference changes.
	FVandrelRealmsChanged OnRealmsChanged;

	// Starts one read of GET <content BaseUrl>/realms; nothing while one is out.
	void Refresh();
	TArray<FVandrelRealm> GetRealms() const { return Realms; }
	EVandrelRealmListState GetState() const { return State; }
	const FString& GetLastFailure() const { return LastFailure; }
	bool IsInFlight() const { return bInFlight; }
	// Stores the player's choice (saved); the same id in other letter case changes nothing.
	void SetPreferredRealm(const FString& RealmId);
	const FString& GetPreferredRealmId() const { return PreferredRealmId; }

	// The realm on offer; none when the list is empty. -VandrelRealm= is never stored.
	TOptional<FVandrelRealm> GetPreferredRealm() const;

	// The index of the realm to offer: -1 for an empty list, the first row for
	// an empty id or one no row has (letter case ignored).
	static int32 ChooseRealmIndex(const TArray<FVandrelRealm>& InRealms, const FString& RealmId);

	// The answer and the body reader, public for tests that feed them directly.
	void HandleRealmListAnswer(FHttpResponsePtr Response, bool bCompleted);
	void ParseRealmList(const FString& Body);

	void Deinitialize() override;

private:
	void Fail(const FString& Reason);
	void SetState(EVandrelRealmListState NewState);

	FString PreferredRealmId;
	TArray<FVandrelRealm> Realms;
	EVandrelRealmListState State = EVandrelRealmListState::Loading;
	FString LastFailure;
	bool bInFlight = false;
};

// The realm health rules. "Now" is UTC.
EVandrelRealmStatus ParseRealmStatus(const FString& Word);
EVandrelRealmStatus RealmStatusToDraw(EVandrelRealmStatus Status, int32 LatencyMs,
                                      const FDateTime& StaleAfter, const FDateTime& Now);
int32 RealmLitBars(EVandrelRealmStatus Status, int32 LatencyMs);
EVandrelRealmBar RealmBarPaint(EVandrelRealmStatus Status, int32 BarIndex, int32 Lit);
// The four paints, first bar first.
TArray<EVandrelRealmBar> RealmBarPicture(EVandrelRealmStatus Status, int32 Lit);
FText RealmStatusWords(EVandrelRealmStatus Status, const FString& Reason);
