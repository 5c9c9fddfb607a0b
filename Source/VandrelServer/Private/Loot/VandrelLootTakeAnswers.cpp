// The answers of the takes the zone sent character-service: a player's own
// and the zone's re-take before a forfeit. The service's word decides the
// row's next stage; a take nobody answered leaves the row ready with its
// outcome open, and the row keeps its key, so that a take that did land comes
// back as a replayed grant instead of a second item.

#include "HAL/PlatformTime.h"
#include "VandrelCreature.h"
#include "VandrelLootAnswers.h"
#include "VandrelLootKeeper.h"
#include "VandrelLootRules.h"
#include "VandrelPlayerController.h"
#include "VandrelServerLog.h"

namespace VandrelLoot
{
// Writes only to Row and sends nothing. HandleTakeAnswered reads the verdict and the flags left
// here to decide on the link, the forfeit and the next try. NextTryAt is cleared first, so a wait
// has to be set after this call.
EVandrelLootTakeVerdict ApplyTakeAnswer(const FVandrelCorpse& Record, FVandrelCorpseRow& Row,
                                        const FVandrelLootTakeAnswer& Answer)
{
	Row.NextTryAt = 0.0;
	if (Answer.bTaken)
	{
		Row.Stage = EVandrelCorpseRowStage::Taken;
		Row.ClaimId = Answer.ClaimId;
		Row.bTakeUnanswered = false;
		return EVandrelLootTakeVerdict::Recorded;
	}
	// An answer without a reason counts as unanswered; HandleTakeAnswered makes the same
	// substitution for its counters, so row and counters agree.
	const FString Word = Answer.Reason.IsNone() ? FString(TEXT("unanswered")) : Answer.Reason.ToString();
	if (Word == TEXT("unanswered"))
	{
		Row.Stage = EVandrelCorpseRowStage::Ready;
		Row.bTakeUnanswered = true;
		// Feeds RetryDelaySeconds in HandleTakeAnswered: a count of 3 means two doublings, a wait
		// of 4 s.
		++Row.TakeTries;
		// While the outcome is open no forfeit may go out; left set, this flag would make
		// HandleTakeAnswered send one at once.
		Row.bForfeitWanted = false;
		return EVandrelLootTakeVerdict::Again;
	}
	Row.bTakeUnanswered = false;
	if (Word == TEXT("already_granted"))
	{
		Row.Stage = EVandrelCorpseRowStage::Taken;
		Row.ClaimId = Answer.ClaimId;
		// A grant without a usable claim id cannot be linked, as HandleTakeAnswered links only ids
		// above 0.
		Row.bLinkGivenUp = Answer.ClaimId < 1;
		return EVandrelLootTakeVerdict::AlreadyHeld;
	}
	if (Word == TEXT("forfeited"))
	{
		Row.Stage = EVandrelCorpseRowStage::Forfeited;
		Row.bForfeitWanted = false;
		return EVandrelLootTakeVerdict::Final;
	}
	if (Word == TEXT("roll_produced_nothing"))
	{
		Row.Stage = EVandrelCorpseRowStage::Nothing;
		return EVandrelLootTakeVerdict::Final;
	}
	if (Word == TEXT("no_such_roll") || Word == TEXT("roll_not_yours"))
	{
		Row.Stage = EVandrelCorpseRowStage::Gone;
		return EVandrelLootTakeVerdict::Final;
	}
	if (Word == TEXT("no_such_character"))
	{
		Row.Stage = EVandrelCorpseRowStage::Gone;
		// Nobody is left to take the roll, so unlike the case above the row also asks for a
		// forfeit, which HandleTakeAnswered then sends.
		Row.bForfeitWanted = true;
		return EVandrelLootTakeVerdict::Final;
	}
	// Pressing again can change it: the item stays on the body, and is
	// forfeited only when the body's clock has run out already.
	Row.Stage = EVandrelCorpseRowStage::Ready;
	Row.bForfeitWanted = Record.bExpired;
	return EVandrelLootTakeVerdict::Again;
}
} // namespace VandrelLoot

