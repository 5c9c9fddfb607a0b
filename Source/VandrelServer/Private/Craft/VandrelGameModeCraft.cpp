// A craft at the zone: the request judged (an admitted character, no craft of
// its already running, a recipe the content knows, the station the recipe
// names), then a timer of the recipe's time while a quarter-second check
// watches that the crafter keeps a body, stays alive and stays where the
// craft began; when the time has run the craft is judged once more and sent
// to character-service under a key minted then, and its answer is counted,
// settled (the attempt's cost), told and followed by a bag read. The zone
// never rolls a craft or moves an item itself.

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "TimerManager.h"
#include "VandrelCastRules.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCraft.h"
#include "VandrelCraftClient.h"
#include "VandrelCraftResult.h"
#include "VandrelCraftRules.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelServiceGlue.h"

namespace
{
const FName InterruptRow(TEXT("craft_interrupt_distance_uu"));
// Stands in for a word on neither known list when refusals are counted; the player and the log
// still get the word as it came.
const FName UnknownWord(TEXT("unknown_to_this_build"));
const FName InterruptedWord(TEXT("interrupted"));
const FName NotSentWord(TEXT("not_sent"));

FString NameOf(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("None"));
}

// A missing actor or root reads as the world origin, which is also a real place, so callers must
// know that there is a pawn before they trust the distance.
FVector LocationOf(const AActor* Actor)
{
	const USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
	return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

bool IsKnownCraftWord(FName Word)
{
	// Built on the first call and kept for the process: the zone's own reasons and
	// character-service's in one set, so a word from either side passes the same test.
	static const TSet<FName> Words = []
	{
		TSet<FName> Set;
		for (const FName& Each : VandrelCraft::ZoneReasons())
		{
			Set.Add(Each);
		}
		for (const FName& Each : VandrelCraft::ServiceReasons())
		{
			Set.Add(Each);
		}
		return Set;
	}();
	return !Word.IsNone() && Words.Contains(Word);
}
} // namespace

// The first failing word of a craft request's facts, in the judgement's
// order (not_admitted, already_crafting, unknown_recipe); None to go on.
FName AVandrelGameMode::CraftRefusalWord(bool bAdmitted, bool bCrafting, bool bInBundle)
{
	// The order decides which word a request gets when several facts fail: a connection with no
	// character that names an unknown recipe reads not_admitted.
	if (!bAdmitted)
	{
		return FName(TEXT("not_admitted"));
	}
	if (bCrafting)
	{
		return FName(TEXT("already_crafting"));
	}
	return bInBundle ? NAME_None : FName(TEXT("unknown_recipe"));
}

