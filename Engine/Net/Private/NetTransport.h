#pragma once

// The driver's transport host (ENet), which is not thread-safe. A zone's send
// hook may hand the host to a thread of the transport's own: it flushes the
// frame's datagrams (one system call each) and then, until the host is asked
// for again, receives what arrives (the system call a datagram, the
// acknowledgements, the fragments put together, the peers' timeouts) and
// keeps the events the host gives (connects, received packets, disconnects)
// in the order it gives them, so that the game thread's wait for the next
// tick overlaps all that. The next receive takes them (TakeReceivedSoFar)
// and handles them on the game thread while the thread reads once more, up
// to that moment, and then takes those (TakeReceived): the game sees the
// host's events in the host's order, as if it had read them itself at the
// start of its frame, and walks the host itself only when the thread had to
// stop. The host and its peers are reached only through Get and Peer, which
// first take the host back: no use of the host can overlap the thread's,
// whoever calls. Only the thread that made the transport may use it.
//
// A zone's messages may be queued instead of sent (QueueSend): the transport
// makes their packets and queues them on their peers at the next flush, on
// the flush's thread, or before any other use of the host (Get, Peer), so
// that every peer's messages reach the host in the order they were sent,
// whatever came between them.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Engine/NetConnection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;

class FNetTransport
{
public:
	// Takes Host (not null); the transport destroys it.
	explicit FNetTransport(_ENetHost* InHost);
	// Takes the host back, stops the thread and destroys the host and the
	// packets received on the thread and not taken.
	~FNetTransport();
	FNetTransport(const FNetTransport&) = delete;
	FNetTransport& operator=(const FNetTransport&) = delete;

	// The host, once taken back from the thread. Hold it only within the call
	// that asked: the next hand-over may come when the caller returns to the
	// frame.
	_ENetHost* Get();
	// The same for a connection's peer (null for none).
	_ENetPeer* Peer(FNetPeerHandle Handle);
	static FNetPeerHandle HandleOf(_ENetPeer* InPeer) { return FNetPeerHandle(InPeer); }

	// How a queued message fared: queued, dropped since its peer is gone (the
	// thread saw it go: its disconnect waits among the events not handled
	// yet), or refused by the transport (its peer is leaving, or the message
	// is too large).
	enum class EQueued : uint8
	{
		Queued,
		PeerGone,
		Refused,
	};
	// Queues a message to Handle's peer on Channel with the transport's
	// packet Flags; the bytes are copied. While the host is with the thread
	// the peer is judged when the packet is made instead (a refusal then is
	// counted, TakeSendsRefusedLate).
	EQueued QueueSend(FNetPeerHandle Handle, uint8 Channel, uint32 Flags, const uint8* Data, int32 Size);
	// Queues messages to one peer as QueueSend would queue each in turn, taking
	// their bytes (one after another, each ending where Ends says; the largest
	// of LargestSize) without a copy: Bytes and Ends are swapped for empty
	// buffers the transport is done with, so that a zone's frames allocate
	// nothing for them. Refused takes nothing (the peer cannot take them now,
	// or one is too large): the caller then queues them one by one, as
	// QueueSend judges each.
	EQueued QueueSends(FNetPeerHandle Handle, uint8 Channel, uint32 Flags, TArray<uint8>& Bytes,
	                   std::vector<int32>& Ends, int32 LargestSize);
	// The same message's packet made and queued on its peer now, after taking
	// the host back (and making what was queued before it).
	EQueued Send(FNetPeerHandle Handle, uint8 Channel, uint32 Flags, const uint8* Data, int32 Size);
	// Made late and refused by the transport since the last call; after taking the host back.
	uint64 TakeSendsRefusedLate();
	// The messages whose packets were made on the thread and by the owner.
	uint64 GetSendsMadeOnThread()
	{
		TakeHost();
		return SendsMadeOnThread;
	}
	uint64 GetSendsMadeByOwner() const { return SendsMadeByOwner; }

