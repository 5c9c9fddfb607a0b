// The zone's fights with creatures, as ecosystem-service keeps them: a fight
// opens at the creature's first hit (or hold) and is resolved exactly once,
// "killed" at its death, "disengaged" when its clock runs out with nobody
// near, "redirected" when a calm sends the creature to a neighbouring region
// (disengaged when there is none), or "abandoned" when the zone stops with it
// open. The fight lives on the
// creature (its encounter id and attribution); the id is stored before the
// open is sent, so a fight counts as open whether or not its open left, and
// clearing the id at the resolution is what makes a second one impossible.

#include "Engine/GameInstance.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformTime.h"
#include "TimerManager.h"
#include "VandrelAggression.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelEncounterClient.h"
#include "VandrelGameMode.h"
#include "VandrelLootKeeper.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestZone.h"
#include "VandrelSaidOnce.h"
#include "VandrelScorch.h"
#include "VandrelServerLog.h"

namespace
{
const FName Killed(TEXT("killed"));
const FName Disengaged(TEXT("disengaged"));
const FName Abandoned(TEXT("abandoned"));
const FName Redirected(TEXT("redirected"));
const FName RedirectNoNeighbour(TEXT("redirect_no_neighbour"));
const TCHAR* const DisengageRow = TEXT("combat_disengage_seconds");
const TCHAR* const ScorchRow = TEXT("ashbearer_scorch_per_kill");
const TCHAR* const NoEncounterClient = TEXT("this process has no encounter client (a listen host takes this "
                                            "branch too)");
// Every body lingers this long after its death so that every client sees it fall.
constexpr float BodyLingerSeconds = 3.0f;

FString ControllerName(const AController* Controller)
{
	return Controller != nullptr ? Controller->GetName() : FString(TEXT("None"));
}
} // namespace

// The id as services and log lines carry it: lower case with hyphens.
FString AVandrelGameMode::EncounterText(const FGuid& EncounterId)
{
	return EncounterId.ToString(EGuidFormats::DigitsWithHyphensLower);
}

UVandrelEncounterClient* AVandrelGameMode::GetEncounterClient() const
{
	return UGameInstance::GetSubsystem<UVandrelEncounterClient>(FindGameInstance());
}

void AVandrelGameMode::OpenEncounter(AVandrelCreature* Creature)
{
	if (Creature == nullptr || Creature->EncounterId.IsValid())
	{
		return;
	}
	Creature->EncounterId = FGuid::NewGuid();
	const FString Id = EncounterText(Creature->EncounterId);
	const FString CreatureId = Creature->GetCreatureId().ToString();
	UVandrelEncounterClient* Encounters = GetEncounterClient();
	if (Encounters != nullptr && Encounters->Open(Id, RegionId, CreatureId, Creature->GetCreatureLevel()))
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: encounter %s opened for creature %s at level %d, at the first hit"),
		       *RegionText(), *Id, *CreatureId, Creature->GetCreatureLevel());
		return;
	}
	++EncounterState.EncounterOpensNotSent;
	// A zone without the client (a listen host) opens every fight this way:
	// the first is a Warning, the rest are counted on the metrics page and
	// logged at Verbose, so that hits do not flood the log.
	const FString Line = FString::Printf(
	    TEXT("zone %s: encounter %s opened for creature %s but the open was not sent -- %s"), *RegionText(),
	    *Id, *CreatureId, Encounters != nullptr ? *Encounters->DescribeWhyNotSent(Id) : NoEncounterClient);
	VandrelZone::SayWarningOnceThenVerbose(EncounterState.bSaidOpenNotSent, Line);
}

// (Re)arms the disengage clock from combat_disengage_seconds; off without a positive row.
void AVandrelGameMode::ArmDisengageTimer(AVandrelCreature* Creature)
{
	UWorld* World = GetWorld();
	if (Creature == nullptr || World == nullptr)
	{
		return;
	}
	const UVandrelContentClient* Content = GetContentClient();
	double Seconds = 0.0;
	if (Content == nullptr || !Content->FindBalanceNumber(DisengageRow, Seconds) || !(Seconds > 0.0))
	{
		if (VandrelZone::SayOnce(EncounterState.bDisengageRowWarned))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: the bundle carries no positive balance_config row %s, so a fight nobody "
			            "finishes is never resolved disengaged -- only killed, or abandoned at shutdown"),
			       *RegionText(), DisengageRow);
		}
		return;
	}
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const TWeakObjectPtr<AVandrelCreature> WeakCreature(Creature);
	World->GetTimerManager().SetTimerGuarded(
	    Creature->DisengageTimer,
	    [WeakThis, WeakCreature] { WeakThis.Get()->HandleCreatureEvent(WeakCreature); },
	    [WeakThis] { return WeakThis.IsValid(); }, this, static_cast<float>(Seconds), false);
}

