// The telemetry client in a dedicated zone, against a loopback
// telemetry-service: batches of at most MaxBatch with one on the wire at a
// time, a kept batch with one Warning per failing stretch, refused batches
// dropped, the queue's bound that never drops an event in flight, the exact
// death body, the drop of everything at the end of a drain, and the one line
// about a missing token.

#include "VandrelTelemetryClient.h"
#include "Dom/JsonObject.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Event number N, told apart by its value.
FVandrelTelemetryEvent Numbered(int32 N)
{
	FVandrelTelemetryEvent Event;
	Event.EventType = TEXT("session_heartbeat");
	Event.Time = FDateTime(2026, 9, 25, 12, 0, 0);
	Event.CharacterId = TEXT("61e5deac-2f4a-4b8c-9d1e-000000000001");
	Event.RegionId = TEXT("dezazar");
	Event.Session = TEXT("0b6f1c2e-3d4a-4b5c-8d6e-7f8091a2b3c4");
	Event.Value = N;
	return Event;
}

// The values of a batch body's events, in order.
std::vector<int32> Values(const std::string& Body)
{
	// A body that doesn't parse gives an empty list, so a comparison with a non-empty range fails
	// as an ordinary expectation instead of stopping on a null document.
	std::vector<int32> Found;
	TSharedPtr<FJsonObject> Document;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Utf(Body)), Document) ||
	    !Document.IsValid())
	{
		return Found;
	}
	for (const TSharedPtr<FJsonValue>& Event : Document->GetArrayField(TEXT("events")))
	{
		Found.push_back(static_cast<int32>(Event->AsObject()->GetNumberField(TEXT("value"))));
	}
	return Found;
}

// Both ends are included: Range(1, 3) gives 1, 2, 3. A From above To gives an empty list.
std::vector<int32> Range(int32 From, int32 To)
{
	std::vector<int32> Numbers;
	for (int32 N = From; N <= To; ++N)
	{
		Numbers.push_back(N);
	}
	return Numbers;
}

// Reads the client's own queue, front to back. Events riding the batch in flight are still in it,
// because they leave only when the answer arrives or the queue is dropped.
std::vector<int32> Queued(const UVandrelTelemetryClient* Telemetry)
{
	std::vector<int32> Numbers;
	for (const FVandrelTelemetryEvent& Event : Telemetry->GetPending())
	{
		Numbers.push_back(static_cast<int32>(Event.Value));
	}
	return Numbers;
}

// Gives each test its own loopback service, token file and log. A test may call Start more than
// once; each call yields a new client whose totals begin at zero, while the fake keeps the
// requests it has already recorded.
class VandrelTelemetryClient : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Service = &Fake.AddService("telemetry");
		// The trailing newline is deliberate: the batches test expects the header "Bearer
		// tok-tel", so the client has to strip it from the token.
		WriteFile("telemetry.token", "tok-tel\n", Stamp(1));
	}
	// An empty Address selects the fake's own URL, so a test that wants a client without a usable
	// address has to pass something else, such as "/". The limits are strings because they go into
	// the zone's configuration section as text.
	UVandrelTelemetryClient* Start(const std::string& MaxBatch = "200",
	                               const std::string& MaxPending = "2000", const std::string& Address = "")
	{
		StartZone(ZoneSection("VandrelTelemetryClient",
		                      {{"BaseUrl", Address.empty() ? Service->GetBaseUrl() : Address},
		                       {"ServiceTokenPath", FilePath("telemetry.token")},
		                       {"MaxBatch", MaxBatch},
		                       {"MaxPending", MaxPending}}));
		// Whatever the zone logged while starting is discarded, so the counts in a test cover only
		// what the client wrote afterwards.
		Log.Clear();
		return Client<UVandrelTelemetryClient>();
	}
	// One tick of the zone's pump: a send, then its answer.
	static bool Pump(UVandrelTelemetryClient* Telemetry)
	{
		// SendBatch only starts the request; the answer is handled while frames tick. If nothing
		// could be sent, the wait's condition already holds, so a true result alone doesn't prove
		// that a request went out.
		Telemetry->SendBatch();
		return FHttpTestFrame::TickUntil([Telemetry] { return !Telemetry->IsBatchInFlight(); });
	}

	FLoopbackServiceFake Fake;
	// Points into Fake, which owns the service; SetUp fills it before Start reads its URL.
	FLoopbackService* Service = nullptr;
};

