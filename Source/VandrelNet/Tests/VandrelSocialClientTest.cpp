// The social client in a dedicated zone, against a loopback social-service:
// the six routes with their verbs, escaped paths, bodies and readers; a line's
// one more delivery after silence; refusals read into the chat rules' words
// and sentences; every answer counted once under its route; nothing sent
// without a token; completions after the client is gone.

#include "VandrelSocialClient.h"
#include "HAL/PlatformTime.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelChat.h"
#include "VandrelSocialService.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

namespace
{
// These ids are spelled out again inside the expected bodies and, for the channel, in the scripted
// answers, so a change here has to be made there as well.
const FString Sender = TEXT("61e5deac-2f4a-4b8c-9d1e-000000000001");
const FString Joiner = TEXT("61e5deac-2f4a-4b8c-9d1e-000000000002");
const FString ZoneChannelId = TEXT("7c1b2d3e-0000-4000-8000-000000000010");

std::vector<std::string> HeaderNames(const FFakeRequest& Request)
{
	// Names come in the order of Request.Headers. The lists they are compared with are complete,
	// so they also prove which headers are absent.
	std::vector<std::string> Names;
	for (const auto& Header : Request.Headers)
	{
		if (Header.first != "Host" && Header.first != "Content-Length")
		{
			Names.push_back(Header.first);
		}
	}
	return Names;
}

// The last answer a completion got, and how often it was called.
template <typename AnswerType> struct TAnswers
{
	int32 Count = 0;
	AnswerType Last;
	FVandrelSocialCallback<AnswerType> Delegate()
	{
		// Captures this, so the object has to stay in place and outlive the request, including one
		// that completes after the zone has stopped.
		return FVandrelSocialCallback<AnswerType>::CreateLambda(
		    [this](const AnswerType& Answer)
		    {
			    ++Count;
			    Last = Answer;
		    });
	}
};

// Fixture for the social client: SetUp adds the loopback service and its token, Start brings the
// zone up, and Counts and Idle read the client's public counters to follow requests without a
// delegate.
class VandrelSocialClient : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Social = &Fake.AddService("social");
		// The newline after the token is there to be trimmed; requests must carry exactly "Bearer
		// tok-social".
		WriteFile("social.token", "tok-social\n", Stamp(1));
	}
	void TearDown() override
	{
		// The test clocks are set through static calls and would stay frozen for later tests.
		// Clearing them here also covers a test that leaves early through a failed ASSERT.
		FDateTime::ClearTestUtcNow();
		FPlatformTime::ClearTestClock();
		FZoneClientTest::TearDown();
	}
	// The address is this client's own setting, without a trailing slash. Tests that wait for
	// silence pass a short timeout such as "0.5".
	UVandrelSocialClient* Start(const std::string& Timeout = "5")
	{
		StartZone(ZoneSection("VandrelSocialClient", {{"BaseUrl", Social->GetBaseUrl()},
		                                              {"ServiceTokenPath", FilePath("social.token")},
		                                              {"RequestTimeoutSeconds", Timeout}}));
		Log.Clear();
		return Client<UVandrelSocialClient>();
	}
	// The counters of one route: recorded, refused, unanswered.
	static std::vector<int64> Counts(const UVandrelSocialClient* Chat, EVandrelSocialOperation Operation)
	{
		// The counter arrays are indexed by the operation's enum value. The returned order,
		// recorded then refused then unanswered, matches the values of EVandrelSocialOutcome,
		// which the refusal test uses as an index.
		const int32 Route = static_cast<int32>(Operation);
		return {Chat->RecordedByRoute[Route], Chat->RefusedByRoute[Route], Chat->UnansweredByRoute[Route]};
	}
	// Ticks frames until nothing is in flight. The result is false if TickUntil gives up first, so
	// callers assert on it.
	bool Idle(const UVandrelSocialClient* Chat)
	{
		return FHttpTestFrame::TickUntil([Chat] { return Chat->RequestsInFlight == 0; });
	}

	FLoopbackServiceFake Fake;
	FLoopbackService* Social = nullptr;
};

