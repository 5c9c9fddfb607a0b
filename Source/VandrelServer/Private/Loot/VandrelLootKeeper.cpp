// The loot keeper's corpses: standing one up at a death, the pump that plans
// and sends what every row owes, a corpse's end and the zone's stop.

#include "VandrelLootKeeper.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelEncounterParticipant.h"
#include "VandrelGameMode.h"
#include "VandrelLoot.h"
#include "VandrelLootClient.h"
#include "VandrelLootRules.h"
#include "VandrelPlayerController.h"
#include "VandrelServerLog.h"
#include "VandrelServiceGlue.h"
#include "VandrelZoneMetrics.h"

namespace
{
// Names of the balance rows, looked up through FindRow at each use rather than kept as values.
const TCHAR* const LifetimeRow = TEXT("loot_corpse_lifetime_seconds");
const TCHAR* const EmptiedRow = TEXT("loot_corpse_emptied_seconds");
const TCHAR* const ReachRow = TEXT("loot_corpse_reach_uu");
// Draws start this long after a body fell, so that the fight's resolution
// has left before them.
constexpr double DrawDelaySeconds = 1.0;
} // namespace

FVandrelLoot::FVandrelLoot(TWeakObjectPtr<AVandrelGameMode> InOwner, FName InRegionId, FSettings InSettings)
    : Owner(InOwner), RegionId(InRegionId), Settings(std::move(InSettings))
{
	for (const FName& Word : VandrelLoot::ZoneReasons())
	{
		Counters.RefusalsByWord.Add(Word, 0);
	}
	for (const FName& Word : VandrelLoot::ServiceReasons())
	{
		Counters.RefusalsByWord.Add(Word, 0);
	}
}

UVandrelContentClient* FVandrelLoot::GetContent() const
{
	const AVandrelGameMode* GameMode = Owner.Get();
	return GameMode != nullptr ? GameMode->GetContentClient() : nullptr;
}

// False covers both a missing content client and a missing row, so callers need a single fallback
// for the two.
bool FVandrelLoot::FindRow(const TCHAR* Key, double& OutValue) const
{
	const UVandrelContentClient* Content = GetContent();
	return Content != nullptr && Content->FindBalanceNumber(FName(Key), OutValue);
}

// Any missing link on the way from the game mode to its game instance ends in null, which callers
// have to expect.
UVandrelLootClient* FVandrelLoot::GetLootClient() const
{
	const AVandrelGameMode* GameMode = Owner.Get();
	const UWorld* World = GameMode != nullptr ? GameMode->GetWorld() : nullptr;
	UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
	return UGameInstance::GetSubsystem<UVandrelLootClient>(GameInstance);
}

FString FVandrelLoot::WhyNotSent(bool bTake) const
{
	const UVandrelLootClient* Loot = GetLootClient();
	return Loot != nullptr
	           ? Loot->DescribeWhyNotSent(bTake)
	           : FString(TEXT("this process has no loot client (a listen host takes this branch too)"));
}