void AVandrelGameMode::HandleCreatureEvent(TWeakObjectPtr<AVandrelCreature> WeakCreature)
{
	AVandrelCreature* Creature = WeakCreature.Get();
	if (Creature == nullptr || Creature->IsDead() || !Creature->EncounterId.IsValid())
	{
		return;
	}
	// Someone standing by, or a hold on it, keeps the fight open for another period.
	if (HasLivingPlayerWithinLeash(Creature) || Creature->GetState() == EVandrelCreatureState::Pacified)
	{
		ArmDisengageTimer(Creature);
		return;
	}
	NoteCreatureDisengaged(Creature);
}

bool AVandrelGameMode::HasLivingPlayerWithinLeash(const AVandrelCreature* Creature) const
{
	// A fallen player keeps no fight open: the creature's own leash test
	// counts every player pawn, the dead among them, so the living are
	// looked for here with the same measure.
	const float Leash = Creature->GetDefinitionStat(FName(TEXT("leash_uu")));
	UWorld* World = GetWorld();
	if (!(Leash > 0.f) || World == nullptr)
	{
		return false;
	}
	const FVector At = Creature->GetActorLocation();
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		const APlayerController* Controller = It->Get();
		const AVandrelCharacter* Pawn =
		    Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
		if (Pawn == nullptr || Pawn->IsDead())
		{
			continue;
		}
		const FVector Off = Pawn->GetActorLocation() - At;
		if (FVector(Off.X, Off.Y, 0.0).Size() <= Leash)
		{
			return true;
		}
	}
	return false;
}

TArray<FVandrelEncounterParticipant> AVandrelGameMode::BuildParticipants(const AVandrelCreature* Creature)
{
	TArray<FVandrelEncounterParticipant> Participants;
	if (Creature == nullptr)
	{
		return Participants;
	}
	for (const FVandrelCreatureAttribution& Row : Creature->Attributions)
	{
		FVandrelEncounterParticipant& Each = Participants.AddDefaulted_GetRef();
		Each.CharacterId = Row.CharacterId;
		Each.CallingId = Row.CallingId;
		Each.bDied = Row.bDied;
		Each.DamageDealt = Row.DamageDealt;
		Each.bLootEligible = true;
	}
	return Participants;
}

// True when the resolution left, or is held behind its fight's open.
bool AVandrelGameMode::ResolveEncounter(const FString& EncounterId, const FString& Resolution, int32 Heads,
                                        const FString& AbilityId, const FString& RedirectedTo, double Scorch,
                                        const TArray<FVandrelEncounterParticipant>& Participants)
{
	UVandrelEncounterClient* Encounters = GetEncounterClient();
	if (Encounters != nullptr &&
	    Encounters->Resolve(EncounterId, Resolution, Heads, AbilityId, RedirectedTo, Scorch, Participants))
	{
		UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: encounter %s resolved %s with %d participant(s)"),
		       *RegionText(), *EncounterId, *Resolution, Participants.Num());
		return true;
	}
	++EncounterState.EncounterResolutionsNotSent;
	const FString Line = FString::Printf(
	    TEXT("zone %s: encounter %s resolved %s but the resolution was not sent -- %s"), *RegionText(),
	    *EncounterId, *Resolution,
	    Encounters != nullptr ? *Encounters->DescribeWhyNotSent(EncounterId) : NoEncounterClient);
	VandrelZone::SayWarningOnceThenVerbose(EncounterState.bSaidResolutionNotSent, Line);
	return false;
}