	// Makes the queued messages' packets, then hands what is queued to the socket: on the transport's thread
	// when bOnThread (this returns at once, and the thread goes on receiving until the host is next asked
	// for), else before this returns.
	void Flush(bool bOnThread);
	// The host's events the thread received since the last take, in the
	// order the host gave them; the caller owns their packets. After a
	// disconnect the thread receives no more until this is called (the peer's
	// slot is the host's to give to a newcomer only once the game has let it
	// go), nor past MaxReceivedEvents (the rest waits in the socket, for the
	// receive's own budget).
	std::vector<_ENetEvent> TakeReceived();
	// The events the thread received so far, without taking the host back:
	// the thread then receives once more, up to now (what the socket holds,
	// the peers' timeouts), while the caller handles these, and stops; the
	// next TakeReceived gives what it found. Meanwhile the caller reads only
	// received packets of the host's (their peer's data): anything else of
	// it (a connect's or a disconnect's peer) waits for Get. When the thread
	// cannot go on (what it holds ends in a disconnect or is full, or its
	// receiving failed), or has not received since its flush, the host is
	// taken back at once.
	// The last slice reads what the socket holds then, past empty datagrams, within BudgetSeconds.
	std::vector<_ENetEvent> TakeReceivedSoFar(double BudgetSeconds);
	// After the TakeReceived that follows TakeReceivedSoFar: the thread's last
	// receiving went to its end (nothing held it or failed), so the host need
	// not be walked again now; what arrives from now on is the next frame's.
	bool ReceivedUpToTake() const { return bReceivedUpToTake; }
	static constexpr size_t MaxReceivedEvents = 8192;
	// The least time between two slices of the thread's receiving.
	static constexpr long ReceivePauseNanoseconds = 1000000;
	// Whether the host was handed to the thread and not taken back since.
	bool IsFlushInFlight() const { return bHandedOver; }

	// How long the owner waited to take the host back, and how many of its
	// take-backs found the thread's flush (or a slice of its receiving) not done.
	double GetWaitSeconds() const { return WaitSeconds; }
	uint64 GetWaits() const { return Waits; }
	uint64 GetFlushesHandedOver() const { return FlushesHandedOver; }
	// The flushes the owner made itself (the switches off), and their CPU time.
	uint64 GetOwnerFlushes() const { return OwnerFlushes; }
	double GetOwnerFlushCpuSeconds() const { return OwnerFlushCpuSeconds; }
	// The CPU time the thread spent in its flushes (after taking the host
	// back), and in all (its flushes, its receiving and its wake-ups).
	double GetThreadFlushCpuSeconds()
	{
		TakeHost();
		return ThreadFlushCpuSeconds;
	}
	double GetThreadCpuSeconds() const;
	// The datagrams the thread received; readable at any time (it only grows).
	uint64 GetDatagramsReceivedOnThread() const
	{
		return DatagramsReceivedOnThread.load(std::memory_order_acquire);
	}

	uint64 GetDisconnectsReceivedOnThread() const
	{
		return DisconnectsReceivedOnThread.load(std::memory_order_acquire);
	}

