#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The patch notes of the game's website, read in the background while the
// launcher updates. They give the status line "New in this patch: ..." of a
// release and the link to its page; they never hold up the update or the
// game start.
namespace vdl
{

struct PatchNotesEntry
{
	std::u16string version;                 // a release text
	std::vector<std::u16string> highlights; // at most 3, each 1 to 60 characters
};

// Called with each line the fetch has to say; may be empty.
using PatchNotesLogSink = std::function<void(const std::u16string& line)>;

// The launcher's one fetch of the document, on a thread of its own.
class PatchNotesFetch
{
public:
	// What the fetch object and its thread share; the thread keeps it alive, so
	// a thread that was let go never touches freed memory.
	struct Shared
	{
		std::mutex lock;
		std::condition_variable finished;
		int32_t state = 0; // 0 pending, 1 read, 2 not read
		bool done = false;
		bool abandoned = false;          // let go: the thread then reads and logs nothing
		std::atomic<bool> cancel{false}; // ends the thread's request
		std::vector<PatchNotesEntry> patches;
	};

	PatchNotesFetch() = default;
	~PatchNotesFetch(); // lets a running thread go (see WaitAndRelease(0))
	PatchNotesFetch(const PatchNotesFetch&) = delete;
	PatchNotesFetch& operator=(const PatchNotesFetch&) = delete;

	// Starts the fetch of `url` once; later calls do nothing. An empty URL reads
	// nothing. The sink is called on the fetch thread, under the shared lock, so
	// it must not call back into the fetch.
	void Start(std::u16string url, PatchNotesLogSink log);

	// A copy of the first entry whose version is exactly `release`; false while
	// pending, after a failure, before the start, or when none matches.
	bool FindNotes(std::u16string_view release, PatchNotesEntry& entry) const;

	// Waits up to `milliseconds` for the thread. True when it finished (it is
	// joined) or there was none. Otherwise the fetch is let go: its request is
	// cancelled, it reads and says nothing more, and it is joined once it ends,
	// which takes a pump step of the request (about 50 ms); only a thread that
	// does not end within kLetGoMs is left running, detached. False when it
	// was let go.
	bool WaitAndRelease(int64_t milliseconds);

	// The most a let-go fetch is waited for after its cancelling.
	static constexpr int64_t kLetGoMs = 1000;

private:
	std::shared_ptr<Shared> shared_;
	std::thread thread_;
};

// The process-wide fetch.
PatchNotesFetch& ThePatchNotesFetch();

// Reads the patch-notes document: an object with "schema" 1 and a "patches"
// array. False with the reason in `failure`.
bool ReadPatchNotesDocument(std::string_view body, std::vector<PatchNotesEntry>& patches,
                            std::u16string& failure);

// "New in this patch: " and the highlights joined by "  ·  ", the last ones
// dropped until the line has at most 150 characters; empty when none fit.
std::u16string MakeNewInPatchLine(const PatchNotesEntry& entry);

// The website's page of a release ("<website>/patch-notes/<release>"), or
// empty when the release is not a release text.
std::u16string PatchNotesPageLink(std::u16string_view release);

// Whether the text is such a page address. Only these are shown or opened.
bool IsPatchNotesLink(std::u16string_view text);

// The release whose notes the run offers (set by the update run).
void SetPatchNotesRelease(std::u16string release);

// The link offered so far; empty until one is offered, fixed afterwards.
std::u16string OfferedPatchNotesLink();

// Offers the run's release's page once its notes have arrived (and logs it).
// Called whenever the front end's state changes.
void OfferPatchNotesLink();

// The website address the launcher uses (the build's; a test build may be
// pointed elsewhere).
std::u16string WebsiteAddress();

} // namespace vdl
