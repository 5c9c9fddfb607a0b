// A player's open of a body and take of one of their rows off it: the press
// gathered into facts, judged with the shared loot rule, refused with its
// sentence or answered with the player's own rows, and a take sent to
// character-service under the row's lasting key.

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelLoot.h"
#include "VandrelLootClient.h"
#include "VandrelLootKeeper.h"
#include "VandrelLootRules.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelReach.h"
#include "VandrelServerLog.h"
#include "VandrelServiceGlue.h"

namespace
{
// Takes a press from JudgeLootRequest, where it is numbered and its facts are gathered, to
// VandrelLoot::RequestReason, which names a refusal word or none. A word goes through Sentence and
// RefuseWithWord, which counts, logs and replies. With no word, an open is answered at once from
// RowsFor, while a take leaves for character-service and its answer enters HandleTakeAnswered
// later, by encounter id and row index. RowsFor and FindRoll agree on the stages that expose a
// roll id, so a roll listed with its id is one a take can name.
const TCHAR* const ReachRow = TEXT("loot_corpse_reach_uu");

FString NameOf(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("None"));
}

// A null actor gives the origin, so a distance can be computed before the pawn and the body are
// checked. Such a distance means nothing, and the caller tests both pointers before it uses one.
FVector RootLocation(const AActor* Actor)
{
	return Actor != nullptr && Actor->GetRootComponent() != nullptr ? Actor->GetActorLocation()
	                                                                : FVector::ZeroVector;
}

// The metres a player is shown of a distance in units: one decimal of the
// float product, as the loot window prints it.
float Metres(float Units)
{
	return Units * 0.01f;
}

// Version, Distance and Reach matter only to the two sentences that print them. With a Distance of
// 437 and a Reach of 300, out_of_reach reads 4.4 m away and 3.0 m allowed.
FString Sentence(FName Word, int32 Version, float Distance, float Reach)
{
	const FString Text = Word.ToString();
	if (Text == TEXT("not_admitted"))
	{
		return TEXT("no admitted character is behind this connection");
	}
	if (Text == TEXT("no_pawn"))
	{
		return TEXT("you have no body in the world to loot with");
	}
	if (Text == TEXT("dead"))
	{
		return TEXT("you are dead");
	}
	if (Text == TEXT("no_such_corpse"))
	{
		return TEXT("there is nothing here to loot");
	}
	if (Text == TEXT("expired"))
	{
		return TEXT("this body was left too long; what was on it is gone");
	}
	if (Text == TEXT("not_a_participant"))
	{
		return TEXT("this is not yours to loot: you did not fight it");
	}
	if (Text == TEXT("no_reach_row"))
	{
		return FString::Printf(TEXT("this zone's content (version %d) carries no reach for a body"), Version);
	}
	if (Text == TEXT("out_of_reach"))
	{
		return FString::Printf(TEXT("the body is %.1f m away and you can loot from %.1f m"), Metres(Distance),
		                       Metres(Reach));
	}
	if (Text == TEXT("roll_not_on_this_corpse"))
	{
		return TEXT("there is no such loot on this body for you");
	}
	if (Text == TEXT("already_taken"))
	{
		return TEXT("you have taken this already");
	}
	// Whatever matched no branch above ends here, so a new word from the shared rule needs its own
	// branch or the player is told that a take is already running.
	return TEXT("you are taking this already; a moment");
}
} // namespace

