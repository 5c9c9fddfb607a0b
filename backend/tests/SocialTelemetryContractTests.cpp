// social-service (zone chat and the player's bug reports) and
// telemetry-service (the zone's event batches, the launcher's reports).

#include "BackendProcess.h"

#include <gtest/gtest.h>

#include <fstream>

namespace VandrelBackendTests
{
namespace
{
// Member names come back in the object's own iteration order, so comparing them with a literal
// vector checks the order as well as the set: a swapped pair fails just as a missing member does.
// It serves nested objects, where the reply's own Keys() covers the top level.
std::vector<std::string> KeysOf(const FJson& Object)
{
	std::vector<std::string> Keys;
	for (auto It = Object.begin(); It != Object.end(); ++It)
	{
		Keys.push_back(It.key());
	}
	return Keys;
}

// Takes a new key for each call, so two calls with the same line are two messages and not one
// message and its replay. The reply is handed back unchecked, which lets accepted and refused
// lines go through the same helper.
FReply Say(const FBackendProcess& Backend, const FJson& Line)
{
	return Backend.Zone("POST", "social", "/chat/messages", Line, NewKey());
}
} // namespace

// One backend carries the channel through its whole life, so the steps lean on one another:
// create, join, post, read, leave, and then try again from outside. Moving a step changes what the
// later ones find.
TEST(SocialContract, AZoneChannelKeepsItsMembersAndItsHistoryNewestFirst)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	// Everything below talks to the running process, so a failed start ends the test here and
	// prints what the process wrote.
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const FReply Made = Backend.Zone("PUT", "social", "/chat/channels/zone/dezazar", FJson());
	ASSERT_EQ(Made.Status, 201) << Made.Body;
	EXPECT_EQ(Made.Keys(), (std::vector<std::string>{"id", "kind", "created", "name", "region_id"}));
	EXPECT_EQ(Made.Json["kind"], "zone");
	EXPECT_EQ(Made.Json["created"], true);
	EXPECT_EQ(Made.Json["name"], "Dezazar");
	// The service assigns the id, so the later paths can be built only from this answer. The
	// second PUT must give the same id back with 200 instead of 201, which lets a zone repeat the
	// request without getting a second channel.
	const std::string Channel = Made.Json["id"];
	const FReply Again = Backend.Zone("PUT", "social", "/chat/channels/zone/dezazar", FJson());
	EXPECT_EQ(Again.Status, 200);
	EXPECT_EQ(Again.Json["created"], false);
	EXPECT_EQ(Again.Json["id"], Channel);
	EXPECT_EQ(Backend.Zone("PUT", "social", "/chat/channels/zone/atlantis", FJson()).Reason(),
	          "no_such_region");

	const std::string Members = "/chat/channels/" + Channel + "/members";
	// Both characters have to join before the first line is posted, because the recipients checked
	// below are the channel's members at that time.
	EXPECT_EQ(Backend.Zone("POST", "social", Members, FJson{{"character_id", Ysolde}}).Status, 200);
	EXPECT_EQ(Backend.Zone("POST", "social", Members, FJson{{"character_id", Maren}}).Status, 200);
	EXPECT_EQ(Backend.Zone("POST", "social", Members, FJson{{"character_id", "nobody"}}).Reason(),
	          "no_such_character");
	EXPECT_EQ(
	    Backend.Zone("POST", "social", "/chat/channels/nothing/members", FJson{{"character_id", Ysolde}})
	        .Reason(),
	    "no_such_channel");
	const FReply Channels =
	    Backend.Zone("GET", "social", "/characters/" + Ysolde + "/chat/channels", FJson());
	// The next two checks read element 0, so the size is asserted first. The count also shows that
	// the repeated PUT and the refused joins left Ysolde with one channel and no more.
	ASSERT_EQ(Channels.Json["channels"].size(), 1u);
	// An entry of this list is not shaped like the answer to the PUT: it has guild_id and lacks
	// created.
	EXPECT_EQ(KeysOf(Channels.Json["channels"][0]),
	          (std::vector<std::string>{"id", "kind", "guild_id", "name", "region_id"}));
	EXPECT_EQ(Channels.Json["channels"][0]["region_id"], "dezazar");

