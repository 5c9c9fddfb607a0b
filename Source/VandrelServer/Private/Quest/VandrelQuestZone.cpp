/*
 * Reports players' arrivals at the map's explore points to character-service, and asks for a
 * journal again when a report, kill or bag change may have moved a quest on. ReadExplorePoints
 * must fill the table of points before RunExplorePass can match anything. Each pass has
 * ReachedExplores mark keys in the player's ledger, then ReportExploreStep sends them or takes the
 * marks back; HandleExploreAnswered settles the same ledger later. Kills go through NoteKill and
 * then CreditKill, which shares the quest-target filter and its counters with NoteBagMove.
 */
#include "VandrelQuestZone.h"

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "HAL/PlatformTime.h"
#include "VandrelBagMoves.h"
#include "VandrelContentClient.h"
#include "VandrelEncounterParticipant.h"
#include "VandrelExploreTags.h"
#include "VandrelGameMode.h"
#include "VandrelJournalClient.h"
#include "VandrelLootRules.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestActAnswer.h"
#include "VandrelQuestStepTargets.h"
#include "VandrelReach.h"
#include "VandrelServerLog.h"
#include "VandrelZoneMetrics.h"

#include <cmath>
#include <utility>

using namespace VandrelZoneMetrics;

namespace
{
// Falls back to the world origin when the actor or its root component is missing, so the result
// alone does not tell a failure from a real place at the origin.
FVector RootOf(const AActor* Actor)
{
	const USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
	return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

FString Where(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}

// Keys the ledgers. The engine keeps this id unique among live objects only, so a ledger must not
// long outlive its controller; ForgetPlayersNotIn prunes them on each full pass. Controller must
// not be null.
int32 PlayerIdOf(const UObject* Controller)
{
	return static_cast<int32>(Controller->GetUniqueID());
}

// These words are both the keys of ReportCounts and the result labels on the metrics page, so
// changing one renames a published series.
const FName Advanced(TEXT("advanced"));
const FName Already(TEXT("already"));
const FName Refused(TEXT("refused"));
const FName Unanswered(TEXT("unanswered"));
const FName NotSent(TEXT("not_sent"));
} // namespace

const TArray<FName>& FVandrelQuestZone::ReportResults()
{
	static const TArray<FName> Words = {Advanced, Already, Refused, Unanswered, NotSent};
	return Words;
}

FVandrelQuestZone::FVandrelQuestZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
                                     FAskAgain InJournalReread)
    : GameMode(InGameMode), RegionId(InRegionId), JournalReread(std::move(InJournalReread))
{
	for (const FName& Word : ReportResults())
	{
		ReportCounts.Add(Word, 0);
	}
}

FVandrelQuestZone::~FVandrelQuestZone() = default;

void FVandrelQuestZone::ReadExplorePoints(UWorld* World)
{
	// Starting from an empty table lets a second call read the map afresh; otherwise each slug
	// would meet its own earlier entry and be dropped as a duplicate.
	ExplorePoints.Empty();
	PointsUnreadable = 0;
	if (World != nullptr)
	{
		for (TActorIterator<AActor> It(World); It; ++It)
		{
			const AActor* Actor = *It;
			if (Actor == nullptr)
			{
				continue;
			}
			FName Slug;
			double Reach = 0.0;
			FString Reason;
			if (!VandrelQuest::ParseExploreTags(Actor->Tags, Slug, Reach, Reason))
			{
				// A failed parse with no reason is an actor passed over silently; only one that
				// gives a reason is counted and logged.
				if (!Reason.IsEmpty())
				{
					++PointsUnreadable;
					UE_LOG(LogVandrelServer, Warning,
					       TEXT("zone %s: %s is tagged as an explore point and is never reported from: %s"),
					       *RegionText(), *Actor->GetName(), *Reason);
				}
				continue;
			}
			// The first actor the iterator yields keeps the slug. Later ones are counted with the
			// unreadable points, so two actors tagged with one slug give one point read and one
			// unreadable.
			if (const FVandrelExplorePoint* First = ExplorePoints.Find(Slug))
			{
				++PointsUnreadable;
				UE_LOG(LogVandrelServer, Warning,
				       TEXT("zone %s: a second explore point %s (%s) is ignored; the first stands at %s"),
				       *RegionText(), *Slug.ToString(), *Actor->GetName(), *Where(First->Location));
				continue;
			}
			FVandrelExplorePoint Point;
			Point.Location = RootOf(Actor);
			Point.Reach = Reach;
			ExplorePoints.Add(Slug, Point);
			UE_LOG(LogVandrelServer, Log, TEXT("zone %s: explore point %s at %s, reach %.0f uu"),
			       *RegionText(), *Slug.ToString(), *Where(Point.Location), Reach);
		}
	}
	PointsRead = ExplorePoints.Num();
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: %d explore point(s) read, %d unreadable"), *RegionText(),
	       PointsRead, PointsUnreadable);
}

