/*
 * Runs HTTP transfers on one thread around a libcurl multi handle. Submit and Cancel put records
 * in mutex-guarded queues and wake the thread; Run takes them, configures an easy handle for each
 * new one, lets libcurl move bytes through OnHeader, OnBody and OnProgress, and moves completed
 * records to the finished queue for TakeFinished. Active belongs to the thread alone until the
 * destructor has joined it. An active entry keeps its transfer alive, since libcurl holds raw
 * pointers into it.
 */
#include "CurlMultiDriver.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace
{
// A body kept in memory larger than this fails the transfer rather than the
// process; large downloads stream into a file writer instead.
constexpr size_t MaxMemoryBodyBytes = size_t(512) * 1024 * 1024;

// libcurl's global set-up is not thread-safe; do it once, before any thread.
void EnsureCurlGlobalInit()
{
	static const bool bInitialised = []
	{
		curl_global_init(CURL_GLOBAL_DEFAULT);
		return true;
	}();
	(void)bInitialised;
}

struct FEasyState
{
	std::shared_ptr<FCurlTransfer> Transfer;
	// libcurl doesn't copy option lists, so both must outlive the easy handle; they are freed
	// after curl_easy_cleanup.
	curl_slist* HeaderList = nullptr;
	curl_slist* ConnectToList = nullptr;
};

std::string Trim(const std::string& Text)
{
	size_t Begin = 0;
	size_t End = Text.size();
	while (Begin < End && std::isspace(static_cast<unsigned char>(Text[Begin])))
	{
		++Begin;
	}
	while (End > Begin && std::isspace(static_cast<unsigned char>(Text[End - 1])))
	{
		--End;
	}
	return Text.substr(Begin, End - Begin);
}

// libcurl calls this once per header line, status lines included. Returning a count other than the
// one offered would abort the transfer, so lines that are skipped still report all their bytes.
size_t OnHeader(char* Data, size_t Size, size_t Count, void* User)
{
	FCurlTransfer& Transfer = *static_cast<FCurlTransfer*>(User);
	const size_t Bytes = Size * Count;
	const std::string Line(Data, Bytes);
	if (Line.rfind("HTTP/", 0) == 0)
	{
		// A new status line: an interim answer (100 Continue) ends here.
		Transfer.Headers.clear();
		const size_t Blank = Line.find(' ');
		// For "HTTP/1.1 404 Not Found" parsing starts after the first space and stops at the next
		// one, giving 404. OnBody relies on this value to choose where the body goes.
		Transfer.HeaderStatus =
		    Blank == std::string::npos ? 0 : std::strtol(Line.c_str() + Blank + 1, nullptr, 10);
		return Bytes;
	}
	const size_t Colon = Line.find(':');
	if (Colon != std::string::npos && Colon > 0)
	{
		Transfer.Headers.emplace_back(Trim(Line.substr(0, Colon)), Trim(Line.substr(Colon + 1)));
	}
	return Bytes;
}

size_t OnBody(char* Data, size_t Size, size_t Count, void* User)
{
	FCurlTransfer& Transfer = *static_cast<FCurlTransfer*>(User);
	const size_t Bytes = Size * Count;
	if (Transfer.Setup.BodySink && Transfer.HeaderStatus >= 200 && Transfer.HeaderStatus <= 299)
	{
		// The flag is read under the same mutex Cancel sets it under, so no sink call can begin
		// after Cancel returns. A sink must not cancel its own transfer, because this mutex isn't
		// recursive.
		std::lock_guard Lock(Transfer.SinkMutex);
		if (Transfer.bCancelRequested.load())
		{
			// A short count makes libcurl end the transfer with CURLE_WRITE_ERROR; Classify then
			// uses the flags to tell the reasons apart.
			return 0;
		}
		if (!Transfer.Setup.BodySink(reinterpret_cast<const uint8_t*>(Data), Bytes))
		{
			Transfer.bSinkFailed = true;
			return 0;
		}
		return Bytes;
	}
	// Checked before the insert, so Content never grows past the limit; a body of exactly 512 MiB
	// still passes.
	if (Transfer.Content.size() + Bytes > MaxMemoryBodyBytes)
	{
		Transfer.bBodyTooLarge = true;
		return 0;
	}
	Transfer.Content.insert(Transfer.Content.end(), Data, Data + Bytes);
	return Bytes;
}

int OnProgress(void* User, curl_off_t, curl_off_t Received, curl_off_t, curl_off_t Sent)
{
	FCurlTransfer& Transfer = *static_cast<FCurlTransfer*>(User);
	Transfer.BytesSent.store(static_cast<int64_t>(Sent));
	Transfer.BytesReceived.store(static_cast<int64_t>(Received));
	// A non-zero answer aborts the transfer at once.
	return Transfer.bCancelRequested.load() ? 1 : 0;
}

ECurlTransferOutcome Classify(CURLcode Code, const FCurlTransfer& Transfer)
{
	switch (Code)
	{
	case CURLE_OK:
		return ECurlTransferOutcome::Answered;
	case CURLE_OPERATION_TIMEDOUT:
		return ECurlTransferOutcome::TimedOut;
	case CURLE_ABORTED_BY_CALLBACK:
		return Transfer.bCancelRequested.load() ? ECurlTransferOutcome::Cancelled
		                                        : ECurlTransferOutcome::Other;
	case CURLE_WRITE_ERROR:
		if (Transfer.bCancelRequested.load())
		{
			return ECurlTransferOutcome::Cancelled;
		}
		return (Transfer.bSinkFailed || Transfer.bBodyTooLarge) ? ECurlTransferOutcome::Other
		                                                        : ECurlTransferOutcome::ConnectionError;
	case CURLE_URL_MALFORMAT:
	case CURLE_UNSUPPORTED_PROTOCOL:
	case CURLE_OUT_OF_MEMORY:
	case CURLE_BAD_FUNCTION_ARGUMENT:
		return ECurlTransferOutcome::Other;
	default:
		return ECurlTransferOutcome::ConnectionError;
	}
}
} // namespace

