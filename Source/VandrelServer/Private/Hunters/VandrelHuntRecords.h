#pragma once

// What a hunter decides each frame from: its numbers, the facts of the frame,
// and the decision taken from them.

#include "CoreTypes.h"
#include "Math/Vector.h"

enum class EVandrelHuntPhase : uint8
{
	Idle = 0,
	Chasing = 1,
	Returning = 2,
};

// The numbers of a hunt, from the creature's row.
struct FVandrelHuntProfile
{
	float AggroUu = 0.f;         // notice distance
	float LeashUu = 0.f;         // the farthest from home while chasing
	float ReachUu = 0.f;         // bite distance
	float IntervalSeconds = 0.f; // between two bites
	float Damage = 0.f;          // of one bite
};

// The facts of one frame. Distances are taken on the ground plane.
struct FVandrelHuntSituation
{
	EVandrelHuntPhase Phase = EVandrelHuntPhase::Idle;
	FVector CreatureLocation = FVector::ZeroVector;
	FVector Home = FVector::ZeroVector;
	// The creature's scaled capsule radius: how near home is home.
	float HomeTolerance = 0.f;
	// The target still exists and is a player's pawn.
	bool bTargetValid = false;
	// ... and a character with a sized, non-empty health pool.
	bool bTargetAlive = false;
	FVector TargetLocation = FVector::ZeroVector;
	// The nearest living player, looked for only while idle.
	bool bCandidate = false;
	FVector CandidateLocation = FVector::ZeroVector;
	double Now = 0.0;
	double NextBiteAt = 0.0;
};

// Why a chase ended: 0 none, 1 leashed, 2 target_dead, 3 target_left.
namespace VandrelHuntEnd
{
constexpr uint8 None = 0;
constexpr uint8 Leashed = 1;
constexpr uint8 TargetDead = 2;
constexpr uint8 TargetLeft = 3;
} // namespace VandrelHuntEnd

struct FVandrelHuntDecision
{
	EVandrelHuntPhase Phase = EVandrelHuntPhase::Idle;
	// A unit direction on the ground plane to walk this frame, or zero.
	FVector Move = FVector::ZeroVector;
	bool bNoticed = false;
	bool bBite = false;
	uint8 End = VandrelHuntEnd::None;
};
