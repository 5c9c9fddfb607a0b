#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vdl::os
{
class HttpSessionHandle;
}

// The launcher's only network code: three blocking requests over one session.
// Nothing here retries, caches, keeps cookies or authenticates; every failure
// is a value (HttpResult) with a fixed English text that callers log.
namespace vdl
{

// Owns one session of the system's HTTP library; without one (never opened,
// or opening failed) every request fails with "no HTTP session". Move-only;
// never shared between threads.
class HttpSession
{
public:
	HttpSession();
	~HttpSession();
	HttpSession(HttpSession&&) noexcept;
	HttpSession& operator=(HttpSession&&) noexcept;

	// Opens with the time-outs of the update run, in milliseconds: resolve
	// 30000, connect 30000, send 60000, receive 30000; a document must arrive
	// whole within 60000. False when it failed.
	bool Open();

	// Opens with one time-out for all four phases; a document must arrive
	// whole within three of them.
	bool OpenWithTimeout(int32_t milliseconds);

	// Every session's transfers also end, like a time-out, when they move
	// less than 1 KiB a second over a window of 30 s.

	// Once the flag is set, the session's running request and any later one
	// fail within about 50 ms (ECANCELED). Set after opening; the flag must
	// outlive the session.
	void SetCancelFlag(const std::atomic<bool>* cancel);

	const os::HttpSessionHandle* handle() const { return handle_.get(); }
	int32_t documentDeadlineMs() const { return documentDeadlineMs_; }

private:
	bool OpenWith(int32_t resolve, int32_t connect, int32_t send, int32_t receive, int32_t documentDeadline);
	std::unique_ptr<os::HttpSessionHandle> handle_;
	int32_t documentDeadlineMs_ = 0;
};

struct ParsedUrl
{
	std::u16string host;
	std::u16string target; // path and everything after it, as written
	uint16_t port = 0;     // the URL's own, else the scheme's
	bool secure = false;   // https
};

// Failure texts name what happened in words where the system's error number
// says something a player can act on: a time-out, a refused or broken
// connection, a certificate that is not trusted, a refused redirect, a full
// or read-only disk; otherwise "<step> failed, Linux error <n>".

// Splits an absolute http or https URL. False for anything else: a relative
// reference, another scheme, a malformed authority, blanks or control
// characters. User name and password are never used.
bool ParseUrl(std::u16string_view url, ParsedUrl& out);

// What kind of failure a request met, for what the caller does next.
enum class HttpFault
{
	None,
	Network,     // no answer, a broken or stalled transfer, a server error (5xx): may pass
	NotTrusted,  // the server's certificate, or the secure connection, failed
	Redirect,    // the server sent the request on to an address that is not followed
	Answer,      // the answer breaks the rules of the request (a status, a size, a range)
	Local,       // a step on this machine's own file failed (localError says which)
	Cancelled,   // the caller asked the request to stop
	Unavailable, // no session, or an address this client cannot take
};

struct HttpResult
{
	bool ok = false;
	int32_t status = 0;   // the answer's status; 0 while none arrived
	std::u16string error; // empty when ok
	HttpFault fault = HttpFault::None;
	bool nameNotFound =
	    false; // the server's name did not resolve ("the server's name ... could not be found")
	// The system's error number when a step on this machine's own files
	// failed (opening, seeking in or writing the destination); 0 when the
	// failure was the network's or the server's. Asking again does not mend it.
	uint32_t localError = 0;
};

// Called after each piece written with (bytes on disk, expected total or -1);
// answering false stops the download with "cancelled".
using ProgressCallback = std::function<bool(int64_t onDisk, int64_t total)>;

// GET into memory: succeeds only on status 200 with a body of at most
// `byteCap` bytes that matches a numeric Content-Length. `body` is cleared
// first and holds the raw bytes when ok.
HttpResult HttpGetToMemory(const HttpSession& session, std::u16string_view url, std::string& body,
                           size_t byteCap);

// GET into a file, resuming a partial file with a Range request: 206 appends,
// 200 rewrites from the start, 416 to a range deletes the partial file. What
// arrived stays on disk after a failure (but 416) for the next attempt.
//
// With `maxBytes` (the file's whole size, when the caller knows it; -1 for
// none) the file never grows past it: a partial file already longer is
// discarded before asking, an answer that announces more (Content-Length or
// Content-Range) fails before a byte is written, and a body that runs past it
// is cut where the file would end and fails. A 206 whose range does not
// begin where the writing does fails as well.
HttpResult HttpGetToFile(const HttpSession& session, std::u16string_view url, std::u16string_view destination,
                         const ProgressCallback& progress, int64_t maxBytes = -1);

// POST of a JSON body (UTF-8 bytes); any 2xx status succeeds. The answer's
// body is read and dropped.
HttpResult HttpPostJson(const HttpSession& session, std::u16string_view url, std::string_view body);

// "<what> failed, <system> error <n>" with the thread's last OS error, at most
// 127 characters.
std::u16string DescribeFailure(std::u16string_view what);

} // namespace vdl
