// What a corpse's rows owe economy-service (the draw, the link of a taken roll
// to its claim, the forfeit of an untaken one) and the re-take before a
// forfeit, with the answers of the three economy messages. Nothing here is
// shown to a player; a message that cannot leave is planned again by the next
// pump.

#include "HAL/PlatformTime.h"
#include "VandrelLootClient.h"
#include "VandrelLootJudgement.h"
#include "VandrelLootKeeper.h"
#include "VandrelLootRules.h"
#include "VandrelServerLog.h"

namespace
{
// Each message has a sender and an answer handler. The sender counts a try and raises an in-flight
// flag once the client accepts the message; otherwise it counts not_sent. RowAnswered carries the
// encounter id and row index to the handler, which finds the row again, clears the flag, lets a
// judge function sort the answer and then settles the row or sets NextTryAt. A draw answered after
// the body expired goes straight on to SendForfeit. RetakeBeforeForfeit differs: its answer goes
// to HandleTakeAnswered, and it must settle an unanswered take before that roll is forfeited.
FString Text(FName Name)
{
	return Name.IsNone() ? FString() : Name.ToString();
}

using FRowAnswerHandler = void (FVandrelLoot::*)(const FString&, int32, const FVandrelLootRollAnswer&);

// The completion of a row's roll message (draw, link, forfeit): its answer
// goes to Handler while Keeper lives.
FVandrelLootRollComplete RowAnswered(FVandrelLoot& Keeper, const FVandrelCorpse& Record, int32 RowIndex,
                                     FRowAnswerHandler Handler)
{
	// The callback holds a weak pointer and copies, not the row itself, because the keeper or the
	// record may be gone when the answer arrives. Pinning keeps the keeper alive for the length of
	// the handler.
	const TWeakPtr<FVandrelLoot> WeakThis = Keeper.AsWeak();
	const FString EncounterId = Record.EncounterId;
	return FVandrelLootRollComplete::CreateLambda(
	    [WeakThis, EncounterId, RowIndex, Handler](const FVandrelLootRollAnswer& Answer)
	    {
		    if (const TSharedPtr<FVandrelLoot> Living = WeakThis.Pin())
		    {
			    (Living.Get()->*Handler)(EncounterId, RowIndex, Answer);
		    }
	    });
}
} // namespace

void FVandrelLoot::SendDraw(FVandrelCorpse& Record, int32 RowIndex)
{
	if (!Record.IsValidRow(RowIndex))
	{
		return;
	}
	FVandrelCorpseRow& Row = Record.Rows[RowIndex];
	UVandrelLootClient* Loot = GetLootClient();
	const FString EncounterId = Record.EncounterId;
	FVandrelLootRollComplete OnAnswered =
	    RowAnswered(*this, Record, RowIndex, &FVandrelLoot::HandleDrawAnswered);
	// The row's own DrawKey goes with each try, so a repeated draw is recognisable as the same
	// request and not a second roll.
	if (Loot != nullptr && Loot->Draw(EncounterId, Row.CharacterId, Row.LootTableId, Row.RollNo, Row.DrawKey,
	                                  std::move(OnAnswered)))
	{
		++Row.DrawTries;
		// Raised after Draw has returned, so the answer has to arrive later than this call: one
		// delivered inside it would clear the flag first and leave it standing here.
		Row.bDrawInFlight = true;
		return;
	}
	++Counters.RollsNotSent;
	// DrawTries counts only draws that left. The warning is therefore written while none ever has,
	// and a later failure to send only raises the counter.
	if (Row.DrawTries == 0)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the draw of %s roll %d for %s (encounter %s) was not sent -- %s; asked again "
		            "on the "
		            "next pump"),
		       *RegionText(), *Row.LootTableId.ToString(), Row.RollNo, *Row.CharacterId, *EncounterId,
		       *WhyNotSent(false));
	}
}

