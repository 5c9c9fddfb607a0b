/*
 * Turns the answers of the loot services into decisions and sentences. The three Judge functions
 * share one ladder: a read answer is settled first, then a wordless one asks for a retry, then
 * known refusal words are sorted, and whatever is left gives up. The two sentence functions take a
 * refusal word with its JSON detail and produce text to show, falling back to the raw word when it
 * is unknown. Nothing here keeps state between calls.
 */
#include "VandrelLootJudgement.h"

#include "VandrelZoneJson.h"

namespace
{
// Treated like an empty reason by IsWordless, so both lead to a retry and neither counts as a
// refusal.
const FName Unanswered(TEXT("unanswered"));
const FName AlreadyGranted(TEXT("roll_already_granted"));

// No word: nothing about loot was said, so the keeper asks again.
bool IsWordless(const FVandrelLootRollAnswer& Answer)
{
	return Answer.Reason.IsNone() || Answer.Reason == Unanswered;
}
} // namespace

namespace VandrelLoot
{
// Refusal words matter only when bRead is false. NotYet marks a fight that may still become
// drawable, while a word not named here ends in GiveUp, so a new refusal word that should be
// waited out needs its own branch.
EVandrelLootDrawVerdict JudgeDrawAnswer(const FVandrelLootRollAnswer& Answer)
{
	if (Answer.bRead)
	{
		return EVandrelLootDrawVerdict::Drawn;
	}
	if (IsWordless(Answer))
	{
		return EVandrelLootDrawVerdict::Retry;
	}
	if (Answer.Reason == FName(TEXT("no_such_encounter")))
	{
		return EVandrelLootDrawVerdict::NotYet;
	}
	if (Answer.Reason == FName(TEXT("encounter_was_not_a_kill")))
	{
		// Without a resolution the fight is still open and may yet end in a kill. With one it has
		// ended some other way, and waiting cannot change that.
		return Answer.Resolution.IsNone() ? EVandrelLootDrawVerdict::NotYet : EVandrelLootDrawVerdict::GiveUp;
	}
	return EVandrelLootDrawVerdict::GiveUp;
}

EVandrelLootFate JudgeLinkAnswer(const FVandrelLootRollAnswer& Answer, int64 AskedClaimId)
{
	if (Answer.bRead)
	{
		// A claim id of 0 means the answer named no claim, which is accepted. If claim 41 was
		// asked, then 0 or 41 gives Done and 42 gives GiveUp, because another claim holds the
		// roll.
		return Answer.GrantedClaimId == 0 || Answer.GrantedClaimId == AskedClaimId ? EVandrelLootFate::Done
		                                                                           : EVandrelLootFate::GiveUp;
	}
	if (IsWordless(Answer))
	{
		return EVandrelLootFate::Retry;
	}
	if (Answer.Reason == AlreadyGranted)
	{
		// Stricter than the read case: here 0 does not pass. Finding our own claim already
		// recorded means an earlier link went through, so repeating a link ends in Done.
		return Answer.GrantedClaimId == AskedClaimId ? EVandrelLootFate::Done : EVandrelLootFate::GiveUp;
	}
	return EVandrelLootFate::GiveUp;
}

EVandrelLootFate JudgeForfeitAnswer(const FVandrelLootRollAnswer& Answer)
{
	if (Answer.bRead)
	{
		return EVandrelLootFate::Done;
	}
	if (IsWordless(Answer))
	{
		return EVandrelLootFate::Retry;
	}
	// A roll that was already granted needs no forfeit, so that refusal closes the matter just as
	// a success does.
	return Answer.Reason == AlreadyGranted ? EVandrelLootFate::Done : EVandrelLootFate::GiveUp;
}

const TCHAR* ServiceActWord(EVandrelLootServiceAct Act)
{
	// There is no default case, so a compiler that warns about unhandled enum values can point out
	// an act added without a word. The return after the switch covers values outside the enum.
	switch (Act)
	{
	case EVandrelLootServiceAct::Roll:
		return TEXT("roll");
	case EVandrelLootServiceAct::Take:
		return TEXT("take");
	case EVandrelLootServiceAct::Link:
		return TEXT("link");
	case EVandrelLootServiceAct::Forfeit:
		return TEXT("forfeit");
	}
	return TEXT("unknown");
}

FString EconomyRefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail)
{
	// Ignores case, in line with the FName comparisons in the Judge functions, so a word is
	// recognised here in the same spellings as there.
	const auto Is = [&Word](const TCHAR* Known) { return Word.Equals(Known, ESearchCase::IgnoreCase); };
	if (Word.IsEmpty())
	{
		return TEXT("economy-service refused without a reason");
	}
	if (Is(TEXT("no_such_encounter")))
	{
		return TEXT("economy-service has no such fight yet");
	}
	if (Is(TEXT("encounter_was_not_a_kill")))
	{
		FString Resolution;
		// Mirrors JudgeDrawAnswer: a named resolution is final and is quoted, while a missing,
		// empty or non-string one reads as a fight still open.
		if (Detail.IsValid() && VandrelNet::ReadNonEmptyTextField(*Detail, TEXT("resolution"), Resolution,
		                                                          EVandrelJsonText::StringOnly))
		{
			return FString::Printf(TEXT("the fight was resolved %s, not killed"), *Resolution);
		}
		return TEXT("the fight is not resolved yet");
	}
	if (Is(TEXT("too_many_rolls")))
	{
		return FString::Printf(TEXT("the table publishes %lld roll(s) and roll %lld was asked"),
		                       VandrelNet::ReadDetailInt64(Detail, TEXT("published_rolls")),
		                       VandrelNet::ReadDetailInt64(Detail, TEXT("asked")));
	}
	if (Is(TEXT("roll_already_recorded")))
	{
		return FString::Printf(TEXT("this roll was drawn already as roll %lld, under another key"),
		                       VandrelNet::ReadDetailInt64(Detail, TEXT("stored_roll_id")));
	}
	if (Is(TEXT("roll_already_granted")))
	{
		return FString::Printf(TEXT("the roll was paid by claim %lld"),
		                       VandrelNet::ReadDetailInt64(Detail, TEXT("granted_mutation_id")));
	}
	if (Is(TEXT("roll_already_forfeited")))
	{
		return TEXT("the roll was forfeited with its corpse");
	}
	if (Is(TEXT("mutation_already_granted_another_roll")))
	{
		return FString::Printf(TEXT("claim %lld paid another roll"),
		                       VandrelNet::ReadDetailInt64(Detail, TEXT("mutation_id")));
	}
	if (Is(TEXT("no_such_loot_roll")))
	{
		return TEXT("economy-service has no such roll");
	}
	if (Is(TEXT("roll_produced_nothing")))
	{
		return TEXT("the roll produced nothing");
	}
	if (Is(TEXT("no_such_loot_table")))
	{
		return FString::Printf(TEXT("economy-service publishes no loot table %s"),
		                       *VandrelNet::ReadDetailText(Detail, TEXT("loot_table_id")));
	}
	// An unknown word is passed through unchanged, so a new refusal still shows up in the text.
	return Word;
}

