/*
 * Holds the single state record and passes it to the front end. The show operations change their
 * fields first and then go through one publishing step, while the plain setters and the done flag
 * wait for the next show. Nothing here locks, so callers must keep to one thread at a time.
 */
#include "UiState.h"

#include "LauncherLog.h"
#include "Ui.h"

namespace vdl
{
namespace
{
Ui* gFrontEnd = nullptr;
UiState gState;
std::function<std::u16string()> gOffer;

void Publish()
{
	// Asked first so that the link travels with this very state; without an offer the earlier link
	// stays.
	if (gOffer)
	{
		gState.patchNotesLink = gOffer();
	}
	if (gFrontEnd != nullptr)
	{
		gFrontEnd->Show(gState);
	}
}
} // namespace

void SetFrontEnd(Ui* ui)
{
	gFrontEnd = ui;
}

Ui* FrontEnd()
{
	return gFrontEnd;
}

const UiState& CurrentUiState()
{
	return gState;
}

void SetShownRelease(std::u16string release)
{
	gState.release = std::move(release);
}

void SetPatchNotesOffer(std::function<std::u16string()> offer)
{
	gOffer = std::move(offer);
}

void ShowState()
{
	Publish();
}

void ShowHeadlineText(std::u16string text)
{
	// Logged before the move below, which leaves the parameter's content unspecified.
	LogText(text);
	gState.headline = std::move(text);
	gState.detail.clear();
	Publish();
}

void ShowDetailText(std::u16string text)
{
	Log(u"    %s", text);
	gState.detail = std::move(text);
	Publish();
}

void ShowQuietDetailText(std::u16string text)
{
	gState.detail = std::move(text);
	Publish();
}

void ShowFailure(std::u16string sentence)
{
	Log(u"FAILED: %s", sentence);
	gState.headline = std::move(sentence);
	gState.detail = u"The game was not started.";
	gState.progress = -1.0;
	gState.failed = true;
	Publish();
}

void ShowProgress(double fraction)
{
	gState.progress = fraction;
	Publish();
}

void MarkDone()
{
	gState.done = true;
}

bool KeepGoing()
{
	// Without a front end nobody can ask to stop, so the run goes on.
	return gFrontEnd == nullptr || gFrontEnd->KeepGoing();
}

void ResetUiStateForTests()
{
	gState = UiState();
	gFrontEnd = nullptr;
	gOffer = nullptr;
}

} // namespace vdl
