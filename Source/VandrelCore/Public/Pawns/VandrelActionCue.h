#pragma once

// A visible act (a swing, a cast, a hit, a death) that every client seeing the
// actor shows.

#include "CoreTypes.h"
#include "GameFramework/Actor.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"

enum class EVandrelActionCueKind : uint8
{
	Swing = 0,
	Cast = 1,
	Hit = 2,
	Died = 3,
};
VANDREL_ENUM_NAMES(EVandrelActionCueKind, Swing, Cast, Hit, Died);

struct FVandrelActionCue
{
	EVandrelActionCueKind Kind = EVandrelActionCueKind::Swing;
	AActor* Other = nullptr; // the target of a swing or cast, the causer of a hit or death
	float Amount = 0.f;      // the damage of a hit or a death
	FName Tag;               // the ability id of a cast

	VANDREL_RECORD(FVandrelActionCue, Kind, Other, Amount, Tag);
};
