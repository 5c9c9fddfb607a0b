#include "VandrelQuestWords.h"

namespace VandrelQuest
{
TArray<FName> ServiceReasons()
{
	return {
	    FName(TEXT("no_such_character")),
	    FName(TEXT("no_such_quest")),
	    FName(TEXT("quest_unpublished")),
	    FName(TEXT("under_level")),
	    FName(TEXT("prerequisite_missing")),
	    FName(TEXT("already_active")),
	    FName(TEXT("already_completed")),
	    FName(TEXT("no_giver")),
	    FName(TEXT("wrong_person")),
	    FName(TEXT("not_active")),
	    FName(TEXT("step_not_reportable")),
	    FName(TEXT("wrong_marker")),
	    FName(TEXT("out_of_order")),
	    FName(TEXT("steps_unsatisfied")),
	    FName(TEXT("bound_to_another")),
	    FName(TEXT("missing_items")),
	    FName(TEXT("reward_unknown")),
	    FName(TEXT("item_unpublished")),
	    FName(TEXT("bag_full")),
	};
}
} // namespace VandrelQuest
