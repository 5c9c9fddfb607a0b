#pragma once

#include "CurlTransfer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The transport thread: one libcurl multi handle driven by a thread of its own,
// so that DNS, connects, TLS and slow bodies never hold the game thread. The game
// thread submits transfers and collects the finished ones; nothing here calls
// back into game code.
//
// Thread: Submit, Cancel and TakeFinished are safe from any thread (the HTTP
// manager calls them on the game thread). Destruction stops the thread and drops
// whatever is still on the wire without finishing it.
class FCurlMultiDriver
{
public:
	FCurlMultiDriver();
	~FCurlMultiDriver();
	FCurlMultiDriver(const FCurlMultiDriver&) = delete;
	FCurlMultiDriver& operator=(const FCurlMultiDriver&) = delete;

	// Puts a transfer on the wire. It comes back from TakeFinished exactly once,
	// with its Outcome set.
	void Submit(std::shared_ptr<FCurlTransfer> Transfer);
	// Asks for a submitted transfer to stop; it finishes as Cancelled unless it
	// had already finished.
	void Cancel(const std::shared_ptr<FCurlTransfer>& Transfer);
	// The transfers finished since the last call, in the order they finished.
	std::vector<std::shared_ptr<FCurlTransfer>> TakeFinished();
	// Blocks until a finished transfer is waiting to be taken or the time passes;
	// answers whether one is waiting. Progress also wakes it (answering false),
	// so that a caller can report progress promptly.
	bool WaitForActivity(std::chrono::milliseconds MaxWait);

private:
	struct FState;
	void Run();

	std::unique_ptr<FState> State;
	std::thread Thread;
};