// Sends each kind of channel request once or more and compares the complete set of requests, the
// answers read from the bodies, the route counters and the log lines.
TEST_F(VandrelSocialClient, ChannelRoutesCarryTheirVerbsEscapedPathsAndBodiesAndReadTheirAnswers)
{
	Social->On("PUT", "/chat/channels/zone/dezazar")
	    .Answer(FFakeAnswer::Json(200, R"({"id":"7c1b2d3e-0000-4000-8000-000000000010","kind":"zone",)"
	                                   R"("name":null,"region_id":"dezazar","created":true})"));
	// A well-formed answer of the wrong kind: the client has to notice that a guild channel is not
	// what it asked for.
	Social->On("PUT", "/chat/channels/zone/hird")
	    .Answer(FFakeAnswer::Json(200, R"({"id":"g-1","kind":"guild","created":true})"));
	// Serves the remaining zone names. The kind is in capitals and `created` is missing, which
	// should read as a zone channel that already existed.
	Social->On("PUT", "/chat/channels/zone/{}")
	    .Answer(FFakeAnswer::Json(200, R"({"id":"z-2","kind":"ZONE"})"));
	Social->On("POST", "/chat/channels/{}/members").Answer(FFakeAnswer::Json(201, "{}"));
	Social->On("DELETE", "/chat/channels/{}/members/{}").Answer(FFakeAnswer::Json(204, ""));
	// Of the three elements just the first is usable: the second has an empty id and the third is
	// a number. One bad element must not spoil the list.
	Social->On("GET", "/characters/{}/chat/channels")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"channels":[{"id":"g-7","kind":"guild","guild_id":"gu-1","name":"Hird",)"
	             R"("region_id":null},{"id":""},5]})"));
	// The first read gets three messages, of which the last has no id and is dropped, leaving two.
	// The second read gets an empty list and no channel_id.
	Social->On("GET", "/chat/channels/{}/messages")
	    .Answer(FFakeAnswer::Json(200, R"({"channel_id":"7c1b2d3e-0000-4000-8000-000000000010","messages":[)"
	                                   R"({"id":"m-1","sender_id":"s-1","sender_name":"Ylva","body":"hej",)"
	                                   R"("sent_at":"2026-09-19T05:00:00Z"},{"id":"m-2","sender_name":"Bo",)"
	                                   R"("body":"hi"},{"sender_id":"no id"}]})"))
	    .Answer(FFakeAnswer::Json(200, R"({"messages":[]})"));
	UVandrelSocialClient* Chat = Start();

	TAnswers<FVandrelChannelAnswer> Zone, Guildy, Upper, Join, Leave;
	TAnswers<FVandrelChannelListAnswer> List;
	TAnswers<FVandrelChatHistoryAnswer> History, Escaped;
	ASSERT_TRUE(Chat->EnsureZoneChannel(TEXT("dezazar"), Zone.Delegate()));
	ASSERT_TRUE(Chat->EnsureZoneChannel(TEXT("hird"), Guildy.Delegate()));
	// The slash and the space have to be escaped, or the name would split into two path segments;
	// the expected path holds a%2Fb%20c.
	ASSERT_TRUE(Chat->EnsureZoneChannel(TEXT("a/b c"), Upper.Delegate()));
	ASSERT_TRUE(Chat->JoinChannel(ZoneChannelId, Joiner, Join.Delegate()));
	ASSERT_TRUE(Chat->LeaveChannel(ZoneChannelId, Joiner, Leave.Delegate()));
	ASSERT_TRUE(Chat->ListChannels(Joiner, List.Delegate()));
	// A limit above the maximum is reduced and not refused: 500 goes out as limit=200.
	ASSERT_TRUE(Chat->ReadHistory(ZoneChannelId, Joiner, 500, History.Delegate()));
	// Requests are counted as soon as they are sent, and all seven may be in flight together.
	EXPECT_EQ(Chat->RequestsInFlight, 7);
	ASSERT_TRUE(Idle(Chat));
	// Sent after the first batch has ended, so that this history read gets the second scripted
	// answer. The reader id contains & and =, which must arrive escaped as r%26limit%3D9 and not
	// act as a second limit parameter.
	ASSERT_TRUE(Chat->ReadHistory(TEXT("c/1"), TEXT("r&limit=9"), 20, Escaped.Delegate()));
	ASSERT_TRUE(Idle(Chat));
	FHttpTestFrame::TickFrames();

	// Keyed by verb, path and query. The map sorts its keys, which takes arrival order out of the
	// comparison, and emplace reports a request that was sent twice.
	std::map<std::string, FFakeRequest> Sent;
	for (const FFakeRequest& Request : Social->GetRequests())
	{
		EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-social") << Request.Path;
		EXPECT_FALSE(Request.HasHeader("Idempotency-Key")) << Request.Path;
		EXPECT_TRUE(Sent.emplace(Request.Method + " " + Request.Path + "?" + Request.Query, Request).second)
		    << "sent twice: " << Request.Path;
	}
	const std::string Members = "/chat/channels/" + ZoneChannelId.ToUtf8() + "/members";
	const std::string Joined = Joiner.ToUtf8();
	// Must stay in sorted order to match the map. The question mark ends each key even when the
	// query is empty.
	const std::vector<std::string> Expected = {
	    "DELETE " + Members + "/" + Joined + "?",
	    "GET /characters/" + Joined + "/chat/channels?",
	    "GET /chat/channels/" + ZoneChannelId.ToUtf8() + "/messages?reader_id=" + Joined + "&limit=200",
	    "GET /chat/channels/c%2F1/messages?reader_id=r%26limit%3D9&limit=20",
	    "POST " + Members + "?",
	    "PUT /chat/channels/zone/a%2Fb%20c?",
	    "PUT /chat/channels/zone/dezazar?",
	    "PUT /chat/channels/zone/hird?",
	};
	// Collected before operator[] is used on Sent, since that would add an entry for a key that is
	// missing.
	std::vector<std::string> Keys;
	for (const auto& Entry : Sent)
	{
		Keys.push_back(Entry.first);
	}
	EXPECT_EQ(Keys, Expected);
	// A reference into the map stays valid while the lookups below go on.
	const FFakeRequest& JoinRequest = Sent["POST " + Members + "?"];
	EXPECT_EQ(JoinRequest.Body, R"({"character_id":"61e5deac-2f4a-4b8c-9d1e-000000000002"})");
	// Ties the client to the shared body writer, which has its own test further down.
	EXPECT_EQ(JoinRequest.Body, VandrelSocialService::WriteCharacterIdBody(Joiner).ToUtf8());
	EXPECT_EQ(HeaderNames(JoinRequest),
	          (std::vector<std::string>{"Accept", "Authorization", "Content-Type"}));
	EXPECT_EQ(HeaderNames(Sent["PUT /chat/channels/zone/dezazar?"]),
	          (std::vector<std::string>{"Accept", "Authorization"}));
	EXPECT_TRUE(Sent["PUT /chat/channels/zone/dezazar?"].Body.empty());

	using O = EVandrelSocialOutcome;
	EXPECT_EQ(Zone.Count, 1);
	EXPECT_EQ(Zone.Last.Outcome, O::Recorded);
	EXPECT_EQ(Zone.Last.HttpStatus, 200);
	EXPECT_EQ(Zone.Last.ChannelId, ZoneChannelId);
	EXPECT_TRUE(Zone.Last.bCreated);
	EXPECT_EQ(Guildy.Last.Outcome, O::Unanswered) << "a guild channel is not the zone's";
	// A 200 whose body cannot be accepted counts as Unanswered and not as Refused, because the
	// service never ruled against the request.
	EXPECT_EQ(Guildy.Last.Detail, FString(TEXT("the body is not a ZoneChannelOut")));
	EXPECT_TRUE(Guildy.Last.ChannelId.IsEmpty());
	EXPECT_EQ(Upper.Last.Outcome, O::Recorded) << "kind compared ignoring case";
	EXPECT_FALSE(Upper.Last.bCreated);
	EXPECT_EQ(Join.Last.Outcome, O::Recorded);
	EXPECT_EQ(Join.Last.HttpStatus, 201);
	// The body of the join's answer is {}, so this id can only come from the call itself.
	EXPECT_EQ(Join.Last.ChannelId, ZoneChannelId);
	EXPECT_FALSE(Join.Last.bCreated);
	EXPECT_EQ(Leave.Last.Outcome, O::Recorded);
	EXPECT_EQ(Leave.Last.HttpStatus, 204);
	EXPECT_EQ(List.Last.Outcome, O::Recorded);
	ASSERT_EQ(List.Last.Channels.Num(), 1) << "an element without an id is skipped";
	EXPECT_EQ(List.Last.Channels[0].Kind, FString(TEXT("guild")));
	EXPECT_EQ(List.Last.Channels[0].GuildId, FString(TEXT("gu-1")));
	EXPECT_EQ(List.Last.Channels[0].Name, FString(TEXT("Hird")));
	EXPECT_TRUE(List.Last.Channels[0].RegionId.IsEmpty()) << "null reads as empty";
	EXPECT_EQ(History.Last.Outcome, O::Recorded);
	EXPECT_EQ(History.Last.ChannelId, ZoneChannelId);
	ASSERT_EQ(History.Last.Messages.Num(), 2);
	EXPECT_EQ(History.Last.Messages[0].Id, FString(TEXT("m-1")));
	EXPECT_EQ(History.Last.Messages[0].SenderName, FString(TEXT("Ylva")));
	EXPECT_EQ(History.Last.Messages[0].SentAt, FString(TEXT("2026-09-19T05:00:00Z")));
	EXPECT_EQ(History.Last.Messages[1].Id, FString(TEXT("m-2")));
	// A missing sender id reads as empty and the message is kept; a message is dropped for lacking
	// its own id.
	EXPECT_TRUE(History.Last.Messages[1].SenderId.IsEmpty());
	EXPECT_EQ(Escaped.Last.Outcome, O::Recorded) << "an empty history is read";
	EXPECT_EQ(Escaped.Last.ChannelId, FString(TEXT("c/1")))
	    << "the channel asked about when the body names none";

	using S = EVandrelSocialOperation;
	// dezazar and a/b c were recorded, and hird is the one unanswered because of its kind.
	EXPECT_EQ(Counts(Chat, S::ZoneChannel), (std::vector<int64>{2, 0, 1}));
	EXPECT_EQ(Counts(Chat, S::Join), (std::vector<int64>{1, 0, 0}));
	EXPECT_EQ(Counts(Chat, S::Leave), (std::vector<int64>{1, 0, 0}));
	EXPECT_EQ(Counts(Chat, S::Channels), (std::vector<int64>{1, 0, 0}));
	EXPECT_EQ(Counts(Chat, S::History), (std::vector<int64>{2, 0, 0}));
	// No line was posted, so that route has to stay at zero.
	EXPECT_EQ(Counts(Chat, S::Post), (std::vector<int64>{0, 0, 0}));

	const FString Channel = ZoneChannelId;
	// "created by this call" and "found" follow the created flag of the answer. A body that was
	// not accepted is logged as an error and quoted, so its content can be seen.
	const FString Lines[] = {
	    NetLine("", TEXT("chat: the zone channel of dezazar answered HTTP 200: ") + Channel +
	                    TEXT(", created by this call")),
	    NetLine("", TEXT("chat: the zone channel of a/b c answered HTTP 200: z-2, found")),
	    NetLine("Error", TEXT("chat: the zone channel of hird answered HTTP 200: "
	                          "{\"id\":\"g-1\",\"kind\":\"guild\",\"created\":true}")),
	    NetLine("", FString::Printf(TEXT("chat: the join of character %s to channel %s answered HTTP 201"),
	                                *Joiner, *Channel)),
	    NetLine("", FString::Printf(TEXT("chat: the leave of character %s from channel %s answered HTTP 204"),
	                                *Joiner, *Channel)),
	    NetLine("",
	            FString::Printf(
	                TEXT("chat: the channel list of character %s answered HTTP 200: 1 channel(s)"), *Joiner)),
	    NetLine("", FString::Printf(TEXT("chat: the history of channel %s answered HTTP 200: 2 line(s)"),
	                                *Channel)),
	    NetLine("", TEXT("chat: the history of channel c/1 answered HTTP 200: 0 line(s)")),
	};
	for (const FString& Line : Lines)
	{
		EXPECT_EQ(Log.CountLine(Line), 1) << Line.ToUtf8();
	}
}

