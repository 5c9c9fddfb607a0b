/*
 * Runs one update check and answers with the path of the program to start next, or an empty string
 * for none. RunUpdate settles the paths, confines writes to the install root and fetches the
 * channel pointer, a JSON document naming a version, a manifest and a release. A named release
 * other than the launcher's own leads to InstallerRoute; otherwise RunManifestRoute takes over.
 * Failures end in EndFailed and leave the exit code at 1, while skips end in EndSkipped, which
 * sets it to 0 and gives the installed game. Both stamp the shared outcome record, so the run's
 * start has to be marked before either is reached.
 */
#include "UpdateRun.h"

#include "BuildSettings.h"
#include "FailureAdvice.h"
#include "HttpClient.h"
#include "InstallRoot.h"
#include "InstalledRecord.h"
#include "JsonValue.h"
#include "LaunchOptions.h"
#include "LauncherLog.h"
#include "LauncherServices.h"
#include "ManifestRoute.h"
#include "ReleaseBucket.h"
#include "ReleaseTexts.h"
#include "UiState.h"
#include "UnfinishedUpdate.h"
#include "UpdateOutcome.h"
#include "UpdatePaths.h"
#include "WaitForOtherUpdate.h"
#include "os/OsConfinement.h"
#include "os/OsError.h"