// The checks run from content to participants to services, and the first that fails picks the one
// NotKept counter: a death with neither a table nor a participant counts only as
// NotKeptNoLootTables. A null creature and a refusal by the ledger raise no counter. On false no
// record is held and the body has not been touched.
bool FVandrelLoot::StandUpCorpse(AVandrelCreature* Creature, const FString& EncounterId,
                                 const TArray<FVandrelEncounterParticipant>& Participants,
                                 bool bResolutionSent)
{
	if (Creature == nullptr)
	{
		return false;
	}
	const FName CreatureId = Creature->GetCreatureId();
	const FString CreatureText = CreatureId.ToString();
	double Lifetime = 0.0;
	// Written as a negated comparison so that a NaN lifetime is turned away along with zero and
	// negative ones.
	if (!FindRow(LifetimeRow, Lifetime) || !(Lifetime > 0.0))
	{
		++Counters.NotKeptNoLifetimeRow;
		if (!bWarnedNoLifetimeRow)
		{
			bWarnedNoLifetimeRow = true;
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: the bundle carries no positive balance_config row %s, so no death here draws "
			         "loot or leaves a corpse until it does; every body goes after the network linger as "
			         "before arc 2"),
			    *RegionText(), LifetimeRow);
		}
		return false;
	}

	const UVandrelContentClient* Content = GetContent();
	const int32 Version = Content != nullptr ? Content->GetContentVersion() : 0;
	TArray<TPair<FName, int32>> Tables;
	FVandrelCreatureDefinition Definition;
	if (Content != nullptr && Content->FindCreature(CreatureId, Definition))
	{
		for (const FName& TableId : Definition.LootTableIds)
		{
			int32 Rolls = 0;
			// A table without a positive rolls count is skipped and the creature's other tables
			// still draw. The warning is kept per table, so a second creature naming the same
			// table stays silent.
			if (Content->FindLootTableRolls(TableId, Rolls) && Rolls > 0)
			{
				Tables.Add(TPair<FName, int32>(TableId, Rolls));
				continue;
			}
			if (!TablesWarnedNoRolls.Contains(TableId))
			{
				TablesWarnedNoRolls.Add(TableId);
				UE_LOG(LogVandrelServer, Warning,
				       TEXT("zone %s: creature %s names loot table %s, which content version %d does not "
				            "publish with a rolls count; nothing is drawn against it"),
				       *RegionText(), *CreatureText, *TableId.ToString(), Version);
			}
		}
	}
	// Also reached when there is no content client or the creature is not in the content; without
	// a client the version in the message is 0.
	if (Tables.IsEmpty())
	{
		++Counters.NotKeptNoLootTables;
		if (!CreaturesWarnedNoTable.Contains(CreatureId))
		{
			CreaturesWarnedNoTable.Add(CreatureId);
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: creature %s has no published loot table in content version %d, so its "
			            "deaths draw nothing and leave no corpse"),
			       *RegionText(), *CreatureText, Version);
		}
		return false;
	}

	TArray<FString> Ids;
	for (const FVandrelEncounterParticipant& Each : Participants)
	{
		if (Each.bLootEligible && !Each.CharacterId.IsEmpty())
		{
			// Lowered before the duplicate check, so that one character listed twice in different
			// case gets one set of rolls, not two.
			const FString Id = Each.CharacterId.ToLower();
			if (!Ids.Contains(Id))
			{
				Ids.Add(Id);
			}
		}
	}
	if (Ids.IsEmpty())
	{
		++Counters.NotKeptNoParticipant;
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: creature %s died with no eligible participant; no loot is drawn and the body "
		            "goes"),
		       *RegionText(), *CreatureText);
		return false;
	}
	// Tested only after an eligible participant was found, so this counter holds just the deaths
	// that would otherwise have owed loot.
	if (!bResolutionSent)
	{
		++Counters.NotKeptNotResolved;
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: creature %s died and its resolution was not sent, so economy-service would "
		            "refuse every draw; no corpse is kept"),
		       *RegionText(), *CreatureText);
		return false;
	}
	const UVandrelLootClient* Loot = GetLootClient();
	if (Loot == nullptr || !Loot->CanReachEconomy())
	{
		++Counters.NotKeptNotSent;
		if (!bWarnedNoLootClient)
		{
			bWarnedNoLootClient = true;
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: no draw can leave this process -- %s -- so no death here leaves a corpse "
			            "until one can; counted on vandrel_zone_corpses_not_kept_total{reason=\"not_sent\"}"),
			       *RegionText(), *WhyNotSent(false));
		}
		return false;
	}

	const FVector Location =
	    Creature->GetRootComponent() != nullptr ? Creature->GetActorLocation() : FVector::ZeroVector;
	// The key maker runs once for each row, giving every roll its own idempotency key. The record
	// pointer is used only for the log below, before anything else can be added.
	const FVandrelCorpse* Record =
	    Corpses.Add(EncounterId, CreatureId, Creature->GetDisplayName(), Location, FPlatformTime::Seconds(),
	                Lifetime, Ids, Tables, [] { return VandrelNet::NewIdempotencyKey(); });
	// Participants, tables and roll counts were checked above, so what is left for the ledger to
	// refuse is the encounter id.
	if (Record == nullptr)
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: creature %s died under encounter %s, which the ledger already holds; no second "
		            "corpse is kept"),
		       *RegionText(), *CreatureText, *EncounterId);
		return false;
	}
	// Held weakly: the entry does not keep the creature alive, and EndCorpse copes with one that
	// is already destroyed. Written in lower case, as EndCorpse looks it up.
	BodiesByEncounter.Add(EncounterId.ToLower(), TWeakObjectPtr<AActor>(Creature));
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT("zone %s: creature %s left a corpse (encounter %s) for %.0f s: %d participant(s), %d table(s), "
	         "%d roll(s) to draw from the next pump"),
	    *RegionText(), *CreatureText, *EncounterId, Lifetime, Ids.Num(), Tables.Num(), Record->Rows.Num());
	return true;
}