struct FCurlMultiDriver::FState
{
	CURLM* Multi = nullptr;
	std::mutex Mutex;
	std::condition_variable Activity;
	uint64_t ActivityCount = 0;
	bool bStop = false;
	std::vector<std::shared_ptr<FCurlTransfer>> Incoming;
	std::vector<std::shared_ptr<FCurlTransfer>> Cancels;
	std::vector<std::shared_ptr<FCurlTransfer>> Finished;
	// Transport-thread only.
	std::map<CURL*, FEasyState> Active;
};

FCurlMultiDriver::FCurlMultiDriver() : State(std::make_unique<FState>())
{
	EnsureCurlGlobalInit();
	State->Multi = curl_multi_init();
	// Started last, because Run uses State->Multi at once.
	Thread = std::thread([this] { Run(); });
}

FCurlMultiDriver::~FCurlMultiDriver()
{
	{
		std::lock_guard Lock(State->Mutex);
		State->bStop = true;
	}
	curl_multi_wakeup(State->Multi);
	// Once joined, the thread no longer touches Active, so the clean-up below needs no lock.
	// Records left there keep their Pending outcome and never reach Finished.
	Thread.join();
	for (auto& [Easy, EasyState] : State->Active)
	{
		curl_multi_remove_handle(State->Multi, Easy);
		curl_easy_cleanup(Easy);
		curl_slist_free_all(EasyState.HeaderList);
		curl_slist_free_all(EasyState.ConnectToList);
	}
	curl_multi_cleanup(State->Multi);
}

void FCurlMultiDriver::Submit(std::shared_ptr<FCurlTransfer> Transfer)
{
	{
		std::lock_guard Lock(State->Mutex);
		State->Incoming.push_back(std::move(Transfer));
	}
	// A wake-up sent while the thread isn't polling makes its next curl_multi_poll return at once,
	// so a transfer queued in the middle of a pass isn't left waiting.
	curl_multi_wakeup(State->Multi);
}

void FCurlMultiDriver::Cancel(const std::shared_ptr<FCurlTransfer>& Transfer)
{
	{
		// Waits out a sink call in progress; the sink sees the flag before any
		// later call.
		std::lock_guard SinkLock(Transfer->SinkMutex);
		Transfer->bCancelRequested.store(true);
	}
	{
		std::lock_guard Lock(State->Mutex);
		State->Cancels.push_back(Transfer);
	}
	curl_multi_wakeup(State->Multi);
}

bool FCurlMultiDriver::WaitForActivity(std::chrono::milliseconds MaxWait)
{
	std::unique_lock Lock(State->Mutex);
	// Counts from the moment of the call: if ActivityCount is 7 now, the first pass to make it 8
	// ends the wait, even with nothing finished.
	const uint64_t Seen = State->ActivityCount;
	State->Activity.wait_for(
	    Lock, MaxWait, [this, Seen] { return !State->Finished.empty() || State->ActivityCount != Seen; });
	return !State->Finished.empty();
}

std::vector<std::shared_ptr<FCurlTransfer>> FCurlMultiDriver::TakeFinished()
{
	std::lock_guard Lock(State->Mutex);
	std::vector<std::shared_ptr<FCurlTransfer>> Result;
	Result.swap(State->Finished);
	return Result;
}