// Judges the request in two steps, first the word from CraftRefusalWord and then the station. What
// passes becomes a record with two timers: SendCraft fires once at the end and CheckCraft repeats
// until then. Every refusal goes through RefuseCraft, so it is counted, logged and told in one
// place.
void AVandrelGameMode::RequestCraft(APlayerController* Requester, FName RecipeId)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: a craft of %s was requested through %s, which is not a "
		            "AVandrelPlayerController; nothing can be answered"),
		       *RegionText(), *RecipeId.ToString(), *NameOf(Requester));
		return;
	}
	const FVandrelPlayerKey Key(Controller);
	// Counted before anything is judged, so a refused request uses up a number too: if the first
	// is refused and the second accepted, the accepted craft is attempt 2.
	const int32 Attempt = ++CraftState.CraftAttempts.FindOrAdd(Key, 0);

	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
	// Admission is read from the player state: a connection counts as admitted once its state
	// carries a character id.
	const bool bAdmitted = State != nullptr && !State->GetCharacterId().IsEmpty();
	const FVandrelZoneCraft* Running = CraftState.FindCraft(Controller);
	UVandrelContentClient* Content = GetContentClient();
	const int32 Version = Content != nullptr ? Content->GetContentVersion() : 0;
	FVandrelRecipe Recipe;
	const bool bInBundle = Content != nullptr && Content->FindRecipe(RecipeId, Recipe);
	const FName Word = CraftRefusalWord(bAdmitted, Running != nullptr, bInBundle);
	if (!Word.IsNone())
	{
		// These branches must keep the order of CraftRefusalWord, or the sentence would explain a
		// different failure than the word names. The last one is left for the recipe because the
		// other two have been ruled out.
		FString Detail;
		if (!bAdmitted)
		{
			Detail = TEXT("no admitted character is behind this connection");
		}
		else if (Running != nullptr)
		{
			Detail = FString::Printf(TEXT("a craft of %s is already running; one at a time"),
			                         Running->RecipeId.IsNone() ? TEXT("something")
			                                                    : *Running->RecipeId.ToString());
		}
		else
		{
			Detail = FString::Printf(TEXT("this zone's content (version %d) has no recipe %s"), Version,
			                         *RecipeId.ToString());
		}
		RefuseCraft(Controller, RecipeId, Attempt, Word, Detail);
		return;
	}
	// Asked last, since the station's name comes from the recipe just found. On false the refusal
	// has already been counted and told, so refusing again here would answer the player twice.
	if (!JudgeCraftStation(Controller, RecipeId, Attempt, Recipe.Station))
	{
		return;
	}

	// Filled as a local and copied into the map at the end, so a request that is refused above
	// leaves no record behind.
	FVandrelZoneCraft Record;
	Record.RecipeId = RecipeId;
	Record.Attempt = Attempt;
	Record.CraftTimeMs = Recipe.CraftTimeMs;
	Record.StartedAt = FPlatformTime::Seconds();
	// Without a pawn the start stays unset and no distance is measured, but such a craft does not
	// run to its end: the first check interrupts it for having no body.
	if (const APawn* Pawn = Controller->GetPawn())
	{
		Record.StartPosition = LocationOf(Pawn);
		Record.bHasStartPosition = true;
	}
	double Limit = 0.0;
	// Content cannot be null here, because a null one would have been refused as unknown_recipe.
	// The limit is copied into the record, so a craft keeps the distance it began with even if the
	// row changes while it runs.
	if (Content->FindBalanceNumber(InterruptRow, Limit) && Limit > 0.0)
	{
		Record.InterruptDistance = Limit;
	}
	else if (VandrelZone::SayOnce(CraftState.bSaidNoCraftInterruptRow))
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: content version %d carries no positive balance_config row %s, so a craft is "
		            "interrupted by death and by a lost pawn but NOT by movement until the bundle carries "
		            "one; vandrel_zone_craft_interrupt_distance_uu reads 0 meanwhile"),
		       *RegionText(), Version, *InterruptRow.ToString());
	}
	if (UWorld* World = GetWorld())
	{
		const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
		const FVandrelPlayerKey WeakController(Controller);
		FTimerManager& Timers = World->GetTimerManager();
		// The callback uses WeakThis without a check of its own and leans on the guard given
		// beside it. The controller travels as a weak key, so a timer does not keep a departed
		// player's controller alive.
		Timers.SetTimerGuarded(
		    Record.SendTimer, [WeakThis, WeakController] { WeakThis.Get()->SendCraft(WeakController); },
		    [WeakThis] { return WeakThis.IsValid(); }, this,
		    VandrelCombat::CastTimerSeconds(Recipe.CraftTimeMs), false);
		// Repeats until it is cleared, by SendCraft when the request has left or by EndCraft on
		// every other way out. With a craft of 1000 ms the checks fall at about 250, 500 and 750
		// ms.
		Timers.SetTimerGuarded(
		    Record.CheckTimer, [WeakThis, WeakController] { WeakThis.Get()->CheckCraft(WeakController); },
		    [WeakThis] { return WeakThis.IsValid(); }, this, FVandrelCraftState::CraftCheckSeconds, true);
	}
	// Must follow both SetTimerGuarded calls, which write their handles into Record. A copy stored
	// earlier would hold empty handles, and EndCraft could then not stop the timers.
	CraftState.Crafts.Add(Key, Record);
	Controller->ClientCraftStarted(RecipeId, Recipe.CraftTimeMs);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: character %s asked to craft %s (attempt %d); the timer runs %d ms, movement beyond "
	            "%.0f uu interrupts%s"),
	       *RegionText(), *State->GetCharacterId(), *RecipeId.ToString(), Attempt, Recipe.CraftTimeMs,
	       Record.InterruptDistance,
	       Record.InterruptDistance > 0.0 ? TEXT("") : TEXT(" (not judged: no row)"));
}

