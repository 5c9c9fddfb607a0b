/*
 * Gives the quest ServiceReasons as one list of names, built anew on each call. Words held in
 * VandrelReasonWords are taken from there and not spelled again, so a change to such a constant
 * reaches this list too.
 */
#include "VandrelQuestWords.h"

#include "VandrelReasonWords.h"

namespace VandrelQuest
{
TArray<FName> ServiceReasons()
{
	return {
	    FName(VandrelReasonWords::NoSuchCharacter),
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
	    FName(VandrelReasonWords::BoundToAnother),
	    FName(TEXT("missing_items")),
	    FName(TEXT("reward_unknown")),
	    FName(VandrelReasonWords::ItemUnpublished),
	    FName(VandrelReasonWords::BagFull),
	};
}
} // namespace VandrelQuest
