/*
 * Makes a creature with a complete pack_hunter row into a hunter and runs its hunt.
 * ReadHuntProfile checks the row, creates the component, fills it in and only then starts its
 * tick. Each tick gathers the facts of the frame, has VandrelAggression::DecideHunt judge them,
 * and applies the result to the target, the phase, the movement and the bite. Between ticks,
 * TurnOnAttacker can start a chase from Idle. Counts go to a stats record that may be gone before
 * the component, so it is pinned for each use.
 */
#include "VandrelHunterComponent.h"

#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActionCueComponent.h"
#include "VandrelAggression.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelDamageTypes.h"
#include "VandrelHunters.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"
#include "VandrelZoneMetrics.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_VANDREL_CLASS(UVandrelHunterComponent, VandrelServer) {}

namespace
{
const FName PackHunter(TEXT("pack_hunter"));

// For the log line of a bite. A target that is no pawn, has no player state or has an empty id
// gets the placeholder.
FString TargetCharacterId(const AActor* Target)
{
	const APawn* Pawn = Cast<APawn>(Target);
	const AVandrelPlayerState* State =
	    Pawn != nullptr ? Pawn->GetPlayerState<AVandrelPlayerState>() : nullptr;
	return State != nullptr && !State->GetCharacterId().IsEmpty() ? State->GetCharacterId()
	                                                              : FString(TEXT("(not admitted)"));
}

// Creature must not be null. A radius of 40 ends the walk home at 40 uu or nearer; without a
// capsule the tolerance is 0.
float HomeToleranceOf(const AVandrelCreature* Creature)
{
	const UCapsuleComponent* Capsule = Creature->GetCapsuleComponent();
	return Capsule != nullptr ? Capsule->GetScaledCapsuleRadius() : 0.f;
}
} // namespace

UVandrelHunterComponent::UVandrelHunterComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	// The tick stays off until ReadHuntProfile has set the home, the numbers and the stats it
	// reads.
	PrimaryComponentTick.bStartWithTickEnabled = false;
}

// Goes through all the numbers instead of stopping at the first gap, so one reason names
// everything that is missing. OutProfile is reset first and filled only on success; a failed check
// leaves it at zeros, and a passed one leaves OutReason empty.
bool UVandrelHunterComponent::HasHuntProfile(FName AiProfile, const TFunction<float(FName)>& ReadStat,
                                             FVandrelHuntProfile& OutProfile, FString& OutReason)
{
	OutProfile = FVandrelHuntProfile();
	OutReason.Empty();
	if (AiProfile != PackHunter)
	{
		OutReason = FString::Printf(TEXT("its ai_profile is '%s', not '%s'"),
		                            AiProfile.IsNone() ? TEXT("(none)") : *AiProfile.ToString(),
		                            *PackHunter.ToString());
		return false;
	}
	// The order ties each name to the index read from Values below. speed must be positive like
	// the others but is not copied into the profile. Another name also needs the size of Values
	// and the loop bound raised.
	const TCHAR* const Names[] = {TEXT("damage"),   TEXT("attack_interval_ms"), TEXT("attack_reach_uu"),
	                              TEXT("aggro_uu"), TEXT("leash_uu"),           TEXT("speed")};
	float Values[6] = {};
	FString Missing;
	for (int32 Index = 0; Index < 6; ++Index)
	{
		// Without a reader every number counts as missing. NaN fails the test as zero and negative
		// numbers do.
		const float Value = ReadStat ? ReadStat(FName(Names[Index])) : 0.f;
		if (Value > 0.f)
		{
			Values[Index] = Value;
		}
		else
		{
			Missing += (Missing.IsEmpty() ? TEXT("") : TEXT(", ")) + FString(Names[Index]);
		}
	}
	if (!Missing.IsEmpty())
	{
		OutReason = TEXT("creatures.stats carries no positive ") + Missing;
		return false;
	}
	OutProfile.Damage = Values[0];
	// The row holds milliseconds: 1500 becomes 1.5 seconds.
	OutProfile.IntervalSeconds = Values[1] * 0.001f;
	OutProfile.ReachUu = Values[2];
	OutProfile.AggroUu = Values[3];
	OutProfile.LeashUu = Values[4];
	return true;
}

