#include "os/OsHttp.h"

#include "os/OsError.h"
#include "os/OsText.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace vdl::os
{
namespace
{

// Bytes of body held in memory before the transfer is paused until the
// caller reads them.
constexpr size_t kPendingLimit = 65536;

#ifdef VANDREL_LAUNCHER_TESTING
std::mutex gTrustLock;
std::string gTestCaFile;
#endif

int64_t NowMs()
{
	return std::chrono::duration_cast<std::chrono::milliseconds>(
	           std::chrono::steady_clock::now().time_since_epoch())
	    .count();
}

uint32_t ErrnoFor(CURLcode code, CURL* easy)
{
	long osErrno = 0;
	if (easy != nullptr)
	{
		curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
	}
	switch (code)
	{
	case CURLE_OPERATION_TIMEDOUT:
		return ETIMEDOUT;
	case CURLE_COULDNT_CONNECT:
		return osErrno != 0 ? static_cast<uint32_t>(osErrno) : ECONNREFUSED;
	case CURLE_COULDNT_RESOLVE_HOST:
	case CURLE_COULDNT_RESOLVE_PROXY:
		return EHOSTUNREACH;
	case CURLE_SSL_CONNECT_ERROR:
	case CURLE_PEER_FAILED_VERIFICATION:
	case CURLE_SSL_CERTPROBLEM:
	case CURLE_SSL_CIPHER:
	case CURLE_SSL_CACERT_BADFILE:
	case CURLE_SSL_ISSUER_ERROR:
	case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
	case CURLE_SSL_INVALIDCERTSTATUS:
	case CURLE_USE_SSL_FAILED:
	case CURLE_SSL_ENGINE_INITFAILED:
		return EPROTO;
	case CURLE_SEND_ERROR:
	case CURLE_RECV_ERROR:
	case CURLE_GOT_NOTHING:
		return osErrno != 0 ? static_cast<uint32_t>(osErrno) : ECONNRESET;
	default:
		return osErrno != 0 ? static_cast<uint32_t>(osErrno) : EIO;
	}
}

bool HostIsUsable(std::string_view host)
{
	if (host.empty() || host.size() > 255)
	{
		return false;
	}
	for (const char c : host)
	{
		const unsigned char u = static_cast<unsigned char>(c);
		if (u <= 0x20 || u == 0x7F || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@')
		{
			return false;
		}
	}
	return true;
}

bool IEquals(std::string_view a, std::string_view b)
{
	if (a.size() != b.size())
	{
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i)
	{
		char x = a[i];
		char y = b[i];
		if (x >= 'A' && x <= 'Z')
			x = static_cast<char>(x - 'A' + 'a');
		if (y >= 'A' && y <= 'Z')
			y = static_cast<char>(y - 'A' + 'a');
		if (x != y)
		{
			return false;
		}
	}
	return true;
}

std::string_view TrimOws(std::string_view s)
{
	while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
		s.remove_prefix(1);
	while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
		s.remove_suffix(1);
	return s;
}

} // namespace

struct HttpSessionHandle::Shared
{
	CURLM* multi = nullptr;
	CURLSH* share = nullptr;

	~Shared()
	{
		if (multi != nullptr)
		{
			curl_multi_cleanup(multi);
		}
		if (share != nullptr)
		{
			curl_share_cleanup(share);
		}
	}
};

HttpSessionHandle::HttpSessionHandle() : shared_(std::make_unique<Shared>()) {}

HttpSessionHandle::~HttpSessionHandle() = default;

struct HttpRequestHandle::State
{
	HttpTimeouts timeouts;
	HttpFloorRate floor;
	int32_t deadlineMs = 0;
	const std::atomic<bool>* cancel = nullptr;
	bool cancelled = false;
	HttpSessionHandle::Shared* session = nullptr;
	std::string userAgent;
	std::string host;
	uint16_t port = 0;
	bool secure = false;
	bool post = false;

	CURL* easy = nullptr;
	CURLM* multi = nullptr;
	curl_slist* headerList = nullptr;
	std::string body;
	bool added = false;

	// The answer as it arrives.
	int32_t status = 0;
	bool sawLocation = false;
	bool headDone = false;
	std::vector<std::pair<std::string, std::string>> headers;
	std::string pending;
	size_t pendingOffset = 0;
	bool paused = false;
	bool transferDone = false;
	CURLcode result = CURLE_OK;

	// Inactivity time-outs: curl bounds resolving and connecting; from the
	// connection on, a phase without any byte moving ends the transfer.
	bool connected = false;
	int64_t lastActivityMs = 0;
	curl_off_t lastDown = -1;
	curl_off_t lastUp = -1;
	bool uploadDone = false;
	bool timedOut = false;

	// The floor rate, judged over consecutive windows from the connection on.
	// What arrives while the caller is busy between reads waits in the
	// socket and counts when it is read, so a slow caller is not a slow peer.
	int64_t bytesReceived = 0; // head and body
	int64_t windowStartMs = 0;
	int64_t windowStartBytes = 0;

	int64_t BytesMoved() const { return bytesReceived + (lastUp > 0 ? static_cast<int64_t>(lastUp) : 0); }

	// The whole request's bound (0: none), from Send.
	int64_t deadlineAtMs = 0;

	~State()
	{
		if (multi != nullptr && easy != nullptr && added)
		{
			curl_multi_remove_handle(multi, easy);
		}
		if (easy != nullptr)
		{
			curl_easy_cleanup(easy);
		}
		curl_slist_free_all(headerList);
	}

	static size_t OnHeader(char* data, size_t size, size_t count, void* user)
	{
		State& s = *static_cast<State*>(user);
		const size_t n = size * count;
		std::string_view line(data, n);
		s.lastActivityMs = NowMs();
		s.bytesReceived += static_cast<int64_t>(n);
		if (line.substr(0, 5) == "HTTP/")
		{
			s.headers.clear();
			s.sawLocation = false;
			const size_t space = line.find(' ');
			int32_t status = 0;
			if (space != std::string_view::npos)
			{
				for (size_t i = space + 1; i < line.size() && i < space + 4; ++i)
				{
					if (line[i] < '0' || line[i] > '9')
					{
						status = 0;
						break;
					}
					status = status * 10 + (line[i] - '0');
				}
			}
			s.status = status;
		}
		else if (TrimOws(line).empty())
		{
			const bool redirect =
			    s.status == 301 || s.status == 302 || s.status == 303 || s.status == 307 || s.status == 308;
			// Interim answers (1xx) and redirects that will be followed are
			// not the answer.
			if (s.status >= 200 && !(redirect && s.sawLocation))
			{
				s.headDone = true;
			}
		}
		else
		{
			const size_t colon = line.find(':');
			if (colon != std::string_view::npos)
			{
				std::string name(TrimOws(line.substr(0, colon)));
				if (IEquals(name, "Location"))
				{
					s.sawLocation = true;
				}
				s.headers.emplace_back(std::move(name), std::string(TrimOws(line.substr(colon + 1))));
			}
		}
		return n;
	}

	static size_t OnBody(char* data, size_t size, size_t count, void* user)
	{
		State& s = *static_cast<State*>(user);
		const size_t n = size * count;
		s.headDone = true;
		s.lastActivityMs = NowMs();
		if (s.pending.size() - s.pendingOffset >= kPendingLimit)
		{
			s.paused = true;
			return CURL_WRITEFUNC_PAUSE;
		}
		s.bytesReceived += static_cast<int64_t>(n);
		if (s.pendingOffset > 0 && s.pendingOffset == s.pending.size())
		{
			s.pending.clear();
			s.pendingOffset = 0;
		}
		s.pending.append(data, n);
		return n;
	}

	static int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
	{
		State& s = *static_cast<State*>(user);
		if (down != s.lastDown || up != s.lastUp)
		{
			s.lastDown = down;
			s.lastUp = up;
			s.lastActivityMs = NowMs();
		}
		if (!s.uploadDone && up >= static_cast<curl_off_t>(s.body.size()))
		{
			s.uploadDone = true;
		}
		return 0;
	}

	// True when the request has run past its deadline, when a phase has gone
	// without any byte moving for longer than its time-out, or when the bytes
	// of a whole window fell short of the floor rate.
	bool Stalled()
	{
		const int64_t now = NowMs();
		if (deadlineAtMs > 0 && now > deadlineAtMs)
		{
			return true;
		}
		if (!connected)
		{
			curl_off_t connectUs = 0;
			curl_easy_getinfo(easy, secure ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T,
			                  &connectUs);
			if (connectUs <= 0)
			{
				return false;
			}
			connected = true;
			lastActivityMs = now;
			windowStartMs = now;
			windowStartBytes = BytesMoved();
		}
		if (floor.bytesPerSecond > 0 && floor.windowMs > 0 && now - windowStartMs >= floor.windowMs)
		{
			const int64_t moved = BytesMoved() - windowStartBytes;
			if (moved * 1000 < static_cast<int64_t>(floor.bytesPerSecond) * (now - windowStartMs))
			{
				return true;
			}
			windowStartMs = now;
			windowStartBytes = BytesMoved();
		}
		const int32_t limit = (!headDone && !uploadDone) ? timeouts.sendMs : timeouts.receiveMs;
		return limit > 0 && now - lastActivityMs > limit;
	}

	// Drives the transfer until `until` holds or the transfer ends.
	template <class Condition> void Pump(Condition until)
	{
		while (!until() && !transferDone)
		{
			int running = 0;
			curl_multi_perform(multi, &running);
			int queued = 0;
			while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
			{
				if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
				{
					transferDone = true;
					result = msg->data.result;
				}
			}
			if (until() || transferDone)
			{
				break;
			}
			if (cancel != nullptr && cancel->load())
			{
				cancelled = true;
				transferDone = true;
				result = CURLE_ABORTED_BY_CALLBACK;
				break;
			}
			if (Stalled())
			{
				timedOut = true;
				transferDone = true;
				result = CURLE_OPERATION_TIMEDOUT;
				break;
			}
			curl_multi_poll(multi, nullptr, 0, 50, nullptr);
		}
	}

	bool FailFromResult()
	{
		SetLastError(cancelled ? ECANCELED : timedOut ? ETIMEDOUT : ErrnoFor(result, easy));
		return false;
	}

	// A body cut short by the peer closing is an end, not a failure: the
	// caller knows how many bytes it expected.
	bool EndedCleanly() const { return !timedOut && (result == CURLE_OK || result == CURLE_PARTIAL_FILE); }
};

std::unique_ptr<HttpSessionHandle> HttpSessionHandle::Open(std::u16string_view userAgent)
{
	static std::once_flag once;
	static CURLcode initResult = CURLE_FAILED_INIT;
	std::call_once(once, [] { initResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
	if (initResult != CURLE_OK)
	{
		SetLastError(EIO);
		return nullptr;
	}
	auto session = std::unique_ptr<HttpSessionHandle>(new HttpSessionHandle());
	session->userAgent_ = ToUtf8(userAgent);
	Shared& shared = *session->shared_;
	shared.multi = curl_multi_init();
	shared.share = curl_share_init();
	if (shared.multi == nullptr || shared.share == nullptr ||
	    curl_share_setopt(shared.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK ||
	    curl_share_setopt(shared.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK)
	{
		SetLastError(ENOMEM);
		return nullptr;
	}
	return session;
}

HttpRequestHandle::HttpRequestHandle() : state_(std::make_unique<State>()) {}

HttpRequestHandle::~HttpRequestHandle() = default;

bool HttpRequestHandle::Connect(const HttpSessionHandle& session, std::u16string_view host, uint16_t port)
{
	std::string h;
	if (!Utf16ToUtf8(host, h) || !HostIsUsable(h) || port == 0)
	{
		SetLastError(EINVAL);
		return false;
	}
	state_->host = std::move(h);
	state_->port = port;
	state_->timeouts = session.timeouts();
	state_->floor = session.floorRate();
	state_->cancel = session.cancelFlag();
	state_->session = &session.shared();
	state_->userAgent = session.userAgent();
	return true;
}

void HttpRequestHandle::SetDeadline(int32_t milliseconds)
{
	state_->deadlineMs = milliseconds > 0 ? milliseconds : 0;
}

std::u16string HttpRequestHandle::HostName() const
{
	return FromUtf8(state_->host);
}

bool HttpRequestHandle::NameNotFound() const
{
	return Failure() == HttpFailure::NameNotFound;
}

HttpFailure HttpRequestHandle::Failure() const
{
	const State& s = *state_;
	if (s.cancelled)
	{
		return HttpFailure::Cancelled;
	}
	if (s.timedOut)
	{
		return HttpFailure::TimedOut;
	}
	if (!s.transferDone || s.EndedCleanly())
	{
		return HttpFailure::None;
	}
	switch (s.result)
	{
	case CURLE_OPERATION_TIMEDOUT:
		return HttpFailure::TimedOut;
	case CURLE_COULDNT_RESOLVE_HOST:
	case CURLE_COULDNT_RESOLVE_PROXY:
		return HttpFailure::NameNotFound;
	case CURLE_COULDNT_CONNECT:
		return HttpFailure::Refused;
	case CURLE_SEND_ERROR:
	case CURLE_RECV_ERROR:
	case CURLE_GOT_NOTHING:
		return HttpFailure::Broken;
	case CURLE_PEER_FAILED_VERIFICATION:
	case CURLE_SSL_CACERT_BADFILE:
	case CURLE_SSL_ISSUER_ERROR:
	case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
	case CURLE_SSL_INVALIDCERTSTATUS:
		return HttpFailure::Certificate;
	case CURLE_SSL_CONNECT_ERROR:
	case CURLE_SSL_CERTPROBLEM:
	case CURLE_SSL_CIPHER:
	case CURLE_USE_SSL_FAILED:
	case CURLE_SSL_ENGINE_INITFAILED:
		return HttpFailure::Secure;
	// Every request begins on http or https, so a scheme refused after an
	// answer that named another place is one a redirect led to.
	case CURLE_UNSUPPORTED_PROTOCOL:
		return s.sawLocation ? HttpFailure::Redirect : HttpFailure::Other;
	case CURLE_TOO_MANY_REDIRECTS:
		return HttpFailure::Redirect;
	case CURLE_ABORTED_BY_CALLBACK:
		return HttpFailure::Cancelled;
	default:
		return HttpFailure::Other;
	}
}

bool HttpRequestHandle::Open(std::u16string_view verb, std::u16string_view target, bool secure)
{
	State& s = *state_;
	std::string t;
	if (s.host.empty() || s.session == nullptr || !Utf16ToUtf8(target, t) ||
	    t.find_first_of(std::string("\r\n\0 ", 4)) != std::string::npos)
	{
		SetLastError(EINVAL);
		return false;
	}
	s.secure = secure;
	s.easy = curl_easy_init();
	s.multi = s.session->multi;
	if (s.easy == nullptr || s.multi == nullptr)
	{
		SetLastError(ENOMEM);
		return false;
	}
	const bool literal6 = s.host.find(':') != std::string::npos && s.host.front() != '[';
	std::string url = secure ? "https://" : "http://";
	url += literal6 ? "[" + s.host + "]" : s.host;
	url += ":" + std::to_string(s.port);
	if (t.empty() || t.front() != '/')
	{
		url += "/";
	}
	url += t;
	CURL* e = s.easy;
	curl_easy_setopt(e, CURLOPT_URL, url.c_str());
	curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
	curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
	curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
	curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
	curl_easy_setopt(e, CURLOPT_USERAGENT, s.userAgent.c_str());
	curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
	curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
	curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
	// Every request has a connection of its own; what the session keeps is
	// the names it resolved and the TLS sessions it may resume.
	curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
	curl_easy_setopt(e, CURLOPT_SHARE, s.session->share);
	curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(kPendingLimit));
	const long connectMs = static_cast<long>(s.timeouts.resolveMs) + s.timeouts.connectMs;
	if (s.timeouts.resolveMs > 0 && s.timeouts.connectMs > 0)
	{
		curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
	}
	curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &State::OnHeader);
	curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
	curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &State::OnBody);
	curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
	curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &State::OnProgress);
	curl_easy_setopt(e, CURLOPT_XFERINFODATA, &s);
	curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
#ifdef VANDREL_LAUNCHER_TESTING
	{
		std::lock_guard<std::mutex> lock(gTrustLock);
		if (!gTestCaFile.empty())
		{
			curl_easy_setopt(e, CURLOPT_CAINFO, gTestCaFile.c_str());
		}
	}
#endif
	if (verb == u"POST")
	{
		s.post = true;
		curl_easy_setopt(e, CURLOPT_POST, 1L);
	}
	else if (verb == u"GET")
	{
		curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
	}
	else
	{
		SetLastError(EINVAL);
		return false;
	}
	// The whole body goes at once; no interim answer is waited for.
	s.headerList = curl_slist_append(s.headerList, "Expect:");
	// No connection is used twice, so the server is told to close it after
	// its answer instead of keeping it for a next request that never comes.
	s.headerList = curl_slist_append(s.headerList, "Connection: close");
	return true;
}

bool HttpRequestHandle::AddHeader(std::u16string_view line)
{
	std::string l;
	if (state_->easy == nullptr || !Utf16ToUtf8(line, l) || l.find_first_of("\r\n") != std::string::npos)
	{
		SetLastError(EINVAL);
		return false;
	}
	curl_slist* grown = curl_slist_append(state_->headerList, l.c_str());
	if (grown == nullptr)
	{
		SetLastError(ENOMEM);
		return false;
	}
	state_->headerList = grown;
	return true;
}

bool HttpRequestHandle::Send(std::string_view body)
{
	State& s = *state_;
	if (s.easy == nullptr || s.added)
	{
		SetLastError(EINVAL);
		return false;
	}
	s.body.assign(body);
	if (!s.body.empty() || s.headerList != nullptr)
	{
		curl_easy_setopt(s.easy, CURLOPT_HTTPHEADER, s.headerList);
	}
	if (!s.body.empty())
	{
		curl_easy_setopt(s.easy, CURLOPT_POSTFIELDS, s.body.data());
		curl_easy_setopt(s.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
	}
	else
	{
		s.uploadDone = true;
		if (s.post)
		{
			curl_easy_setopt(s.easy, CURLOPT_POSTFIELDS, "");
			curl_easy_setopt(s.easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
		}
	}
	if (curl_multi_add_handle(s.multi, s.easy) != CURLM_OK)
	{
		SetLastError(EIO);
		return false;
	}
	s.added = true;
	s.lastActivityMs = NowMs();
	s.deadlineAtMs = s.deadlineMs > 0 ? s.lastActivityMs + s.deadlineMs : 0;
	s.Pump([&] { return s.headDone; });
	if (!s.headDone && !(s.transferDone && s.EndedCleanly() && s.status >= 200))
	{
		if (s.transferDone && s.EndedCleanly())
		{
			SetLastError(EIO);
			return false;
		}
		return s.FailFromResult();
	}
	status_ = s.status;
	return true;
}

bool HttpRequestHandle::QueryHeader(std::string_view name, std::string& value) const
{
	for (const auto& [key, v] : state_->headers)
	{
		if (IEquals(key, name))
		{
			value = v;
			return true;
		}
	}
	return false;
}

bool HttpRequestHandle::Read(void* buffer, size_t capacity, size_t& got)
{
	State& s = *state_;
	got = 0;
	if (!s.added)
	{
		SetLastError(EINVAL);
		return false;
	}
	for (;;)
	{
		const size_t available = s.pending.size() - s.pendingOffset;
		if (available > 0)
		{
			got = available < capacity ? available : capacity;
			std::memcpy(buffer, s.pending.data() + s.pendingOffset, got);
			s.pendingOffset += got;
			if (s.pendingOffset == s.pending.size())
			{
				s.pending.clear();
				s.pendingOffset = 0;
			}
			return true;
		}
		if (s.transferDone)
		{
			return s.EndedCleanly() ? true : s.FailFromResult();
		}
		if (s.paused)
		{
			s.paused = false;
			s.lastActivityMs = NowMs();
			curl_easy_pause(s.easy, CURLPAUSE_CONT);
		}
		s.Pump([&] { return s.pending.size() > s.pendingOffset || s.paused; });
	}
}

#ifdef VANDREL_LAUNCHER_TESTING
void HttpRequestHandle::TrustTestCertificates(const std::string& pemPath)
{
	std::lock_guard<std::mutex> lock(gTrustLock);
	gTestCaFile = pemPath;
}
#endif

} // namespace vdl::os
