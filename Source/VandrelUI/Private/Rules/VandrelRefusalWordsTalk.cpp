// The talk refusals' sentences, so that the conversation frame's refusal line
// and the heads-up display's errors frame word a refused talk alike. The
// zone's detail for a known word carries its numbers (a distance, a reach),
// which the player is never shown.

#include "VandrelRefusalWords.h"

namespace
{
using ESource = EVandrelWordingSource;

std::pair<FName, FVandrelRefusalWording> Entry(const TCHAR* Word, const FText& Text, ESource Source)
{
	FVandrelRefusalWording Wording;
	Wording.Text = Text;
	Wording.Source = Source;
	return {FName(Word), Wording};
}

const TMap<FName, FVandrelRefusalWording>& TalkTable()
{
	static const TMap<FName, FVandrelRefusalWording> Table = VandrelRefusalWords::BuildTable({
	    Entry(TEXT("not_admitted"), NSLOCTEXT("Vandrel", "ErrorsNotInWorld", "You are not in the world yet."),
	          ESource::Own),
	    Entry(TEXT("no_pawn"), NSLOCTEXT("Vandrel", "ErrorsNoBody", "You have no body in the world."),
	          ESource::Own),
	    Entry(TEXT("dead"), NSLOCTEXT("Vandrel", "KolPlayerDead", "You can't do that when you're dead."),
	          ESource::KolLive),
	    Entry(TEXT("no_such_person"),
	          NSLOCTEXT("Vandrel", "TradeTalkNobody", "They have nothing to say right now."), ESource::Own),
	    Entry(TEXT("no_person_actor"),
	          NSLOCTEXT("Vandrel", "TradeTalkNobody", "They have nothing to say right now."), ESource::Own),
	    Entry(TEXT("no_reach_row"),
	          NSLOCTEXT("Vandrel", "TradeTalkNoReachRow", "Nobody can be talked to here right now."),
	          ESource::Own),
	    Entry(TEXT("out_of_reach"),
	          NSLOCTEXT("Vandrel", "TradeTalkOutOfReach", "You are too far away to talk to them."),
	          ESource::Own),
	    Entry(TEXT("no_quest"), NSLOCTEXT("Vandrel", "TradeTalkNoQuest", "They have no such quest for you."),
	          ESource::Own),
	    Entry(TEXT("not_sent"),
	          NSLOCTEXT("Vandrel", "TradeTalkNotSent", "That could not be asked. Try again."), ESource::Own),
	    Entry(TEXT("unanswered"),
	          NSLOCTEXT("Vandrel", "TradeUnanswered", "No answer came back. Try again in a moment."),
	          ESource::Own),
	    Entry(TEXT("no_talk_host"),
	          NSLOCTEXT("Vandrel", "TradeTalkNoTalkHost", "Nobody in this world can be talked to."),
	          ESource::Own),
	    Entry(TEXT("no_such_character"),
	          NSLOCTEXT("Vandrel", "ErrorsNoSuchCharacter", "Your character could not be found."),
	          ESource::Own),
	    Entry(TEXT("bag_full"), NSLOCTEXT("Vandrel", "KolInventoryFull", "Inventory is full."),
	          ESource::KolLive),
	});
	return Table;
}
} // namespace

namespace VandrelRefusalWords
{
const TMap<FName, FVandrelRefusalWording>& TalkWords()
{
	return TalkTable();
}

FVandrelRefusalWording Talk(FName Reason, const FString& Detail)
{
	if (const FVandrelRefusalWording* Found = TalkTable().Find(Reason))
	{
		return *Found;
	}
	FVandrelRefusalWording Unknown;
	Unknown.Text = NSLOCTEXT("Vandrel", "TradeTalkUnknown", "They cannot help you with that.");
	return AsSentence(Detail, Unknown);
}
} // namespace VandrelRefusalWords
