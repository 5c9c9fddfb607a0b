/*
 * Sends a zone's chat traffic to social-service: channel setup, joins and leaves, channel lists,
 * history reads and player lines. Each operation first reloads the service token if it changed,
 * then checks its arguments and whether sending is possible, and returns false if nothing was
 * sent. Channel operations go through SendRequest and are judged by status and readable body;
 * lines go through PostLine, which allows one resend under the same key. Either way the outcome is
 * counted by operation, logged in one line and then given to the caller's completion.
 * RequestsInFlight is shared by both paths.
 */
#include "VandrelSocialClient.h"

#include "UObject/ClassBuilder.h"
#include "VandrelNetLog.h"
#include "VandrelSocialService.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneRequest.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UVandrelSocialClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelSocialClient::BaseUrl)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelSocialClient::ServiceTokenPath)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelSocialClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelTokenWording Token{TEXT("chat: no service token (%s: %s), so no line this zone accepts reaches "
                                      "social-service and no player hears "
                                      "another. Nothing is being sent -- this is NOT a service outage."),
                                 TEXT("social-service"), TEXT("social:read_state and social:write_state")};

const FVandrelNotSentWording NotSent{
    nullptr, nullptr, TEXT("this zone holds no usable social token"),
    TEXT("this zone has no address for social-service (BaseUrl is empty)"),
    TEXT("no cause this class can see -- the senders and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelSocialClient")};

// The phrases passed to CanSend, such as "a channel join", are worded to follow "not attempting"
// in these lines.
const FVandrelAttemptWording Attempt{nullptr,
                                     TEXT("chat: not attempting %s -- this zone holds no social token"),
                                     TEXT("chat: not attempting %s -- no address for social-service")};

// A history read never asks for more lines than this.
constexpr int32 MaxHistoryLines = 200;

bool IsSuccess(int32 Status)
{
	// Other 2xx codes are not taken as success. A 202 is in neither this list nor the refusals, so
	// it ends as Unanswered.
	return Status == 200 || Status == 201 || Status == 204;
}

bool IsRefusal(int32 Status)
{
	// These statuses count as the service saying no to this request. A 429 or a 503 is left out,
	// so it is treated as no decision rather than a refusal.
	return Status == 400 || Status == 401 || Status == 403 || Status == 404 || Status == 409 || Status == 422;
}

// A channel operation's outcome: a success only when its body reads (a join or
// a leave has none to read), a refusal by its status, otherwise no ruling.
EVandrelSocialOutcome JudgeChannelAnswer(const FVandrelZoneAnswer& Answer, bool bReadable)
{
	// Unanswered covers more than silence: a 200 with an unreadable body and a 503 both end there,
	// while a 409 is Refused. Callers that need to tell them apart can look at HttpStatus, which
	// is 0 when nothing answered.
	if (Answer.bAnswered && IsSuccess(Answer.HttpStatus))
	{
		return bReadable ? EVandrelSocialOutcome::Recorded : EVandrelSocialOutcome::Unanswered;
	}
	if (Answer.bAnswered && IsRefusal(Answer.HttpStatus))
	{
		return EVandrelSocialOutcome::Refused;
	}
	return EVandrelSocialOutcome::Unanswered;
}

// What a channel operation is about, for its one line: "the join of character
// C to channel X", and what follows when nothing answered it.
struct FChannelSubject
{
	FString Subject;
	// Used just in the line for an unanswered request. It is a plain pointer kept inside the
	// callback until the answer comes, so it has to point at text that lasts, such as a literal.
	const TCHAR* Consequence = TEXT("");
};