TEST_F(VandrelTelemetryClient, BatchesGoOutOneAtATimeAndAtMostMaxBatchLong)
{
	// One scripted answer is enough for the whole test: the fake goes on giving it to later
	// requests.
	Service->On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
	UVandrelTelemetryClient* Telemetry = Start();
	for (int32 N = 1; N <= 450; ++N)
	{
		Telemetry->Enqueue(Numbered(N));
	}
	// With MaxBatch at 200, 450 events split into 200, 200 and a last short batch of 50.
	const std::vector<std::pair<int32, int32>> Batches = {{1, 200}, {201, 400}, {401, 450}};
	for (const auto& [First, Last] : Batches)
	{
		Fake.ClearRequests();
		Log.Clear();
		Telemetry->SendBatch();
		EXPECT_TRUE(Telemetry->IsBatchInFlight());
		EXPECT_EQ(Telemetry->GetInFlightCount(), Last - First + 1);
		// A second call while the first batch is on the wire must do nothing; the request count
		// below would be 2 if it sent anything.
		Telemetry->SendBatch();
		ASSERT_TRUE(FHttpTestFrame::TickUntil([Telemetry] { return !Telemetry->IsBatchInFlight(); }));
		// A few more frames let a wrongly started second request show up before the requests are
		// counted.
		FHttpTestFrame::TickFrames();
		const std::vector<FFakeRequest> Sent = Service->GetRequests();
		ASSERT_EQ(Sent.size(), 1u) << "one request in flight at a time";
		EXPECT_EQ(Values(Sent[0].Body), Range(First, Last));
		EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-tel");
		EXPECT_EQ(Sent[0].Header("Content-Type"), "application/json");
		EXPECT_FALSE(Sent[0].HasHeader("Idempotency-Key"));
		// The total runs on across batches: 200, 400, 450. It equals Last because the events are
		// numbered from 1.
		EXPECT_EQ(Telemetry->RecordedTotal, Last);
		EXPECT_EQ(
		    Log.CountLine(NetLine("Verbose", FString::Printf(TEXT("telemetry: %d session event(s) recorded"),
		                                                     Last - First + 1))),
		    1);
	}
	EXPECT_TRUE(Telemetry->GetPending().IsEmpty());

	// Draining sends batch after batch by itself, still one at a time.
	Fake.ClearRequests();
	for (int32 N = 1; N <= 450; ++N)
	{
		Telemetry->Enqueue(Numbered(N));
	}
	// With bDrain set, the answer to one batch starts the next, so a single SendBatch call empties
	// the queue.
	Telemetry->bDrain = true;
	Telemetry->SendBatch();
	// Waits for an empty queue and not just for an idle wire: events stay queued until they are
	// answered, so empty means that the last of the three batches has been accepted.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([Telemetry] { return Telemetry->GetPending().IsEmpty(); }));
	const std::vector<FFakeRequest> Drained = Service->GetRequests();
	ASSERT_EQ(Drained.size(), 3u);
	EXPECT_EQ(Values(Drained[0].Body), Range(1, 200));
	EXPECT_EQ(Values(Drained[1].Body), Range(201, 400));
	EXPECT_EQ(Values(Drained[2].Body), Range(401, 450));
	EXPECT_EQ(Telemetry->RecordedTotal, 900);
}

