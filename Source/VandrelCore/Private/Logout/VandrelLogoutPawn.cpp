/*
 * Reads and changes the pawn's state for the logout rules. Health, falling and movement are known
 * only for AVandrelCharacter; other pawns count as alive and still. WatchWord feeds live movement
 * to BreakWord, and LastHitGivenAt supplies one of the stamps IsInCombat compares.
 */
#include "VandrelLogoutPawn.h"

#include "EngineUtils.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelLogout.h"

#include <cmath>

namespace VandrelLogout
{
bool IsPawnAlive(const APawn* Pawn)
{
	const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Pawn);
	// A null pawn also reads as alive, so callers must test for a pawn separately.
	return Character == nullptr || !Character->IsDead();
}

bool IsPawnFalling(const APawn* Pawn)
{
	const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Pawn);
	const UCharacterMovementComponent* Movement =
	    Character != nullptr ? Character->GetCharacterMovement() : nullptr;
	return Movement != nullptr && Movement->IsFalling();
}

FName WatchWord(const APawn* Pawn, bool bFallingAtPress)
{
	const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Pawn);
	const UCharacterMovementComponent* Movement =
	    Character != nullptr ? Character->GetCharacterMovement() : nullptr;
	if (Movement == nullptr)
	{
		return NAME_None;
	}
	const FVector Acceleration = Movement->GetCurrentAcceleration();
	// Acceleration is tested rather than velocity, so sliding or being carried along without
	// acceleration does not count as moving.
	const bool bMoved = std::fabs(Acceleration.X) > 0.0001 || std::fabs(Acceleration.Y) > 0.0001 ||
	                    std::fabs(Acceleration.Z) > 0.0001;
	return BreakWord(bMoved, Movement->IsFalling(), bFallingAtPress);
}

void StopPawn(APawn* Pawn)
{
	AVandrelCharacter* Character = Cast<AVandrelCharacter>(Pawn);
	if (Character == nullptr)
	{
		return;
	}
	Character->StopJumping();
	if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
	{
		Movement->StopMovementImmediately();
	}
}
double LastHitGivenAt(const UWorld* World, const FString& CharacterId)
{
	// Starts at -1, which IsInCombat takes as "never hit".
	double Latest = -1.0;
	if (World == nullptr || CharacterId.IsEmpty())
	{
		return Latest;
	}
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		const AVandrelCreature* Creature = *It;
		// Dead creatures are skipped, so a hit on one no longer keeps the attacker in combat.
		if (Creature->IsActorBeingDestroyed() || Creature->IsDead())
		{
			continue;
		}
		if (const FVandrelCreatureAttribution* Record = Creature->FindAttribution(CharacterId))
		{
			// Keeps the newest stamp over all remaining creatures.
			Latest = Record->LastHitAtSeconds > Latest ? Record->LastHitAtSeconds : Latest;
		}
	}
	return Latest;
}
} // namespace VandrelLogout
