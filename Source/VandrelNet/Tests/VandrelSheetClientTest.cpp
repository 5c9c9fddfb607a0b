// The sheet client in a dedicated zone, against a loopback character-service:
// sheet reads over the fixture bodies and statuses, the single re-send on
// silence, departures and position saves with their bodies and counters, and
// completions that arrive after the client is gone.

#include "VandrelSheetClient.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace
{
// The body most read rows start from: six stats, stats_version 7, level 5. The rows edit it by
// exact text search, for example for "level":5 with no space, so changing its spacing or field
// order breaks those edits.
const std::string Plain =
    R"({"id":"6b7c1f2e-1111-4a2b-8c3d-000000000001","stats":{"health":120,"stamina":40,"focus":30,"weave":30,)"
    R"("armour":10,"damage":8.5},"stats_version":7,"stats_model":3,"level":5,"calling_id":"vaktare"})";
// Must match the id inside Plain. The sheet is asked for as "plain" and still has to report this
// id, which shows that CharacterId comes from the body and not from the request.
const FString PlainId = TEXT("6b7c1f2e-1111-4a2b-8c3d-000000000001");

// Replaces the first occurrence only. If From is absent the expectation fails and names it, and
// the text comes back unedited, so a mistyped edit cannot pass for a changed body.
std::string With(std::string Text, const std::string& From, const std::string& To)
{
	const size_t At = Text.find(From);
	EXPECT_NE(At, std::string::npos) << From;
	return At == std::string::npos ? Text : Text.replace(At, From.size(), To);
}

// Fixture for a zone that talks to one loopback service. SetUp adds the service and its token
// file, a test then scripts routes on Character, and Start brings the zone up and hands back the
// client. Requests are made through that client, frames are ticked until completions arrive, and
// what was sent is read back from Character and what was logged from Log.
class VandrelSheetClient : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Character = &Fake.AddService("character");
		// The newline and spaces after the token are deliberate input: requests are expected to
		// carry exactly "Bearer tok-sheet", so the client has to trim what it reads from the file.
		WriteFile("character.token", "tok-sheet\n  ", Stamp(1));
	}
	// The timeout is text because it goes straight into a configuration section. Tests that script
	// silence pass "1", since each unanswered request has to run into this limit before anything
	// completes.
	UVandrelSheetClient* Start(const std::string& Timeout = "5")
	{
		// The service address goes under VandrelAdmissionClient, because the sheet client gets its
		// address from there and has no setting of its own here. The added slash checks joining:
		// request paths are still expected as /characters/plain, with no doubled slash.
		StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", Character->GetBaseUrl() + "/"}}) +
		          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")},
		                                             {"RequestTimeoutSeconds", Timeout}}));
		// Drops the start-up lines, so that tests can compare absolute counts such as Log.Num()
		// being 1.
		Log.Clear();
		return Client<UVandrelSheetClient>();
	}
	// The header names a request carried, besides what the transport adds.
	static std::vector<std::string> HeaderNames(const FFakeRequest& Request)
	{
		// Keeps the order of Request.Headers. Callers compare the whole list, so an unexpected
		// extra header fails them just as a missing one does.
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
	// The address without the slash that Start appends; the log line about an unreachable service
	// is expected to show this form.
	FString Base() const { return Utf(Character->GetBaseUrl()); }

	FLoopbackServiceFake Fake;
	// Not owned. It is the address of what AddService returned, and it is set in SetUp before a
	// test body runs.
	FLoopbackService* Character = nullptr;
};

// What one read handed its completion, and how often.
struct FReads
{
	int32 Count = 0;
	// Means nothing until Count has risen above zero; after several reads it holds the latest one
	// only.
	FVandrelSheetRead Last;
	FVandrelSheetReadComplete Delegate()
	{
		// The lambda writes through this, so the FReads object has to stay where it is and outlive
		// the request. A delegate taken from one object never reports into a copy of it.
		return FVandrelSheetReadComplete::CreateLambda(
		    [this](const FVandrelSheetRead& Read)
		    {
			    ++Count;
			    Last = Read;
		    });
	}
};

