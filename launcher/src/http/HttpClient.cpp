/*
 * Fetches documents into memory, downloads files that can be resumed and posts JSON, over an
 * HttpSession whose time-outs and floor rate are set as it opens. Each request goes through
 * Prepare, which parses the URL and opens the request, then SendAndReceive, which sends it and
 * takes the status; the answer is then read in pieces until a read gives zero bytes. Failures come
 * back as an HttpResult with a text and an HttpFault, which separates network trouble from the
 * server's refusal and from this machine's own disk. A session must be opened before its first
 * request.
 */
#include "HttpClient.h"

#include "DiskErrorWords.h"
#include "FormatText.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsHttp.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace vdl
{
namespace
{

constexpr size_t kReadPiece = 65536;
constexpr size_t kDrainPiece = 4096;

// A transfer that moves less than this over a whole window is treated like
// one that has stopped: a peer trickling bytes never trips an inactivity
// time-out, and would otherwise hold the run for as long as it likes.
constexpr int32_t kFloorBytesPerSecond = 1024;
// Together with the rate this asks for 30720 bytes in each window, 1024 a second for 30 seconds.
constexpr int32_t kFloorWindowMs = 30000;

// The longest a document (a GET to memory, a POST) may take as a whole in the
// update run's session, however it trickles in.
constexpr int32_t kDocumentDeadlineMs = 60000;

#ifdef VANDREL_LAUNCHER_TESTING
// A test build may shorten the windows so a test sees them pass; a player's
// launcher has no such setting.
int32_t TestSetting(const char* name, int32_t value)
{
	// Nine digits at most keep the sum within int32_t, as 999999999 fits and a tenth digit might
	// not. An unset, empty or non-numeric text leaves the built-in value.
	std::u16string text;
	if (os::GetEnvironment(name, text) && !text.empty() && text.size() < 10 &&
	    text.find_first_not_of(u"0123456789") == std::u16string::npos)
	{
		int32_t parsed = 0;
		for (const char16_t c : text)
		{
			parsed = parsed * 10 + (c - u'0');
		}
		return parsed;
	}
	return value;
}
#endif

int32_t FloorWindowMs()
{
#ifdef VANDREL_LAUNCHER_TESTING
	return TestSetting("VANDREL_TEST_FLOOR_WINDOW_MS", kFloorWindowMs);
#else
	return kFloorWindowMs;
#endif
}

int32_t DocumentDeadlineMs(int32_t value)
{
#ifdef VANDREL_LAUNCHER_TESTING
	return TestSetting("VANDREL_TEST_DOCUMENT_DEADLINE_MS", value);
#else
	return value;
#endif
}

bool IsAsciiDigit(char16_t c)
{
	return c >= u'0' && c <= u'9';
}

char16_t Lower(char16_t c)
{
	return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

struct RangeAnswer
{
	int64_t first = 0;
	int64_t last = 0;
	int64_t size = -1; // -1 when the answer says "*"
};

// Takes the leading digits off text and leaves the rest, so ReadContentRange can walk through its
// parts in turn. With no digit, or a number that might overflow, it gives false and text stays as
// it was.
bool ReadNumber(std::string_view& text, int64_t& value)
{
	size_t i = 0;
	value = 0;
	while (i < text.size() && text[i] >= '0' && text[i] <= '9')
	{
		// Checked before multiplying: a value up to 922337203685477579 can take any further digit,
		// and a larger one is refused even where a small digit would still fit.
		if (value > (INT64_MAX - 9) / 10)
		{
			return false;
		}
		value = value * 10 + (text[i] - '0');
		++i;
	}
	text.remove_prefix(i);
	return i > 0;
}

// "bytes <first>-<last>/<size or *>"; false for anything else, which is then
// not judged.
bool ReadContentRange(std::string_view text, RangeAnswer& out)
{
	// For example, bytes 100-499/500 gives first 100, last 499 and size 500; positions count from
	// 0 and last is included. After false, out may hold parts already read.
	constexpr std::string_view kUnit = "bytes ";
	if (text.substr(0, kUnit.size()) != kUnit)
	{
		return false;
	}
	text.remove_prefix(kUnit.size());
	if (!ReadNumber(text, out.first) || text.empty() || text.front() != '-')
	{
		return false;
	}
	text.remove_prefix(1);
	if (!ReadNumber(text, out.last) || text.empty() || text.front() != '/' || out.last < out.first)
	{
		return false;
	}
	text.remove_prefix(1);
	if (text == "*")
	{
		out.size = -1;
		return true;
	}
	return ReadNumber(text, out.size) && text.empty();
}

HttpResult Failed(HttpResult r, std::u16string error, HttpFault fault)
{
	r.ok = false;
	r.error = std::move(error);
	r.fault = fault;
	return r;
}

// An answer whose status is not what the request takes: a server error may
// pass, anything else is what the server means.
HttpResult FailedStatus(HttpResult r, std::u16string error)
{
	const HttpFault fault = r.status >= 500 ? HttpFault::Network : HttpFault::Answer;
	return Failed(std::move(r), std::move(error), fault);
}

// A failure of this machine's own file: the step and what went wrong in
// words where there are some, else the system's error number.
HttpResult FailedHere(HttpResult r, std::u16string_view step)
{
	const uint32_t error = os::LastError();
	r.localError = error;
	const std::u16string words = DiskErrorWords(error);
	return Failed(std::move(r),
	              words.empty() ? DescribeFailure(step) : FormatText(u"%s failed: %s", step, words),
	              HttpFault::Local);
}

// A failure of the transfer itself, in words where they say what happened.
HttpResult FailedTransfer(HttpResult r, const os::HttpRequestHandle& request, std::u16string_view step,
                          bool answerBegun)
{
	// answerBegun is false when sending failed and true in the reading loops; it changes only the
	// wording, not the fault.
	switch (request.Failure())
	{
	case os::HttpFailure::TimedOut:
		return Failed(std::move(r),
		              answerBegun ? u"the answer stopped coming, or came too slowly"
		                          : u"the server did not answer in time",
		              HttpFault::Network);
	case os::HttpFailure::NameNotFound:
		r.nameNotFound = true;
		return Failed(std::move(r),
		              FormatText(u"the server's name %s could not be found", request.HostName()),
		              HttpFault::Network);
	case os::HttpFailure::Refused:
		return Failed(std::move(r), u"the server refused the connection", HttpFault::Network);
	case os::HttpFailure::Broken:
		return Failed(std::move(r),
		              answerBegun ? u"the connection broke off during the answer"
		                          : u"the connection broke off",
		              HttpFault::Network);
	case os::HttpFailure::Certificate:
		return Failed(std::move(r), u"the server's certificate is not trusted", HttpFault::NotTrusted);
	case os::HttpFailure::Secure:
		return Failed(std::move(r), u"no secure connection could be made with the server",
		              HttpFault::NotTrusted);
	case os::HttpFailure::Redirect:
		return Failed(std::move(r),
		              u"the server sent the request on to an address this launcher does not follow",
		              HttpFault::Redirect);
	case os::HttpFailure::Cancelled:
		return Failed(std::move(r), u"cancelled", HttpFault::Cancelled);
	case os::HttpFailure::None:
	case os::HttpFailure::Other:
		break;
	}
	return Failed(std::move(r), DescribeFailure(step), HttpFault::Network);
}

// The steps every request shares up to an opened request.
bool Prepare(const HttpSession& session, std::u16string_view url, std::u16string_view verb,
             os::HttpRequestHandle& request, HttpResult& result)
{
	// Set ahead of the checks so that each early return carries it; only a fully opened request
	// clears it.
	result.fault = HttpFault::Unavailable;
	if (session.handle() == nullptr)
	{
		result.error = u"no HTTP session";
		return false;
	}
	ParsedUrl parsed;
	if (!ParseUrl(url, parsed))
	{
		result.error = u"that is not a URL this can parse";
		return false;
	}
	if (!request.Connect(*session.handle(), parsed.host, parsed.port))
	{
		result.error = DescribeFailure(os::kHttpConnectStep);
		return false;
	}
	if (!request.Open(verb, parsed.target, parsed.secure))
	{
		result.error = DescribeFailure(os::kHttpOpenRequestStep);
		return false;
	}
	result.fault = HttpFault::None;
	return true;
}

bool SendAndReceive(os::HttpRequestHandle& request, std::string_view body, HttpResult& result)
{
	if (!request.Send(body))
	{
		result = FailedTransfer(std::move(result), request, u"the request", false);
		return false;
	}
	result.status = request.Status();
	return true;
}

} // namespace

HttpSession::HttpSession() = default;
HttpSession::~HttpSession() = default;
HttpSession::HttpSession(HttpSession&&) noexcept = default;
HttpSession& HttpSession::operator=(HttpSession&&) noexcept = default;

bool HttpSession::Open()
{
	return OpenWith(30000, 30000, 60000, 30000, kDocumentDeadlineMs);
}

bool HttpSession::OpenWithTimeout(int32_t milliseconds)
{
	// A whole document gets three times the limit of one step: 5000 ms a step gives 15000 ms.
	return OpenWith(milliseconds, milliseconds, milliseconds, milliseconds, 3 * milliseconds);
}

void HttpSession::SetCancelFlag(const std::atomic<bool>* cancel)
{
	// Without a handle the flag is dropped silently, so open the session first. Opening it again
	// makes a new handle, which needs the flag set again.
	if (handle_)
	{
		handle_->SetCancelFlag(cancel);
	}
}

bool HttpSession::OpenWith(int32_t resolve, int32_t connect, int32_t send, int32_t receive,
                           int32_t documentDeadline)
{
	handle_ = os::HttpSessionHandle::Open(u"VandrelLauncher/1.0");
	if (!handle_)
	{
		return false;
	}
	handle_->SetTimeouts(os::HttpTimeouts{resolve, connect, send, receive});
	handle_->SetFloorRate(os::HttpFloorRate{kFloorBytesPerSecond, FloorWindowMs()});
	documentDeadlineMs_ = DocumentDeadlineMs(documentDeadline);
	return true;
}

// Splits an http or https URL into host, port, target and a secure flag. out is written only at
// the end, so a refused URL leaves it untouched. The port defaults to 443 or 80 by scheme, and the
// target is empty when nothing follows the host.
bool ParseUrl(std::u16string_view url, ParsedUrl& out)
{
	for (const char16_t c : url)
	{
		if (c <= 0x20 || c == 0x7F)
		{
			return false;
		}
	}
	const size_t sep = url.find(u"://");
	if (sep == std::u16string_view::npos)
	{
		return false;
	}
	std::u16string scheme;
	for (const char16_t c : url.substr(0, sep))
	{
		scheme.push_back(Lower(c));
	}
	bool secure = false;
	if (scheme == u"https")
	{
		secure = true;
	}
	else if (scheme != u"http")
	{
		return false;
	}
	const std::u16string_view rest = url.substr(sep + 3);
	// The host part ends at the first slash, question mark or hash, so a colon or @ further on
	// belongs to the target and is not taken for a port or user.
	const size_t end = rest.find_first_of(u"/?#");
	std::u16string_view authority = rest.substr(0, end);
	const std::u16string_view target =
	    end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end);
	// What stands before the last @ is user information and is dropped; cutting at an earlier @
	// would leave the rest of it in the host.
	const size_t at = authority.rfind(u'@');
	if (at != std::u16string_view::npos)
	{
		authority = authority.substr(at + 1);
	}
	std::u16string_view host = authority;
	std::u16string_view portText;
	// An IPv6 address holds colons itself, so it comes in brackets: [::1]:8080 gives host ::1 and
	// port 8080. Only a colon with a port may follow the bracket.
	if (!authority.empty() && authority.front() == u'[')
	{
		const size_t close = authority.find(u']');
		if (close == std::u16string_view::npos)
		{
			return false;
		}
		host = authority.substr(1, close - 1);
		const std::u16string_view after = authority.substr(close + 1);
		if (!after.empty())
		{
			if (after.front() != u':')
			{
				return false;
			}
			portText = after.substr(1);
			if (portText.empty())
			{
				return false;
			}
		}
	}
	else
	{
		const size_t colon = authority.find(u':');
		if (colon != std::u16string_view::npos)
		{
			host = authority.substr(0, colon);
			portText = authority.substr(colon + 1);
			if (portText.empty())
			{
				return false;
			}
		}
	}
	if (host.empty())
	{
		return false;
	}
	uint32_t port = secure ? 443 : 80;
	if (!portText.empty())
	{
		// Five digits cannot overflow the sum, as 99999 is the largest; the range check after the
		// loop refuses 0 and anything above 65535.
		if (portText.size() > 5)
		{
			return false;
		}
		port = 0;
		for (const char16_t c : portText)
		{
			if (!IsAsciiDigit(c))
			{
				return false;
			}
			port = port * 10 + static_cast<uint32_t>(c - u'0');
		}
		if (port == 0 || port > 65535)
		{
			return false;
		}
	}
	out.host.assign(host);
	out.target.assign(target);
	out.port = static_cast<uint16_t>(port);
	out.secure = secure;
	return true;
}

// Gives a whole document or none: body is emptied first and again when reading fails, so it holds
// content only on success. A document of exactly byteCap bytes is still accepted.
HttpResult HttpGetToMemory(const HttpSession& session, std::u16string_view url, std::string& body,
                           size_t byteCap)
{
	body.clear();
	HttpResult result;
	os::HttpRequestHandle request;
	if (!Prepare(session, url, u"GET", request, result))
	{
		return result;
	}
	request.SetDeadline(session.documentDeadlineMs());
	if (!SendAndReceive(request, {}, result))
	{
		return result;
	}
	if (result.status != 200)
	{
		return FailedStatus(result, u"the server answered with a status other than 200");
	}
	// Without a plain decimal length this stays -1 and the size check at the end is skipped.
	// strtoll holds a number too large for it at INT64_MAX, which then fails that check.
	int64_t expected = -1;
	std::string length;
	if (request.QueryHeader("Content-Length", length) && !length.empty() && length.size() < 64 &&
	    length.find_first_not_of("0123456789") == std::string::npos)
	{
		expected = std::strtoll(length.c_str(), nullptr, 10);
	}
	std::vector<char> piece(kReadPiece);
	for (;;)
	{
		size_t got = 0;
		if (!request.Read(piece.data(), piece.size(), got))
		{
			body.clear();
			return FailedTransfer(result, request, os::kHttpReadStep, true);
		}
		if (got == 0)
		{
			break;
		}
		if (body.size() + got > byteCap)
		{
			body.clear();
			return Failed(result, u"the document is larger than this reader accepts", HttpFault::Answer);
		}
		body.append(piece.data(), got);
	}
	// The end of the reads alone does not prove the document whole: 1000 bytes announced and 800
	// received is a failure.
	if (expected >= 0 && static_cast<uint64_t>(expected) != body.size())
	{
		body.clear();
		return Failed(result, u"the connection closed before the whole document arrived", HttpFault::Network);
	}
	result.ok = true;
	return result;
}

// Downloads into destination, continuing a partial file found there: its length becomes the Range
// offset. What arrived before a failed transfer stays for the next call, and the content is not
// checked against a digest here. A negative maxBytes means no limit. No deadline is set for the
// whole, so a large file may take its time while it keeps above the session's floor rate.
HttpResult HttpGetToFile(const HttpSession& session, std::u16string_view url, std::u16string_view destination,
                         const ProgressCallback& progress, int64_t maxBytes)
{
	HttpResult result;
	int64_t offset = 0;
	os::PathInfo info;
	if (os::QueryPath(destination, info) && !info.isFolder)
	{
		offset = info.size;
		if (info.isLink || info.names > 1)
		{
			// Not a partial file of ours: its content lies elsewhere too. The
			// name is let go and the file fetched afresh under a new one.
			os::DeleteFile(destination);
			offset = 0;
		}
	}
	if (maxBytes >= 0 && offset > maxBytes)
	{
		// Longer than the whole file can be, so it is no beginning of it.
		os::DeleteFile(destination);
		offset = 0;
	}
	os::HttpRequestHandle request;
	if (!Prepare(session, url, u"GET", request, result))
	{
		return result;
	}
	if (offset > 0 && !request.AddHeader(FormatText(u"Range: bytes=%lld-", offset)))
	{
		return Failed(result, DescribeFailure(u"the request"), HttpFault::Unavailable);
	}
	if (!SendAndReceive(request, {}, result))
	{
		return result;
	}
	// Appending needs both a range asked for and a 206. A 200 carries the file from its first
	// byte, so the old part is replaced; adding to it would corrupt the file.
	bool append = false;
	if (result.status == 206 && offset > 0)
	{
		append = true;
	}
	else if (result.status == 416 && offset > 0)
	{
		// The server has nothing from that offset on, so resuming would fail each time; without
		// the file the next call starts from zero.
		os::DeleteFile(destination);
		return Failed(result,
		              u"the partial file on disk is from a different release; it has been discarded, so "
		              u"run the launcher again",
		              HttpFault::Answer);
	}
	else if (result.status != 200 && result.status != 206)
	{
		return FailedStatus(result, u"the server answered with a status other than 200 or 206");
	}
	int64_t total = -1;
	std::string length;
	if (request.QueryHeader("Content-Length", length) && length.size() < 64)
	{
		total = std::strtoll(length.c_str(), nullptr, 10);
		// A resumed answer's length counts only the remaining bytes, so it is held against the
		// room left: with maxBytes 1000 and 400 on disk, 600 passes and 601 is refused.
		if (maxBytes >= 0 && total > maxBytes - (append ? offset : 0))
		{
			return Failed(
			    result,
			    FormatText(u"the server announced more than the %lld bytes this file may have", maxBytes),
			    HttpFault::Answer);
		}
		// Made into the whole file's length, to match onDisk, which also counts the old part: 400
		// on disk and 600 to come give 1000.
		if (append && total > 0)
		{
			total += offset;
		}
	}
	std::string range;
	RangeAnswer answered;
	if (result.status == 206 && request.QueryHeader("Content-Range", range) &&
	    ReadContentRange(range, answered))
	{
		// Bytes of another place in the file would be written where they do
		// not belong; a range past the file's end is more than it may have.
		if (answered.first != (append ? offset : 0))
		{
			return Failed(result, u"the server answered with another part of the file than was asked for",
			              HttpFault::Answer);
		}
		// last counts from 0, so a file of 1000 bytes ends at 999 and a last of 1000 is one too
		// many. An unknown size, -1, passes.
		if (maxBytes >= 0 && (answered.last >= maxBytes || answered.size > maxBytes))
		{
			return Failed(
			    result,
			    FormatText(u"the server announced more than the %lld bytes this file may have", maxBytes),
			    HttpFault::Answer);
		}
	}
	// Opened only after the status, length and range were judged, so an answer refused by those
	// checks leaves the partial file's content alone.
	os::File file;
	if (!file.Open(destination, append ? os::OpenMode::WriteOpenAlways : os::OpenMode::WriteCreateAlways))
	{
		return FailedHere(result, u"opening the destination file");
	}
	if (append && !file.Seek(offset))
	{
		return FailedHere(result, u"seeking to the end of a partial file");
	}
	int64_t onDisk = append ? offset : 0;
	std::vector<char> piece(kReadPiece);
	for (;;)
	{
		size_t got = 0;
		if (!request.Read(piece.data(), piece.size(), got))
		{
			return FailedTransfer(result, request, os::kHttpReadStep, true);
		}
		if (got == 0)
		{
			break;
		}
		// What fits is kept, like any piece that arrived; the rest is never
		// written and the transfer ends here.
		const bool tooMuch = maxBytes >= 0 && static_cast<int64_t>(got) > maxBytes - onDisk;
		if (tooMuch)
		{
			// With maxBytes 1000, 990 on disk and 30 arriving, 10 are written and the transfer
			// then fails. If the file is already full, got becomes 0 and the write is skipped.
			got = static_cast<size_t>(maxBytes - onDisk);
		}
		size_t written = 0;
		if (got > 0 && (!file.Write(piece.data(), got, written) || written != got))
		{
			return FailedHere(result, u"writing to the destination file");
		}
		onDisk += static_cast<int64_t>(got);
		if (tooMuch)
		{
			return Failed(
			    result, FormatText(u"the server sent more than the %lld bytes this file may have", maxBytes),
			    HttpFault::Answer);
		}
		// Called after the write, so it reports what has been written; total is -1 while unknown.
		// A false answer ends the transfer but keeps the file for resuming.
		if (progress && !progress(onDisk, total))
		{
			return Failed(result, u"cancelled", HttpFault::Cancelled);
		}
	}
	if (total != -1 && onDisk < total)
	{
		return Failed(result,
		              FormatText(u"the connection closed after %lld of %lld bytes; the part already fetched "
		                         u"has been kept",
		                         onDisk, total),
		              HttpFault::Network);
	}
	result.ok = true;
	return result;
}

HttpResult HttpPostJson(const HttpSession& session, std::u16string_view url, std::string_view body)
{
	HttpResult result;
	os::HttpRequestHandle request;
	if (!Prepare(session, url, u"POST", request, result))
	{
		return result;
	}
	request.SetDeadline(session.documentDeadlineMs());
	if (!request.AddHeader(u"Content-Type: application/json"))
	{
		return Failed(result, DescribeFailure(u"the request"), HttpFault::Unavailable);
	}
	if (!SendAndReceive(request, body, result))
	{
		return result;
	}
	// The answer's content is read and thrown away. A failed read only ends the loop, since the
	// status already taken decides the result.
	char drain[kDrainPiece];
	for (;;)
	{
		size_t got = 0;
		if (!request.Read(drain, sizeof drain, got) || got == 0)
		{
			break;
		}
	}
	if (result.status < 200 || result.status > 299)
	{
		return FailedStatus(result, u"the server answered with a status other than 2xx");
	}
	result.ok = true;
	return result;
}

// Reads the system's last error itself, so call it before anything else can change that. The text
// is cut to 127 characters.
std::u16string DescribeFailure(std::u16string_view what)
{
	std::u16string text = FormatText(u"%s failed, %s error %lu", what, os::SystemName(),
	                                 static_cast<uint32_t>(os::LastError()));
	if (text.size() > 127)
	{
		text.resize(127);
	}
	return text;
}

} // namespace vdl