// Serves POST /chat/messages by the line's key: "silent" never answers, "once"
// is silent the first time, and any other key answers what Answers holds.
struct FLineScript
{
	// Held by the handler while it counts a delivery and picks the answer. The test fills Answers
	// before the route is registered, so that part needs no lock.
	std::mutex Mutex;
	// Deliveries seen per key; a key's first one counts as 1.
	std::map<std::string, int> Deliveries;
	std::map<std::string, FFakeAnswer> Answers;
};

// Posts four lines and two channel operations against a service that is silent for some of them. A
// line may be sent twice because both deliveries carry one idempotency key; the channel operations
// are sent once.
TEST_F(VandrelSocialClient, OnlyALineIsSentOnceMoreAfterSilenceAndUnderItsOneKey)
{
	// Shared ownership: the handler keeps its own copy of the pointer, so the script lives as long
	// as the route that uses it.
	const auto Script = std::make_shared<FLineScript>();
	// The empty third recipient has to be dropped, which makes two recipients in the answer and in
	// the log.
	const std::string Delivered =
	    R"({"id":"m-9","channel_id":"7c1b2d3e-0000-4000-8000-000000000010","recipients":["a","b",""],)"
	    R"("replayed":false})";
	Script->Answers.emplace("k-201", FFakeAnswer::Json(201, Delivered));
	// Names no channel and says it is a replay, so the answer's channel stays empty and bReplayed
	// is set.
	Script->Answers.emplace("k-whisper",
	                        FFakeAnswer::Json(201, R"({"id":"m-10","recipients":["w"],"replayed":true})"));
	Script->Answers.emplace("once", FFakeAnswer::Json(201, Delivered));
	Social->On("POST", "/chat/messages")
	    .Handle(
	        [Script](const FFakeRequest& Request)
	        {
		        const std::string Key = Request.Header("Idempotency-Key");
		        std::lock_guard Lock(Script->Mutex);
		        // Counted before the check, so "once" stays silent on delivery 1 and falls through
		        // to its stored answer on delivery 2. "silent" never gets past the check.
		        const int Delivery = ++Script->Deliveries[Key];
		        if (Key == "silent" || (Key == "once" && Delivery == 1))
		        {
			        return FFakeAnswer::Never();
		        }
		        return Script->Answers.at(Key);
	        });
	Social->On("PUT", "/chat/channels/zone/{}").Answer(FFakeAnswer::Never());
	Social->On("POST", "/chat/channels/{}/members").Answer(FFakeAnswer::Never());
	// Short because "silent" has to wait out two timeouts, one after the other.
	UVandrelSocialClient* Chat = Start("0.5");

	TAnswers<FVandrelChatPostAnswer> Plain, Whisper, Once, Silent;
	TAnswers<FVandrelChannelAnswer> Zone, Join;
	ASSERT_TRUE(
	    Chat->PostLine(Sender, ZoneChannelId, FString(), TEXT("hello"), TEXT("k-201"), Plain.Delegate()));
	// Passes both a channel and a recipient. The recipient wins: the body is expected to hold
	// recipient_id and no channel_id.
	ASSERT_TRUE(Chat->PostLine(Sender, ZoneChannelId, Joiner, TEXT("hi there"), TEXT("k-whisper"),
	                           Whisper.Delegate()));
	ASSERT_TRUE(
	    Chat->PostLine(Sender, ZoneChannelId, FString(), TEXT("again"), TEXT("once"), Once.Delegate()));
	ASSERT_TRUE(
	    Chat->PostLine(Sender, ZoneChannelId, FString(), TEXT("lost"), TEXT("silent"), Silent.Delegate()));
	ASSERT_TRUE(Chat->EnsureZoneChannel(TEXT("dezazar"), Zone.Delegate()));
	ASSERT_TRUE(Chat->JoinChannel(ZoneChannelId, Joiner, Join.Delegate()));
	EXPECT_EQ(Chat->RequestsInFlight, 6);
	// Lines that are answered at once finish long before "silent", so the wait is on the sum of
	// all six completions.
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&]
	    { return Plain.Count + Whisper.Count + Once.Count + Silent.Count + Zone.Count + Join.Count == 6; }));
	ASSERT_TRUE(Idle(Chat));
	FHttpTestFrame::TickFrames();

	// Grouping by key shows the retry rule directly: both deliveries of one line must land in the
	// same group.
	std::map<std::string, std::vector<FFakeRequest>> ByKey;
	size_t Channels = 0;
	for (const FFakeRequest& Request : Social->GetRequests())
	{
		if (Request.Path == "/chat/messages")
		{
			ByKey[Request.Header("Idempotency-Key")].push_back(Request);
			EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-social");
			EXPECT_EQ(HeaderNames(Request), (std::vector<std::string>{"Accept", "Authorization",
			                                                          "Content-Type", "Idempotency-Key"}));
		}
		else
		{
			++Channels;
		}
	}
	EXPECT_EQ(Channels, 2u) << "a channel operation nothing answered is not sent again";
	ASSERT_EQ(ByKey["k-201"].size(), 1u);
	EXPECT_EQ(
	    ByKey["k-201"][0].Body,
	    R"({"sender_id":"61e5deac-2f4a-4b8c-9d1e-000000000001","channel_id":"7c1b2d3e-0000-4000-8000-000000000010",)"
	    R"("body":"hello"})");
	ASSERT_EQ(ByKey["k-whisper"].size(), 1u);
	EXPECT_EQ(
	    ByKey["k-whisper"][0].Body,
	    R"({"sender_id":"61e5deac-2f4a-4b8c-9d1e-000000000001","recipient_id":"61e5deac-2f4a-4b8c-9d1e-000000000002",)"
	    R"("body":"hi there"})")
	    << "a whisper names no channel";
	ASSERT_EQ(ByKey["once"].size(), 2u);
	// Same key and same body, so the service can recognise the second delivery as the line it may
	// already have.
	EXPECT_EQ(ByKey["once"][0].Body, ByKey["once"][1].Body);
	ASSERT_EQ(ByKey["silent"].size(), 2u) << "never a third delivery";

	using O = EVandrelSocialOutcome;
	EXPECT_EQ(Plain.Count, 1);
	EXPECT_EQ(Plain.Last.Outcome, O::Recorded);
	EXPECT_EQ(Plain.Last.HttpStatus, 201);
	EXPECT_EQ(Plain.Last.MessageId, FString(TEXT("m-9")));
	EXPECT_EQ(Plain.Last.ChannelId, ZoneChannelId);
	EXPECT_EQ(Plain.Last.Recipients, (TArray<FString>{TEXT("a"), TEXT("b")}));
	EXPECT_FALSE(Plain.Last.bRetried);
	EXPECT_TRUE(Plain.Last.Reason.IsEmpty());
	EXPECT_TRUE(Whisper.Last.bReplayed);
	EXPECT_EQ(Once.Count, 1);
	EXPECT_EQ(Once.Last.Outcome, O::Recorded);
	EXPECT_TRUE(Once.Last.bRetried);
	EXPECT_EQ(Silent.Count, 1);
	EXPECT_EQ(Silent.Last.Outcome, O::Unanswered);
	EXPECT_EQ(Silent.Last.Reason, FString(TEXT("unanswered")));
	// With no HTTP answer there is no status to hand on, so it is 0, while bRetried still records
	// the second try.
	EXPECT_EQ(Silent.Last.HttpStatus, 0);
	EXPECT_TRUE(Silent.Last.bRetried);
	EXPECT_EQ(Zone.Last.Outcome, O::Unanswered);
	EXPECT_EQ(Join.Last.Outcome, O::Unanswered);

	using S = EVandrelSocialOperation;
	// k-201, k-whisper and "once" are recorded and "silent" is unanswered. Deliveries are not what
	// is counted: the four lines took six of them.
	EXPECT_EQ(Counts(Chat, S::Post), (std::vector<int64>{3, 0, 1}))
	    << "a line answered on its retry counts once";
	EXPECT_EQ(Counts(Chat, S::ZoneChannel), (std::vector<int64>{0, 0, 1}));
	EXPECT_EQ(Counts(Chat, S::Join), (std::vector<int64>{0, 0, 1}));
	// One warning each for "once" and "silent", the two lines whose first delivery met silence.
	EXPECT_EQ(Log.CountLine(NetLine("Warning", TEXT("chat: social-service did not answer the line from ") +
	                                               Sender + TEXT("; retrying once under the same key"))),
	          2);
	EXPECT_EQ(
	    Log.CountLine(NetLine("", TEXT("chat: the line from ") + Sender +
	                                  TEXT(" answered HTTP 201: message m-9 in channel ") + ZoneChannelId +
	                                  TEXT(", 2 recipient(s) (on the retry), key once"))),
	    1);
	// The empty space after "in channel" is expected, since a whisper's answer names no channel.
	EXPECT_EQ(
	    Log.CountLine(NetLine("", TEXT("chat: the line from ") + Sender +
	                                  TEXT(" answered HTTP 201: message m-10 in channel , 1 recipient(s) "
	                                       "(replayed), key k-whisper"))),
	    1);
	// Logged after the second silence only. The key is in the sentence so that the line can be
	// looked for if the second delivery did arrive.
	EXPECT_EQ(
	    Log.CountLine(NetLine(
	        "Error", TEXT("chat: social-service at ") + Chat->GetBaseUrl() +
	                     TEXT(" could not be reached, twice, for the line from ") + Sender +
	                     TEXT(" under key silent. The player is told it was not sent; if the second delivery "
	                          "landed, the next history read shows it."))),
	    1);
	// A channel operation is not retried by the client, so its silence is just a warning.
	EXPECT_EQ(Log.CountLine(
	              NetLine("Warning", TEXT("chat: nothing answered the zone channel of dezazar; it is asked "
	                                      "again on the next tick"))),
	          1);
}

