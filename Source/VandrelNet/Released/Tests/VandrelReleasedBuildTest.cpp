// A program built as the game client is released with or without the switch.

#include "Misc/CommandLine.h"
#include "VandrelReleasedClient.h"

#include <gtest/gtest.h>

namespace
{
TEST(VandrelReleasedBuild, EveryClientIsReleased)
{
	EXPECT_TRUE(VandrelNet::IsBuiltAsReleasedClient());
	FCommandLine::Set(TEXT("-log"));
	EXPECT_TRUE(VandrelNet::IsReleasedClient());
	EXPECT_TRUE(VandrelNet::IsReleasedFor(VandrelNet::IsBuiltAsReleasedClient(), TEXT("")));
	EXPECT_TRUE(VandrelNet::IsReleasedFor(VandrelNet::IsBuiltAsReleasedClient(), TEXT("-VandrelAsReleased")));
}
} // namespace