// Settles the ledger first and tells the player last. The corpse is found again by encounter id
// and the two actors are held weakly, because either may be gone when the answer arrives; the row,
// counters, link and forfeit are handled even then.
void FVandrelLoot::HandleTakeAnswered(TWeakObjectPtr<AVandrelPlayerController> WeakController,
                                      TWeakObjectPtr<AVandrelCreature> WeakCorpse, const FString& EncounterId,
                                      int32 RowIndex, int32 Attempt, bool bRetake,
                                      const FVandrelLootTakeAnswer& Answer)
{
	FVandrelCorpse* Record = Corpses.FindByEncounter(EncounterId);
	if (Record == nullptr || !Record->IsValidRow(RowIndex))
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: a take answered (HTTP %d) for encounter %s roll %d that the ledger no longer "
		            "holds"),
		       *RegionText(), Answer.HttpStatus, *EncounterId, RowIndex);
		return;
	}
	FVandrelCorpseRow& Row = Record->Rows[RowIndex];
	const EVandrelLootTakeVerdict Verdict = VandrelLoot::ApplyTakeAnswer(*Record, Row, Answer);
	const FName Word = Answer.Reason.IsNone() ? FName(TEXT("unanswered")) : Answer.Reason;
	if (Answer.bTaken)
	{
		++Counters.Grants.Recorded;
	}
	else if (Word == FName(TEXT("unanswered")))
	{
		++Counters.Grants.Unanswered;
	}
	else
	{
		++Counters.Grants.Refused;
	}
	// A replayed or already held grant passes here too, so a link that was never made gets sent;
	// bLinked stops a second one.
	if ((Verdict == EVandrelLootTakeVerdict::Recorded || Verdict == EVandrelLootTakeVerdict::AlreadyHeld) &&
	    Row.ClaimId > 0 && !Row.bLinked)
	{
		SendLink(*Record, RowIndex);
	}
	if (Row.bForfeitWanted && !Row.bForfeitInFlight)
	{
		SendForfeit(*Record, RowIndex);
	}
	// Has to follow ApplyTakeAnswer, which sets NextTryAt back to 0.
	if (Row.bTakeUnanswered)
	{
		// Only the zone's own re-take waits for it; the owner may press at once.
		Row.NextTryAt = FPlatformTime::Seconds() + VandrelLoot::RetryDelaySeconds(Row.TakeTries);
	}
	const FString Told = Answer.bTaken
	                         ? FString::Printf(TEXT("%d x %s under claim %lld"), Answer.Quantity,
	                                           *Answer.ItemId.ToString(), Answer.ClaimId)
	                         : FString::Printf(TEXT("%s -- %s"), *Word.ToString(), *Answer.Sentence);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: the %s of roll %lld for %s (key %s) answered HTTP %d: %s%s%s"), *RegionText(),
	       bRetake ? TEXT("zone's re-take") : TEXT("take"), Row.RollId, *Row.CharacterId, *Row.TakeKey,
	       Answer.HttpStatus, *Told, Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""),
	       Answer.bRetried ? TEXT(" (on the retry)") : TEXT(""));

	AVandrelPlayerController* Controller = WeakController.Get();
	AVandrelCreature* Corpse = WeakCorpse.Get();
	// The zone asked for this take itself, so no reply goes to the client and no refusal is
	// counted.
	if (bRetake)
	{
		if (Controller != nullptr && Settings.AfterTake)
		{
			Settings.AfterTake(Controller);
		}
		return;
	}
	if (Controller == nullptr)
	{
		// With no player left to tell, the refusal is still counted by its word.
		if (!Answer.bTaken)
		{
			CountRefusal(Word);
		}
		return;
	}
	if (Answer.bTaken)
	{
		FVandrelLootAnswer Reply;
		Reply.Attempt = Attempt;
		Reply.Act = EVandrelLootAct::Take;
		Reply.Corpse = Corpse;
		Reply.CreatureId = Record->CreatureId;
		Reply.RollId = Row.RollId;
		Reply.ItemId = Answer.ItemId;
		Reply.Quantity = Answer.Quantity;
		Reply.MutationId = Answer.ClaimId;
		Reply.Produced = Answer.Produced;
		Reply.bReplayed = Answer.bReplayed;
		// Read from the record after the row has changed, so the reply is built on the state this
		// answer left.
		Reply.Rows = VandrelLoot::RowsFor(*Record, Row.CharacterId);
		Reply.SecondsLeft = VandrelLoot::SecondsLeft(Record->ExpiresAt, FPlatformTime::Seconds());
		Controller->ClientLootAnswered(Reply);
	}
	else
	{
		RefuseWithWord(Controller, EVandrelLootAct::Take, Corpse, Attempt, Row.RollId, Word, Answer.Sentence,
		               Record, Row.CharacterId);
	}
	if (Settings.AfterTake)
	{
		Settings.AfterTake(Controller);
	}
}
