#pragma once

// The zone's character-service client for experience awards: the zone never
// adds experience itself; it asks character-service to award an amount for a
// reason (above all "kill:<creature>" for the hitters of an encounter) under a
// key the caller mints, and learns the new total, the level and whether the
// character levelled.
//
// Section [/Script/VandrelNet.VandrelExperienceClient]: RequestTimeoutSeconds (5). It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// RequestHook is the award's one transport seam: bound, every send (the
// re-send included) is handed to it instead of HTTP, and the client needs no
// sheet client, token or address. It serves to run the zone's award paths
// without a service.
//
// Thread: game thread. A hook that answers later must answer on the game
// thread. Completions hold only a weak reference to the client: an answer that
// finds it gone ends silently.

#include "Delegates/Delegate.h"
#include "Templates/Function.h"
#include "VandrelAwardAnswer.h"
#include "VandrelCharacterServiceBorrower.h"

DECLARE_DELEGATE_OneParam(FVandrelAwardComplete, const FVandrelAwardAnswer&);

// How a hook answers one send: whether anything answered, the status, the body
// and whether the answer was flagged a replay.
using FVandrelAwardAnswerCallback =
    TFunction<void(bool bAnswered, int32 Status, const FString& Body, bool bReplayed)>;
// Called for each send with the character id, the idempotency key, the body,
// the attempt (1, or 2 for the re-send) and the callback to answer with, now
// or later.
using FVandrelAwardRequestHook =
    TFunction<void(const FString& CharacterId, const FString& IdempotencyKey, const FString& Body,
                   int32 Attempt, FVandrelAwardAnswerCallback Answer)>;

class UVandrelExperienceClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelExperienceClient, UVandrelCharacterServiceBorrower)

public:
	// Awards Amount to CharacterId for Reason under IdempotencyKey. True when
	// the award was sent (or handed to the hook): Completion then hears its
	// answer exactly once, after at most one re-send under the same key when
	// nothing answered. False, silently, with an empty key or id, an amount
	// below 1, an empty reason or no credential: nothing was sent and
	// Completion is never called.
	bool Award(const FString& CharacterId, int64 Amount, const FString& Reason, const FString& IdempotencyKey,
	           FVandrelAwardComplete Completion);

	// Why an award would not be sent; the sheet client's token as held. It
	// does not look at the award's own values.
	FString DescribeWhyNotSent() const;
	// True at once while RequestHook is bound; otherwise a game instance with a
	// sheet client whose bearer (re-read when its file changed) is not empty,
	// and a character-service address.
	bool HasCharacterCredential() const;

	// Awards sent and not yet answered (the re-send counted again); back to 0
	// once every award has been answered.
	int64 AwardsInFlight = 0;
	// Unbound by default.
	FVandrelAwardRequestHook RequestHook;

protected:
	const TCHAR* GetStartLine() const override;

private:
	bool SendAward(const FString& CharacterId, const FString& Body, const FString& IdempotencyKey,
	               const FVandrelAwardComplete& Completion, int32 Attempt);
	void ReceiveAwardAnswer(const FString& CharacterId, const FString& Body, const FString& IdempotencyKey,
	                        const FVandrelAwardComplete& Completion, int32 Attempt, bool bAnswered,
	                        int32 Status, const FString& AnswerBody, bool bReplayed);
};
