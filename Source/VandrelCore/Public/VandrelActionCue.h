#pragma once

// A visible act (a swing, a cast, a hit, a death) that every client seeing the
// actor shows.

#include "CoreTypes.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"

class AActor;

enum class EVandrelActionCueKind : uint8
{
	Swing = 0,
	Cast = 1,
	Hit = 2,
	Died = 3,
};
VANDREL_ENUM_NAMES(EVandrelActionCueKind, Swing, Cast, Hit, Died);

// TODO: add the field list (and so the wire form, equality and dump) once the engine's actor is
// a complete type this header can include; a field list needs the referenced class.
struct FVandrelActionCue
{
	EVandrelActionCueKind Kind = EVandrelActionCueKind::Swing;
	AActor* Other = nullptr; // the target of a swing or cast, the causer of a hit or death
	float Amount = 0.f;      // the damage of a hit or a death
	FName Tag;               // the ability id of a cast
};
