/*
 * Sends requests through the module to a loopback fake and checks both ends: what the caller is
 * told and what the server received. Completions are delivered only from ticks, so each test has
 * to drive the frames itself. The usual path is to script an answer, build a request, bind an
 * FCompletionLog, call ProcessRequest, tick until the log counts a call and then compare. The
 * module and its manager outlive each test, so the fixture puts their settings back.
 */
#include "HttpTestSupport.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "UObject/CoreUObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
// Every test leaves the module as it found it.
class HttpRequest : public ::testing::Test
{
protected:
	// Runs after a failed ASSERT as well, since that only returns from the test body. The settings
	// put back here belong to the process-wide module and would otherwise carry over into the next
	// test.
	void TearDown() override
	{
		FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
		Manager.SetURLRequestFilter(FURLRequestFilter());
		Manager.ClearTestTransport();
		Manager.SetTransportSettings(FHttpTransportSettings());
		FHttpModule::Get().SetHttpTotalTimeout(30.0f);
		// A test that stopped early can leave a request running. It has to drain here, or the next
		// test's checks on the number of requests on the wire would count it.
		EXPECT_TRUE(FHttpTestFrame::TickUntil([&] { return Manager.GetNumRequestsOnTheWire() == 0; }));
	}

	// Destroyed with the fixture, after TearDown, so the services still exist while the last
	// requests drain.
	FLoopbackServiceFake Fake;
};
} // namespace

TEST_F(HttpRequest, AnswerArrivesOnTheGameThreadWithStatusHeadersAndBody)
{
	FLoopbackService& Service = Fake.AddService("character");
	// A service without a port cannot be reached. Stopping here shows the fake's own error instead
	// of a connection failure further down.
	ASSERT_GT(Service.GetPort(), 0) << Fake.GetError();
	Service.On("POST", "/characters/{}/gather")
	    .Answer(FFakeAnswer::Json(201, R"({"item_id":"ore","quantity":2})")
	                .WithHeader("Idempotency-Replayed", "TRUE")
	                .WithHeader("Retry-After", "7"));

	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("POST"));
	Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/characters/c-1/gather?trace=1"));
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	Request->SetHeader(TEXT("Idempotency-Key"), TEXT("k-1"));
	Request->SetHeader(TEXT("Authorization"), TEXT("Bearer zone-token"));
	Request->SetContentAsString(FString(TEXT("{\"node\":\"Dez\u00e1zar\"}")));
	FCompletionLog Log;
	Log.Bind(Request);

	ASSERT_TRUE(Request->ProcessRequest());
	EXPECT_EQ(Log.Calls, 0) << "never completes inside ProcessRequest";
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Processing);
	EXPECT_EQ(FHttpModule::Get().GetHttpManager().GetNumRequestsOnTheWire(), 1);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
	// The extra frames give a second, unwanted completion the chance to show up. Without them the
	// count of 1 below would prove little.
	FHttpTestFrame::TickFrames();

	EXPECT_EQ(Log.Calls, 1);
	// The completion has to run on the thread that ticks, which is this one, and not on the
	// transport thread.
	EXPECT_EQ(Log.Thread, std::this_thread::get_id());
	EXPECT_TRUE(Log.bConnected);
	ASSERT_TRUE(Log.Response.IsValid());
	EXPECT_EQ(Log.Response->GetResponseCode(), 201);
	// The names are asked for in another letter case than the fake sent them, while the value must
	// come back with its case unchanged.
	EXPECT_EQ(Log.Response->GetHeader(TEXT("idempotency-replayed")).ToUtf8(), "TRUE");
	EXPECT_EQ(Log.Response->GetHeader(TEXT("RETRY-AFTER")).ToUtf8(), "7");
	EXPECT_TRUE(Log.Response->GetHeader(TEXT("X-Absent")).IsEmpty());
	EXPECT_EQ(Log.Response->GetContentAsString().ToUtf8(), R"({"item_id":"ore","quantity":2})");
	// The JSON is plain ASCII, so its 30 characters are 30 bytes of content.
	EXPECT_EQ(Log.Response->GetContent().Num(), 30);
	EXPECT_EQ(Log.Response->GetContentType().ToUtf8(), "application/json");
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Succeeded);
	EXPECT_EQ(Request->GetResponse(), Log.Response);
	EXPECT_EQ(FHttpModule::Get().GetHttpManager().GetNumRequestsOnTheWire(), 0);

	const std::vector<FFakeRequest> Received = Service.GetRequests();
	ASSERT_EQ(Received.size(), 1u);
	EXPECT_EQ(Received[0].Method, "POST");
	EXPECT_EQ(Received[0].Path, "/characters/c-1/gather");
	EXPECT_EQ(Received[0].QueryParameter("trace"), "1");
	EXPECT_EQ(Received[0].Header("Idempotency-Key"), "k-1");
	EXPECT_EQ(Received[0].Header("Authorization"), "Bearer zone-token");
	EXPECT_EQ(Received[0].Header("Content-Type"), "application/json");
	// libcurl can add an Expect: 100-continue header to an upload by itself and then hold the body
	// back while it waits for the server. The request must go out without it.
	EXPECT_FALSE(Received[0].HasHeader("Expect"));
	EXPECT_EQ(Received[0].Body, "{\"node\":\"Dez\xc3\xa1zar\"}") << "sent as UTF-8";
}