// Runs one read per row against a scripted answer and checks four things: the single GET, the
// fields handed to the completion, the number of completions, and the one log line. The plain
// sheet is then read once more to check names and values, which the rows only count.
TEST_F(VandrelSheetClient, AReadSendsOneGetAndCompletesOnceAsItsAnswerSays)
{
	using S = EVandrelSheetReadState;
	struct FRow
	{
		// Serves three purposes: the last path segment, through it the key of the scripted answer,
		// and the name shown when a row fails. It must therefore be unique.
		const char* Id;
		FFakeAnswer Answer;
		// The stats version the admission named. A sheet below it is Stale, one at or above it is
		// Read; 0 sets no baseline, so version 2 is accepted there.
		int64 Expected;
		S State;
		// For Stale and Malformed rows this text is also the tail of the expected log line, so one
		// string checks both places.
		const TCHAR* Reason;
		// For Read and Stale: stats, level, version and experience.
		int32 Stats = 0;
		int32 Level = 0;
		int64 Version = 0;
		// -1 stands for no usable experience and differs from a real 0. Text "600" and the number
		// -5 both end as -1 and leave the sheet Read, while 0 stays 0.
		int64 Experience = -1;
	};
	// Held apart from Document so that the document-empty row can swap the whole object for {}.
	// Two of its stats matter to the count: armour at 0 is still a stat, and the total is six.
	const std::string Values = R"({"health":12,"stamina":4,"focus":3,"armour":0,"damage":2,"resolve":1})";
	// The second shape a sheet may take: `stats` is itself a document and the numbers sit under
	// its `values`. The neighbouring v, model and level must not be counted as stats. Both layers
	// say version 4 and level 3, so this row does not show which layer those are read from.
	const std::string Document =
	    R"({"id":"c-doc","level":3,"stats_version":4,"calling_id":"vaktare","stats":{"v":4,)"
	    R"("model":2,"level":3,"calling_id":"vaktare","sources":["base"],"values":)" +
	    Values + "}}";
	// Rules the rows pin down: fractions are cut, so level 5.9 gives 5 and version 7.8 gives 7,
	// which is not stale against 7. Unknown extra fields are ignored. Unusable stats are reported
	// together and not in body order: zeta, beta, Alpha with beta valid gives "Alpha, zeta". One
	// bad stat spoils the whole sheet. A 201 is no sheet even when its body is a good one.
	const FRow Rows[] = {
	    {"plain", FFakeAnswer::Json(200, Plain), 7, S::Read, TEXT(""), 6, 5, 7},
	    {"newer", FFakeAnswer::Json(200, With(Plain, "\"stats_version\":7", "\"stats_version\":9")), 7,
	     S::Read, TEXT(""), 6, 5, 9},
	    {"no-baseline", FFakeAnswer::Json(200, With(Plain, "\"stats_version\":7", "\"stats_version\":2")), 0,
	     S::Read, TEXT(""), 6, 5, 2},
	    {"older", FFakeAnswer::Json(200, With(Plain, "\"stats_version\":7", "\"stats_version\":6")), 7,
	     S::Stale, TEXT("the sheet is at stats v6 and the admission named v7"), 6, 5, 6},
	    {"fractions",
	     FFakeAnswer::Json(200, With(With(Plain, "\"level\":5", "\"level\":5.9"), "\"stats_version\":7",
	                                 "\"stats_version\":7.8")),
	     7, S::Read, TEXT(""), 6, 5, 7},
	    {"document", FFakeAnswer::Json(200, Document), 0, S::Read, TEXT(""), 6, 3, 4},
	    {"document-empty", FFakeAnswer::Json(200, With(Document, Values, "{}")), 0, S::Malformed,
	     TEXT("`stats` is empty")},
	    {"extra",
	     FFakeAnswer::Json(
	         200, With(Plain, "\"level\":5", "\"level\":5,\"something_added_later\":{\"nested\":true}")),
	     2, S::Read, TEXT(""), 6, 5, 7},
	    {"no-version", FFakeAnswer::Json(200, With(Plain, "\"stats_version\":7,", "")), 7, S::Malformed,
	     TEXT("no `stats_version` number")},
	    {"no-stats", FFakeAnswer::Json(200, R"({"id":"c","stats_version":1,"level":1})"), 0, S::Malformed,
	     TEXT("no `stats` object")},
	    {"no-id", FFakeAnswer::Json(200, With(Plain, "\"id\":\"6b7c1f2e-1111-4a2b-8c3d-000000000001\",", "")),
	     0, S::Malformed, TEXT("no `id` string")},
	    {"empty-id", FFakeAnswer::Json(200, With(Plain, "\"6b7c1f2e-1111-4a2b-8c3d-000000000001\"", "\"\"")),
	     0, S::Malformed, TEXT("no `id` string")},
	    {"level-text", FFakeAnswer::Json(200, With(Plain, "\"level\":5", "\"level\":\"5\"")), 0, S::Malformed,
	     TEXT("no `level` number")},
	    {"stat-text", FFakeAnswer::Json(200, With(Plain, "\"health\":120", "\"health\":\"120\"")), 0,
	     S::Malformed, TEXT("`stats` carries no usable number for health")},
	    {"stat-object", FFakeAnswer::Json(200, With(Plain, "\"health\":120", "\"health\":{\"base\":120}")), 0,
	     S::Malformed, TEXT("`stats` carries no usable number for health")},
	    {"stat-null",
	     FFakeAnswer::Json(200,
	                       R"({"id":"c","stats_version":1,"level":1,"stats":{"health":120,"armour":null}})"),
	     0, S::Malformed, TEXT("`stats` carries no usable number for armour")},
	    {"stats-several",
	     FFakeAnswer::Json(
	         200, R"({"id":"c","stats_version":1,"level":1,"stats":{"zeta":"x","beta":1,"Alpha":null}})"),
	     0, S::Malformed, TEXT("`stats` carries no usable number for Alpha, zeta")},
	    {"stats-empty", FFakeAnswer::Json(200, R"({"id":"c","stats_version":1,"level":1,"stats":{}})"), 0,
	     S::Malformed, TEXT("`stats` is empty")},
	    {"stats-null", FFakeAnswer::Json(200, R"({"id":"c","stats_version":1,"level":1,"stats":null})"), 0,
	     S::Malformed, TEXT("no `stats` object")},
	    {"stats-array", FFakeAnswer::Json(200, R"({"id":"c","stats_version":1,"level":1,"stats":[1,2]})"), 0,
	     S::Malformed, TEXT("no `stats` object")},
	    {"body-null", FFakeAnswer::Json(200, "null"), 0, S::Malformed, TEXT("the body is not a JSON object")},
	    {"body-empty", FFakeAnswer::Json(200, ""), 0, S::Malformed, TEXT("the body is not a JSON object")},
	    {"body-html", FFakeAnswer::Text(200, "<html><body>502</body></html>", "text/html"), 0, S::Malformed,
	     TEXT("the body is not a JSON object")},
	    {"experience", FFakeAnswer::Json(200, With(Plain, "\"level\":5", "\"level\":5,\"experience\":600")),
	     0, S::Read, TEXT(""), 6, 5, 7, 600},
	    {"experience-text",
	     FFakeAnswer::Json(200, With(Plain, "\"level\":5", "\"level\":5,\"experience\":\"600\"")), 0, S::Read,
	     TEXT(""), 6, 5, 7, -1},
	    {"experience-negative",
	     FFakeAnswer::Json(200, With(Plain, "\"level\":5", "\"level\":5,\"experience\":-5")), 0, S::Read,
	     TEXT(""), 6, 5, 7, -1},
	    {"experience-zero",
	     FFakeAnswer::Json(200, With(Plain, "\"level\":5", "\"level\":5,\"experience\":0")), 0, S::Read,
	     TEXT(""), 6, 5, 7, 0},
	    {"refused-401", FFakeAnswer::Json(401, "{}"), 0, S::Unavailable,
	     TEXT("the service refused this zone's credential")},
	    {"refused-403", FFakeAnswer::Json(403, "{}"), 0, S::Unavailable,
	     TEXT("the service refused this zone's credential")},
	    {"missing-404", FFakeAnswer::Json(404, "{}"), 0, S::Unavailable,
	     TEXT("the service has no such character")},
	    {"broken-500", FFakeAnswer::Json(500, "{}"), 0, S::Unavailable,
	     TEXT("character-service answered HTTP 500")},
	    {"created-201", FFakeAnswer::Json(201, Plain), 0, S::Unavailable,
	     TEXT("character-service answered HTTP 201")},
	};
	std::map<std::string, FFakeAnswer> Answers;
	for (const FRow& Row : Rows)
	{
		// emplace keeps the first entry for a key, so two rows with the same Id would both be
		// served the first row's answer.
		Answers.emplace(std::string("/characters/") + Row.Id, Row.Answer);
	}
	// One placeholder route serves all rows and looks the answer up by path. Answers is captured
	// by reference and has to stay alive while requests are served; at() throws for a path that no
	// row declared.
	Character->On("GET", "/characters/{}")
	    .Handle([&Answers](const FFakeRequest& Request) { return Answers.at(Request.Path); });
	UVandrelSheetClient* Sheet = Start();

	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Id);
		// Request and log counts below are absolute, so both records start empty for each row.
		Fake.ClearRequests();
		Log.Clear();
		FReads Reads;
		Sheet->RequestSheet(Utf(Row.Id), Row.Expected, Reads.Delegate());
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Reads] { return Reads.Count > 0; }));
		// The extra frames give a second completion time to show up before the count is compared
		// with 1.
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Reads.Count, 1);

		const std::vector<FFakeRequest> Sent = Character->GetRequests();
		ASSERT_EQ(Sent.size(), 1u);
		EXPECT_EQ(Sent[0].Method, "GET");
		EXPECT_EQ(Sent[0].Path, std::string("/characters/") + Row.Id);
		// The full list also shows what is absent: a read sends neither a Content-Type nor a key.
		EXPECT_EQ(HeaderNames(Sent[0]), (std::vector<std::string>{"Accept", "Authorization"}));
		EXPECT_EQ(Sent[0].Header("Accept"), "application/json");
		EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-sheet");
		EXPECT_TRUE(Sent[0].Body.empty());

		const FVandrelSheetRead& Read = Reads.Last;
		EXPECT_EQ(Read.State, Row.State);
		EXPECT_EQ(Read.Reason, FString(Row.Reason));
		// A stale read still delivers its sheet: version 6 against 7 arrives with six stats, level
		// 5 and version 6. In the other states the fields must be blank, so that a caller who
		// skips the state check does not pick up half-read numbers.
		const bool bSheet = Row.State == S::Read || Row.State == S::Stale;
		EXPECT_EQ(Read.Stats.Num(), bSheet ? Row.Stats : 0);
		EXPECT_EQ(Read.Level, bSheet ? Row.Level : 0);
		EXPECT_EQ(Read.StatsVersion, bSheet ? Row.Version : 0);
		EXPECT_EQ(Read.Experience, bSheet ? Row.Experience : -1);
		EXPECT_EQ(Read.CharacterId.IsEmpty(), !bSheet);

		FString Line;
		const FString Id = Utf(Row.Id);
		if (Row.State == S::Read)
		{
			// Success names the id found in the body. The failure lines below use the id that was
			// asked for, because a rejected answer may hold no usable id.
			Line = NetLine("", FString::Printf(TEXT("sheets: character %s, %d stat(s) at v%lld, level %d"),
			                                   *Read.CharacterId, Row.Stats, Row.Version, Row.Level));
		}
		else if (Row.State != S::Unavailable)
		{
			Line = NetLine("Error", FString::Printf(TEXT("sheets: character %s -- %s: %s"), *Id,
			                                        VandrelSheet::DescribeReadState(Row.State), Row.Reason));
		}
		else if (Row.Answer.Status == 401 || Row.Answer.Status == 403)
		{
			// Reads name the scope character:read_state, whereas departures name
			// character:write_state. The path is part of the sentence because the next call reads
			// that file again.
			Line = NetLine(
			    "Error",
			    FString::Printf(TEXT("sheets: character-service answered HTTP %d. The token this zone holds "
			                         "is not accepted, or does not carry character:read_state. This is a "
			                         "credential fault, not an outage. The next call re-reads %s; if this "
			                         "repeats, that file is stale."),
			                    Row.Answer.Status, *File("character.token")));
		}
		else if (Row.Answer.Status == 404)
		{
			Line = NetLine("Error", TEXT("sheets: character-service has no character ") + Id +
			                            TEXT(", and this zone is holding one"));
		}
		else
		{
			// Reached by the 500 and 201 rows: a status with no wording of its own is reported by
			// number.
			Line = NetLine("Error",
			               FString::Printf(TEXT("sheets: character-service answered HTTP %d for character "
			                                    "%s, which is not an answer about a sheet"),
			                               Row.Answer.Status, *Id));
		}
		// This count proves the wording and the next one proves that nothing else was logged.
		EXPECT_EQ(Log.CountLine(Line), 1) << Line.ToUtf8();
		EXPECT_EQ(Log.Num(), 1);
	}

	// The plain sheet, whole.
	FReads Reads;
	// The loop compares how many stats arrived; this read checks which ones. Damage 8.5 shows that
	// stats keep their fraction, unlike level and version.
	Sheet->RequestSheet(TEXT("plain"), 7, Reads.Delegate());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Reads] { return Reads.Count > 0; }));
	const FVandrelSheetRead& Read = Reads.Last;
	EXPECT_EQ(Read.CharacterId, PlainId);
	EXPECT_EQ(Read.CallingId, FName(TEXT("vaktare")));
	const std::pair<const TCHAR*, float> Stats[] = {{TEXT("health"), 120.0f}, {TEXT("stamina"), 40.0f},
	                                                {TEXT("focus"), 30.0f},   {TEXT("weave"), 30.0f},
	                                                {TEXT("armour"), 10.0f},  {TEXT("damage"), 8.5f}};
	for (const auto& [Name, Value] : Stats)
	{
		const float* Found = Read.Stats.Find(FName(Name));
		// Has to end the test on a missing stat, because the next line dereferences the pointer.
		ASSERT_NE(Found, nullptr) << FString(Name).ToUtf8();
		// Exact comparison is fine for these floats: whole numbers of this size and 8.5 have exact
		// binary forms.
		EXPECT_EQ(*Found, Value);
	}
	// Reads stay out of the departure and save counters; a caller waiting for writes to drain must
	// not wait for reads.
	EXPECT_EQ(Sheet->DeparturesInFlight + Sheet->PositionSavesInFlight, 0);
}