// Counts the outcome (while the client exists) and writes the operation's one line.
void Report(const TWeakObjectPtr<UVandrelSocialClient>& Client, EVandrelSocialOperation Operation,
            const FChannelSubject& About, const FVandrelZoneAnswer& Answer, EVandrelSocialOutcome Outcome,
            const FString& RecordedTail, bool bCredentialFault)
{
	// If the client has been destroyed there are no counters left to raise, but the log line below
	// is still written.
	if (UVandrelSocialClient* Social = Client.Get())
	{
		Social->CountAnswer(static_cast<uint8>(Operation), static_cast<uint8>(Outcome));
	}
	// Tested first, because without an answer there is no status or body worth printing.
	if (!Answer.bAnswered)
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("chat: nothing answered %s; %s"), *About.Subject,
		       About.Consequence);
	}
	else if (Outcome == EVandrelSocialOutcome::Recorded)
	{
		UE_LOG(LogVandrelNet, Log, TEXT("chat: %s answered HTTP %d%s"), *About.Subject, Answer.HttpStatus,
		       *RecordedTail);
	}
	else if (bCredentialFault)
	{
		// Reached when the caller passes bCredentialFault, which EnsureZoneChannel alone may set.
		// For the other channel operations a 401 is logged by the last branch with the body text.
		UE_LOG(LogVandrelNet, Error,
		       TEXT("chat: %s answered HTTP %d. The social token is not accepted (401: wrong audience or "
		            "stale) or "
		            "does not carry social:write_state (403: the scope was never granted to this zone's "
		            "principal). A credential fault, not an outage."),
		       *About.Subject, Answer.HttpStatus);
	}
	else
	{
		// The body is cut to 512 characters so that a long error page does not flood the log.
		UE_LOG(LogVandrelNet, Error, TEXT("chat: %s answered HTTP %d: %s"), *About.Subject, Answer.HttpStatus,
		       *Answer.Body.Left(512));
	}
}

// The refusal word of a refused channel operation, for its Detail.
FString RefusalWord(const FVandrelZoneAnswer& Answer, EVandrelSocialOutcome Outcome)
{
	// Gives an empty string for anything but a refusal, so a Detail filled from here is not
	// mistaken for a refusal word on a success or an outage.
	if (Outcome != EVandrelSocialOutcome::Refused)
	{
		return FString();
	}
	FVandrelChatRefusalDetails Unused;
	return VandrelSocialService::ReadRefusal(Answer.Body, Unused);
}

// A join or a leave: nothing to read but its status.
void FinishMembership(const TWeakObjectPtr<UVandrelSocialClient>& Client, EVandrelSocialOperation Operation,
                      const FChannelSubject& About, const FString& ChannelId,
                      const FVandrelSocialCallback<FVandrelChannelAnswer>& Completion,
                      const FVandrelZoneAnswer& Answer)
{
	// Shared ending of JoinChannel and LeaveChannel. The channel id is the one the caller asked
	// about, since the answer's body is not parsed for one.
	FVandrelChannelAnswer Result;
	Result.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
	Result.ChannelId = ChannelId;
	// Passing true means the status alone decides: a 204 with no body is Recorded.
	Result.Outcome = JudgeChannelAnswer(Answer, true);
	Result.Detail = RefusalWord(Answer, Result.Outcome);
	Report(Client, Operation, About, Answer, Result.Outcome, FString(), false);
	Completion.ExecuteIfBound(Result);
}
} // namespace

UVandrelSocialClient::UVandrelSocialClient()
{
	// Loopback, so that a zone missing this key sends its social token nowhere off its host.
	BaseUrl = TEXT("http://127.0.0.1:8003");
	ServiceTokenPath = TEXT("/etc/vandrel/social-service.token");
}

void UVandrelSocialClient::Initialize(FSubsystemCollectionBase& Collection)
{
	// Not the address owner's start: Configure does the same with the values it is given.
	UVandrelServiceTokenOwner::Initialize(Collection);
	Configure(BaseUrl, ServiceTokenPath, RequestTimeoutSeconds);
}

void UVandrelSocialClient::Configure(const FString& InBaseUrl, const FString& InServiceTokenPath,
                                     float InRequestTimeoutSeconds)
{
	// The members are set before StartService, and each request takes its address, token path
	// wording and timeout from them when it is built, so a later Configure takes effect from the
	// next send.
	BaseUrl = InBaseUrl;
	ServiceTokenPath = InServiceTokenPath;
	RequestTimeoutSeconds = InRequestTimeoutSeconds;
	StartService();
}

