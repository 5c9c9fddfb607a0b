/*
 * Decides what a press in the pause menu leads to without doing any of it; the caller has to carry
 * out the outcome it receives.
 */
#include "VandrelPause.h"

namespace VandrelPause
{
EVandrelPauseOutcome DecideOutcome(EVandrelPausePress Press, bool bShellPresent)
{
	switch (Press)
	{
	case EVandrelPausePress::Resume:
		return EVandrelPauseOutcome::Resume;
	case EVandrelPausePress::Settings:
		return EVandrelPauseOutcome::OpenSettings;
	case EVandrelPausePress::ReportBug:
		return EVandrelPauseOutcome::OpenBugReport;
	case EVandrelPausePress::WhatsNew:
		return EVandrelPauseOutcome::OpenWhatsNew;
	// From here on each press needs the shell and is refused without it, while the four above work
	// either way.
	case EVandrelPausePress::Characters:
		return bShellPresent ? EVandrelPauseOutcome::ForgetSelectionThenLeave
		                     : EVandrelPauseOutcome::RefusedNoShell;
	case EVandrelPausePress::LogOut:
		return bShellPresent ? EVandrelPauseOutcome::LogOutThenForgetSessionThenLeave
		                     : EVandrelPauseOutcome::RefusedNoShell;
	case EVandrelPausePress::Quit:
		return bShellPresent ? EVandrelPauseOutcome::Quit : EVandrelPauseOutcome::RefusedNoShell;
	}
	return EVandrelPauseOutcome::RefusedNoShell;
}
} // namespace VandrelPause
