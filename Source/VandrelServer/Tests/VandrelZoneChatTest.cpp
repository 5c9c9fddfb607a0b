// The zone's chat in a dedicated zone of this process, against a loopback
// social-service: the zone channel asked for on the pump and every seat joined
// when it answers, the history a newcomer is given before its own arrival,
// departures; then lines between seated players, judged by the zone and by
// social-service, relayed to the recipients named and to the sender, and the
// membership mended after a refusal.

#include "Misc/DateTime.h"
#include "VandrelSeatWorld.h"

#include <deque>

namespace
{
// The same constants build the canned answers and the expected paths and bodies, so a changed id
// stays consistent on both sides. Sender ids ending in ff and ee in the answers below belong to
// nobody the tests seat.
const std::string ZoneChannel = "7c1b2d3e-0000-4000-8000-000000000010";
const std::string GuildChannel = "7c1b2d3e-0000-4000-8000-000000000020";
const std::string IdA = "6b7c1f2e-1111-4a2b-8c3d-0000000000a1";
const std::string IdB = "6b7c1f2e-1111-4a2b-8c3d-0000000000b2";
const std::string IdC = "6b7c1f2e-1111-4a2b-8c3d-0000000000c3";
const std::string IdD = "6b7c1f2e-1111-4a2b-8c3d-0000000000d4";

// The log line the first test looks for, "(created by this zone)", goes with "created":true in
// this answer.
FFakeAnswer ChannelFound()
{
	return FFakeAnswer::Json(200, R"({"id":")" + ZoneChannel +
	                                  R"(","kind":"zone","name":null,"region_id":"dezazar","created":true})");
}