// Called by the senders after their argument checks. The phrase names what is being skipped, for
// the log line.
bool UVandrelSocialClient::CanSend(const TCHAR* Phrase) const
{
	return VandrelNotSent::CanAttempt(Attempt, DescribeServiceAsHeld(nullptr), Phrase);
}

// Common path of the channel operations. It returns whether the request started, and counts it in
// RequestsInFlight until the answer arrives. OnAnswer gets the weak pointer rather than the
// client, because the client may be gone by then.
bool UVandrelSocialClient::SendRequest(
    const FString& Verb, const FVandrelRoute& Route, const FString& Body,
    TFunction<void(const TWeakObjectPtr<UVandrelSocialClient>&, const FVandrelZoneAnswer&)> OnAnswer)
{
	FVandrelZoneRequest Request =
	    FVandrelZoneRequest::Get(BaseUrl, Route, ServiceToken, RequestTimeoutSeconds);
	// The request is built as a GET and then given its real verb. An empty Body means that no body
	// is sent at all, as for the PUT of a zone channel and the DELETE of a member.
	Request.Verb = Verb;
	Request.Body = Body;
	Request.bHasBody = !Body.IsEmpty();
	const TWeakObjectPtr<UVandrelSocialClient> Weak(this);
	const bool bStarted =
	    VandrelZoneRequest::Start(Request,
	                              [Weak, OnAnswer = std::move(OnAnswer)](const FVandrelZoneAnswer& Answer)
	                              {
		                              // Lowered before OnAnswer runs, so a completion that looks
		                              // at the count or starts another request no longer sees this
		                              // one. OnAnswer is called even when the client has gone, so
		                              // a channel operation's completion still hears its result.
		                              if (UVandrelSocialClient* Social = Weak.Get())
		                              {
			                              VandrelZoneCounters::Lower(Social->RequestsInFlight);
		                              }
		                              OnAnswer(Weak, Answer);
	                              });
	if (bStarted)
	{
		++RequestsInFlight;
	}
	return bStarted;
}

// Asks for the zone's channel with a PUT, which either creates it or finds the existing one, so
// repeating the call is harmless. If a check here fails, it returns false and Completion is not
// run.
bool UVandrelSocialClient::EnsureZoneChannel(const FString& RegionId,
                                             FVandrelSocialCallback<FVandrelChannelAnswer> Completion)
{
	// Has to come before CanSend, which judges the token held at that moment. With the order
	// reversed, a token file that has just appeared would not help until the next call.
	ReloadServiceTokenIfChanged();
	if (RegionId.IsEmpty() || !CanSend(TEXT("the zone channel")))
	{
		return false;
	}
	const FChannelSubject About{TEXT("the zone channel of ") + RegionId,
	                            TEXT("it is asked again on the next tick")};
	return SendRequest(
	    TEXT("PUT"), FVandrelRoute(TEXT("/chat/channels/zone/")).Id(RegionId), FString(),
	    [About, Completion = std::move(Completion)](const TWeakObjectPtr<UVandrelSocialClient>& Client,
	                                                const FVandrelZoneAnswer& Answer)
	    {
		    FVandrelChannelAnswer Result;
		    Result.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
		    bool bReadable = false;
		    // The body is read just for a success status. If it cannot be read, the outcome
		    // becomes Unanswered and this Detail says why, even though the HTTP status was a good
		    // one.
		    if (Answer.bAnswered && IsSuccess(Answer.HttpStatus))
		    {
			    bReadable =
			        VandrelSocialService::ReadZoneChannel(Answer.Body, Result.ChannelId, Result.bCreated);
			    if (!bReadable)
			    {
				    Result.Detail = TEXT("the body is not a ZoneChannelOut");
			    }
		    }
		    Result.Outcome = JudgeChannelAnswer(Answer, bReadable);
		    // Detail is replaced for a refusal alone, so the note about an unreadable body above
		    // is not overwritten with an empty word.
		    if (Result.Outcome == EVandrelSocialOutcome::Refused)
		    {
			    Result.Detail = RefusalWord(Answer, Result.Outcome);
		    }
		    // A 403 that carries a refusal word is the service's decision on this request. One
		    // without a word is taken as the token lacking its scope. A 401 is a credential fault
		    // in either case.
		    const bool bCredentialFault =
		        Answer.bAnswered &&
		        (Answer.HttpStatus == 401 || (Answer.HttpStatus == 403 && Result.Detail.IsEmpty()));
		    // Built for every answer, but Report prints it just when the outcome is Recorded, so
		    // an empty channel id does not show up in the log for a failure.
		    const FString Tail =
		        FString::Printf(TEXT(": %s, %s"), *Result.ChannelId,
		                        Result.bCreated ? TEXT("created by this call") : TEXT("found"));
		    Report(Client, EVandrelSocialOperation::ZoneChannel, About, Answer, Result.Outcome, Tail,
		           bCredentialFault);
		    Completion.ExecuteIfBound(Result);
	    });
}

