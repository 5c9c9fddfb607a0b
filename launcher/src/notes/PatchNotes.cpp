/*
 * Downloads the patch-notes document on a background thread, turns its JSON into entries, and
 * makes the status line and the page link of a release. FetchThread publishes its result in the
 * shared block under that block's lock, and FindNotes copies an entry out once the state is 1.
 * OfferPatchNotesLink needs both a release from SetPatchNotesRelease and a matching entry; the
 * first link it makes then stays.
 */
#include "PatchNotes.h"

#include "BuildSettings.h"
#include "HttpClient.h"
#include "JsonValue.h"
#include "LauncherLog.h"
#include "ReleaseTexts.h"
#include "os/OsFolders.h"

#include <chrono>

namespace vdl
{
namespace
{

constexpr size_t kDocumentCap = 65536;
constexpr int32_t kTimeoutMs = 2000;
constexpr size_t kLineCap = 150;

// Guards the two texts below, which are set and read through separate functions.
std::mutex gOfferLock;
std::u16string gRunRelease;
std::u16string gOfferedLink;

bool IsUsableTitle(std::u16string_view title)
{
	// Sizes count UTF-16 units, so a character outside the basic plane counts as two.
	if (title.empty() || title.size() > 60)
	{
		return false;
	}
	for (const char16_t c : title)
	{
		if (c < 32 || c == 127)
		{
			return false;
		}
	}
	return TrimBlanks(title) == title;
}

// Once let go, the thread only ends: it reads nothing and says nothing, as the
// process may be ending around it (the JSON reader's and the HTTP library's
// process-wide state is torn down at exit), so the document is read under the
// shared lock, which the letting go takes.
void FetchThread(std::shared_ptr<PatchNotesFetch::Shared> shared, std::u16string url, PatchNotesLogSink log)
{
	std::string body;
	std::u16string failure;
	bool got = false;
	{
		// The inner block ends the session before the lock is taken and before `done` is set, so a
		// waiter that sees `done` knows the request is over.
		HttpSession session;
		if (!session.OpenWithTimeout(kTimeoutMs))
		{
			failure = u"no HTTP session";
		}
		else
		{
			session.SetCancelFlag(&shared->cancel);
			const HttpResult answer = HttpGetToMemory(session, url, body, kDocumentCap);
			if (!answer.ok)
			{
				failure = answer.error + u" (status " + FormatText(u"%d", answer.status) + u")";
			}
			got = answer.ok;
		}
	}
	// Held through parsing and logging, so WaitAndRelease cannot mark the fetch abandoned halfway.
	// A waiter whose time runs out meanwhile still has to wait for this lock.
	std::lock_guard<std::mutex> lock(shared->lock);
	if (shared->abandoned)
	{
		shared->state = 2;
	}
	else
	{
		std::vector<PatchNotesEntry> patches;
		const bool read = got && ReadPatchNotesDocument(body, patches, failure);
		shared->patches = read ? std::move(patches) : std::vector<PatchNotesEntry>();
		shared->state = read ? 1 : 2;
		if (log)
		{
			log(read ? FormatText(u"    patch notes: read the document, %zu patch(es) in it",
			                      shared->patches.size())
			         : u"    patch notes: not read -- " + failure);
		}
	}
	// Set on every path, abandoned or not, because both waits in WaitAndRelease test it.
	shared->done = true;
	shared->finished.notify_all();
}

} // namespace

PatchNotesFetch::~PatchNotesFetch()
{
	WaitAndRelease(0);
}

void PatchNotesFetch::Start(std::u16string url, PatchNotesLogSink log)
{
	// The shared block is kept after the thread is released, so a fetch cannot be started a second
	// time.
	if (shared_)
	{
		return;
	}
	shared_ = std::make_shared<Shared>();
	if (url.empty())
	{
		shared_->state = 2;
		shared_->done = true;
		if (log)
		{
			log(u"    patch notes: this build names no document, so none is read");
		}
		return;
	}
	try
	{
		thread_ = std::thread(FetchThread, shared_, std::move(url), std::move(log));
	}
	catch (const std::system_error&)
	{
		// No thread: the notes stay pending and are never offered.
	}
}

bool PatchNotesFetch::FindNotes(std::u16string_view release, PatchNotesEntry& entry) const
{
	if (!shared_)
	{
		return false;
	}
	std::lock_guard<std::mutex> lock(shared_->lock);
	if (shared_->state != 1)
	{
		return false;
	}
	// With duplicate versions the first in document order wins. The entry is copied because the
	// list may only be read under the lock.
	for (const PatchNotesEntry& e : shared_->patches)
	{
		if (e.version == release)
		{
			entry = e;
			return true;
		}
	}
	return false;
}

bool PatchNotesFetch::WaitAndRelease(int64_t milliseconds)
{
	// Also the case after an earlier call joined or detached the thread: a second call gives true
	// even if the first let the fetch go.
	if (!thread_.joinable())
	{
		return true;
	}
	bool done = false;
	bool ended = false;
	{
		std::unique_lock<std::mutex> lock(shared_->lock);
		// A negative time counts as 0, which only tests `done`. The wait gives up the lock while
		// it sleeps, so the thread can publish its result.
		done = shared_->finished.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(milliseconds, 0)),
		                                  [&] { return shared_->done; });
		ended = done;
		if (!done)
		{
			// Let go: a thread still running when the process ends would run
			// into what the exit tears down, so its request is cancelled and
			// its end awaited a little.
			shared_->abandoned = true;
			shared_->cancel = true;
			// Only `ended` is updated: a thread that finishes in this extra time is joined, yet
			// the result stays false because its document was dropped.
			ended = shared_->finished.wait_for(lock, std::chrono::milliseconds(kLetGoMs),
			                                   [&] { return shared_->done; });
		}
	}
	if (ended)
	{
		// Short, as `done` was seen under the lock and the thread has only its return left.
		thread_.join();
	}
	else
	{
		thread_.detach();
	}
	return done;
}