// Checks how an HTTP status and the body's `detail` become an outcome, a reason word, a sentence
// for the player, one counter step and one log line. Channel operations follow at the end and read
// the same refusals.
TEST_F(VandrelSocialClient, RefusalsAreReadIntoTheChatRulesWordsAndCountedOnce)
{
	// Both clocks are fixed so that the mute lasts a known time: from 06:00 to an `until` of 06:12
	// is 12 minutes. TearDown releases them.
	FPlatformTime::SetTestClock(1000.0);
	FDateTime::SetTestUtcNow(FDateTime(2026, 9, 19, 6, 0, 0));
	// Longer than the 512 characters a log line quotes, so the "invalid" row also checks the cut.
	const std::string Long =
	    R"({"detail":[{"loc":["body","body"],"msg":")" + std::string(600, 'x') + R"("}]})";
	// Keyed by idempotency key, so each posted line picks its own answer. The pairs of status and
	// body are chosen to disagree at times, such as a 401 or 503 that carries a valid reason word.
	const std::map<std::string, FFakeAnswer> Answers = {
	    {"muted",
	     FFakeAnswer::Json(403, R"({"detail":{"reason":"muted","until":"2026-09-19T06:12:00+00:00"}})")},
	    {"rate", FFakeAnswer::Json(429, R"({"detail":{"reason":"rate_limited","limit":20,"per":"minute"}})")},
	    {"long", FFakeAnswer::Json(400, R"({"detail":{"reason":"too_long","length":520,"limit":511.6}})")},
	    {"rule",
	     FFakeAnswer::Json(403, R"({"detail":{"reason":"refused_by_rule","category":"harassment"}})")},
	    {"gone", FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_channel"}})")},
	    {"auth", FFakeAnswer::Json(401, R"({"detail":"Not authenticated"})")},
	    {"forbidden", FFakeAnswer::Json(403, R"({"detail":"Forbidden"})")},
	    {"invalid", FFakeAnswer::Json(422, Long)},
	    {"worded401", FFakeAnswer::Json(401, R"({"detail":{"reason":"muted"}})")},
	    {"busy", FFakeAnswer::Json(503, R"({"detail":{"reason":"muted"}})")},
	    {"slow", FFakeAnswer::Json(429, "{}")},
	    {"empty", FFakeAnswer::Json(204, "")},
	    {"norecipients", FFakeAnswer::Json(201, R"({"id":"m-1"})")},
	    {"html", FFakeAnswer::Text(200, "<html>", "text/html")},
	};
	Social->On("POST", "/chat/messages")
	    .Handle([&Answers](const FFakeRequest& Request)
	            { return Answers.at(Request.Header("Idempotency-Key")); });
	UVandrelSocialClient* Chat = Start();
	const FString TokenPath = File("social.token");
	// 401 and 403 without a ruling share one sentence that explains both, so the status in front
	// of it tells the reader which half applies.
	const FString Credential = TEXT(". The token in ") + TokenPath +
	                           TEXT(" is not accepted by social-service (401: wrong audience or stale) or "
	                                "does not carry social:write_state "
	                                "(403: the scope was never granted to this zone's principal). A "
	                                "credential fault, not an outage.");

	using O = EVandrelSocialOutcome;
	struct FRow
	{
		// Sent as the line's idempotency key, which selects the scripted answer and ends up in the
		// log line of a recorded post.
		const char* Key;
		O Outcome;
		const TCHAR* Reason;
		// The player's sentence, as the chat rules word the answer.
		const TCHAR* Sentence;
		// The tail of the line's one log line after "chat: the line from <sender> answered HTTP <status>".
		FString Tail;
		// Empty for a line that was recorded or refused with a word, "Error" when the service gave
		// no ruling.
		const char* Level;
	};
	// The reason word counts with 400, 403, 404 and 429, but not with 401 or 503, where "muted" is
	// ignored. Without a word, 401, 403 and 422 are Refused, and 429 is Unanswered. The limit
	// 511.6 is rounded to 512. A 204 without a body is Recorded, while a 201 that lacks its
	// recipients is Unanswered, as is a 200 that holds HTML.
	const FRow Rows[] = {
	    {"muted", O::Refused, TEXT("muted"), TEXT("You are muted for 12 more minutes"),
	     TEXT(": refused, muted"), ""},
	    {"rate", O::Refused, TEXT("rate_limited"), TEXT("Slow down: 20 lines a minute"),
	     TEXT(": refused, rate_limited"), ""},
	    {"long", O::Refused, TEXT("too_long"), TEXT("Too long: 520 of 512"), TEXT(": refused, too_long"), ""},
	    {"rule", O::Refused, TEXT("refused_by_rule"), TEXT("That line was refused (harassment)"),
	     TEXT(": refused, refused_by_rule"), ""},
	    {"gone", O::Refused, TEXT("no_such_channel"), TEXT("Chat is not ready in this zone yet"),
	     TEXT(": refused, no_such_channel"), ""},
	    {"auth", O::Refused, TEXT("unanswered"), TEXT("Chat did not answer; the line was not sent"),
	     Credential, "Error"},
	    {"forbidden", O::Refused, TEXT("unanswered"), TEXT("Chat did not answer; the line was not sent"),
	     Credential, "Error"},
	    {"invalid", O::Refused, TEXT("unanswered"), TEXT("Chat did not answer; the line was not sent"),
	     TEXT(" without ruling on it: ") + Utf(Long.substr(0, 512)), "Error"},
	    {"worded401", O::Refused, TEXT("unanswered"), TEXT("Chat did not answer; the line was not sent"),
	     Credential, "Error"},
	    {"busy", O::Unanswered, TEXT("unanswered"), TEXT("Chat did not answer; the line was not sent"),
	     TEXT(" without ruling on it: {\"detail\":{\"reason\":\"muted\"}}"), "Error"},
	    {"slow", O::Unanswered, TEXT("unanswered"), TEXT("Chat did not answer; the line was not sent"),
	     TEXT(" without ruling on it: {}"), "Error"},
	    {"empty", O::Recorded, TEXT("unanswered"), TEXT("Chat did not answer; the line was not sent"),
	     TEXT(": message  in channel , 0 recipient(s), key empty"), ""},
	    {"norecipients", O::Unanswered, TEXT("unanswered"),
	     TEXT("Chat did not answer; the line was not sent"), TEXT(" without ruling on it: {\"id\":\"m-1\"}"),
	     "Error"},
	    {"html", O::Unanswered, TEXT("unanswered"), TEXT("Chat did not answer; the line was not sent"),
	     TEXT(" without ruling on it: <html>"), "Error"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Key);
		Fake.ClearRequests();
		Log.Clear();
		// The counters are not reset between rows, so each row is measured against this snapshot.
		const std::vector<int64> Before = Counts(Chat, EVandrelSocialOperation::Post);
		TAnswers<FVandrelChatPostAnswer> Line;
		ASSERT_TRUE(
		    Chat->PostLine(Sender, ZoneChannelId, FString(), TEXT("words"), Utf(Row.Key), Line.Delegate()));
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Line] { return Line.Count > 0; }));
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Line.Count, 1);
		EXPECT_EQ(Social->GetRequests().size(), 1u) << "an answer is never sent again";
		EXPECT_EQ(Line.Last.Outcome, Row.Outcome);
		EXPECT_EQ(Line.Last.Reason, FString(Row.Reason));
		EXPECT_FALSE(Line.Last.bRetried);
		// Joins the two halves: the reason and details read from the body have to be enough for
		// the chat rules to build the player's sentence.
		EXPECT_EQ(VandrelChat::RefusalText(FName(*Line.Last.Reason), Line.Last.Details),
		          FString(Row.Sentence));
		std::vector<int64> After = Counts(Chat, EVandrelSocialOperation::Post);
		// Uses the outcome as an index, so Recorded, Refused and Unanswered must be 0, 1 and 2 as
		// in Counts. For "muted", taking one off entry 1 has to give back the snapshot; a step in
		// a different entry would show up as a difference.
		After[static_cast<size_t>(Row.Outcome)] -= 1;
		EXPECT_EQ(After, Before) << "counted once, under its outcome";
		const int32 Status = Line.Last.HttpStatus;
		EXPECT_EQ(
		    Log.CountLine(NetLine(
		        Row.Level, FString::Printf(TEXT("chat: the line from %s answered HTTP %d"), *Sender, Status) +
		                       Row.Tail)),
		    1);
		// Together with the count above, this shows that one answer leaves one chat line in total.
		EXPECT_EQ(Log.CountContaining(TEXT("chat: ")), 1);
		if (FString(Row.Reason) == TEXT("muted"))
		{
			// From the `until` of the answer and the fixed clock, not from a number in the body.
			EXPECT_EQ(Line.Last.Details.Minutes, 12);
			EXPECT_EQ(Line.Last.Details.Until, FDateTime(2026, 9, 19, 6, 12, 0));
		}
		if (FString(Row.Reason) == TEXT("rate_limited"))
		{
			EXPECT_EQ(Line.Last.Details.Limit, 20);
			// "per":"minute" with a limit of 20 fills both fields; the sentence "20 lines a
			// minute" is built from them.
			EXPECT_EQ(Line.Last.Details.PerMinute, 20);
		}
	}

	// The channel operations read the same refusals into their Detail.
	Social->On("PUT", "/chat/channels/zone/nowhere")
	    .Answer(FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_region"}})"));
	Social->On("PUT", "/chat/channels/zone/locked")
	    .Answer(FFakeAnswer::Json(403, R"({"detail":"Forbidden"})"));
	Social->On("POST", "/chat/channels/{}/members")
	    .Answer(FFakeAnswer::Json(409, R"({"detail":{"reason":"not_in_channel"}})"));
	Log.Clear();
	TAnswers<FVandrelChannelAnswer> Nowhere, Locked, Join;
	ASSERT_TRUE(Chat->EnsureZoneChannel(TEXT("nowhere"), Nowhere.Delegate()));
	ASSERT_TRUE(Chat->EnsureZoneChannel(TEXT("locked"), Locked.Delegate()));
	ASSERT_TRUE(Chat->JoinChannel(ZoneChannelId, Joiner, Join.Delegate()));
	ASSERT_TRUE(Idle(Chat));
	EXPECT_EQ(Nowhere.Last.Outcome, O::Refused);
	EXPECT_EQ(Nowhere.Last.Detail, FString(TEXT("no_such_region")));
	EXPECT_EQ(Locked.Last.Outcome, O::Refused);
	// This `detail` is plain text and not an object with a reason, so there is no word to hand on,
	// though a 403 still counts as Refused.
	EXPECT_TRUE(Locked.Last.Detail.IsEmpty());
	EXPECT_EQ(Join.Last.Detail, FString(TEXT("not_in_channel")));
	// Both zone requests are refusals, with or without a reason word, and the join is counted
	// under its own route.
	EXPECT_EQ(Counts(Chat, EVandrelSocialOperation::ZoneChannel), (std::vector<int64>{0, 2, 0}));
	EXPECT_EQ(Counts(Chat, EVandrelSocialOperation::Join), (std::vector<int64>{0, 1, 0}));
	EXPECT_EQ(Log.CountLine(NetLine("Error", TEXT("chat: the zone channel of nowhere answered HTTP 404: "
	                                              "{\"detail\":{\"reason\":\"no_such_region\"}}"))),
	          1);
	// The credential sentence for a channel operation speaks of "the social token", while the one
	// for a line names the token's file.
	EXPECT_EQ(Log.CountLine(
	              NetLine("Error", TEXT("chat: the zone channel of locked answered HTTP 403. The social "
	                                    "token is not accepted (401: wrong audience or stale) or does not "
	                                    "carry social:write_state (403: the scope was never granted to "
	                                    "this zone's principal). A credential fault, not an outage."))),
	          1);
}