namespace VandrelLoot
{
TArray<FVandrelLootRow> RowsFor(const FVandrelCorpse& Record, const FString& CharacterId)
{
	TArray<FVandrelLootRow> Rows;
	for (const FVandrelCorpseRow& Row : Record.Rows)
	{
		// Rows of the other participants are passed over, so a player learns nothing of what they
		// were given. Ids are compared without regard to case, here and in FindRoll.
		if (!Row.CharacterId.Equals(CharacterId, ESearchCase::IgnoreCase))
		{
			continue;
		}
		FVandrelLootRow Shown;
		switch (Row.Stage)
		{
		case EVandrelCorpseRowStage::Drawing:
			Shown.State = EVandrelLootRowState::Rolling;
			// Added without roll, item or quantity, since none is known before the draw is
			// answered. The continue belongs to the loop, not the switch, and skips the copying
			// below.
			Rows.Add(Shown);
			continue;
		case EVandrelCorpseRowStage::Ready:
			Shown.State = EVandrelLootRowState::Ready;
			break;
		case EVandrelCorpseRowStage::Taking:
			Shown.State = EVandrelLootRowState::Taking;
			break;
		case EVandrelCorpseRowStage::Taken:
			Shown.State = EVandrelLootRowState::Taken;
			break;
		// A row that came to nothing, was forfeited or is gone is left out, so the list can be
		// shorter than the number of rolls the player was owed.
		default:
			continue;
		}
		Shown.RollId = Row.RollId;
		Shown.ItemId = Row.ItemId;
		Shown.Quantity = Row.Quantity;
		Rows.Add(Shown);
	}
	return Rows;
}

int32 FindRoll(const FVandrelCorpse& Record, const FString& CharacterId, int64 RollId)
{
	// Roll ids start at 1, so a zero or negative id from a request is turned away before it can
	// match a row whose roll was never filled in.
	if (RollId < 1)
	{
		return INDEX_NONE;
	}
	for (int32 Index = 0; Index < Record.Rows.Num(); ++Index)
	{
		const FVandrelCorpseRow& Row = Record.Rows[Index];
		const bool bShown = Row.Stage == EVandrelCorpseRowStage::Ready ||
		                    Row.Stage == EVandrelCorpseRowStage::Taking ||
		                    Row.Stage == EVandrelCorpseRowStage::Taken;
		// The owner is part of the match: naming another participant's roll gives INDEX_NONE, just
		// as a roll that does not exist does. The index is returned, and not a pointer, because it
		// is also what the take's answer uses to find the row again.
		if (bShown && Row.RollId == RollId && Row.CharacterId.Equals(CharacterId, ESearchCase::IgnoreCase))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}
} // namespace VandrelLoot

FVandrelCorpse* FVandrelLoot::FindCorpseByActor(const AActor* Actor)
{
	// Needed for more than speed: a body that has been destroyed leaves a weak pointer that reads
	// as null, so a null Actor would match the first such entry and return somebody's record.
	if (Actor == nullptr)
	{
		return nullptr;
	}
	for (const auto& Entry : BodiesByEncounter)
	{
		if (Entry.Value.Get() == Actor)
		{
			// The map's key is the encounter id in lower case, so this lookup depends on the
			// ledger finding a record whatever the case of the id.
			return Corpses.FindByEncounter(Entry.Key);
		}
	}
	return nullptr;
}

void FVandrelLoot::CountRefusal(FName Word)
{
	// Only finds and never adds, so a word is counted by name only if the map already holds it.
	// Anything else goes to the unknown total, which keeps the number of series on the metrics
	// page bounded.
	if (int64* Count = Counters.RefusalsByWord.Find(Word))
	{
		++*Count;
		return;
	}
	++Counters.UnknownRefusals;
	UE_LOG(
	    LogVandrelServer, Warning,
	    TEXT("zone %s: a loot request was refused with '%s', a word this build does not know; it is shown to "
	         "the player as it came and counted as unknown_to_this_build"),
	    *RegionText(), *Word.ToString());
}

void FVandrelLoot::RefuseWithWord(AVandrelPlayerController* Controller, EVandrelLootAct Act,
                                  AVandrelCreature* Corpse, int32 Attempt, int64 RollId, FName Word,
                                  const FString& Detail, const FVandrelCorpse* Record,
                                  const FString& CharacterId)
{
	// Counting and logging come before the test for a controller, so a refusal whose player has
	// left in the meantime still shows in the metrics.
	CountRefusal(Word);
	if (Act == EVandrelLootAct::Open)
	{
		++Counters.OpensRefused;
	}
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: loot %s at %s (roll %lld) by %s (attempt %d) refused: %s -- %s"), *RegionText(),
	       VandrelLoot::ActWord(Act), *NameOf(Corpse), RollId, *NameOf(Controller), Attempt, *Word.ToString(),
	       *Detail);
	if (Controller == nullptr)
	{
		return;
	}
	FVandrelLootAnswer Reply = FVandrelLootAnswer::Refusal(Act, Corpse, Attempt, RollId, Word, Detail);
	// The rows let the loot window correct itself after a refusal, for instance when the roll was
	// already taken. An expired record sends none, because what is left on it is no longer to be
	// had.
	if (Record != nullptr && !Record->bExpired && !CharacterId.IsEmpty())
	{
		Reply.Rows = VandrelLoot::RowsFor(*Record, CharacterId);
		Reply.SecondsLeft = VandrelLoot::SecondsLeft(Record->ExpiresAt, FPlatformTime::Seconds());
	}
	Controller->ClientLootAnswered(Reply);
}