void FVandrelQuestZone::RunExplorePass()
{
	AVandrelGameMode* Owner = GameMode.Get();
	UWorld* World = Owner != nullptr ? Owner->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return;
	}
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(World->GetGameInstance());
	TSet<int32> Seen;
	TSet<FName> MissingThisPass;
	// The controllers are gathered first, as weak pointers, so no world iterator is held open
	// while reports go out, and a controller that dies meanwhile is skipped below.
	TArray<TWeakObjectPtr<AVandrelPlayerController>> Players;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		Players.Add(Cast<AVandrelPlayerController>(It->Get()));
	}
	for (const TWeakObjectPtr<AVandrelPlayerController>& Weak : Players)
	{
		AVandrelPlayerController* Controller = Weak.Get();
		const AVandrelPlayerState* State =
		    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
		const APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
		if (State == nullptr || State->GetCharacterId().IsEmpty() || Pawn == nullptr)
		{
			continue;
		}
		const FVandrelJournalSnapshot Journal = State->GetJournal();
		if (Journal.Quests.IsEmpty())
		{
			continue;
		}
		const int32 PlayerId = PlayerIdOf(Controller);
		// Only a player with a character id, a pawn and a non-empty journal gets this far. Anyone
		// else is absent from Seen and loses the ledger at the end of this pass, even while still
		// connected.
		Seen.Add(PlayerId);
		TSet<FName> Missing;
		const TArray<FVandrelDueExplore> Reached = ReachedExplores(PlayerId, Journal, RootOf(Pawn), Missing);
		// ReachedExplores returns bare slugs, so the due steps are walked again to find the quest
		// behind each one. A step of another region's quest is expected to have no point here and
		// is left out of both the warning and the gauge.
		if (!Missing.IsEmpty())
		{
			for (const FVandrelDueExplore& Due : VandrelQuest::DueExplores(Journal))
			{
				FVandrelQuestDefinition Quest;
				if (!Missing.Contains(Due.Slug) || Content == nullptr ||
				    !Content->FindQuest(Due.QuestId, Quest) || Quest.RegionId != RegionId)
				{
					continue;
				}
				// Added before the said-once check, so the gauge keeps counting the slug on each
				// pass after its warning has gone quiet.
				MissingThisPass.Add(Due.Slug);
				if (!SlugsSaidMissing.Contains(Due.Slug))
				{
					SlugsSaidMissing.Add(Due.Slug);
					UE_LOG(LogVandrelServer, Warning,
					       TEXT("zone %s: %s step %d names explore point %s, which this map does not carry, "
					            "so nobody here can reach it. Said once; counted on "
					            "vandrel_zone_explore_steps_without_point."),
					       *RegionText(), *Due.QuestId.ToString(), Due.StepNo, *Due.Slug.ToString());
				}
			}
		}
		const FString CharacterId = State->GetCharacterId();
		for (const FVandrelDueExplore& Due : Reached)
		{
			ReportExploreStep(Controller, CharacterId, Due);
		}
	}
	// Counts distinct slugs: three players who all face the same missing point add 1, not 3.
	StepsWithoutPoint = MissingThisPass.Num();
	ForgetPlayersNotIn(Seen);
	const double Now = FPlatformTime::Seconds();
	for (auto It = BookedKills.CreateIterator(); It; ++It)
	{
		// Clears kills whose answer never came. One booked at 1000.0 is still kept at exactly
		// 1120.0 and goes at the first pass after that.
		if (Now - It->Value.BookedAt > BookedKillLifetimeSeconds)
		{
			It.RemoveCurrent();
		}
	}
}

