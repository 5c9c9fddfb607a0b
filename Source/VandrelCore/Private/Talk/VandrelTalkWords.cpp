#include "VandrelTalkWords.h"

namespace VandrelTalk
{
TArray<FName> ZoneReasons()
{
	return {
	    FName(TEXT("not_admitted")),   FName(TEXT("no_pawn")),         FName(TEXT("dead")),
	    FName(TEXT("no_such_person")), FName(TEXT("no_person_actor")), FName(TEXT("no_reach_row")),
	    FName(TEXT("out_of_reach")),   FName(TEXT("no_quest")),        FName(TEXT("not_sent")),
	    FName(TEXT("unanswered")),     FName(TEXT("no_talk_host")),
	};
}
} // namespace VandrelTalk