// "interrupted" with the player's sentence when the crafter has no body,
// died or moved beyond the craft's limit; else null, the sentence emptied.
const TCHAR* AVandrelGameMode::JudgeCraftInterruption(const FVandrelZoneCraft& Craft,
                                                      APlayerController* Controller,
                                                      FString& OutSentence) const
{
	// Emptied first so that a caller's old sentence cannot outlive a craft that is found in order.
	OutSentence.Empty();
	const APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
	const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Pawn);
	// Maximum health must be above 0 as well, so a character whose health is not set up yet (0 of
	// 0) is not taken for dead. A pawn that is not an AVandrelCharacter has no health to read and
	// is judged on body and movement alone.
	const bool bDead =
	    Character != nullptr && Character->GetMaxHealth() > 0.f && Character->GetHealth() <= 0.f;
	// Three dimensions: a jump moves a crafter as much as a step does.
	const double Moved = Pawn != nullptr && Craft.bHasStartPosition
	                         ? FVector::Dist(LocationOf(Pawn), Craft.StartPosition)
	                         : 0.0;
	// With a limit of 50, a crafter 50 units from the start goes on and one at 50.5 is
	// interrupted. A limit of 0 lets any distance pass.
	const TCHAR* Word =
	    VandrelZone::CraftInterruptWord(Pawn != nullptr, bDead, Moved, Craft.InterruptDistance);
	if (Word == nullptr)
	{
		return nullptr;
	}
	const FString Recipe = Craft.RecipeId.ToString();
	// The causes are told in the order the rule tests them: body, then death. With a living pawn
	// the word can come from movement alone, so the last branch needs no test.
	if (Pawn == nullptr)
	{
		OutSentence =
		    FString::Printf(TEXT("the craft of %s was interrupted: you have no body in the world"), *Recipe);
	}
	else if (bDead)
	{
		OutSentence = FString::Printf(TEXT("the craft of %s was interrupted: you died"), *Recipe);
	}
	else
	{
		OutSentence = FString::Printf(
		    TEXT(
		        "the craft of %s was interrupted: you moved %.0f units from where you began, and %.0f is the "
		        "limit"),
		    *Recipe, Moved, Craft.InterruptDistance);
	}
	return Word;
}

// Clears both timers of the controller's craft and forgets it.
void AVandrelGameMode::EndCraft(APlayerController* Controller)
{
	// The one place that takes a living controller's craft out of the map. The record is destroyed
	// here, so any pointer or reference into it is dead afterwards; callers copy the recipe and
	// attempt out first.
	FVandrelZoneCraft* Craft =
	    Controller != nullptr ? CraftState.Crafts.Find(FVandrelPlayerKey(Controller)) : nullptr;
	if (Craft == nullptr)
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		// The handles live in the record, so the timers are cleared before it is removed. A check
		// timer left behind would go on repeating with nothing to judge.
		World->GetTimerManager().ClearTimer(Craft->SendTimer);
		World->GetTimerManager().ClearTimer(Craft->CheckTimer);
	}
	CraftState.Crafts.Remove(FVandrelPlayerKey(Controller));
}

// One quarter-second look at a craft that is still timing. It does nothing while the crafter is in
// order; otherwise it ends the craft and passes the player's sentence to RefuseCraft.
void AVandrelGameMode::CheckCraft(TWeakObjectPtr<APlayerController> WeakController)
{
	APlayerController* Controller = WeakController.Get();
	if (Controller == nullptr)
	{
		// Some controller went without leaving through Logout: its craft, and
		// any other gone one's, are dropped with nobody told.
		UWorld* World = GetWorld();
		// Keys are collected first and removed after the loop, because removing from the map while
		// walking it would break the iteration.
		TArray<FVandrelPlayerKey> Gone;
		for (auto& [Key, Craft] : CraftState.Crafts)
		{
			if (!Key.IsValid())
			{
				if (World != nullptr)
				{
					World->GetTimerManager().ClearTimer(Craft.SendTimer);
					World->GetTimerManager().ClearTimer(Craft.CheckTimer);
				}
				Gone.Add(Key);
			}
		}
		for (const FVandrelPlayerKey& Key : Gone)
		{
			CraftState.Crafts.Remove(Key);
		}
		return;
	}
	const FVandrelZoneCraft* Craft = CraftState.FindCraft(Controller);
	// Once the request has left, moving or dying no longer stops the craft: its outcome is
	// character-service's to tell, and the record must wait for that answer.
	if (Cast<AVandrelPlayerController>(Controller) == nullptr || Craft == nullptr || Craft->bSent)
	{
		return;
	}
	FString Sentence;
	if (JudgeCraftInterruption(*Craft, Controller, Sentence) == nullptr)
	{
		return;
	}
	// Copied out because EndCraft destroys the record that Craft points to.
	const FName RecipeId = Craft->RecipeId;
	const int32 Attempt = Craft->Attempt;
	EndCraft(Controller);
	RefuseCraft(Controller, RecipeId, Attempt, InterruptedWord, Sentence);
}

