// The server under the routes, as slow, greedy and broken clients meet it on a
// real socket: slow clients hold connections but never the service, every wait
// has its deadline, a body past its route's bound is refused before it is
// read, and a head the server cannot take is refused with its own status.

#include "BackendProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace VandrelBackendTests
{
namespace
{
// A complete request as raw bytes, for connections that write straight to the socket. It ends with
// the blank line that closes the head, so several can be joined and sent at once.
const std::string HealthRequest = "GET /api/character/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Builds a head and no body. Each field in Fields must bring its own line end, because the last
// CRLF added here is the blank line that ends the head. A caller that wants a body appends it.
std::string Head(const std::string& Method, const std::string& Path, const std::string& Fields)
{
	return Method + " " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Fields + "\r\n";
}
} // namespace

TEST(HttpTransport, HealthIsAnsweredWhileThreeHundredSlowClientsHoldConnections)
{
	FScratch Scratch;
	// Their heads' deadline lies beyond the test, so they hold on throughout.
	FBackendProcess Backend(Scratch.Path(), {"--read-seconds", "600"});
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	FSlowClients Slow(Backend.GetPort(), 300, std::chrono::milliseconds(1000));
	// All three hundred must be connected before the first probe, or health would be measured
	// under a lighter load than the test's name promises.
	for (const std::unique_ptr<FRawConnection>& Client : Slow.Clients)
	{
		ASSERT_TRUE(Client->IsConnected());
	}
	// Each check on a connection of its own, as a zone's health probe makes it.
	std::chrono::nanoseconds Slowest{0};
	for (int Probe = 0; Probe < 50; ++Probe)
	{
		const auto Began = std::chrono::steady_clock::now();
		FRawConnection Check(Backend.GetPort());
		ASSERT_TRUE(Check.Send(HealthRequest));
		const FReply Health = Check.ReadAnswer();
		// The time covers connecting, sending and reading, so a wait to be accepted counts as well
		// as a wait to be answered.
		Slowest = std::max(Slowest, std::chrono::steady_clock::now() - Began);
		ASSERT_TRUE(Health.bAnswered) << "health went unanswered on probe " << Probe;
		EXPECT_EQ(Health.Status, 200);
	}
	// The slowest probe is recorded in the test's report and not held to a limit. Dividing
	// microseconds by 1000.0 keeps the fraction: 1234 microseconds become 1.234 ms.
	RecordProperty(
	    "slowest_health_ms",
	    std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(Slowest).count() / 1000.0));
	size_t Held = 0;
	for (const std::unique_ptr<FRawConnection>& Client : Slow.Clients)
	{
		// Checked after the probes, this shows that health was answered beside the slow clients
		// and not because the server had dropped them.
		Held += Client->IsQuietAndOpen() ? 1 : 0;
	}
	EXPECT_EQ(Held, Slow.Clients.size()) << "every slow client still holds its connection, unanswered";
	Slow.Finish();
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(HttpTransport, EveryWaitForAClientHasItsDeadline)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path(), {"--read-seconds", "1"});
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// A head that keeps dripping in is still cut at its deadline from its first
	// byte; a body announced and never finished at its own; a connection that
	// sends nothing is closed without an answer.
	FSlowClients Dripping(Backend.GetPort(), 1, std::chrono::milliseconds(200));
	FRawConnection Body(Backend.GetPort());
	// Four of the hundred announced bytes are sent, so the head is complete and it is the body
	// that the server waits for.
	ASSERT_TRUE(
	    Body.Send(Head("POST", "/api/telemetry/launcher/reports", "Content-Length: 100\r\n") + "{\"in"));
	// All three connections are open before any answer is read, so their deadlines run side by
	// side and the test does not wait for each in turn.
	FRawConnection Silent(Backend.GetPort());
	for (FRawConnection* Cut : {Dripping.Clients[0].get(), &Body})
	{
		const FReply Answer = Cut->ReadAnswer();
		ASSERT_TRUE(Answer.bAnswered) << "waited for the 408";
		EXPECT_EQ(Answer.Status, 408);
		EXPECT_EQ(Answer.Header("Connection"), "close");
		EXPECT_TRUE(Cut->WaitClosed()) << "waited for the close after the 408";
	}
	// No request was begun here, so there is nothing to answer with a 408. Received must still be
	// empty after the close.
	EXPECT_TRUE(Silent.WaitClosed()) << "waited for the idle connection's close";
	EXPECT_EQ(Silent.Received, "");
	Dripping.Finish();
	const FReply Health = Backend.Get("/api/character/health");
	EXPECT_EQ(Health.Status, 200);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(HttpTransport, ABodyPastItsRoutesBoundIsRefusedBeforeItIsRead)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	// Each refusal below has to come from the head alone, before the client has sent one byte of
	// body.
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// Only the heads are sent: an answer that comes proves the body was not awaited.
	struct FCase
	{
		std::string Method;
		std::string Path;
		std::string Fields;
		int Status;
		// The bound that the refusal must name in limit_bytes. -1 marks a row refused for another
		// reason, where no bound is looked for.
		long long Limit;
	};
	const std::string Huge = "Content-Length: 400000000\r\n";
	// Several rows announce one byte more than the bound, such as 2097153 against 2097152, so a
	// bound that is off by one shows. Health takes no body, so a single byte is too many. An
	// unknown route and a wrong method get 404 and 405 even with the huge length, so the route is
	// judged before the size. The row with Expect must get 413 and not an invitation to send.
	const FCase Cases[] = {
	    {"POST", "/api/telemetry/launcher/reports", Huge, 413, 65536},
	    {"POST", "/api/telemetry/launcher/reports", Huge + "Expect: 100-continue\r\n", 413, 65536},
	    {"POST", "/api/social/player/bugs", "Content-Length: 2097153\r\n", 413, 2097152},
	    {"POST", "/api/telemetry/events", "Content-Length: 1048577\r\n", 413, 1048576},
	    {"POST", "/api/auth/player/login", "Content-Length: 65537\r\n", 413, 65536},
	    {"GET", "/api/character/health", "Content-Length: 1\r\n", 413, 0},
	    {"POST", "/api/no/such/route", Huge, 404, -1},
	    {"PUT", "/api/auth/player/login", Huge, 405, -1},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Method + " " + Case.Path + " " + Case.Fields);
		// Each case needs its own connection because the server closes it after the refusal. Kept
		// open, it would have to tell the unread body from the next request.
		FRawConnection Client(Backend.GetPort());
		ASSERT_TRUE(Client.Send(Head(Case.Method, Case.Path, Case.Fields)));
		const FReply Refused = Client.ReadAnswer();
		ASSERT_TRUE(Refused.bAnswered) << "waited for the refusal of the head";
		EXPECT_EQ(Refused.Status, Case.Status) << Refused.Body;
		if (Case.Limit >= 0)
		{
			EXPECT_EQ(Refused.Reason(), "too_large");
			EXPECT_EQ(Refused.Json["detail"]["limit_bytes"], Case.Limit);
		}
		EXPECT_TRUE(Client.WaitClosed()) << "waited for the close of a connection whose body went unread";
	}
	// A body within its bound is asked for once the head is judged, and taken.
	const std::string Report = R"({"install":"0f8e2b1c-3d4a-4b5c-9d6e-7f8091a2b3c4","crashes":[]})";
	FRawConnection Client(Backend.GetPort());
	ASSERT_TRUE(Client.Send(
	    Head("POST", "/api/telemetry/launcher/reports",
	         "Expect: 100-continue\r\nContent-Length: " + std::to_string(Report.size()) + "\r\n")));
	// The interim 100 is read as an answer of its own. Only then is the body sent, and the next
	// read takes the final 202.
	EXPECT_EQ(Client.ReadAnswer().Status, 100);
	ASSERT_TRUE(Client.Send(Report));
	const FReply Kept = Client.ReadAnswer();
	EXPECT_EQ(Kept.Status, 202) << Kept.Body;
	// The count is exactly one: the refused reports to the same route left no record.
	EXPECT_EQ(Backend.Get("/test/records").Json["launcher_reports"], 1);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(HttpTransport, AHeadTheServerCannotTakeIsRefusedWithItsStatus)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	struct FCase
	{
		// The whole request as raw bytes, since Head can only build well-formed ones.
		std::string Bytes;
		int Status;
	};
	// The 400 rows are, in order: a bare line feed inside a field, a folded line, a space before
	// the colon, a repeated length even though both agree, a negative length, a percent-coded
	// length that must not be decoded to 2, another HTTP version, and a line that is no request. A
	// chunked body gets 411 because it states no length, and a field of 20000 characters gets 431.
	const FCase Cases[] = {
	    {"GET /api/character/health HTTP/1.1\r\nHost: a\nX-Hidden: b\r\n\r\n", 400},
	    {"GET /api/character/health HTTP/1.1\r\n Folded: line\r\n\r\n", 400},
	    {"GET /api/character/health HTTP/1.1\r\nContent-Length : 0\r\n\r\n", 400},
	    {"POST /api/auth/player/login HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400},
	    {"POST /api/auth/player/login HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
	    {"POST /api/auth/player/login HTTP/1.1\r\nContent-Length: %32\r\n\r\n{}", 400},
	    {"GET /api/character/health HTTP/2.0\r\n\r\n", 400},
	    {"HELLO\r\n\r\n", 400},
	    {"POST /api/auth/player/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
	     411},
	    {"GET /api/character/health HTTP/1.1\r\nX-Long: " + std::string(20000, 'x') + "\r\n\r\n", 431},
	};
	for (const FCase& Case : Cases)
	{
		// The cut keeps the row with the very long field from flooding the failure message.
		SCOPED_TRACE(Case.Bytes.substr(0, 80));
		FRawConnection Client(Backend.GetPort());
		ASSERT_TRUE(Client.Send(Case.Bytes));
		const FReply Refused = Client.ReadAnswer();
		ASSERT_TRUE(Refused.bAnswered) << "waited for the refusal";
		EXPECT_EQ(Refused.Status, Case.Status) << Refused.Body;
		// These requests are refused before a route could answer, yet the refusal still has a JSON
		// body with a detail.
		EXPECT_TRUE(Refused.Json.contains("detail")) << Refused.Body;
		EXPECT_TRUE(Client.WaitClosed()) << "waited for the close after the refusal";
	}
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(HttpTransport, RequestsSentTogetherAreAnsweredInOrderUpToTheConnectionsLast)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	FRawConnection Client(Backend.GetPort());
	const std::string Version = "GET /api/content/content/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
	// Six requests go out in one send, before any answer is read, so the server has to keep the
	// later ones while it answers the first.
	ASSERT_TRUE(
	    Client.Send(HealthRequest + Version + HealthRequest + Version + HealthRequest + HealthRequest));
	for (int Index = 0; Index < 5; ++Index)
	{
		const FReply Answer = Client.ReadAnswer();
		ASSERT_TRUE(Answer.bAnswered) << "waited for answer " << Index;
		EXPECT_EQ(Answer.Status, 200);
		// The order sent is health, version, health, version, health, health. Odd indexes are
		// therefore the version route, and an answer out of turn shows here.
		EXPECT_EQ(Answer.Json.contains("version"), Index % 2 == 1) << Answer.Body;
		// The fifth answer, index 4, is the one that announces the close, so a client knows that
		// what it sent after that went unanswered.
		EXPECT_EQ(Answer.Header("Connection"), Index == 4 ? "close" : "") << Index;
	}
	EXPECT_TRUE(Client.WaitClosed()) << "waited for the close after the connection's fifth answer";
	EXPECT_EQ(Client.Received, "") << "the sixth request is the client's to send again";
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(HttpTransport, PastItsBoundOnConnectionsANewcomerDisplacesTheLongestWaiting)
{
	FScratch Scratch;
	// The long deadline matters here: a connection closed during the test was displaced and did
	// not run out of time.
	FBackendProcess Backend(Scratch.Path(), {"--read-seconds", "600"});
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// The program holds 768 connections; these 800 slow ones are more.
	FSlowClients Slow(Backend.GetPort(), 800, std::chrono::milliseconds(1000));
	// The 800 clients are already 32 past the bound, and this request still gets a connection and
	// an answer.
	const FReply Health = Backend.Get("/api/character/health");
	EXPECT_EQ(Health.Status, 200);
	// Clients are kept in the order they were opened, so front has waited longest and back the
	// shortest. Checking both ends shows that age decides who is displaced.
	EXPECT_TRUE(Slow.Clients.front()->WaitClosed()) << "waited for the first slow client to be displaced";
	EXPECT_TRUE(Slow.Clients.back()->IsQuietAndOpen()) << "the newest slow client is still held";
	Slow.Finish();
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
