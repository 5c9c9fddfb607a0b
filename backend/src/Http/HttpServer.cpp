/*
 * Serves HTTP/1.1 on the loopback address, plain or over TLS, by putting one epoll loop and a pool
 * of worker threads in front of the httplib library. The thread in Run accepts connections, reads
 * each request whole and refuses bad heads. It then passes the connection through ToAnswer to a
 * worker, which lets the library answer from memory and returns it through Answered with a write
 * to Wake. QueueMutex guards what the threads share; the connection map, deadlines and counters
 * belong to the loop. Listen must succeed before Run, and Run must have returned before the server
 * is destroyed.
 */
#include "HttpServer.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace VandrelBackend
{
namespace
{
using FSteady = std::chrono::steady_clock;
using FInstant = FSteady::time_point;

// Turns a wait in seconds, fractions included, into a point on the steady clock, so setting the
// system's time neither shortens nor stretches a deadline. After(0.25) is a quarter of a second
// from now.
FInstant After(double Seconds)
{
	return FSteady::now() +
	       std::chrono::duration_cast<FSteady::duration>(std::chrono::duration<double>(Seconds));
}

// A refused request's connection is closed once its answer is out, after a
// short wait that lets the client read the answer before the close: closing
// over unread bytes resets the connection, and a reset can take the answer
// with it. What arrives meanwhile is thrown away, up to a bound.
constexpr double LingerSeconds = 2.0;
constexpr size_t LingerBytes = 1024 * 1024;
constexpr size_t ReadChunk = 16 * 1024;

// The epoll tags that are not connections. Connection ids count up from 2 and are not reused, so
// an event still queued for a closed connection matches nothing, even if its descriptor number has
// gone to a new one.
constexpr uint64_t ListenerId = 0;
constexpr uint64_t WakeId = 1;

struct FReasonPhrase
{
	int Status;
	const char* Phrase;
};
constexpr FReasonPhrase ReasonPhrases[] = {
    {400, "Bad Request"},           {404, "Not Found"},
    {405, "Method Not Allowed"},    {408, "Request Timeout"},
    {411, "Length Required"},       {413, "Payload Too Large"},
    {429, "Too Many Requests"},     {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"}, {503, "Service Unavailable"},
};

const char* ReasonPhrase(int Status)
{
	for (const FReasonPhrase& Row : ReasonPhrases)
	{
		if (Row.Status == Status)
		{
			return Row.Phrase;
		}
	}
	// Clients go by the number, so a status without a row still makes a usable status line.
	return "Refused";
}

// The library's handling of one request, reached from outside its own
// listener: the loop hands it a stream of one whole request's bytes.
class FRunner final : public httplib::Server
{
public:
	// process_request is open to derived classes, hence the subclass. bLast has the library
	// announce the close in its answer; bOutClosed comes back true when the library itself wants
	// the connection closed.
	bool Answer(httplib::Stream& Stream, bool bLast, bool& bOutClosed)
	{
		static const std::function<void(httplib::Request&)> NoSetup;
		return process_request(Stream, bLast, bOutClosed, NoSetup);
	}
};

// Where a connection stands, which decides what an event or a passed deadline means for it. The
// usual round is Idle, Head, Body, Answering and back to Idle; Refusing and Lingering end in a
// close.
enum class EPhase
{
	// TLS only: the handshake.
	Handshake,
	// Waiting for the first byte of a request.
	Idle,
	Head,
	Body,
	// With a worker (or waiting for one): not the loop's to touch.
	Answering,
	// Writing a refusal of the server's own, then lingering before the close.
	Refusing,
	Lingering,
};

// What one try at a socket came to. Under TLS a read may have to wait for the socket to be
// writable and a write for it to be readable, so the direction to wait in comes from here, not
// from the call that was made.
enum class EIo
{
	Progress,
	WouldRead,
	WouldWrite,
	Closed,
};

// One client's socket and what is known of it. It has one owner at a time, the loop's map, a queue
// or a worker, and moves between them as a unique_ptr, so its fields need no lock of their own.
struct FConnection
{
	uint64_t Id = 0;
	int Fd = -1;
	SSL* Tls = nullptr;
	std::string PeerAddress;
	int PeerPort = 0;
	std::string LocalAddress;
	int LocalPort = 0;

	EPhase Phase = EPhase::Idle;
	// Since when it has waited without a request answered: who goes first when
	// a newcomer needs its place.
	FInstant Waiting;
	// Kept beside the entry in Deadlines because SetDeadline needs the exact instant to find and
	// erase it.
	FInstant Deadline;
	bool bHasDeadline = false;
	bool bWatched = false;
	uint32_t Events = 0;

	// Read and not yet handed over (a pipelined next request stays here).
	std::string In;
	FRequestHead Head;
	// The head's declared body, counted against the bound on bodies being read.
	uint64_t HeldBodyBytes = 0;
	size_t Answered = 0;
	// The request a worker answers, and its verdict.
	std::string Request;
	bool bClose = false;
	// A refusal being written, and what was thrown away while lingering.
	std::string Out;
	// Where the next write resumes when the socket took only part of Out.
	size_t OutSent = 0;
	size_t Discarded = 0;

	// The TLS state goes before the descriptor it works on. SSL_set_fd does not make the SSL
	// object close the descriptor, so both are released here.
	~FConnection()
	{
		if (Tls != nullptr)
		{
			SSL_free(Tls);
		}
		if (Fd >= 0)
		{
			close(Fd);
		}
	}

	// Reads what is there without waiting, at most Most bytes, onto In.
	EIo ReadSome(size_t Most)
	{
		char Buffer[ReadChunk];
		// Most must be above zero: recv asked for no bytes returns 0, which would be taken for a
		// close.
		const size_t Want = std::min(sizeof(Buffer), Most);
		if (Tls != nullptr)
		{
			const int Got = SSL_read(Tls, Buffer, static_cast<int>(Want));
			if (Got > 0)
			{
				In.append(Buffer, static_cast<size_t>(Got));
				return EIo::Progress;
			}
			return TlsWait(Got);
		}
		const ssize_t Got = recv(Fd, Buffer, Want, 0);
		if (Got > 0)
		{
			In.append(Buffer, static_cast<size_t>(Got));
			return EIo::Progress;
		}
		// An interrupted call counts as nothing to read yet: epoll is level-triggered here and
		// reports the socket again if bytes are waiting.
		if (Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
		{
			return EIo::WouldRead;
		}
		return EIo::Closed;
	}

	// Writes what it can without waiting; Sent grows by what went out.
	EIo WriteSome(const char* Data, size_t Size, size_t& Sent)
	{
		// Sent belongs to the caller and survives a wait, so a later call goes on where this one
		// stopped. If 4 of 10 bytes went out, Sent is 4 and the next call offers the last 6.
		while (Sent < Size)
		{
			const size_t Left = std::min(Size - Sent, static_cast<size_t>(INT_MAX));
			if (Tls != nullptr)
			{
				const int Put = SSL_write(Tls, Data + Sent, static_cast<int>(Left));
				if (Put <= 0)
				{
					return TlsWait(Put);
				}
				Sent += static_cast<size_t>(Put);
				continue;
			}
			// MSG_NOSIGNAL turns a write to a closed connection into an error result; without it
			// SIGPIPE would by default end the process.
			const ssize_t Put = send(Fd, Data + Sent, Left, MSG_NOSIGNAL);
			if (Put < 0 && errno == EINTR)
			{
				continue;
			}
			if (Put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
			{
				return EIo::WouldWrite;
			}
			// A plain connection reset by ResetConnection ends up here: the socket now under this
			// descriptor is unconnected, the send fails, and the worker marks the connection to be
			// closed.
			if (Put <= 0)
			{
				return EIo::Closed;
			}
			Sent += static_cast<size_t>(Put);
		}
		return EIo::Progress;
	}

	// Writes the whole of it, waiting for the socket up to By.
	bool WriteAll(const char* Data, size_t Size, FInstant By)
	{
		// For workers, which may block; the loop uses WriteSome and goes back to epoll. By bounds
		// the whole write, not each wait in it.
		size_t Sent = 0;
		while (true)
		{
			const EIo Result = WriteSome(Data, Size, Sent);
			if (Result == EIo::Progress)
			{
				return true;
			}
			if (Result == EIo::Closed || !WaitFor(Result, By))
			{
				return false;
			}
		}
	}

	bool WaitFor(EIo Wait, FInstant By) const
	{
		while (true)
		{
			// Whole milliseconds are cut down here and one is added for poll, so 4.6 ms left polls
			// for up to 5. Less than one millisecond left counts as over.
			const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(By - FSteady::now());
			if (Left.count() <= 0)
			{
				return false;
			}
			pollfd Poll{Fd, static_cast<short>(Wait == EIo::WouldRead ? POLLIN : POLLOUT), 0};
			const int Ready =
			    poll(&Poll, 1, static_cast<int>(std::min<long long>(Left.count() + 1, INT_MAX)));
			// An error or a hang-up also makes poll return above zero; the write that follows
			// finds out which it was.
			if (Ready > 0)
			{
				return true;
			}
			if (Ready < 0 && errno != EINTR)
			{
				return false;
			}
		}
	}

	// Has to follow the failed SSL call directly and on the same thread, since SSL_get_error also
	// looks at that thread's error queue.
	EIo TlsWait(int Result)
	{
		switch (SSL_get_error(Tls, Result))
		{
		case SSL_ERROR_WANT_READ:
			return EIo::WouldRead;
		case SSL_ERROR_WANT_WRITE:
			return EIo::WouldWrite;
		default:
			// The queue is shared by the connections this thread serves. An error left in it could
			// make the next SSL_get_error report a failure that belongs to another connection.
			ERR_clear_error();
			return EIo::Closed;
		}
	}
};

// One whole request's bytes for the library to read, and the connection its
// answer is written to (gathered, so that the status line, the headers and a
// small body leave together).
class FConnectionStream final : public httplib::Stream
{
public:
	// The answer is written whole within WriteSeconds of its first byte (a
	// handler's own wait, a delay fault's say, is not the client's).
	FConnectionStream(FConnection& InConnection, double InWriteSeconds)
	    : Connection(InConnection), WriteSeconds(InWriteSeconds)
	{
	}

	// The whole request is in memory, so a read does not wait.
	bool is_readable() const override { return true; }
	bool is_writable() const override { return !bFailed; }
	ssize_t read(char* Ptr, size_t Size) override
	{
		// ReadAt does not pass the size, so the subtraction cannot wrap; at the end Count is 0,
		// which the library takes as the end of the stream.
		const size_t Count = std::min(Size, Connection.Request.size() - ReadAt);
		Connection.Request.copy(Ptr, Count, ReadAt);
		ReadAt += Count;
		return static_cast<ssize_t>(Count);
	}
	ssize_t write(const char* Ptr, size_t Size) override
	{
		if (bFailed)
		{
			return -1;
		}
		if (!WriteBy)
		{
			WriteBy = After(WriteSeconds);
		}
		Pending.append(Ptr, Size);
		// An answer produced piece by piece goes out whenever 64 KiB have gathered, so it does not
		// pile up in memory. What is left waits for the Flush in Work.
		if (Pending.size() >= 64 * 1024 && !Flush())
		{
			return -1;
		}
		return static_cast<ssize_t>(Size);
	}
	// The library copies these into the request, and ResetConnection compares them with what
	// getpeername and getsockname report to find this connection's descriptor.
	void get_remote_ip_and_port(std::string& Ip, int& Port) const override
	{
		Ip = Connection.PeerAddress;
		Port = Connection.PeerPort;
	}
	void get_local_ip_and_port(std::string& Ip, int& Port) const override
	{
		Ip = Connection.LocalAddress;
		Port = Connection.LocalPort;
	}
	socket_t socket() const override { return Connection.Fd; }

	bool Flush()
	{
		if (!bFailed && !Pending.empty())
		{
			// WriteBy is set by now: only write fills Pending, and it sets the deadline first.
			bFailed = !Connection.WriteAll(Pending.data(), Pending.size(), *WriteBy);
			Pending.clear();
		}
		return !bFailed;
	}

private:
	FConnection& Connection;
	double WriteSeconds;
	std::optional<FInstant> WriteBy;
	size_t ReadAt = 0;
	std::string Pending;
	bool bFailed = false;
};

// The same for a request answered from memory: the answer is kept.
class FMemoryStream final : public httplib::Stream
{
public:
	// Holds a view, so the request's bytes must outlive the stream.
	explicit FMemoryStream(std::string_view InRequest) : Request(InRequest) {}

	bool is_readable() const override { return true; }
	bool is_writable() const override { return true; }
	ssize_t read(char* Ptr, size_t Size) override
	{
		const size_t Count = std::min(Size, Request.size() - ReadAt);
		Request.copy(Ptr, Count, ReadAt);
		ReadAt += Count;
		return static_cast<ssize_t>(Count);
	}
	ssize_t write(const char* Ptr, size_t Size) override
	{
		Written.append(Ptr, Size);
		return static_cast<ssize_t>(Size);
	}
	void get_remote_ip_and_port(std::string& Ip, int& Port) const override
	{
		Ip = "127.0.0.1";
		Port = 1;
	}
	void get_local_ip_and_port(std::string& Ip, int& Port) const override
	{
		Ip = "127.0.0.1";
		Port = 2;
	}
	socket_t socket() const override { return -1; }

	std::string Written;

private:
	std::string_view Request;
	size_t ReadAt = 0;
};

// Gives one end of the connection as text and number. On failure, or for a family other than IPv4,
// both outputs keep what they held, which for a new connection is an empty address and port 0.
void Describe(int Fd, bool bPeer, std::string& Address, int& Port)
{
	sockaddr_in Where{};
	socklen_t Size = sizeof(Where);
	const int Result = bPeer ? getpeername(Fd, reinterpret_cast<sockaddr*>(&Where), &Size)
	                         : getsockname(Fd, reinterpret_cast<sockaddr*>(&Where), &Size);
	char Text[INET_ADDRSTRLEN] = {};
	if (Result == 0 && Where.sin_family == AF_INET && inet_ntop(AF_INET, &Where.sin_addr, Text, sizeof(Text)))
	{
		Address = Text;
		Port = ntohs(Where.sin_port);
	}
}
} // namespace

// Builds the answer by hand, because a refusal does not pass through the library. The connection
// is always announced as closing, which is what Refuse goes on to do.
std::string RefusalBytes(const FAnswer& Answer)
{
	std::string Out =
	    "HTTP/1.1 " + std::to_string(Answer.Status) + " " + ReasonPhrase(Answer.Status) + "\r\n";
	Out += "Content-Type: " + Answer.ContentType + "\r\n";
	Out += "Content-Length: " + std::to_string(Answer.Body.size()) + "\r\n";
	for (const auto& [Name, Value] : Answer.Headers)
	{
		Out += Name + ": " + Value + "\r\n";
	}
	Out += "Connection: close\r\n\r\n";
	Out += Answer.Body;
	return Out;
}

// The methods run on Run's thread, except Work, which the workers run, and RefusalOfHead, which
// needs no state.
struct FHttpServer::FImpl
{
	FHttpLimits Limits;
	FHttpHooks Hooks;
	FRunner Runner;
	SSL_CTX* TlsContext = nullptr;

	// Minus one until Listen opens them. The destructor closes what was opened, also after a
	// Listen that failed half way.
	int Listener = -1;
	int Poller = -1;
	int Wake = -1;
	std::atomic<bool> bStopping{false};
	bool bListenerPaused = false;

	// The loop's own, touched by its thread alone.
	std::map<uint64_t, std::unique_ptr<FConnection>> Connections;
	// Ordered by time, so the next to expire comes first; the id keeps entries apart when two
	// connections share an instant. An entry's connection is always in Connections, because
	// HandOver and Close clear the deadline before taking it out.
	std::set<std::pair<FInstant, uint64_t>> Deadlines;
	uint64_t NextId = WakeId + 1;
	// Every connection held, the loop's and the workers'.
	size_t Held = 0;
	// Counts declared body sizes, not bytes received. Room is taken when a head is accepted and
	// given back after the answer, so it cannot run out half way through a body.
	uint64_t BodyBytesHeld = 0;

	// Handed to the workers and back.
	std::mutex QueueMutex;
	std::condition_variable QueueReady;
	std::deque<std::unique_ptr<FConnection>> ToAnswer;
	std::deque<std::unique_ptr<FConnection>> Answered;
	bool bDraining = false;
	std::vector<std::thread> Workers;

	FImpl(FHttpLimits InLimits, FHttpHooks InHooks) : Limits(InLimits), Hooks(std::move(InHooks)) {}

	~FImpl()
	{
		for (const int Fd : {Listener, Poller, Wake})
		{
			if (Fd >= 0)
			{
				close(Fd);
			}
		}
		if (TlsContext != nullptr)
		{
			SSL_CTX_free(TlsContext);
		}
	}

	// What the server answers itself for a head it cannot take.
	static std::optional<FAnswer> RefusalOfHead(const FRequestHead& Head, const FHttpLimits& Limits)
	{
		switch (Head.State)
		{
		case EHeadState::Malformed:
			return FAnswer::Sentence(400, "this is not an HTTP/1.1 request head");
		case EHeadState::TooLarge:
			return FAnswer::Sentence(431, "a request head is at most " + std::to_string(Limits.MaxHeadBytes) +
			                                  " bytes here");
		case EHeadState::LengthRequired:
			return FAnswer::Sentence(411,
			                         "a body is sent here with a Content-Length, not a Transfer-Encoding");
		// An incomplete head is not refused either, so callers check for it before they come here.
		case EHeadState::Incomplete:
		case EHeadState::Complete:
			break;
		}
		return std::nullopt;
	}

	// Registers without edge triggering, so a socket with unread bytes is reported again on the
	// next wait. The event carries the id and not a pointer, because the connection may be gone
	// when the event is handled.
	void Watch(FConnection& Connection, uint32_t Events)
	{
		epoll_event Event{};
		Event.events = Events;
		Event.data.u64 = Connection.Id;
		if (!Connection.bWatched)
		{
			epoll_ctl(Poller, EPOLL_CTL_ADD, Connection.Fd, &Event);
			Connection.bWatched = true;
		}
		else if (Connection.Events != Events)
		{
			epoll_ctl(Poller, EPOLL_CTL_MOD, Connection.Fd, &Event);
		}
		Connection.Events = Events;
	}

	void Unwatch(FConnection& Connection)
	{
		if (Connection.bWatched)
		{
			epoll_ctl(Poller, EPOLL_CTL_DEL, Connection.Fd, nullptr);
			Connection.bWatched = false;
		}
	}

	// Keeps the connection's copy and the set in step: the old entry is erased under its old
	// instant before a new one is written. An empty When leaves no deadline.
	void SetDeadline(FConnection& Connection, std::optional<FInstant> When)
	{
		if (Connection.bHasDeadline)
		{
			Deadlines.erase({Connection.Deadline, Connection.Id});
		}
		Connection.bHasDeadline = When.has_value();
		if (When)
		{
			Connection.Deadline = *When;
			Deadlines.insert({*When, Connection.Id});
		}
	}

	// Zeroing the share makes a second call give back nothing, which TakeBack relies on when it
	// releases and then closes.
	void ReleaseBody(FConnection& Connection)
	{
		BodyBytesHeld -= Connection.HeldBodyBytes;
		Connection.HeldBodyBytes = 0;
	}

	// Destroys the connection, so a caller's reference to it is dead afterwards. An id that is not
	// in the map is ignored.
	void Close(uint64_t Id)
	{
		const auto Found = Connections.find(Id);
		if (Found == Connections.end())
		{
			return;
		}
		FConnection& Connection = *Found->second;
		SetDeadline(Connection, std::nullopt);
		Unwatch(Connection);
		ReleaseBody(Connection);
		if (Connection.Tls != nullptr && Connection.Phase != EPhase::Handshake)
		{
			SSL_shutdown(Connection.Tls);
			ERR_clear_error();
		}
		Connections.erase(Found);
		--Held;
		// Comes after the erase, which closed a descriptor: now Accept has one to use again.
		if (bListenerPaused)
		{
			bListenerPaused = false;
			epoll_event Event{};
			Event.events = EPOLLIN;
			Event.data.u64 = ListenerId;
			epoll_ctl(Poller, EPOLL_CTL_ADD, Listener, &Event);
		}
	}

	// Makes room for one more: the connection that has waited longest without a
	// request answered goes (one already refused first). False when every
	// connection is being answered.
	bool Displace()
	{
		FConnection* Chosen = nullptr;
		for (const auto& [Id, Connection] : Connections)
		{
			const bool bDone =
			    Connection->Phase == EPhase::Refusing || Connection->Phase == EPhase::Lingering;
			if (Connection->Phase == EPhase::Answering)
			{
				continue;
			}
			if (bDone)
			{
				Chosen = Connection.get();
				break;
			}
			// Waiting is not renewed by partial reads. A connection that came 30 seconds ago and
			// is still sending its first request goes before one whose last answer was 5 seconds
			// ago.
			if (Chosen == nullptr || Connection->Waiting < Chosen->Waiting)
			{
				Chosen = Connection.get();
			}
		}
		// Connections with a worker have left the map, so nothing chosen means there is nothing
		// the loop may close.
		if (Chosen == nullptr)
		{
			return false;
		}
		Close(Chosen->Id);
		return true;
	}

	void Accept()
	{
		while (true)
		{
			sockaddr_in Peer{};
			socklen_t Size = sizeof(Peer);
			const int Fd =
			    accept4(Listener, reinterpret_cast<sockaddr*>(&Peer), &Size, SOCK_NONBLOCK | SOCK_CLOEXEC);
			if (Fd < 0)
			{
				if (errno == EINTR || errno == ECONNABORTED)
				{
					continue;
				}
				// The process or the system is out of descriptors. If Displace frees one, accept4
				// is tried again below.
				if ((errno == EMFILE || errno == ENFILE) && !Displace())
				{
					// Nothing can go: wait for a connection to close.
					epoll_ctl(Poller, EPOLL_CTL_DEL, Listener, nullptr);
					// The listener would stay readable and wake the loop without pause, so it
					// leaves the epoll set until Close puts it back.
					bListenerPaused = true;
					return;
				}
				if (errno == EMFILE || errno == ENFILE)
				{
					continue;
				}
				return;
			}
			// With a limit of 100 and 100 held, the newcomer takes the place Displace frees. When
			// none can go, the newcomer itself is closed without an answer.
			if (Held >= Limits.MaxConnections && !Displace())
			{
				close(Fd);
				continue;
			}
			auto Connection = std::make_unique<FConnection>();
			Connection->Id = NextId++;
			Connection->Fd = Fd;
			const int On = 1;
			// Sends small writes at once; otherwise the tail of an answer could wait for the
			// client to acknowledge what came before.
			setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &On, sizeof(On));
			Describe(Fd, true, Connection->PeerAddress, Connection->PeerPort);
			Describe(Fd, false, Connection->LocalAddress, Connection->LocalPort);
			Connection->Waiting = FSteady::now();
			FConnection& Added = *Connection;
			Connections.emplace(Added.Id, std::move(Connection));
			++Held;
			if (TlsContext != nullptr)
			{
				Added.Tls = SSL_new(TlsContext);
				if (Added.Tls == nullptr || SSL_set_fd(Added.Tls, Fd) != 1)
				{
					Close(Added.Id);
					continue;
				}
				SSL_set_accept_state(Added.Tls);
				Added.Phase = EPhase::Handshake;
				// One deadline for the whole handshake: later rounds do not renew it.
				SetDeadline(Added, After(Limits.ReadSeconds));
				// When this returns, the connection may be closed or with a worker, so Added is
				// not touched again.
				Handshake(Added);
				continue;
			}
			Added.Phase = EPhase::Idle;
			SetDeadline(Added, After(Limits.IdleSeconds));
			Watch(Added, EPOLLIN);
		}
	}

	void Handshake(FConnection& Connection)
	{
		const int Result = SSL_do_handshake(Connection.Tls);
		if (Result == 1)
		{
			Connection.Phase = EPhase::Idle;
			SetDeadline(Connection, After(Limits.IdleSeconds));
			Watch(Connection, EPOLLIN);
			// The first request may have arrived together with the end of the handshake and be
			// buffered inside OpenSSL, where epoll does not see it.
			Read(Connection);
			return;
		}
		const EIo Wait = Connection.TlsWait(Result);
		if (Wait == EIo::Closed)
		{
			Close(Connection.Id);
			return;
		}
		Watch(Connection, Wait == EIo::WouldRead ? EPOLLIN : EPOLLOUT);
	}

	// Reads what there is and moves the request on as far as it goes.
	void Read(FConnection& Connection)
	{
		// Advance may close the connection or give it to a worker, and then the reference must not
		// be used. The id is copied for that reason, and the checks below ask the map before they
		// look at the phase.
		const uint64_t Id = Connection.Id;
		while (Connections.count(Id) != 0 &&
		       (Connection.Phase == EPhase::Idle || Connection.Phase == EPhase::Head ||
		        Connection.Phase == EPhase::Body))
		{
			const size_t Need = Connection.Phase == EPhase::Body
			                        ? static_cast<size_t>(Connection.Head.RequestBytes())
			                        : Limits.MaxHeadBytes;
			// Enough is in hand already, so the step is taken without a read; a read of zero bytes
			// would look like a close.
			if (Connection.In.size() >= Need)
			{
				Advance(Connection);
				continue;
			}
			const EIo Result = Connection.ReadSome(Need - Connection.In.size());
			if (Result == EIo::Closed)
			{
				Close(Id);
				return;
			}
			Advance(Connection);
			if (Result != EIo::Progress)
			{
				if (Connections.count(Id) != 0 && Connection.Phase != EPhase::Answering &&
				    Connection.Phase != EPhase::Refusing && Connection.Phase != EPhase::Lingering)
				{
					Watch(Connection, Result == EIo::WouldWrite ? EPOLLOUT : EPOLLIN);
				}
				return;
			}
		}
	}

	// The next step the bytes in hand allow.
	void Advance(FConnection& Connection)
	{
		if (Connection.Phase == EPhase::Idle)
		{
			// Read also comes here when nothing has arrived, and that must not start the clock on
			// a head.
			if (Connection.In.empty())
			{
				return;
			}
			Connection.Phase = EPhase::Head;
			// Runs from the first byte and is not renewed by later ones, so a head sent one byte
			// at a time still runs out of time.
			SetDeadline(Connection, After(Limits.ReadSeconds));
		}
		if (Connection.Phase == EPhase::Head)
		{
			const FRequestHead Head = ReadRequestHead(Connection.In, Limits.MaxHeadBytes);
			if (Head.State == EHeadState::Incomplete)
			{
				return;
			}
			if (std::optional<FAnswer> Refusal = RefusalOfHead(Head, Limits))
			{
				Refuse(Connection, Head, *Refusal, true);
				return;
			}
			// Judged on the head alone, before room is set aside or the body is asked for, so a
			// refused upload is not read first.
			if (std::optional<FAnswer> Judged = Hooks.JudgeHead(Head))
			{
				Refuse(Connection, Head, *Judged, false);
				return;
			}
			// Compared by subtraction so that a huge declared length cannot overflow a sum; this
			// check keeps BodyBytesHeld within the limit, so the difference does not wrap. With a
			// limit of 100 and 70 held, a body of 30 is taken and one of 31 gets the 503.
			if (Head.BodyBytes > Limits.MaxBufferedBodyBytes - BodyBytesHeld)
			{
				Refuse(Connection, Head,
				       FAnswer::Sentence(503, "too many request bodies are being read at once here")
				           .WithHeader("Retry-After", "1"),
				       true);
				return;
			}
			Connection.Head = Head;
			Connection.HeldBodyBytes = Head.BodyBytes;
			BodyBytesHeld += Head.BodyBytes;
			Connection.Phase = EPhase::Body;
			SetDeadline(Connection, After(Limits.ReadSeconds));
			// Such a client holds its body back until it is told to go on. If the whole request is
			// here already, the line is left out.
			if (Head.bExpectsContinue && Connection.In.size() < Head.RequestBytes())
			{
				static const std::string Continue = "HTTP/1.1 100 Continue\r\n\r\n";
				size_t Sent = 0;
				// Nothing remembers a half-sent interim answer, so a connection that cannot take
				// it whole at once is closed.
				if (Connection.WriteSome(Continue.data(), Continue.size(), Sent) != EIo::Progress)
				{
					Close(Connection.Id);
					return;
				}
			}
		}
		// Not an else of the step above: a request without a body, or with its body in hand, goes
		// from head to worker in one call.
		if (Connection.Phase == EPhase::Body && Connection.In.size() >= Connection.Head.RequestBytes())
		{
			HandOver(Connection);
		}
	}

	// bOwn marks the server's own refusals, which are reported through the Refused hook; an answer
	// from JudgeHead is not. The connection may be closed when this returns.
	void Refuse(FConnection& Connection, const FRequestHead& Head, const FAnswer& Answer, bool bOwn)
	{
		if (bOwn && Hooks.Refused)
		{
			Hooks.Refused(Head, Answer);
		}
		ReleaseBody(Connection);
		// Pipelined bytes go too: nothing that follows a refused request is answered.
		Connection.In.clear();
		Connection.Out = RefusalBytes(Answer);
		Connection.OutSent = 0;
		Connection.Phase = EPhase::Refusing;
		// Covers the writing and the lingering together, as WriteRefusal does not renew it.
		SetDeadline(Connection, After(LingerSeconds));
		WriteRefusal(Connection);
	}

	void WriteRefusal(FConnection& Connection)
	{
		const EIo Result =
		    Connection.WriteSome(Connection.Out.data(), Connection.Out.size(), Connection.OutSent);
		if (Result == EIo::Closed)
		{
			Close(Connection.Id);
			return;
		}
		if (Result != EIo::Progress)
		{
			Watch(Connection, Result == EIo::WouldRead ? EPOLLIN : EPOLLOUT);
			return;
		}
		if (Connection.Tls != nullptr)
		{
			SSL_shutdown(Connection.Tls);
			ERR_clear_error();
		}
		else
		{
			// Ends only the sending side: the client sees the end of the answer while Linger goes
			// on reading.
			shutdown(Connection.Fd, SHUT_WR);
		}
		Connection.Phase = EPhase::Lingering;
		Watch(Connection, EPOLLIN);
		Linger(Connection);
	}

	void Linger(FConnection& Connection)
	{
		while (true)
		{
			Connection.In.clear();
			const EIo Result = Connection.ReadSome(ReadChunk);
			Connection.Discarded += Connection.In.size();
			// The bound has to be passed, not just reached: 64 full chunks of 16 KiB make exactly
			// 1 MiB and the connection stays, and the next byte closes it.
			if (Result == EIo::Closed || Connection.Discarded > LingerBytes)
			{
				Close(Connection.Id);
				return;
			}
			if (Result != EIo::Progress)
			{
				Connection.In.clear();
				return;
			}
		}
	}

	void HandOver(FConnection& Connection)
	{
		// Built before the erase, which drops this request's bytes and keeps any that follow for
		// the next round.
		Connection.Request = RequestForLibrary(Connection.In, Connection.Head);
		Connection.In.erase(0, static_cast<size_t>(Connection.Head.RequestBytes()));
		Connection.Phase = EPhase::Answering;
		// The loop lets go before a worker can start: a deadline left behind would make Expire
		// look for a connection the map no longer has, and a watched socket would go on waking the
		// loop.
		SetDeadline(Connection, std::nullopt);
		Unwatch(Connection);
		const auto Found = Connections.find(Connection.Id);
		std::unique_ptr<FConnection> Owned = std::move(Found->second);
		Connections.erase(Found);
		{
			std::lock_guard Lock(QueueMutex);
			// From here on a worker may own the connection, so it is not used again in this
			// method.
			ToAnswer.push_back(std::move(Owned));
		}
		QueueReady.notify_one();
	}

	void Work()
	{
		while (true)
		{
			std::unique_ptr<FConnection> Connection;
			{
				std::unique_lock Lock(QueueMutex);
				QueueReady.wait(Lock, [this] { return !ToAnswer.empty() || bDraining; });
				// A worker leaves only when the queue is empty, so requests queued before the
				// shutdown are still answered.
				if (ToAnswer.empty())
				{
					return;
				}
				Connection = std::move(ToAnswer.front());
				ToAnswer.pop_front();
			}
			// With a limit of 100, the 100th request is answered with bLast set and the connection
			// closes after it.
			const bool bLast = ++Connection->Answered >= Limits.RequestsPerConnection;
			bool bClosed = false;
			FConnectionStream Stream(*Connection, Limits.WriteSeconds);
			const bool bAnswered = Runner.Answer(Stream, bLast, bClosed);
			// Sends what is still gathered, and has to come before the push below, after which the
			// connection is the loop's again.
			const bool bWritten = Stream.Flush();
			Connection->bClose = !bAnswered || !bWritten || bClosed || bLast;
			Connection->Request = std::string();
			{
				std::lock_guard Lock(QueueMutex);
				Answered.push_back(std::move(Connection));
			}
			// Written after the push, so the loop finds the connection when it wakes.
			const uint64_t One = 1;
			[[maybe_unused]] const ssize_t Written = write(Wake, &One, sizeof(One));
		}
	}

	// Connections back from the workers: closed, or waiting for their next request.
	void TakeBack()
	{
		uint64_t Count = 0;
		// The counter is emptied before the queue is taken. In the other order, a connection
		// pushed in between would have its wake-up swallowed and lie there until the next one.
		// Three writes read back as one count of 3, and one swap takes all three connections.
		[[maybe_unused]] const ssize_t Drained = read(Wake, &Count, sizeof(Count));
		std::deque<std::unique_ptr<FConnection>> Back;
		{
			std::lock_guard Lock(QueueMutex);
			Back.swap(Answered);
		}
		for (std::unique_ptr<FConnection>& Owned : Back)
		{
			FConnection& Connection = *Owned;
			// Back in the map first, because Close finds connections there. The body's share is
			// released here and not by the worker, since the counter has no lock.
			Connections.emplace(Connection.Id, std::move(Owned));
			ReleaseBody(Connection);
			if (Connection.bClose)
			{
				Close(Connection.Id);
				continue;
			}
			Connection.Phase = EPhase::Idle;
			Connection.Waiting = FSteady::now();
			SetDeadline(Connection, After(Limits.IdleSeconds));
			Watch(Connection, EPOLLIN);
			// A pipelined request may be in hand already (or, over TLS, read and
			// waiting inside the library where no event tells of it).
			Read(Connection);
		}
	}

	void Expire()
	{
		const FInstant Now = FSteady::now();
		while (!Deadlines.empty() && Deadlines.begin()->first <= Now)
		{
			const uint64_t Id = Deadlines.begin()->second;
			FConnection& Connection = *Connections.at(Id);
			// Takes the entry out of the set, so the loop moves on whatever happens to the
			// connection next.
			SetDeadline(Connection, std::nullopt);
			if (Connection.Phase == EPhase::Head || Connection.Phase == EPhase::Body)
			{
				FRequestHead Head = Connection.Phase == EPhase::Body
				                        ? Connection.Head
				                        : ReadRequestHead(Connection.In, Limits.MaxHeadBytes);
				Refuse(Connection, Head,
				       FAnswer::Sentence(408, std::string("this request's ") +
				                                  (Connection.Phase == EPhase::Body ? "body" : "head") +
				                                  " did not arrive within " +
				                                  std::to_string(static_cast<int>(Limits.ReadSeconds)) +
				                                  " seconds"),
				       true);
				// Its linger has a deadline of its own.
				continue;
			}
			// In the other phases there is no request to answer: none has begun, or its refusal
			// has had its time.
			Close(Id);
		}
	}

	void OnEvent(uint64_t Id)
	{
		const auto Found = Connections.find(Id);
		if (Found == Connections.end())
		{
			// Closed earlier in the same batch of events, by Displace for instance.
			return;
		}
		FConnection& Connection = *Found->second;
		switch (Connection.Phase)
		{
		case EPhase::Handshake:
			Handshake(Connection);
			break;
		case EPhase::Idle:
		case EPhase::Head:
		case EPhase::Body:
			Read(Connection);
			break;
		case EPhase::Refusing:
			WriteRefusal(Connection);
			break;
		case EPhase::Lingering:
			Linger(Connection);
			break;
		case EPhase::Answering:
			break;
		}
	}

	// One millisecond is added because the cast cuts fractions: 3.7 ms left waits 4, so the loop
	// does not wake just too early. A deadline already past gives 0, and no wait is longer than a
	// second.
	int WaitMs() const
	{
		if (Deadlines.empty())
		{
			return 1000;
		}
		const auto Left =
		    std::chrono::duration_cast<std::chrono::milliseconds>(Deadlines.begin()->first - FSteady::now());
		return static_cast<int>(std::clamp<long long>(Left.count() + 1, 0, 1000));
	}
};

FHttpServer::FHttpServer(FHttpLimits Limits, FHttpHooks Hooks)
    : Impl(std::make_unique<FImpl>(Limits, std::move(Hooks)))
{
	// The loop has bounded every body before the library reads it; the library's
	// own keep-alive words say what the loop does.
	Impl->Runner.set_payload_max_length(Limits.MaxBufferedBodyBytes);
	// Whole seconds only: 7.5 is given to the library as 7.
	Impl->Runner.set_keep_alive_timeout(static_cast<time_t>(Limits.IdleSeconds));
	Impl->Runner.set_keep_alive_max_count(Limits.RequestsPerConnection);
}

FHttpServer::~FHttpServer()
{
	Stop();
}

// To be called before Run, since Accept starts a handshake on new connections once the context is
// set. When false comes back, no context has been installed.
bool FHttpServer::UseTls(const std::string& CertFile, const std::string& KeyFile)
{
	SSL_CTX* Context = SSL_CTX_new(TLS_server_method());
	if (Context == nullptr)
	{
		return false;
	}
	SSL_CTX_set_min_proto_version(Context, TLS1_2_VERSION);
	SSL_CTX_set_options(Context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
	// Partial writes let SSL_write report progress record by record, which WriteSome adds to Sent.
	// The second mode allows a retry from a buffer at another address.
	SSL_CTX_set_mode(Context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
	if (SSL_CTX_use_certificate_chain_file(Context, CertFile.c_str()) != 1 ||
	    SSL_CTX_use_PrivateKey_file(Context, KeyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
	    SSL_CTX_check_private_key(Context) != 1)
	{
		ERR_clear_error();
		SSL_CTX_free(Context);
		return false;
	}
	Impl->TlsContext = Context;
	return true;
}

httplib::Server& FHttpServer::Handlers()
{
	return Impl->Runner;
}

// Returns the port actually bound, read back with getsockname, so Port 0 lets the system choose
// one and the caller still learns it. Any failure gives -1.
int FHttpServer::Listen(int Port)
{
	Impl->Listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	Impl->Poller = epoll_create1(EPOLL_CLOEXEC);
	Impl->Wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
	if (Impl->Listener < 0 || Impl->Poller < 0 || Impl->Wake < 0)
	{
		return -1;
	}
	const int On = 1;
	// Lets a restarted server bind its port while old connections on it are still in TIME_WAIT.
	setsockopt(Impl->Listener, SOL_SOCKET, SO_REUSEADDR, &On, sizeof(On));
	sockaddr_in Where{};
	Where.sin_family = AF_INET;
	Where.sin_port = htons(static_cast<uint16_t>(Port));
	Where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t Size = sizeof(Where);
	if (bind(Impl->Listener, reinterpret_cast<sockaddr*>(&Where), sizeof(Where)) != 0 ||
	    listen(Impl->Listener, SOMAXCONN) != 0 ||
	    getsockname(Impl->Listener, reinterpret_cast<sockaddr*>(&Where), &Size) != 0)
	{
		return -1;
	}
	epoll_event Event{};
	Event.events = EPOLLIN;
	Event.data.u64 = ListenerId;
	epoll_ctl(Impl->Poller, EPOLL_CTL_ADD, Impl->Listener, &Event);
	Event.data.u64 = WakeId;
	epoll_ctl(Impl->Poller, EPOLL_CTL_ADD, Impl->Wake, &Event);
	return ntohs(Where.sin_port);
}

void FHttpServer::Run()
{
	FImpl& Server = *Impl;
	for (size_t Index = 0; Index < Server.Limits.Workers; ++Index)
	{
		Server.Workers.emplace_back([&Server] { Server.Work(); });
	}
	std::vector<epoll_event> Events(256);
	while (!Server.bStopping.load())
	{
		// An interrupted wait gives -1, which skips the events and carries on with the deadlines.
		const int Count =
		    epoll_wait(Server.Poller, Events.data(), static_cast<int>(Events.size()), Server.WaitMs());
		for (int Index = 0; Index < Count && !Server.bStopping.load(); ++Index)
		{
			const uint64_t Id = Events[static_cast<size_t>(Index)].data.u64;
			if (Id == ListenerId)
			{
				Server.Accept();
			}
			else if (Id == WakeId)
			{
				Server.TakeBack();
			}
			else
			{
				Server.OnEvent(Id);
			}
		}
		// Runs after the events, so bytes that were already waiting are read before their deadline
		// is judged.
		Server.Expire();
	}
	// What is still being read is not in hand: closed. What was read whole is
	// answered first.
	while (!Server.Connections.empty())
	{
		Server.Close(Server.Connections.begin()->first);
	}
	{
		std::lock_guard Lock(Server.QueueMutex);
		// Set under the lock, so a worker cannot check the flag, miss the change and then sleep
		// through the notification.
		Server.bDraining = true;
	}
	Server.QueueReady.notify_all();
	for (std::thread& Worker : Server.Workers)
	{
		Worker.join();
	}
	Server.Workers.clear();
	// The workers have been joined, so no lock is needed. Destroying these connections closes
	// their sockets.
	Server.Answered.clear();
	Server.Held = 0;
}

// Asks the loop to end and does not wait for it. The flag is set before the write, so the loop
// sees it when it wakes; before Listen there is nothing to wake.
void FHttpServer::Stop()
{
	Impl->bStopping.store(true);
	if (Impl->Wake >= 0)
	{
		const uint64_t One = 1;
		[[maybe_unused]] const ssize_t Written = write(Impl->Wake, &One, sizeof(One));
	}
}

// Takes one request through the same head checks and handlers without a socket. An empty result
// means the bytes do not hold a whole request. The loop's deadlines and body budget do not apply,
// and the Refused hook is not called.
std::string FHttpServer::AnswerFromMemory(std::string_view Bytes)
{
	const FRequestHead Head = ReadRequestHead(Bytes, Impl->Limits.MaxHeadBytes);
	if (Head.State == EHeadState::Incomplete)
	{
		return std::string();
	}
	if (std::optional<FAnswer> Refusal = FImpl::RefusalOfHead(Head, Impl->Limits))
	{
		return RefusalBytes(*Refusal);
	}
	if (std::optional<FAnswer> Judged = Impl->Hooks.JudgeHead(Head))
	{
		return RefusalBytes(*Judged);
	}
	if (Bytes.size() < Head.RequestBytes())
	{
		return std::string();
	}
	const std::string Request = RequestForLibrary(Bytes, Head);
	FMemoryStream Stream(Request);
	bool bClosed = false;
	Impl->Runner.Answer(Stream, true, bClosed);
	return std::move(Stream.Written);
}
} // namespace VandrelBackend
