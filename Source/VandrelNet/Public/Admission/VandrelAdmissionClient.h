#pragma once

// The zone's client of character-service for admissions, and the holder of the
// zone's one character-service address: every other character-service client
// of the zone sends to its BaseUrl (VandrelNet::GetCharacterServiceUrl) and
// has none of its own. At start every trailing "/" of BaseUrl is removed and
// the address, or its absence, is logged. It holds no token of its own: it
// borrows the sheet client's.
//
// A join's ticket is redeemed with POST /zone/admissions; the answer is one
// FVandrelAdmission: Granted (the character), Refused (the ticket itself is
// bad: 404, or a 422 about the ticket) or Unavailable (no address, the zone's
// own credential refused, no answer twice, or anything that is not an answer
// about the ticket). Logins that present the same ticket while its redemption
// is on its way share that one request and its answer. The ticket is never
// logged.
//
// Section [/Script/VandrelNet.VandrelAdmissionClient]: BaseUrl (no default),
// RequestTimeoutSeconds (3).
//
// Thread: game thread. Completions hold only a weak reference to the client
// and do nothing once it is gone; Deinitialize answers every waiter still
// outstanding, so no login is left without its answer.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "VandrelAdmission.h"
#include "VandrelZoneClient.h"

struct FVandrelZoneAnswer;

class UVandrelAdmissionClient : public UVandrelZoneClient
{
	DECLARE_VANDREL_CLASS(UVandrelAdmissionClient, UVandrelZoneClient)

public:
	UVandrelAdmissionClient();

	void Initialize(FSubsystemCollectionBase& Collection) override;
	// Answers every waiter still outstanding Unavailable, once each.
	void Deinitialize() override;

	// The character-service address as held: trimmed once the client has started.
	const FString& GetBaseUrl() const { return BaseUrl; }

	// The start-up probe: GET /health, logged either way; remembers nothing.
	// Nothing without a BaseUrl (start-up has already said so).
	void CheckHealth();

	// Asks for the admission of Ticket in RegionId (sent lower-cased by the
	// caller; an empty region is sent as null). Completion is called exactly
	// once, possibly before this returns: at once Refused for an empty ticket
	// and Unavailable without a BaseUrl; a second login of a ticket already on
	// its way waits for the same answer.
	void Redeem(const FString& Ticket, const FString& RegionId, FVandrelAdmissionWaiter Completion);

	// Tickets whose redemption is on its way.
	int32 NumRedemptionsInFlight() const { return PendingRedemptions.Num(); }

private:
	// Sends the redemption of Ticket; false when the engine would not start it.
	bool SendRedemption(const FString& Ticket, const FString& RegionId);
	// Judges the final answer of a redemption and completes its waiters.
	void HandleRedemptionAnswer(const FString& Ticket, const FString& TokenPath,
	                            const FVandrelZoneAnswer& Answer);
	// Takes Ticket's waiters out and calls each, in the order they asked.
	void CompleteRedemption(const FString& Ticket, const FVandrelAdmission& Admission);

	FString BaseUrl;
	// Ticket text (compared exactly) to the logins waiting on its redemption.
	TMap<FString, TArray<FVandrelAdmissionWaiter>, FDefaultSetAllocator,
	     TStringCaseSensitiveMapKeyFuncs<TArray<FVandrelAdmissionWaiter>>>
	    PendingRedemptions;
};