void AVandrelGameMode::NoteCreatureDamaged(AVandrelCreature* Creature, AController* Instigator, float Damage)
{
	if (!IsValid(Creature))
	{
		return;
	}
	OpenEncounter(Creature);
	ArmDisengageTimer(Creature);
	if (HuntKeeper)
	{
		VandrelAggression::TurnOnAttackerOf(Creature, Instigator);
	}
	UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: creature %s took %.1f from %s; encounter %s"),
	       *RegionText(), *Creature->GetCreatureId().ToString(), Damage, *ControllerName(Instigator),
	       *EncounterText(Creature->EncounterId));
}

void AVandrelGameMode::NoteCreatureDisengaged(AVandrelCreature* Creature)
{
	if (!IsValid(Creature) || !Creature->EncounterId.IsValid())
	{
		return;
	}
	++EncounterState.CreatureResolutions.FindOrAdd(Disengaged);
	const TArray<FVandrelEncounterParticipant> Participants = BuildParticipants(Creature);
	const double Quiet = FPlatformTime::Seconds() - Creature->LastDamagedAtSeconds;
	ResolveEncounter(EncounterText(Creature->EncounterId), Disengaged.ToString(), 0, FString(), FString(),
	                 0.0, Participants);
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT("zone %s: creature %s disengaged after %.0f s without a hit; %d hitter(s) named and forgotten"),
	    *RegionText(), *Creature->GetCreatureId().ToString(), Quiet, Participants.Num());
	Creature->ClearAttribution();
}

void AVandrelGameMode::NoteCreatureKilled(AVandrelCreature* Creature, AController* Killer)
{
	if (!IsValid(Creature))
	{
		return;
	}
	// A first hit that kills opens its fight here; the client holds the
	// resolution until the open is answered.
	OpenEncounter(Creature);
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(Creature->DisengageTimer);
	}
	++EncounterState.CreatureDeaths.FindOrAdd(Creature->GetCreatureId());
	++EncounterState.CreatureResolutions.FindOrAdd(Killed);

	FString KillingAbility;
	double Scorch = 0.0;
	const AVandrelPlayerState* KillerState =
	    Killer != nullptr ? Cast<AVandrelPlayerState>(Killer->PlayerState) : nullptr;
	if (KillerState != nullptr)
	{
		if (const FVandrelCreatureAttribution* Row = Creature->FindAttribution(KillerState->GetCharacterId()))
		{
			KillingAbility = Row->AbilityId;
		}
	}
	const UVandrelContentClient* Content = GetContentClient();
	if (!KillingAbility.IsEmpty() && Content != nullptr)
	{
		double RowValue = 0.0;
		const bool bRowFound = Content->FindBalanceNumber(ScorchRow, RowValue);
		FVandrelAbility Ability;
		const FName Calling =
		    Content->FindAbility(FName(*KillingAbility), Ability) ? Ability.CallingId : FName();
		Scorch = VandrelCombat::AshScorchValue(Calling, bRowFound, RowValue);
		if (!bRowFound && VandrelCombat::AshScorchValue(Calling, true, 1.0) > 0.0 &&
		    VandrelZone::SayOnce(EncounterState.bScorchRowWarned))
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: the bundle carries no balance_config row %s, so an Ashbearer's kill scorches "
			         "nothing until it does"),
			    *RegionText(), ScorchRow);
		}
	}

	const FString Id = EncounterText(Creature->EncounterId);
	const TArray<FVandrelEncounterParticipant> Participants = BuildParticipants(Creature);
	const bool bSent =
	    ResolveEncounter(Id, Killed.ToString(), 1, KillingAbility, FString(), Scorch, Participants);
	// The quest credit waits on the resolution's answer; one that never left has none coming.
	if (bSent && QuestZoneKeeper)
	{
		QuestZoneKeeper->NoteKill(Id, Creature->GetCreatureId(), Participants);
	}
	HandleKillExperiencePaid(Creature, Id, Participants);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: creature %s (level %d) was killed by %s%s%s (scorch %.2f); %d hitter(s) named"),
	       *RegionText(), *Creature->GetCreatureId().ToString(), Creature->GetCreatureLevel(),
	       *ControllerName(Killer), KillingAbility.IsEmpty() ? TEXT("") : TEXT(" with "), *KillingAbility,
	       Scorch, Participants.Num());
	Creature->ClearAttribution();
	// The band a creature stood up in lives until its death.
	CreatureState.CreatureLevelBands.Remove(TWeakObjectPtr<AVandrelCreature>(Creature));

	// A body that keeps a corpse goes with it; every other lingers and goes.
	if (LootKeeper && LootKeeper->StandUpCorpse(Creature, Id, Participants, bSent))
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
		const TWeakObjectPtr<AVandrelCreature> WeakCreature(Creature);
		FTimerHandle Linger;
		World->GetTimerManager().SetTimerGuarded(
		    Linger,
		    [WeakCreature]
		    {
			    if (AVandrelCreature* Body = WeakCreature.Get())
			    {
				    Body->Destroy();
			    }
		    },
		    [WeakThis] { return WeakThis.IsValid(); }, this, BodyLingerSeconds, false);
	}
}

