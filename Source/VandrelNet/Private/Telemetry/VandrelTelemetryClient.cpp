/*
 * Queues session events and posts them to telemetry-service, one batch at a time. SendBatch copies
 * the front of Pending into a request but leaves the events queued; OnBatchAnswered removes them
 * once they are recorded or refused for good, and otherwise keeps them for another try.
 * InFlightCount is the number of events at the front that belong to the batch on the wire, so
 * whatever changes Pending has to respect that prefix. While bInFlight is set, SendBatch starts
 * nothing new.
 */
#include "VandrelTelemetryClient.h"

#include "UObject/ClassBuilder.h"
#include "VandrelNetLog.h"
#include "VandrelServiceGlue.h"
#include "VandrelTelemetryService.h"
#include "VandrelZoneRequest.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UVandrelTelemetryClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelTelemetryClient::BaseUrl)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelTelemetryClient::ServiceTokenPath)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelTelemetryClient::RequestTimeoutSeconds)
	    .Config(TEXT("MaxBatch"), &UVandrelTelemetryClient::MaxBatch)
	    .Config(TEXT("MaxPending"), &UVandrelTelemetryClient::MaxPending)
	    .Config(TEXT("SessionHeartbeatSeconds"), &UVandrelTelemetryClient::SessionHeartbeatSeconds);
}

namespace
{
const FVandrelTokenWording Token{
    TEXT("telemetry: no telemetry token (%s: %s), so no session this zone hosts is sent: every start, "
         "heartbeat and "
         "end waits in the queue, vandrel_zone_session_events_pending climbs, and the hour is not measured. "
         "Nothing "
         "is being sent -- this is NOT a service outage."),
    TEXT("telemetry-service"), TEXT("telemetry:write")};
} // namespace

UVandrelTelemetryClient::UVandrelTelemetryClient()
{
	// Loopback, so that a zone missing this key sends its telemetry token nowhere off its host.
	BaseUrl = TEXT("http://127.0.0.1:8007");
	ServiceTokenPath = TEXT("/etc/vandrel/telemetry-service.token");
}

void UVandrelTelemetryClient::Enqueue(const FVandrelTelemetryEvent& Event)
{
	// A MaxPending of zero or less still leaves room for one event.
	const int32 Bound = std::max(1, MaxPending);
	if (Pending.Num() >= Bound)
	{
		++DroppedTotal;
		// The events in flight fill the first InFlightCount places, so the oldest waiting one sits
		// at exactly that index. With a bound of 3, a queue of a, b, c and two in flight, a new d
		// pushes out c and leaves a, b, d.
		const int32 OldestWaiting = InFlightCount;
		if (OldestWaiting >= Pending.Num())
		{
			// Nothing waits behind the batch in flight: dropping one of its events
			// would lose track of what its answer removes, so the newcomer goes.
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("telemetry: the session queue is full at %d events, all of them riding the batch in "
			            "flight, so the new one was dropped; MaxPending should be larger than MaxBatch"),
			       Bound);
			return;
		}
		Pending.RemoveAt(OldestWaiting, 1, false);
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("telemetry: the session queue is full at %d events, so the oldest waiting one was dropped; "
		         "telemetry-service has not accepted a batch for a while -- see the Warning that said why"),
		    Bound);
	}
	Pending.Add(Event);
}

void UVandrelTelemetryClient::SendBatch()
{
	// Runs ahead of the early return, so calls that find a batch in flight or an empty queue go
	// through the reload too.
	ReloadServiceTokenIfChanged();
	if (bInFlight || Pending.IsEmpty())
	{
		return;
	}
	if (ServiceToken.IsEmpty() || BaseUrl.IsEmpty())
	{
		// Said once rather than on each call; OnServiceTokenRead clears the flag.
		if (!bUnsendableSaid)
		{
			bUnsendableSaid = true;
			UE_LOG(LogVandrelNet, Error,
			       TEXT("telemetry: %d session event(s) are waiting and none can be sent: %s"), Pending.Num(),
			       ServiceToken.IsEmpty()
			           ? TEXT("this zone holds no usable telemetry token")
			           : TEXT("this zone has no address for telemetry-service (BaseUrl is empty)"));
		}
		return;
	}
	// With 250 pending and a MaxBatch of 100 this takes 100. A MaxBatch of zero or less counts as
	// 1, since an empty batch would leave the queue as long as before.
	const int32 Count = std::min(Pending.Num(), std::max(1, MaxBatch));
	TArray<FVandrelTelemetryEvent> Batch;
	Batch.Reserve(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Batch.Add(Pending[Index]);
	}
	// Set together with bInFlight before Start, so an answer handled before Start returns would
	// already find both in place.
	InFlightCount = Count;
	bInFlight = true;
	const TWeakObjectPtr<UVandrelTelemetryClient> Weak(this);
	const bool bStarted = VandrelZoneRequest::Start(
	    FVandrelZoneRequest::Post(BaseUrl, FVandrelRoute(TEXT("/events")),
	                              VandrelTelemetryService::WriteEventsBody(Batch), ServiceToken,
	                              RequestTimeoutSeconds),
	    [Weak](const FVandrelZoneAnswer& Answer) { HandleBatchAnswer(Weak, Answer); });
	if (!bStarted)
	{
		// Nothing will ever answer it: the batch is kept, as for silence.
		OnBatchAnswered(false, 0, FString());
	}
}

