#pragma once

// The game mode's records of the zone's fighting: the swing rows read for one
// request, the facts one cast request is judged on, a cast in flight and a
// caster's clocks. Every time is seconds on the platform's monotonic clock
// (FPlatformTime::Seconds), never the world's, so a paused or slowed world
// does not stop a cooldown; durations are whole milliseconds.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Engine/TimerHandle.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAbility.h"

class AVandrelCharacter;
class AVandrelCreature;

// The three balance rows of a swing, read afresh at every request; a row that
// is missing or not above 0 leaves its flag false and its value 0.
struct FVandrelAttackRows
{
	float ReachCm = 0.f;    // combat_basic_attack_reach_m x 100
	float ArcDegrees = 0.f; // combat_basic_attack_arc_degrees, the whole span
	int32 IntervalMs = 0;   // combat_basic_attack_interval_ms, halves rounded up
	bool bHasReach = false;
	bool bHasArc = false;
	bool bHasInterval = false;
};

// A caster's clocks, one per controller; made by its first cast request and
// kept until the player leaves.
struct FVandrelZoneCaster
{
	TMap<FName, double> Cooldowns; // by ability id; an absent id is ready
	double GlobalReadyAt = 0.0;
	TMap<FName, double> Lockouts; // by cost resource
};

// One cast in flight, at most one per controller, from its acceptance until
// it lands, is interrupted or its player leaves.
struct FVandrelZoneCast
{
	int32 SlotNo = -1;
	int32 Attempt = 0;
	FVandrelAbility Ability; // the slot's row: every number of the cast comes from it
	FName CallingId;         // the content bundle row's calling
	int32 CastTimeMs = 0;    // after haste
	int32 GcdMs = 0;         // after haste
	double StartedAt = 0.0;
	FVector Origin = FVector::ZeroVector; // where the caster stood at acceptance
	bool bHasOrigin = false;
	double InterruptDistance = 0.0; // unreal units; 0: movement is not judged
	bool bInterruptible = false;
	TWeakObjectPtr<AVandrelCreature> EnemyTarget;
	TWeakObjectPtr<AVandrelCharacter> FriendlyTarget; // the caster itself for a self cast
	bool bChosenTarget = false;
	bool bSoftTarget = false;
	FVector GroundPoint = FVector::ZeroVector;
	bool bHasGroundPoint = false;
	int32 Spent = 0;
	FTimerHandle LandTimer;
	FTimerHandle CheckTimer;
};

// What one cast request is judged on, built for the request and never kept.
struct FVandrelCastFacts
{
	bool bAdmitted = false;
	bool bHasPawn = false;
	bool bDead = false;
	bool bSlotFilled = false;
	bool bKnownAbility = false;
	bool bAlreadyCasting = false;
	bool bOnGlobalCooldown = false;
	bool bOnCooldown = false;
	bool bLockedOut = false;
	bool bInsufficient = false;
	FName CostResource;
	bool bNoTarget = false;
	bool bTooClose = false;
	bool bNotFacing = false;
	const TCHAR* TargetWord = nullptr; // one of the seven target words, or none
	bool bEffectNotBuilt = false;
};