// Most of these sentences address the player directly, unlike those of EconomyRefusalSentence, so
// a word known to both, such as roll_produced_nothing, is worded differently here.
FString TakeRefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail)
{
	const auto Is = [&Word](const TCHAR* Known) { return Word.Equals(Known, ESearchCase::IgnoreCase); };
	if (Word.IsEmpty())
	{
		return TEXT("character-service refused without a reason");
	}
	if (Is(TEXT("bag_full")))
	{
		return FString::Printf(
		    TEXT("your bag has %lld free slot(s) and this needs %lld; make room and take it again"),
		    VandrelNet::ReadDetailInt64(Detail, TEXT("free")),
		    VandrelNet::ReadDetailInt64(Detail, TEXT("needed")));
	}
	if (Is(TEXT("already_granted")))
	{
		return TEXT("you have taken this already");
	}
	if (Is(TEXT("forfeited")))
	{
		return TEXT("this was left too long and is gone");
	}
	if (Is(TEXT("item_unpublished")))
	{
		return TEXT("this item has been withdrawn from the world");
	}
	if (Is(TEXT("roll_not_yours")))
	{
		return TEXT("this is not yours to take");
	}
	if (Is(TEXT("roll_produced_nothing")))
	{
		return TEXT("there is nothing here to take");
	}
	if (Is(TEXT("no_such_roll")))
	{
		return TEXT("there is no such loot");
	}
	if (Is(TEXT("no_such_character")))
	{
		return TEXT("character-service has no such character");
	}
	return Word;
}
} // namespace VandrelLoot