TEST_F(HttpRequest, SendsEachVerbWithItsBody)
{
	FLoopbackService& Service = Fake.AddService("journal");
	struct FCase
	{
		const TCHAR* Verb;
		const char* Body;
	};
	const std::vector<FCase> Cases = {
	    {TEXT("GET"), ""},    {TEXT("POST"), "{\"a\":1}"}, {TEXT("PUT"), "{\"b\":2}"},
	    {TEXT("DELETE"), ""}, {TEXT("post"), ""},
	};
	for (const FCase& Case : Cases)
	{
		// The last case sets the verb as lower-case post. Its route and the check below use upper
		// case, so the request has to go out as POST.
		const std::string Method = FString(Case.Verb).ToUpper().ToUtf8();
		Service.On(Method, "/thing").Answer(FFakeAnswer::Json(200, "{}"));
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetVerb(Case.Verb);
		Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/thing"));
		Request->SetContentAsString(FHttpTestFrame::ToFString(Case.Body));
		FCompletionLog Log;
		Log.Bind(Request);
		ASSERT_TRUE(Request->ProcessRequest());
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; })) << Method;
		ASSERT_TRUE(Log.Response.IsValid()) << Method;
		EXPECT_EQ(Log.Response->GetResponseCode(), 200) << Method;
	}
	const std::vector<FFakeRequest> Received = Service.GetRequests();
	ASSERT_EQ(Received.size(), Cases.size());
	// The loop above waits for each completion before it sends the next request, so the fake's
	// list is in the order of Cases and can be compared by index. The size check before this keeps
	// the index in range.
	for (size_t Index = 0; Index < Cases.size(); ++Index)
	{
		EXPECT_EQ(Received[Index].Method, FString(Cases[Index].Verb).ToUpper().ToUtf8());
		EXPECT_EQ(Received[Index].Body, Cases[Index].Body);
	}
}