// Every route is given a succeeding answer in SetUp, and a test departs from that by queueing
// answers for the zone PUT or the message POST. An unqueued request therefore succeeds.
class VandrelZoneChat : public FVandrelSeatWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelSeatWorldTest::SetUp();
		Social->On("PUT", "/chat/channels/zone/dezazar")
		    .Handle([this](const FFakeRequest&) { return Next(ZoneAnswers, ChannelFound()); });
		Social->On("POST", "/chat/channels/{}/members").Answer(FFakeAnswer::Json(201, "{}"));
		Social->On("DELETE", "/chat/channels/{}/members/{}").Answer(FFakeAnswer::Json(204, ""));
		// Whichever character asks gets the same two channels. The guild row is where the
		// GuildChannelId awaited in the first test comes from.
		Social->On("GET", "/characters/{}/chat/channels")
		    .Answer(FFakeAnswer::Json(
		        200, R"({"channels":[{"id":")" + ZoneChannel +
		                 R"(","kind":"zone","guild_id":null,"name":null,"region_id":"dezazar"},)"
		                 R"({"id":")" +
		                 GuildChannel +
		                 R"(","kind":"guild","guild_id":"gu-1","name":"Hird","region_id":null}]})"));
		// Rows come newest first, 06:41 before 06:40, so a relayed order of older then newer shows
		// the zone reversed them. m-2 has an empty sender_name and must take its name from the
		// seat of IdA; the sender of m-1 is not seated and carries its own.
		Social->On("GET", "/chat/channels/" + ZoneChannel + "/messages")
		    .Answer(FFakeAnswer::Json(
		        200,
		        R"({"channel_id":")" + ZoneChannel +
		            R"(","messages":[)"
		            R"({"id":"m-2","sender_id":")" +
		            IdA +
		            R"(","sender_name":"","body":"newer","sent_at":"2026-01-01T06:41:00Z"},)"
		            R"({"id":"m-1","sender_id":"6b7c1f2e-1111-4a2b-8c3d-0000000000ff","sender_name":"Hallgerd",)"
		            R"("body":"older","sent_at":"2026-01-01T06:40:00Z"}]})"));
		// An empty guild history keeps guild lines out of the exact line lists compared below.
		Social->On("GET", "/chat/channels/" + GuildChannel + "/messages")
		    .Answer(FFakeAnswer::Json(200, R"({"channel_id":")" + GuildChannel + R"(","messages":[]})"));
		// The default is an accepted line with an empty recipients list, which is not the same as
		// an answer lacking the list: the latter is refused as unanswered in the second test.
		Social->On("POST", "/chat/messages")
		    .Handle([this](const FFakeRequest&)
		            { return Next(PostAnswers, FFakeAnswer::Json(201, R"({"id":"m-x","recipients":[]})")); });
		// The pauses of the second test are measured against these 1000 ms; changing the value
		// means changing its steps.
		ServeContent({{"chat_min_interval_ms", "1000"}, {"chat_history_on_join", "20"}});
	}
	FFakeAnswer Next(std::deque<FFakeAnswer>& Queue, FFakeAnswer Otherwise)
	{
		// Route handlers and the test body share the queues, so the emptiness check and the pop
		// happen under one lock.
		std::lock_guard Lock(Mutex);
		if (Queue.empty())
		{
			return Otherwise;
		}
		// Copied out before pop_front destroys the element.
		FFakeAnswer Answer = Queue.front();
		Queue.pop_front();
		return Answer;
	}
	// Queues one answer for one POST, so it must precede the line it is meant for. A line the zone
	// refuses by itself makes no request and leaves the answer queued for the next line that does.
	void WillAnswerPost(FFakeAnswer Answer)
	{
		std::lock_guard Lock(Mutex);
		PostAnswers.push_back(std::move(Answer));
	}
	// Runs the zone to its next pump pass.
	void Pump()
	{
		// The periodic save's log line serves as the sign that a pump pass ran. Counting first and
		// waiting for a higher count ignores earlier passes. The limit is 960 frames, 16 seconds
		// at 60 frames a second. A failed ASSERT here returns from Pump, not from the calling
		// test.
		const int32 Passes = Count(TEXT("periodic position save: "));
		ASSERT_TRUE(
		    Driver->StepUntil([&] { return Count(TEXT("periodic position save: ")) > Passes; }, 60 * 16));
	}
	int32 Count(const FString& Text) const { return Log.CountContaining(Text); }
	// The lines Controller received, as "<channel>|<sender>|<text>|<flags>".
	static std::vector<std::string> Lines(const AVandrelPlayerController* Controller)
	{
		std::vector<std::string> Found;
		for (const FVandrelChatLine& Line : Controller->ChatHistory)
		{
			// Flags are appended only when set, and an empty sender leaves two bars together:
			// "system||Ysolde has arrived", "whisper|Bryn|psst|own".
			Found.push_back(Line.Channel.ToString().ToUtf8() + "|" + Line.Sender.ToUtf8() + "|" +
			                Line.Text.ToUtf8() + (Line.bHistory ? "|history" : "") +
			                (Line.bOutgoing ? "|own" : ""));
		}
		return Found;
	}
	// Says Text on Channel (to Target) through the controller's server call.
	static void Say(AVandrelPlayerController* Controller, const TCHAR* Channel, const FString& Text,
	                const FString& Target = FString())
	{
		// Text goes out untouched, so any trimming seen in a posted body was done on the server
		// side.
		FVandrelChatRequest Request;
		Request.Channel = FName(Channel);
		Request.Text = Text;
		Request.Target = Target;
		Controller->ServerChat(Request);
	}
	// The refusal Controller was last told, as "<word> -- <sentence>"; waits for the Nth.
	std::string Refusal(const AVandrelPlayerController* Controller, int32 Nth)
	{
		// The controller's name in the mark keeps other seats' refusals out of the count. Nth
		// starts at 1 and counts from the start of the log, not from the previous call.
		const FString Mark = Controller->GetName() + TEXT(": chat line refused: ");
		// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
		// value. After a timeout the search below finds nothing and the empty string fails the
		// caller's comparison as well.
		EXPECT_TRUE(FramesUntil([&] { return Count(Mark) >= Nth; })) << Nth;
		const TArray<FString> All = Log.GetLines();
		int32 Seen = 0;
		for (const FString& Line : All)
		{
			const int32 At = Line.Find(Mark);
			// Seen advances only on lines holding the mark, since the second operand is not
			// evaluated otherwise.
			if (At >= 0 && ++Seen == Nth)
			{
				return Line.Mid(At + Mark.Len()).ToUtf8();
			}
		}
		return std::string();
	}
	// Counts requests that arrived, so an unchanged count proves that a line was refused inside
	// the zone.
	size_t Posts() const { return Received(*Social, "POST", "/chat/messages").size(); }

	std::deque<FFakeAnswer> ZoneAnswers;
	std::deque<FFakeAnswer> PostAnswers;
};

