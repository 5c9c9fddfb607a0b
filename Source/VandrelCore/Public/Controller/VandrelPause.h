#pragma once

// What a press in the pause panel leads to. The three presses that leave the
// zone need the menu shell to carry them out; the others never depend on it.

#include "CoreTypes.h"
#include "UObject/Enum.h"

enum class EVandrelPausePress : uint8
{
	Resume = 0,
	Settings = 1,
	Characters = 2,
	LogOut = 3,
	Quit = 4,
	ReportBug = 5,
	WhatsNew = 6,
};
VANDREL_ENUM_NAMES(EVandrelPausePress, Resume, Settings, Characters, LogOut, Quit, ReportBug, WhatsNew);

enum class EVandrelPauseOutcome : uint8
{
	Resume = 0,
	OpenSettings = 1,
	OpenBugReport = 2,
	ForgetSelectionThenLeave = 3,
	LogOutThenForgetSessionThenLeave = 4,
	Quit = 5,
	RefusedNoShell = 6,
	OpenWhatsNew = 7,
};
VANDREL_ENUM_NAMES(EVandrelPauseOutcome, Resume, OpenSettings, OpenBugReport, ForgetSelectionThenLeave,
                   LogOutThenForgetSessionThenLeave, Quit, RefusedNoShell, OpenWhatsNew);

namespace VandrelPause
{
// bShellPresent: the front end's menu shell exists. A press outside the
// enumeration is RefusedNoShell whatever the shell.
EVandrelPauseOutcome DecideOutcome(EVandrelPausePress Press, bool bShellPresent);
} // namespace VandrelPause