// Tests the free functions directly, without a zone or a service, and passes the time in instead
// of setting a clock.
TEST(VandrelSocialService, MinutesBodiesLabelsAndCountersKeepTheirRules)
{
	const FDateTime Now(2026, 9, 19, 6, 0, 0);
	// Minutes are rounded up so that a running mute never reads as 0: 11.5 minutes gives 12 and
	// half a second gives 1. A past, equal, empty or unreadable instant gives 0. The offset is
	// applied first, so 08:10 at +02:00 is 06:10 and gives 10.
	const std::pair<const TCHAR*, int32> Minutes[] = {
	    {TEXT("2026-09-19T05:59:00+00:00"), 0},  {TEXT("not a time"), 0},
	    {TEXT("2026-09-19T06:10:00+00:00"), 10}, {TEXT("2026-09-19T06:11:30+00:00"), 12},
	    {TEXT("2026-09-19T06:11:50Z"), 12},      {TEXT(""), 0},
	    {TEXT("2026-09-19T06:00:00Z"), 0},       {TEXT("2026-09-19T08:10:00+02:00"), 10},
	    {TEXT("2026-09-19T06:00:00.5Z"), 1},
	};
	for (const auto& [Instant, Expected] : Minutes)
	{
		EXPECT_EQ(VandrelSocialService::MinutesUntil(Instant, Now), Expected) << FString(Instant).ToUtf8();
	}

	FVandrelChatRefusalDetails Details;
	// Returns the reason word and fills the details in the same pass. 11 minutes and 50 seconds
	// become 12, which the sentence below repeats.
	EXPECT_EQ(
	    VandrelSocialService::ReadRefusal(
	        TEXT("{\"detail\":{\"reason\":\"muted\",\"until\":\"2026-09-19T06:11:50Z\"}}"), Details, Now),
	    FString(TEXT("muted")));
	EXPECT_EQ(Details.Minutes, 12);
	EXPECT_EQ(VandrelChat::RefusalText(FName(TEXT("muted")), Details),
	          FString(TEXT("You are muted for 12 more minutes")));
	// An unreadable `until` does not cost the refusal its word; the time fields just keep their
	// defaults.
	FVandrelChatRefusalDetails Unread;
	EXPECT_EQ(VandrelSocialService::ReadRefusal(
	              TEXT("{\"detail\":{\"reason\":\"muted\",\"until\":\"soon\"}}"), Unread, Now),
	          FString(TEXT("muted")));
	EXPECT_EQ(Unread.Minutes, 0);
	EXPECT_EQ(Unread.Until, FDateTime());
	// Without a reason word the result is empty and the details must be left as they were,
	// whatever is wrong with the text: plain detail, an array, invalid JSON or nothing.
	for (const TCHAR* NoWord : {TEXT("{\"detail\":\"Not authenticated\"}"), TEXT("{\"detail\":[1]}"),
	                            TEXT("[]"), TEXT("not json"), TEXT("")})
	{
		FVandrelChatRefusalDetails Left;
		EXPECT_TRUE(VandrelSocialService::ReadRefusal(NoWord, Left, Now).IsEmpty())
		    << FString(NoWord).ToUtf8();
		EXPECT_EQ(Left, FVandrelChatRefusalDetails());
	}

	EXPECT_EQ(VandrelSocialService::WriteCharacterIdBody(Joiner),
	          FString(TEXT("{\"character_id\":\"61e5deac-2f4a-4b8c-9d1e-000000000002\"}")));
	EXPECT_EQ(VandrelSocialService::WriteMessageBody(Sender, ZoneChannelId, FString(), TEXT("hello")),
	          FString(TEXT("{\"sender_id\":\"61e5deac-2f4a-4b8c-9d1e-000000000001\",\"channel_id\":"
	                       "\"7c1b2d3e-0000-4000-8000-000000000010\",\"body\":\"hello\"}")));
	// Text from a player goes through JSON escaping: the quotes around hi reach the body with a
	// backslash each. With a recipient and no channel, only recipient_id is written.
	EXPECT_EQ(VandrelSocialService::WriteMessageBody(Sender, FString(), Joiner, TEXT("say \"hi\"")),
	          FString(TEXT("{\"sender_id\":\"61e5deac-2f4a-4b8c-9d1e-000000000001\",\"recipient_id\":"
	                       "\"61e5deac-2f4a-4b8c-9d1e-000000000002\",\"body\":\"say \\\"hi\\\"\"}")));

	// Joining the labels in enum order checks names and positions at once. The counters are
	// indexed by the same values, so moving an operation would shift both.
	FString Labels;
	for (int32 Route = 0; Route < VandrelSocialOperationCount; ++Route)
	{
		Labels += FString(VandrelSocialService::OperationLabel(static_cast<EVandrelSocialOperation>(Route))) +
		          TEXT(" ");
	}
	EXPECT_EQ(Labels, FString(TEXT("zone_channel join leave channels history post ")));
}

