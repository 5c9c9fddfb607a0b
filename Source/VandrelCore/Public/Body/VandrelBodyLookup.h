#pragma once

// The answer of looking a character's recorded body up in the body catalogue.

#include "CoreTypes.h"
#include "UObject/Enum.h"

enum class EVandrelBodyLookup : uint8
{
	NoCatalogue = 0,    // the catalogue has not arrived yet
	UnknownPeople = 1,  // the catalogue holds no such people
	NoBodyRecorded = 2, // the people is known and has no body
	Found = 3,
};
VANDREL_ENUM_NAMES(EVandrelBodyLookup, NoCatalogue, UnknownPeople, NoBodyRecorded, Found);
