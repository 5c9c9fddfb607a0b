#pragma once

#include "HttpClient.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The parts of a run that live in their own modules (patch notes, the
// installer route and its hand-off, the report), reached through one table so
// that the update flow can be built, run and tested with or without them. A
// missing entry means the feature is absent from this build: the flow then
// does what the comment of the entry says.
namespace vdl
{

struct JsonValue;
struct UpdateOutcome;

enum class UpdatingName
{
	Taken,        // this process now holds the update-in-progress name
	HeldByOther,  // another launcher holds it
	NotAvailable, // it could not be made; the last error says why
};

struct LauncherServices
{
	// Starts the background fetch of the patch-notes document at the URL; its
	// lines go to the log unchanged. Missing: no notes.
	std::function<void(std::u16string url)> startPatchNotes;
	// The release whose notes are offered.
	std::function<void(std::u16string release)> setPatchNotesRelease;
	// The patch-notes link to offer now (empty: none).
	std::function<std::u16string()> offerPatchNotesLink;
	// Whether a text is a patch-notes page address. Missing: none is.
	std::function<bool(std::u16string_view)> isPatchNotesLink;
	// The "New in this patch: ..." line of a release, empty while unknown.
	std::function<std::u16string(std::u16string_view release)> notesHighlightLine;
	// Waits up to the milliseconds for the fetch; false when it was let go.
	std::function<bool(int64_t milliseconds)> waitForPatchNotes;

	// Takes the installation's update-in-progress name. Missing: NotAvailable.
	std::function<UpdatingName(std::u16string_view installRoot)> takeUpdatingName;
	// Lets the name go when this process holds it.
	std::function<void()> releaseUpdatingName;
	// Downloads and verifies the installer the pointer names; its path, or
	// empty with `reason` set to the skip reason it recorded (empty: none).
	// Missing: empty path, reason "installer_not_offered".
	std::function<std::u16string(const HttpSession& session, const JsonValue& pointer,
	                             std::u16string_view release, const ProgressCallback& progress,
	                             std::u16string& reason)>
	    fetchInstaller;
	// Prepares the hand-off to the copy that runs the installer; false when it
	// could not. The program to start is given back in `program`.
	std::function<bool(std::u16string_view installer, std::u16string_view sha256, std::u16string_view release,
	                   std::u16string_view installRoot, std::u16string& program)>
	    prepareHandOff;
	// Whether a hand-off was prepared in this process (by the installer route
	// or the apply-update role).
	std::function<bool()> handOffPending;
	// Starts the prepared hand-off; false with the last error set.
	std::function<bool()> startHandOff;
	// The hand-off's program and its arguments as one line, for the log.
	std::function<std::u16string()> describeHandOff;

	// The apply-update role: gives the path to start and sets the exit code.
	// Missing: the role refuses to run.
	std::function<std::u16string(int& exitCode)> applyUpdate;

	// Queues and sends the run's report. Missing: no report.
	std::function<void(const UpdateOutcome& outcome, std::u16string_view installRoot)> report;
};

LauncherServices& Services();

} // namespace vdl