	// Ysolde posts three lines here and one whisper at the end, and the clock is not moved in
	// between. Four stays under the five lines in ten seconds that the next test pins; lines added
	// here can run into that limit.
	for (const char* Line : {"first", "second", "third"})
	{
		const FReply Posted =
		    Say(Backend, FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"body", Line}});
		ASSERT_EQ(Posted.Status, 201) << Posted.Body;
		EXPECT_EQ(Posted.Keys(), (std::vector<std::string>{"id", "channel_id", "recipients", "replayed"}));
		// The sender is left out of the recipients: with Ysolde and Maren in the channel, a line
		// from Ysolde goes to Maren alone.
		EXPECT_EQ(Posted.Json["recipients"], FJson::array({Maren}));
	}
	// History is read on behalf of a character, named by reader_id, and the answer depends on that
	// character's membership. The text stops after "limit=" so that each use can append its own
	// value.
	const std::string History = "/chat/channels/" + Channel + "/messages?reader_id=" + Maren + "&limit=";
	// Two of three lines are asked for. The answer must be "third" and then "second", which shows
	// both that the newest comes first and that the limit drops the oldest, "first".
	const FReply Latest = Backend.Zone("GET", "social", History + "2", FJson());
	ASSERT_EQ(Latest.Status, 200) << Latest.Body;
	EXPECT_EQ(Latest.Keys(), (std::vector<std::string>{"channel_id", "messages"}));
	ASSERT_EQ(Latest.Json["messages"].size(), 2u);
	EXPECT_EQ(KeysOf(Latest.Json["messages"][0]),
	          (std::vector<std::string>{"id", "sender_id", "sender_name", "body", "sent_at"}));
	EXPECT_EQ(Latest.Json["messages"][0]["body"], "third");
	EXPECT_EQ(Latest.Json["messages"][1]["body"], "second");
	EXPECT_EQ(Latest.Json["messages"][0]["sender_name"], "Ysolde");
	// Zero and 201 are refused as numbers out of range and "many" as no number at all, all with
	// the same 422. The value is printed on failure because the three share one check.
	for (const char* Limit : {"0", "201", "many"})
	{
		EXPECT_EQ(Backend.Zone("GET", "social", History + Limit, FJson()).Status, 422) << Limit;
	}

	EXPECT_EQ(Backend.Zone("DELETE", "social", Members + "/" + Maren, FJson()).Status, 204);
	// Removing a member who has already left still answers 204, so the zone can send the removal
	// again without treating the second answer as an error.
	EXPECT_EQ(Backend.Zone("DELETE", "social", Members + "/" + Maren, FJson()).Status, 204) << "gone is gone";
	// This is the same history path that answered 200 while Maren was a member, so the refusal
	// comes from the removal just above. Posting is closed to her by the same word.
	EXPECT_EQ(Backend.Zone("GET", "social", History + "5", FJson()).Reason(), "not_in_channel");
	EXPECT_EQ(Say(Backend, FJson{{"sender_id", Maren}, {"channel_id", Channel}, {"body", "hello?"}}).Reason(),
	          "not_in_channel");

	// A whisper names recipient_id in place of channel_id. It reaches Maren although she has left
	// the channel, and the answer's channel_id is null instead of missing.
	const FReply Whisper =
	    Say(Backend, FJson{{"sender_id", Ysolde}, {"recipient_id", Maren}, {"body", "psst"}});
	EXPECT_EQ(Whisper.Status, 201);
	EXPECT_TRUE(Whisper.Json["channel_id"].is_null());
	EXPECT_EQ(Whisper.Json["recipients"], FJson::array({Maren}));
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(SocialContract, ALineIsRefusedWithTheWordOfTheRuleItBreaks)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const std::string Channel =
	    Backend.Zone("PUT", "social", "/chat/channels/zone/dezazar", FJson()).Json["id"];
	// Ysolde has to be a member for the lines that are accepted further down; a sender outside the
	// channel gets not_in_channel, as the test above shows.
	Backend.Zone("POST", "social", "/chat/channels/" + Channel + "/members", FJson{{"character_id", Ysolde}});
	struct FCase
	{
		std::string Body;
		const char* Reason;
		// Members that the refusal's detail must contain. They are compared one by one, so the
		// detail may hold more than these, and an empty object checks nothing beyond the status
		// and the word.
		FJson Holds;
	};
	const FCase Cases[] = {
	    {"", "empty", FJson::object()},
	    {"   ", "empty", FJson::object()},
	    {std::string(501, 'a'), "too_long", FJson{{"length", 501}, {"limit", 500}}},
	    {"bell\x07", "control_character", FJson::object()},
	    {"a\u202Eb", "bidi_control", FJson::object()},
	    {"a\u200Bb", "invisible_character", FJson::object()},
	    {"a\u00A0b", "exotic_space", FJson::object()},
	    {"a\uE000b", "unrenderable", FJson::object()},
	    {"you grief me", "refused_by_rule", FJson{{"category", "harassment"}}},
	};
	// Nine lines are refused here and the clock stays still, yet five more are accepted
	// afterwards. A refused line must therefore not count toward the rate limit, or the loop
	// further down would fail.
	for (const FCase& Case : Cases)
	{
		const FReply Refused =
		    Say(Backend, FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"body", Case.Body}});
		EXPECT_EQ(Refused.Status, 400) << Case.Reason;
		EXPECT_EQ(Refused.Reason(), Case.Reason);
		for (auto It = Case.Holds.begin(); It != Case.Holds.end(); ++It)
		{
			EXPECT_EQ(Refused.Json["detail"][It.key()], It.value()) << It.key();
		}
	}
	EXPECT_EQ(Say(Backend, FJson{{"sender_id", Ysolde}, {"recipient_id", Ysolde}, {"body", "me"}}).Reason(),
	          "cannot_whisper_self");
	EXPECT_EQ(
	    Say(Backend, FJson{{"sender_id", Ysolde}, {"recipient_id", "nobody"}, {"body", "you"}}).Reason(),
	    "no_such_character");
	// Naming both a channel and a recipient is a fault in the request's shape, so it answers 422
	// and not the 400 that the refused texts get.
	EXPECT_EQ(
	    Say(Backend,
	        FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"recipient_id", Maren}, {"body", "x"}})
	        .Status,
	    422);

	// Five lines in ten seconds; the sixth waits for the first to age out.
	for (int Line = 0; Line < 5; ++Line)
	{
		ASSERT_EQ(
		    Say(Backend, FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"body", "line"}}).Status,
		    201);
	}
	const FReply Limited =
	    Say(Backend, FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"body", "line"}});
	EXPECT_EQ(Limited.Status, 429);
	EXPECT_EQ(Limited.Reason(), "rate_limited");
	// The clock has not moved since the first accepted line at 08:00:00, so that line leaves the
	// ten second window at 08:00:10. Retry-After gives the same moment as a distance, 10 seconds.
	EXPECT_EQ(Limited.Header("Retry-After"), "10");
	EXPECT_EQ(Limited.Json["detail"]["limit"], 5);
	EXPECT_EQ(Limited.Json["detail"]["until"], "2026-09-26T08:00:10.000Z");
	// Ten seconds is exactly the time named in "until", so this also pins the edge: a line that is
	// ten seconds old no longer counts.
	Backend.MoveClock(10);
	EXPECT_EQ(Say(Backend, FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"body", "line"}}).Status,
	          201);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(SocialContract, ABugReportIsKeptOnceAndItsReplayAnswers200)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const std::string Bearer = Backend.SignIn();
	// The member order matters, since the stored record is later compared as text. The null and
	// the fractional numbers are there to show that they too come back as they were sent.
	const FJson Report{{"category", "other"},
	                   {"description", "The ferry sank."},
	                   {"character_id", Ysolde},
	                   {"client_release", nullptr},
	                   {"position", FJson::array({1.0, 2.0, 3.0})},
	                   {"included_screenshot", false}};
	const std::string Key = NewKey();
	// The body is a string, so text that is no report can be sent as well, and the key is a
	// parameter because the replay needs the same one twice.
	const auto Send = [&](const std::string& Body, const std::string& UseKey)
	{
		return Backend.Call("POST", "/api/social/player/bugs", Body,
		                    {{"Authorization", Bearer}, {"Idempotency-Key", UseKey}});
	};
	const FReply Sent = Send(Report.dump(), Key);
	ASSERT_EQ(Sent.Status, 201) << Sent.Body;
	EXPECT_EQ(Sent.Keys(), (std::vector<std::string>{"id", "received_at"}));
	// Same body and same key: the answer turns from 201 to 200 and carries the replay header. The
	// record count below confirms that nothing was stored a second time.
	const FReply Replayed = Send(Report.dump(), Key);
	EXPECT_EQ(Replayed.Status, 200);
	EXPECT_EQ(Replayed.Header("Idempotency-Replayed"), "true");
	const FReply Kept = Backend.Get("/test/records/bug_reports");
	ASSERT_EQ(Kept.Json["records"].size(), 1u);
	EXPECT_EQ(Kept.Json["records"][0].dump(), Report.dump()) << "kept as it came, members in order";

	FJson Empty = Report;
	Empty["description"] = "  ";
	EXPECT_EQ(Send(Empty.dump(), NewKey()).Status, 400);
	EXPECT_EQ(Send("[1,2]", NewKey()).Status, 422);
	// The screenshot text alone is 2 * 1024 * 1024 = 2,097,152 characters, and the other members
	// bring the body above that, which must answer 413.
	FJson Huge = Report;
	Huge["screenshot_jpeg"] = std::string(2 * 1024 * 1024, 'A');
	EXPECT_EQ(Send(Huge.dump(), NewKey()).Status, 413);
	// Body and key are in order here; the missing Authorization header is what brings the 401.
	EXPECT_EQ(Backend.Call("POST", "/api/social/player/bugs", Report.dump(), {{"Idempotency-Key", NewKey()}})
	              .Status,
	          401);
	// Counting starts at 1 because the first report already used one place: 1 + 9 = 10 accepted,
	// and the eleventh is refused. The replay and the refused reports in between took no place, or
	// this loop would stop early.
	for (int Index = 1; Index < 10; ++Index)
	{
		ASSERT_EQ(Send(Report.dump(), NewKey()).Status, 201);
	}
	const FReply Limited = Send(Report.dump(), NewKey());
	EXPECT_EQ(Limited.Status, 429);
	// All ten reports were sent with the clock standing still, so the whole hour of 3600 seconds
	// is left to wait, in the body and in the header alike.
	EXPECT_EQ(Limited.Json["detail"]["retry_after"], 3600);
	EXPECT_EQ(Limited.Header("Retry-After"), "3600");
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(TelemetryContract, AnEventBatchIsRecordedWholeOrRefusedWhole)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// The two raw literals join into one JSON text. Its member order counts, because the stored
	// event is compared with it as dumped text.
	const std::string Death =
	    R"({"events":[{"event_type":"player_died","time":"2026-09-26T08:00:00.000Z","region_id":"dezazar",)"
	    R"("calling_id":"vaktare","level":7,"value":12.5,"payload":{"creature":"myrvarg"}}]})";
	// The requests go through Call with the token set by hand, since the cases below need bodies
	// that are not valid JSON.
	const FHeaders Token{{"Authorization", "Bearer " + Backend.ServiceToken("telemetry")}};
	const FReply Recorded = Backend.Call("POST", "/api/telemetry/events", Death, Token);
	ASSERT_EQ(Recorded.Status, 200) << Recorded.Body;
	EXPECT_EQ(Recorded.Json["recorded"], 1);
	const FReply Kept = Backend.Get("/test/records/telemetry_events");
	ASSERT_EQ(Kept.Json["records"].size(), 1u);
	// What is kept is the bare event, taken out of its "events" wrapper. Parsing and dumping the
	// sent text evens out white space while leaving the order of members to be compared.
	EXPECT_EQ(Kept.Json["records"][0].dump(), FJson::parse(Death)["events"][0].dump());

	struct FCase
	{
		std::string Body;
		int Status;
	};
	// All 1001 events are copies of the one accepted above, so the size of the batch is the sole
	// reason for its 413.
	FJson Many = FJson{{"events", FJson::array()}};
	for (int Index = 0; Index < 1001; ++Index)
	{
		Many["events"].push_back(FJson::parse(Death)["events"][0]);
	}
	// Text that is not JSON, or has no "events", answers 400. An event with an unknown type, a
	// time written with a blank and no zone, or a payload that is a string answers 422.
	const FCase Cases[] = {
	    {"not json", 400},
	    {R"({"batch":[]})", 400},
	    {R"({"events":[{"event_type":"player_sneezed","time":"2026-09-26T08:00:00.000Z","region_id":"dezazar","value":0,"payload":{}}]})",
	     422},
	    {R"({"events":[{"event_type":"session_start","time":"2026-09-26 08:00:00","region_id":"dezazar","value":0,"payload":{}}]})",
	     422},
	    {R"({"events":[{"event_type":"session_end","time":"2026-09-26T08:00:00.000Z","region_id":"dezazar","value":0,"payload":"x"}]})",
	     422},
	    {Many.dump(), 413},
	};
	for (const FCase& Case : Cases)
	{
		// The printed body is cut to 80 characters, as the batch of 1001 events would otherwise
		// flood the failure message.
		EXPECT_EQ(Backend.Call("POST", "/api/telemetry/events", Case.Body, Token).Status, Case.Status)
		    << Case.Body.substr(0, 80);
	}
	// The first event is valid and the second is not, so the location must carry index 1, counted
	// from zero. The record count that follows shows the valid first event was not kept either.
	const FReply Named = Backend.Call(
	    "POST", "/api/telemetry/events",
	    R"({"events":[{"event_type":"session_start","time":"2026-09-26T08:00:00.000Z","region_id":"dezazar","value":0,"payload":{}},{"event_type":"x","time":"2026-09-26T08:00:00.000Z","region_id":"dezazar","value":0,"payload":{}}]})",
	    Token);
	EXPECT_EQ(Named.Json["detail"][0]["loc"], FJson::parse(R"(["body","events",1,"event_type"])"));
	EXPECT_EQ(Backend.Get("/test/records/telemetry_events").Json["records"].size(), 1u)
	    << "a refused batch keeps nothing";
	EXPECT_EQ(Backend.Call("POST", "/api/telemetry/events", Death).Status, 401);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(TelemetryContract, TheLaunchersReportsNeedNoCredential)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const std::string Report =
	    R"({"install":"0f8e2b1c-3d4a-4b5c-9d6e-7f8091a2b3c4","update":{"result":"updated","bytes":10,"files":1,)"
	    R"("milliseconds":5,"http_status":200,"age_seconds":3},"crashes":[]})";
	// No header is passed at all, and the report is still accepted, with 202.
	EXPECT_EQ(Backend.Call("POST", "/api/telemetry/launcher/reports", Report).Status, 202);
	EXPECT_EQ(Backend.Get("/test/records/launcher_reports").Json["records"][0].dump(),
	          FJson::parse(Report).dump());
	// Three ways to be refused with 400: text that is no JSON, an install id that is no GUID, and
	// crashes given as an object where the accepted report has an array.
	for (const std::string& Bad :
	     {std::string("not json"), std::string(R"({"install":"NOT-A-GUID"})"),
	      std::string(R"({"install":"0f8e2b1c-3d4a-4b5c-9d6e-7f8091a2b3c4","crashes":{}})")})
	{
		EXPECT_EQ(Backend.Call("POST", "/api/telemetry/launcher/reports", Bad).Status, 400) << Bad;
	}
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(ContentContract, TheDocumentsAreServedToAnyoneFromTheContentFiles)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const FReply Version = Backend.Get("/api/content/content/version");
	ASSERT_EQ(Version.Status, 200);
	// Comparing the dumped text pins both members, their order and the absence of others.
	EXPECT_EQ(Version.Json.dump(), R"({"version":7,"ecosystem_tick":0})");
	// Reads the expected document from the data folder fixed at compile time. A file that is
	// missing or broken makes the parse throw, which fails the test instead of comparing against
	// nothing.
	const auto FromFile = [](const char* Name)
	{
		std::ifstream Stream(std::string(VANDREL_BACKEND_DATA_DIR) + "/content/" + Name);
		return FJson::parse(Stream);
	};
	EXPECT_EQ(Backend.Get("/api/content/content/bundle").Json, FromFile("bundle.json"));
	EXPECT_EQ(Backend.Get("/api/content/content/creation").Json, FromFile("creation.json"));
	// The main job's client reads its what's-new notes here, the website's feed being out of reach.
	const FReply Notes = Backend.Get("/api/content/patch-notes.json");
	ASSERT_EQ(Notes.Status, 200);
	EXPECT_EQ(Notes.Json, FromFile("patch-notes.json"));
	const FReply Realms = Backend.Get("/api/content/realms");
	ASSERT_EQ(Realms.Json["realms"].size(), 1u);
	EXPECT_EQ(Realms.Json["realms"][0]["address"], "127.0.0.1:7777");
	// Five minutes after the 08:00:00 at which the other tests' times also stand, so this value
	// depends on the clock not having been moved.
	EXPECT_EQ(Realms.Json["realms"][0]["stale_after"], "2026-09-26T08:05:00.000Z");
	// An unknown document answers 404, while a known one asked with the wrong method answers 405.
	EXPECT_EQ(Backend.Get("/api/content/content/nothing").Status, 404);
	EXPECT_EQ(Backend.Call("POST", "/api/content/content/version", "{}").Status, 405);
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
