/*
 * Starts the game detached from the launcher; a refusal goes to the log, to standard error and
 * into the run's outcome.
 */
#include "GameStart.h"

#include "FormatText.h"
#include "LauncherLog.h"
#include "UpdateOutcome.h"
#include "os/OsError.h"
#include "os/OsProcess.h"
#include "os/OsText.h"

#include <cstdio>

namespace vdl
{

bool StartGame(std::u16string_view program, std::u16string_view installRoot)
{
	Log(u"handing off to %s", program);
	os::StartRequest request;
	request.program.assign(program);
	request.folder.assign(installRoot);
	// Like a program started from the desktop, the game gets none of this
	// launcher's console.
	request.handStandardStreams = false;
	if (os::StartDetached(request))
	{
		return true;
	}
	// Read before anything else runs, because a later system call could overwrite the error
	// number.
	const int64_t error = os::LastError();
	Log(u"FAILED: %s would not start it, error %lld", os::SystemName(), error);
	const std::string message = os::ToUtf8ForDisplay(FormatText(
	    u"Vandrel is up to date, but %s would not start it.\n\n%s\n\n%s reported error %lld. This is usually "
	    u"a security policy or an antivirus blocking the program rather than a problem with the download.\n",
	    os::SystemName(), program, os::SystemName(), error));
	// Written by length and not as a format, so a percent sign in the program's path comes out
	// unchanged.
	std::fwrite(message.data(), 1, message.size(), stderr);
	std::fflush(stderr);
	// RunLauncher calls this function before it reports, so the refusal is already in the outcome
	// by then.
	SetOutcome(u"failed", u"game_start_refused");
	return false;
}

} // namespace vdl
