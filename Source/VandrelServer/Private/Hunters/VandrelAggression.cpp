/*
 * Works out one frame of a hunt from plain values, and looks up players and hunters in the world.
 * DecideHunt touches no actor and keeps nothing between calls; its caller carries the phase, the
 * target and the next bite time from frame to frame. A running chase and a fresh notice both go
 * through ChaseOrBite, so a creature can notice and bite in the same frame. An ended chase passes
 * through Returning, where candidates are not considered, before Idle takes a new one.
 */
#include "VandrelAggression.h"

#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelHunterComponent.h"

#include <cmath>

namespace VandrelAggression
{
float FlatDistance(const FVector& A, const FVector& B)
{
	// Subtracting before narrowing to float keeps the difference between two close points that are
	// both far from the origin.
	const float X = static_cast<float>(A.X - B.X);
	const float Y = static_cast<float>(A.Y - B.Y);
	return std::sqrt(X * X + Y * Y);
}

FVector FlatDirection(const FVector& From, const FVector& To)
{
	const double X = To.X - From.X;
	const double Y = To.Y - From.Y;
	const double Squared = X * X + Y * Y;
	// 1e-8 is the square of 0.0001, so points nearer than that have no direction. Written as a
	// negated test, it also gives NaN the zero vector.
	if (!(Squared > 1e-8))
	{
		return FVector::ZeroVector;
	}
	const double Length = std::sqrt(Squared);
	return FVector(X / Length, Y / Length, 0.0);
}

void ChaseOrBite(const FVandrelHuntProfile& Profile, const FVandrelHuntSituation& Situation,
                 const FVector& Chased, FVandrelHuntDecision& Decision)
{
	if (FlatDistance(Situation.CreatureLocation, Chased) > Profile.ReachUu)
	{
		Decision.Move = FlatDirection(Situation.CreatureLocation, Chased);
		return;
	}
	Decision.Move = FVector::ZeroVector;
	Decision.bBite = Situation.Now >= Situation.NextBiteAt;
}

FVandrelHuntDecision DecideHunt(const FVandrelHuntProfile& Profile, const FVandrelHuntSituation& Situation)
{
	FVandrelHuntDecision Decision;
	Decision.Phase = Situation.Phase;
	switch (Situation.Phase)
	{
	case EVandrelHuntPhase::Chasing:
		// The order decides which end is reported. A missing target comes first, and the leash is
		// asked only for a living one: with LeashUu 1000 and the creature 1200 from home, a dead
		// target gives TargetDead, a living one Leashed.
		if (!Situation.bTargetValid)
		{
			Decision.End = VandrelHuntEnd::TargetLeft;
		}
		else if (Situation.bTargetAlive &&
		         FlatDistance(Situation.CreatureLocation, Situation.Home) > Profile.LeashUu)
		{
			Decision.End = VandrelHuntEnd::Leashed;
		}
		else if (Situation.bTargetAlive)
		{
			ChaseOrBite(Profile, Situation, Situation.TargetLocation, Decision);
			return Decision;
		}
		else
		{
			Decision.End = VandrelHuntEnd::TargetDead;
		}
		Decision.Phase = EVandrelHuntPhase::Returning;
		Decision.Move = FlatDirection(Situation.CreatureLocation, Situation.Home);
		return Decision;
	case EVandrelHuntPhase::Returning:
		// The negated test counts a NaN distance as home, so the creature does not stay in
		// Returning for good.
		if (!(FlatDistance(Situation.CreatureLocation, Situation.Home) > Situation.HomeTolerance))
		{
			Decision.Phase = EVandrelHuntPhase::Idle;
			return Decision;
		}
		Decision.Move = FlatDirection(Situation.CreatureLocation, Situation.Home);
		return Decision;
	case EVandrelHuntPhase::Idle:
		if (!Situation.bCandidate ||
		    FlatDistance(Situation.CreatureLocation, Situation.CandidateLocation) > Profile.AggroUu)
		{
			return Decision;
		}
		Decision.Phase = EVandrelHuntPhase::Chasing;
		Decision.bNoticed = true;
		ChaseOrBite(Profile, Situation, Situation.CandidateLocation, Decision);
		return Decision;
	}
	return Decision;
}

bool IsLiveCharacter(const AActor* Actor)
{
	const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Actor);
	if (!IsValid(Character) || !Character->IsPlayerControlled())
	{
		return false;
	}
	return Character->GetMaxHealth() > 0.f && Character->GetHealth() > 0.f;
}

APawn* FindNearestPlayer(UWorld* World, const FVector& Location, float& OutDistance)
{
	APawn* Nearest = nullptr;
	float Best = 0.f;
	if (World == nullptr)
	{
		return nullptr;
	}
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* Controller = It->Get();
		APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
		if (!IsLiveCharacter(Pawn))
		{
			continue;
		}
		const float Distance = FlatDistance(Location, Pawn->GetActorLocation());
		if (Nearest == nullptr || Distance < Best)
		{
			Nearest = Pawn;
			Best = Distance;
		}
	}
	if (Nearest != nullptr)
	{
		// OutDistance keeps the caller's value when nobody qualifies.
		OutDistance = Best;
	}
	return Nearest;
}

void TurnOnAttackerOf(AVandrelCreature* Creature, AController* Instigator)
{
	UVandrelHunterComponent* Hunter =
	    Creature != nullptr ? Creature->FindComponentByClass<UVandrelHunterComponent>() : nullptr;
	if (Hunter == nullptr)
	{
		return;
	}
	// An instigator without a pawn passes null, which TurnOnAttacker turns away through
	// IsLiveCharacter.
	Hunter->TurnOnAttacker(Instigator != nullptr ? Instigator->GetPawn() : nullptr);
}
} // namespace VandrelAggression