TEST_F(VandrelTelemetryClient, AKeptBatchIsSentAgainWithOneWarningPerFailingStretch)
{
	// The answers are used up in order, one per step below. They form three failing stretches: 503
	// twice then 200, a dropped connection then 200, and 401 then 200.
	Service->On("POST", "/events")
	    .Answer(FFakeAnswer::Json(503, R"({"detail":"busy"})"))
	    .Answer(FFakeAnswer::Json(503, R"({"detail":"busy"})"))
	    .Answer(FFakeAnswer::Json(200, "{}"))
	    .Answer(FFakeAnswer::Drop())
	    .Answer(FFakeAnswer::Json(200, "{}"))
	    .Answer(FFakeAnswer::Json(401, R"({"detail":"Not authenticated"})"))
	    .Answer(FFakeAnswer::Json(200, "{}"));
	UVandrelTelemetryClient* Telemetry = Start();
	const FString Base = Telemetry->GetBaseUrl();
	struct FStep
	{
		int32 Enqueue;
		// The queue after the answer, and the one line it wrote (empty: none).
		int32 Left;
		FString Line;
	};
	// The second 503 is the silent step: the stretch was already reported by the first. The 200
	// that ends a stretch writes one recovery line, which makes the Warning due again for the next
	// failure.
	const FStep Steps[] = {
	    {3, 3,
	     NetLine("Warning",
	             TEXT("telemetry: telemetry-service answered HTTP 503; 3 session event(s) stay queued and "
	                  "are sent again every tick: {\"detail\":\"busy\"}"))},
	    {0, 3, FString()},
	    {0, 0,
	     NetLine("",
	             TEXT("telemetry: telemetry-service accepted a batch again (3 event(s)); 0 still queued"))},
	    {2, 2,
	     NetLine("Warning",
	             TEXT("telemetry: telemetry-service at ") + Base +
	                 TEXT(" did not answer; 2 session event(s) stay queued and are sent again every tick "
	                      "until it does"))},
	    {0, 0,
	     NetLine("",
	             TEXT("telemetry: telemetry-service accepted a batch again (2 event(s)); 0 still queued"))},
	    {1, 1,
	     NetLine("Warning",
	             TEXT("telemetry: telemetry-service answered HTTP 401 -- the telemetry token is missing, "
	                  "expired or lacks telemetry:write; 1 session event(s) stay queued and are sent again "
	                  "every tick: {\"detail\":\"Not authenticated\"}"))},
	    {0, 0,
	     NetLine("",
	             TEXT("telemetry: telemetry-service accepted a batch again (1 event(s)); 0 still queued"))},
	};
	int32 Next = 1;
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Next);
		Log.Clear();
		for (int32 Index = 0; Index < Step.Enqueue; ++Index)
		{
			// Numbering continues across the steps, giving events 1 to 3, then 4 and 5, then 6, so
			// each batch can be told from the one before it.
			Telemetry->Enqueue(Numbered(Next++));
		}
		ASSERT_TRUE(Pump(Telemetry));
		EXPECT_EQ(Telemetry->GetPending().Num(), Step.Left);
		// An accepted batch also writes a Verbose "recorded" line, which is subtracted here. On a
		// recovery step two lines contain the prefix and one of them is Verbose, leaving the
		// expected 1.
		EXPECT_EQ(Log.CountContaining(TEXT("telemetry: ")) -
		              Log.CountVerbosity(LogVandrelNet.GetCategoryName(), ELogVerbosity::Verbose),
		          Step.Line.IsEmpty() ? 0 : 1);
		if (!Step.Line.IsEmpty())
		{
			EXPECT_EQ(Log.CountLine(Step.Line), 1) << Step.Line.ToUtf8();
		}
	}
	const std::vector<FFakeRequest> Sent = Service->GetRequests();
	ASSERT_EQ(Sent.size(), 7u);
	EXPECT_EQ(Values(Sent[0].Body), Range(1, 3));
	EXPECT_EQ(Sent[1].Body, Sent[0].Body) << "a kept batch goes again first";
	EXPECT_EQ(Sent[2].Body, Sent[0].Body);
	// Starting at 4 shows that the accepted batch left the queue whole and that nothing of it was
	// sent again.
	EXPECT_EQ(Values(Sent[3].Body), Range(4, 5));
	EXPECT_EQ(Telemetry->RecordedTotal, 6);
	EXPECT_EQ(Telemetry->RefusedTotal, 0);
	EXPECT_EQ(Telemetry->DroppedTotal, 0);
}