// Adds a character to a channel. Both ids must be non-empty; otherwise nothing is sent, false is
// returned and Completion does not run.
bool UVandrelSocialClient::JoinChannel(const FString& ChannelId, const FString& CharacterId,
                                       FVandrelSocialCallback<FVandrelChannelAnswer> Completion)
{
	ReloadServiceTokenIfChanged();
	if (ChannelId.IsEmpty() || CharacterId.IsEmpty() || !CanSend(TEXT("a channel join")))
	{
		return false;
	}
	const FChannelSubject About{
	    FString::Printf(TEXT("the join of character %s to channel %s"), *CharacterId, *ChannelId),
	    TEXT("the membership is written again at the next admission")};
	// The channel is named in the path and the joining character in the body. LeaveChannel puts
	// both in the path and sends no body.
	return SendRequest(
	    TEXT("POST"), FVandrelRoute(TEXT("/chat/channels/")).Id(ChannelId).Then(TEXT("/members")),
	    VandrelSocialService::WriteCharacterIdBody(CharacterId),
	    [About, ChannelId, Completion = std::move(Completion)](
	        const TWeakObjectPtr<UVandrelSocialClient>& Client, const FVandrelZoneAnswer& Answer)
	    { FinishMembership(Client, EVandrelSocialOperation::Join, About, ChannelId, Completion, Answer); });
}

// Counterpart of JoinChannel with the same checks and the same ending through FinishMembership. A
// leave that is not recorded is not repeated here; the consequence text tells the log reader that
// the membership stands.
bool UVandrelSocialClient::LeaveChannel(const FString& ChannelId, const FString& CharacterId,
                                        FVandrelSocialCallback<FVandrelChannelAnswer> Completion)
{
	ReloadServiceTokenIfChanged();
	if (ChannelId.IsEmpty() || CharacterId.IsEmpty() || !CanSend(TEXT("a channel leave")))
	{
		return false;
	}
	const FChannelSubject About{
	    FString::Printf(TEXT("the leave of character %s from channel %s"), *CharacterId, *ChannelId),
	    TEXT("the membership stands until the next admission")};
	return SendRequest(
	    TEXT("DELETE"),
	    FVandrelRoute(TEXT("/chat/channels/")).Id(ChannelId).Then(TEXT("/members/")).Id(CharacterId),
	    FString(),
	    [About, ChannelId, Completion = std::move(Completion)](
	        const TWeakObjectPtr<UVandrelSocialClient>& Client, const FVandrelZoneAnswer& Answer)
	    { FinishMembership(Client, EVandrelSocialOperation::Leave, About, ChannelId, Completion, Answer); });
}