// Every way of getting no answer completes exactly once, with no response.
TEST_F(HttpRequest, NoAnswerCompletesOnceWithoutAResponse)
{
	FLoopbackService& Service = Fake.AddService("economy");
	Service.On("POST", "/never").Answer(FFakeAnswer::Never());
	Service.On("POST", "/drop").Answer(FFakeAnswer::Drop());
	Service.On("POST", "/late").Answer(FFakeAnswer::Json(200, "{}").WithDelay(30.0));

	FLoopbackServiceFake Stopped;
	// This port was open a moment ago and nothing listens on it any more, so a connection is
	// refused instead of hanging until the timeout.
	const int ClosedPort = Stopped.AddService("gone").GetPort();
	Stopped.Stop();

	struct FCase
	{
		const char* What;
		std::string Url;
		// Chosen so that the wanted failure comes first: 0.3 seconds where the request should time
		// out, 5 where the connection fails, and 60 for the cancel, whose answer is itself held
		// back for 30.
		float Timeout;
		bool bCancel;
		EHttpFailureReason Reason;
	};
	const std::vector<FCase> Cases = {
	    {"a server that never answers", Service.GetBaseUrl() + "/never", 0.3f, false,
	     EHttpFailureReason::TimedOut},
	    {"a refused connection", "http://127.0.0.1:" + std::to_string(ClosedPort) + "/x", 5.0f, false,
	     EHttpFailureReason::ConnectionError},
	    {"a connection dropped mid-answer", Service.GetBaseUrl() + "/drop", 5.0f, false,
	     EHttpFailureReason::ConnectionError},
	    {"a cancelled request", Service.GetBaseUrl() + "/late", 60.0f, true, EHttpFailureReason::Cancelled},
	};
	for (const FCase& Case : Cases)
	{
		// The fake counts across all the cases, so the wait below needs the earlier number to tell
		// that this request has arrived.
		const size_t Before = Fake.NumRequests();
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetVerb(TEXT("POST"));
		Request->SetURL(FHttpTestFrame::ToFString(Case.Url));
		Request->SetTimeout(Case.Timeout);
		FCompletionLog Log;
		Log.Bind(Request);
		ASSERT_TRUE(Request->ProcessRequest()) << Case.What;
		if (Case.bCancel)
		{
			// Cancelling only after the server has seen the request makes sure that a transfer
			// under way is stopped, not one that has yet to connect.
			ASSERT_TRUE(Fake.WaitForRequests(Before + 1, std::chrono::seconds(20))) << Case.What;
			Request->CancelRequest();
			EXPECT_EQ(Log.Calls, 0) << "never completes inside CancelRequest";
			// The second cancel has to do nothing. If it queued another completion, the count of 1
			// below would fail.
			Request->CancelRequest();
		}
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; })) << Case.What;
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Log.Calls, 1) << Case.What;
		EXPECT_FALSE(Log.bConnected) << Case.What;
		EXPECT_FALSE(Log.Response.IsValid()) << Case.What;
		EXPECT_FALSE(Request->GetResponse().IsValid()) << Case.What;
		EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed) << Case.What;
		EXPECT_EQ(Request->GetFailureReason(), Case.Reason)
		    << Case.What << ": " << FString(LexToString(Request->GetFailureReason())).ToUtf8();
	}
}

TEST_F(HttpRequest, TheDefaultTimeoutIsFiniteAndApplies)
{
	// Infinity would pass this check and fail the next one, so the two together show that the
	// limit is finite.
	EXPECT_GT(FHttpModule::Get().GetHttpTotalTimeout(), 0.0f);
	EXPECT_LE(FHttpModule::Get().GetHttpTotalTimeout(), 300.0f);
	FLoopbackService& Service = Fake.AddService("news");
	Service.On("GET", "/feed").Answer(FFakeAnswer::Never());
	// The request below sets no limit of its own, so its timeout can only come from this value.
	FHttpModule::Get().SetHttpTotalTimeout(0.3f);

	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/feed"));
	EXPECT_FALSE(Request->GetTimeout().IsSet());
	FCompletionLog Log;
	Log.Bind(Request);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
	EXPECT_EQ(Request->GetFailureReason(), EHttpFailureReason::TimedOut);
	EXPECT_FALSE(Log.Response.IsValid());
}