TEST_F(VandrelTelemetryClient, EveryStatusEitherRecordsDropsOrKeepsTheBatch)
{
	Service->On("POST", "/events")
	    .Handle(
	        [](const FFakeRequest& Request)
	        {
		        // The status to answer travels in the first event's reason. The searched key is 10
		        // characters long, and the next 4 are "none" or a code with a space, such as "503
		        // ", where stoi stops. This relies on the client writing JSON without spaces
		        // around the colon.
		        const std::string Status = Request.Body.substr(Request.Body.find("\"reason\":\"") + 10, 4);
		        return Status.rfind("none", 0) == 0
		                   ? FFakeAnswer::Drop()
		                   : FFakeAnswer::Json(std::stoi(Status), R"({"detail":"x"})");
	        });
	UVandrelTelemetryClient* Telemetry = Start();
	enum EFate
	{
		Recorded,
		Refused,
		Kept
	};
	// Only 200 counts as recorded; 201 and 204 keep the batch although they are success codes.
	// 400, 413 and 422 drop it, since the same body would be refused again. The other codes here,
	// and no answer at all, leave it queued.
	const std::pair<const char*, EFate> Rows[] = {
	    {"200", Recorded}, {"400", Refused}, {"413", Refused}, {"422", Refused}, {"401", Kept},
	    {"403", Kept},     {"404", Kept},    {"429", Kept},    {"500", Kept},    {"503", Kept},
	    {"204", Kept},     {"201", Kept},    {"none", Kept}};
	for (const auto& [Status, Fate] : Rows)
	{
		SCOPED_TRACE(Status);
		Log.Clear();
		FVandrelTelemetryEvent Event = Numbered(1);
		Event.Reason = Utf(Status) + TEXT(" -- the status to answer");
		// The same event is queued twice on purpose: the totals must move by 2, which shows that
		// they count events and not batches, and that equal events are not merged.
		Telemetry->Enqueue(Event);
		Telemetry->Enqueue(Event);
		// The totals run on from row to row, so each row checks the difference and not the
		// absolute value.
		const int64 Recorded0 = Telemetry->RecordedTotal;
		const int64 Refused0 = Telemetry->RefusedTotal;
		ASSERT_TRUE(Pump(Telemetry));
		EXPECT_EQ(Telemetry->RecordedTotal - Recorded0, Fate == Recorded ? 2 : 0);
		EXPECT_EQ(Telemetry->RefusedTotal - Refused0, Fate == Refused ? 2 : 0);
		EXPECT_EQ(Telemetry->GetPending().Num(), Fate == Kept ? 2 : 0);
		if (Fate == Refused)
		{
			EXPECT_EQ(Log.CountLine(NetLine(
			              "Warning",
			              FString::Printf(TEXT("telemetry: telemetry-service refused a batch of 2 session "
			                                   "event(s) with HTTP %s, which asking again cannot change, "
			                                   "so it was dropped: {\"detail\":\"x\"}"),
			                              *Utf(Status)))),
			          1);
		}
		// Clears what a Kept row left behind. Otherwise the next batch would begin with the old
		// events, and the handler would read the previous row's status from them.
		Telemetry->DropPending();
	}
}

TEST_F(VandrelTelemetryClient, AFullQueueDropsItsOldestWaitingEventAndNeverOneInFlight)
{
	Service->On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
	UVandrelTelemetryClient* Telemetry = Start();
	for (int32 N = 1; N <= 2000; ++N)
	{
		Telemetry->Enqueue(Numbered(N));
	}
	// The bound is inclusive: the 2000th event still fits.
	EXPECT_EQ(Telemetry->DroppedTotal, 0);
	Telemetry->SendBatch();
	ASSERT_TRUE(Telemetry->IsBatchInFlight());
	Telemetry->Enqueue(Numbered(2001));
	EXPECT_EQ(Telemetry->DroppedTotal, 1);
	// Events 1 to 200 are in flight and protected, so 201 goes. What remains is 200 in flight plus
	// 1800 waiting (202 to 2001), again exactly 2000.
	std::vector<int32> Expected = Range(1, 200);
	const std::vector<int32> Rest = Range(202, 2001);
	Expected.insert(Expected.end(), Rest.begin(), Rest.end());
	EXPECT_EQ(Queued(Telemetry), Expected) << "the 2001st removed the 201st, the oldest waiting";
	EXPECT_EQ(Log.CountLine(
	              NetLine("Warning", TEXT("telemetry: the session queue is full at 2000 events, so the "
	                                      "oldest waiting one was dropped; telemetry-service has not "
	                                      "accepted a batch for a while -- see the Warning that said why"))),
	          1);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([Telemetry] { return !Telemetry->IsBatchInFlight(); }));
	EXPECT_EQ(Queued(Telemetry), Rest) << "the answer removed exactly the batch it carried";
	EXPECT_EQ(Values(Service->GetRequests().at(0).Body), Range(1, 200));

	// With nothing waiting behind the batch in flight, the newcomer is the one
	// dropped: the bound holds and the count is true.
	Telemetry = Start("5", "2");
	Telemetry->Enqueue(Numbered(1));
	Telemetry->Enqueue(Numbered(2));
	Telemetry->SendBatch();
	// MaxBatch is 5 but only 2 events are queued, so the batch takes both and leaves none that may
	// be dropped.
	ASSERT_EQ(Telemetry->GetInFlightCount(), 2);
	Telemetry->Enqueue(Numbered(3));
	EXPECT_EQ(Queued(Telemetry), (std::vector<int32>{1, 2}));
	EXPECT_EQ(Telemetry->DroppedTotal, 1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Warning", TEXT("telemetry: the session queue is full at 2 events, all of them "
	                                          "riding the batch in flight, so the new one was dropped; "
	                                          "MaxPending should be larger than MaxBatch"))),
	    1);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([Telemetry] { return !Telemetry->IsBatchInFlight(); }));
	EXPECT_TRUE(Telemetry->GetPending().IsEmpty());
	EXPECT_EQ(Telemetry->RecordedTotal, 2);

	// A bound below 1 is 1.
	Telemetry = Start("200", "0");
	Telemetry->Enqueue(Numbered(1));
	Telemetry->Enqueue(Numbered(2));
	// At a bound of 1 with nothing in flight, the older event makes room and the newer one stays.
	EXPECT_EQ(Queued(Telemetry), (std::vector<int32>{2}));
	EXPECT_EQ(Telemetry->DroppedTotal, 1);
}

