#pragma once

// What a typed chat line asks for, as the player's controller reads it before
// anything is sent.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"

enum class EVandrelChatIntent : uint8
{
	Zone = 0,    // a line for everyone in the zone
	Guild = 1,   // a line for the player's guild
	Whisper = 2, // a line for one named character
	Gm = 3,      // a game-master command, kept whole
	Report = 4,  // a report of a named character
	Unknown = 5, // a slash word chat does not know
	Empty = 6,   // nothing to send
};
VANDREL_ENUM_NAMES(EVandrelChatIntent, Zone, Guild, Whisper, Gm, Report, Unknown, Empty);

struct FVandrelChatParse
{
	EVandrelChatIntent Intent = EVandrelChatIntent::Empty;
	FString Target;  // the named character of a whisper or a report; empty otherwise
	FString Text;    // what the intent carries
	FString Command; // the slash word, lower-cased, slash included; empty for a zone line

	VANDREL_RECORD(FVandrelChatParse, Intent, Target, Text, Command);
};