void UVandrelHunterComponent::ReadHuntProfile(FVandrelHunters& Hunters, AVandrelCreature* Creature)
{
	// Hunters are made only where the creature has authority.
	if (Creature == nullptr || !Creature->HasAuthority())
	{
		return;
	}
	FVandrelHuntProfile Read;
	FString Reason;
	if (!HasHuntProfile(
	        Creature->AiProfile, [Creature](FName Key) { return Creature->GetDefinitionStat(Key); }, Read,
	        Reason))
	{
		// A creature with another ai_profile is passed over in silence. A pack_hunter with gaps is
		// warned about once per creature id, because the set of warned ids sits in the shared
		// stats: ten creatures with the same id give one line.
		if (Creature->AiProfile == PackHunter && Hunters.Stats &&
		    !Hunters.Stats->ProfileWarned.Contains(Creature->GetCreatureId()))
		{
			Hunters.Stats->ProfileWarned.Add(Creature->GetCreatureId());
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: creature %s is a %s and %s, so it stands still and hunts nothing until a "
			            "publish gives its row every number (VandrelAggression)"),
			       *Hunters.RegionId.ToString(), *Creature->GetCreatureId().ToString(),
			       *PackHunter.ToString(), *Reason);
		}
		return;
	}
	// One hunter per creature. A second call leaves the running one as it is, with its old home,
	// numbers and phase.
	if (Creature->FindComponentByClass<UVandrelHunterComponent>() != nullptr)
	{
		return;
	}
	UVandrelHunterComponent* Hunter = NewObject<UVandrelHunterComponent>(Creature);
	Hunter->RegisterComponent();
	// The creature's place at this moment becomes the centre of the leash and the point it walks
	// back to, so it must already stand where it belongs.
	Hunter->Home = Creature->GetActorLocation();
	Hunter->Profile = Read;
	Hunter->Stats = Hunters.Stats;
	Hunter->Phase = EVandrelHuntPhase::Idle;
	Hunter->Target = nullptr;
	Hunter->NextBiteAt = 0.0;
	// The flag keeps a hunter from being added to HuntersNow twice. It is set even without stats,
	// since TickComponent and TurnOnAttacker do nothing while it is false.
	if (!Hunter->bCounted && Hunters.Stats)
	{
		++Hunters.Stats->HuntersNow;
	}
	Hunter->bCounted = true;
	// The direction given in a frame is walked in that frame.
	if (UCharacterMovementComponent* Movement = Creature->GetCharacterMovement())
	{
		Movement->AddTickPrerequisiteComponent(Hunter);
	}
	Hunter->SetComponentTickEnabled(true);
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT("zone %s: creature %s (%s) hunts: notices at %.0f uu, leashed %.0f uu from %s, bites %.1f every "
	         "%.2f s within %.0f uu"),
	    *Hunters.RegionId.ToString(), *Creature->GetName(), *Creature->GetCreatureId().ToString(),
	    Read.AggroUu, Read.LeashUu, *Hunter->Home.ToString(), Read.Damage, Read.IntervalSeconds,
	    Read.ReachUu);
}

// 0 is VandrelHuntEnd::None, and reads "started" because slot 0 of HuntSteps counts the chases
// begun. Any value without a case here gets that word too.
const TCHAR* UVandrelHunterComponent::HuntEndWord(uint8 End)
{
	switch (End)
	{
	case VandrelHuntEnd::Leashed:
		return TEXT("leashed");
	case VandrelHuntEnd::TargetDead:
		return TEXT("target_dead");
	case VandrelHuntEnd::TargetLeft:
		return TEXT("target_left");
	default:
		return TEXT("started");
	}
}

void UVandrelHunterComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                            FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	AVandrelCreature* Creature = Cast<AVandrelCreature>(GetOwner());
	if (Creature == nullptr || !bCounted || !Creature->HasAuthority())
	{
		return;
	}
	// A dead creature drops its target and stops ticking. This returns before DecideHunt, so a
	// chase cut short by the hunter's own death counts as started but not as ended.
	if (Creature->IsDead())
	{
		Target = nullptr;
		SetComponentTickEnabled(false);
		return;
	}
	// Pacified only pauses the hunt: the phase and the target are kept, and a later tick in
	// another state goes on from them.
	if (Creature->GetState() == EVandrelCreatureState::Pacified)
	{
		return;
	}

	FVandrelHuntSituation Situation;
	Situation.Phase = Phase;
	Situation.CreatureLocation = Creature->GetActorLocation();
	Situation.Home = Home;
	Situation.HomeTolerance = HomeToleranceOf(Creature);
	// Must be the clock Bite sets NextBiteAt from; world time here would make the comparison
	// meaningless.
	Situation.Now = FPlatformTime::Seconds();
	Situation.NextBiteAt = NextBiteAt;
	APawn* Candidate = nullptr;
	float CandidateDistance = 0.f;
	// Returning fills in neither a target nor a candidate, so a creature on its way home notices
	// nobody.
	if (Phase == EVandrelHuntPhase::Chasing)
	{
		APawn* Chased = Target.Get();
		// A pawn that is gone or no longer played by a player ends the chase as target_left; one
		// that is still there but not alive ends it as target_dead.
		Situation.bTargetValid = IsValid(Chased) && Chased->IsPlayerControlled();
		if (Situation.bTargetValid)
		{
			Situation.bTargetAlive = VandrelAggression::IsLiveCharacter(Chased);
			Situation.TargetLocation = Chased->GetActorLocation();
		}
	}
	else if (Phase == EVandrelHuntPhase::Idle)
	{
		Candidate =
		    VandrelAggression::FindNearestPlayer(GetWorld(), Situation.CreatureLocation, CandidateDistance);
		Situation.bCandidate = Candidate != nullptr;
		Situation.CandidateLocation =
		    Candidate != nullptr ? Candidate->GetActorLocation() : FVector::ZeroVector;
	}

	const FVandrelHuntDecision Decision = VandrelAggression::DecideHunt(Profile, Situation);
	const TSharedPtr<FVandrelHunterStats> Counts = Stats.Pin();
	// Target is set here, before the bite below reads it, because noticing and biting can fall in
	// one frame.
	if (Decision.bNoticed)
	{
		Target = Candidate;
		if (Counts)
		{
			++Counts->HuntSteps[0];
		}
		UE_LOG(LogVandrelServer, Log, TEXT("creature %s (%s) noticed %s at %.0f uu and gives chase"),
		       *Creature->GetName(), *Creature->GetCreatureId().ToString(),
		       Candidate != nullptr ? *Candidate->GetName() : TEXT("None"), CandidateDistance);
	}
	if (Decision.End != VandrelHuntEnd::None)
	{
		if (Counts)
		{
			// The end values 1 to 3 are used directly as slots, after slot 0 for started.
			// Renumbering VandrelHuntEnd would shift the counts.
			++Counts->HuntSteps[Decision.End];
		}
		// Read for the log before Target is cleared.
		const APawn* Chased = Target.Get();
		UE_LOG(LogVandrelServer, Log,
		       TEXT("creature %s (%s) gave up the chase of %s: %s, %.0f uu from where it "
		            "stood up"),
		       *Creature->GetName(), *Creature->GetCreatureId().ToString(),
		       Chased != nullptr ? *Chased->GetName() : TEXT("None"), HuntEndWord(Decision.End),
		       VandrelAggression::FlatDistance(Situation.CreatureLocation, Home));
		Target = nullptr;
	}
	Phase = Decision.Phase;
	// Move is zero or a unit vector on the ground plane, so whenever there is a way to go one axis
	// is at least about 0.7, far above this limit.
	if (std::abs(Decision.Move.X) > 0.0001 || std::abs(Decision.Move.Y) > 0.0001 ||
	    std::abs(Decision.Move.Z) > 0.0001)
	{
		Creature->AddMovementInput(Decision.Move, 1.0f, false);
	}
	if (Decision.bBite)
	{
		if (APawn* Bitten = Target.Get())
		{
			Bite(Creature, Bitten);
		}
	}
}

// A hit starts a chase whatever the distance, since AggroUu is not asked. A hunter already chasing
// keeps its target, and one returning keeps walking home. Nothing is bitten here; the next tick
// decides, and the leash holds for this chase as for any other.
void UVandrelHunterComponent::TurnOnAttacker(APawn* Attacker)
{
	AVandrelCreature* Creature = Cast<AVandrelCreature>(GetOwner());
	if (Creature == nullptr || !bCounted || Creature->IsDead() || Phase != EVandrelHuntPhase::Idle ||
	    !VandrelAggression::IsLiveCharacter(Attacker))
	{
		return;
	}
	Target = Attacker;
	Phase = EVandrelHuntPhase::Chasing;
	if (const TSharedPtr<FVandrelHunterStats> Counts = Stats.Pin())
	{
		++Counts->HuntSteps[0];
	}
	UE_LOG(LogVandrelServer, Log, TEXT("creature %s (%s) turned on %s, who hit it from %.0f uu"),
	       *Creature->GetName(), *Creature->GetCreatureId().ToString(), *Attacker->GetName(),
	       VandrelAggression::FlatDistance(Creature->GetActorLocation(), Attacker->GetActorLocation()));
}