// Runs when the craft's time is up. It judges the crafter a last time, marks the record as sent,
// and hands the request to the craft client. From there HandleCraftAnswered finishes the craft, or
// the lower half of this method does if the client did not take it.
void AVandrelGameMode::SendCraft(TWeakObjectPtr<APlayerController> WeakController)
{
	APlayerController* Controller = WeakController.Get();
	FVandrelZoneCraft* Craft =
	    Controller != nullptr ? CraftState.Crafts.Find(FVandrelPlayerKey(Controller)) : nullptr;
	if (Cast<AVandrelPlayerController>(Controller) == nullptr || Craft == nullptr)
	{
		return;
	}
	const FName RecipeId = Craft->RecipeId;
	const int32 Attempt = Craft->Attempt;
	FString Sentence;
	// Covers the time since the last quarter-second check, so a step taken just before the end
	// still interrupts.
	if (JudgeCraftInterruption(*Craft, Controller, Sentence) != nullptr)
	{
		EndCraft(Controller);
		RefuseCraft(Controller, RecipeId, Attempt, InterruptedWord, Sentence);
		return;
	}
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
	const FString CharacterId = State != nullptr ? State->GetCharacterId() : FString();
	// The one key of this attempt: minted only once its time has run.
	Craft->Key = VandrelNet::NewIdempotencyKey();
	// Copied because the record may be gone when the log line below needs the key: an answer that
	// comes during the call ends the craft.
	const FString Key = Craft->Key;
	// Counted before the call too. An answer arriving during the call would otherwise find no
	// count to lower, and the later increment would leave the character on the wire for good.
	CraftState.NoteActOnWire(CharacterId);
	// Marked sent before the call, so an answer that came at once finds it so.
	Craft->bSent = true;
	UVandrelCraftClient* Crafter = UGameInstance::GetSubsystem<UVandrelCraftClient>(FindGameInstance());
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	// The character id is captured by value, so the answer can release that character's count and
	// settle its cost even when the controller is gone.
	const bool bLeft =
	    Crafter != nullptr &&
	    Crafter->Craft(CharacterId, RecipeId, Key,
	                   FVandrelCraftComplete::CreateLambda(
	                       [WeakThis, WeakController, CharacterId](const FVandrelCraftOutcome& Outcome)
	                       {
		                       if (AVandrelGameMode* Self = WeakThis.Get())
		                       {
			                       Self->HandleCraftAnswered(WeakController, CharacterId, Outcome);
		                       }
	                       }));
	if (bLeft)
	{
		// Looked up again instead of using Craft, which dangles if the answer has already come and
		// ended the craft. In that case there is no timer left to clear and nothing to log.
		if (FVandrelZoneCraft* Sent = CraftState.Crafts.Find(FVandrelPlayerKey(Controller)))
		{
			if (UWorld* World = GetWorld())
			{
				World->GetTimerManager().ClearTimer(Sent->CheckTimer);
			}
			UE_LOG(LogVandrelServer, Log,
			       TEXT("zone %s: the craft of %s for %s (attempt %d) ran %.2f s and was sent under key %s"),
			       *RegionText(), *RecipeId.ToString(), *CharacterId, Attempt,
			       FPlatformTime::Seconds() - Sent->StartedAt, *Key);
		}
		return;
	}
	// No answer will come for a request that was not taken, so the mark and the wire count are
	// undone here; otherwise the character would stay busy with an act that nobody finishes.
	Craft->bSent = false;
	CraftState.NoteActAnswered(CharacterId);
	++CraftState.CraftsNotSent;
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: the craft of %s for %s ran its timer but the request was not sent -- %s"),
	       *RegionText(), *RecipeId.ToString(), *CharacterId,
	       Crafter != nullptr
	           ? *Crafter->DescribeWhyNotSent(CharacterId)
	           : TEXT("this process has no craft client, which is a build or configuration "
	                  "fault (UVandrelCraftClient refuses to exist outside a dedicated server, "
	                  "so a listen host takes this branch too)"));
	EndCraft(Controller);
	RefuseCraft(
	    Controller, RecipeId, Attempt, NotSentWord,
	    FString::Printf(TEXT("the craft of %s could not be sent to character-service; nothing was made"),
	                    *RecipeId.ToString()));
}

