#include "FakeBucket.h"
#include "HttpClient.h"
#include "TestSupport.h"
#include "os/OsError.h"
#include "os/OsHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>

namespace vdl
{
namespace
{
using test::FakeBucket;
using test::RawServer;
using test::ReadBytes;
using test::ScratchFolder;
using test::Script;
using test::U8;

std::string Pattern(size_t size)
{
	std::string s;
	for (size_t i = 0; i < size; ++i)
	{
		s.push_back(static_cast<char>('a' + (i * 7) % 26));
	}
	return s;
}

HttpSession Opened()
{
	HttpSession session;
	EXPECT_TRUE(session.Open());
	return session;
}

TEST(HttpClient, ParsesOnlyAbsoluteHttpAndHttpsUrls)
{
	const struct
	{
		std::u16string url;
		bool ok;
		std::u16string host;
		std::u16string target;
		uint16_t port;
		bool secure;
	} cases[] = {
	    {u"http://example.test/a/b?c=d#e", true, u"example.test", u"/a/b?c=d#e", 80, false},
	    {u"https://example.test", true, u"example.test", u"", 443, true},
	    {u"HTTPS://example.test:8443/x", true, u"example.test", u"/x", 8443, true},
	    {u"http://user:secret@example.test/p", true, u"example.test", u"/p", 80, false},
	    {u"http://[::1]:8080/p", true, u"::1", u"/p", 8080, false},
	    {u"http://example.test?q", true, u"example.test", u"?q", 80, false},
	    {u"ftp://example.test/file", false, u"", u"", 0, false},
	    {u"/client/channels/stable.json", false, u"", u"", 0, false},
	    {u"example.test/path", false, u"", u"", 0, false},
	    {u"", false, u"", u"", 0, false},
	    {u"http://", false, u"", u"", 0, false},
	    {u"http://:80/p", false, u"", u"", 0, false},
	    {u"http://example.test:/p", false, u"", u"", 0, false},
	    {u"http://example.test:0/p", false, u"", u"", 0, false},
	    {u"http://example.test:65536/p", false, u"", u"", 0, false},
	    {u"http://example.test:8a/p", false, u"", u"", 0, false},
	    {u"http://example.test/a b", false, u"", u"", 0, false},
	    {u"http://example.test/a\r\nX: y", false, u"", u"", 0, false},
	};
	for (const auto& c : cases)
	{
		ParsedUrl p;
		ASSERT_EQ(ParseUrl(c.url, p), c.ok) << U8(c.url);
		if (c.ok)
		{
			EXPECT_EQ(p.host, c.host) << U8(c.url);
			EXPECT_EQ(p.target, c.target) << U8(c.url);
			EXPECT_EQ(p.port, c.port) << U8(c.url);
			EXPECT_EQ(p.secure, c.secure) << U8(c.url);
		}
	}
}

TEST(HttpClient, EveryRequestFailsWithoutASession)
{
	HttpSession none;
	ScratchFolder scratch;
	std::string body = "stale";
	const HttpResult results[] = {
	    HttpGetToMemory(none, u"http://127.0.0.1:1/x", body, 100),
	    HttpGetToFile(none, u"http://127.0.0.1:1/x", scratch.Join16("f"), nullptr),
	    HttpPostJson(none, u"http://127.0.0.1:1/x", "{}"),
	};
	for (const auto& r : results)
	{
		EXPECT_FALSE(r.ok);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.error, u"no HTTP session");
	}
	EXPECT_TRUE(body.empty());
}

TEST(HttpClient, AnUnparsableUrlConnectsNowhere)
{
	FakeBucket bucket;
	HttpSession session = Opened();
	std::string body;
	for (const std::u16string url : {u"ftp://127.0.0.1/x", u"/x", u""})
	{
		const HttpResult r = HttpGetToMemory(session, url, body, 100);
		EXPECT_FALSE(r.ok);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.error, u"that is not a URL this can parse");
	}
	EXPECT_TRUE(bucket.Requests().empty());
}

class HttpOverBothSchemes : public ::testing::TestWithParam<FakeBucket::Scheme>
{
};

