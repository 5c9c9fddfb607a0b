// The apply-update role (C): wait for the launcher that started it, run the
// installer it was handed, and start the installed launcher again.
#include "SelfUpdate.h"

#include "BuildSettings.h"
#include "DataFolder.h"
#include "FileDigest.h"
#include "InstallLayout.h"
#include "LaunchOptions.h"
#include "LauncherLog.h"
#include "ReleaseTexts.h"
#include "UiState.h"
#include "os/OsClock.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsHeldFile.h"
#include "os/OsProcess.h"

namespace vdl
{
namespace
{

// 30 s. Only this wait is bounded; when it runs out the update is given up with the result
// "not-started".
constexpr int64_t kParentWaitMs = 30000;

// Closed also stands for a process that can no longer be opened and for one that merely reuses the
// id. StillRunning is the one answer that keeps the installer from running.
enum class ParentWait
{
	Closed,
	StillRunning,
};

ParentWait WaitForParent(uint32_t parent)
{
	os::ProcessWatch watch;
	if (!watch.Open(parent))
	{
		Log(u"    the launcher that started this update (%lu) has already closed", parent);
		return ParentWait::Closed;
	}
	// Process ids are reused. The launcher that started this copy must be older than it, so a
	// younger process under that id is a stranger, and waiting for it could use up the whole 30 s
	// for nothing.
	if (!watch.CreatedBeforeThisProcess())
	{
		Log(u"    process %lu is not the launcher that started this update; not "
		    u"waited for",
		    parent);
		return ParentWait::Closed;
	}
	const int64_t start = os::SteadyMilliseconds();
	const os::ProcessWatch::Wait waited = watch.WaitFor(kParentWaitMs);
	const int64_t elapsed = os::SteadyMilliseconds() - start;
	// Any answer but Ended, a failed wait included, falls through to StillRunning, so the
	// installer runs only when the old launcher is known to be gone.
	if (waited == os::ProcessWatch::Wait::Ended)
	{
		Log(u"    waited %lld ms for the launcher that started this update (%lu) "
		    u"to close",
		    elapsed, parent);
		return ParentWait::Closed;
	}
	Log(u"    the launcher that started this update (%lu) was still running "
	    u"after %lld ms",
	    parent, elapsed);
	return ParentWait::StillRunning;
}

void CouldNotInstall(std::u16string detail)
{
	ShowHeadline(u"The update could not be installed.");
	ShowDetailText(std::move(detail));
}

// Runs the held installer and waits for it without a limit; the result word.
std::u16string RunInstaller(const os::HeldFile& held, const std::u16string& installer,
                            const std::u16string& release)
{
	// Without a data folder the path stays empty, and InstallerSwitches then leaves out the /LOG=
	// switch.
	const std::u16string data = DataFolder();
	const std::u16string logPath =
	    data.empty() ? std::u16string() : os::JoinPath(data, u"setup-" + release + u".log");
	const std::vector<std::u16string> switches = InstallerSwitches(logPath);
	std::u16string switchText;
	for (const std::u16string& s : switches)
	{
		// The quotes round the log path are only for the line logged below. The installer gets the
		// switches as separate entries, unquoted.
		const bool log = s.rfind(u"/LOG=", 0) == 0;
		switchText += (switchText.empty() ? u"" : u" ") + (log ? u"/LOG=\"" + logPath + u"\"" : s);
	}
	Log(u"    running %s %s", installer, switchText);

	os::StartRequest request;
	request.program = installer;
	request.arguments = switches;
	request.folder = os::TempFolder();
	// The program is started from the descriptor whose digest was checked, so a file swapped in
	// under the same path is not what runs.
	request.programDescriptor = held.Descriptor();
	request.handStandardStreams = false;
	os::ChildProcess child;
	if (!child.Start(request))
	{
		// Read before anything else is called, as the calls below could change the last error.
		const uint32_t error = os::LastError();
		Log(u"    %s would not start it, error %lu", os::SystemName(), error);
		CouldNotInstall(FormatText(u"%s would not start the installer (error %lu)", os::SystemName(), error));
		return u"not-started";
	}
	const int64_t start = os::SteadyMilliseconds();
	// -1 matches no step, so the first pass shows a time at once. After that the text changes once
	// per 5 s step: seconds 5 to 9 all give step 1.
	int64_t shownStep = -1;
	uint32_t code = 1;
	for (;;)
	{
		const os::ChildProcess::Wait w = child.WaitFor(1000, code);
		if (w == os::ChildProcess::Wait::Exited)
		{
			break;
		}
		if (w == os::ChildProcess::Wait::Failed)
		{
			// A failed wait tells nothing about the exit code, so 1 is put in to keep it from
			// being taken for success.
			code = 1;
			break;
		}
		const int64_t seconds = (os::SteadyMilliseconds() - start) / 1000;
		if (seconds / 5 != shownStep)
		{
			shownStep = seconds / 5;
			ShowQuietDetail(u"installing for %lld s", seconds);
		}
	}
	Log(u"    the installer exited %lu after %lld s", code, (os::SteadyMilliseconds() - start) / 1000);
	if (code == 0)
	{
		// Deleted only after success. After a failure the file stays, and FetchInstaller can use
		// it again if its digest still matches.
		os::DeleteFile(installer);
		ShowHeadline(u"The update is installed.");
		ShowDetail(u"release %s", release);
	}
	else
	{
		CouldNotInstall(
		    FormatText(u"the installer stopped with exit code %lu -- its log is %s", code, logPath));
	}
	// The exit code in decimal, so "0" is the one word that means installed. ApplyUpdate tests for
	// it and passes it on to the next launcher.
	return FormatText(u"%lu", code);
}

} // namespace

std::u16string ApplyUpdate(int& exitCode)
{
	// Failure is assumed from the start; each early return leaves this 1 in place.
	exitCode = 1;
	const LaunchOptions& options = Options();
	// The four values come in the order in which PrepareHandOff writes them after -apply-update:
	// installer, digest, release, installation root.
	const std::u16string& installer = options.applyUpdateValues[0];
	const std::u16string& digest = options.applyUpdateValues[1];
	const std::u16string& release = options.applyUpdateValues[2];
	const std::u16string& root = options.applyUpdateValues[3];
	const std::u16string installed = InstalledLauncherPath(root);
	os::PathInfo info;
	// Everything is checked before the lock is touched or a process waited for. The installed
	// launcher must exist under the root, since it is what gets started at the end.
	if (installer.empty() || root.empty() || !IsSha256Hex(digest) || !IsUsableReleaseName(release) ||
	    options.parentProcessId == 0 || !os::QueryPath(installed, info))
	{
		ShowFailure(u"This update was started without what it needs, so nothing "
		            u"was installed.");
		ShowDetail(u"start Vandrel Launcher from the Start menu");
		return std::u16string();
	}
	// The name is the installation's own lock file, so it is taken only once
	// the installation is known to be one.
	AdoptUpdatingName(root, options.nameHandle);

	Log(u"     installing %s for %s", release, root);
	if (IsReleaseText(release))
	{
		ShowHeadline(u"Installing Patch %s", release);
	}
	else
	{
		ShowHeadline(u"Installing Vandrel %s", release);
	}
	ShowDetail(u"The game starts when this is done.");
	ShowProgress(-1.0);

	// Stays "not-started" through each refusal below; only RunInstaller replaces it.
	std::u16string result = u"not-started";
	if (WaitForParent(options.parentProcessId) == ParentWait::StillRunning)
	{
		CouldNotInstall(u"the launcher that started it did not close, so the "
		                u"installer was not run");
	}
	else
	{
		// The installer is checked and run through one descriptor, and only when
		// nobody else can change it in between.
		os::HeldFile held;
		if (!held.Open(installer) || !held.IsPrivate())
		{
			// An open descriptor here means that the file opened but was not private. That is this
			// code's own refusal rather than a failed open, so EPERM is reported in place of the
			// last error.
			const uint32_t error = held.Descriptor() >= 0 ? static_cast<uint32_t>(EPERM) : os::LastError();
			Log(u"    could not hold the installer, error %lu", error);
			CouldNotInstall(FormatText(u"the downloaded installer could not be "
			                           u"opened (error %lu), so it was not run",
			                           error));
		}
		else if (held.Sha256Hex() != digest)
		{
			CouldNotInstall(u"the downloaded installer no longer matches what the "
			                u"release promised, so it was not run");
		}
		else
		{
			// Downloads arrive without an execute bit; the verified file gets one
			// through the same descriptor.
			held.MakeExecutable();
			result = RunInstaller(held, installer, release);
		}
	}

	// Leaves a failure on show for up to 16 x 250 ms = 4 s before the launcher is started again,
	// less if the user closes the window.
	if (result != u"0")
	{
		for (int i = 0; i < 16 && KeepGoing(); ++i)
		{
			os::SleepMilliseconds(250);
		}
	}
	// Closing the window cancels the restart even after a successful install, and the exit code
	// stays 1. Without a front end the restart goes ahead.
	if (FrontEnd() != nullptr && !KeepGoing())
	{
		Log(u"    the window was closed; not starting anything");
		return std::u16string();
	}
	// The same record that brought this copy to life in the first launcher is filled here for the
	// way back. The name lock is not released here but in StartHandOff.
	HandOff& h = TheHandOff();
	h.program = installed;
	// The result goes along as a word, for example -after-update=5 for an installer that exited
	// with 5. kLauncherRelease is the release of this running copy, hence the one updated from.
	h.arguments = {u"-after-update=" + result, u"-updated-from=" + std::u16string(kLauncherRelease)};
	if (options.console)
	{
		h.arguments.push_back(u"-console");
	}
	h.folder = root;
	h.pending = true;
	MarkDone();
	// 0 means that a restart is arranged, not that the install worked; a failed install gets here
	// too.
	exitCode = 0;
	return installed;
}

} // namespace vdl
