#pragma once

// A zone client with an address and a token of its own: the settlement
// (economy), encounter (ecosystem), social and telemetry clients. At start it
// drops every trailing "/" of BaseUrl (routes are appended as they stand),
// logs the address or, when none is left, the Error that says no request of
// this client will leave; then it reads its token. The address is the zone
// host's own configuration and is judged no further; the ini is read at start
// only.
//
// Thread: game thread.

#include "VandrelNotSent.h"
#include "VandrelServiceTokenOwner.h"

class UVandrelServiceAddressOwner : public UVandrelServiceTokenOwner
{
	DECLARE_VANDREL_CLASS(UVandrelServiceAddressOwner, UVandrelServiceTokenOwner)

public:
	void Initialize(FSubsystemCollectionBase& Collection) override;

	const FString& GetBaseUrl() const { return BaseUrl; }

protected:
	// Normalises BaseUrl, logs it or its absence, and reads the token.
	void StartService();
	// The preconditions as held (the token is not re-read). Id, when given, is
	// the identifier the request is about.
	FVandrelNotSentFacts DescribeServiceAsHeld(const FString* Id) const;
	FString DescribeWhyNotSentWith(const FVandrelNotSentWording& Wording, const FString* Id) const;
	// Re-reads the token file when it changed, then the Verbose "not
	// attempting" line of the first unmet precondition.
	bool CanAttemptWith(const FVandrelAttemptWording& Wording, const FString& Phrase);

	// The Log line of a configured address.
	virtual FString DescribeAddress() const = 0;
	// The Error line of a missing address.
	virtual FString GetNoAddressLine() const = 0;

	// A configuration key; its built-in value is a development address on this host.
	FString BaseUrl;
};
