#pragma once

// The zone's client of economy-service for settlements: what an act costs or
// pays is settled under the act's claim. It owns the economy token, which the
// loot client borrows with its address.
//
// A settlement is one POST of {"mutation_id":<claim>} to
// <BaseUrl>/characters/<id>/settlements under the key the caller minted for
// the act, sent once more, identical, when nothing answered; any HTTP answer
// is final and hands exactly one FVandrelSettlementAnswer. The client keeps
// nothing between calls: the zone's settlement queue asks again, under the
// same key, on a later tick (FVandrelSettlementAnswer::Judge).
//
// Section [/Script/VandrelNet.VandrelSettlementClient]: BaseUrl (a development
// address on this host, http://127.0.0.1:8004), ServiceTokenPath
// ("/etc/vandrel/economy-service.token"), RequestTimeoutSeconds (5).
//
// Thread: game thread.

#include "VandrelRepeatedLines.h"
#include "VandrelServiceAddressOwner.h"
#include "VandrelSettlementAnswer.h"

struct FVandrelZoneAnswer;

class UVandrelSettlementClient : public UVandrelServiceAddressOwner
{
	DECLARE_VANDREL_CLASS(UVandrelSettlementClient, UVandrelServiceAddressOwner)

public:
	UVandrelSettlementClient();

	// Why a settlement for CharacterId would not be sent; the token as held.
	// It looks at neither key nor claim: for those it gives the "no cause"
	// sentence.
	FString DescribeWhyNotSent(const FString& CharacterId) const;

	// Asks economy-service to settle ClaimId for CharacterId under
	// IdempotencyKey. False, with nothing sent and OnAnswered never called:
	// an empty key (an Error line, checked first), an empty character id, a
	// claim of 0 or less, no token, no address (a Verbose line each), or a
	// request the HTTP module would not start. True: OnAnswered is called
	// exactly once, unless the client is gone first.
	bool Settle(const FString& CharacterId, int64 ClaimId, const FString& IdempotencyKey,
	            FVandrelSettlementComplete OnAnswered);

	// The token file re-read when it changed, then whether a token and an
	// address are held: what the loot client asks before it borrows both.
	bool IsReady();

	// Finished settlements by their result word (Describe); nothing answered
	// twice counts once.
	int64 SettlementsRecorded = 0;
	int64 SettlementsReplayed = 0;
	int64 SettlementsRefused = 0;
	int64 SettlementsUnanswered = 0;

protected:
	const FVandrelTokenWording& GetTokenWording() const override;
	FString DescribeTokenRead() const override;
	FString DescribeAddress() const override;
	FString GetNoAddressLine() const override;

private:
	void HandleAnswer(const FString& CharacterId, int64 ClaimId, const FString& IdempotencyKey,
	                  const FVandrelSettlementComplete& OnAnswered, const FVandrelZoneAnswer& Answer);
	void CountResult(const FVandrelSettlementAnswer& Answer);
	void LogAnswer(const FString& CharacterId, int64 ClaimId, const FString& IdempotencyKey,
	               const FVandrelSettlementAnswer& Answer, const FString& Body);

	// A fault the queue meets again on every tick is logged once at its level.
	FVandrelRepeatedLines Repeated;
};
