/*
 * Decides whether a conversation ends with parting words and builds them. FarewellText returns an
 * empty string when there is nothing to show: outside a conversation, on the way to a counter,
 * after a refusal, after a plain progress line, or when the words are blank.
 */
#include "VandrelTalkFarewell.h"

#include "VandrelTalkLines.h"

namespace VandrelTalk
{
// The key is rebuilt from QuestId and compared, so a greeting used in place of a missing progress
// line does not count.
bool IsPlainProgressLine(const FVandrelTalkAnswer& Answer)
{
	return Answer.Reason.IsNone() && Answer.bActed && Answer.Offer == EVandrelTalkOffer::None &&
	       !Answer.QuestId.IsNone() && Answer.LineKey == QuestLineKey(TEXT("progress"), Answer.QuestId);
}

bool IsCompleteLine(const FVandrelTalkAnswer& Answer)
{
	return Answer.Reason.IsNone() && Answer.bActed && !Answer.QuestId.IsNone() &&
	       Answer.LineKey == QuestLineKey(TEXT("complete"), Answer.QuestId);
}

FString FarewellText(const FVandrelTalkAnswer& Answer, bool bConversation, bool bToCounter)
{
	if (!bConversation || bToCounter || !Answer.Reason.IsNone())
	{
		return FString();
	}
	if (IsPlainProgressLine(Answer))
	{
		return FString();
	}
	const FString Words = Answer.Farewell.TrimStartAndEnd();
	if (Words.IsEmpty())
	{
		return FString();
	}
	return Answer.Name.IsEmpty() ? Words : FString::Printf(TEXT("%s: %s"), *Answer.Name, *Words);
}
} // namespace VandrelTalk