// Reads the channels of one character. An answer that is refused or missing must be told apart by
// Outcome, because an empty Channels array is also what a character with no channels gives.
bool UVandrelSocialClient::ListChannels(const FString& CharacterId,
                                        FVandrelSocialCallback<FVandrelChannelListAnswer> Completion)
{
	ReloadServiceTokenIfChanged();
	if (CharacterId.IsEmpty() || !CanSend(TEXT("a channel list")))
	{
		return false;
	}
	const FChannelSubject About{TEXT("the channel list of character ") + CharacterId,
	                            TEXT("a guild line from them is no_guild until it is read")};
	return SendRequest(
	    TEXT("GET"), FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/chat/channels")),
	    FString(),
	    [About, Completion = std::move(Completion)](const TWeakObjectPtr<UVandrelSocialClient>& Client,
	                                                const FVandrelZoneAnswer& Answer)
	    {
		    FVandrelChannelListAnswer Result;
		    Result.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
		    // The tests run from left to right, so ReadChannels sees a body just when the status
		    // is a success. An error body is not parsed as a list.
		    const bool bReadable = Answer.bAnswered && IsSuccess(Answer.HttpStatus) &&
		                           VandrelSocialService::ReadChannels(Answer.Body, Result.Channels);
		    Result.Outcome = JudgeChannelAnswer(Answer, bReadable);
		    Result.Detail = RefusalWord(Answer, Result.Outcome);
		    Report(Client, EVandrelSocialOperation::Channels, About, Answer, Result.Outcome,
		           FString::Printf(TEXT(": %d channel(s)"), Result.Channels.Num()), false);
		    Completion.ExecuteIfBound(Result);
	    });
}

// Reads recent lines of a channel on behalf of ReaderId, which goes along in the query next to the
// limit.
bool UVandrelSocialClient::ReadHistory(const FString& ChannelId, const FString& ReaderId, int32 Limit,
                                       FVandrelSocialCallback<FVandrelChatHistoryAnswer> Completion)
{
	ReloadServiceTokenIfChanged();
	// A limit of zero or less sends nothing. Larger ones are capped in the query: 50 is sent as
	// 50, and 500 is sent as 200.
	if (ChannelId.IsEmpty() || ReaderId.IsEmpty() || Limit <= 0 || !CanSend(TEXT("a history read")))
	{
		return false;
	}
	const FChannelSubject About{TEXT("the history of channel ") + ChannelId,
	                            TEXT("the player is seated with none")};
	return SendRequest(
	    TEXT("GET"),
	    FVandrelRoute(TEXT("/chat/channels/"))
	        .Id(ChannelId)
	        .Then(TEXT("/messages"))
	        .Query(TEXT("reader_id"), ReaderId)
	        .Query(TEXT("limit"), FString::FromInt(std::min(Limit, MaxHistoryLines))),
	    FString(),
	    [About, ChannelId, Completion = std::move(Completion)](
	        const TWeakObjectPtr<UVandrelSocialClient>& Client, const FVandrelZoneAnswer& Answer)
	    {
		    FVandrelChatHistoryAnswer Result;
		    Result.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
		    FString Named;
		    const bool bReadable = Answer.bAnswered && IsSuccess(Answer.HttpStatus) &&
		                           VandrelSocialService::ReadMessages(Answer.Body, Named, Result.Messages);
		    // The channel named in the body is preferred. When there is none, as after a refusal
		    // or no answer, the requested id is used, so the caller can still tell which read this
		    // result belongs to.
		    Result.ChannelId = Named.IsEmpty() ? ChannelId : Named;
		    Result.Outcome = JudgeChannelAnswer(Answer, bReadable);
		    Result.Detail = RefusalWord(Answer, Result.Outcome);
		    Report(Client, EVandrelSocialOperation::History, About, Answer, Result.Outcome,
		           FString::Printf(TEXT(": %d line(s)"), Result.Messages.Num()), false);
		    Completion.ExecuteIfBound(Result);
	    });
}