PatchNotesFetch& ThePatchNotesFetch()
{
	// Never destroyed: a fetch that was let go may outlive main, and the process
	// then ends without running this object's destructor.
	static PatchNotesFetch* fetch = new PatchNotesFetch();
	return *fetch;
}

bool ReadPatchNotesDocument(std::string_view body, std::vector<PatchNotesEntry>& patches,
                            std::u16string& failure)
{
	// Cleared first, and each failure returns before the first entry is added, so a failed read
	// leaves an empty list.
	patches.clear();
	std::shared_ptr<JsonValue> document;
	if (!ParseJson(body, document, failure))
	{
		return false;
	}
	if (!document || document->kind != JsonKind::Object)
	{
		failure = u"the document is not an object";
		return false;
	}
	const int64_t schema = document->GetInteger(u"schema", -1);
	if (schema != 1)
	{
		failure = FormatText(u"the document's schema is %lld, and this reads 1", schema);
		return false;
	}
	const JsonValue* list = document->Find(u"patches");
	if (list == nullptr || list->kind != JsonKind::Array)
	{
		failure = u"the document has no list of patches";
		return false;
	}
	for (const std::shared_ptr<JsonValue>& item : list->items)
	{
		// Unusable entries are skipped one by one; only a wrong overall shape refuses the
		// document.
		if (!item || item->kind != JsonKind::Object)
		{
			continue;
		}
		const JsonValue* version = item->Find(u"version");
		if (version == nullptr || version->kind != JsonKind::String || !IsReleaseText(version->text))
		{
			continue;
		}
		PatchNotesEntry entry;
		entry.version = version->text;
		const JsonValue* highlights = item->Find(u"highlights");
		if (highlights != nullptr && highlights->kind == JsonKind::Array)
		{
			for (const std::shared_ptr<JsonValue>& h : highlights->items)
			{
				// Counts accepted titles, so a skipped one does not use up a place.
				if (entry.highlights.size() == 3)
				{
					break;
				}
				if (!h || h->kind != JsonKind::Object)
				{
					continue;
				}
				const JsonValue* title = h->Find(u"title");
				if (title != nullptr && title->kind == JsonKind::String && IsUsableTitle(title->text))
				{
					entry.highlights.push_back(title->text);
				}
			}
		}
		// Added even without highlights: the release's page can still be offered, though its
		// status line is empty.
		patches.push_back(std::move(entry));
	}
	return true;
}

std::u16string MakeNewInPatchLine(const PatchNotesEntry& entry)
{
	// The prefix has 19 characters and each separator 5. Three titles of 60 give 19 + 180 + 10 =
	// 209, over the cap of 150; dropping the last gives 19 + 120 + 5 = 144, which fits.
	for (size_t count = entry.highlights.size(); count > 0; --count)
	{
		std::u16string line = u"New in this patch: ";
		for (size_t i = 0; i < count; ++i)
		{
			if (i > 0)
			{
				line += u"  \u00b7  ";
			}
			line += entry.highlights[i];
		}
		if (line.size() <= kLineCap)
		{
			return line;
		}
	}
	return std::u16string();
}

std::u16string WebsiteAddress()
{
#if defined(VANDREL_LAUNCHER_TESTING)
	std::u16string value;
	if (os::GetEnvironment("VANDREL_TEST_WEBSITE", value) && !value.empty())
	{
		return value;
	}
#endif
	return std::u16string(kWebsite);
}

std::u16string PatchNotesPageLink(std::u16string_view release)
{
	return IsReleaseText(release) ? WebsiteAddress() + u"/patch-notes/" + std::u16string(release)
	                              : std::u16string();
}

bool IsPatchNotesLink(std::u16string_view text)
{
	const std::u16string prefix = WebsiteAddress() + u"/patch-notes/";
	// The rest after the prefix must be a release text as a whole, so a longer path or a bare
	// prefix is refused.
	return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix &&
	       IsReleaseText(text.substr(prefix.size()));
}

void SetPatchNotesRelease(std::u16string release)
{
	std::lock_guard<std::mutex> lock(gOfferLock);
	gRunRelease = std::move(release);
}

std::u16string OfferedPatchNotesLink()
{
	std::lock_guard<std::mutex> lock(gOfferLock);
	return gOfferedLink;
}

void OfferPatchNotesLink()
{
	std::lock_guard<std::mutex> lock(gOfferLock);
	if (!gOfferedLink.empty() || gRunRelease.empty())
	{
		return;
	}
	PatchNotesEntry entry;
	// Takes the fetch's lock while gOfferLock is held. Code that runs under the fetch's lock, such
	// as the log sink, must therefore not call the functions that take gOfferLock, or the two
	// could deadlock.
	if (!ThePatchNotesFetch().FindNotes(gRunRelease, entry))
	{
		return;
	}
	gOfferedLink = PatchNotesPageLink(gRunRelease);
	if (!gOfferedLink.empty())
	{
		Log(u"    patch notes: offering %s", gOfferedLink);
	}
}

} // namespace vdl