TEST_F(HttpRequest, RequestsThatCannotStartAnswerFalseAndNeverComplete)
{
	FLoopbackService& Service = Fake.AddService("auth");
	struct FCase
	{
		const char* What;
		FString Url;
		const TCHAR* Verb;
	};
	// Each case breaks one rule. In FUrlParts::Parse the URL without a host fails on its empty
	// authority, and port 99999 gets through the digit loop but fails the limit of 65535. The ftp
	// URL parses there without complaint, so its refusal has to come from the check on schemes,
	// just as the bad verb needs a check of its own.
	const std::vector<FCase> Cases = {
	    {"no URL", FString(), TEXT("GET")},
	    {"not a URL", FString(TEXT("not a url")), TEXT("GET")},
	    {"no host", FString(TEXT("http:///path")), TEXT("GET")},
	    {"another scheme", FString(TEXT("ftp://127.0.0.1/file")), TEXT("GET")},
	    {"a space in the URL", FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/a b"), TEXT("GET")},
	    {"a line break in the URL", FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/a\r\nX: y"),
	     TEXT("GET")},
	    {"a bad port", FString(TEXT("http://127.0.0.1:99999/")), TEXT("GET")},
	    {"a verb with a space", FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/x"), TEXT("GET X")},
	};
	for (const FCase& Case : Cases)
	{
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(Case.Url);
		Request->SetVerb(Case.Verb);
		FCompletionLog Log;
		Log.Bind(Request);
		EXPECT_FALSE(Request->ProcessRequest()) << Case.What;
		// A refused start leaves the request as new, neither Processing nor Failed, so a caller
		// cannot learn of the refusal from the status and has to look at the return value.
		EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::NotStarted) << Case.What;
		FHttpTestFrame::TickFrames(2);
		EXPECT_EQ(Log.Calls, 0) << Case.What;
	}

	// Processing twice at once is refused; the first still completes once.
	Service.On("GET", "/once").Answer(FFakeAnswer::Json(200, "{}"));
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/once"));
	FCompletionLog Log;
	Log.Bind(Request);
	ASSERT_TRUE(Request->ProcessRequest());
	// The refused second call must not disturb the running transfer: one completion and one
	// request at the server are expected below.
	EXPECT_FALSE(Request->ProcessRequest());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Log.Calls, 1);
	EXPECT_EQ(Service.GetRequests().size(), 1u);
	// This counts every request the fake got, so a total of 1 also shows that none of the refused
	// cases above reached it.
	EXPECT_EQ(Fake.NumRequests(), 1u);
}

TEST_F(HttpRequest, AFilteredUrlSendsNothing)
{
	FLoopbackService& Service = Fake.AddService("content");
	Service.On("GET", "/content/version").Answer(FFakeAnswer::Json(200, "{}"));
	FURLRequestFilter::FRequestMap Refusing;
	// One key is enough to switch filtering on. Since neither http nor https is a key, both URLs
	// below are refused by their scheme before any domain is looked at.
	Refusing.Add(TEXT("vandrel-transport-refused"), TArray<FString>());
	FHttpModule::Get().GetHttpManager().SetURLRequestFilter(FURLRequestFilter(Refusing));

	// The two URLs cover both schemes. Nothing has to listen at the https one, because the refusal
	// must come before any connection is tried.
	for (const std::string& Url :
	     {Service.GetBaseUrl() + "/content/version", std::string("https://127.0.0.1:1/x")})
	{
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(FHttpTestFrame::ToFString(Url));
		FCompletionLog Log;
		Log.Bind(Request);
		EXPECT_FALSE(Request->ProcessRequest()) << Url;
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Log.Calls, 0) << Url;
	}
	EXPECT_EQ(Fake.NumRequests(), 0u);

	// The filter replaced by an empty one lets requests through again.
	FHttpModule::Get().GetHttpManager().SetURLRequestFilter(FURLRequestFilter());
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/content/version"));
	FCompletionLog Log;
	Log.Bind(Request);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
	EXPECT_EQ(Fake.NumRequests(), 1u);
}

TEST_F(HttpRequest, HeaderValuesWithLineBreaksAreRefused)
{
	FLoopbackService& Service = Fake.AddService("social");
	Service.On("GET", "/h").Answer(FFakeAnswer::Json(200, "{}"));
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/h"));
	// Sent as it stands, this value would end the Authorization line and start a second header,
	// X-Injected.
	Request->SetHeader(TEXT("Authorization"), TEXT("Bearer a\r\nX-Injected: 1"));
	Request->SetHeader(TEXT("Bad Name"), TEXT("v"));
	Request->SetHeader(TEXT("X-Kept"), TEXT("one"));
	// The same name in another letter case has to replace the first value, not add a second
	// header.
	Request->SetHeader(TEXT("x-kept"), TEXT("two"));
	// The first append finds no header and sets it to a; the second joins its value on, which
	// gives "a, b".
	Request->AppendToHeader(TEXT("X-List"), TEXT("a"));
	Request->AppendToHeader(TEXT("X-List"), TEXT("b"));
	EXPECT_TRUE(Request->GetHeader(TEXT("Authorization")).IsEmpty());
	EXPECT_EQ(Request->GetHeader(TEXT("X-KEPT")).ToUtf8(), "two");
	// Only X-Kept and X-List are left. The refused Authorization and Bad Name must not leave empty
	// entries behind.
	EXPECT_EQ(Request->GetAllHeaders().Num(), 2);
	FCompletionLog Log;
	Log.Bind(Request);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
	const std::vector<FFakeRequest> Received = Service.GetRequests();
	ASSERT_EQ(Received.size(), 1u);
	EXPECT_FALSE(Received[0].HasHeader("X-Injected"));
	EXPECT_FALSE(Received[0].HasHeader("Authorization"));
	EXPECT_EQ(Received[0].Header("X-Kept"), "two");
	EXPECT_EQ(Received[0].Header("X-List"), "a, b");
}