TArray<FVandrelDueExplore> FVandrelQuestZone::ReachedExplores(int32 PlayerId,
                                                              const FVandrelJournalSnapshot& Journal,
                                                              const FVector& Location,
                                                              TSet<FName>& OutMissing)
{
	// This is a reference into the map, so nothing may add to Ledgers while it is in use; due
	// steps are therefore returned to the caller and not sent from inside the loop.
	FVandrelExploreLedger& Ledger = Ledgers.FindOrAdd(PlayerId);
	const double Now = FPlatformTime::Seconds();
	TArray<FVandrelDueExplore> Report;
	TSet<FString> ReachedNow;
	for (const FVandrelDueExplore& Due : VandrelQuest::DueExplores(Journal))
	{
		const FVandrelExplorePoint* Point = ExplorePoints.Find(Due.Slug);
		if (Point == nullptr)
		{
			OutMissing.Add(Due.Slug);
			continue;
		}
		if (!VandrelReach::IsWithinSquared(Point->Location, Location, Point->Reach))
		{
			continue;
		}
		const FString Key = VandrelQuest::ExploreLedgerKey(Due.CharacterQuestId, Due.StepNo);
		// Noted before any of the skips below, because the clean-up at the end takes a key missing
		// from ReachedNow to mean that the player has left the point.
		ReachedNow.Add(Key);
		if (Ledger.Inside.Contains(Key) || Ledger.InFlight.Contains(Key))
		{
			continue;
		}
		const FVandrelExploreLedger::FRetry* Retry = Ledger.Retries.Find(Key);
		// The key stays out of Inside while it waits, so a player who stands still is reported
		// once the delay ends. A failure at 10.0 with a 1 s delay skips the pass at 10.5 and lets
		// one at 11.0 through.
		if (Retry != nullptr && Now < Retry->NotBefore)
		{
			continue;
		}
		// Marked before the report is sent: Inside stops a second report during the same stay,
		// InFlight stops one while the answer is pending. ReportExploreStep undoes both if nothing
		// leaves.
		Ledger.Inside.Add(Key);
		Ledger.InFlight.Add(Key);
		Report.Add(Due);
	}
	// Leaving a point forgets its key, so coming back counts as a new arrival. A key still on the
	// wire is kept until it is answered, and a later pass then drops it if the player is still
	// away.
	for (auto It = Ledger.Inside.CreateIterator(); It; ++It)
	{
		if (!ReachedNow.Contains(*It) && !Ledger.InFlight.Contains(*It))
		{
			It.RemoveCurrent();
		}
	}
	return Report;
}

FString FVandrelQuestZone::SendKeyFor(const FString& Key) const
{
	// Refusals are held by key and not in the player's ledger, so the count survives a dropped
	// ledger and the suffix never goes back to an earlier number.
	const int32* Refusals = KeyRefusals.Find(Key);
	if (Refusals == nullptr || *Refusals <= 0)
	{
		return Key;
	}
	// A key "explore:A:2" refused twice goes out as "explore:A:2:r2". An empty result tells
	// ReportExploreStep not to send.
	const FString Sent = FString::Printf(TEXT("%s:r%d"), *Key, *Refusals);
	// The service's bound on keys; past it the report is not sent.
	return Sent.Len() <= 128 ? Sent : FString();
}