TEST_P(HttpOverBothSchemes, DocumentCapIsExact)
{
	FakeBucket bucket(GetParam());
	const std::string doc = Pattern(1048576);
	bucket.Set("/exact", Script{.body = doc});
	bucket.Set("/over", Script{.body = doc + "x"});
	HttpSession session = Opened();
	std::string body;
	HttpResult r = HttpGetToMemory(session, bucket.Url16("/exact"), body, 1048576);
	ASSERT_TRUE(r.ok) << U8(r.error);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(body, doc);
	EXPECT_EQ(r.error, u"");

	r = HttpGetToMemory(session, bucket.Url16("/over"), body, 1048576);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(r.error, u"the document is larger than this reader accepts");
	EXPECT_TRUE(body.empty());

	const auto requests = bucket.Requests();
	ASSERT_EQ(requests.size(), 2u);
	EXPECT_EQ(requests[0].method, "GET");
	EXPECT_EQ(requests[0].Header("User-Agent"), "VandrelLauncher/1.0");
	EXPECT_EQ(requests[0].Header("Range"), "");
	// No connection is kept for another request.
	EXPECT_EQ(requests[0].Header("Connection"), "close");
}

TEST_P(HttpOverBothSchemes, ResumesAPartialFileWithARangeRequest)
{
	FakeBucket bucket(GetParam());
	const std::string whole = Pattern(1500);
	bucket.Set("/chunk", Script{.body = whole, .rangeAware = true});
	ScratchFolder scratch;
	test::WriteBytes(scratch.Join("c.part"), whole.substr(0, 1000));
	HttpSession session = Opened();
	std::vector<std::pair<int64_t, int64_t>> calls;
	const HttpResult r = HttpGetToFile(session, bucket.Url16("/chunk"), scratch.Join16("c.part"),
	                                   [&](int64_t onDisk, int64_t total)
	                                   {
		                                   calls.emplace_back(onDisk, total);
		                                   return true;
	                                   });
	ASSERT_TRUE(r.ok) << U8(r.error);
	EXPECT_EQ(r.status, 206);
	EXPECT_EQ(ReadBytes(scratch.Join("c.part")), whole);
	ASSERT_FALSE(calls.empty());
	for (const auto& [onDisk, total] : calls)
	{
		EXPECT_GT(onDisk, 1000);
		EXPECT_EQ(total, 1500);
	}
	EXPECT_EQ(calls.back().first, 1500);
	ASSERT_EQ(bucket.Requests().size(), 1u);
	EXPECT_EQ(bucket.Requests()[0].Header("Range"), "bytes=1000-");
}

INSTANTIATE_TEST_SUITE_P(Schemes, HttpOverBothSchemes,
                         ::testing::Values(FakeBucket::Scheme::Http, FakeBucket::Scheme::Https),
                         [](const auto& info)
                         { return info.param == FakeBucket::Scheme::Http ? "Http" : "Https"; });

TEST(HttpClient, GetToMemoryJudgesStatusAndLength)
{
	FakeBucket bucket;
	bucket.Set("/empty", Script{.status = 204});
	bucket.Set("/cut", Script{.body = Pattern(1500), .dropAfter = 700});
	HttpSession session = Opened();
	std::string body;
	HttpResult r = HttpGetToMemory(session, bucket.Url16("/empty"), body, 100);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 204);
	EXPECT_EQ(r.error, u"the server answered with a status other than 200");

	r = HttpGetToMemory(session, bucket.Url16("/missing"), body, 100);
	EXPECT_EQ(r.status, 404);
	EXPECT_EQ(r.error, u"the server answered with a status other than 200");

	r = HttpGetToMemory(session, bucket.Url16("/cut"), body, 1 << 20);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(r.error, u"the connection closed before the whole document arrived");
	EXPECT_TRUE(body.empty());
}

TEST(HttpClient, GetToMemoryTreatsANonNumericLengthAsUnknown)
{
	// The answer ends when the connection closes; the short body is accepted.
	RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 5x\r\nConnection: close\r\n\r\nabc");
	HttpSession session = Opened();
	std::string body;
	HttpResult r = HttpGetToMemory(session, raw.Url16("/doc"), body, 100);
	EXPECT_TRUE(r.ok) << U8(r.error);
	EXPECT_EQ(body, "abc");

	// The HTTP library refuses an empty Content-Length as a malformed answer
	// before any body is read.
	RawServer empty("HTTP/1.1 200 OK\r\nContent-Length: \r\nConnection: close\r\n\r\nabc");
	r = HttpGetToMemory(session, empty.Url16("/doc"), body, 100);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.error, u"the request failed, Linux error 5");
}