TEST_F(HttpRequest, ProgressAndAStreamedBody)
{
	std::string Body;
	// The pieces are numbered so that a lost, repeated or swapped block changes the text. Together
	// they make 20890 bytes: 2000 times 7 fixed characters plus 6890 digits.
	for (int Index = 0; Index < 2000; ++Index)
	{
		Body += "chunk-" + std::to_string(Index) + ";";
	}
	FLoopbackService& Service = Fake.AddService("patcher");
	Service.On("GET", "/chunk").Answer(FFakeAnswer::Slow(200, Body, 5, 0.05).WithHeader("X-Part", "1"));
	Service.On("GET", "/refused").Answer(FFakeAnswer::Slow(200, Body, 5, 0.02));

	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/chunk"));
	std::string Streamed;
	std::thread::id StreamThread;
	ASSERT_TRUE(Request->SetResponseBodyReceiveStreamDelegate(
	    [&](const void* Data, int64 Length)
	    {
		    // Both variables are written on the transport thread, and the test reads them only
		    // once the completion has been delivered.
		    Streamed.append(static_cast<const char*>(Data), static_cast<size_t>(Length));
		    StreamThread = std::this_thread::get_id();
		    return true;
	    }));
	std::vector<uint64> Received;
	// Keeps the value of Log.Calls seen by the latest progress call. It must end at 0; a 1 would
	// mean progress after the completion, and -1 that no progress came at all.
	int CompletionsBeforeLastProgress = -1;
	FCompletionLog Log;
	Log.Bind(Request);
	Request->OnRequestProgress64().BindLambda(
	    [&](FHttpRequestPtr, uint64, uint64 BytesReceived)
	    {
		    Received.push_back(BytesReceived);
		    CompletionsBeforeLastProgress = Log.Calls;
	    });
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));

	ASSERT_TRUE(Log.bConnected);
	ASSERT_TRUE(Log.Response.IsValid());
	EXPECT_EQ(Streamed, Body);
	EXPECT_NE(StreamThread, std::this_thread::get_id()) << "the stream is fed by the transport thread";
	EXPECT_EQ(Log.Response->GetContent().Num(), 0) << "a streamed body is not kept in memory";
	EXPECT_EQ(Log.Response->GetHeader(TEXT("x-part")).ToUtf8(), "1");
	ASSERT_GE(Received.size(), 2u) << "a slow body reports progress more than once";
	// The totals are cumulative, so they may repeat but never fall.
	EXPECT_TRUE(std::is_sorted(Received.begin(), Received.end()));
	// The last progress call has to carry the full total, even if the final bytes and the end of
	// the transfer are collected in the same tick.
	EXPECT_EQ(Received.back(), Body.size());
	EXPECT_EQ(CompletionsBeforeLastProgress, 0) << "progress comes before the completion";

	// A stream that refuses the data fails the request.
	const FHttpRequestRef Refused = FHttpModule::Get().CreateRequest();
	Refused->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/refused"));
	Refused->SetResponseBodyReceiveStreamDelegate([](const void*, int64) { return false; });
	FCompletionLog RefusedLog;
	RefusedLog.Bind(Refused);
	ASSERT_TRUE(Refused->ProcessRequest());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return RefusedLog.Calls > 0; }));
	// The server did answer with 200, yet a refused body leaves the caller without an answer. The
	// reason is Other because neither the connection nor the time limit failed.
	EXPECT_FALSE(RefusedLog.bConnected);
	EXPECT_EQ(Refused->GetFailureReason(), EHttpFailureReason::Other);
}

