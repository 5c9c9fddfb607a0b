#pragma once

// The zone's answer to one basic attack (a swing).

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/Pawn.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"

enum class EVandrelAttackVerdict : uint8
{
	Refused = 0,
	Landed = 1,
	Killed = 2, // landed, and the creature died
};
VANDREL_ENUM_NAMES(EVandrelAttackVerdict, Refused, Landed, Killed);

struct FVandrelAttackResult
{
	int32 Attempt = 0; // 0: refused before an attempt was opened
	EVandrelAttackVerdict Verdict = EVandrelAttackVerdict::Refused;
	FName Reason;
	FString Detail;
	FName CreatureId;
	FString CreatureName;
	int32 CreatureLevel = 0;
	float Damage = 0.f;
	float HealthFractionAfter = 0.f; // 0 to 1
	int32 IntervalMs = 0;            // the swing interval in force
	APawn* Target = nullptr;
	bool bSoftTarget = false; // the zone picked the target because none was claimed

	bool Landed() const
	{
		return Verdict == EVandrelAttackVerdict::Landed || Verdict == EVandrelAttackVerdict::Killed;
	}

	VANDREL_RECORD(FVandrelAttackResult, Attempt, Verdict, Reason, Detail, CreatureId, CreatureName,
	               CreatureLevel, Damage, HealthFractionAfter, IntervalMs, Target, bSoftTarget);
};
