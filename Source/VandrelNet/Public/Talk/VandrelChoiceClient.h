#pragma once

// The zone's character-service client for choices: a player's pick among a
// person's options, posted once per character and choice under an idempotency
// key the game mode mints after the shared choice rules accepted the press.
// The choices already recorded are read with the journal (VandrelRecordedChoices.h).
//
// Section [/Script/VandrelNet.VandrelChoiceClient]: RequestTimeoutSeconds (5). It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// Thread: game thread. Completions hold only a weak reference to the client:
// an answer that finds it gone ends silently.

#include "Delegates/Delegate.h"
#include "UObject/NameTypes.h"
#include "VandrelCharacterServiceBorrower.h"
#include "VandrelChoicePostAnswer.h"

struct FVandrelZoneAnswer;

DECLARE_DELEGATE_OneParam(FVandrelChoicePostComplete, const FVandrelChoicePostAnswer&);

class UVandrelChoiceClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelChoiceClient, UVandrelCharacterServiceBorrower)

public:
	// Posts OptionId of ChoiceId for CharacterId (POST
	// /characters/<id>/choices) under IdempotencyKey. True when the post was
	// started: Completion then hears its answer exactly once, after at most
	// one re-send under the same key when nothing answered. False when nothing
	// was sent (no id, no credential, no address or an empty key; a Verbose
	// line says which): Completion is never called.
	bool PostChoice(const FString& CharacterId, FName ChoiceId, FName OptionId, const FString& IdempotencyKey,
	                FVandrelChoicePostComplete Completion);

	// Why a request about CharacterId would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent(const FString& CharacterId) const;

protected:
	const TCHAR* GetStartLine() const override;

private:
	bool SendChoice(const FString& CharacterId, const FString& Body, const FString& IdempotencyKey,
	                FVandrelChoicePostComplete Completion);
	void HandleChoiceAnswer(const FString& CharacterId, const FString& Route, const FString& IdempotencyKey,
	                        const FVandrelChoicePostComplete& Completion,
	                        const FVandrelZoneAnswer& Answer) const;
};