void FVandrelLoot::HandleDrawAnswered(const FString& EncounterId, int32 RowIndex,
                                      const FVandrelLootRollAnswer& Answer)
{
	FVandrelCorpse* Record = Corpses.FindByEncounter(EncounterId);
	// An answer for a record already forgotten is dropped before any counter moves.
	if (Record == nullptr || !Record->IsValidRow(RowIndex))
	{
		return;
	}
	FVandrelCorpseRow& Row = Record->Rows[RowIndex];
	// The verdict is used twice: first to count and log the answer whatever has become of the row,
	// then to change the row only if it is still waiting for a draw.
	const EVandrelLootDrawVerdict Verdict = VandrelLoot::JudgeDrawAnswer(Answer);
	switch (Verdict)
	{
	case EVandrelLootDrawVerdict::Drawn:
		++(Answer.ItemId.IsNone() ? Counters.RollsNothing : Counters.RollsItem);
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: the draw of %s roll %d for %s (encounter %s) is roll %lld: %s%s"),
		       *RegionText(), *Row.LootTableId.ToString(), Row.RollNo, *Row.CharacterId, *Record->EncounterId,
		       Answer.RollId,
		       Answer.ItemId.IsNone()
		           ? TEXT("nothing")
		           : *FString::Printf(TEXT("%d x %s"), Answer.Quantity, *Answer.ItemId.ToString()),
		       Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
		break;
	case EVandrelLootDrawVerdict::NotYet:
		++Counters.RollsNotYet;
		UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: the draw of %s roll %d for %s: not yet -- %s"),
		       *RegionText(), *Row.LootTableId.ToString(), Row.RollNo, *Row.CharacterId, *Answer.Sentence);
		break;
	case EVandrelLootDrawVerdict::GiveUp:
		++Counters.RollsRefused;
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: the draw of %s roll %d for %s (encounter %s) is given up after HTTP %d %s -- %s"),
		    *RegionText(), *Row.LootTableId.ToString(), Row.RollNo, *Row.CharacterId, *Record->EncounterId,
		    Answer.HttpStatus, *Text(Answer.Reason), *Answer.Sentence);
		break;
	case EVandrelLootDrawVerdict::Retry:
		++Counters.RollsUnanswered;
		break;
	}

	Row.bDrawInFlight = false;
	// A row can have left Drawing while the request was out. Its newer stage must stand, so a late
	// answer changes no roll, item or stage.
	if (Row.Stage == EVandrelCorpseRowStage::Drawing)
	{
		switch (Verdict)
		{
		case EVandrelLootDrawVerdict::Drawn:
			// Link and forfeit retries write this same field, so the delay earned by earlier draw
			// attempts is cleared and does not carry over to the next message.
			Row.NextTryAt = 0.0;
			Row.RollId = Answer.RollId;
			Row.ItemId = Answer.ItemId;
			Row.Quantity = Answer.Quantity;
			// The order of the tests matters, because a replayed draw can name an item that has
			// since been settled. Forfeited and granted are asked first; testing the item first
			// would put such a roll back to Ready and offer it again.
			if (Answer.bForfeited)
			{
				Row.Stage = EVandrelCorpseRowStage::Forfeited;
			}
			else if (Answer.GrantedClaimId > 0)
			{
				// Already in a bag under that claim: nothing is owed for it.
				Row.Stage = EVandrelCorpseRowStage::Taken;
				Row.ClaimId = Answer.GrantedClaimId;
				// Set although this zone sent no link: the economy itself named the claim. An
				// answer with claim 812 leaves the row Taken, with ClaimId 812 and already linked.
				Row.bLinked = true;
			}
			else if (!Answer.ItemId.IsNone() && Answer.Quantity >= 1)
			{
				Row.Stage = EVandrelCorpseRowStage::Ready;
				// When the body expired while the draw was out, nobody can take the item any more.
				// The row becomes Ready and wanted for forfeit in one step, and the end of this
				// method sends the forfeit.
				Row.bForfeitWanted = Record->bExpired;
			}
			else
			{
				// Reached for a draw without an item, and also for one that names an item with a
				// quantity below 1.
				Row.Stage = EVandrelCorpseRowStage::Nothing;
			}
			break;
		case EVandrelLootDrawVerdict::NotYet:
		case EVandrelLootDrawVerdict::Retry:
			// After expiry there is no body left to take from, so an undecided draw ends as Gone.
			// Before expiry the row stays in Drawing and is asked again.
			if (Record->bExpired)
			{
				Row.Stage = EVandrelCorpseRowStage::Gone;
			}
			break;
		case EVandrelLootDrawVerdict::GiveUp:
			Row.Stage = EVandrelCorpseRowStage::Gone;
			break;
		}
	}
	if (Verdict == EVandrelLootDrawVerdict::NotYet || Verdict == EVandrelLootDrawVerdict::Retry)
	{
		// Asked again under the same key: the economy keeps no "not yet" under it.
		Row.NextTryAt = FPlatformTime::Seconds() + VandrelLoot::RetryDelaySeconds(Row.DrawTries);
	}
	// Sent here without waiting for a pump. The in-flight test keeps a second forfeit of the same
	// roll from leaving while the first is unanswered.
	if (Row.bForfeitWanted && !Row.bForfeitInFlight)
	{
		SendForfeit(*Record, RowIndex);
	}
}

