/*
 * Lists the reason words a talk can be refused with. The three written as plain text have to match
 * the spelling used where the refusal is made, as "no_talk_host" does in the player controller.
 */
#include "VandrelTalkWords.h"

#include "VandrelReasonWords.h"

namespace VandrelTalk
{
TArray<FName> ZoneReasons()
{
	return {
	    FName(VandrelReasonWords::NotAdmitted),
	    FName(VandrelReasonWords::NoPawn),
	    FName(VandrelReasonWords::Dead),
	    FName(TEXT("no_such_person")),
	    FName(VandrelReasonWords::NoPersonActor),
	    FName(VandrelReasonWords::NoReachRow),
	    FName(VandrelReasonWords::OutOfReach),
	    FName(TEXT("no_quest")),
	    FName(VandrelReasonWords::NotSent),
	    FName(VandrelReasonWords::Unanswered),
	    FName(TEXT("no_talk_host")),
	};
}
} // namespace VandrelTalk
