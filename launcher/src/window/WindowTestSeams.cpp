/*
 * Gives the window its link opener and picture folder: fixed answers, unless
 * VANDREL_LAUNCHER_TESTING is defined and a non-empty environment variable replaces them; a
 * picture folder must also begin with a slash.
 */
#include "window/WindowTestSeams.h"

#include "os/OsFolders.h"

namespace vdl
{

std::u16string LinkOpenerProgram()
{
#if defined(VANDREL_LAUNCHER_TESTING)
	std::u16string value;
	if (os::GetEnvironment("VANDREL_TEST_LINK_OPENER", value) && !value.empty())
	{
		return value;
	}
#endif
	return u"/usr/bin/xdg-open";
}

std::u16string WindowPictureFolder()
{
#if defined(VANDREL_LAUNCHER_TESTING)
	std::u16string value;
	if (os::GetEnvironment("VANDREL_TEST_WINDOW_PICTURES", value) && !value.empty() && value[0] == u'/')
	{
		return value;
	}
#endif
	return std::u16string();
}

} // namespace vdl
