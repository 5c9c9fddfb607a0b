#pragma once

// What the zone's loot keeper makes of the loot client's answers: a draw's,
// a link's and a forfeit's verdict, and the sentences of the refusals of
// economy-service and of a take. Pure.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "VandrelLootAnswers.h"

namespace VandrelLoot
{
// Drawn for a read row (also one that produced nothing); Retry without a
// word; NotYet while economy has no such fight or has not resolved it;
// GiveUp for a fight resolved otherwise and every other word.
EVandrelLootDrawVerdict JudgeDrawAnswer(const FVandrelLootRollAnswer& Answer);
// Done for a row granted to no claim or to AskedClaimId, and for
// roll_already_granted naming AskedClaimId; Retry without a word; GiveUp for
// another claim and every other word.
EVandrelLootFate JudgeLinkAnswer(const FVandrelLootRollAnswer& Answer, int64 AskedClaimId);
// Done for a read row and for roll_already_granted (somebody holds the
// roll); Retry without a word; GiveUp for every other word.
EVandrelLootFate JudgeForfeitAnswer(const FVandrelLootRollAnswer& Answer);

// "roll", "take", "link", "forfeit"; "unknown" for any other value.
const TCHAR* ServiceActWord(EVandrelLootServiceAct Act);

// The sentence of an economy-service refusal of a draw, link or forfeit
// (words compared ignoring case), filled from Detail (possibly null): a
// missing number reads 0, a missing text empty.
FString EconomyRefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail);
// The sentence the player is shown for a character-service refusal of a take.
FString TakeRefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail);
} // namespace VandrelLoot