// Calls the counter directly with values inside and outside its ranges; no request is sent.
TEST_F(VandrelSocialClient, CountAnswerAddsToTheRouteOfItsOutcomeAndNothingElse)
{
	UVandrelSocialClient* Chat = Start();
	Chat->CountAnswer(3, 0);
	Chat->CountAnswer(3, 1);
	Chat->CountAnswer(3, 2);
	// An outcome beyond the known three is counted as unanswered, which is why route 3 ends at 1,
	// 1 and 2.
	Chat->CountAnswer(3, 7);
	// The routes are numbered 0 to 5, so 6 is the first one outside. It and 255 have to be dropped
	// without touching any counter.
	Chat->CountAnswer(6, 0);
	Chat->CountAnswer(255, 2);
	for (int32 Route = 0; Route < VandrelSocialOperationCount; ++Route)
	{
		const std::vector<int64> Expected =
		    Route == 3 ? std::vector<int64>{1, 1, 2} : std::vector<int64>{0, 0, 0};
		EXPECT_EQ(Counts(Chat, static_cast<EVandrelSocialOperation>(Route)), Expected) << Route;
	}
}

// A call that returns false sends nothing and never calls its delegate. First the arguments are at
// fault, then the token, and at last the token returns and the next line goes out.
TEST_F(VandrelSocialClient, NothingIsSentWithoutArgumentsOrATokenAndTheNextLineGoesWhenItIsBack)
{
	Social->On("POST", "/chat/messages").Answer(FFakeAnswer::Json(201, R"({"id":"m-1","recipients":["a"]})"));
	UVandrelSocialClient* Chat = Start();
	TAnswers<FVandrelChannelAnswer> Channel;
	TAnswers<FVandrelChannelListAnswer> List;
	TAnswers<FVandrelChatHistoryAnswer> History;
	TAnswers<FVandrelChatPostAnswer> Line;

	// Empty arguments are refused silently, apart from an empty key.
	EXPECT_FALSE(Chat->EnsureZoneChannel(FString(), Channel.Delegate()));
	EXPECT_FALSE(Chat->JoinChannel(FString(), Joiner, Channel.Delegate()));
	EXPECT_FALSE(Chat->JoinChannel(ZoneChannelId, FString(), Channel.Delegate()));
	EXPECT_FALSE(Chat->LeaveChannel(ZoneChannelId, FString(), Channel.Delegate()));
	EXPECT_FALSE(Chat->ListChannels(FString(), List.Delegate()));
	// A limit of 0 is refused, whereas one that is too large is reduced.
	EXPECT_FALSE(Chat->ReadHistory(ZoneChannelId, Joiner, 0, History.Delegate()));
	EXPECT_FALSE(Chat->ReadHistory(ZoneChannelId, FString(), 10, History.Delegate()));
	EXPECT_FALSE(Chat->PostLine(FString(), ZoneChannelId, FString(), TEXT("x"), TEXT("k"), Line.Delegate()));
	// A line needs a channel or a recipient, and here it has neither.
	EXPECT_FALSE(Chat->PostLine(Sender, FString(), FString(), TEXT("x"), TEXT("k"), Line.Delegate()));
	EXPECT_EQ(Log.Num(), 0);
	// Everything but the text is empty and the error is about the key, so the key is checked
	// before the sender. It is the one argument fault that is logged.
	EXPECT_FALSE(Chat->PostLine(FString(), FString(), FString(), TEXT("x"), FString(), Line.Delegate()));
	EXPECT_EQ(Log.CountLine(
	              NetLine("Error", TEXT("chat: refusing to post a line for  with an EMPTY idempotency key; "
	                                    "the game mode must mint one per accepted request"))),
	          1);

	// Removed while the client is running, so each of the six calls below has to notice it for
	// itself.
	DeleteFile("social.token");
	Log.Clear();
	EXPECT_FALSE(Chat->EnsureZoneChannel(TEXT("dezazar"), Channel.Delegate()));
	EXPECT_FALSE(Chat->JoinChannel(ZoneChannelId, Joiner, Channel.Delegate()));
	EXPECT_FALSE(Chat->LeaveChannel(ZoneChannelId, Joiner, Channel.Delegate()));
	EXPECT_FALSE(Chat->ListChannels(Joiner, List.Delegate()));
	EXPECT_FALSE(Chat->ReadHistory(ZoneChannelId, Joiner, 10, History.Delegate()));
	EXPECT_FALSE(Chat->PostLine(Sender, ZoneChannelId, FString(), TEXT("x"), TEXT("k"), Line.Delegate()));
	EXPECT_EQ(Chat->DescribeWhyNotSent(), FString(TEXT("this zone holds no usable social token")));
	// One phrase for each kind of call, so the log shows what was not attempted.
	for (const TCHAR* Phrase : {TEXT("the zone channel"), TEXT("a channel join"), TEXT("a channel leave"),
	                            TEXT("a channel list"), TEXT("a history read"), TEXT("a line")})
	{
		EXPECT_EQ(Log.CountLine(
		              NetLine("Verbose", FString::Printf(TEXT("chat: not attempting %s -- this zone holds "
		                                                      "no social token"),
		                                                 Phrase))),
		          1)
		    << FString(Phrase).ToUtf8();
	}
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Fake.NumRequests(), 0u);
	EXPECT_EQ(Channel.Count + List.Count + History.Count + Line.Count, 0) << "a false answer never completes";

	// Written with a new stamp. The client has to pick the token up at the next call, without a
	// restart of the zone.
	WriteFile("social.token", "tok-back", Stamp(2));
	ASSERT_TRUE(
	    Chat->PostLine(Sender, ZoneChannelId, FString(), TEXT("back"), TEXT("k-back"), Line.Delegate()));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Line] { return Line.Count > 0; }));
	EXPECT_EQ(Line.Last.Outcome, EVandrelSocialOutcome::Recorded);
	const std::vector<FFakeRequest> Sent = Social->GetRequests();
	// Just the new line was sent: calls turned away earlier are not kept and sent later.
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-back");
	EXPECT_EQ(Chat->RequestsInFlight, 0);
}