void FVandrelQuestZone::BackOff(int32 PlayerId, const FString& Key)
{
	// Looks the ledger up without creating it, so a late answer for a player already forgotten
	// leaves no new entry behind.
	if (FVandrelExploreLedger* Ledger = Ledgers.Find(PlayerId))
	{
		FVandrelExploreLedger::FRetry& Retry = Ledger->Retries.FindOrAdd(Key);
		++Retry.Tries;
		Retry.NotBefore = FPlatformTime::Seconds() + VandrelLoot::RetryDelaySeconds(Retry.Tries);
	}
}

// Expects a key that ReachedExplores has just marked, and a live controller. Ledger entries use
// the plain key throughout; only the service sees the suffixed one.
void FVandrelQuestZone::ReportExploreStep(AVandrelPlayerController* Controller, const FString& CharacterId,
                                          const FVandrelDueExplore& Due)
{
	AVandrelGameMode* Owner = GameMode.Get();
	UWorld* World = Owner != nullptr ? Owner->GetWorld() : nullptr;
	UVandrelJournalClient* Journals =
	    World != nullptr ? UGameInstance::GetSubsystem<UVandrelJournalClient>(World->GetGameInstance())
	                     : nullptr;
	const FString Key = VandrelQuest::ExploreLedgerKey(Due.CharacterQuestId, Due.StepNo);
	const FString SentKey = SendKeyFor(Key);
	const int32 PlayerId = PlayerIdOf(Controller);

	FReportState State;
	// AsShared requires the keeper to be owned by a shared pointer already. It is stored weakly
	// here, so a pending request does not prolong the keeper's life.
	State.Keeper = AsShared();
	State.Controller = Controller;
	State.PlayerId = PlayerId;
	State.Key = Key;
	State.SentKey = SentKey;
	State.Due = Due;
	State.CharacterId = CharacterId;
	const bool bSent = Journals != nullptr && !SentKey.IsEmpty() &&
	                   Journals->ReportExplore(CharacterId, Due.QuestId, Due.StepNo, Due.Slug, SentKey,
	                                           FVandrelQuestActComplete::CreateLambda(
	                                               [State](const FVandrelQuestActAnswer& Answer)
	                                               { HandleExploreAnswered(State, Answer); }));
	if (bSent)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s stands within %s's reach; step %d of %s reported under %s"),
		       *RegionText(), *CharacterId, *Due.Slug.ToString(), Due.StepNo, *Due.QuestId.ToString(),
		       *SentKey);
		return;
	}
	// Both marks go, so the player need not leave and come back; the back-off set next is then all
	// that holds the retry.
	if (FVandrelExploreLedger* Ledger = Ledgers.Find(PlayerId))
	{
		Ledger->InFlight.Remove(Key);
		Ledger->Inside.Remove(Key);
	}
	BackOff(PlayerId, Key);
	++ReportCounts.FindOrAdd(NotSent);
	// The order of the cases matters: DescribeWhyNotSent can be called only once Journals is known
	// to exist.
	const FString Why =
	    Journals == nullptr
	        ? FString(TEXT("this process has no journal client (a build or configuration fault)"))
	    : SentKey.IsEmpty() ? FString(TEXT("its key would be longer than the 128 characters a key may have"))
	                        : Journals->DescribeWhyNotSent(CharacterId);
	// Read before the key is added, otherwise the first failure would already look like a repeat
	// and be logged at Verbose.
	const bool bFirst = !KeysSaidFailing.Contains(Key);
	KeysSaidFailing.Add(Key);
	if (bFirst)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the report that character %s reached %s was not sent -- %s"), *RegionText(),
		       *CharacterId, *Due.Slug.ToString(), *Why);
	}
	else
	{
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: the report that character %s reached %s was not sent -- %s"), *RegionText(),
		       *CharacterId, *Due.Slug.ToString(), *Why);
	}
}