// Sends one chat line. The key must stay the same for a line and its resend, so it is made by the
// caller and passed in. True means that the request started, not that the line was recorded; that
// is told by Completion.
bool UVandrelSocialClient::PostLine(const FString& SenderId, const FString& ChannelId,
                                    const FString& RecipientId, const FString& Body,
                                    const FString& IdempotencyKey,
                                    FVandrelSocialCallback<FVandrelChatPostAnswer> Completion)
{
	ReloadServiceTokenIfChanged();
	// Tested apart from the other arguments and logged as an error. Without a key the service
	// would have no means to match a resend with the first delivery, and one line could be
	// recorded twice.
	if (IdempotencyKey.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("chat: refusing to post a line for %s with an EMPTY idempotency key; the game mode must "
		            "mint one "
		            "per accepted request"),
		       *SenderId);
		return false;
	}
	// Either a channel or a recipient is enough as a destination; the line is turned away when
	// both are empty.
	if (SenderId.IsEmpty() || (ChannelId.IsEmpty() && RecipientId.IsEmpty()) || !CanSend(TEXT("a line")))
	{
		return false;
	}
	FVandrelZoneRequest Request = FVandrelZoneRequest::Post(
	    BaseUrl, FVandrelRoute(TEXT("/chat/messages")),
	    VandrelSocialService::WriteMessageBody(SenderId, ChannelId, RecipientId, Body), ServiceToken,
	    RequestTimeoutSeconds);
	Request.IdempotencyKey = IdempotencyKey;
	const TWeakObjectPtr<UVandrelSocialClient> Weak(this);
	// Goes to the resending start instead of SendRequest, so this method does its own in-flight
	// counting and HandleLineAnswer lowers it. The two callbacks are the final answer and the
	// preparation of the second attempt.
	const bool bStarted = VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(
	        TEXT("chat: social-service did not answer the line from %s; retrying once under the same key"),
	        *SenderId),
	    [Weak, SenderId, IdempotencyKey, Completion = std::move(Completion)](const FVandrelZoneAnswer& Answer)
	    {
		    // Unlike the channel operations, nothing further happens once the client is gone:
		    // Completion is not run, so a caller must not wait on it past the client's lifetime.
		    if (UVandrelSocialClient* Social = Weak.Get())
		    {
			    Social->HandleLineAnswer(SenderId, IdempotencyKey, Completion, Answer);
		    }
	    },
	    [Weak](FVandrelZoneRequest& Again)
	    {
		    // The same line under the same key, with the token as this client holds it now.
		    if (const UVandrelSocialClient* Social = Weak.Get())
		    {
			    Again.Authorization = Social->ServiceToken;
		    }
	    });
	if (bStarted)
	{
		// Raised once per line, not per attempt. A line that is resent still counts as one,
		// matching the single Lower in HandleLineAnswer.
		++RequestsInFlight;
	}
	return bStarted;
}

