#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// One transfer as the transport thread sees it: what to send, filled in on the
// game thread before submission and never changed afterwards, and what came
// back, written by the transport thread and read by the game thread only after
// the transfer has been handed back as finished.

enum class ECurlTransferOutcome
{
	// Still on the wire.
	Pending,
	// An HTTP answer arrived whole (any status).
	Answered,
	// No connection, a reset, a TLS failure or a truncated answer.
	ConnectionError,
	// The whole-request time limit passed.
	TimedOut,
	// The game cancelled it.
	Cancelled,
	// The transfer could not be set up, or the body writer refused the data.
	Other,
};

struct FCurlTransferSetup
{
	std::string Url;
	std::string Verb;
	// "Name: Value" lines, in the order the request set them.
	std::vector<std::string> HeaderLines;
	std::vector<uint8_t> Body;
	// Whole-request time limit; always positive.
	long TimeoutMs = 0;
	bool bVerifyPeer = true;
	// When not empty: the PEM roots to verify against instead of libcurl's
	// default bundle (the default bundle plus any added roots, or a replacement).
	std::string TrustedRootsPem;
	// libcurl CONNECT_TO entries, "HOST:PORT:CONNECT-HOST:CONNECT-PORT".
	std::vector<std::string> ConnectTo;
	// When set, the body of a 2xx answer is handed here instead of being kept
	// in memory (the body of any other answer is kept, so an error page never
	// lands in a file). Called on the transport thread; answering false fails
	// the transfer.
	std::function<bool(const uint8_t* Data, size_t Size)> BodySink;
};

struct FCurlTransfer
{
	FCurlTransferSetup Setup;

	// Results, valid once the transfer is finished.
	ECurlTransferOutcome Outcome = ECurlTransferOutcome::Pending;
	long Status = 0;
	std::vector<std::pair<std::string, std::string>> Headers;
	std::vector<uint8_t> Content;
	// libcurl's description of a failure.
	std::string Error;

	// Progress, written by the transport thread, read by the game thread at any time.
	std::atomic<int64_t> BytesSent{0};
	std::atomic<int64_t> BytesReceived{0};
	std::atomic<bool> bCancelRequested{false};

	// Held around every call of the body sink and while a cancel is requested,
	// so that once the cancel is requested the sink is not running and is
	// never called again.
	std::mutex SinkMutex;

	// Transport-thread state.
	bool bSinkFailed = false;
	bool bBodyTooLarge = false;
	// The status of the answer whose headers came last (0 before any).
	long HeaderStatus = 0;
};