TEST_F(VandrelZoneChat, TheZoneChannelIsAskedForOnEveryPumpUntilItAnswersAndThenEverySeatIsJoined)
{
	// Two refusals are queued before the zone starts; the third PUT finds the queue empty and gets
	// ChannelFound, hence the three PUTs counted below.
	ZoneAnswers.push_back(FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_region"}})"));
	ZoneAnswers.push_back(FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_region"}})"));
	ASSERT_NE(StartSeatZone(), nullptr);
	AVandrelPlayerController* A = Seat(IdA, "Ysolde");
	AVandrelPlayerController* B = Seat(IdB, "Bryn");
	AVandrelPlayerController* C = Seat(IdC, "Cato");
	ASSERT_TRUE(A && B && C);
	EXPECT_EQ(Count(TEXT("is seated before the zone chat channel is known; the guild list is read now")), 3);
	// No history appears here: the channel is still unknown, so arrivals are all there is to show.
	EXPECT_EQ(Lines(A), (std::vector<std::string>{"system||Ysolde has arrived", "system||Bryn has arrived",
	                                              "system||Cato has arrived"}));
	EXPECT_TRUE(Received(*Social, "PUT", "/chat/channels/zone/dezazar").empty()) << "asked on the pump";

	const FString NoRegion = ServerLine(
	    "Error",
	    TEXT("zone dezazar: social-service has no `regions` row for this region, so no zone chat channel can "
	         "exist and every zone line is refused no_channel; the PUT is asked again every tick"));
	Pump();
	// The answer arrives some frames after the pump that asked, so each pass is followed by a wait
	// for its effect before the next one.
	ASSERT_TRUE(FramesUntil([&] { return Log.CountLine(NoRegion) == 1; }));
	Pump();
	ASSERT_TRUE(UntilReceived(*Social, "PUT", "/chat/channels/zone/dezazar", 2));
	Pump();
	ASSERT_TRUE(FramesUntil([&] { return !GameMode->ChatState.GetZoneChannelId().IsEmpty(); }));
	EXPECT_EQ(Log.CountLine(NoRegion), 1) << "said once";
	const std::vector<FFakeRequest> Puts = Received(*Social, "PUT", "/chat/channels/zone/dezazar");
	ASSERT_EQ(Puts.size(), 3u) << "once on every pump until it answers";
	for (const FFakeRequest& Put : Puts)
	{
		// The PUT goes without a key, while a posted line carries one, as the second test checks.
		EXPECT_FALSE(Put.HasHeader("Idempotency-Key"));
	}
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "", Utf("zone dezazar: the zone chat channel is " + ZoneChannel + " (created by this zone)"))));
	EXPECT_TRUE(Log.HasLine(ServerLine("", TEXT("zone dezazar: 3 player(s) seated before the zone chat "
	                                            "channel answered are being joined to it"))));
	const std::string Members = "/chat/channels/" + ZoneChannel + "/members";
	ASSERT_TRUE(UntilReceived(*Social, "POST", Members, 3));
	std::vector<std::string> Joined;
	for (const FFakeRequest& Join : Received(*Social, "POST", Members))
	{
		Joined.push_back(Join.Body);
	}
	// Looks each body up instead of comparing lists, so the order in which the three joins arrive
	// does not matter.
	for (const std::string& Id : {IdA, IdB, IdC})
	{
		EXPECT_NE(std::find(Joined.begin(), Joined.end(), R"({"character_id":")" + Id + R"("})"),
		          Joined.end())
		    << Id;
	}
	Pump();
	EXPECT_EQ(Received(*Social, "PUT", "/chat/channels/zone/dezazar").size(), 3u)
	    << "a known channel is not asked for";

	// A newcomer is given the zone's history, oldest first, then its own
	// arrival; everybody else sees the arrival at once.
	AVandrelPlayerController* D = Seat(IdD, "Dagny");
	ASSERT_NE(D, nullptr);
	EXPECT_EQ(Lines(A).back(), "system||Dagny has arrived");
	// Three lines are two history rows and the arrival, which is held back until the history has
	// been answered.
	ASSERT_TRUE(FramesUntil([&] { return Lines(D).size() >= 3; }));
	EXPECT_EQ(Lines(D), (std::vector<std::string>{"zone|Hallgerd|older|history", "zone|Ysolde|newer|history",
	                                              "system||Dagny has arrived"}))
	    << "a row without a sender name shows the seated sender's";
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    // The guild channel comes from a separate request, so it is waited for on its own; the
		    // null check must stay first.
		    return GameMode->ChatState.FindChatSeat(D) != nullptr &&
		           GameMode->ChatState.FindChatSeat(D)->GuildChannelId == Utf(GuildChannel);
	    }));
	EXPECT_TRUE(GameMode->ChatState.FindChatSeat(D)->bZoneHistoryGiven);

	// Leaving takes the membership and tells the others.
	Leave(D);
	ASSERT_TRUE(UntilReceived(*Social, "DELETE", Members + "/" + IdD, 1));
	for (const AVandrelPlayerController* Other : {A, B, C})
	{
		EXPECT_EQ(Lines(Other).back(), "system||Dagny has left");
	}
	// Counted once per event, not per reader: deliveries would come to 1+2+3+4 for the arrivals
	// and 3 for the departure, 13 in all.
	EXPECT_EQ(GameMode->ChatState.GetChatLineCount(TEXT("system/relayed")), 5)
	    << "four arrivals and a departure";
}

