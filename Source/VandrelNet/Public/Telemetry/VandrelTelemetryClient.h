#pragma once

// The zone's client of telemetry-service: the session events of the players it
// hosts (FVandrelTelemetrySessions makes them) and their deaths, kept in a
// bounded queue and sent in batches (POST /events), one batch on the wire at a
// time. What telemetry-service did not accept stays queued for the next send;
// what it refused (400, 413, 422) is dropped, since sending it again cannot
// change the answer. A zone whose telemetry-service is away or unconfigured
// keeps its events, up to the bound.
//
// Section [/Script/VandrelNet.VandrelTelemetryClient]: BaseUrl (a development
// address on this host, http://127.0.0.1:8007), ServiceTokenPath
// ("/etc/vandrel/telemetry-service.token"), RequestTimeoutSeconds (5), MaxBatch
// (200 events a batch), MaxPending (2000 queued events), SessionHeartbeatSeconds
// (300).
//
// Thread: game thread. A batch's completion holds only a weak reference to
// the client; with the client gone its answer is ignored.

#include "Containers/Array.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelServiceAddressOwner.h"
#include "VandrelTelemetryEvent.h"

struct FVandrelZoneAnswer;

class UVandrelTelemetryClient : public UVandrelServiceAddressOwner
{
	DECLARE_VANDREL_CLASS(UVandrelTelemetryClient, UVandrelServiceAddressOwner)

public:
	UVandrelTelemetryClient();

	int32 GetMaxBatch() const { return MaxBatch; }
	int32 GetMaxPending() const { return MaxPending; }
	float GetSessionHeartbeatSeconds() const { return SessionHeartbeatSeconds; }

	// Copies Event to the tail of the queue. At the bound (MaxPending, at least
	// 1) the oldest event that is not riding the batch in flight is dropped
	// first, counted and logged; when every queued event rides that batch, the
	// new event is the one dropped, so the bound always holds.
	void Enqueue(const FVandrelTelemetryEvent& Event);
	// Sends the head of the queue (at most MaxBatch events) unless a batch is
	// in flight or nothing is queued; without a token or an address it says so
	// once (until a token is read again) and keeps the events.
	void SendBatch();
	// Drops every queued event, those riding the batch in flight included, and
	// counts them dropped; answers how many. The answer of that batch, when it
	// comes, then removes and counts nothing. For the end of the shutdown drain.
	int32 DropPending();

	// Events queued, those of the batch in flight included (oldest first).
	const TArray<FVandrelTelemetryEvent>& GetPending() const { return Pending; }
	// How many events at the head of the queue the batch in flight carries.
	int32 GetInFlightCount() const { return InFlightCount; }
	// A batch is on the wire; the shutdown drain waits while it is.
	bool IsBatchInFlight() const { return bInFlight; }

	// After a batch is answered, send the next one at once. Set at shutdown,
	// never cleared.
	bool bDrain = false;
	// Events by what came of them; they only grow.
	int64 RecordedTotal = 0;
	int64 RefusedTotal = 0;
	int64 DroppedTotal = 0;

protected:
	const FVandrelTokenWording& GetTokenWording() const override;
	FString DescribeTokenRead() const override;
	FString DescribeAddress() const override;
	FString GetNoAddressLine() const override;
	void OnServiceTokenRead() override;

	// Configuration keys.
	int32 MaxBatch = 200;
	int32 MaxPending = 2000;
	float SessionHeartbeatSeconds = 300.0f;

private:
	static void HandleBatchAnswer(const TWeakObjectPtr<UVandrelTelemetryClient>& Client,
	                              const FVandrelZoneAnswer& Answer);
	void OnBatchAnswered(bool bAnswered, int32 Status, const FString& Body);

	TArray<FVandrelTelemetryEvent> Pending;
	int32 InFlightCount = 0;
	bool bInFlight = false;
	// The last outcome was a kept batch, already reported.
	bool bFailing = false;
	// The "none can be sent" line was written; cleared whenever a token is read.
	bool bUnsendableSaid = false;
};