void UVandrelTelemetryClient::HandleBatchAnswer(const TWeakObjectPtr<UVandrelTelemetryClient>& Client,
                                                const FVandrelZoneAnswer& Answer)
{
	// The client may be gone when the answer comes, and the answer is then discarded. Silence is
	// passed on as status 0 with an empty body.
	if (UVandrelTelemetryClient* Telemetry = Client.Get())
	{
		Telemetry->OnBatchAnswered(Answer.bAnswered, Answer.bAnswered ? Answer.HttpStatus : 0,
		                           Answer.bAnswered ? Answer.Body : FString());
	}
}

void UVandrelTelemetryClient::OnBatchAnswered(bool bAnswered, int32 Status, const FString& Body)
{
	// Taken before the reset below, because the branches need the batch size. After DropPending it
	// is 0, so events queued since then are not removed in place of the ones that were sent.
	const int32 Count = std::min(InFlightCount, Pending.Num());
	// Cleared before the drain at the end, whose SendBatch call would otherwise return at once.
	bInFlight = false;
	InFlightCount = 0;
	switch (VandrelNet::JudgeTelemetryAnswer(bAnswered, Status))
	{
	case EVandrelWriteVerdict::Done:
		if (Count > 0)
		{
			Pending.RemoveAt(0, Count, false);
		}
		RecordedTotal += Count;
		if (bFailing)
		{
			bFailing = false;
			UE_LOG(LogVandrelNet, Log,
			       TEXT("telemetry: telemetry-service accepted a batch again (%d event(s)); %d still queued"),
			       Count, Pending.Num());
		}
		else
		{
			UE_LOG(LogVandrelNet, Verbose, TEXT("telemetry: %d session event(s) recorded"), Count);
		}
		break;
	// bFailing stays as it was: a refusal does not show that batches are accepted again, so that
	// log line waits for a recorded one.
	case EVandrelWriteVerdict::Final:
		if (Count > 0)
		{
			Pending.RemoveAt(0, Count, false);
		}
		RefusedTotal += Count;
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("telemetry: telemetry-service refused a batch of %d session event(s) with HTTP %d, which "
		            "asking "
		            "again cannot change, so it was dropped: %s"),
		       Count, Status, *Body.Left(512));
		break;
	case EVandrelWriteVerdict::RetryLater:
		// Nothing leaves the queue here. The flag limits the warning to the first failure of a
		// run, and returning skips the drain, which would resend the same batch immediately.
		if (bFailing)
		{
			return;
		}
		bFailing = true;
		if (!bAnswered)
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("telemetry: telemetry-service at %s did not answer; %d session event(s) stay queued "
			            "and are "
			            "sent again every tick until it does"),
			       *BaseUrl, Pending.Num());
		}
		else
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("telemetry: telemetry-service answered HTTP %d%s; %d session event(s) stay queued "
			            "and are "
			            "sent again every tick: %s"),
			       Status,
			       Status == 401 || Status == 403
			           ? TEXT(" -- the telemetry token is missing, expired or lacks "
			                  "telemetry:write")
			           : TEXT(""),
			       Pending.Num(), *Body.Left(256));
		}
		return;
	}
	// Draining moves from answer to answer: 250 events with a MaxBatch of 100 go out as 100, 100
	// and 50 if no batch has to be retried and none are added.
	if (bDrain && !Pending.IsEmpty())
	{
		SendBatch();
	}
}

// Events on the wire count as dropped too. bInFlight is left set, so SendBatch starts no second
// batch until the outstanding answer has come in.
int32 UVandrelTelemetryClient::DropPending()
{
	const int32 Dropped = Pending.Num();
	DroppedTotal += Dropped;
	Pending.Reset();
	// The batch on the wire stays on the wire; its answer now carries nothing to remove.
	InFlightCount = 0;
	return Dropped;
}

void UVandrelTelemetryClient::OnServiceTokenRead()
{
	// Lets SendBatch report again if events still cannot go out after the token was read, for
	// instance because BaseUrl is empty.
	bUnsendableSaid = false;
}

const FVandrelTokenWording& UVandrelTelemetryClient::GetTokenWording() const
{
	return Token;
}

FString UVandrelTelemetryClient::DescribeTokenRead() const
{
	return FString::Printf(TEXT("telemetry: a telemetry token was read from %s"), *ServiceTokenPath);
}

FString UVandrelTelemetryClient::DescribeAddress() const
{
	// Shows the settings as configured: a MaxBatch or MaxPending of 0 prints as 0, although the
	// code above works with 1.
	return FString::Printf(
	    TEXT("telemetry: telemetry-service at %s, timeout %.1f s, batches of up to %d, queue bound "
	         "%d, session heartbeat every %.0f s"),
	    *BaseUrl, RequestTimeoutSeconds, MaxBatch, MaxPending, SessionHeartbeatSeconds);
}

FString UVandrelTelemetryClient::GetNoAddressLine() const
{
	return DescribeNoBaseUrl(TEXT("telemetry:"), TEXT("telemetry-service"),
	                         TEXT("No session this zone hosts will be measured."));
}
