/*
 * Puts the quest acts and character-service's refusals of them into words. ActWord names an act,
 * and RefusalSentence turns a refusal word plus its detail object into a sentence that can be
 * shown or logged. Both are pure: the result depends on the arguments alone, and a word with no
 * sentence of its own still yields text.
 */
#include "VandrelQuestActAnswer.h"

#include "VandrelZoneJson.h"

namespace VandrelQuest
{
// The switch has no default, and the return after it catches a value outside the three
// enumerators, so the caller gets a printable word and not a null pointer.
const TCHAR* ActWord(EVandrelQuestAct Act)
{
	switch (Act)
	{
	case EVandrelQuestAct::Accept:
		return TEXT("accept");
	case EVandrelQuestAct::Mark:
		return TEXT("mark");
	case EVandrelQuestAct::Complete:
		return TEXT("complete");
	}
	return TEXT("act");
}

// Compares Word with each known refusal in turn, ignoring case, and reads from Detail just the
// fields which that sentence needs.
FString RefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail)
{
	const auto Is = [&Word](const TCHAR* Known) { return Word.Equals(Known, ESearchCase::IgnoreCase); };
	if (Word.IsEmpty())
	{
		return TEXT("refused");
	}
	if (Is(TEXT("no_such_character")))
	{
		return TEXT("character-service has no such character");
	}
	if (Is(TEXT("no_such_quest")))
	{
		return TEXT("there is no quest ") + VandrelNet::ReadDetailText(Detail, TEXT("quest_id"));
	}
	if (Is(TEXT("quest_unpublished")))
	{
		return VandrelNet::ReadDetailText(Detail, TEXT("quest_id")) + TEXT(" is not published");
	}
	if (Is(TEXT("under_level")))
	{
		return FString::Printf(TEXT("this quest needs level %d"),
		                       VandrelNet::ReadDetailInt(Detail, TEXT("min_level")));
	}
	// The quest_id in this detail is the quest to finish beforehand, not the one that was asked
	// for.
	if (Is(TEXT("prerequisite_missing")))
	{
		return TEXT("finish ") + VandrelNet::ReadDetailText(Detail, TEXT("quest_id")) + TEXT(" first");
	}
	if (Is(TEXT("already_active")))
	{
		return TEXT("you already carry this quest");
	}
	if (Is(TEXT("already_completed")))
	{
		return TEXT("you have already done this");
	}
	if (Is(TEXT("no_giver")))
	{
		return TEXT("nobody gives this quest");
	}
	if (Is(TEXT("wrong_person")))
	{
		return TEXT("this is not the person for that");
	}
	if (Is(TEXT("not_active")))
	{
		return TEXT("you are not on this quest");
	}
	if (Is(TEXT("step_not_reportable")))
	{
		return FString::Printf(TEXT("step %d is not one a person can vouch for"),
		                       VandrelNet::ReadDetailInt(Detail, TEXT("step_no")));
	}
	if (Is(TEXT("wrong_marker")))
	{
		return TEXT("that is not the place, or the person, this step asks for");
	}
	if (Is(TEXT("out_of_order")))
	{
		return FString::Printf(TEXT("step %d comes first"),
		                       VandrelNet::ReadDetailInt(Detail, TEXT("step_no")));
	}
	if (Is(TEXT("steps_unsatisfied")))
	{
		return FString::Printf(TEXT("step %d is not done yet"),
		                       VandrelNet::ReadDetailInt(Detail, TEXT("step_no")));
	}
	if (Is(TEXT("bound_to_another")))
	{
		return TEXT("something you would hand over is bound to somebody else");
	}
	if (Is(TEXT("missing_items")))
	{
		return TEXT("you no longer carry what this quest asked for");
	}
	if (Is(TEXT("reward_unknown")))
	{
		return TEXT("the reward ") + VandrelNet::ReadDetailText(Detail, TEXT("item_id")) +
		       TEXT(" is not an item character-service knows");
	}
	if (Is(TEXT("item_unpublished")))
	{
		return TEXT("the reward ") + VandrelNet::ReadDetailText(Detail, TEXT("item_id")) +
		       TEXT(" is not published");
	}
	// With needed 3 and free 1 this reads "your bag needs 3 free slot(s) and has 1".
	if (Is(TEXT("bag_full")))
	{
		return FString::Printf(TEXT("your bag needs %d free slot(s) and has %d"),
		                       VandrelNet::ReadDetailInt(Detail, TEXT("needed")),
		                       VandrelNet::ReadDetailInt(Detail, TEXT("free")));
	}
	// A refusal word added by the service later is passed through as it came, so it stays visible
	// until a sentence is written for it here.
	return Word;
}
} // namespace VandrelQuest