// The steps form one sequence on shared state. Refusals of A are numbered absolutely, 1 to 5, so
// an added or removed refusal shifts the later numbers; those of B are counted relative to a
// baseline.
TEST_F(VandrelZoneChat, LinesAreJudgedPostedAndRelayedToTheNamedSeatsAndTheSender)
{
	ASSERT_NE(StartSeatZone(), nullptr);
	AVandrelPlayerController* A = Seat(IdA, "Ysolde");
	AVandrelPlayerController* B = Seat(IdB, "Bryn");
	ASSERT_TRUE(A && B);
	Say(A, TEXT("zone"), TEXT("too soon"));
	EXPECT_EQ(Refusal(A, 1), "no_channel -- Chat is not ready in this zone yet");
	Pump();
	ASSERT_TRUE(FramesUntil([&] { return !GameMode->ChatState.GetZoneChannelId().IsEmpty(); }));
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    return Lines(A).back() == "zone|Ysolde|newer|history|own" &&
		           Lines(B).back() == "zone|Ysolde|newer|history";
	    }))
	    << "the history is relayed once the seats are joined; a row of the reader's own is its own";
	// Baseline for the rejoin near the end, which must not read the history again.
	const size_t HistoryReads =
	    Received(*Social, "GET", "/chat/channels/" + ZoneChannel + "/messages").size();
	const size_t ABefore = Lines(A).size();
	const size_t BBefore = Lines(B).size();

	// A zone line under a fresh key, to the recipients named and the sender.
	WillAnswerPost(
	    FFakeAnswer::Json(201, R"({"id":"m-1","channel_id":")" + ZoneChannel + R"(","recipients":[")" + IdB +
	                               R"(","6b7c1f2e-1111-4a2b-8c3d-0000000000ee"],"replayed":false})"));
	Say(A, TEXT("zone"), TEXT("  well met  "));
	ASSERT_TRUE(FramesUntil([&] { return Lines(A).size() > ABefore && Lines(B).size() > BBefore; }));
	EXPECT_EQ(Lines(A).back(), "zone|Ysolde|well met|own");
	EXPECT_EQ(Lines(B).back(), "zone|Ysolde|well met");
	ASSERT_EQ(Posts(), 1u);
	const FFakeRequest First = Received(*Social, "POST", "/chat/messages")[0];
	const std::string Key = First.Header("Idempotency-Key");
	// 36 characters is a GUID in text form: 32 hex digits and four hyphens.
	EXPECT_EQ(Key.size(), 36u);
	EXPECT_EQ(First.Body,
	          R"({"sender_id":")" + IdA + R"(","channel_id":")" + ZoneChannel + R"(","body":"well met"})");
	EXPECT_EQ(GameMode->ChatState.GetChatLineCount(TEXT("zone/relayed")), 1);
	// The two twos count different people. Named are Bryn and the unseated id ending in ee;
	// relayed to are Bryn and the sender.
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("", Utf("zone dezazar: a zone line from character " + IdA +
	                       " was relayed to 2 seated player(s) (2 recipient(s) named, message m-1)"))));

	// A 201 that names no recipients decides nothing.
	Driver->StepSeconds(1.0);
	WillAnswerPost(FFakeAnswer::Json(201, R"({"id":"m-2"})"));
	Say(A, TEXT("zone"), TEXT("anyone?"));
	EXPECT_EQ(Refusal(A, 2), "unanswered -- Chat did not answer; the line was not sent");
	EXPECT_NE(Received(*Social, "POST", "/chat/messages")[1].Header("Idempotency-Key"), Key)
	    << "a fresh key a line";

	// The interval: half a second after an accepted line is too fast, a
	// whole second passes.
	Driver->StepSeconds(1.0);
	Say(A, TEXT("zone"), TEXT("one"));
	ASSERT_TRUE(UntilReceived(*Social, "POST", "/chat/messages", 3));
	// Thirty frames are half a second, and the second thirty bring the total since "one" to the
	// full 1000 ms. "three" passing shows that the refused "two" did not restart the interval.
	Driver->StepFrames(30);
	Say(A, TEXT("zone"), TEXT("two"));
	EXPECT_EQ(Refusal(A, 3), "too_fast -- Slow down");
	EXPECT_EQ(Posts(), 3u);
	Driver->StepFrames(30);
	Say(A, TEXT("zone"), TEXT("three"));
	ASSERT_TRUE(UntilReceived(*Social, "POST", "/chat/messages", 4));

	// A mute social-service announces is kept: the next line is refused here.
	Driver->StepSeconds(1.0);
	// 710 seconds is 11 minutes 50 seconds, told as 12 because the minutes are rounded up. The
	// wording holds until 660 seconds remain, leaving about 50 seconds for the steps up to the
	// next line.
	WillAnswerPost(FFakeAnswer::Json(
	    403, R"({"detail":{"reason":"muted","until":")" +
	             (FDateTime::UtcNow() + FTimespan::FromSeconds(710.0)).ToIso8601().ToUtf8() + R"("}})"));
	Say(A, TEXT("zone"), TEXT("four"));
	EXPECT_EQ(Refusal(A, 4), "muted -- You are muted for 12 more minutes");
	Driver->StepSeconds(1.0);
	Say(A, TEXT("zone"), TEXT("five"));
	EXPECT_EQ(Refusal(A, 5), "muted -- You are muted for 12 more minutes");
	// The five are "well met", "anyone?", "one", "three" and "four"; "too soon", "two" and "five"
	// made no request.
	EXPECT_EQ(Posts(), 5u) << "refused without a request";

	// Refusals without a word are unanswered, never muted.
	for (FFakeAnswer Wordless : {FFakeAnswer::Json(401, R"({"detail":"Unauthorized"})"),
	                             FFakeAnswer::Json(403, R"({"detail":"Forbidden"})")})
	{
		// Bryn speaks because Ysolde is still muted and would be refused before any request. Here
		// detail is plain text without a reason, and the second answer shares status 403 with the
		// mute, so the word decides and not the status.
		Driver->StepSeconds(1.0);
		WillAnswerPost(Wordless);
		const int32 Told = Count(B->GetName() + TEXT(": chat line refused: ")) + 1;
		Say(B, TEXT("zone"), TEXT("hm"));
		EXPECT_EQ(Refusal(B, Told), "unanswered -- Chat did not answer; the line was not sent");
	}
	// Ysolde's "anyone?" and the two wordless answers to Bryn.
	EXPECT_EQ(GameMode->ChatState.GetChatLineCount(TEXT("zone/unanswered")), 3);

	// A whisper finds its target whatever the letter case; not oneself.
	Driver->StepSeconds(1.0);
	WillAnswerPost(FFakeAnswer::Json(201, R"({"id":"m-w","recipients":[")" + IdA + R"("]})"));
	Say(B, TEXT("whisper"), TEXT("psst"), TEXT("YSOLDE"));
	ASSERT_TRUE(FramesUntil([&] { return Lines(A).back() == "whisper|Bryn|psst"; }));
	// The line keeps the target as it was typed, while the posted body names the character by id.
	EXPECT_EQ(A->ChatHistory.Last().Recipient, TEXT("YSOLDE"));
	EXPECT_EQ(Lines(B).back(), "whisper|Bryn|psst|own");
	EXPECT_EQ(Received(*Social, "POST", "/chat/messages").back().Body,
	          R"({"sender_id":")" + IdB + R"(","recipient_id":")" + IdA + R"(","body":"psst"})");
	Driver->StepSeconds(1.0);
	const int32 BTold = Count(B->GetName() + TEXT(": chat line refused: "));
	Say(B, TEXT("whisper"), TEXT("me?"), TEXT("bryn"));
	// rfind with position 0 tests for a prefix, so the word is fixed and the sentence after it is
	// left open.
	EXPECT_EQ(Refusal(B, BTold + 1).rfind("target_is_self -- ", 0), 0u) << Refusal(B, BTold + 1);

	// not_in_channel joins the sender again, without its history again.
	Driver->StepSeconds(1.0);
	const std::string Members = "/chat/channels/" + ZoneChannel + "/members";
	const size_t Joins = Received(*Social, "POST", Members).size();
	WillAnswerPost(FFakeAnswer::Json(409, R"({"detail":{"reason":"not_in_channel"}})"));
	Say(B, TEXT("zone"), TEXT("still here?"));
	EXPECT_EQ(Refusal(B, BTold + 2).rfind("not_in_channel -- ", 0), 0u);
	ASSERT_TRUE(UntilReceived(*Social, "POST", Members, Joins + 1));
	EXPECT_EQ(Received(*Social, "POST", Members).back().Body, R"({"character_id":")" + IdB + R"("})");
	// Gives an unwanted history read time to arrive; without the pause the unchanged count would
	// prove little.
	Driver->StepFrames(10);
	EXPECT_EQ(Received(*Social, "GET", "/chat/channels/" + ZoneChannel + "/messages").size(), HistoryReads);

	// no_such_channel forgets the channel until the next PUT answers.
	Driver->StepSeconds(1.0);
	WillAnswerPost(FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_channel"}})"));
	Say(B, TEXT("zone"), TEXT("hello?"));
	EXPECT_EQ(Refusal(B, BTold + 3), "no_such_channel -- Chat is not ready in this zone yet");
	EXPECT_TRUE(GameMode->ChatState.GetZoneChannelId().IsEmpty());
	Driver->StepSeconds(1.0);
	// The two refusals share a sentence but not a word: no_such_channel came from social-service,
	// no_channel from the zone itself, so this count must not move.
	const size_t Asked = Posts();
	Say(B, TEXT("zone"), TEXT("hello??"));
	EXPECT_EQ(Refusal(B, BTold + 4), "no_channel -- Chat is not ready in this zone yet");
	EXPECT_EQ(Posts(), Asked);
	Pump();
	ASSERT_TRUE(FramesUntil([&] { return !GameMode->ChatState.GetZoneChannelId().IsEmpty(); }));
	// One PUT at the start and one after the channel was forgotten; the pump asks only while the
	// id is empty.
	EXPECT_EQ(Received(*Social, "PUT", "/chat/channels/zone/dezazar").size(), 2u);
}
} // namespace
