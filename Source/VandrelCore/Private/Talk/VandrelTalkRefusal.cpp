/*
 * Builds a refused talk answer; the non-None Reason is what marks it as refused.
 */
#include "VandrelTalkRefusal.h"

namespace VandrelTalk
{
FVandrelTalkAnswer MakeRefusal(FName NpcId, int32 Attempt, FName Reason, const FString& Detail)
{
	FVandrelTalkAnswer Answer;
	Answer.Attempt = Attempt;
	Answer.NpcId = NpcId;
	Answer.Reason = Reason;
	Answer.Detail = Detail;
	return Answer;
}
} // namespace VandrelTalk
