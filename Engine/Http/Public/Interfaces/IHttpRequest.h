#pragma once

#include "Delegates/Delegate.h"
#include "Interfaces/IHttpBase.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/Optional.h"
#include "Serialization/Archive.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class IHttpRequest;

using FHttpRequestPtr = TSharedPtr<IHttpRequest, ESPMode::ThreadSafe>;
using FHttpRequestRef = TSharedRef<IHttpRequest, ESPMode::ThreadSafe>;
using FHttpResponsePtr = TSharedPtr<IHttpResponse, ESPMode::ThreadSafe>;
using FHttpResponseRef = TSharedRef<IHttpResponse, ESPMode::ThreadSafe>;

namespace EHttpRequestStatus
{
enum Type
{
	NotStarted,
	Processing,
	// Finished without an answer: see GetFailureReason().
	Failed,
	// Finished with an HTTP answer, whatever its status.
	Succeeded,
};
inline bool IsFinished(Type Status)
{
	return Status == Failed || Status == Succeeded;
}
} // namespace EHttpRequestStatus

// Why a request got no answer.
enum class EHttpFailureReason
{
	None,
	// No connection, a reset, a TLS failure, a truncated answer.
	ConnectionError,
	Cancelled,
	TimedOut,
	// Could not be set up, or the body writer refused the data.
	Other,
};
const TCHAR* LexToString(EHttpFailureReason Reason);

// Called once per processed request, on the game thread: the request, its
// response (null when no answer came) and whether an answer came. An answer is
// bConnectedSuccessfully && Response.IsValid().
DECLARE_DELEGATE_ThreeParams(FHttpRequestCompleteDelegate, FHttpRequestPtr /*Request*/,
                             FHttpResponsePtr /*Response*/, bool /*bConnectedSuccessfully*/);
// Called on the game thread from the frame's tick while bytes move: the totals
// sent and received so far.
DECLARE_DELEGATE_ThreeParams(FHttpRequestProgressDelegate64, FHttpRequestPtr /*Request*/,
                             uint64 /*BytesSent*/, uint64 /*BytesReceived*/);

// Receives the response body in pieces instead of memory. Called on the HTTP
// transport thread, never the game thread; answering false fails the request.
// Only the body of a 2xx answer is streamed: any other answer's body is kept
// in memory and read from the response, so an error page never lands in the
// stream.
using FHttpRequestStreamDelegate = TFunction<bool(const void* Data, int64 Length)>;

// One HTTP request, made by FHttpModule::Get().CreateRequest().
//
// Thread: game thread only. Processing never blocks: the transfer runs on the
// HTTP transport thread and the completion is delivered by the core ticker's
// next ticks, never inside ProcessRequest or CancelRequest.
//
// The rule for a request that cannot go out: ProcessRequest answers false, logs
// why, and the request never completes (no delegate call). Every request for
// which ProcessRequest answered true completes exactly once.
class IHttpRequest : public IHttpBase
{
public:
	virtual FString GetVerb() const = 0;
	// "GET" (the default), "POST", "PUT", "DELETE", or another token verb.
	virtual void SetVerb(const FString& Verb) = 0;
	virtual void SetURL(const FString& URL) = 0;
	virtual void SetContent(const TArray<uint8>& ContentPayload) = 0;
	virtual void SetContent(TArray<uint8>&& ContentPayload) = 0;
	// Sent as UTF-8.
	virtual void SetContentAsString(const FString& ContentString) = 0;
	// A value holding CR or LF (a header injection) is refused with an Error
	// line and the header is not set; so is an empty or malformed name.
	virtual void SetHeader(const FString& HeaderName, const FString& HeaderValue) = 0;
	// Adds ", Value" to a header already set, or sets it.
	virtual void AppendToHeader(const FString& HeaderName, const FString& AdditionalHeaderValue) = 0;

	// The whole request's time limit, from ProcessRequest to the last byte.
	// Without one the module's default applies (FHttpModule::GetHttpTotalTimeout).
	virtual void SetTimeout(float InTimeoutSecs) = 0;
	virtual void ClearTimeout() = 0;
	virtual TOptional<float> GetTimeout() const = 0;

	// Streams the body into Delegate instead of memory (see the delegate type).
	// False when the request is already processing.
	virtual bool SetResponseBodyReceiveStreamDelegate(FHttpRequestStreamDelegate Delegate) = 0;
	// Streams the body into a saving archive (a file writer) instead of memory.
	// The archive is written on the transport thread: leave it alone until the
	// request completes or CancelRequest has returned, then close it. An
	// archive error fails the request. False when the request is already
	// processing or the archive is loading.
	virtual bool SetResponseBodyReceiveStream(TSharedRef<FArchive> Stream) = 0;

	virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() = 0;
	virtual FHttpRequestProgressDelegate64& OnRequestProgress64() = 0;

	// Starts the request. False, with a log line saying why, when it cannot
	// start: no or a malformed URL, a scheme other than http or https, a URL the
	// HTTP manager's request filter refuses (nothing is sent, not even a DNS
	// look-up), or the request is already processing.
	virtual bool ProcessRequest() = 0;
	// Stops a processing request; it completes once, as failed (Cancelled),
	// from a later tick. Does nothing otherwise. Once it returns, the body
	// stream is not being written and is never written again.
	virtual void CancelRequest() = 0;

	virtual EHttpRequestStatus::Type GetStatus() const = 0;
	virtual EHttpFailureReason GetFailureReason() const = 0;
	// The response once the request has succeeded; null before and on failure.
	virtual FHttpResponsePtr GetResponse() const = 0;
	// Seconds since ProcessRequest, frozen at completion.
	virtual float GetElapsedTime() const = 0;
};
