// The talk refusals' sentences: one table from the zone's and the services'
// talk words, shared by the conversation frame and the display's errors line.

#include "VandrelRefusalWords.h"

namespace VandrelRefusalWords
{
// Finds the sentence for a refused talk. A reason in the static table gets its fixed wording; any
// other goes to AsSentence, which words the answer's detail or falls back to a general line. The
// table's rows are made in two steps, Own wrapping the text and Row adding the word and the
// source, and BuildTable turns them into a map. Its keys are names, so the case of a reason does
// not matter.
FVandrelRefusalWording Talk(FName Reason, const FString& Detail)
{
	using ESource = EVandrelWordingSource;
	// NAME_None only holds the place of the word until Row writes it; an entry that skipped Row
	// would be filed under None.
	const auto Own = [](const FText& Text)
	{
		FVandrelRefusalWording Wording;
		Wording.Text = Text;
		Wording.Source = ESource::Own;
		return std::pair<FName, FVandrelRefusalWording>(NAME_None, Wording);
	};
	const auto Row =
	    [](const TCHAR* Word, std::pair<FName, FVandrelRefusalWording> Entry, ESource Source = ESource::Own)
	{
		Entry.first = FName(Word);
		// Written over the source Own has set: a row without a third argument stays Own, while
		// "dead" and "bag_full" become KolLive.
		Entry.second.Source = Source;
		return Entry;
	};
	// Built once; a known word never shows the zone's detail.
	static const TMap<FName, FVandrelRefusalWording> Table = BuildTable({
	    Row(TEXT("not_admitted"),
	        Own(NSLOCTEXT("Vandrel", "ErrorsNotInWorld", "You are not in the world yet."))),
	    Row(TEXT("no_pawn"), Own(NSLOCTEXT("Vandrel", "ErrorsNoBody", "You have no body in the world."))),
	    Row(TEXT("dead"), Own(NSLOCTEXT("Vandrel", "KolPlayerDead", "You can't do that when you're dead.")),
	        ESource::KolLive),
	    Row(TEXT("no_such_person"),
	        Own(NSLOCTEXT("Vandrel", "TradeTalkNobody", "They have nothing to say right now."))),
	    Row(TEXT("no_person_actor"),
	        Own(NSLOCTEXT("Vandrel", "TradeTalkNobody", "They have nothing to say right now."))),
	    Row(TEXT("no_reach_row"),
	        Own(NSLOCTEXT("Vandrel", "TradeTalkNoReachRow", "Nobody can be talked to here right now."))),
	    Row(TEXT("out_of_reach"),
	        Own(NSLOCTEXT("Vandrel", "TradeTalkOutOfReach", "You are too far away to talk to them."))),
	    Row(TEXT("no_quest"),
	        Own(NSLOCTEXT("Vandrel", "TradeTalkNoQuest", "They have no such quest for you."))),
	    Row(TEXT("not_sent"),
	        Own(NSLOCTEXT("Vandrel", "TradeTalkNotSent", "That could not be asked. Try again."))),
	    Row(TEXT("unanswered"),
	        Own(NSLOCTEXT("Vandrel", "TradeUnanswered", "No answer came back. Try again in a moment."))),
	    Row(TEXT("no_talk_host"),
	        Own(NSLOCTEXT("Vandrel", "TradeTalkNoTalkHost", "Nobody in this world can be talked to."))),
	    Row(TEXT("no_such_character"),
	        Own(NSLOCTEXT("Vandrel", "ErrorsNoSuchCharacter", "Your character could not be found."))),
	    Row(TEXT("bag_full"), Own(NSLOCTEXT("Vandrel", "KolInventoryFull", "Inventory is full.")),
	        ESource::KolLive),
	});
	if (const FVandrelRefusalWording* Known = Table.Find(Reason))
	{
		// A copy, so a caller that changes its wording leaves the shared table as it was.
		return *Known;
	}
	FVandrelRefusalWording Fallback;
	Fallback.Text = NSLOCTEXT("Vandrel", "TradeTalkUnknown", "They cannot help you with that.");
	FVandrelRefusalWording Wording = AsSentence(Detail, Fallback);
	// Set after AsSentence, so the source is Own whichever of the two wordings came back.
	Wording.Source = ESource::Own;
	return Wording;
}
} // namespace VandrelRefusalWords