// A row of 0 is valid and lets an emptied corpse go in the plan that finds it empty; only a
// missing or negative row falls back to the network linger. The warning waits until a corpse is
// held, since before that the value affects nothing.
double FVandrelLoot::EmptiedSeconds()
{
	double Seconds = 0.0;
	if (FindRow(EmptiedRow, Seconds) && Seconds >= 0.0)
	{
		return Seconds;
	}
	if (!bWarnedNoEmptiedRow && Corpses.Num() > 0)
	{
		bWarnedNoEmptiedRow = true;
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: the bundle carries no balance_config row %s, so an emptied corpse goes after the "
		         "%.0f s network linger until it does"),
		    *RegionText(), EmptiedRow, Settings.NetworkLingerSeconds);
	}
	return Settings.NetworkLingerSeconds;
}

// The order matters: dispatching marks ended corpses gone, so one whose rows owe nothing is pruned
// in the same pump. The two side maps are swept only when a record was removed.
void FVandrelLoot::Pump()
{
	const double Emptied = EmptiedSeconds();
	DispatchWork(Corpses.PlanWork(FPlatformTime::Seconds(), Emptied, DrawDelaySeconds));
	if (Corpses.PruneSettled() == 0)
	{
		return;
	}
	for (auto It = BodiesByEncounter.CreateIterator(); It; ++It)
	{
		if (Corpses.FindByEncounter(It.Key()) == nullptr)
		{
			It.RemoveCurrent();
		}
	}
	// A taker entry lives as long as some row still carries its take key, including rows of gone
	// corpses whose service work is unfinished.
	for (auto It = TakersByKey.CreateIterator(); It; ++It)
	{
		bool bHeld = false;
		for (const FVandrelCorpse& Record : Corpses.GetCorpses())
		{
			for (const FVandrelCorpseRow& Row : Record.Rows)
			{
				bHeld = bHeld ||
				        (!Row.TakeKey.IsEmpty() && Row.TakeKey.Equals(It.Key(), ESearchCase::IgnoreCase));
			}
		}
		if (!bHeld)
		{
			It.RemoveCurrent();
		}
	}
}

// Work names its corpse by encounter id, so each item finds its record afresh and is dropped when
// the record is no longer held.
void FVandrelLoot::DispatchWork(const TArray<FVandrelLootWork>& Work)
{
	for (const FVandrelLootWork& Item : Work)
	{
		FVandrelCorpse* Record = Corpses.FindByEncounter(Item.EncounterId);
		if (Record == nullptr)
		{
			continue;
		}
		switch (Item.Kind)
		{
		case EVandrelLootWorkKind::Draw:
			SendDraw(*Record, Item.RowIndex);
			break;
		case EVandrelLootWorkKind::Link:
			SendLink(*Record, Item.RowIndex);
			break;
		case EVandrelLootWorkKind::Forfeit:
			SendForfeit(*Record, Item.RowIndex);
			break;
		case EVandrelLootWorkKind::Retake:
			RetakeBeforeForfeit(*Record, Item.RowIndex);
			break;
		case EVandrelLootWorkKind::EndCorpse:
			EndCorpse(*Record);
			break;
		}
	}
}

namespace
{
// Any reason other than the first two is counted as a shutdown.
void CountEnd(FVandrelLootCounters& Counters, const FString& Reason)
{
	if (Reason == TEXT("emptied"))
	{
		++Counters.EndsEmptied;
	}
	else if (Reason == TEXT("expired"))
	{
		++Counters.EndsExpired;
	}
	else
	{
		++Counters.EndsShutdown;
	}
}
} // namespace