TEST_F(HttpRequest, CountsRequestsOnTheWireAndAllowsAReSendFromTheCompletion)
{
	FLoopbackService& Service = Fake.AddService("loot");
	// The answers are used in the order given: the first POST hangs until its 0.3 second timeout,
	// and the second one gets the row.
	Service.On("POST", "/loot").Answer(FFakeAnswer::Never()).Answer(FFakeAnswer::Json(200, R"({"row":1})"));
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();

	// The first send gets no answer; its completion sends once more under the
	// same key, the way the zone's clients do.
	const FHttpRequestRef First = FHttpModule::Get().CreateRequest();
	First->SetVerb(TEXT("POST"));
	First->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/loot"));
	First->SetHeader(TEXT("Idempotency-Key"), TEXT("same"));
	First->SetTimeout(0.3f);
	// The counter cannot give -1, so that value would show that the first completion never ran.
	int OnTheWireInCompletion = -1;
	// Declared outside the completion because both are needed after it has returned: SecondLog
	// takes the later answer, and Second keeps the request for one more send at the end.
	FHttpRequestPtr Second;
	FCompletionLog SecondLog;
	First->OnProcessRequestComplete().BindLambda(
	    [&](FHttpRequestPtr, FHttpResponsePtr Response, bool bOk)
	    {
		    // Read before the new request starts, since that one would be counted too.
		    OnTheWireInCompletion = Manager.GetNumRequestsOnTheWire();
		    if (!bOk || !Response.IsValid())
		    {
			    const FHttpRequestRef Again = FHttpModule::Get().CreateRequest();
			    Again->SetVerb(TEXT("POST"));
			    Again->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/loot"));
			    Again->SetHeader(TEXT("Idempotency-Key"), TEXT("same"));
			    SecondLog.Bind(Again);
			    Again->ProcessRequest();
			    Second = Again;
		    }
	    });
	ASSERT_TRUE(First->ProcessRequest());
	EXPECT_EQ(Manager.GetNumRequestsOnTheWire(), 1);
	// Waiting for the second completion is enough, because only the first one can start the
	// request it belongs to.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return SecondLog.Calls > 0; }));
	EXPECT_EQ(OnTheWireInCompletion, 0) << "a completing request is no longer counted";
	ASSERT_TRUE(SecondLog.Response.IsValid());
	EXPECT_EQ(SecondLog.Response->GetContentAsString().ToUtf8(), R"({"row":1})");
	const std::vector<FFakeRequest> Received = Service.GetRequests();
	ASSERT_EQ(Received.size(), 2u);
	EXPECT_EQ(Received[0].Header("Idempotency-Key"), Received[1].Header("Idempotency-Key"));
	EXPECT_EQ(Manager.GetNumRequestsOnTheWire(), 0);

	// A finished request can be processed again and completes again.
	SecondLog.Calls = 0;
	ASSERT_TRUE(Second->ProcessRequest());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return SecondLog.Calls > 0; }));
	EXPECT_EQ(SecondLog.Calls, 1);
	EXPECT_EQ(Service.GetRequests().size(), 3u);
}