TEST(HttpClient, GetToFileRewritesOnA200AndDiscardsOnA416)
{
	const std::string whole = Pattern(1500);
	RawServer full("HTTP/1.1 200 OK\r\nContent-Length: 1500\r\n\r\n" + whole);
	FakeBucket bucket;
	bucket.Set("/gone", Script{.status = 416});
	ScratchFolder scratch;
	HttpSession session = Opened();

	test::WriteBytes(scratch.Join("a.part"), std::string(1000, 'Z'));
	std::vector<int64_t> counts;
	HttpResult r = HttpGetToFile(session, full.Url16("/full"), scratch.Join16("a.part"),
	                             [&](int64_t onDisk, int64_t total)
	                             {
		                             counts.push_back(onDisk);
		                             EXPECT_EQ(total, 1500);
		                             return true;
	                             });
	ASSERT_TRUE(r.ok) << U8(r.error);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(ReadBytes(scratch.Join("a.part")), whole);
	ASSERT_FALSE(counts.empty());
	EXPECT_LE(counts.front(), 1500) << "counts start at 0, not at the old length";
	ASSERT_EQ(full.Requests().size(), 1u);
	EXPECT_NE(full.Requests()[0].find("\r\nRange: bytes=1000-\r\n"), std::string::npos);

	test::WriteBytes(scratch.Join("b.part"), std::string(1000, 'Z'));
	r = HttpGetToFile(session, bucket.Url16("/gone"), scratch.Join16("b.part"), nullptr);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 416);
	EXPECT_EQ(r.error,
	          u"the partial file on disk is from a different release; it has been discarded, so run the "
	          u"launcher again");
	EXPECT_FALSE(test::Exists(scratch.Join("b.part")));

	// Without a partial file a 416 is just another status.
	r = HttpGetToFile(session, bucket.Url16("/gone"), scratch.Join16("c.part"), nullptr);
	EXPECT_EQ(r.status, 416);
	EXPECT_EQ(r.error, u"the server answered with a status other than 200 or 206");
	r = HttpGetToFile(session, bucket.Url16("/missing"), scratch.Join16("d.part"), nullptr);
	EXPECT_EQ(r.status, 404);
	EXPECT_EQ(r.error, u"the server answered with a status other than 200 or 206");
	EXPECT_FALSE(test::Exists(scratch.Join("d.part"))) << "nothing is created for a refused answer";
}

TEST(HttpClient, ADroppedConnectionKeepsWhatArrivedForTheNextAttempt)
{
	FakeBucket bucket;
	const std::string whole = Pattern(1500);
	bucket.Set("/chunk", Script{.body = whole, .rangeAware = true, .dropAfter = 700});
	ScratchFolder scratch;
	HttpSession session = Opened();
	HttpResult r = HttpGetToFile(session, bucket.Url16("/chunk"), scratch.Join16("c.part"), nullptr);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(r.error,
	          u"the connection closed after 700 of 1500 bytes; the part already fetched has been kept");
	EXPECT_EQ(ReadBytes(scratch.Join("c.part")), whole.substr(0, 700));

	bucket.Set("/chunk", Script{.body = whole, .rangeAware = true});
	r = HttpGetToFile(session, bucket.Url16("/chunk"), scratch.Join16("c.part"), nullptr);
	ASSERT_TRUE(r.ok) << U8(r.error);
	EXPECT_EQ(r.status, 206);
	EXPECT_EQ(ReadBytes(scratch.Join("c.part")), whole);
	EXPECT_EQ(bucket.Requests().back().Header("Range"), "bytes=700-");
}

TEST(HttpClient, CancellingKeepsTheFirstPiece)
{
	FakeBucket bucket;
	const std::string whole = Pattern(3 * 65536);
	bucket.Set("/chunk", Script{.body = whole, .pieceBytes = 1000});
	ScratchFolder scratch;
	HttpSession session = Opened();
	int64_t firstPiece = -1;
	const HttpResult r = HttpGetToFile(session, bucket.Url16("/chunk"), scratch.Join16("c.part"),
	                                   [&](int64_t onDisk, int64_t)
	                                   {
		                                   firstPiece = onDisk;
		                                   return false;
	                                   });
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(r.error, u"cancelled");
	ASSERT_GT(firstPiece, 0);
	EXPECT_EQ(ReadBytes(scratch.Join("c.part")), whole.substr(0, static_cast<size_t>(firstPiece)));
}

