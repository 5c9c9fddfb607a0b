/*
 * Carries a run from its arguments to its exit code. The options and two lock files decide the
 * flow, a worker thread carries it out while the front end holds the main thread, and the worker
 * leaves its results in WorkerSlots. Once the worker is joined, the front end is taken down, and
 * the game or a prepared hand-off is started. The wait for the patch notes and the report come
 * after that start, so they do not delay the game, and the log closes last.
 */
#include "LauncherMain.h"

#include "BuildSettings.h"
#include "ConsoleUi.h"
#include "ContentFolderCheck.h"
#include "GameStart.h"
#include "InstallLayout.h"
#include "InstallRoot.h"
#include "InstalledRecord.h"
#include "LaunchOptions.h"
#include "LauncherLog.h"
#include "LauncherServices.h"
#include "LauncherWiring.h"
#include "UiState.h"
#include "UpdateOutcome.h"
#include "UpdateRun.h"
#include "WaitForOtherUpdate.h"
#include "os/OsClock.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsLock.h"
#include "os/OsText.h"
#include "window/LauncherWindow.h"

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace vdl
{
namespace
{

// The work the worker does; only Update leads to the content check and the report.
enum class Flow
{
	Update,
	ApplyUpdate,
	WaitForOther,
};

// Passes data between the main thread and the worker without a lock: flow and ui are set before
// the thread starts, and the worker's results are read only after the join.
struct WorkerSlots
{
	Flow flow = Flow::Update;
	std::u16string pathToStart;
	// Starts as a failure, so a flow that never sets it cannot lead to a game start.
	int exitCode = 1;
	std::u16string installRoot;
	Ui* ui = nullptr;
};

void WorkerMain(WorkerSlots& slots)
{
	switch (slots.flow)
	{
	case Flow::WaitForOther:
		slots.pathToStart = WaitForOtherUpdate(slots.exitCode);
		break;
	case Flow::ApplyUpdate:
		if (Services().applyUpdate)
		{
			slots.pathToStart = Services().applyUpdate(slots.exitCode);
		}
		else
		{
			ShowFailure(u"This update was started without what it needs, so nothing was installed.");
			ShowDetail(u"start Vandrel Launcher from the Start menu");
			slots.exitCode = 1;
		}
		break;
	case Flow::Update:
		slots.pathToStart = RunUpdate(slots.exitCode);
		break;
	}
	slots.installRoot = InstallRoot();
	// Checks the content folders only after a successful update with something to start, and only
	// when ContentFoldersChecked does not already say it was done.
	if (slots.flow == Flow::Update && slots.exitCode == 0 && !slots.pathToStart.empty() &&
	    !ContentFoldersChecked() && !slots.installRoot.empty())
	{
		std::vector<std::u16string> names;
		const bool read = ReadInstalledChunkNames(InstalledRecordPath(slots.installRoot), names);
		const ContentCheckResult check =
		    CheckContentFolders(GameFolder(slots.installRoot), names, read,
		                        read ? u"the installed record" : u"the installed record could not be read");
		// Stored before the result is judged, so the report carries the count whether or not the
		// check passes.
		TheUpdateOutcome().foreignFiles = static_cast<int64_t>(check.outOfPlace);
		if (!check.ok)
		{
			// The path is cleared below, so neither a hand-off nor a game start follows that would
			// still need the updating name.
			if (Services().releaseUpdatingName)
			{
				Services().releaseUpdatingName();
			}
			SetOutcome(u"failed", u"foreign_file_kept");
			ShowFailure(u"A file that is not part of Vandrel could not be removed from its folders.");
			ShowDetail(u"%s", check.statusLine);
			slots.pathToStart.clear();
			slots.exitCode = 1;
		}
		else if (!check.statusLine.empty())
		{
			ShowDetail(u"%s", check.statusLine);
		}
	}
	// After a failure Finish is not called, so the front end gets no signal from here to end while
	// the failure is on show.
	if (!CurrentUiState().failed && slots.ui != nullptr)
	{
		slots.ui->Finish();
	}
}

// Uses standard error because it speaks when there is no front end: before the log is opened, and
// after the window is gone.
void TellPlayer(const std::u16string& text)
{
	const std::string bytes = os::ToUtf8ForDisplay(text + u"\n");
	std::fwrite(bytes.data(), 1, bytes.size(), stderr);
	std::fflush(stderr);
}

} // namespace

int RunLauncher(int argc, const char* const* argv)
{
	ParseCommandLine(argc, argv);
	// A mistyped argument would otherwise run as if it were not there: it is
	// refused before anything is opened, written or asked.
	if (!Options().unknown.empty())
	{
		TellPlayer(UnknownArgumentsLine(Options()));
		return 2;
	}
	OpenLauncherLog();
	WireLauncherServices();
	const LaunchOptions& options = Options();

	WorkerSlots slots;
	// Declared out here so that the lock outlives the branch that takes it and is held until the
	// worker has ended.
	os::FileLock running;
	if (options.applyUpdate)
	{
		Log(u"     the copy in %%TEMP%% that runs an installer");
		slots.flow = Flow::ApplyUpdate;
	}
	else
	{
		// Both locks are the installation's own files; without a known
		// installation the update run fails at once and needs neither.
		const std::u16string root = InstallRoot();
		// A start with -after-update= does not look at this lock, so it goes on even while the
		// lock is held.
		if (!root.empty() && !options.afterUpdateGiven && os::FileLock::IsHeld(UpdatingLockPath(root)))
		{
			Log(u"     an update is being installed by another copy of this launcher; starting nothing");
			slots.flow = Flow::WaitForOther;
		}
		if (slots.flow == Flow::Update && !root.empty())
		{
			// Two launchers working on one install at once would race on its
			// downloads and content files, so a second start steps aside.
			if (running.Create(RunningLockPath(root)) == os::FileLock::Outcome::AlreadyHeld)
			{
				Log(u"     another copy of this launcher is already running; starting nothing");
				slots.flow = Flow::WaitForOther;
			}
			else
			{
				// Any outcome but AlreadyHeld leads here, so a lock that could not be made does
				// not stop the run. A start that steps aside leaves the file in the temporary
				// folder alone.
				const std::u16string temp = os::TempFolder();
				if (!temp.empty() && temp.size() < 260)
				{
					os::DeleteFile(temp + u"VandrelLauncher-update");
				}
			}
		}
	}

	// The window, unless the switch asks for the console or no window opens.
	std::unique_ptr<Ui> window = options.console ? nullptr : OpenWindow(Services().isPatchNotesLink);
	// Built in every case, and used when window is null: with -console, or when OpenWindow gives
	// no window.
	ConsoleUi console(Services().isPatchNotesLink);
	Ui& ui = window ? *window : static_cast<Ui&>(console);
	// The front end is set and the first state shown before the worker exists, so the worker's
	// messages have somewhere to go.
	SetFrontEnd(&ui);
	SetShownRelease(kLauncherRelease);
	SetPatchNotesOffer(Services().offerPatchNotesLink);
	ShowState();

	slots.ui = &ui;
	std::thread worker([&slots] { WorkerMain(slots); });
	ui.Run();
	worker.join();
	// Detached before the window is destroyed, so that no later state change reaches a dead
	// object.
	SetFrontEnd(nullptr);
	window.reset();
	// Let go before anything is started, so a launcher that comes up through the hand-off does not
	// find this lock held.
	running.Release();

	bool handedOff = false;
	// Success with an empty path starts nothing and keeps exit code 0.
	if (slots.exitCode == 0 && !slots.pathToStart.empty())
	{
		bool startGame = true;
		if (Services().handOffPending && Services().handOffPending())
		{
			startGame = false;
			Log(u"handing off to %s",
			    Services().describeHandOff ? Services().describeHandOff() : slots.pathToStart);
			// The apply-update role gives up the updating name before the start; the update flow
			// holds it through the start and gives it up only if that fails.
			if (slots.flow == Flow::ApplyUpdate && Services().releaseUpdatingName)
			{
				Services().releaseUpdatingName();
			}
			if (Services().startHandOff && Services().startHandOff())
			{
				slots.pathToStart.clear();
				handedOff = true;
			}
			else
			{
				const uint32_t error = os::LastError();
				Log(u"FAILED: %s would not start it, error %lu", os::SystemName(), error);
				if (Services().releaseUpdatingName)
				{
					Services().releaseUpdatingName();
				}
				if (slots.flow == Flow::ApplyUpdate)
				{
					TellPlayer(
					    FormatText(u"The update has finished, but Vandrel Launcher could not be started "
					               u"again.\n\n%s\n\n%s reported error %lu. Start Vandrel Launcher from your "
					               u"applications menu.",
					               slots.pathToStart, os::SystemName(), error));
					slots.exitCode = 1;
				}
				else
				{
					// In the update flow a failed hand-off falls back to the installed game, so
					// the path now names the game and the player can still play.
					slots.pathToStart = GameExecutablePath(slots.installRoot);
					SetOutcome(u"skipped", u"installer_copy_not_started");
					startGame = true;
				}
			}
		}
		if (startGame && !StartGame(slots.pathToStart, slots.installRoot))
		{
			slots.exitCode = 1;
		}
	}

	// After a hand-off the wait is 0 milliseconds, otherwise up to 2 seconds.
	if (Services().waitForPatchNotes && !Services().waitForPatchNotes(handedOff ? 0 : 2000))
	{
		Log(u"    patch notes: the document had not answered; let go");
	}
	if (slots.flow == Flow::Update && !handedOff)
	{
		if (TheUpdateOutcome().result.empty())
		{
			Log(u"    this run set no outcome; only crash folders can be reported");
		}
		if (Services().report)
		{
			Services().report(TheUpdateOutcome(),
			                  slots.installRoot.empty() ? InstallRoot() : slots.installRoot);
		}
	}
	Log(u"exit %d", slots.exitCode);
	CloseLauncherLog();
	return slots.exitCode;
}

} // namespace vdl
