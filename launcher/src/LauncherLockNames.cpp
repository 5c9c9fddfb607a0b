/*
 * Passes both fixed lock names through one helper, so a test suffix applies to both alike.
 */
#include "LauncherLockNames.h"

#include "os/OsFolders.h"

namespace vdl
{
namespace
{
std::u16string Scoped(std::u16string name)
{
#ifdef VANDREL_LAUNCHER_TESTING
	std::u16string scope;
	// A scope of a1 gives VandrelLauncher-a1.
	if (os::GetEnvironment("VANDREL_TEST_LOCK_SCOPE", scope) && !scope.empty())
	{
		name += u"-" + scope;
	}
#endif
	return name;
}
} // namespace

std::u16string UpdatingLockName()
{
	return Scoped(u"VandrelLauncherUpdating");
}

std::u16string RunningLockName()
{
	return Scoped(u"VandrelLauncher");
}

} // namespace vdl