void FVandrelQuestZone::HandleExploreAnswered(const FReportState& State, const FVandrelQuestActAnswer& Answer)
{
	// The pinned pointer keeps the keeper alive to the end of this function, including through the
	// JournalReread call.
	const TSharedPtr<FVandrelQuestZone> Keeper = State.Keeper.Pin();
	if (!Keeper)
	{
		return;
	}
	const bool bWritten = Answer.bWritten;
	const bool bFinal = !bWritten && Answer.Verdict == EVandrelWriteVerdict::Final;
	// Whatever is neither written nor final counts as unanswered and may be sent again. A refusal
	// keeps its key in Inside, so a player who stays put does not repeat it every pass.
	const bool bRepeat = !bWritten && !bFinal;
	Keeper->SettleExploreKey(State.PlayerId, State.Key, bRepeat);
	const FName Result = bWritten ? (Answer.bAdvanced ? Advanced : Already) : bFinal ? Refused : Unanswered;
	++Keeper->ReportCounts.FindOrAdd(Result);
	const FVandrelDueExplore& Due = State.Due;
	if (bWritten)
	{
		if (FVandrelExploreLedger* Ledger = Keeper->Ledgers.Find(State.PlayerId))
		{
			// Success resets the back-off; a refusal leaves any earlier entry in place.
			Ledger->Retries.Remove(State.Key);
		}
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s reached %s, step %d of %s, under key %s: %s%s"),
		       *Keeper->RegionText(), *State.CharacterId, *Due.Slug.ToString(), Due.StepNo,
		       *Due.QuestId.ToString(), *State.SentKey,
		       Answer.bAdvanced ? TEXT("marked") : TEXT("already marked"),
		       Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
	}
	else
	{
		if (bFinal)
		{
			// The next report of this step is a new question to the service.
			++Keeper->KeyRefusals.FindOrAdd(State.Key);
		}
		else
		{
			Keeper->BackOff(State.PlayerId, State.Key);
		}
		const FString Line = FString::Printf(
		    TEXT("zone %s: the report that character %s reached %s (step %d of %s, key %s) was %s: %s -- %s"),
		    *Keeper->RegionText(), *State.CharacterId, *Due.Slug.ToString(), Due.StepNo,
		    *Due.QuestId.ToString(), *State.SentKey, *Result.ToString(), *Answer.Reason.ToString(),
		    *Answer.Sentence);
		// A refusal is logged at Warning each time and is not added to KeysSaidFailing, so a later
		// unanswered report of the same step still gets its own first warning.
		const bool bFirst = bFinal || !Keeper->KeysSaidFailing.Contains(State.Key);
		if (!bFinal)
		{
			Keeper->KeysSaidFailing.Add(State.Key);
		}
		if (bFirst)
		{
			UE_LOG(LogVandrelServer, Warning, TEXT("%s"), *Line);
		}
		else
		{
			UE_LOG(LogVandrelServer, Verbose, TEXT("%s"), *Line);
		}
	}
	// The journal is asked for after any answer, refused and unanswered ones included, provided
	// the controller still exists.
	AVandrelPlayerController* Controller = State.Controller.Get();
	if (Controller != nullptr && Keeper->JournalReread)
	{
		Keeper->JournalReread(Controller);
	}
}

void FVandrelQuestZone::SettleExploreKey(int32 PlayerId, const FString& Key, bool bRepeat)
{
	FVandrelExploreLedger* Ledger = Ledgers.Find(PlayerId);
	if (Ledger == nullptr)
	{
		return;
	}
	Ledger->InFlight.Remove(Key);
	if (bRepeat)
	{
		// With Inside cleared, the next pass sees a player who is still there as newly arrived,
		// subject to the back-off.
		Ledger->Inside.Remove(Key);
	}
}

void FVandrelQuestZone::ForgetPlayersNotIn(const TSet<int32>& Seen)
{
	for (auto It = Ledgers.CreateIterator(); It; ++It)
	{
		if (!Seen.Contains(It->Key))
		{
			It.RemoveCurrent();
		}
	}
}