namespace
{
// Sets up an easy handle for a transfer; false when libcurl refuses an option.
bool Configure(CURL* Easy, FEasyState& EasyState)
{
	FCurlTransfer& Transfer = *EasyState.Transfer;
	const FCurlTransferSetup& Setup = Transfer.Setup;
	bool bOk = true;
	auto Set = [&](CURLcode Code) { bOk = bOk && Code == CURLE_OK; };

	Set(curl_easy_setopt(Easy, CURLOPT_URL, Setup.Url.c_str()));
	Set(curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https"));
	Set(curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L));
	// Redirects are not followed: a service answer is final, and a pinned https
	// request must never be carried somewhere else.
	Set(curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 0L));
	Set(curl_easy_setopt(Easy, CURLOPT_TIMEOUT_MS, Setup.TimeoutMs));
	// Without this, libcurl's own connect limit of 300 seconds would cut short a request allowed
	// to take longer.
	Set(curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, Setup.TimeoutMs));
	// No Accept-Encoding: bodies arrive as sent, so progress counts body bytes
	// and a streamed body is the file itself.

	if (Setup.Verb == "GET")
	{
		Set(curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L));
	}
	else if (Setup.Verb == "HEAD")
	{
		Set(curl_easy_setopt(Easy, CURLOPT_NOBODY, 1L));
	}
	else
	{
		Set(curl_easy_setopt(Easy, CURLOPT_POST, 1L));
		// The size is given explicitly so that a body with zero bytes in it isn't measured as a
		// string.
		Set(curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Setup.Body.size())));
		// libcurl keeps this pointer without copying, so Setup.Body must stay unchanged until the
		// handle is gone. An empty vector may hold a null pointer, which would make libcurl ask a
		// read callback for the body, hence the empty string.
		Set(curl_easy_setopt(Easy, CURLOPT_POSTFIELDS,
		                     Setup.Body.empty() ? "" : reinterpret_cast<const char*>(Setup.Body.data())));
		if (Setup.Verb != "POST")
		{
			// Replaces only the verb text; a PUT or DELETE is still sent the way a POST is, body
			// included.
			Set(curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, Setup.Verb.c_str()));
		}
	}

	for (const std::string& Line : Setup.HeaderLines)
	{
		EasyState.HeaderList = curl_slist_append(EasyState.HeaderList, Line.c_str());
	}
	// libcurl would otherwise ask for 100 Continue before larger bodies and add
	// its own content type to POSTs.
	EasyState.HeaderList = curl_slist_append(EasyState.HeaderList, "Expect:");
	const bool bHasContentType =
	    std::any_of(Setup.HeaderLines.begin(), Setup.HeaderLines.end(),
	                [](const std::string& Line)
	                { return Line.size() >= 13 && strncasecmp(Line.c_str(), "Content-Type:", 13) == 0; });
	if (!bHasContentType)
	{
		EasyState.HeaderList = curl_slist_append(EasyState.HeaderList, "Content-Type:");
	}
	Set(curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, EasyState.HeaderList));

	for (const std::string& Entry : Setup.ConnectTo)
	{
		EasyState.ConnectToList = curl_slist_append(EasyState.ConnectToList, Entry.c_str());
	}
	if (EasyState.ConnectToList)
	{
		Set(curl_easy_setopt(Easy, CURLOPT_CONNECT_TO, EasyState.ConnectToList));
	}

	Set(curl_easy_setopt(Easy, CURLOPT_SSL_VERIFYPEER, Setup.bVerifyPeer ? 1L : 0L));
	Set(curl_easy_setopt(Easy, CURLOPT_SSL_VERIFYHOST, Setup.bVerifyPeer ? 2L : 0L));
	if (!Setup.TrustedRootsPem.empty())
	{
		curl_blob Blob{};
		Blob.data = const_cast<char*>(Setup.TrustedRootsPem.data());
		Blob.len = Setup.TrustedRootsPem.size();
		Blob.flags = CURL_BLOB_COPY;
		Set(curl_easy_setopt(Easy, CURLOPT_CAINFO_BLOB, &Blob));
	}

	Set(curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &OnHeader));
	Set(curl_easy_setopt(Easy, CURLOPT_HEADERDATA, &Transfer));
	Set(curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &OnBody));
	Set(curl_easy_setopt(Easy, CURLOPT_WRITEDATA, &Transfer));
	// Progress callbacks are off by default; without this, neither the byte counts nor the abort
	// in OnProgress would work.
	Set(curl_easy_setopt(Easy, CURLOPT_NOPROGRESS, 0L));
	Set(curl_easy_setopt(Easy, CURLOPT_XFERINFOFUNCTION, &OnProgress));
	Set(curl_easy_setopt(Easy, CURLOPT_XFERINFODATA, &Transfer));
	return bOk;
}
} // namespace