	// Bytes the socket was handed and received since the transport was made;
	// after taking the host back (the bytes sent: after the thread's flush,
	// leaving the host with it).
	uint64 GetBytesSent();
	uint64 GetBytesReceived();

private:
	// The messages queued since the last hand-over, in order: for each its
	// peer, channel, flags and end in Bytes, or the run of messages taken
	// whole (QueueSends) that it stands for. The runs' buffers stay with the
	// queue, emptied, to be given for the next ones taken.
	struct FQueuedSend
	{
		_ENetPeer* Peer = nullptr;
		int32 End = 0;
		uint32 Flags = 0;
		uint8 Channel = 0;
		int32 Run = -1;
	};
	struct FQueuedRun
	{
		TArray<uint8> Bytes;
		std::vector<int32> Ends;
	};
	struct FSendQueue
	{
		std::vector<uint8> Bytes;
		std::vector<FQueuedSend> Sends;
		std::vector<FQueuedRun> Runs;
		size_t RunsUsed = 0;
	};
	void TakeHost();
	// Locks the thread out of a new slice of receiving and waits for what
	// it was asked to do (the flush, the last slice); counts the wait.
	std::unique_lock<std::mutex> WaitForThread();
	// Makes Queue's packets and queues them on their peers (on the thread
	// that has the host), then empties it; the number made is returned.
	uint64 MakeSends(FSendQueue& Queue);
	// Makes one message's packet and queues it on Peer (by the thread that has the host).
	static EQueued SendOnPeer(_ENetPeer* Peer, uint8 Channel, uint32 Flags, const uint8* Data, int32 Size);
	// Whether a message of Size bytes to Peer may be queued now (Queued), as
	// a send now would judge it; Queued always while the thread holds the host.
	EQueued JudgeQueued(_ENetPeer* Peer, int32 Size);
	// The host's flush with its count of bytes sent taken in (its own is 32 bits wide).
	void FlushHere();
	// Receives what the socket holds, keeping the host's events. False when
	// the host reports an error.
	bool ReceiveHere();
	// Receives what the socket holds now, not what comes while it reads
	// (past empty datagrams, until Deadline); false as ReceiveHere.
	bool ReceiveUpToNow(std::chrono::steady_clock::time_point Deadline);
	// Takes the empty datagrams next in the socket; whether there were any.
	bool DropEmptyDatagrams();
	void Keep(const _ENetEvent& Event);
	void EndReceiving(uint32 DatagramsBefore);
	// The most datagrams the host reads in one pass over the socket.
	static constexpr uint32 DatagramsAPass = 256;
	// Waits for the socket to hold a datagram (when bSocket) or for the
	// owner's word, or for Timeout (null: none); true when the socket is readable.
	bool WaitForSocketOrWord(bool bSocket, const struct timespec* Timeout);
	void Word();
	void Run();

	_ENetHost* Host = nullptr;
	const std::thread::id Owner;
	// The host's socket and the owner's word to the thread (an event file).
	const int Socket;
	int WordFile = -1;
	// Written by every use of the host, on either thread: the library is not
	// instrumented, so this is where ThreadSanitizer sees a use that is not
	// ordered after the other thread's.
	uint64 Uses = 0;
	// The owner's own: the host was handed over and not taken back since.
	bool bHandedOver = false;
	// The owner's queue (filled between hand-overs), and the one handed to
	// the thread with the flush (the thread's until the flush is done).
	FSendQueue OwnerQueue;
	FSendQueue Handed;
	uint64 SendsMadeByOwner = 0;
	double WaitSeconds = 0.0;
	uint64 Waits = 0;
	uint64 FlushesHandedOver = 0;
	uint64 OwnerFlushes = 0;
	double OwnerFlushCpuSeconds = 0.0;
	// The thread's own while it has the host.
	double ThreadFlushCpuSeconds = 0.0;
	uint64 SendsMadeOnThread = 0;
	// Messages whose packets the transport refused when made (either thread).
	uint64 SendsRefusedLate = 0;
	// The host reported an error while the thread received: it listens no
	// more until the next hand-over (the game thread's receive meets it).
	bool bReceiveFailed = false;
	// The owner asked for one last slice of receiving, and the thread has
	// not made it yet; once made, the thread receives no more until the next
	// hand-over. Whether that slice went to its end.
	bool bLastSlicePending = false;
	bool bReceivingEnded = false;
	bool bLastSliceWhole = false;
	// The thread received in a slice of its own since the last hand-over.
	bool bSlicedSinceHandOver = false;
	std::chrono::steady_clock::duration LastSliceBudget{};
	// The owner's: taken from bLastSliceWhole when it took the host back.
	bool bReceivedUpToTake = false;
	// The events received on the thread, not taken yet.
	std::vector<_ENetEvent> Received;
	// Received holds a disconnect, or is full: the thread waits for the take.
	bool bReceivedHeld = false;
	uint64 BytesSent = 0;
	uint64 BytesReceived = 0;
	std::atomic<uint64> DatagramsReceivedOnThread{0};
	std::atomic<uint64> DisconnectsReceivedOnThread{0};

	// Held by the thread while it uses the host, and by the owner while it
	// hands the host over or takes it back.
	std::mutex Mutex;
	// The thread may use the host (set at the hand-over, cleared when the
	// owner takes it back).
	bool bThreadHasHost = false;
	// The handed-over flush is not done yet.
	bool bFlushPending = false;
	std::condition_variable FlushDone;
	bool bStopping = false;
	// The owner is taking the host back: the thread does not start another slice.
	std::atomic<bool> bWanted{false};
	std::thread Thread;
};