void UVandrelHunterComponent::Bite(AVandrelCreature* Creature, AActor* Bitten)
{
	// Set before the damage and whatever comes of it, so a bite that applies nothing still costs
	// the full interval. At 100.0 with an interval of 1.5 the next one is due at 101.5.
	NextBiteAt = FPlatformTime::Seconds() + Profile.IntervalSeconds;
	const FVector Facing =
	    VandrelAggression::FlatDirection(Creature->GetActorLocation(), Bitten->GetActorLocation());
	// Only the yaw is turned, which keeps the creature upright. When the two stand on the same
	// spot Facing is zero, and the old rotation is kept.
	if (std::abs(Facing.X) > 0.0001 || std::abs(Facing.Y) > 0.0001 || std::abs(Facing.Z) > 0.0001)
	{
		Creature->SetActorRotation(FRotator(0.0, Facing.Rotation().Yaw, 0.0));
	}
	VandrelActionCue::Send(Creature, EVandrelActionCueKind::Swing, Bitten, 0.f, NAME_None);
	const float Applied = UGameplayStatics::ApplyDamage(Bitten, Profile.Damage, nullptr, Creature,
	                                                    UVandrelCreatureAttackDamage::StaticClass());
	const bool bLanded = Applied > 0.f;
	const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Bitten);
	// A kill needs damage applied by this bite, so biting a character already at 0 without effect
	// is not counted as another one. A maximum of 0 means no sized pool, and its 0 health is no
	// death.
	const bool bKilled =
	    bLanded && Character != nullptr && Character->GetMaxHealth() > 0.f && Character->GetHealth() <= 0.f;
	if (const TSharedPtr<FVandrelHunterStats> Counts = Stats.Pin())
	{
		++(bLanded ? Counts->BitesLanded : Counts->BitesNothingApplied);
		Counts->PlayersKilled += bKilled ? 1 : 0;
	}
	UE_LOG(LogVandrelServer, Log, TEXT("creature %s (%s) bit %s (character %s) for %.1f of %.1f%s"),
	       *Creature->GetName(), *Creature->GetCreatureId().ToString(), *Bitten->GetName(),
	       *TargetCharacterId(Bitten), Applied, Profile.Damage,
	       bKilled ? TEXT("; it killed them, and the respawn has them (VandrelRespawn)") : TEXT(""));
}

void UVandrelHunterComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Takes back the one added in ReadHuntProfile. Clearing the flag afterwards keeps a second
	// call from subtracting again and makes a later tick or hit do nothing.
	if (bCounted)
	{
		if (const TSharedPtr<FVandrelHunterStats> Counts = Stats.Pin())
		{
			--Counts->HuntersNow;
		}
	}
	bCounted = false;
	Super::EndPlay(EndPlayReason);
}

void UVandrelHunterComponent::WriteMetrics(FString& Page, const FString& Region,
                                           const FVandrelHunterStats& Counts)
{
	using namespace VandrelZoneMetrics;
	Family(Page, TEXT("vandrel_zone_creature_hunters"), TEXT("gauge"),
	       TEXT("Creatures standing in this zone as hunters now: ai_profile pack_hunter with every number "
	            "the row "
	            "needs (VDL-0174)."));
	// The gauge is held at 0 or above, whatever the count says.
	Sample(Page, TEXT("vandrel_zone_creature_hunters"), Region, FString(),
	       Whole(std::max(Counts.HuntersNow, 0)));
	Family(Page, TEXT("vandrel_zone_creature_hunts_total"), TEXT("counter"),
	       TEXT("Chases this zone's hunters began (step started) and ended, by why: leashed (the hunter went "
	            "leash_uu from where it stood up), target_dead, target_left."));
	// Steps 0 to 3 come out as started, leashed, target_dead and target_left. A new end needs this
	// bound raised, a slot in HuntSteps and a word in HuntEndWord; without the word it would
	// repeat the started label.
	for (uint8 Step = 0; Step < 4; ++Step)
	{
		Sample(Page, TEXT("vandrel_zone_creature_hunts_total"), Region,
		       Label(TEXT("step"), HuntEndWord(Step)), Count(Counts.HuntSteps[Step]));
	}
	Family(Page, TEXT("vandrel_zone_creature_attacks_total"), TEXT("counter"),
	       TEXT("Bites this zone's hunters made on players, by what the player's pool did: landed, or "
	            "nothing_applied (a pawn with no sized pool)."));
	Sample(Page, TEXT("vandrel_zone_creature_attacks_total"), Region, Label(TEXT("result"), TEXT("landed")),
	       Count(Counts.BitesLanded));
	Sample(Page, TEXT("vandrel_zone_creature_attacks_total"), Region,
	       Label(TEXT("result"), TEXT("nothing_applied")), Count(Counts.BitesNothingApplied));
	Family(Page, TEXT("vandrel_zone_players_killed_total"), TEXT("counter"),
	       TEXT("Players whose pool a creature's bite emptied. Each lies down and wakes on their people's "
	            "arrival "
	            "start after respawn_delay_seconds; vandrel_zone_respawns_total says how each death ended."));
	Sample(Page, TEXT("vandrel_zone_players_killed_total"), Region, FString(), Count(Counts.PlayersKilled));
}