namespace vdl
{
namespace
{

std::u16string WebsiteDocument()
{
	return std::u16string(kWebsite) + u"/patch-notes.json";
}

// Checks first whether there is a game to fall back on: with no executable or no content files the
// run fails, and from there on a problem ends as a skip that starts the installed game. The exit
// code is left alone on the failures, so the caller's 1 stands.
std::u16string InstallerRoute(const HttpSession& session, const JsonValue& pointer,
                              const std::u16string& release, const UpdatePaths& paths, int& exitCode)
{
	const LaunchOptions& options = Options();
	const std::u16string channel = kChannelName;
	const std::u16string differs = FormatText(
	    u"this install is release %s and the %s channel is %s -- a launcher can replace content but not "
	    u"the game itself",
	    kLauncherRelease, channel, release);
	if (!FileExists(paths.gameExecutable))
	{
		EndFailed(u"no_game_release_differs",
		          u"No game is installed, and the service offers a release this cannot run.",
		          FormatText(
		              u"this installer is release %s and the %s channel is %s -- please download the current "
		              u"installer",
		              kLauncherRelease, channel, release));
		return std::u16string();
	}
	if (CountContentFiles(paths.contentFolder) == 0)
	{
		EndFailed(
		    u"fresh_install_behind",
		    u"There is no game here yet, and the update service is on another release.",
		    FormatText(u"this install is release %s and the %s channel is %s -- please download the current "
		               u"installer",
		               kLauncherRelease, channel, release));
		return std::u16string();
	}
	// This start already follows an installer and the releases still differ. Going on would fetch
	// and run the installer again, and could do so on each start in turn.
	if (options.afterUpdateGiven)
	{
		return EndSkipped(
		    u"installer_did_not_update",
		    u"Update skipped: the installer did not bring this install up to date.",
		    FormatText(u"this install is still release %s and the %s channel is %s -- the installer's "
		               u"result was %s",
		               kLauncherRelease, channel, release, options.afterUpdateResult),
		    paths, exitCode);
	}
	if (options.noSelfUpdate)
	{
		return EndSkipped(u"release_differs", u"Update skipped: this install and the update service differ.",
		                  differs, paths, exitCode);
	}
	const UpdatingName name = Services().takeUpdatingName ? Services().takeUpdatingName(paths.installRoot)
	                                                      : UpdatingName::NotAvailable;
	// Only a name held by another launcher stops this one. When the name cannot be had at all, the
	// update goes on without it.
	if (name == UpdatingName::HeldByOther)
	{
		Log(u"     another launcher took the update-in-progress name first; starting nothing");
		return WaitForOtherUpdate(exitCode);
	}
	if (name == UpdatingName::NotAvailable)
	{
		Log(u"    could not take the update-in-progress name (error %lu); updating without it",
		    static_cast<uint32_t>(os::LastError()));
	}
	// Called on the two skips below, after a failed fetch and after a failed hand-off. A hand-off
	// that succeeds returns with the name still held.
	const auto letNameGo = []
	{
		if (Services().releaseUpdatingName)
		{
			Services().releaseUpdatingName();
		}
	};
	if (Services().setPatchNotesRelease)
	{
		Services().setPatchNotesRelease(release);
	}
	std::u16string reason;
	std::u16string installer;
	if (Services().fetchInstaller)
	{
		const ProgressCallback progress = [](int64_t received, int64_t total)
		{
			// The total can be unknown, and dividing by it would then give no usable fraction, so
			// the display is left as it was. The stop check below runs either way.
			if (total > 0)
			{
				ShowProgress(static_cast<double>(received) / static_cast<double>(total));
				ShowQuietDetail(u"the new installer  \u2014  %.1f of %.1f MB",
				                static_cast<double>(received) / 1048576.0,
				                static_cast<double>(total) / 1048576.0);
			}
			return KeepGoing();
		};
		installer = Services().fetchInstaller(session, pointer, release, progress, reason);
	}
	else
	{
		reason = u"installer_not_offered";
	}
	if (installer.empty())
	{
		letNameGo();
		// An empty installer path with no reason given still needs a reason for the record, so
		// release_differs stands in.
		return EndSkipped(reason.empty() ? u"release_differs" : reason,
		                  u"Update skipped: this install and the update service differ.", differs, paths,
		                  exitCode);
	}
	// The caller compared the two names only for being different, so the direction is worked out
	// here. It changes the wording alone: an older release is installed just as a newer one is,
	// and a result other than -1 or 1 is called different.
	const int order = CompareReleases(release, kLauncherRelease);
	if (order == -1)
	{
		ShowHeadline(u"The channel has gone back to an older release. Installing it.");
		Log(u"    the channel's %s is older than this install's %s: a rollback", release, kLauncherRelease);
	}
	else if (order == 1)
	{
		ShowHeadline(u"The channel is on a newer release. Installing it.");
	}
	else
	{
		ShowHeadline(u"The channel is on a different release. Installing it.");
	}
	ShowDetail(u"this install is release %s and the %s channel is %s", kLauncherRelease, channel, release);
	std::u16string program;
	// The hand-off gets the digest the pointer names for the installer, and fills in the program
	// that RunUpdate's caller is to start in place of the game.
	if (Services().prepareHandOff &&
	    Services().prepareHandOff(installer, pointer.GetString(u"installer_sha256"), release,
	                              paths.installRoot, program))
	{
		exitCode = 0;
		return program;
	}
	letNameGo();
	// The doubled percent signs come out as %TEMP%. EndSkipped shows the finished text through a
	// %s, so it is not formatted a second time.
	return EndSkipped(
	    u"installer_copy_failed", u"Update skipped: the installer could not be started from here.",
	    FormatText(u"this install is release %s and the %s channel is %s -- %%TEMP%% would not take "
	               u"the copy that runs it",
	               kLauncherRelease, channel, release),
	    paths, exitCode);
}

} // namespace

std::u16string RunUpdate(int& exitCode)
{
	// Set before anything can fail, so a failing return needs no exit code of its own.
	exitCode = 1;
	MarkUpdateRunStart();
	if (Services().startPatchNotes)
	{
		Services().startPatchNotes(WebsiteDocument());
	}
	const LaunchOptions& options = Options();
	// This is the same record that SetOutcome writes to, so what is filled in here appears in the
	// report whichever way the run ends.
	UpdateOutcome& outcome = TheUpdateOutcome();
	// After an installer this launcher may already be the new one, so its own release would not
	// tell what was updated from; the launch option carries that.
	outcome.fromRelease =
	    options.afterUpdateGiven ? options.updatedFromRelease : std::u16string(kLauncherRelease);
	outcome.installer = options.afterUpdateGiven ? options.afterUpdateResult : std::u16string();

	const std::u16string root = InstallRoot();
	if (root.empty())
	{
		EndFailed(u"install_dir_unknown", u"Could not work out where this launcher is installed.");
		return std::u16string();
	}
	const UpdatePaths paths = MakeUpdatePaths(root);
	// From here every write below the install root is reached from its held
	// descriptor without following a link, so nothing outside it is changed
	// even by a link swapped in while the run works.
	if (!os::ConfineWritesBelow(root))
	{
		EndFailed(u"install_dir_unknown", u"Could not work out where this launcher is installed.",
		          FormatText(u"%s could not be opened: %s", root, DescribeFailure(u"opening the folder")));
		return std::u16string();
	}
	// Checked before the first download, so a linked installation is refused while its files are
	// still untouched.
	if (const std::u16string link = LinkOnTheWayToContent(paths); !link.empty())
	{
		EndFailed(u"install_folder_link",
		          u"This installation's folders lead out of it, so nothing was changed.",
		          FormatText(u"%s is a link -- the launcher writes only into folders of the installation "
		                     u"itself; put the folder it leads to in its place, or reinstall",
		                     link));
		return std::u16string();
	}
	outcome.fromVersion = ReadInstalledVersion(paths.installedRecord);
	if (options.afterUpdateGiven)
	{
		Log(u"     started again after an installer, whose result was %s", options.afterUpdateResult);
	}
	ShowHeadline(u"Checking for updates");
	ShowDetail(u"%s", root);

	HttpSession session;
	if (!session.Open())
	{
		EndFailed(u"https_unavailable", u"Could not start an HTTPS session.");
		return std::u16string();
	}
	const std::u16string channel = kChannelName;
	std::string body;
	const HttpResult got = HttpGetToMemory(
	    session, ReleaseBucketAddress() + u"/client/channels/" + channel + u".json", body, 1048576);
	if (!got.ok)
	{
		outcome.httpStatus = got.status;
		ParsedUrl bucket;
		// When the name lookup failed, the host is named in place of the general error text.
		const std::u16string why =
		    got.nameNotFound && ParseUrl(ReleaseBucketAddress(), bucket)
		        ? FormatText(u"the update service's name %s could not be found", bucket.host)
		        : got.error;
		const bool untrusted = NotToBeTrusted(got);
		const std::u16string unreachable = FormatText(untrusted ? u"the %s channel could not be read: %s"
		                                                        : u"the %s channel could not be reached: %s",
		                                              channel, why);
		// What to do about a service that answered but may not be trusted; a
		// connection to mend is said by each case below.
		const std::u16string todo = untrusted ? u" -- " + WhatToDo(got) : std::u16string();
		// Where the game was looked for, for a player whose game is elsewhere.
		const std::u16string folder = FormatText(u" -- the installation folder is %s", root);
		// The game can be started offline only with both its executable and at least one content
		// file there. StartsOnlyWhole then compares the files with the record, and has already
		// ended the run as failed when it says no.
		if (FileExists(paths.gameExecutable) && CountContentFiles(paths.contentFolder) > 0)
		{
			if (!StartsOnlyWhole(paths, unreachable))
			{
				return std::u16string();
			}
			return EndSkipped(u"channel_unreachable", u"Starting with the version already installed",
			                  unreachable + todo, paths, exitCode);
		}
		if (!FileExists(paths.gameExecutable))
		{
			EndFailed(
			    u"no_game_offline",
			    untrusted ? u"There is no game installed, and the update service could not be trusted."
			              : u"There is no game installed and the update service could not be reached.",
			    unreachable +
			        (untrusted ? todo : u" -- connect and run this again; if it still says this, reinstall") +
			        folder);
			return std::u16string();
		}
		// What is left is an executable without content files: the launcher was installed but the
		// game's content is not there.
		EndFailed(
		    u"not_downloaded_offline",
		    untrusted ? u"The game has not been downloaded yet, and the update service could not be trusted."
		              : u"The game has not been downloaded yet, and the service is unreachable.",
		    unreachable +
		        (untrusted ? todo
		                   : u" -- the installer places this launcher and the game arrives on its first run, "
		                     u"so this one needs a connection") +
		        folder);
		return std::u16string();
	}
	std::shared_ptr<JsonValue> pointer;
	std::u16string failure;
	if (!ParseJson(body, pointer, failure))
	{
		EndFailed(u"pointer_unreadable", u"The update service answered with something unreadable.", failure);
		return std::u16string();
	}
	// A pointer without this field reads as -1 and ends here as well, like one with a schema other
	// than 1.
	if (pointer->GetInteger(u"pointer_schema", -1) != 1)
	{
		EndFailed(u"launcher_too_old", u"This launcher is too old for the update service. Please reinstall.");
		return std::u16string();
	}
	const std::u16string version = pointer->GetString(u"version");
	const std::u16string manifest = pointer->GetString(u"manifest");
	if (version.empty() || manifest.empty())
	{
		EndFailed(
		    u"pointer_incomplete", u"The update service named no release.",
		    FormatText(
		        u"the %s channel's pointer carries no version or manifest. That is a fault at our end -- "
		        u"please report it.",
		        channel));
		return std::u16string();
	}
	ShowDetail(u"the %s channel is at %s", channel, version);
	outcome.toVersion = version;
	const std::u16string release = pointer->GetString(u"release");
	outcome.toRelease = release;
	// A pointer that names no release is taken to fit this launcher and goes on to the manifest
	// route.
	if (!release.empty() && release != kLauncherRelease)
	{
		return InstallerRoute(session, *pointer, release, paths, exitCode);
	}
	return RunManifestRoute(session, version, manifest, paths, exitCode);
}

} // namespace vdl