// The end of a hold: back to Alive with its fight open, or for a calm the
// fight resolved redirected (disengaged without a neighbour) and the creature gone.
void AVandrelGameMode::ResolveCalmedCreature(TWeakObjectPtr<AVandrelCreature> WeakCreature, FName AbilityId,
                                             bool bCalm)
{
	AVandrelCreature* Creature = WeakCreature.Get();
	if (!IsValid(Creature) || Creature->IsDead())
	{
		return;
	}
	if (!bCalm)
	{
		// A hold ends where it began: the fight stays open and its clock goes on.
		Creature->SetState(EVandrelCreatureState::Alive);
		return;
	}
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(Creature->DisengageTimer);
	}
	const FName Destination = VandrelZone::StrongestNeighbour(Neighbours);
	const TArray<FVandrelEncounterParticipant> Participants = BuildParticipants(Creature);
	const FString Id = EncounterText(Creature->EncounterId);
	if (!Destination.IsNone())
	{
		++EncounterState.CreatureResolutions.FindOrAdd(Redirected);
		ResolveEncounter(Id, Redirected.ToString(), 1, AbilityId.ToString(), Destination.ToString().ToLower(),
		                 0.0, Participants);
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: creature %s walked off to %s, calmed by %s; encounter %s redirected"),
		       *RegionText(), *Creature->GetCreatureId().ToString(), *Destination.ToString().ToLower(),
		       *AbilityId.ToString(), *Id);
	}
	else
	{
		VandrelZone::CountWord(CastState.CastEffectsNotInterpreted, RedirectNoNeighbour);
		++EncounterState.CreatureResolutions.FindOrAdd(Disengaged);
		if (VandrelZone::SayOnce(EncounterState.bNoNeighbourWarned))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: ecosystem-service lists no neighbour for this region (%s), so a calmed "
			            "creature's fight resolves disengaged rather than redirected; said once"),
			       *RegionText(), bNeighboursRead ? TEXT("answered with none") : TEXT("not yet answered"));
		}
		ResolveEncounter(Id, Disengaged.ToString(), 0, AbilityId.ToString(), FString(), 0.0, Participants);
	}
	// A calmed creature leaves the zone.
	Creature->ClearAttribution();
	Creature->Destroy();
}

// Every fight still open as the zone stops is resolved "abandoned".
void AVandrelGameMode::AbandonOpenFights()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	UVandrelEncounterClient* Encounters = GetEncounterClient();
	int32 Open = 0;
	int32 Sent = 0;
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		AVandrelCreature* Creature = *It;
		if (!IsValid(Creature) || !Creature->EncounterId.IsValid())
		{
			continue;
		}
		++Open;
		++EncounterState.CreatureResolutions.FindOrAdd(Abandoned);
		World->GetTimerManager().ClearTimer(Creature->DisengageTimer);
		const FString Id = EncounterText(Creature->EncounterId);
		const TArray<FVandrelEncounterParticipant> Participants = BuildParticipants(Creature);
		// One line for the lot below, not a warning per fight.
		if (Encounters != nullptr &&
		    Encounters->Resolve(Id, Abandoned.ToString(), 0, FString(), FString(), 0.0, Participants))
		{
			++Sent;
		}
		else
		{
			++EncounterState.EncounterResolutionsNotSent;
		}
		Creature->ClearAttribution();
	}
	if (Open > 0)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: %d open encounter(s) resolved abandoned at shutdown, %d sent and %d not"),
		       *RegionText(), Open, Sent, Open - Sent);
	}
}
