#pragma once

// A zone client of character-service that holds no credential or address of
// its own (the choice, craft, equip, experience, gather, journal and loot
// clients): it sends with the sheet client's bearer to the admission client's
// address, both looked up at each use, so one token file and one setting
// serve them all. Without a sheet client (any process but a dedicated zone
// server) it has neither.
//
// Thread: game thread.

#include "Templates/Function.h"
#include "VandrelNotSent.h"
#include "VandrelZoneClient.h"
#include "VandrelZoneRequest.h"

struct FVandrelZoneRequest;

class UVandrelCharacterServiceBorrower : public UVandrelZoneClient
{
	DECLARE_VANDREL_CLASS(UVandrelCharacterServiceBorrower, UVandrelZoneClient)

public:
	// Logs the client's start-up line; nothing is sent.
	void Initialize(FSubsystemCollectionBase& Collection) override;

protected:
	// The start-up line, with a %.1f for the timeout.
	virtual const TCHAR* GetStartLine() const = 0;

	// The character-service address as the sheet client finds it; empty
	// without a game instance, a sheet client or an admission client.
	FString GetCharacterServiceAddress() const;

	// The preconditions as held: the sheet client's token is not re-read.
	// CharacterId, when given, is the identifier the request is about.
	FVandrelNotSentFacts DescribeCredentialAsHeld(const FString* CharacterId) const;
	// The same, after the sheet client re-read its token file if it changed.
	FVandrelNotSentFacts DescribeCredential(const FString* CharacterId) const;

	// The sentence of the first unmet precondition, the token as held.
	FString DescribeWhyNotSentWith(const FVandrelNotSentWording& Wording, const FString* CharacterId) const;
	// The Verbose "not attempting" line of the first unmet precondition, after
	// the sheet client re-read its token file if it changed.
	bool CanAttemptWith(const FVandrelAttemptWording& Wording, const FString& Phrase,
	                    const FString* CharacterId) const;

	// A game instance with a sheet client whose bearer (re-read when its file
	// changed) is not empty, and a character-service address.
	bool HasCharacterCredential() const;

	// The sheet client's bearer as held, for the first send right after
	// HasCharacterCredential re-read it (the file is looked at once per
	// request); empty without a sheet client.
	FString GetBearerAsHeld() const;
	// Keeps whether the HTTP module started the last request this client
	// tried once its preconditions held, so that DescribeWhyNotSentWith names
	// the module's refusal instead of blaming the client. Answers bStarted.
	bool NoteSendStarted(bool bStarted);

	// The BeforeResend of VandrelZoneRequest::StartWithOneResend for a request
	// to Route on character-service: the re-send takes the sheet client's
	// bearer (a rotated token file read first) and the address as they are
	// then, so a token rotated while the first send waited goes with the
	// second. It keeps what it had when this client or the sheet client is
	// gone, and its address when none is found.
	TFunction<void(FVandrelZoneRequest&)> RefreshForResend(const FVandrelRoute& Route) const;

private:
	bool bLastSendRefused = false;
};