// Works in two parts. Counting and settling come first and need just the character id, so they
// happen whether or not the player is still here. Telling the player needs both a controller and a
// craft on record, and stops early without either.
void AVandrelGameMode::HandleCraftAnswered(TWeakObjectPtr<APlayerController> WeakController,
                                           const FString& CharacterId, const FVandrelCraftOutcome& Reply)
{
	// Ahead of every early return, so each answer lowers the count raised by SendCraft exactly
	// once.
	CraftState.NoteActAnswered(CharacterId);
	// A copy, because the recipe and attempt are overwritten below with the zone's own record
	// before the result goes to the player.
	FVandrelCraftResult Result = Reply.Result;
	if (Result.Verdict == EVandrelCraftVerdict::Success || Result.Verdict == EVandrelCraftVerdict::Failure)
	{
		++(Result.Verdict == EVandrelCraftVerdict::Success ? CraftState.CraftSuccesses
		                                                   : CraftState.CraftFailures);
		// The mutation id is what the settlement is queued under, so without one nothing is
		// charged. With one, the cost is queued as a negative amount: an attempt costing 25 copper
		// becomes -25, and a cost of 0 queues nothing.
		if (!Result.bHasMutationId)
		{
			if (VandrelZone::SayOnce(SettlementState.bSaidNoMutationId))
			{
				UE_LOG(
				    LogVandrelServer, Warning,
				    TEXT("zone %s: character-service answered a craft with no mutation_id, so it is an image "
				         "from before copper's arcs A and B; no attempt is charged and nothing is settled "
				         "until it is redeployed. Said once."),
				    *RegionText());
			}
		}
		else if (Result.AttemptCostCopper != 0)
		{
			// Charged whether the roll went well or not.
			QueueSettlement(WeakController.Get(), CharacterId, TEXT("craft"), Result.MutationId,
			                -static_cast<int64>(Result.AttemptCostCopper));
		}
	}
	else if (IsKnownCraftWord(Result.Reason))
	{
		VandrelZone::CountWord(CraftState.CraftRefusals, Result.Reason);
	}
	else
	{
		// One shared entry for unfamiliar words, so the refusal counts do not grow a new entry for
		// each word the service might send.
		VandrelZone::CountWord(CraftState.CraftRefusals, UnknownWord);
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: character-service refused a craft with '%s', a word this build does not know; it "
		         "is shown to the player as it came and counted as unknown_to_this_build"),
		    *RegionText(), *Result.Reason.ToString());
	}

	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(WeakController.Get());
	if (Controller == nullptr)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: a craft of %s was answered (HTTP %d) after its player had left; counted, nobody "
		         "to tell"),
		    *RegionText(), *Result.RecipeId.ToString(), Reply.HttpStatus);
		return;
	}
	const FVandrelZoneCraft* Craft = CraftState.FindCraft(Controller);
	if (Craft == nullptr)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: a craft of %s was answered (HTTP %d) with no craft in progress for %s; counted, "
		         "nobody to tell"),
		    *RegionText(), *Result.RecipeId.ToString(), Reply.HttpStatus, *Controller->GetName());
		return;
	}
	// Taken from the zone's record, so the player gets the recipe and attempt number that this
	// zone gave the request, whatever the reply carried.
	Result.RecipeId = Craft->RecipeId;
	Result.Attempt = Craft->Attempt;
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: the craft of %s (attempt %d, key %s) is answered: %s%s"),
	       *RegionText(), *Result.RecipeId.ToString(), Result.Attempt, *Craft->Key,
	       Result.Verdict == EVandrelCraftVerdict::Success   ? TEXT("success")
	       : Result.Verdict == EVandrelCraftVerdict::Failure ? TEXT("failure")
	                                                         : *Result.Reason.ToString(),
	       Reply.bRetried ? TEXT(" (on the retry)") : TEXT(""));
	// Ended before the player is told, so a new request made on hearing the answer does not meet
	// already_crafting. Craft is dead from here on, which is why the log line with its key comes
	// first.
	EndCraft(Controller);
	Controller->ClientCraftAnswered(Result);
	// Every answer, a refusal or a silence included: the craft may have landed.
	RequestBag(Controller);
}

