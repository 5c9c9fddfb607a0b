#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib
{
class Server;
}

// A loopback stand-in for the release bucket (and the website and report
// sink): HTTP or HTTPS on 127.0.0.1 at a free port, answering each path from
// a script and recording every request.
namespace vdl::test
{

struct Script
{
	int status = 200;
	std::vector<std::pair<std::string, std::string>> headers{};
	std::string body{};
	// Serve the body as a file: a "Range: bytes=N-" request gets 206 with the
	// rest, or 416 when N is at or past the end. (Without this the server
	// library still cuts a ranged answer; a 200 to a range needs RawServer.)
	bool rangeAware = false;
	// Close the connection after this many body bytes, having announced the
	// whole length.
	int64_t dropAfter = -1;
	// Send the body in pieces of this many bytes (0: at once).
	size_t pieceBytes = 0;
	// Wait this long (milliseconds) after each piece: a trickle.
	int pieceIntervalMs = 0;
	// Hold the answer this long (milliseconds); released when the fake stops.
	int delayMs = 0;
	// Instead of the body, bytes without end until the client hangs up:
	// chunked, or announced with this Content-Length when above 0.
	bool endless = false;
	int64_t announcedBytes = 0;
	// Stop after this many body bytes until the test calls Release on the
	// path (or the fake stops); 0 holds the whole body back.
	int64_t holdAfterBytes = -1;
	// Runs on the server's thread when the request arrives, before it is
	// answered: what the test does to the client's machine meanwhile.
	std::function<void()> onRequest{};
};

struct RecordedRequest
{
	std::string method;
	std::string path;
	std::string body{};
	std::multimap<std::string, std::string> headers;
	std::string Header(const std::string& name) const;
};

class FakeBucket
{
public:
	enum class Scheme
	{
		Http,
		Https,
	};

	explicit FakeBucket(Scheme scheme = Scheme::Http);
	~FakeBucket();
	FakeBucket(const FakeBucket&) = delete;
	FakeBucket& operator=(const FakeBucket&) = delete;

	// Answers requests for `path` (without the query) with the script; a path
	// without a script gets 404.
	void Set(const std::string& path, Script script);

	// The absolute URL of a path on this fake.
	std::string Url(const std::string& path) const;
	std::u16string Url16(const std::string& path) const;
	int port() const { return port_; }

	std::vector<RecordedRequest> Requests() const;

	// Lets the answers for `path` go on past their holdAfterBytes.
	void Release(const std::string& path);

	// The PEM file of the certificate the HTTPS fake presents (made once per
	// test process, for 127.0.0.1, and removed when the process ends); the
	// launcher's test build is told to trust it.
	static std::string CertificateFile();

private:
	Scheme scheme_;
	std::unique_ptr<httplib::Server> server_;
	std::thread thread_;
	int port_ = 0;
	mutable std::mutex lock_;
	std::condition_variable stopping_;
	bool stopped_ = false;
	std::map<std::string, Script> scripts_;
	std::set<std::string> released_;
	std::vector<RecordedRequest> requests_;
};

// A loopback server that answers every connection with exactly the given
// bytes, for answers a well-behaved server library would not send (a
// malformed Content-Length, a body longer than announced).
class RawServer
{
public:
	explicit RawServer(std::string answer);
	~RawServer();
	RawServer(const RawServer&) = delete;
	RawServer& operator=(const RawServer&) = delete;

	std::u16string Url16(const std::string& path) const;
	// The request heads received so far.
	std::vector<std::string> Requests() const;

private:
	std::string answer_;
	int listener_ = -1;
	int port_ = 0;
	std::thread thread_;
	mutable std::mutex lock_;
	std::vector<std::string> requests_;
};

} // namespace vdl::test
