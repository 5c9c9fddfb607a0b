// Whether a process is released: the build decides, the switch pins the rest.

#include "VandrelReleasedClient.h"

#include <gtest/gtest.h>

namespace
{
TEST(VandrelReleasedClient, TheBuildDecidesAndTheSwitchPinsTheRest)
{
	EXPECT_FALSE(VandrelNet::IsBuiltAsReleasedClient());
	EXPECT_FALSE(VandrelNet::IsReleasedClient()) << "a test program is not the game client";
	// A true build flag settles the answer with or without the switch.
	EXPECT_TRUE(VandrelNet::IsReleasedFor(true, TEXT("")));
	EXPECT_TRUE(VandrelNet::IsReleasedFor(true, TEXT("-VandrelAsReleased")));
	EXPECT_FALSE(VandrelNet::IsReleasedFor(false, TEXT("")));
	// A null command line is accepted and counts as having no switch.
	EXPECT_FALSE(VandrelNet::IsReleasedFor(false, nullptr));
	// The switch must match as a whole word, so a longer one that begins with it does not count.
	EXPECT_FALSE(VandrelNet::IsReleasedFor(false, TEXT("-VandrelAsReleasedLater -log")));
	EXPECT_TRUE(VandrelNet::IsReleasedFor(false, TEXT("Map -VandrelAsReleased -log")));
}
} // namespace