void FVandrelLoot::JudgeLootRequest(APlayerController* Requester, EVandrelLootAct Act,
                                    AVandrelCreature* Corpse, int64 RollId)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: a loot %s was requested through %s, which is not a AVandrelPlayerController; "
		            "nothing can be answered"),
		       *RegionText(), VandrelLoot::ActWord(Act), *NameOf(Requester));
		return;
	}
	// The number is raised before anything is judged, so refused presses have one too. A
	// controller's first press is 1, which leaves 0 free for the re-take that no press started.
	const int32 Attempt = ++AttemptsByController.FindOrAdd(FVandrelPlayerKey(Controller), 0);
	const UVandrelContentClient* Content = GetContent();
	const int32 Version = Content != nullptr ? Content->GetContentVersion() : 0;

	const AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>();
	const FString CharacterId = State != nullptr ? State->GetCharacterId() : FString();
	const AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	double Reach = 0.0;
	// Written as not greater than zero so that a NaN is caught along with zero and negative
	// values. All of them become 0 and count as having no reach row.
	if (!FindRow(ReachRow, Reach) || !(Reach > 0.0))
	{
		Reach = 0.0;
	}
	FVandrelCorpse* Record = FindCorpseByActor(Corpse);
	// Height never counts: a body on a slope is as near as one on the flat.
	const double Ground = VandrelReach::GroundDistance(RootLocation(Pawn), RootLocation(Corpse));
	// Used only for texts and logs; the judgement below takes the unrounded Ground. A body 304
	// units away with a reach of 300 is refused although both print as 3.0 m.
	const float Distance = Pawn != nullptr && Corpse != nullptr ? static_cast<float>(Ground) : 0.f;

	FVandrelLootFacts Facts;
	Facts.bAdmitted = !CharacterId.IsEmpty();
	Facts.bHasPawn = Pawn != nullptr;
	Facts.bDead = Pawn != nullptr && Pawn->IsDead();
	// A record can outlast its body while it still owes a service, so finding one is not enough:
	// bGone must be clear as well.
	Facts.bCorpseExists = Record != nullptr && !Record->bGone;
	Facts.bCorpseExpired = Record != nullptr && Record->bExpired;
	// Any row makes a participant, whatever its stage. Somebody whose rolls all came to nothing
	// may still open the body and is shown an empty list.
	Facts.bParticipant = Record != nullptr && !CharacterId.IsEmpty() &&
	                     Record->Rows.ContainsByPredicate(
	                         [&](const FVandrelCorpseRow& Row)
	                         { return Row.CharacterId.Equals(CharacterId, ESearchCase::IgnoreCase); });
	Facts.bHasReachRow = Reach > 0.0;
	Facts.bWithinReach =
	    Pawn != nullptr && Corpse != nullptr && VandrelReach::IsDistanceWithin(Ground, Reach);
	// Stays INDEX_NONE for an open, and the three roll facts keep their defaults, since an open
	// names no roll.
	int32 RowIndex = INDEX_NONE;
	if (Act == EVandrelLootAct::Take && Record != nullptr)
	{
		RowIndex = VandrelLoot::FindRoll(*Record, CharacterId, RollId);
		Facts.bRollOnCorpse = RowIndex != INDEX_NONE;
		Facts.bRollTaken =
		    Facts.bRollOnCorpse && Record->Rows[RowIndex].Stage == EVandrelCorpseRowStage::Taken;
		Facts.bTakeOnWire =
		    Facts.bRollOnCorpse && Record->Rows[RowIndex].Stage == EVandrelCorpseRowStage::Taking;
	}
	// The code after this block uses Record, and for a take RowIndex, without testing them. It
	// relies on the rule naming a word whenever bCorpseExists is false, or bRollOnCorpse is false
	// on a take.
	const FName Word = VandrelLoot::RequestReason(Act, Facts);
	if (!Word.IsNone())
	{
		if (Word == FName(TEXT("no_reach_row")) && !bWarnedNoReachRow)
		{
			bWarnedNoReachRow = true;
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: content version %d carries no positive balance_config row %s, so this zone "
			            "judges NO press at a body and refuses every one no_reach_row until the bundle "
			            "carries it"),
			       *RegionText(), Version, ReachRow);
		}
		RefuseWithWord(Controller, Act, Corpse, Attempt, RollId, Word,
		               Sentence(Word, Version, Distance, static_cast<float>(Reach)), Record, CharacterId);
		return;
	}
	const double Now = FPlatformTime::Seconds();
	if (Act == EVandrelLootAct::Open)
	{
		++Counters.OpensListed;
		FVandrelLootAnswer Reply;
		Reply.Attempt = Attempt;
		Reply.Act = EVandrelLootAct::Open;
		Reply.Corpse = Corpse;
		Reply.CreatureId = Record->CreatureId;
		Reply.Rows = VandrelLoot::RowsFor(*Record, CharacterId);
		Reply.SecondsLeft = VandrelLoot::SecondsLeft(Record->ExpiresAt, Now);
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: %s opened the corpse of %s (encounter %s, attempt %d) at %.1f m: %d row(s), %d "
		            "s left"),
		       *RegionText(), *CharacterId, *Record->CreatureId.ToString(), *Record->EncounterId, Attempt,
		       Metres(Distance), Reply.Rows.Num(), Reply.SecondsLeft);
		Controller->ClientLootAnswered(Reply);
		return;
	}

	FVandrelCorpseRow& Row = Record->Rows[RowIndex];
	FString Key;
	VandrelLoot::ResolveLazyString(
	    Row, [] { return VandrelNet::NewIdempotencyKey(); }, Key);
	// RetakeBeforeForfeit reads this to tell the right player how a repeated take ended. A later
	// press under the same key replaces the controller, which matters after a reconnect.
	TakersByKey.Add(Key.ToLower(), TWeakObjectPtr<AVandrelPlayerController>(Controller));
	const TWeakPtr<FVandrelLoot> WeakThis = AsWeak();
	const TWeakObjectPtr<AVandrelPlayerController> WeakController(Controller);
	const TWeakObjectPtr<AVandrelCreature> WeakCorpse(Corpse);
	// Copied because the answer may arrive after the record has been forgotten; the callback holds
	// the id and the index, never a pointer into the ledger.
	const FString EncounterId = Record->EncounterId;
	FVandrelLootTakeComplete OnAnswered = FVandrelLootTakeComplete::CreateLambda(
	    [WeakThis, WeakController, WeakCorpse, EncounterId, RowIndex,
	     Attempt](const FVandrelLootTakeAnswer& Answer)
	    {
		    if (const TSharedPtr<FVandrelLoot> Keeper = WeakThis.Pin())
		    {
			    Keeper->HandleTakeAnswered(WeakController, WeakCorpse, EncounterId, RowIndex, Attempt, false,
			                               Answer);
		    }
	    });
	UVandrelLootClient* Loot = GetLootClient();
	if (Loot != nullptr && Loot->Take(Row.CharacterId, RollId, Key, std::move(OnAnswered)))
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: %s takes roll %lld (%d x %s) off the corpse of %s (encounter %s, attempt %d) "
		            "at %.1f "
		            "m; sent under key %s"),
		       *RegionText(), *CharacterId, RollId, Row.Quantity, *Row.ItemId.ToString(),
		       *Record->CreatureId.ToString(), *EncounterId, Attempt, Metres(Distance), *Key);
		return;
	}
	// With nothing on the wire no answer will come to move the row on, and a row left in Taking
	// would have every later press refused as a take already running.
	if (Row.Stage == EVandrelCorpseRowStage::Taking)
	{
		Row.Stage = EVandrelCorpseRowStage::Ready;
	}
	++Counters.Grants.NotSent;
	UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the take of roll %lld for %s was not sent -- %s"),
	       *RegionText(), RollId, *CharacterId, *WhyNotSent(true));
	// This failure counts twice on purpose of two families: once as a grant not sent, and once as
	// a refusal under the word not_sent.
	RefuseWithWord(Controller, Act, Corpse, Attempt, RollId, FName(TEXT("not_sent")),
	               TEXT("the take could not be sent to character-service; nothing was taken"), Record,
	               CharacterId);
}