// Covers the three cases in which no request can be made. The completion then runs inside
// RequestSheet, so counts are compared without ticking a frame, and a caller must be ready for its
// delegate to fire before the call returns.
TEST_F(VandrelSheetClient, WithoutAnIdATokenOrAnAddressTheReadCompletesBeforeItReturns)
{
	UVandrelSheetClient* Sheet = Start();
	FReads Reads;
	// An empty id ends the read without a log line, while the two later cases each leave a Verbose
	// one.
	Sheet->RequestSheet(FString(), 0, Reads.Delegate());
	EXPECT_EQ(Reads.Count, 1);
	EXPECT_EQ(Reads.Last.State, EVandrelSheetReadState::Unavailable);
	EXPECT_EQ(Reads.Last.Reason, FString(TEXT("no character id to ask about")));
	EXPECT_EQ(Log.Num(), 0);

	// The caller gets the same reason for a missing token and a missing address; only the log line
	// tells them apart.
	const FString Unreachable = TEXT("this zone cannot reach character-service; see the startup log");
	// The file disappears while the zone is running, so the client has to find out at the call and
	// not just at start-up.
	DeleteFile("character.token");
	Sheet->RequestSheet(TEXT("c1"), 0, Reads.Delegate());
	EXPECT_EQ(Reads.Count, 2);
	EXPECT_EQ(Reads.Last.Reason, Unreachable);
	EXPECT_TRUE(Log.HasLine(NetLine(
	    "Verbose", TEXT("sheets: not attempting a sheet fetch -- this zone holds no service token"))));

	WriteFile("character.token", "tok-sheet", Stamp(3));
	// Starts a zone directly, not through Start, because the admission section must be missing
	// here. The token is back in place, which leaves the address as the one thing lacking. The
	// client is fetched again and Sheet is no longer used.
	StartZone(ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}));
	Log.Clear();
	Client<UVandrelSheetClient>()->RequestSheet(TEXT("c1"), 0, Reads.Delegate());
	EXPECT_EQ(Reads.Count, 3);
	EXPECT_EQ(Reads.Last.State, EVandrelSheetReadState::Unavailable);
	EXPECT_EQ(Reads.Last.Reason, Unreachable);
	EXPECT_TRUE(Log.HasLine(NetLine(
	    "Verbose", TEXT("sheets: not attempting a sheet fetch -- no admission client, so no address for "
	                    "character-service"))));
	// By now a late second completion or a stray request would have had frames to appear in.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Reads.Count, 3);
	EXPECT_EQ(Fake.NumRequests(), 0u);
}