void FCurlMultiDriver::Run()
{
	FState& S = *State;
	std::vector<std::shared_ptr<FCurlTransfer>> Done;
	// The one way out of Active while the thread runs: records the result, frees the handle and
	// its lists, and queues the transfer in Done. A handle no longer in the map is ignored, so a
	// transfer isn't finished twice.
	auto Finish = [&](CURL* Easy, ECurlTransferOutcome Outcome, const char* Error)
	{
		auto Found = S.Active.find(Easy);
		if (Found == S.Active.end())
		{
			return;
		}
		std::shared_ptr<FCurlTransfer> Transfer = Found->second.Transfer;
		Transfer->Outcome = Outcome;
		if (Error)
		{
			// On success the text is libcurl's "No error", so readers should test Outcome, not
			// whether Error is empty.
			Transfer->Error = Error;
		}
		if (Outcome == ECurlTransferOutcome::Answered)
		{
			long Status = 0;
			curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &Status);
			Transfer->Status = Status;
		}
		curl_multi_remove_handle(S.Multi, Easy);
		curl_easy_cleanup(Easy);
		curl_slist_free_all(Found->second.HeaderList);
		curl_slist_free_all(Found->second.ConnectToList);
		S.Active.erase(Found);
		Done.push_back(std::move(Transfer));
	};

	for (;;)
	{
		std::vector<std::shared_ptr<FCurlTransfer>> Incoming;
		std::vector<std::shared_ptr<FCurlTransfer>> Cancels;
		{
			std::lock_guard Lock(S.Mutex);
			if (S.bStop)
			{
				return;
			}
			Incoming.swap(S.Incoming);
			Cancels.swap(S.Cancels);
		}

		for (std::shared_ptr<FCurlTransfer>& Transfer : Incoming)
		{
			// Cancelled before it was started, so it skips libcurl. Its entry in Cancels then
			// matches nothing in Active, which keeps it from finishing twice.
			if (Transfer->bCancelRequested.load())
			{
				Transfer->Outcome = ECurlTransferOutcome::Cancelled;
				Done.push_back(std::move(Transfer));
				continue;
			}
			CURL* Easy = curl_easy_init();
			if (!Easy)
			{
				Transfer->Outcome = ECurlTransferOutcome::Other;
				Transfer->Error = "libcurl could not make a transfer";
				Done.push_back(std::move(Transfer));
				continue;
			}
			// std::map never moves its nodes, so this reference stays valid while the entry
			// exists. The entry is made before Configure runs so that Finish can release a
			// half-configured handle.
			FEasyState& EasyState = S.Active[Easy];
			EasyState.Transfer = Transfer;
			if (!Configure(Easy, EasyState) || curl_multi_add_handle(S.Multi, Easy) != CURLM_OK)
			{
				Finish(Easy, ECurlTransferOutcome::Other, "libcurl refused the transfer's settings");
			}
		}
		for (const std::shared_ptr<FCurlTransfer>& Transfer : Cancels)
		{
			for (auto& [Easy, EasyState] : S.Active)
			{
				if (EasyState.Transfer == Transfer)
				{
					Finish(Easy, ECurlTransferOutcome::Cancelled, "cancelled");
					// Finish has erased the entry the loop stands on, so the loop must not
					// advance.
					break;
				}
			}
		}

		int Running = 0;
		curl_multi_perform(S.Multi, &Running);
		int Queued = 0;
		while (CURLMsg* Message = curl_multi_info_read(S.Multi, &Queued))
		{
			if (Message->msg != CURLMSG_DONE)
			{
				continue;
			}
			// Copied out first, since removing the handle from the multi invalidates Message.
			CURL* Easy = Message->easy_handle;
			const CURLcode Code = Message->data.result;
			auto Found = S.Active.find(Easy);
			if (Found != S.Active.end())
			{
				Finish(Easy, Classify(Code, *Found->second.Transfer), curl_easy_strerror(Code));
			}
		}

		{
			// Results are written before this lock is taken and read after TakeFinished has held
			// the same one, which makes the plain fields visible to the game thread.
			std::lock_guard Lock(S.Mutex);
			for (std::shared_ptr<FCurlTransfer>& Transfer : Done)
			{
				S.Finished.push_back(std::move(Transfer));
			}
			Done.clear();
			// Every pass may have moved bytes; a waiter reports progress or completions.
			++S.ActivityCount;
		}
		S.Activity.notify_all();

		// Sleeps until a socket is ready, libcurl's next timer, a wake-up from
		// Submit or Cancel, or at most the bound below.
		curl_multi_poll(S.Multi, nullptr, 0, 250, nullptr);
	}
}