TEST_F(HttpRequest, ABodyStreamsIntoAFileWriter)
{
	std::string Body;
	// The lines come to 53890 bytes: 5000 times 7 fixed characters plus 18890 digits. Their
	// numbers make any piece written twice or out of order visible.
	for (int Index = 0; Index < 5000; ++Index)
	{
		Body += "chunk " + std::to_string(Index) + "\n";
	}
	FLoopbackService& Service = Fake.AddService("release-bucket");
	Service.On("GET", "/chunks/{}").Answer(FFakeAnswer::Slow(200, Body, 3, 0.02));
	const FString Path = FHttpTestFrame::ToFString(::testing::TempDir() + "vandrel-http-stream.bin");

	// The reference takes ownership of the new writer. The request is handed another reference,
	// and the test keeps this one so that it can close the file itself.
	const TSharedRef<FArchive> Writer(IFileManager::Get().CreateFileWriter(*Path));
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/chunks/7"));
	ASSERT_TRUE(Request->SetResponseBodyReceiveStream(Writer));
	FCompletionLog Log;
	Log.Bind(Request);
	ASSERT_TRUE(Request->ProcessRequest());
	EXPECT_FALSE(Request->SetResponseBodyReceiveStream(Writer)) << "not while processing";
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
	ASSERT_TRUE(Log.bConnected);
	EXPECT_EQ(Log.Response->GetContent().Num(), 0);
	// The transport thread writes to the archive until the completion, so it is closed only now.
	// It has to be closed before the file is read back, as a writer may still hold bytes in its
	// buffer.
	ASSERT_TRUE(Writer->Close());

	TArray<uint8> Written;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Written, *Path));
	// Built from pointer and length, so the comparison covers each byte and does not rely on a
	// terminating zero.
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(Written.GetData()), Written.Num()), Body);
	IFileManager::Get().Delete(*Path);
}

TEST_F(HttpRequest, OnlyASuccessfulAnswersBodyReachesTheStream)
{
	FLoopbackService& Service = Fake.AddService("release-bucket");
	Service.On("GET", "/chunks/gone").Answer(FFakeAnswer::Json(404, R"({"detail":"not here"})"));
	Service.On("GET", "/chunks/part").Answer(FFakeAnswer::Text(206, "the rest", "application/octet-stream"));

	struct FCase
	{
		const char* Path;
		int Status;
		std::string Streamed;
		std::string InMemory;
	};
	// Each case fills just one of the two places. The 404 leaves the stream empty and keeps its
	// text in memory; 206, the status for part of a resource, lies within 200 to 299 and is
	// streamed like a 200.
	for (const FCase& Case : {FCase{"/chunks/gone", 404, "", R"({"detail":"not here"})"},
	                          FCase{"/chunks/part", 206, "the rest", ""}})
	{
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + Case.Path));
		std::string Streamed;
		ASSERT_TRUE(Request->SetResponseBodyReceiveStreamDelegate(
		    [&Streamed](const void* Data, int64 Length)
		    {
			    Streamed.append(static_cast<const char*>(Data), static_cast<size_t>(Length));
			    return true;
		    }));
		FCompletionLog Log;
		Log.Bind(Request);
		ASSERT_TRUE(Request->ProcessRequest());
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
		// The 404 has a response too: an error status is still an answer, so the request does not
		// count as failed.
		ASSERT_TRUE(Log.Response.IsValid()) << Case.Path;
		EXPECT_EQ(Log.Response->GetResponseCode(), Case.Status);
		EXPECT_EQ(Streamed, Case.Streamed) << Case.Path;
		EXPECT_EQ(Log.Response->GetContentAsString().ToUtf8(), Case.InMemory) << Case.Path;
	}
}

TEST_F(HttpRequest, NothingIsStreamedOnceCancelRequestHasReturned)
{
	FLoopbackService& Service = Fake.AddService("release-bucket");
	// The body must still be arriving when the cancel comes. If it came all at once, the check for
	// fewer than 4000 bytes would fail.
	Service.On("GET", "/chunks/slow").Answer(FFakeAnswer::Slow(200, std::string(4000, 'x'), 40, 0.05));

	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/chunks/slow"));
	// Atomic because the transport thread adds to it while this thread polls it.
	std::atomic<int64> Streamed{0};
	ASSERT_TRUE(Request->SetResponseBodyReceiveStreamDelegate(
	    [&Streamed](const void*, int64 Length)
	    {
		    Streamed += Length;
		    return true;
	    }));
	FCompletionLog Log;
	Log.Bind(Request);
	ASSERT_TRUE(Request->ProcessRequest());
	// Waiting for the first bytes proves that the stream was being fed, so that a standstill after
	// the cancel means something.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Streamed.load() > 0; }));

	Request->CancelRequest();
	// Taken as soon as the cancel returns. The frames that pass until the completion give a late
	// write time to happen, and it would make the two values differ.
	const int64 AtCancel = Streamed.load();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
	EXPECT_EQ(Streamed.load(), AtCancel) << "the stream may be closed as soon as the cancel returns";
	EXPECT_LT(AtCancel, 4000);
	EXPECT_FALSE(Log.bConnected);
	EXPECT_EQ(Request->GetFailureReason(), EHttpFailureReason::Cancelled);
}