int32 FVandrelQuestZone::CountInFlight() const
{
	int32 Count = 0;
	for (const auto& [Id, Ledger] : Ledgers)
	{
		Count += Ledger.InFlight.Num();
	}
	return Count;
}

int64 FVandrelQuestZone::GetReportCount(FName Result) const
{
	const int64* Found = ReportCounts.Find(Result);
	return Found != nullptr ? *Found : 0;
}

int64 FVandrelQuestZone::GetRefreshCount(const FString& Key) const
{
	const int64* Found = RefreshCounts.Find(Key);
	return Found != nullptr ? *Found : 0;
}

void FVandrelQuestZone::WriteMetrics(FString& Page, const FString& Region) const
{
	Family(Page, TEXT("vandrel_zone_explore_points"), TEXT("gauge"),
	       TEXT("Points in this zone's map tagged explore:<slug> with a readable explore_reach_uu, read at "
	            "start."));
	Sample(Page, TEXT("vandrel_zone_explore_points"), Region, FString(), Whole(PointsRead));
	Family(
	    Page, TEXT("vandrel_zone_explore_points_unreadable"), TEXT("gauge"),
	    TEXT("Points tagged explore:<slug> whose slug or reach the zone could not read, and so never reports "
	         "from."));
	Sample(Page, TEXT("vandrel_zone_explore_points_unreadable"), Region, FString(), Whole(PointsUnreadable));
	Family(Page, TEXT("vandrel_zone_explore_steps_without_point"), TEXT("gauge"),
	       TEXT("Explore steps of this region's quests, in front of a player here at the last pass, whose "
	            "slug no "
	            "point in the map carries."));
	Sample(Page, TEXT("vandrel_zone_explore_steps_without_point"), Region, FString(),
	       Whole(StepsWithoutPoint));
	Family(Page, TEXT("vandrel_zone_explore_reports_total"), TEXT("counter"),
	       TEXT("Explore steps this zone reported to character-service, by what came of each; not_sent never "
	            "left "
	            "this process."));
	// Walks the fixed list of words and not the map, which keeps the order stable and shows
	// results that are still at 0.
	for (const FName& Word : ReportResults())
	{
		Sample(Page, TEXT("vandrel_zone_explore_reports_total"), Region,
		       Label(TEXT("result"), Word.ToString()), Count(GetReportCount(Word)));
	}
	Family(
	    Page, TEXT("vandrel_zone_journal_refreshes_total"), TEXT("counter"),
	    TEXT("Journal re-reads decided by the quest-progress filter after a bag read or a recorded kill, by "
	         "cause and decision."));
	for (const TCHAR* Cause : {TEXT("bag"), TEXT("kill")})
	{
		for (const TCHAR* Decision : {TEXT("refreshed"), TEXT("skipped")})
		{
			// The key is built as "cause:decision", exactly as CountRefresh builds it; if the two
			// formats differ, this series reads 0.
			Sample(Page, TEXT("vandrel_zone_journal_refreshes_total"), Region,
			       Label(TEXT("cause"), Cause) + Label(TEXT("decision"), Decision),
			       Count(GetRefreshCount(FString::Printf(TEXT("%s:%s"), Cause, Decision))));
		}
	}
}

void FVandrelQuestZone::NoteKill(const FString& EncounterId, FName CreatureId,
                                 const TArray<FVandrelEncounterParticipant>& Participants)
{
	const double Now = FPlatformTime::Seconds();
	TArray<FString> Credited;
	// Damage 0.5 rounds to 1 and earns credit; 0.4 rounds to 0 and does not.
	for (const FVandrelEncounterParticipant& Each : Participants)
	{
		// The rounding that gives ecosystem-service each damage_dealt: a hitter
		// it hears of with 0 is never credited.
		if (!Each.CharacterId.IsEmpty() && std::floor(Each.DamageDealt + 0.5f) >= 1.0f)
		{
			Credited.Add(Each.CharacterId);
		}
	}
	if (EncounterId.IsEmpty() || Credited.IsEmpty())
	{
		return;
	}
	FVandrelBookedKill& Kill = BookedKills.FindOrAdd(EncounterId);
	Kill.CreatureId = CreatureId;
	Kill.CharacterIds = std::move(Credited);
	Kill.BookedAt = Now;
}

