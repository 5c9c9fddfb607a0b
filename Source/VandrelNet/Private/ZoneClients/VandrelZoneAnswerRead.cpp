#include "VandrelZoneAnswerRead.h"

namespace VandrelZoneAnswerRead
{
FString UndecidedStatusSentence(int32 Status, const TCHAR* About)
{
	if (Status == 401 || Status == 403)
	{
		return FString::Printf(
		    TEXT("character-service refused this zone's credential (HTTP %d): the token is "
		         "missing, expired or lacks the scope; a credential fault, not an outage"),
		    Status);
	}
	if (Status == 400 || Status == 422)
	{
		return FString::Printf(
		    TEXT("character-service refused the request this zone sent (HTTP %d); a fault in this build"),
		    Status);
	}
	if (Status == 404)
	{
		return FString::Printf(
		    TEXT("character-service answered HTTP 404 without a reason, which is not an answer "
		         "about %s; is the route deployed?"),
		    About);
	}
	return FString::Printf(TEXT("character-service answered HTTP %d without ruling"), Status);
}
} // namespace VandrelZoneAnswerRead