TEST_F(VandrelTelemetryClient, ADeathIsSentExactlyAndNamesNoCharacter)
{
	Service->On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
	UVandrelTelemetryClient* Telemetry = Start();
	const FVandrelTelemetryEvent Death = VandrelTelemetry::MakePlayerDiedEvent(
	    TEXT("Dezazar"), TEXT("vaktare"), 7, 12.5, TEXT("myrvarg"), FDateTime(2026, 9, 26, 8, 0, 0));
	// The region was passed as "Dezazar"; the event carries it in lower case.
	EXPECT_EQ(Death.RegionId, FString(TEXT("dezazar")));
	EXPECT_TRUE(Death.CharacterId.IsEmpty());
	EXPECT_TRUE(Death.Session.IsEmpty());
	Telemetry->Enqueue(Death);
	ASSERT_TRUE(Pump(Telemetry));
	ASSERT_EQ(Service->GetRequests().size(), 1u);
	// Compares the whole text, so it fixes the field order, the UTC time with milliseconds, and
	// that the empty character and session leave no field behind.
	EXPECT_EQ(
	    Service->GetRequests()[0].Body,
	    R"({"events":[{"event_type":"player_died","time":"2026-09-26T08:00:00.000Z","region_id":"dezazar",)"
	    R"("calling_id":"vaktare","level":7,"value":12.5,"payload":{"creature":"myrvarg"}}]})");

	const FVandrelTelemetryEvent Odd = VandrelTelemetry::MakePlayerDiedEvent(
	    TEXT("dezazar"), TEXT("skald"), -3, -1.0, TEXT("myrvarg"), FDateTime(2026, 9, 26, 8, 0, 0));
	// Negative input is raised to 0: level -3 becomes 0 and value -1.0 becomes 0.0. The last check
	// shows that level 1 passes unchanged.
	EXPECT_EQ(Odd.Level, 0);
	EXPECT_EQ(Odd.Value, 0.0);
	EXPECT_EQ(
	    VandrelTelemetry::MakePlayerDiedEvent(TEXT("dezazar"), TEXT("skald"), 1, 0.0, TEXT("x"), FDateTime())
	        .Level,
	    1);
}