// A read that gets silence is sent again once, and both outcomes of that second try are checked.
// Writes behave differently: the departure and save test expects no second send.
TEST_F(VandrelSheetClient, OneSilenceIsAskedAgainAndASecondEndsTheReadUnavailable)
{
	// Answers on a route are used in order: the first request gets silence and the second gets the
	// sheet.
	Character->On("GET", "/characters/once")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, Plain));
	// One scripted answer serves both deliveries of this read, so the repeat is silent as well.
	Character->On("GET", "/characters/never").Answer(FFakeAnswer::Never());
	UVandrelSheetClient* Sheet = Start("1");
	const auto Retrying = [](const TCHAR* Id)
	{
		return NetLine("Warning",
		               FString::Printf(TEXT("sheets: character-service did not answer for character %s; "
		                                    "retrying once"),
		                               Id));
	};

	FReads Once;
	Sheet->RequestSheet(TEXT("once"), 7, Once.Delegate());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Once] { return Once.Count > 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Once.Count, 1);
	EXPECT_EQ(Once.Last.State, EVandrelSheetReadState::Read);
	EXPECT_EQ(Log.CountLine(Retrying(TEXT("once"))), 1);
	// A silence that the second try makes good leaves a warning and no error.
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Error), 0);
	std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	// The repeat is the same request again, with the same path and credential.
	EXPECT_EQ(Sent[1].Path, Sent[0].Path);
	EXPECT_EQ(Sent[1].Header("Authorization"), Sent[0].Header("Authorization"));

	Fake.ClearRequests();
	Log.Clear();
	FReads Never;
	Sheet->RequestSheet(TEXT("never"), 7, Never.Delegate());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Never] { return Never.Count > 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Never.Count, 1);
	EXPECT_EQ(Never.Last.State, EVandrelSheetReadState::Unavailable);
	EXPECT_EQ(Never.Last.Reason, FString(TEXT("character-service did not answer, twice")));
	// Two deliveries in total: the retry is not itself retried.
	EXPECT_EQ(Character->GetRequests().size(), 2u);
	EXPECT_EQ(Log.CountLine(Retrying(TEXT("never"))), 1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("sheets: character-service at ") + Base() +
	                                       TEXT(" could not be reached, twice. Nobody's stats are arriving "
	                                            "while this lasts."))),
	    1);
	// Each silence does not get its own error. One warning marks the retry and one error marks
	// giving up.
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Error), 1);
}