TEST(HttpClient, GetToFileReadsTheLeadingDigitsOfItsLength)
{
	RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 12x\r\nConnection: close\r\n\r\n0123456789");
	ScratchFolder scratch;
	HttpSession session = Opened();
	const HttpResult r = HttpGetToFile(session, raw.Url16("/f"), scratch.Join16("f.part"), nullptr);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.error, u"the connection closed after 10 of 12 bytes; the part already fetched has been kept");
}

TEST(HttpClient, AFileThatCannotBeOpenedIsNamed)
{
	FakeBucket bucket;
	bucket.Set("/chunk", Script{.body = "abc"});
	ScratchFolder scratch;
	HttpSession session = Opened();
	const HttpResult r =
	    HttpGetToFile(session, bucket.Url16("/chunk"), scratch.Join16("no-such-folder/c.part"), nullptr);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(r.error, u"opening the destination file failed, Linux error 2");
}

TEST(HttpClient, PostSucceedsOnlyOn2xx)
{
	FakeBucket bucket;
	const struct
	{
		int status;
		bool ok;
	} cases[] = {{200, true},  {201, true},  {204, true}, {299, true},
	             {300, false}, {404, false}, {503, false}};
	HttpSession session = Opened();
	for (const auto& c : cases)
	{
		bucket.Set("/api/telemetry/launcher/reports", Script{.status = c.status, .body = "ignored answer"});
		const HttpResult r =
		    HttpPostJson(session, bucket.Url16("/api/telemetry/launcher/reports"), "{\"a\":1}");
		EXPECT_EQ(r.ok, c.ok) << c.status;
		EXPECT_EQ(r.status, c.status);
		EXPECT_EQ(r.error, c.ok ? u"" : u"the server answered with a status other than 2xx") << c.status;
	}
	const auto requests = bucket.Requests();
	ASSERT_EQ(requests.size(), std::size(cases));
	EXPECT_EQ(requests[0].method, "POST");
	EXPECT_EQ(requests[0].body, "{\"a\":1}");
	EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
	EXPECT_EQ(requests[0].Header("Expect"), "");
}

TEST(HttpClient, ConnectionFailuresNameTheRequestAndTheSystemError)
{
	// A port nobody listens on: bind one, learn it, close it.
	int freePort = 0;
	{
		RawServer probe("");
		const std::string url = U8(probe.Url16(""));
		freePort = std::stoi(url.substr(url.rfind(':') + 1));
	}
	HttpSession session = Opened();
	std::string body;
	HttpResult r =
	    HttpGetToMemory(session, test::U16("http://127.0.0.1:" + std::to_string(freePort) + "/x"), body, 10);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.error, u"the server refused the connection");
	EXPECT_EQ(r.fault, HttpFault::Network);

	// TLS spoken to a plain server.
	FakeBucket plain;
	plain.Set("/x", Script{.body = "x"});
	r = HttpGetToMemory(session, test::U16("https://127.0.0.1:" + std::to_string(plain.port()) + "/x"), body,
	                    10);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.error, u"no secure connection could be made with the server");
	EXPECT_EQ(r.fault, HttpFault::NotTrusted);
}

TEST(HttpClient, ServerCertificatesAreChecked)
{
	FakeBucket secure(FakeBucket::Scheme::Https);
	secure.Set("/x", Script{.body = "x"});
	// Trusting only the system's authorities, the test certificate is refused.
	os::HttpRequestHandle::TrustTestCertificates("/etc/ssl/certs/ca-certificates.crt");
	HttpSession session = Opened();
	std::string body;
	const HttpResult r = HttpGetToMemory(session, secure.Url16("/x"), body, 10);
	os::HttpRequestHandle::TrustTestCertificates(FakeBucket::CertificateFile());
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.error, u"the server's certificate is not trusted");
	EXPECT_EQ(r.fault, HttpFault::NotTrusted);
	EXPECT_TRUE(HttpGetToMemory(session, secure.Url16("/x"), body, 10).ok);
}

TEST(HttpClient, AStalledAnswerEndsAtTheSessionTimeout)
{
	FakeBucket bucket;
	bucket.Set("/slow", Script{.body = "late", .delayMs = 60000});
	HttpSession session;
	ASSERT_TRUE(session.OpenWithTimeout(300));
	std::string body;
	const auto start = std::chrono::steady_clock::now();
	const HttpResult r = HttpGetToMemory(session, bucket.Url16("/slow"), body, 10);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.error, u"the server did not answer in time");
	EXPECT_EQ(r.fault, HttpFault::Network);
}