TEST_F(VandrelTelemetryClient, DropPendingEmptiesTheQueueAndTheLateAnswerRemovesNothing)
{
	Service->On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
	UVandrelTelemetryClient* Telemetry = Start("2");
	// Dropping an empty queue returns 0 and leaves the total alone.
	EXPECT_EQ(Telemetry->DropPending(), 0);
	EXPECT_EQ(Telemetry->DroppedTotal, 0);

	for (int32 N = 1; N <= 5; ++N)
	{
		Telemetry->Enqueue(Numbered(N));
	}
	Telemetry->SendBatch();
	ASSERT_EQ(Telemetry->GetInFlightCount(), 2);
	// The result covers the 2 events in flight as well as the 3 waiting.
	EXPECT_EQ(Telemetry->DropPending(), 5);
	EXPECT_EQ(Telemetry->DroppedTotal, 5);
	// The two states are separate: the count says how many queued events belong to the batch, the
	// flag whether a request is still open. After the drop the count is 0 while the flag stays
	// set, which also holds back a new batch.
	EXPECT_EQ(Telemetry->GetInFlightCount(), 0);
	EXPECT_TRUE(Telemetry->IsBatchInFlight()) << "the batch is still on the wire";
	EXPECT_TRUE(Telemetry->GetPending().IsEmpty());

	// An event queued meanwhile survives the late answer of that batch.
	Telemetry->Enqueue(Numbered(99));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([Telemetry] { return !Telemetry->IsBatchInFlight(); }));
	// Had the late answer still removed two events from the front, 99 would be gone.
	EXPECT_EQ(Queued(Telemetry), (std::vector<int32>{99}));
	// The late 200 isn't counted as recorded, because those events already count as dropped; no
	// event lands in two totals.
	EXPECT_EQ(Telemetry->RecordedTotal, 0);
	EXPECT_EQ(Telemetry->RefusedTotal, 0);
	EXPECT_EQ(Telemetry->DroppedTotal, 5);

	// A batch whose client is gone is answered into nothing.
	Telemetry->SendBatch();
	// The first request was the dropped batch, the second carries event 99. It has to reach the
	// service before the zone stops, or the final count would depend on timing.
	ASSERT_TRUE(Fake.WaitForRequests(2, std::chrono::seconds(10)));
	StopZone();
	// Lets the answer arrive with no client left to take it. Telemetry must not be used after
	// StopZone.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Service->GetRequests().size(), 2u);
}

TEST_F(VandrelTelemetryClient, WithoutATokenOrAnAddressEventsWaitAndThatIsSaidOnce)
{
	Service->On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
	// Removes the token that SetUp wrote, before the client starts.
	DeleteFile("telemetry.token");
	UVandrelTelemetryClient* Telemetry = Start();
	const FString NoToken =
	    NetLine("Error", TEXT("telemetry: 1 session event(s) are waiting and none can be sent: "
	                          "this zone holds no usable telemetry token"));
	Telemetry->Enqueue(Numbered(1));
	Telemetry->SendBatch();
	Telemetry->SendBatch();
	EXPECT_EQ(Log.CountLine(NoToken), 1);
	EXPECT_FALSE(Telemetry->IsBatchInFlight());
	EXPECT_EQ(Telemetry->GetPending().Num(), 1);

	// The running client picks up the new file without a restart; the stamp is later than the one
	// SetUp used.
	WriteFile("telemetry.token", "tok-late", Stamp(2));
	ASSERT_TRUE(Pump(Telemetry));
	EXPECT_TRUE(Telemetry->GetPending().IsEmpty());
	ASSERT_EQ(Service->GetRequests().size(), 1u);
	EXPECT_EQ(Service->GetRequests()[0].Header("Authorization"), "Bearer tok-late");

	// The token read made the line due again.
	DeleteFile("telemetry.token");
	// Without this the line from the first stretch would be counted too, as its text is identical:
	// one event is waiting both times.
	Log.Clear();
	Telemetry->Enqueue(Numbered(2));
	Telemetry->SendBatch();
	Telemetry->SendBatch();
	EXPECT_EQ(Log.CountLine(NoToken), 1);

	// A usable token is back, so the missing address is the only thing that keeps the events
	// waiting.
	WriteFile("telemetry.token", "tok-tel", Stamp(3));
	Telemetry = Start("200", "2000", "/");
	Telemetry->Enqueue(Numbered(1));
	Telemetry->Enqueue(Numbered(2));
	Telemetry->SendBatch();
	Telemetry->SendBatch();
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("telemetry: 2 session event(s) are waiting and none can be sent: "
	                                        "this zone has no address for telemetry-service (BaseUrl is "
	                                        "empty)"))),
	    1);
	FHttpTestFrame::TickFrames();
	// The one request is the earlier send with tok-late; the client without an address added none.
	EXPECT_EQ(Service->GetRequests().size(), 1u);
}
} // namespace
