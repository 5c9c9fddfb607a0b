/*
 * Fills the table of callbacks that Services() returns, binding the patch-notes fetch and the
 * outcome report to the code that does the work. Nothing is fetched or sent here; that happens
 * when a callback is called. Wire the table before a callback is used.
 */
#include "LauncherWiring.h"

#include "DataFolder.h"
#include "LauncherLog.h"
#include "LauncherReporter.h"
#include "LauncherServices.h"
#include "PatchNotes.h"
#include "UpdateOutcome.h"

namespace vdl
{

void WireLauncherServices()
{
	LauncherServices& s = Services();
	// The string argument is ignored; the address comes from WebsiteAddress.
	s.startPatchNotes = [](std::u16string)
	{
		// The fetch's lines go into the log as they are, never as a format.
		ThePatchNotesFetch().Start(WebsiteAddress() + u"/patch-notes.json",
		                           [](const std::u16string& line) { LogText(line); });
	};
	s.setPatchNotesRelease = [](std::u16string release) { SetPatchNotesRelease(std::move(release)); };
	s.offerPatchNotesLink = []
	{
		OfferPatchNotesLink();
		return OfferedPatchNotesLink();
	};
	s.isPatchNotesLink = [](std::u16string_view text) { return IsPatchNotesLink(text); };
	s.notesHighlightLine = [](std::u16string_view release)
	{
		PatchNotesEntry entry;
		// Without notes for that release the line is empty.
		return ThePatchNotesFetch().FindNotes(release, entry) ? MakeNewInPatchLine(entry) : std::u16string();
	};
	s.waitForPatchNotes = [](int64_t milliseconds)
	{ return ThePatchNotesFetch().WaitAndRelease(milliseconds); };
	s.report = [](const UpdateOutcome& o, std::u16string_view installRoot)
	{
		// Each report gets a reporter of its own, filled afresh from the current settings.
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
		// Queued before sending, so that SendQueued has this report to send as well.
		reporter.QueueReport(r, log);
		reporter.SendQueued(8000, log);
	};
}

} // namespace vdl
