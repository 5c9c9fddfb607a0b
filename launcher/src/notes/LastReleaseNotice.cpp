/*
 * Records the running release in a marker in the data folder and, when the earlier marker and the
 * launch options call for it, shows an update notice. The marker is read before it is overwritten,
 * since both the decision and the text need the old value. The notice is then refreshed in a short
 * loop, so highlights that become available late still appear.
 */
#include "LastReleaseNotice.h"

#include "BuildSettings.h"
#include "DataFolder.h"
#include "LastReleaseMarker.h"
#include "LaunchOptions.h"
#include "LauncherLog.h"
#include "LauncherServices.h"
#include "ReleaseTexts.h"
#include "UiState.h"
#include "os/OsClock.h"
#include "os/OsError.h"
#include "os/OsFolders.h"

namespace vdl
{

void ShowNotesHighlights(std::u16string_view release)
{
	if (Services().notesHighlightLine)
	{
		const std::u16string line = Services().notesHighlightLine(release);
		// Repeated calls with the same line skip ShowDetail and only show the state again.
		if (!line.empty() && line != CurrentUiState().detail)
		{
			ShowDetail(u"%s", line);
		}
	}
	ShowState();
}

void ShowLastReleaseNotice()
{
	const std::u16string release = kLauncherRelease;
	const std::u16string data = DataFolder();
	const std::u16string marker = data.empty() ? std::u16string() : os::JoinPath(data, u"last-release");
	const std::u16string previous = marker.empty() ? std::u16string() : ReadMarkerText(marker);
	const LaunchOptions& options = Options();
	const bool show = ShouldShowUpdatedNotice(release, options.afterUpdateGiven, options.afterUpdateResult,
	                                          options.updatedFromRelease, previous);
	// Written even when no notice is due; a failure is only logged.
	if (!marker.empty() && !WriteMarkerText(marker, release))
	{
		Log(u"    could not write %s (error %lu)", marker, static_cast<uint32_t>(os::LastError()));
	}
	if (!show)
	{
		return;
	}
	// With marker 1.4 and release 1.5 this is 1.4; an empty or equal marker falls back to the
	// launch option.
	const std::u16string since =
	    (!previous.empty() && previous != release) ? previous : options.updatedFromRelease;
	Log(u"    the first run on %s since %s", release, since);
	const int64_t start = os::SteadyMilliseconds();
	ShowHeadline(u"Updated to Patch %s", release);
	ShowDetail(u"Starting Vandrel");
	ShowNotesHighlights(release);
	if (!options.console)
	{
		// 8 rounds of 250 ms make the 2 s; a missing front end or a stop ends them early.
		for (int i = 0; i < 8; ++i)
		{
			if (FrontEnd() == nullptr || !KeepGoing())
			{
				break;
			}
			os::SleepMilliseconds(250);
			ShowNotesHighlights(release);
		}
	}
	Log(u"    held the notice for %lld ms", static_cast<int64_t>(os::SteadyMilliseconds() - start));
}

} // namespace vdl