void FVandrelQuestZone::CreditKill(const FString& EncounterId, EVandrelWriteVerdict Verdict)
{
	FVandrelBookedKill Kill;
	// The kill leaves the books before the verdict is looked at, so a second answer for the same
	// encounter finds nothing and cannot count or re-read twice.
	if (!BookedKills.RemoveAndCopyValue(EncounterId, Kill))
	{
		return;
	}
	if (Verdict == EVandrelWriteVerdict::Final)
	{
		return;
	}
	const TSet<FName> Creature = {Kill.CreatureId};
	for (const FString& CharacterId : Kill.CharacterIds)
	{
		AVandrelPlayerController* Controller = FindControllerOfCharacter(CharacterId);
		const AVandrelPlayerState* State =
		    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
		// A credited player who is no longer in this zone is passed over and adds to neither
		// count.
		if (State == nullptr)
		{
			continue;
		}
		const bool bRefreshed = VandrelQuest::ActiveStepTargetsAny(State->GetJournal().Quests,
		                                                           EVandrelStepFamily::Creatures, Creature);
		// Counted per player, not per kill: three credited players here, one of them with a
		// matching quest, add 1 refreshed and 2 skipped.
		CountRefresh(TEXT("kill"), bRefreshed);
		if (bRefreshed && JournalReread)
		{
			UE_LOG(LogVandrelServer, Verbose,
			       TEXT("zone %s: %s helped kill %s and an active quest names it; journal re-read"),
			       *RegionText(), *CharacterId, *Kill.CreatureId.ToString());
			JournalReread(Controller);
		}
	}
}

void FVandrelQuestZone::NoteBagMove(APlayerController* Controller, const FVandrelBagSnapshot& Before,
                                    const FVandrelBagSnapshot& After)
{
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	if (State == nullptr)
	{
		return;
	}
	const TSet<FName> Moved = VandrelQuest::ItemsThatMoved(Before, After);
	// A bag read in which nothing moved is no decision at all and is not counted as skipped.
	if (Moved.IsEmpty())
	{
		return;
	}
	const bool bRefreshed =
	    VandrelQuest::ActiveStepTargetsAny(State->GetJournal().Quests, EVandrelStepFamily::Items, Moved);
	// Records the filter's decision whether or not a re-read function is bound.
	CountRefresh(TEXT("bag"), bRefreshed);
	if (bRefreshed && JournalReread)
	{
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: %d item(s) moved in %s's bag and an active quest names one; journal re-read"),
		       *RegionText(), Moved.Num(), *State->GetCharacterId());
		JournalReread(Controller);
	}
}

void FVandrelQuestZone::CountRefresh(const TCHAR* Cause, bool bRefreshed)
{
	++RefreshCounts.FindOrAdd(
	    FString::Printf(TEXT("%s:%s"), Cause, bRefreshed ? TEXT("refreshed") : TEXT("skipped")));
}

AVandrelPlayerController* FVandrelQuestZone::FindControllerOfCharacter(const FString& CharacterId) const
{
	const AVandrelGameMode* Owner = GameMode.Get();
	UWorld* World = Owner != nullptr ? Owner->GetWorld() : nullptr;
	if (World == nullptr || CharacterId.IsEmpty())
	{
		return nullptr;
	}
	// Searches by character and not by a stored controller, since the kill was booked by character
	// id and its players may have gone by the time the answer comes.
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(It->Get());
		const AVandrelPlayerState* State =
		    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
		if (State != nullptr && !State->GetCharacterId().IsEmpty() &&
		    State->GetCharacterId().Equals(CharacterId, ESearchCase::IgnoreCase))
		{
			return Controller;
		}
	}
	return nullptr;
}