TEST(HttpClient, TricklesEndLikeATimeout)
{
	// A floor window of one second and a document deadline of two.
	::setenv("VANDREL_TEST_FLOOR_WINDOW_MS", "1000", 1);
	::setenv("VANDREL_TEST_DOCUMENT_DEADLINE_MS", "2000", 1);
	HttpSession session = Opened();
	::unsetenv("VANDREL_TEST_FLOOR_WINDOW_MS");
	::unsetenv("VANDREL_TEST_DOCUMENT_DEADLINE_MS");
	FakeBucket bucket;
	ScratchFolder scratch;

	// Ten bytes a second is below the floor: a file download is cut within a
	// window or two, and the bytes that came are kept.
	bucket.Set("/trickle", Script{.body = Pattern(100), .pieceBytes = 1, .pieceIntervalMs = 100});
	auto start = std::chrono::steady_clock::now();
	HttpResult r = HttpGetToFile(session, bucket.Url16("/trickle"), scratch.Join16("trickle"), nullptr);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(r.error, u"the answer stopped coming, or came too slowly");
	const size_t kept = ReadBytes(scratch.Join("trickle")).size();
	EXPECT_GT(kept, 0u);
	EXPECT_LT(kept, 100u);

	// Two kilobytes a second passes the floor, but a report's answer that
	// would take twenty seconds is let go at the deadline; its status had
	// already said the report arrived.
	bucket.Set("/report", Script{.body = Pattern(40000), .pieceBytes = 200, .pieceIntervalMs = 100});
	start = std::chrono::steady_clock::now();
	r = HttpPostJson(session, bucket.Url16("/report"), "{}");
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
	EXPECT_TRUE(r.ok);
	EXPECT_EQ(r.status, 200);
	ASSERT_EQ(bucket.Requests().size(), 2u);
	EXPECT_EQ(bucket.Requests()[1].body, "{}");
}

TEST(HttpClient, RedirectsAreFollowedButNeverFromHttpsToHttp)
{
	FakeBucket plain;
	plain.Set("/moved", Script{.status = 302, .headers = {{"Location", "/here"}}});
	plain.Set("/here", Script{.body = "arrived"});
	HttpSession session = Opened();
	std::string body;
	HttpResult r = HttpGetToMemory(session, plain.Url16("/moved"), body, 100);
	ASSERT_TRUE(r.ok) << U8(r.error);
	EXPECT_EQ(r.status, 200);
	EXPECT_EQ(body, "arrived");

	FakeBucket secure(FakeBucket::Scheme::Https);
	secure.Set("/moved", Script{.status = 302, .headers = {{"Location", plain.Url("/here")}}});
	r = HttpGetToMemory(session, secure.Url16("/moved"), body, 100);
	EXPECT_FALSE(r.ok);
	EXPECT_TRUE(body.empty());
	EXPECT_EQ(plain.Requests().size(), 2u) << "the plain server was not asked again";
	EXPECT_EQ(r.error, u"the server sent the request on to an address this launcher does not follow");
	EXPECT_EQ(r.fault, HttpFault::Redirect);

	// Nor to a local file, nor round a loop.
	secure.Set("/file", Script{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
	secure.Set("/loop", Script{.status = 302, .headers = {{"Location", "/loop"}}});
	for (const char* path : {"/file", "/loop"})
	{
		r = HttpGetToMemory(session, secure.Url16(path), body, 100);
		EXPECT_FALSE(r.ok) << path;
		EXPECT_EQ(r.fault, HttpFault::Redirect) << path;
		EXPECT_TRUE(body.empty()) << path;
	}
}

TEST(HttpClient, AnAnswerThatIsNotHttpFailsTheRequest)
{
	RawServer raw("this is not HTTP at all\r\n\r\n");
	HttpSession session = Opened();
	std::string body;
	const HttpResult r = HttpGetToMemory(session, raw.Url16("/x"), body, 100);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.error.rfind(u"the request failed, Linux error ", 0), 0u) << U8(r.error);
	EXPECT_EQ(r.fault, HttpFault::Network);
}

TEST(HttpClient, DescribeFailureUsesTheLastSystemError)
{
	os::SetLastError(5);
	EXPECT_EQ(DescribeFailure(u"WinHttpConnect"), u"WinHttpConnect failed, Linux error 5");
	EXPECT_EQ(DescribeFailure(std::u16string(200, u'x')).size(), 127u);
}

} // namespace
} // namespace vdl
