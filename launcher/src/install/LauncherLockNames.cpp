/*
 * Gives each of the launcher's two locks its own fixed name.
 */
#include "LauncherLockNames.h"

namespace vdl
{
std::u16string UpdatingLockName()
{
	return u"VandrelLauncherUpdating";
}

std::u16string RunningLockName()
{
	return u"VandrelLauncher";
}

} // namespace vdl