// Ends the body, not the record: the record stays in the ledger until its rows owe nothing, so
// links, forfeits and re-takes go on after the corpse has disappeared. The check on bGone keeps an
// end from being counted twice.
void FVandrelLoot::EndCorpse(FVandrelCorpse& Record)
{
	if (Record.bGone)
	{
		return;
	}
	Record.bGone = true;
	CountEnd(Counters, Record.EndReason);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: the corpse of %s (encounter %s) goes, %s, after %.0f s; %d roll(s) still owe a "
	            "service"),
	       *RegionText(), *Record.CreatureId.ToString(), *Record.EncounterId, *Record.EndReason,
	       FPlatformTime::Seconds() - Record.StoodUpAt, Record.CountRowsOwingService());
	if (const TWeakObjectPtr<AActor>* Body = BodiesByEncounter.Find(Record.EncounterId.ToLower()))
	{
		// The actor may already have been destroyed by something else; the end is counted either
		// way.
		if (AActor* Actor = Body->Get())
		{
			Actor->Destroy();
		}
	}
}

// Does in one pass what later pumps would have spread out, as none may follow: closes every
// record, plans once, sends what is owed and returns how many requests left.
int32 FVandrelLoot::EndAllCorpses()
{
	const double Now = FPlatformTime::Seconds();
	const int32 Closed = Corpses.CloseAll(Now);
	const UVandrelLootClient* Loot = GetLootClient();
	const int64 Before = Loot != nullptr ? Loot->RequestsInFlight : 0;
	// Uses the same Now as CloseAll, so every closed record expires within this plan. That also
	// means no draws are planned, and the emptied linger of 0 passed here never comes into play.
	TArray<FVandrelLootWork> Work = Corpses.PlanWork(Now, 0.0, DrawDelaySeconds);
	TArray<FVandrelLootWork> Owed;
	for (const FVandrelLootWork& Item : Work)
	{
		// Ends are settled here instead of through EndCorpse: they are counted and marked gone,
		// but no actor is destroyed and no line is logged for each.
		if (Item.Kind != EVandrelLootWorkKind::EndCorpse)
		{
			Owed.Add(Item);
			continue;
		}
		// The world is going: the bodies go with it.
		if (FVandrelCorpse* Record = Corpses.FindByEncounter(Item.EncounterId);
		    Record != nullptr && !Record->bGone)
		{
			Record->bGone = true;
			CountEnd(Counters, Record->EndReason);
		}
	}
	DispatchWork(Owed);
	// Measured as the rise of the client's in-flight count over the dispatch: 2 before and 7 after
	// gives 5 sent. It can be lower than the number owed, and without a client it is 0.
	const int64 Sent = Loot != nullptr ? Loot->RequestsInFlight - Before : 0;
	if (Closed > 0)
	{
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT("zone %s: %d corpse(s) closed at shutdown: %d forfeit(s), re-take(s) and link(s) owed, %lld "
		         "sent"),
		    *RegionText(), Closed, Owed.Num(), Sent);
	}
	return static_cast<int32>(Sent);
}

// Only the attempts kept under the controller go. Corpse rows belong to a character id, so what a
// leaving player is owed stays until its corpse ends.
void FVandrelLoot::ForgetController(APlayerController* Controller)
{
	if (!AttemptsByController.IsEmpty())
	{
		AttemptsByController.Remove(FVandrelPlayerKey(Controller));
	}
}

// Looks through gone corpses too, since a take can still be on the wire after the body went.
int32 FVandrelLoot::CountTakesInFlight(const FString& CharacterId) const
{
	int32 Taking = 0;
	for (const FVandrelCorpse& Record : Corpses.GetCorpses())
	{
		for (const FVandrelCorpseRow& Row : Record.Rows)
		{
			Taking += Row.Stage == EVandrelCorpseRowStage::Taking &&
			                  Row.CharacterId.Equals(CharacterId, ESearchCase::IgnoreCase)
			              ? 1
			              : 0;
		}
	}
	return Taking;
}

// A row that cannot be read is written as 0, whatever the lookup left in the variable. For the
// emptied row this differs from what the pump uses, which is the network linger.
void FVandrelLoot::WriteRowMetrics(FString& Page, const FString& Region) const
{
	double Lifetime = 0.0;
	double Reach = 0.0;
	double Emptied = 0.0;
	if (!FindRow(LifetimeRow, Lifetime))
	{
		Lifetime = 0.0;
	}
	if (!FindRow(ReachRow, Reach))
	{
		Reach = 0.0;
	}
	if (!FindRow(EmptiedRow, Emptied))
	{
		Emptied = 0.0;
	}
	VandrelLoot::WriteMetrics(Page, Region, Counters, Corpses, Lifetime, Reach, Emptied);
}