// Sends a departure and a position save for the same place in each row. Both use the same route,
// so the service tells them apart by the extra "kind" field in the save's body.
TEST_F(VandrelSheetClient, DeparturesAndSavesCarryTheirExactBodiesAndNoKey)
{
	Character->On("POST", "/characters/{}/departure").Answer(FFakeAnswer::Json(204, ""));
	UVandrelSheetClient* Sheet = Start();
	struct FRow
	{
		// A null pointer becomes an empty FName, which the body writes as JSON null.
		const TCHAR* Region;
		std::optional<FVector> Position;
		// The departure's exact body; the save's body is derived from it further down.
		const char* Body;
	};
	// Region and position are optional independently of each other, and a missing one is written
	// as null and not left out. The region goes out in lower case ("Dezazar" as "dezazar"), whole
	// coordinates lose their decimal point (1234.0 as 1234), and 12.345678901 keeps its digits,
	// which a float could not hold.
	const FRow Rows[] = {
	    {TEXT("Dezazar"), FVector(1234.0, -567.5, 89.0),
	     R"({"region_id":"dezazar","position":{"x":1234,"y":-567.5,"z":89}})"},
	    {TEXT("dezazar"), std::nullopt, R"({"region_id":"dezazar","position":null})"},
	    {nullptr, FVector(12.345678901, 0.0, -0.5),
	     R"({"region_id":null,"position":{"x":12.345678901,"y":0,"z":-0.5}})"},
	    {nullptr, std::nullopt, R"({"region_id":null,"position":null})"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Body);
		const FName Region = Row.Region != nullptr ? FName(Row.Region) : FName();
		const TOptional<FVector> Position =
		    Row.Position ? TOptional<FVector>(*Row.Position) : TOptional<FVector>();
		Fake.ClearRequests();
		// Starts at a value the row does not expect, so Done can only have come from the delegate.
		EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
		bool bSaved = false;
		ASSERT_TRUE(Sheet->ReportDeparture(TEXT("c-1"), Region, Position));
		ASSERT_TRUE(Sheet->SavePosition(TEXT("c-2"), Region, Position,
		                                FVandrelPositionSaveComplete::CreateLambda(
		                                    [&](EVandrelWriteVerdict Got)
		                                    {
			                                    bSaved = true;
			                                    Verdict = Got;
		                                    })));
		// A departure takes no delegate, so its end is seen through the in-flight counter, while
		// the save is seen through its callback. Either may finish first.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return bSaved && Sheet->DeparturesInFlight == 0; }));
		EXPECT_EQ(Verdict, EVandrelWriteVerdict::Done);
		std::vector<FFakeRequest> Sent = Character->GetRequests();
		ASSERT_EQ(Sent.size(), 2u);
		// Both requests are in flight together and may arrive in either order. Sorting by path
		// puts c-1, the departure, before c-2, the save.
		std::sort(Sent.begin(), Sent.end(),
		          [](const FFakeRequest& A, const FFakeRequest& B) { return A.Path < B.Path; });
		// Inserts before the closing brace: {"region_id":null,"position":null} becomes
		// {"region_id":null,"position":null,"kind":"periodic_save"}. This works because each Body
		// ends in that brace.
		const std::string Save =
		    std::string(Row.Body).insert(std::string(Row.Body).size() - 1, R"(,"kind":"periodic_save")");
		EXPECT_EQ(Sent[0].Path, "/characters/c-1/departure");
		EXPECT_EQ(Sent[0].Body, Row.Body);
		EXPECT_EQ(Sent[1].Path, "/characters/c-2/departure");
		EXPECT_EQ(Sent[1].Body, Save);
		for (const FFakeRequest& Request : Sent)
		{
			EXPECT_EQ(Request.Method, "POST");
			EXPECT_EQ(HeaderNames(Request),
			          (std::vector<std::string>{"Accept", "Authorization", "Content-Type"}));
			EXPECT_EQ(Request.Header("Content-Type"), "application/json");
			EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-sheet");
		}
	}
	// With no character id there is nothing to address, and both writes say so by returning false.
	EXPECT_FALSE(Sheet->ReportDeparture(FString(), FName(), TOptional<FVector>()));
	EXPECT_FALSE(
	    Sheet->SavePosition(FString(), FName(), TOptional<FVector>(), FVandrelPositionSaveComplete()));
}