void FVandrelLoot::SendLink(FVandrelCorpse& Record, int32 RowIndex)
{
	if (!Record.IsValidRow(RowIndex))
	{
		return;
	}
	FVandrelCorpseRow& Row = Record.Rows[RowIndex];
	UVandrelLootClient* Loot = GetLootClient();
	FVandrelLootRollComplete OnAnswered =
	    RowAnswered(*this, Record, RowIndex, &FVandrelLoot::HandleLinkAnswered);
	// Needs both ids, so it belongs after the row has a roll from its draw and a claim from its
	// take.
	if (Loot != nullptr && Loot->Link(Row.RollId, Row.ClaimId, std::move(OnAnswered)))
	{
		++Row.LinkTries;
		Row.bLinkInFlight = true;
		return;
	}
	++Counters.Links.NotSent;
	if (Row.LinkTries == 0)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: the link of roll %lld to claim %lld was not sent -- %s; asked again on the next "
		         "pump"),
		    *RegionText(), Row.RollId, Row.ClaimId, *WhyNotSent(false));
	}
}

void FVandrelLoot::HandleLinkAnswered(const FString& EncounterId, int32 RowIndex,
                                      const FVandrelLootRollAnswer& Answer)
{
	FVandrelCorpse* Record = Corpses.FindByEncounter(EncounterId);
	if (Record == nullptr || !Record->IsValidRow(RowIndex))
	{
		return;
	}
	FVandrelCorpseRow& Row = Record->Rows[RowIndex];
	// Cleared before the verdict is looked at, so that whatever the answer was, the row no longer
	// counts as waiting for one.
	Row.bLinkInFlight = false;
	// The row's claim is handed over because an answer can be judged only against the claim this
	// row holds.
	switch (VandrelLoot::JudgeLinkAnswer(Answer, Row.ClaimId))
	{
	case EVandrelLootFate::Done:
		++Counters.Links.Recorded;
		Row.bLinked = true;
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: roll %lld is linked to claim %lld%s"), *RegionText(),
		       Row.RollId, Row.ClaimId, Answer.bRead ? TEXT("") : TEXT(" (it was already; a lost answer)"));
		break;
	case EVandrelLootFate::Retry:
		++Counters.Links.Unanswered;
		// An absolute time on the FPlatformTime clock, worked out from the number of links that
		// actually left.
		Row.NextTryAt = FPlatformTime::Seconds() + VandrelLoot::RetryDelaySeconds(Row.LinkTries);
		break;
	case EVandrelLootFate::GiveUp:
		++Counters.Links.Refused;
		// Kept apart from bLinked, which stays false: the row stops asking, yet it is never
		// reported as tied. Its stage remains Taken, since the player has the item either way.
		Row.bLinkGivenUp = true;
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: the link of roll %lld to claim %lld is given up after HTTP %d %s -- %s; the "
		            "item is "
		            "in %s's bag and the roll is not tied to it"),
		       *RegionText(), Row.RollId, Row.ClaimId, Answer.HttpStatus, *Text(Answer.Reason),
		       *Answer.Sentence, *Row.CharacterId);
		break;
	}
}

void FVandrelLoot::SendForfeit(FVandrelCorpse& Record, int32 RowIndex)
{
	if (!Record.IsValidRow(RowIndex))
	{
		return;
	}
	FVandrelCorpseRow& Row = Record.Rows[RowIndex];
	// A row without a roll has nothing the economy could forfeit, so the wish is dropped here;
	// left standing, it would be planned again and again.
	if (Row.RollId <= 0)
	{
		Row.bForfeitWanted = false;
		return;
	}
	UVandrelLootClient* Loot = GetLootClient();
	FVandrelLootRollComplete OnAnswered =
	    RowAnswered(*this, Record, RowIndex, &FVandrelLoot::HandleForfeitAnswered);
	if (Loot != nullptr && Loot->Forfeit(Row.RollId, std::move(OnAnswered)))
	{
		++Row.ForfeitTries;
		Row.bForfeitInFlight = true;
		return;
	}
	++Counters.Forfeits.NotSent;
	if (Row.ForfeitTries == 0)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the forfeit of roll %lld was not sent -- %s; asked again on the next pump"),
		       *RegionText(), Row.RollId, *WhyNotSent(false));
	}
}