namespace
{
// A game object that waits for an answer, bound the ways the game binds.
class UHttpTestListener : public UObject
{
	DECLARE_VANDREL_CLASS(UHttpTestListener, UObject)

public:
	// Counts answers rather than calls, so a request that failed leaves it unchanged.
	int32 Answers = 0;
	void OnAnswer(FHttpRequestPtr, FHttpResponsePtr Response, bool bConnectedSuccessfully)
	{
		Answers += (bConnectedSuccessfully && Response.IsValid()) ? 1 : 0;
	}
};
} // namespace

IMPLEMENT_VANDREL_CLASS(UHttpTestListener, EngineHttpTests) {}

TEST_F(HttpRequest, CompletionsBindToObjectsAndSkipObjectsThatAreGone)
{
	FLoopbackService& Service = Fake.AddService("roster");
	Service.On("GET", "/characters").Answer(FFakeAnswer::Json(200, "[]"));
	// Bind runs before ProcessRequest, so the binding is in place before an answer can come. The
	// request is returned because this test waits on its status: once the listener is gone, no
	// callback could tell that the request has finished.
	auto Send = [&](const std::function<void(const FHttpRequestRef&)>& Bind)
	{
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(FHttpTestFrame::ToFString(Service.GetBaseUrl() + "/characters"));
		Bind(Request);
		// ASSERT_TRUE would not compile here, since it returns nothing and this lambda returns the
		// request.
		EXPECT_TRUE(Request->ProcessRequest());
		return Request;
	};

	UHttpTestListener* Listener = NewObject<UHttpTestListener>();
	int32 WeakLambdaAnswers = 0;
	const FHttpRequestRef ByMethod =
	    Send([&](const FHttpRequestRef& R)
	         { R->OnProcessRequestComplete().BindUObject(Listener, &UHttpTestListener::OnAnswer); });
	const FHttpRequestRef ByWeakLambda = Send(
	    [&](const FHttpRequestRef& R)
	    {
		    R->OnProcessRequestComplete().BindWeakLambda(
		        Listener, [&](FHttpRequestPtr, FHttpResponsePtr, bool) { ++WeakLambdaAnswers; });
	    });
	// Both requests are on the wire together and either may finish first, so the wait covers the
	// two.
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&]
	    {
		    return EHttpRequestStatus::IsFinished(ByMethod->GetStatus()) &&
		           EHttpRequestStatus::IsFinished(ByWeakLambda->GetStatus());
	    }));
	EXPECT_EQ(Listener->Answers, 1);
	EXPECT_EQ(WeakLambdaAnswers, 1);

	// The object goes away while its request is on the wire: the request still
	// completes, and nothing runs for the object.
	UHttpTestListener* Leaver = NewObject<UHttpTestListener>();
	int32 LeaverAnswers = 0;
	const FHttpRequestRef Orphan = Send(
	    [&](const FHttpRequestRef& R)
	    {
		    R->OnProcessRequestComplete().BindWeakLambda(Leaver, [&](FHttpRequestPtr, FHttpResponsePtr, bool)
		                                                 { ++LeaverAnswers; });
	    });
	// No tick has run since the send, so the completion cannot have been delivered yet when the
	// object goes.
	Leaver->ConditionalBeginDestroy();
	ASSERT_TRUE(
	    FHttpTestFrame::TickUntil([&] { return EHttpRequestStatus::IsFinished(Orphan->GetStatus()); }));
	// Succeeded shows that an answer did arrive, so the count of 0 means that the callback was
	// skipped and not that there was nothing to deliver.
	EXPECT_EQ(Orphan->GetStatus(), EHttpRequestStatus::Succeeded);
	EXPECT_EQ(LeaverAnswers, 0);
	Listener->ConditionalBeginDestroy();
}