// The common end of each craft that the zone itself turns down, before or during its timer. It
// does not touch the record, so a caller with a running craft ends it first.
void AVandrelGameMode::RefuseCraft(APlayerController* Controller, FName RecipeId, int32 Attempt, FName Word,
                                   const FString& Detail)
{
	VandrelZone::CountWord(CraftState.CraftRefusals, IsKnownCraftWord(Word) ? Word : UnknownWord);
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: craft of %s for %s (attempt %d) refused: %s -- %s"),
	       *RegionText(), *RecipeId.ToString(), *NameOf(Controller), Attempt, *Word.ToString(), *Detail);
	// For any other kind of controller the refusal is still counted and logged, but there is no
	// one to tell.
	if (AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(Controller))
	{
		Game->ClientCraftAnswered(FVandrelCraftResult::Refusal(RecipeId, Attempt, Word, Detail));
	}
}

// Stops a craft that is still timing and answers the player with the caller's reason as the
// refusal word. A reason on neither known list is counted under the unknown word.
void AVandrelGameMode::CancelCraft(APlayerController* Requester, FName Reason)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	const FVandrelZoneCraft* Craft = Controller != nullptr ? CraftState.FindCraft(Controller) : nullptr;
	if (Craft == nullptr)
	{
		UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: cancel craft for %s (%s): nothing in progress"),
		       *RegionText(), *NameOf(Requester), *Reason.ToString());
		return;
	}
	// The record has to stay, because HandleCraftAnswered looks it up to tell the player the
	// outcome. Dropping it here would also let a second craft start while the first is unanswered.
	if (Craft->bSent)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: cancel craft of %s for %s (%s) refused: the POST has left under key %s and its "
		            "answer will arrive"),
		       *RegionText(), *Craft->RecipeId.ToString(), *Controller->GetName(), *Reason.ToString(),
		       *Craft->Key);
		return;
	}
	const FName RecipeId = Craft->RecipeId;
	const int32 Attempt = Craft->Attempt;
	EndCraft(Controller);
	RefuseCraft(Controller, RecipeId, Attempt, Reason,
	            FString::Printf(TEXT("the craft of %s was stopped (%s) before anything was made"),
	                            *RecipeId.ToString(), *Reason.ToString()));
}

// A leaving player's craft: one still timing counts interrupted; its attempts go.
void AVandrelGameMode::ForgetCraftOf(APlayerController* Controller)
{
	// A null controller or one without a craft finds nothing here, and just the attempts are
	// dropped below.
	if (const FVandrelZoneCraft* Craft = CraftState.FindCraft(Controller))
	{
		// Counted directly rather than through RefuseCraft, which would also try to tell the
		// player who is leaving.
		if (!Craft->bSent)
		{
			VandrelZone::CountWord(CraftState.CraftRefusals, InterruptedWord);
			UE_LOG(LogVandrelServer, Log,
			       TEXT("zone %s: the craft of %s (attempt %d) was interrupted by its player leaving %.2f s "
			            "into a %d ms timer; nothing was sent"),
			       *RegionText(), *Craft->RecipeId.ToString(), Craft->Attempt,
			       FPlatformTime::Seconds() - Craft->StartedAt, Craft->CraftTimeMs);
		}
		// A sent craft's answer finds its player gone and is counted and settled.
		EndCraft(Controller);
	}
	CraftState.CraftAttempts.Remove(FVandrelPlayerKey(Controller));
}