void FVandrelLoot::HandleForfeitAnswered(const FString& EncounterId, int32 RowIndex,
                                         const FVandrelLootRollAnswer& Answer)
{
	FVandrelCorpse* Record = Corpses.FindByEncounter(EncounterId);
	if (Record == nullptr || !Record->IsValidRow(RowIndex))
	{
		return;
	}
	FVandrelCorpseRow& Row = Record->Rows[RowIndex];
	Row.bForfeitInFlight = false;
	switch (VandrelLoot::JudgeForfeitAnswer(Answer))
	{
	case EVandrelLootFate::Done:
		++Counters.Forfeits.Recorded;
		// Done also covers the answer that the roll was already paid. In both cases nothing more
		// is owed, so the wish ends here.
		Row.bForfeitWanted = false;
		// Only a row still Ready is closed. One that has reached another stage in the meantime,
		// such as Taken, keeps it.
		if (Row.Stage == EVandrelCorpseRowStage::Ready)
		{
			Row.Stage = EVandrelCorpseRowStage::Forfeited;
		}
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: roll %lld (%d x %s for %s) is forfeited with its corpse%s"), *RegionText(),
		       Row.RollId, Row.Quantity, *Text(Row.ItemId), *Row.CharacterId,
		       Answer.bRead ? TEXT("")
		                    : TEXT(" -- economy says it was paid, so somebody holds it and nothing is owed"));
		break;
	case EVandrelLootFate::Retry:
		++Counters.Forfeits.Unanswered;
		// bForfeitWanted is left set, which is what keeps the forfeit owed until a later answer
		// settles it.
		Row.NextTryAt = FPlatformTime::Seconds() + VandrelLoot::RetryDelaySeconds(Row.ForfeitTries);
		break;
	case EVandrelLootFate::GiveUp:
		++Counters.Forfeits.Refused;
		Row.bForfeitWanted = false;
		if (Row.Stage == EVandrelCorpseRowStage::Ready)
		{
			// Gone and not Forfeited, because the economy did not confirm a forfeit; the row is
			// closed in this zone's record only.
			Row.Stage = EVandrelCorpseRowStage::Gone;
		}
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the forfeit of roll %lld is given up after HTTP %d %s -- %s"), *RegionText(),
		       Row.RollId, Answer.HttpStatus, *Text(Answer.Reason), *Answer.Sentence);
		break;
	}
}

void FVandrelLoot::RetakeBeforeForfeit(FVandrelCorpse& Record, int32 RowIndex)
{
	if (!Record.IsValidRow(RowIndex))
	{
		return;
	}
	FVandrelCorpseRow& Row = Record.Rows[RowIndex];
	// An unanswered take may have been granted with only its answer lost. This runs just for such
	// a row: the body has expired, the row is Ready again, and it has both a roll and the key the
	// take was sent under.
	if (!Record.bExpired || Row.Stage != EVandrelCorpseRowStage::Ready || !Row.bTakeUnanswered ||
	    Row.TakeKey.IsEmpty() || Row.RollId < 1)
	{
		return;
	}
	// Set before sending, so the row counts as a take on the wire while character-service is
	// asked.
	Row.Stage = EVandrelCorpseRowStage::Taking;
	const TWeakObjectPtr<AVandrelPlayerController>* Taker = TakersByKey.Find(Row.TakeKey.ToLower());
	const TWeakObjectPtr<AActor>* Body = BodiesByEncounter.Find(Record.EncounterId.ToLower());
	// A player who has left or a body already removed gives an empty pointer, and the re-take goes
	// out all the same: the request itself needs only the row's character, roll and key.
	const TWeakObjectPtr<AVandrelPlayerController> Controller =
	    Taker != nullptr ? *Taker : TWeakObjectPtr<AVandrelPlayerController>();
	const TWeakObjectPtr<AVandrelCreature> Corpse(Body != nullptr ? Cast<AVandrelCreature>(Body->Get())
	                                                              : nullptr);
	const TWeakPtr<FVandrelLoot> WeakThis = AsWeak();
	const FString EncounterId = Record.EncounterId;
	FVandrelLootTakeComplete OnAnswered = FVandrelLootTakeComplete::CreateLambda(
	    [WeakThis, Controller, Corpse, EncounterId, RowIndex](const FVandrelLootTakeAnswer& Answer)
	    {
		    if (const TSharedPtr<FVandrelLoot> Keeper = WeakThis.Pin())
		    {
			    // Attempt 0 and the true flag mark an answer that belongs to no press of the
			    // player.
			    Keeper->HandleTakeAnswered(Controller, Corpse, EncounterId, RowIndex, 0, true, Answer);
		    }
	    });
	UVandrelLootClient* Loot = GetLootClient();
	// The old key is reused on purpose. If the first take was granted, the service can answer with
	// that same grant; a fresh key would make this a new take.
	if (Loot != nullptr && Loot->Take(Row.CharacterId, Row.RollId, Row.TakeKey, std::move(OnAnswered)))
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: the corpse of %s (encounter %s) closed with roll %lld's last take unanswered; "
		            "taken "
		            "again under key %s before anything is forfeited"),
		       *RegionText(), *Record.CreatureId.ToString(), *EncounterId, Row.RollId, *Row.TakeKey);
		return;
	}
	// Back to Ready with the key and bTakeUnanswered untouched, so the conditions at the top hold
	// again and the next try can pass them.
	Row.Stage = EVandrelCorpseRowStage::Ready;
	++Counters.Grants.NotSent;
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: the re-take of roll %lld for %s (key %s) was not sent -- %s; asked again on the "
	            "next pump"),
	       *RegionText(), Row.RollId, *Row.CharacterId, *Row.TakeKey, *WhyNotSent(true));
}
