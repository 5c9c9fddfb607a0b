/*
 * Carries one HTTP request from its settings to its completion. The setters collect verb, headers,
 * payload, timeout and body sink; ProcessRequest checks them, copies them into a new transfer and
 * passes that to the manager. While the status is Processing a second start is refused, and
 * CancelRequest only asks for an end. Finish settles status, response and failure reason and then
 * calls the completion, which may start the same request again.
 */
#include "CurlHttpRequest.h"

#include "CurlHttpResponse.h"
#include "HttpLog.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "UrlParts.h"

#include <cmath>

namespace
{
// Accepts the characters HTTP allows in a token: ASCII letters, digits and the marks below.
// Spaces, colons, control characters and non-ASCII letters fail.
bool IsTokenChar(TCHAR Char)
{
	if ((Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z') || (Char >= '0' && Char <= '9'))
	{
		return true;
	}
	switch (Char)
	{
	case '!':
	case '#':
	case '$':
	case '%':
	case '&':
	case '\'':
	case '*':
	case '+':
	case '-':
	case '.':
	case '^':
	case '_':
	case '`':
	case '|':
	case '~':
		return true;
	default:
		return false;
	}
}

// Used for both header names and the verb; an empty text is not a token.
bool IsToken(const FString& Text)
{
	if (Text.IsEmpty())
	{
		return false;
	}
	for (const TCHAR Char : Text)
	{
		if (!IsTokenChar(Char))
		{
			return false;
		}
	}
	return true;
}

// A carriage return or line feed would end the header line early and turn the rest into further
// headers, and a null would cut it short as a C string. An empty value passes.
bool IsSafeHeaderValue(const FString& Value)
{
	for (const TCHAR Char : Value)
	{
		if (Char == '\r' || Char == '\n' || Char == 0)
		{
			return false;
		}
	}
	return true;
}

// Pending and Other share the final return. With each outcome listed and no default, a compiler
// can warn when a new one is added.
EHttpFailureReason ToFailureReason(ECurlTransferOutcome Outcome)
{
	switch (Outcome)
	{
	case ECurlTransferOutcome::ConnectionError:
		return EHttpFailureReason::ConnectionError;
	case ECurlTransferOutcome::TimedOut:
		return EHttpFailureReason::TimedOut;
	case ECurlTransferOutcome::Cancelled:
		return EHttpFailureReason::Cancelled;
	case ECurlTransferOutcome::Answered:
		return EHttpFailureReason::None;
	case ECurlTransferOutcome::Pending:
	case ECurlTransferOutcome::Other:
		break;
	}
	return EHttpFailureReason::Other;
}
} // namespace

const TCHAR* LexToString(EHttpFailureReason Reason)
{
	switch (Reason)
	{
	case EHttpFailureReason::None:
		return TEXT("None");
	case EHttpFailureReason::ConnectionError:
		return TEXT("ConnectionError");
	case EHttpFailureReason::Cancelled:
		return TEXT("Cancelled");
	case EHttpFailureReason::TimedOut:
		return TEXT("TimedOut");
	case EHttpFailureReason::Other:
		return TEXT("Other");
	}
	// Reached only by a value outside the enumeration.
	return TEXT("Other");
}

FCurlHttpRequest::FCurlHttpRequest(FHttpManager& InManager) : Manager(InManager) {}

// Shortens a URL for the log, since a query may hold private values: "/a?k=v" becomes "/a". The
// '#' is looked for only if there is no '?'.
FString FCurlHttpRequest::RedactUrl(const FString& InUrl)
{
	FString Redacted = InUrl;
	int32 Cut = INDEX_NONE;
	if (Redacted.FindChar(TEXT('?'), Cut) || Redacted.FindChar(TEXT('#'), Cut))
	{
		Redacted = Redacted.Left(Cut);
	}
	return Redacted;
}

FString FCurlHttpRequest::GetURLParameter(const FString& ParameterName) const
{
	return FindUrlParameter(Url, ParameterName);
}

// Compares without case, as HTTP header names are case-insensitive. SetHeader relies on this to
// keep one entry per name.
int32 FCurlHttpRequest::FindHeader(const FString& HeaderName) const
{
	for (int32 Index = 0; Index < Headers.Num(); ++Index)
	{
		if (Headers[Index].Key.Equals(HeaderName, ESearchCase::IgnoreCase))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FString FCurlHttpRequest::GetHeader(const FString& HeaderName) const
{
	const int32 Index = FindHeader(HeaderName);
	// A missing header and one with an empty value look the same to the caller.
	return Index == INDEX_NONE ? FString() : Headers[Index].Value;
}

TArray<FString> FCurlHttpRequest::GetAllHeaders() const
{
	TArray<FString> All;
	for (const TPair<FString, FString>& Header : Headers)
	{
		All.Add(Header.Key + TEXT(": ") + Header.Value);
	}
	return All;
}

void FCurlHttpRequest::SetVerb(const FString& InVerb)
{
	// HTTP methods are case-sensitive, so "get" has to become "GET". Whether the text is a usable
	// method is checked only in ProcessRequest.
	Verb = InVerb.ToUpper();
}

void FCurlHttpRequest::SetContentAsString(const FString& ContentString)
{
	// The named string keeps the bytes alive while the array is built from them. Its size leaves
	// out the terminator, so no null byte is sent.
	const std::string Utf8 = ContentString.ToUtf8();
	Payload = TArray<uint8>(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
}

// Checks name and value before storing either, so ProcessRequest can write the stored headers out
// as lines without checking them again.
void FCurlHttpRequest::SetHeader(const FString& HeaderName, const FString& HeaderValue)
{
	if (!IsToken(HeaderName))
	{
		UE_LOG(LogHttp, Error,
		       TEXT("http: the header name '%s' is not a valid HTTP name; the header was not set."),
		       *HeaderName);
		return;
	}
	if (!IsSafeHeaderValue(HeaderValue))
	{
		// The value is not logged: it may be a credential.
		UE_LOG(LogHttp, Error,
		       TEXT("http: the value of header %s holds a line break; the header was not set, as it would "
		            "inject other headers."),
		       *HeaderName);
		return;
	}
	const int32 Index = FindHeader(HeaderName);
	if (Index == INDEX_NONE)
	{
		Headers.Add(TPair<FString, FString>(HeaderName, HeaderValue));
	}
	else
	{
		// Only the value changes; the header keeps its place and the spelling it was first set
		// with.
		Headers[Index].Value = HeaderValue;
	}
}

void FCurlHttpRequest::AppendToHeader(const FString& HeaderName, const FString& AdditionalHeaderValue)
{
	const int32 Index = FindHeader(HeaderName);
	// An empty value is replaced, not extended, which avoids a leading ", ".
	if (Index == INDEX_NONE || Headers[Index].Value.IsEmpty())
	{
		SetHeader(HeaderName, AdditionalHeaderValue);
		return;
	}
	// "a" with "b" appended becomes "a, b". Going through SetHeader checks the joined value, and a
	// refused addition leaves the old one.
	SetHeader(Headers[Index].Key, Headers[Index].Value + TEXT(", ") + AdditionalHeaderValue);
}

void FCurlHttpRequest::SetTimeout(float InTimeoutSecs)
{
	// The negated test also catches NaN, for which each comparison is false; infinity needs the
	// second check. A bad value also clears any timeout set earlier.
	if (!(InTimeoutSecs > 0.0f) || !std::isfinite(InTimeoutSecs))
	{
		UE_LOG(LogHttp, Warning,
		       TEXT("http: a timeout of %f seconds is not positive; the module's default applies."),
		       static_cast<double>(InTimeoutSecs));
		Timeout.Reset();
		return;
	}
	Timeout = InTimeoutSecs;
}

bool FCurlHttpRequest::SetResponseBodyReceiveStreamDelegate(FHttpRequestStreamDelegate Delegate)
{
	// A running transfer holds its own copy of the delegate, so a change now would not reach it.
	if (Status == EHttpRequestStatus::Processing)
	{
		return false;
	}
	StreamDelegate = std::move(Delegate);
	return true;
}

bool FCurlHttpRequest::SetResponseBodyReceiveStream(TSharedRef<FArchive> Stream)
{
	if (!Stream->IsSaving())
	{
		UE_LOG(LogHttp, Warning, TEXT("http: a response body can only be streamed into a saving archive."));
		return false;
	}
	// The lambda holds a shared reference, which keeps the archive alive as long as the delegate
	// exists.
	return SetResponseBodyReceiveStreamDelegate(
	    [Stream](const void* Data, int64 Length)
	    {
		    // Serialize takes a non-const pointer because it serves loading too; a saving archive
		    // only reads from it.
		    Stream->Serialize(const_cast<void*>(Data), Length);
		    return !Stream->IsError();
	    });
}

// All checks come before any member changes, so a refused call keeps the status and response of an
// earlier run.
bool FCurlHttpRequest::ProcessRequest()
{
	const FString Shown = RedactUrl(Url);
	if (Status == EHttpRequestStatus::Processing)
	{
		UE_LOG(LogHttp, Warning, TEXT("http: %s is already being processed; it was not started again."),
		       *Shown);
		return false;
	}
	FUrlParts Parts;
	if (!FUrlParts::Parse(Url, Parts))
	{
		UE_LOG(LogHttp, Warning,
		       TEXT("http: the URL '%s' is not an absolute http or https address; nothing was sent."),
		       *Shown);
		return false;
	}
	if (Parts.Scheme != TEXT("http") && Parts.Scheme != TEXT("https"))
	{
		UE_LOG(LogHttp, Warning,
		       TEXT("http: the URL '%s' uses the scheme %s, which this module does not send; "
		            "nothing was sent."),
		       *Shown, *Parts.Scheme);
		return false;
	}
	if (!IsToken(Verb))
	{
		UE_LOG(LogHttp, Warning, TEXT("http: the verb '%s' is not an HTTP method; %s was not sent."), *Verb,
		       *Shown);
		return false;
	}
	// The filter gets the full URL; only the log text is shortened.
	if (!Manager.GetURLRequestFilter().IsRequestAllowed(Url))
	{
		UE_LOG(
		    LogHttp, Warning,
		    TEXT("http: ProcessRequest failed. URL '%s' is not using an allowed domain; nothing was sent."),
		    *Shown);
		return false;
	}

	// Shared ownership, because both this request and the manager refer to the transfer while it
	// runs.
	auto NewTransfer = std::make_shared<FCurlTransfer>();
	FCurlTransferSetup& Setup = NewTransfer->Setup;
	Setup.Url = Url.ToUtf8();
	Setup.Verb = Verb.ToUtf8();
	for (const TPair<FString, FString>& Header : Headers)
	{
		// libcurl drops "Name:" with nothing after it; "Name;" sends it empty.
		Setup.HeaderLines.push_back(Header.Value.IsEmpty()
		                                ? (Header.Key + TEXT(";")).ToUtf8()
		                                : (Header.Key + TEXT(": ") + Header.Value).ToUtf8());
	}
	Setup.Body.assign(Payload.GetData(), Payload.GetData() + Payload.Num());
	const float Seconds = Timeout.IsSet() ? Timeout.GetValue() : FHttpModule::Get().GetHttpTotalTimeout();
	// Rounds up to whole milliseconds, so 0.0015 s gives 2. The lower bound of 1 matters because
	// libcurl takes a timeout of 0 as no limit.
	Setup.TimeoutMs = std::max(1L, static_cast<long>(std::ceil(static_cast<double>(Seconds) * 1000.0)));
	if (StreamDelegate)
	{
		// Captured by value, so setting another delegate after completion cannot change what this
		// transfer calls.
		FHttpRequestStreamDelegate Sink = StreamDelegate;
		Setup.BodySink = [Sink](const uint8_t* Data, size_t Size)
		{ return Sink(static_cast<const void*>(Data), static_cast<int64>(Size)); };
	}
	Manager.ApplyTransport(*NewTransfer);

	// The state of the previous run is cleared before the manager starts, so progress and elapsed
	// time begin at zero for this one.
	Transfer = NewTransfer;
	Status = EHttpRequestStatus::Processing;
	FailureReason = EHttpFailureReason::None;
	Response.Reset();
	bCancelled = false;
	ReportedSent = 0;
	ReportedReceived = 0;
	StartTime = std::chrono::steady_clock::now();
	FrozenElapsed = 0.0f;
	// shared_from_this needs the request to be owned by a shared pointer already; it throws
	// otherwise.
	return Manager.StartRequest(TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>(shared_from_this()),
	                            Transfer);
}

void FCurlHttpRequest::CancelRequest()
{
	if (Status != EHttpRequestStatus::Processing || bCancelled)
	{
		return;
	}
	// The status stays Processing until Finish runs. The flag turns away a second cancel and
	// decides the outcome there.
	bCancelled = true;
	Manager.CancelTransfer(Transfer);
}

float FCurlHttpRequest::GetElapsedTime() const
{
	if (Status == EHttpRequestStatus::NotStarted)
	{
		return 0.0f;
	}
	if (Status != EHttpRequestStatus::Processing)
	{
		return FrozenElapsed;
	}
	// A steady clock is not affected by changes to the system time.
	return std::chrono::duration<float>(std::chrono::steady_clock::now() - StartTime).count();
}

// Tells the delegate about byte counts only when one has changed since the last report. Without a
// transfer, before a start or after the end, it does nothing.
void FCurlHttpRequest::ReportProgress()
{
	if (!Transfer)
	{
		return;
	}
	const int64 Sent = Transfer->BytesSent.load();
	const int64 Received = Transfer->BytesReceived.load();
	if (Sent == ReportedSent && Received == ReportedReceived)
	{
		return;
	}
	// Stored before the callback runs, so a nested call sees these counts as already reported.
	ReportedSent = Sent;
	ReportedReceived = Received;
	ProgressDelegate.ExecuteIfBound(FHttpRequestPtr(shared_from_this()), static_cast<uint64>(Sent),
	                                static_cast<uint64>(Received));
}

void FCurlHttpRequest::Finish(const FCurlTransfer& Finished)
{
	// Progress up to the end is reported before the completion.
	ReportProgress();
	// From here on GetElapsedTime returns this fixed value, so the time spent in the completion is
	// not counted.
	FrozenElapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - StartTime).count();
	// Read after the progress callback, which may itself cancel. A cancel wins even if the answer
	// has already arrived.
	const bool bAnswered = !bCancelled && Finished.Outcome == ECurlTransferOutcome::Answered;
	if (bAnswered)
	{
		TArray<TPair<FString, FString>> ResponseHeaders;
		for (const auto& [Name, Value] : Finished.Headers)
		{
			ResponseHeaders.Add(
			    TPair<FString, FString>(FString(std::string_view(Name)), FString(std::string_view(Value))));
		}
		TArray<uint8> Content(Finished.Content.data(), static_cast<int32>(Finished.Content.size()));
		Response = FHttpResponsePtr(std::make_shared<FCurlHttpResponse>(
		    Url, static_cast<int32>(Finished.Status), std::move(ResponseHeaders), std::move(Content)));
		// Succeeded means that an answer came, whatever its status code: a 404 ends up here too.
		Status = EHttpRequestStatus::Succeeded;
		FailureReason = EHttpFailureReason::None;
	}
	else
	{
		Response.Reset();
		Status = EHttpRequestStatus::Failed;
		FailureReason = bCancelled ? EHttpFailureReason::Cancelled : ToFailureReason(Finished.Outcome);
		UE_LOG(LogHttp, Verbose, TEXT("http: %s %s got no answer (%s): %s"), *Verb, *RedactUrl(Url),
		       LexToString(FailureReason), *FString(std::string_view(Finished.Error)));
	}
	// Released before the completion runs: a new ProcessRequest in the callback sets its own
	// transfer, which a later reset would drop. Finished may refer to the same object and is not
	// read after this.
	Transfer.reset();
	// A copy, so that a completion that rebinds or processes this request again
	// does not destroy the running callable.
	const FHttpRequestCompleteDelegate Complete = CompleteDelegate;
	// Status, response and failure reason are final by now, so the callback can query the request
	// or start it again.
	Complete.ExecuteIfBound(FHttpRequestPtr(shared_from_this()), Response, bAnswered);
}
