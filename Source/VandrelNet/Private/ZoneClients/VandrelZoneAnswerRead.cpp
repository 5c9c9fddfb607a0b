/*
 * Turns an HTTP status that settles nothing into one sentence that points to the credential, the
 * request or the route, or says just that there was no ruling.
 */
#include "VandrelZoneAnswerRead.h"

namespace VandrelZoneAnswerRead
{
FString UndecidedStatusSentence(int32 Status, const TCHAR* About, const TCHAR* Service)
{
	if (Status == 401 || Status == 403)
	{
		return FString::Printf(
		    TEXT("%s refused this zone's credential (HTTP %d): the token is missing, expired "
		         "or lacks the scope; a credential fault, not an outage"),
		    Service, Status);
	}
	if (Status == 400 || Status == 422)
	{
		return FString::Printf(TEXT("%s refused the request this zone sent (HTTP %d); a fault in this build"),
		                       Service, Status);
	}
	// Only the status is seen here, so a reason in the body must be looked for before the call; a
	// 404 that has one would still be worded as having none.
	if (Status == 404)
	{
		return FString::Printf(
		    TEXT("%s answered HTTP 404 without a reason, which is not an answer about %s; is "
		         "the route deployed?"),
		    Service, About);
	}
	return FString::Printf(TEXT("%s answered HTTP %d without ruling"), Service, Status);
}
} // namespace VandrelZoneAnswerRead
