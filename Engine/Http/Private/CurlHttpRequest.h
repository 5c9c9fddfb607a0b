/*
 * Keeps what one HTTP request sends, the delegates that hear about it and its result, behind plain
 * getters and setters. Once it has started, the manager's tick drives it: OwnsTransfer pairs a
 * finished transfer with its request, Finish takes the result in, and ReportProgress runs on each
 * tick while the request is still active.
 */
#pragma once

#include "CurlTransfer.h"
#include "Interfaces/IHttpRequest.h"

#include <chrono>
#include <memory>

class FHttpManager;

// The request the HTTP module makes. Game-thread state lives here; the
// transfer it hands the transport thread is a separate record (FCurlTransfer),
// so the transport never touches this object.
class FCurlHttpRequest : public IHttpRequest, public std::enable_shared_from_this<FCurlHttpRequest>
{
public:
	explicit FCurlHttpRequest(FHttpManager& InManager);

	// IHttpBase
	FString GetURL() const override { return Url; }
	FString GetURLParameter(const FString& ParameterName) const override;
	FString GetHeader(const FString& HeaderName) const override;
	TArray<FString> GetAllHeaders() const override;
	FString GetContentType() const override { return GetHeader(TEXT("Content-Type")); }
	uint64 GetContentLength() const override { return static_cast<uint64>(Payload.Num()); }
	const TArray<uint8>& GetContent() const override { return Payload; }

	// IHttpRequest
	FString GetVerb() const override { return Verb; }
	void SetVerb(const FString& InVerb) override;
	void SetURL(const FString& InUrl) override { Url = InUrl; }
	void SetContent(const TArray<uint8>& ContentPayload) override { Payload = ContentPayload; }
	void SetContent(TArray<uint8>&& ContentPayload) override { Payload = std::move(ContentPayload); }
	void SetContentAsString(const FString& ContentString) override;
	void SetHeader(const FString& HeaderName, const FString& HeaderValue) override;
	void AppendToHeader(const FString& HeaderName, const FString& AdditionalHeaderValue) override;
	void SetTimeout(float InTimeoutSecs) override;
	void ClearTimeout() override { Timeout.Reset(); }
	TOptional<float> GetTimeout() const override { return Timeout; }
	bool SetResponseBodyReceiveStreamDelegate(FHttpRequestStreamDelegate Delegate) override;
	bool SetResponseBodyReceiveStream(TSharedRef<FArchive> Stream) override;
	FHttpRequestCompleteDelegate& OnProcessRequestComplete() override { return CompleteDelegate; }
	FHttpRequestProgressDelegate64& OnRequestProgress64() override { return ProgressDelegate; }
	bool ProcessRequest() override;
	void CancelRequest() override;
	EHttpRequestStatus::Type GetStatus() const override { return Status; }
	EHttpFailureReason GetFailureReason() const override { return FailureReason; }
	FHttpResponsePtr GetResponse() const override { return Response; }
	float GetElapsedTime() const override;

	// Called by the manager's tick, on the game thread.
	void Finish(const FCurlTransfer& Finished);
	// Compares record identity, not contents, so two transfers for the same URL don't match each
	// other. The manager's tick depends on this to find the one request to finish.
	bool OwnsTransfer(const std::shared_ptr<FCurlTransfer>& Candidate) const { return Transfer == Candidate; }
	void ReportProgress();

	// The URL with its query and fragment removed, for log lines: a query may
	// carry a ticket or a token.
	static FString RedactUrl(const FString& Url);

private:
	int32 FindHeader(const FString& HeaderName) const;

	// A plain reference, so the manager has to outlive this request.
	FHttpManager& Manager;
	FString Url;
	FString Verb = TEXT("GET");
	// Being an array, it keeps the order of its entries, which FCurlTransferSetup::HeaderLines
	// promises to preserve.
	TArray<TPair<FString, FString>> Headers;
	TArray<uint8> Payload;
	// Unset is distinct from zero: ClearTimeout returns it to unset and GetTimeout passes that
	// state on.
	TOptional<float> Timeout;
	FHttpRequestStreamDelegate StreamDelegate;
	FHttpRequestCompleteDelegate CompleteDelegate;
	FHttpRequestProgressDelegate64 ProgressDelegate;

	EHttpRequestStatus::Type Status = EHttpRequestStatus::NotStarted;
	EHttpFailureReason FailureReason = EHttpFailureReason::None;
	FHttpResponsePtr Response;
	// Shared with the driver, which holds its own reference while the transfer runs; dropping this
	// one doesn't free a record that is on the wire.
	std::shared_ptr<FCurlTransfer> Transfer;
	bool bCancelled = false;
	int64 ReportedSent = 0;
	int64 ReportedReceived = 0;
	// A monotonic clock: changes to the system time can't disturb an interval measured from here.
	std::chrono::steady_clock::time_point StartTime;
	float FrozenElapsed = 0.0f;
};
