#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// HTTP and TLS through the system's HTTP library, shaped after the steps the
// launcher's client takes: open a session, connect to a host, open a request,
// add headers, send, receive the answer's head, query its headers, read the
// body piece by piece. All calls block. A failing call sets the thread's last
// error (OsError.h) to an errno value: ETIMEDOUT for a time-out, ECONNREFUSED,
// EHOSTUNREACH for a name that does not resolve, EPROTO for a TLS failure,
// ECONNRESET for a connection that broke, EIO otherwise.
//
// Certificates are checked against the system's trust store; redirects are
// followed (never from https to http). Proxies follow the usual environment
// variables. Every request has a connection of its own and asks the server
// to close it after the answer ("Connection: close").
namespace vdl::os
{

struct HttpTimeouts
{
	int32_t resolveMs = 0;
	int32_t connectMs = 0;
	int32_t sendMs = 0;
	int32_t receiveMs = 0;
};

// The slowest a transfer may move once connected: fewer than `bytesPerSecond`
// on average over any `windowMs` (counting the answer's head, its body and
// what is sent) ends it like a time-out. 0 in either turns the floor off.
struct HttpFloorRate
{
	int32_t bytesPerSecond = 0;
	int32_t windowMs = 0;
};

// One session's settings and the state its requests share: the resolved
// names, the trusted certificates once read, and TLS sessions to resume.
// Connections are never reused: every request makes its own. The requests of
// one session run one at a time, on one thread.
class HttpSessionHandle
{
public:
	// A session with this user agent, or null when the library cannot start.
	static std::unique_ptr<HttpSessionHandle> Open(std::u16string_view userAgent);
	~HttpSessionHandle();
	HttpSessionHandle(const HttpSessionHandle&) = delete;
	HttpSessionHandle& operator=(const HttpSessionHandle&) = delete;

	void SetTimeouts(const HttpTimeouts& timeouts) { timeouts_ = timeouts; }
	const HttpTimeouts& timeouts() const { return timeouts_; }
	void SetFloorRate(const HttpFloorRate& floor) { floor_ = floor; }
	const HttpFloorRate& floorRate() const { return floor_; }
	const std::string& userAgent() const { return userAgent_; }

	// A flag that, once set, ends the requests started afterwards (and the
	// one running) within a pump step of about 50 ms, failing with
	// ECANCELED. It must outlive the session; null for none.
	void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }
	const std::atomic<bool>* cancelFlag() const { return cancel_; }

	struct Shared;
	Shared& shared() const { return *shared_; }

private:
	HttpSessionHandle();
	std::string userAgent_;
	HttpTimeouts timeouts_;
	HttpFloorRate floor_;
	const std::atomic<bool>* cancel_ = nullptr;
	std::unique_ptr<Shared> shared_;
};

// What made a request fail, as far as the player can be told.
enum class HttpFailure
{
	None,
	TimedOut,     // no byte moved for too long, too few over a window, or past the deadline
	NameNotFound, // the server's name does not resolve
	Refused,      // nobody took the connection
	Broken,       // the connection broke off
	Certificate,  // the server's certificate is not trusted (or not for this name)
	Secure,       // no secure connection could be made for another reason
	Redirect,     // a redirect to an address that is not followed (a scheme, a loop)
	Cancelled,    // the session's cancel flag was set
	Other,
};

// The names of the steps that a failure text names ("%s failed, ...").
inline constexpr const char16_t* kHttpConnectStep = u"connecting to the server";
inline constexpr const char16_t* kHttpOpenRequestStep = u"opening the request";
inline constexpr const char16_t* kHttpReadStep = u"reading the answer";

class HttpRequestHandle
{
public:
	HttpRequestHandle();
	~HttpRequestHandle();
	HttpRequestHandle(const HttpRequestHandle&) = delete;
	HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

	// Names the server: false (EINVAL) for a host that cannot be one. The
	// session must outlive the request.
	bool Connect(const HttpSessionHandle& session, std::u16string_view host, uint16_t port);

	// Bounds the whole request, from sending it to the end of the answer's
	// body, to this many milliseconds (0: no bound); passing it ends the
	// request like a time-out. Set before Send.
	void SetDeadline(int32_t milliseconds);

	// Prepares the request; `target` is the path and query as written.
	bool Open(std::u16string_view verb, std::u16string_view target, bool secure);

	// Adds one header line ("Name: value").
	bool AddHeader(std::u16string_view line);

	// Sends the request with the body (empty for none) and waits for the
	// answer's head.
	bool Send(std::string_view body);

	// Whether the last failure was that the server's name could not be found.
	bool NameNotFound() const;

	// What made the last Send or Read fail (None while none failed).
	HttpFailure Failure() const;

	// The server's name as given to Connect.
	std::u16string HostName() const;

	// The answer's status code, 0 when none arrived.
	int32_t Status() const { return status_; }

	// The value of the answer's first header of that name (case-insensitive),
	// without surrounding blanks; false when there is none.
	bool QueryHeader(std::string_view name, std::string& value) const;

	// Reads up to `capacity` bytes of the body; `got` is 0 at its end. A
	// connection that closes early ends the body; the caller compares lengths.
	bool Read(void* buffer, size_t capacity, size_t& got);

#ifdef VANDREL_LAUNCHER_TESTING
	// Trusts only the certificates in this PEM file, for
	// every request started afterwards. Test builds only.
	static void TrustTestCertificates(const std::string& pemPath);
#endif

	struct State;

private:
	std::unique_ptr<State> state_;
	int32_t status_ = 0;
};

} // namespace vdl::os
