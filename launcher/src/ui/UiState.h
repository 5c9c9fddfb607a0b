#pragma once

#include "FormatText.h"

#include <functional>
#include <string>

// The one record the front end shows, and the only ways to change it. Only
// the worker thread calls the show operations; each one logs as its contract
// says, then hands the front end (when one is set) a copy of the whole state.
namespace vdl
{

class Ui;

struct UiState
{
	std::u16string release;
	std::u16string headline;
	std::u16string detail;
	double progress = -1.0; // 0..1, or -1 when no progress is shown
	bool failed = false;
	bool done = false; // the update run ended in success
	std::u16string patchNotesLink;
};

// The front end the show operations reach, or null. Set by the main thread
// while the worker is not running.
void SetFrontEnd(Ui* ui);
Ui* FrontEnd();

// The state as shown last.
const UiState& CurrentUiState();

// Sets the release text (before the front end is first shown).
void SetShownRelease(std::u16string release);

// Asked before every show for the patch-notes link to offer (empty: none).
void SetPatchNotesOffer(std::function<std::u16string()> offer);

// Hands the whole state to the front end once more.
void ShowState();

// Headline = the text, detail cleared; logs the headline unindented.
void ShowHeadlineText(std::u16string text);
// Detail = the text; logs it after four blanks.
void ShowDetailText(std::u16string text);
// Detail = the text; not logged.
void ShowQuietDetailText(std::u16string text);

template <class... Args> void ShowHeadline(std::u16string_view format, const Args&... args)
{
	ShowHeadlineText(FormatText(format, args...));
}
template <class... Args> void ShowDetail(std::u16string_view format, const Args&... args)
{
	ShowDetailText(FormatText(format, args...));
}
template <class... Args> void ShowQuietDetail(std::u16string_view format, const Args&... args)
{
	ShowQuietDetailText(FormatText(format, args...));
}

// Headline = the sentence, detail "The game was not started.", no progress,
// failed flag set; logs "FAILED: <sentence>".
void ShowFailure(std::u16string sentence);

// Progress = the fraction.
void ShowProgress(double fraction);

// Sets the done flag (shown with the next operation).
void MarkDone();

// Whether the player asked to stop: false only with a front end that says so.
bool KeepGoing();

// Forgets everything shown (tests run several runs in one process).
void ResetUiStateForTests();

} // namespace vdl