// Sends one departure and one save per status and follows each through verdict, counters and log
// wording. Unlike reads, writes are not repeated by the client, even after silence; RetryLater
// leaves that decision to the caller.
TEST_F(VandrelSheetClient, EveryAnswerIsCountedAndWordedOnceAndNothingIsSentTwice)
{
	// Built longer than the log will quote: 11 characters before the run of x, 600 of them and 2
	// after make 613, while the expected line carries the first 512.
	const std::string LongBody = "{\"detail\":\"" + std::string(600, 'x') + "\"}";
	Character->On("POST", "/characters/{}/departure")
	    .Handle(
	        [LongBody](const FFakeRequest& Request)
	        {
		        // The character id carries the wanted answer: in /characters/d-404/departure the
		        // text after the first dash is 404/departure, and cutting at the slash leaves 404.
		        const std::string Tail = Request.Path.substr(Request.Path.find('-') + 1);
		        const std::string Status = Tail.substr(0, Tail.find('/'));
		        // Both words must be caught before std::stoi below, which throws on text that is
		        // not a number.
		        if (Status == "none")
		        {
			        return FFakeAnswer::Drop();
		        }
		        if (Status == "silent")
		        {
			        return FFakeAnswer::Never();
		        }
		        return FFakeAnswer::Json(std::stoi(Status), Status == "422" ? LongBody : "{}");
	        });
	UVandrelSheetClient* Sheet = Start("1");
	using V = EVandrelWriteVerdict;
	struct FRow
	{
		const char* Status;
		V Verdict;
	};
	// The rule in short: 2xx is Done, a refusal in the 4xx range is Final, and 429, 5xx, a
	// redirect or no answer at all is RetryLater. That makes 2, 6 and 7 rows, the totals checked
	// at the end.
	const FRow Rows[] = {{"200", V::Done},       {"204", V::Done},        {"400", V::Final},
	                     {"401", V::Final},      {"403", V::Final},       {"404", V::Final},
	                     {"409", V::Final},      {"422", V::Final},       {"429", V::RetryLater},
	                     {"500", V::RetryLater}, {"502", V::RetryLater},  {"503", V::RetryLater},
	                     {"302", V::RetryLater}, {"none", V::RetryLater}, {"silent", V::RetryLater}};
	const FString Path = File("character.token");
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Status);
		Fake.ClearRequests();
		Log.Clear();
		// The counters keep running across rows, so each row compares differences. The order
		// matters: departures then saves, each as recorded, refused, unanswered, because the slot
		// arithmetic below relies on it.
		const int64 Before[] = {Sheet->DeparturesRecorded,   Sheet->DeparturesRefused,
		                        Sheet->DeparturesUnanswered, Sheet->PositionSavesRecorded,
		                        Sheet->PositionSavesRefused, Sheet->PositionSavesUnanswered};
		const FString Departing = TEXT("d-") + Utf(Row.Status);
		const FString Saving = TEXT("s-") + Utf(Row.Status);
		int32 Saves = 0;
		V Verdict = V::Done;
		ASSERT_TRUE(Sheet->ReportDeparture(Departing, FName(TEXT("dezazar")), FVector(1.0, 2.0, 3.0)));
		ASSERT_TRUE(Sheet->SavePosition(Saving, FName(TEXT("dezazar")), FVector(1.0, 2.0, 3.0),
		                                FVandrelPositionSaveComplete::CreateLambda(
		                                    [&](V Got)
		                                    {
			                                    ++Saves;
			                                    Verdict = Got;
		                                    })));
		// Both counters have risen before a frame has passed, so they are counted at sending time.
		EXPECT_EQ(Sheet->DeparturesInFlight, 1);
		EXPECT_EQ(Sheet->PositionSavesInFlight, 1);
		ASSERT_TRUE(FHttpTestFrame::TickUntil(
		    [&]
		    { return Saves > 0 && Sheet->DeparturesInFlight == 0 && Sheet->PositionSavesInFlight == 0; }));
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Saves, 1);
		EXPECT_EQ(Verdict, Row.Verdict);
		EXPECT_EQ(Character->GetRequests().size(), 2u) << "never sent a second time";

		const int64 After[] = {Sheet->DeparturesRecorded,   Sheet->DeparturesRefused,
		                       Sheet->DeparturesUnanswered, Sheet->PositionSavesRecorded,
		                       Sheet->PositionSavesRefused, Sheet->PositionSavesUnanswered};
		// Relies on Done, Final and RetryLater having the values 0, 1 and 2, in step with the
		// arrays above. A 404 gives slot 1, so entries 1 and 4 grow by one and the other four stay
		// put.
		const int32 Slot = static_cast<int32>(Row.Verdict);
		for (int32 Index = 0; Index < 6; ++Index)
		{
			EXPECT_EQ(After[Index] - Before[Index], Index % 3 == Slot ? 1 : 0) << Index;
		}

		const std::string Status = Row.Status;
		const bool bAnswered = Status != "none" && Status != "silent";
		// 0 stands for no HTTP answer, and the save's log line prints it as such.
		const int32 Code = bAnswered ? std::stoi(Status) : 0;
		const TCHAR* D = *Departing;
		FString Departure;
		if (!bAnswered)
		{
			// Pure silence is a warning here, whereas a status such as 503 is logged as an error
			// although both count as unanswered.
			Departure =
			    NetLine("Warning", FString::Printf(TEXT("sheets: nothing answered the departure of character "
			                                            "%s, so its position and last-seen time were not "
			                                            "recorded"),
			                                       D));
		}
		else if (Code == 200 || Code == 204)
		{
			Departure =
			    NetLine("", FString::Printf(TEXT("sheets: recorded the departure of character %s"), D));
		}
		else if (Code == 401 || Code == 403)
		{
			Departure = NetLine(
			    "Error",
			    FString::Printf(TEXT("sheets: the departure of character %s answered HTTP %d. The token this "
			                         "zone holds is not accepted, or does not carry character:write_state. "
			                         "This is a credential fault, not an outage, and this departure was not "
			                         "recorded. The next call re-reads %s; if this repeats, that file is "
			                         "stale."),
			                    D, Code, *Path));
		}
		else if (Code == 400 || Code == 409)
		{
			Departure = NetLine(
			    "Error",
			    FString::Printf(TEXT("sheets: the departure of character %s answered HTTP %d: the service "
			                         "refused it (a 409 is a region_id that names no seeded region, and "
			                         "nothing was written). Not an outage."),
			                    D, Code));
		}
		else if (Code == 404)
		{
			// The id appears twice because the sentence also spells out the GET that tells a
			// missing character from a missing route.
			Departure = NetLine(
			    "Error",
			    FString::Printf(TEXT("sheets: the departure of character %s answered HTTP 404. Either "
			                         "character-service has no such character, or this deployment predates "
			                         "the departure route (added in eb76d56) and is losing EVERY departure. "
			                         "Ask the service which: a 404 from GET /characters/%s means the "
			                         "character, and a 200 there means the route."),
			                    D, D));
		}
		else if (Code == 422)
		{
			Departure = NetLine(
			    "Error",
			    FString::Printf(TEXT("sheets: the departure of character %s answered HTTP 422: the service "
			                         "refused the BODY this zone sent. That is a bug in this build or a "
			                         "change in the service's DepartureIn, not a player's fault and not an "
			                         "outage; nothing was recorded. The service said: %s"),
			                    D, *Utf(LongBody.substr(0, 512))));
		}
		else
		{
			// Takes 429, 500, 502, 503 and 302: something answered, but it settles nothing about
			// the departure.
			Departure = NetLine(
			    "Error",
			    FString::Printf(TEXT("sheets: the departure of character %s answered HTTP %d, which is not "
			                         "an answer about a departure; its position and last-seen time were not "
			                         "recorded"),
			                    D, Code));
		}
		EXPECT_EQ(Log.CountLine(Departure), 1) << Departure.ToUtf8();

		const TCHAR* P = *Saving;
		FString Save;
		// A save is worded by its verdict alone, so the six refusal codes share one sentence. The
		// detailed advice is left to the departure line for the same status.
		switch (Row.Verdict)
		{
		case V::Done:
			Save = NetLine("Verbose",
			               FString::Printf(TEXT("sheets: recorded the position save of character %s"), P));
			break;
		case V::Final:
			Save = NetLine(
			    "Warning",
			    FString::Printf(TEXT("sheets: the position save of character %s answered HTTP %d: the "
			                         "service refused it, so this coordinate was not recorded. The causes "
			                         "are the ones a departure has -- 401/403 a credential, 404 a character "
			                         "that is gone, 409 an unseeded region, 422 a body this build got wrong "
			                         "-- and a departure for the same character will answer the same way "
			                         "with the sentence that names the fix."),
			                    P, Code));
			break;
		case V::RetryLater:
			// Also covers real answers such as 503, which print as (HTTP 503); the two silent rows
			// print (HTTP 0).
			Save = NetLine("Warning",
			               FString::Printf(TEXT("sheets: nothing answered the position save of character "
			                                    "%s (HTTP %d), so this coordinate was not recorded; the "
			                                    "next save is one interval away"),
			                               P, Code));
			break;
		}
		EXPECT_EQ(Log.CountLine(Save), 1) << Save.ToUtf8();
		// One line for the departure and one for the save, nothing more.
		EXPECT_EQ(Log.Num(), 2);
	}
	// Totals over all rows, matching the split of 2 Done, 6 Final and 7 RetryLater in the table.
	EXPECT_EQ(Sheet->DeparturesRecorded, 2);
	EXPECT_EQ(Sheet->DeparturesRefused, 6);
	EXPECT_EQ(Sheet->DeparturesUnanswered, 7);
	EXPECT_EQ(Sheet->PositionSavesUnanswered, 7);
}

