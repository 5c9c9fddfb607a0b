/*
 * Gives the base address for release downloads; a testing build prefers a non-empty environment
 * value.
 */
#include "ReleaseBucket.h"

#include "BuildSettings.h"
#include "os/OsFolders.h"

namespace vdl
{

std::u16string ReleaseBucketAddress()
{
#ifdef VANDREL_LAUNCHER_TESTING
	std::u16string value;
	if (os::GetEnvironment("VANDREL_TEST_RELEASE_BUCKET", value) && !value.empty())
	{
		return value;
	}
#endif
	return kReleaseBucket;
}

} // namespace vdl