// Final step of a posted line, after any resend. It lowers the in-flight count, reads the answer
// into a result, counts it, writes one log line and then runs the completion.
void UVandrelSocialClient::HandleLineAnswer(const FString& SenderId, const FString& IdempotencyKey,
                                            const FVandrelSocialCallback<FVandrelChatPostAnswer>& Completion,
                                            const FVandrelZoneAnswer& Answer)
{
	VandrelZoneCounters::Lower(RequestsInFlight);
	FVandrelChatPostAnswer Result =
	    VandrelSocialService::ReadPostAnswer(Answer.bAnswered, Answer.HttpStatus, Answer.Body);
	// Copied from the transport's answer because the body cannot tell whether a second attempt was
	// made. It differs from bReplayed, which the log shows separately.
	Result.bRetried = Answer.bRetried;
	CountAnswer(static_cast<uint8>(EVandrelSocialOperation::Post), static_cast<uint8>(Result.Outcome));

	const TCHAR* Sender = *SenderId;
	const int32 Status = Result.HttpStatus;
	// The reason "unanswered" marks a result in which the service gave no decision. Any other
	// reason is treated as its ruling on the line, which the branches below use to choose the
	// message and its severity.
	const bool bRuled = !Result.Reason.Equals(TEXT("unanswered"));
	if (!Answer.bAnswered)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("chat: social-service at %s could not be reached, twice, for the line from %s under key "
		            "%s. The "
		            "player is told it was not sent; if the second delivery landed, the next history read "
		            "shows it."),
		       *BaseUrl, Sender, *IdempotencyKey);
	}
	else if (Result.Outcome == EVandrelSocialOutcome::Recorded)
	{
		UE_LOG(LogVandrelNet, Log,
		       TEXT("chat: the line from %s answered HTTP %d: message %s in channel %s, %d recipient(s)%s%s, "
		            "key %s"),
		       Sender, Status, *Result.MessageId, *Result.ChannelId, Result.Recipients.Num(),
		       Result.bReplayed ? TEXT(" (replayed)") : TEXT(""),
		       Result.bRetried ? TEXT(" (on the retry)") : TEXT(""), *IdempotencyKey);
	}
	else if (Status == 401 || (Status == 403 && !bRuled))
	{
		// A 403 comes here when it has no ruling, which points at the token. A 403 with a reason
		// of its own goes on to the refusal branch, while a 401 ends here whatever its reason.
		UE_LOG(LogVandrelNet, Error,
		       TEXT("chat: the line from %s answered HTTP %d. The token in %s is not accepted by "
		            "social-service (401: "
		            "wrong audience or stale) or does not carry social:write_state (403: the scope was never "
		            "granted "
		            "to this zone's principal). A credential fault, not an outage."),
		       Sender, Status, *ServiceTokenPath);
	}
	else if (Result.Outcome == EVandrelSocialOutcome::Refused && bRuled)
	{
		// Logged at the ordinary level, unlike the branches around it, because a ruled refusal
		// shows that the service is working and has decided about this one line.
		UE_LOG(LogVandrelNet, Log, TEXT("chat: the line from %s answered HTTP %d: refused, %s"), Sender,
		       Status, *Result.Reason);
	}
	else
	{
		// What remains is an answer that neither recorded the line nor ruled on it, so the start
		// of the body is logged as the best clue to the cause.
		UE_LOG(LogVandrelNet, Error, TEXT("chat: the line from %s answered HTTP %d without ruling on it: %s"),
		       Sender, Status, *Answer.Body.Left(512));
	}
	// Runs last, so a completion that reads the counters or sends another line finds this one
	// fully accounted for.
	Completion.ExecuteIfBound(Result);
}

void UVandrelSocialClient::CountAnswer(uint8 Route, uint8 Outcome)
{
	// Route is used as an index into the three counter arrays, so a value outside them is ignored
	// rather than written past their end.
	if (Route >= VandrelSocialOperationCount)
	{
		return;
	}
	// Callers pass EVandrelSocialOutcome cast to a number, so 0 and 1 here must stay in step with
	// Recorded and Refused in that enum. Any other value is counted as unanswered.
	switch (Outcome)
	{
	case 0:
		++RecordedByRoute[Route];
		return;
	case 1:
		++RefusedByRoute[Route];
		return;
	default:
		++UnansweredByRoute[Route];
		return;
	}
}

FString UVandrelSocialClient::DescribeWhyNotSent() const
{
	return DescribeWhyNotSentWith(NotSent, nullptr);
}

bool UVandrelSocialClient::CanAttempt(const FString& Phrase)
{
	return CanAttemptWith(Attempt, Phrase);
}

const FVandrelTokenWording& UVandrelSocialClient::GetTokenWording() const
{
	// Returns a reference to a constant of this source, which lives as long as the program, so the
	// caller need not copy it.
	return Token;
}

FString UVandrelSocialClient::DescribeTokenRead() const
{
	// Names the path the token came from and leaves the token itself out of the log.
	return FString::Printf(TEXT("chat: a service token was read from %s"), *ServiceTokenPath);
}

FString UVandrelSocialClient::DescribeAddress() const
{
	return FString::Printf(TEXT("chat: social-service at %s"), *BaseUrl);
}

FString UVandrelSocialClient::GetNoAddressLine() const
{
	// Spells out the effect of an empty BaseUrl for whoever reads the log: the zone may go on
	// accepting lines, but none of them gets to social-service.
	return DescribeNoBaseUrl(TEXT("chat:"), TEXT("social-service"),
	                         TEXT("No line this zone accepts will reach social-service."));
}