// The two kinds of request part ways when their client goes: a join still reports its silence to
// its delegate, while a line is neither retried nor completed.
TEST_F(VandrelSocialClient, AChannelOperationCompletesAfterItsClientIsGoneAndALineNever)
{
	Social->On("POST", "/chat/channels/{}/members").Answer(FFakeAnswer::Never());
	Social->On("POST", "/chat/messages").Answer(FFakeAnswer::Never());
	UVandrelSocialClient* Chat = Start("0.5");
	TAnswers<FVandrelChannelAnswer> Join;
	TAnswers<FVandrelChatPostAnswer> Line;
	ASSERT_TRUE(Chat->JoinChannel(ZoneChannelId, Joiner, Join.Delegate()));
	ASSERT_TRUE(Chat->PostLine(Sender, ZoneChannelId, FString(), TEXT("x"), TEXT("k-gone"), Line.Delegate()));
	// Waits without ticking, so both requests have reached the service while neither completion
	// has run yet.
	ASSERT_TRUE(Fake.WaitForRequests(2, std::chrono::seconds(10)));
	StopZone();
	FHttpManager& Http = FHttpModule::Get().GetHttpManager();
	// Waiting for an empty wire as well makes the next checks meaningful: by then the line's only
	// delivery has run out, so its count of zero is final.
	ASSERT_TRUE(
	    FHttpTestFrame::TickUntil([&] { return Join.Count > 0 && Http.GetNumRequestsOnTheWire() == 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Join.Count, 1);
	EXPECT_EQ(Join.Last.Outcome, EVandrelSocialOutcome::Unanswered);
	// Whoever posted the line hears nothing in this case, so code that waits for this delegate
	// must not outlast the client.
	EXPECT_EQ(Line.Count, 0);
	EXPECT_EQ(Social->GetRequests().size(), 2u) << "no second delivery for a client that is gone";
}
} // namespace
