/*
 * Shows that another update is running, keeps a window up for at most 8 x 250 ms, less once it is
 * closed, and returns no program to start.
 */
#include "WaitForOtherUpdate.h"

#include "LaunchOptions.h"
#include "UiState.h"
#include "os/OsClock.h"

namespace vdl
{

std::u16string WaitForOtherUpdate(int& exitCode)
{
	ShowHeadline(u"Vandrel is being updated in another window.");
	ShowDetail(u"the game starts when the update is done -- there is nothing to do here");
	if (!Options().console)
	{
		for (int i = 0; i < 8; ++i)
		{
			if (FrontEnd() == nullptr || !KeepGoing())
			{
				break;
			}
			os::SleepMilliseconds(250);
		}
	}
	exitCode = 0;
	return std::u16string();
}

} // namespace vdl
