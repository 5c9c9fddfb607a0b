#pragma once

// The zone's answer to one cast from an action-bar slot. Every verdict other than
// Refused is an accepted cast.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/Pawn.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"

enum class EVandrelCastVerdict : uint8
{
	Refused = 0,
	Started = 1,
	Landed = 2,
	Interrupted = 3,
	TargetLost = 4,
};
VANDREL_ENUM_NAMES(EVandrelCastVerdict, Refused, Started, Landed, Interrupted, TargetLost);

struct FVandrelCastAnswer
{
	int32 Attempt = 0;
	int32 SlotNo = -1;
	FName AbilityId;
	FString Name;
	EVandrelCastVerdict Verdict = EVandrelCastVerdict::Refused;
	FName Reason;
	FString Detail;
	int32 CastTimeMs = 0; // 0 for an instant cast
	int32 CooldownMs = 0;
	int32 GcdMs = 0;
	int32 RemainingMs = 0; // what a cooldown refusal still has to wait
	FName CostResource;
	int32 Spent = 0;
	float PoolAfter = 0.f;
	float PoolMax = 0.f;
	float Damage = 0.f;
	float Healing = 0.f;
	int32 DurationMs = 0;
	FString TargetName;
	bool bTargetDied = false;
	APawn* Target = nullptr;
	bool bSoftTarget = false;

	bool IsAccepted() const { return Verdict != EVandrelCastVerdict::Refused; }

	// A fresh answer with only these seven fields set: nothing spent, nothing landed.
	static FVandrelCastAnswer Refusal(int32 Attempt, int32 SlotNo, FName AbilityId, const FString& Name,
	                                  FName Reason, const FString& Detail, int32 RemainingMs);

	VANDREL_RECORD(FVandrelCastAnswer, Attempt, SlotNo, AbilityId, Name, Verdict, Reason, Detail, CastTimeMs,
	               CooldownMs, GcdMs, RemainingMs, CostResource, Spent, PoolAfter, PoolMax, Damage, Healing,
	               DurationMs, TargetName, bTargetDied, Target, bSoftTarget);
};
