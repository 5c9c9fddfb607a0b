#pragma once

// The driver's transport host (ENet), which is not thread-safe. A zone's send
// hook may hand the frame's flush (one system call a datagram) to a thread of
// the transport's own, so that the game thread goes on to its wait for the
// next tick. The host and its peers are reached only through Get and Peer,
// which first wait for a flush in flight: no use of the host can overlap it,
// whoever calls. Only the thread that made the transport may use it.

#include "CoreTypes.h"
#include "Engine/NetConnection.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct _ENetHost;
struct _ENetPeer;

class FNetTransport
{
public:
	// Takes Host (not null); the transport destroys it.
	explicit FNetTransport(_ENetHost* InHost);
	// Waits for a flush in flight, stops the thread and destroys the host.
	~FNetTransport();
	FNetTransport(const FNetTransport&) = delete;
	FNetTransport& operator=(const FNetTransport&) = delete;

	// The host, once no flush is in flight. Hold it only within the call that
	// asked: the next flush may start when the caller returns to the frame.
	_ENetHost* Get();
	// The same for a connection's peer (null for none).
	_ENetPeer* Peer(FNetPeerHandle Handle);
	static FNetPeerHandle HandleOf(_ENetPeer* InPeer) { return FNetPeerHandle(InPeer); }

	// Hands what is queued to the socket: on the transport's thread when
	// bOnThread (this returns at once), else before this returns.
	void Flush(bool bOnThread);
	// Whether the last flush went to the thread and has not been waited for.
	bool IsFlushInFlight() const { return bHandedOver; }

	// How long the owner waited for flushes on the thread, and how many of its
	// waits found one still running.
	double GetWaitSeconds() const { return WaitSeconds; }
	uint64 GetWaits() const { return Waits; }
	uint64 GetFlushesHandedOver() const { return FlushesHandedOver; }
	// The flushes the owner made itself, and their CPU time.
	uint64 GetOwnerFlushes() const { return OwnerFlushes; }
	double GetOwnerFlushCpuSeconds() const { return OwnerFlushCpuSeconds; }
	// The CPU time the thread spent in its flushes (after a wait for the one in flight).
	double GetThreadFlushCpuSeconds()
	{
		WaitForFlush();
		return ThreadFlushCpuSeconds;
	}

	// Bytes the socket was handed and received since the transport was made;
	// after any flush in flight.
	uint64 GetBytesSent();
	uint64 GetBytesReceived();

private:
	void WaitForFlush();
	// The host's flush with its count of bytes sent taken in (its own is 32 bits wide).
	void FlushHere();
	void Run();

	_ENetHost* Host = nullptr;
	const std::thread::id Owner;
	// Written by every use of the host, on either thread: the library is not
	// instrumented, so this is where ThreadSanitizer sees a use that is not
	// ordered after the flush.
	uint64 Uses = 0;
	// The owner's own: a flush was handed over and not waited for since.
	bool bHandedOver = false;
	double WaitSeconds = 0.0;
	uint64 Waits = 0;
	uint64 FlushesHandedOver = 0;
	uint64 OwnerFlushes = 0;
	double OwnerFlushCpuSeconds = 0.0;
	// The thread's own until its flush is waited for.
	double ThreadFlushCpuSeconds = 0.0;
	uint64 BytesSent = 0;
	uint64 BytesReceived = 0;

	std::mutex Mutex;
	std::condition_variable Wake;
	std::condition_variable Done;
	// Set by the owner as it hands a flush over, cleared by the thread when
	// the flush is done.
	std::atomic<bool> bInFlight{false};
	bool bStopping = false;
	std::thread Thread;
};
