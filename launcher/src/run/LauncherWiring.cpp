/*
 * Connects the service table to the modules that do the work. The lambdas capture nothing; lasting
 * state such as the notes fetch and the prepared hand-off stays in the modules' own shared objects
 * and is looked up at each call. Most entries pass the call on, while a few translate results or
 * copy data between types. RunLauncher calls this before the worker starts, because the table has
 * no lock and the worker reads it.
 */
#include "LauncherWiring.h"

#include "DataFolder.h"
#include "InstallerFetch.h"
#include "LauncherLog.h"
#include "LauncherReporter.h"
#include "LauncherServices.h"
#include "PatchNotes.h"
#include "SelfUpdate.h"
#include "UpdateOutcome.h"
#include "os/OsFolders.h"
#include "os/OsHttp.h"
#include "os/OsText.h"

namespace vdl
{

void WireLauncherServices()
{
#if defined(VANDREL_LAUNCHER_TESTING)
	// A test run of the real executable trusts the loopback fakes' certificate.
	std::u16string certificate;
	// An unset variable and an empty one both leave the certificate trust unchanged.
	if (os::GetEnvironment("VANDREL_TEST_TRUSTED_CERTIFICATE", certificate) && !certificate.empty())
	{
		os::HttpRequestHandle::TrustTestCertificates(os::ToUtf8(certificate));
	}
#endif
	LauncherServices& s = Services();
	s.startPatchNotes = [](std::u16string)
	{
		// The fetch's lines go into the log as they are, never as a format.
		ThePatchNotesFetch().Start(WebsiteAddress() + u"/patch-notes.json",
		                           [](const std::u16string& line) { LogText(line); });
	};
	s.setPatchNotesRelease = [](std::u16string release) { SetPatchNotesRelease(std::move(release)); };
	s.offerPatchNotesLink = []
	{
		// The offer is refreshed before it is read, so the front end gets the link as it stands at
		// this call.
		OfferPatchNotesLink();
		return OfferedPatchNotesLink();
	};
	s.isPatchNotesLink = [](std::u16string_view text) { return IsPatchNotesLink(text); };
	s.notesHighlightLine = [](std::u16string_view release)
	{
		PatchNotesEntry entry;
		// The entry is used only when the lookup succeeds; an unknown release gives an empty line.
		return ThePatchNotesFetch().FindNotes(release, entry) ? MakeNewInPatchLine(entry) : std::u16string();
	};
	s.waitForPatchNotes = [](int64_t milliseconds)
	{ return ThePatchNotesFetch().WaitAndRelease(milliseconds); };
	s.takeUpdatingName = [](std::u16string_view installRoot)
	{
		// Translates the module's result into the table's own enum, so callers of the table need
		// not know the module's type. NotAvailable leaves the switch and shares the final return,
		// which also gives the lambda a value on every path.
		switch (TakeUpdatingName(installRoot))
		{
		case UpdatingNameResult::Taken:
			return UpdatingName::Taken;
		case UpdatingNameResult::HeldByOther:
			return UpdatingName::HeldByOther;
		case UpdatingNameResult::NotAvailable:
			break;
		}
		return UpdatingName::NotAvailable;
	};
	s.releaseUpdatingName = [] { ReleaseUpdatingName(); };
	s.fetchInstaller = [](const HttpSession& session, const JsonValue& pointer, std::u16string_view release,
	                      const ProgressCallback& progress, std::u16string& reason)
	{ return FetchInstaller(session, pointer, release, progress, reason); };
	s.prepareHandOff = [](std::u16string_view installer, std::u16string_view sha256,
	                      std::u16string_view release, std::u16string_view installRoot,
	                      std::u16string& program)
	{
		if (!PrepareHandOff(installer, sha256, release, installRoot))
		{
			return false;
		}
		// Filled in only on success; after a refused preparation the caller's text is as it was.
		program = TheHandOff().program;
		return true;
	};
	s.handOffPending = [] { return TheHandOff().pending; };
	s.startHandOff = [] { return StartHandOff(); };
	s.describeHandOff = [] { return DescribeHandOff(); };
	s.applyUpdate = [](int& exitCode) { return ApplyUpdate(exitCode); };
	// Copies the outcome into the reporter's own type field by field, so a field added to
	// UpdateOutcome reaches the report only once it is copied here too.
	s.report = [](const UpdateOutcome& o, std::u16string_view installRoot)
	{
		LauncherReporter reporter;
		reporter.reportUrl = LauncherReportUrl();
		reporter.dataFolder = DataFolder();
		reporter.installRoot.assign(installRoot);
		ReportedOutcome r;
		r.result = o.result;
		r.reason = o.reason;
		r.fromRelease = o.fromRelease;
		r.fromVersion = o.fromVersion;
		r.toRelease = o.toRelease;
		r.toVersion = o.toVersion;
		r.bytes = o.bytes;
		r.files = o.files;
		r.milliseconds = o.milliseconds;
		r.httpStatus = o.httpStatus;
		r.installer = o.installer;
		r.foreignFiles = o.foreignFiles;
		r.at = o.at;
		const ReportLogSink log = [](const std::u16string& line) { LogText(line); };
		// Queued before sending, so this run's report can go out at once; what the 8 seconds do
		// not suffice for stays in the outbox.
		reporter.QueueReport(r, log);
		reporter.SendQueued(8000, log);
	};
}

} // namespace vdl