// Three requests are sent and the zone is stopped before their completions run. The departure must
// still log, the save must still log and call its delegate, and the read must end without either.
TEST_F(VandrelSheetClient, ACompletionThatFindsItsClientGoneStillLogsAndTheSaveStillCallsItsDelegate)
{
	Character->On("POST", "/characters/{}/departure").Answer(FFakeAnswer::Json(204, ""));
	Character->On("GET", "/characters/{}").Answer(FFakeAnswer::Json(200, Plain));
	UVandrelSheetClient* Sheet = Start();
	FReads Reads;
	int32 Saves = 0;
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	ASSERT_TRUE(Sheet->ReportDeparture(TEXT("c-gone"), FName(TEXT("dezazar")), TOptional<FVector>()));
	ASSERT_TRUE(Sheet->SavePosition(TEXT("c-gone"), FName(TEXT("dezazar")), TOptional<FVector>(),
	                                FVandrelPositionSaveComplete::CreateLambda(
	                                    [&](EVandrelWriteVerdict Got)
	                                    {
		                                    ++Saves;
		                                    Verdict = Got;
	                                    })));
	Sheet->RequestSheet(TEXT("c-gone"), 0, Reads.Delegate());
	// Completions arrive only on a frame: the zone goes before any does.
	ASSERT_TRUE(Fake.WaitForRequests(3, std::chrono::seconds(20)));
	// From here on Sheet must not be touched. The delegates write to locals of this test, which
	// are still alive.
	StopZone();

	const FString Departed = NetLine("", TEXT("sheets: recorded the departure of character c-gone"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Saves > 0 && Log.HasLine(Departed); }));
	FHttpManager& Http = FHttpModule::Get().GetHttpManager();
	// Waits for the read to leave the wire too. Without this, a read count of zero might just mean
	// that its answer had not been processed yet.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Http] { return Http.GetNumRequestsOnTheWire() == 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Saves, 1);
	EXPECT_EQ(Verdict, EVandrelWriteVerdict::Done);
	EXPECT_TRUE(
	    Log.HasLine(NetLine("Verbose", TEXT("sheets: recorded the position save of character c-gone"))));
	EXPECT_EQ(Reads.Count, 0) << "a read whose client is gone ends silently";
	// The lines about a finished sheet begin with this text, trailing space included. Departure
	// and save lines begin with "sheets: recorded" and do not match.
	EXPECT_EQ(Log.CountContaining(TEXT("sheets: character ")), 0);
}
} // namespace
