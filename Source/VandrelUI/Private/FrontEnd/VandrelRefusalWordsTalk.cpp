// The talk refusals' sentences, so that the conversation frame's refusal line
// and the heads-up display's errors frame word a refused talk alike. The
// zone's detail for a known word carries its numbers (a distance, a reach),
// which the player is never shown.

#include "VandrelRefusalWords.h"

#include "VandrelReasonWords.h"

namespace
{
using ESource = EVandrelWordingSource;

using VandrelRefusalWords::TableRow;

const TMap<FName, FVandrelRefusalWording>& TalkTable()
{
	static const TMap<FName, FVandrelRefusalWording> Table = VandrelRefusalWords::BuildActTable({
	    TableRow(TEXT("no_such_person"),
	             NSLOCTEXT("Vandrel", "TradeTalkNobody", "They have nothing to say right now."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::NoPersonActor,
	             NSLOCTEXT("Vandrel", "TradeTalkNobody", "They have nothing to say right now."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::NoReachRow,
	             NSLOCTEXT("Vandrel", "TradeTalkNoReachRow", "Nobody can be talked to here right now."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::OutOfReach,
	             NSLOCTEXT("Vandrel", "TradeTalkOutOfReach", "You are too far away to talk to them."),
	             ESource::Own),
	    TableRow(TEXT("no_quest"),
	             NSLOCTEXT("Vandrel", "TradeTalkNoQuest", "They have no such quest for you."), ESource::Own),
	    TableRow(VandrelReasonWords::NotSent,
	             NSLOCTEXT("Vandrel", "TradeTalkNotSent", "That could not be asked. Try again."),
	             ESource::Own),
	    TableRow(TEXT("no_talk_host"),
	             NSLOCTEXT("Vandrel", "TradeTalkNoTalkHost", "Nobody in this world can be talked to."),
	             ESource::Own),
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
	return FromTable(TalkTable(), Reason, Detail,
	                 NSLOCTEXT("Vandrel", "TradeTalkUnknown", "They cannot help you with that."));
}
} // namespace VandrelRefusalWords
