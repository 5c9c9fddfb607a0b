// The test-only seams (a trusted test certificate, loopback addresses, short
// windows) are compiled only into the test build of the launcher.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vdl::test
{
namespace
{

TEST(ReleaseBuild, CarriesNoTestSeams)
{
	const std::string release = ReadBytes(VANDREL_LAUNCHER_EXE);
	const std::string testing = ReadBytes(VANDREL_LAUNCHER_TEST_EXE);
	ASSERT_FALSE(release.empty());
	for (const char* seam :
	     {"VANDREL_TEST_RELEASE_BUCKET", "VANDREL_TEST_WEBSITE", "VANDREL_TEST_SERVICE_HOST",
	      "VANDREL_TEST_FLOOR_WINDOW_MS", "VANDREL_TEST_DOCUMENT_DEADLINE_MS",
	      "VANDREL_TEST_INSTALLER_BYTE_LIMIT", "VANDREL_TEST_WINDOW_PICTURES", "VANDREL_TEST_LINK_OPENER",
	      "TrustTestCertificates"})
	{
		EXPECT_EQ(release.find(seam), std::string::npos) << seam;
	}
	EXPECT_NE(testing.find("VANDREL_TEST_RELEASE_BUCKET"), std::string::npos);
	EXPECT_NE(testing.find("VANDREL_TEST_FLOOR_WINDOW_MS"), std::string::npos);
	EXPECT_NE(testing.find("VANDREL_TEST_WINDOW_PICTURES"), std::string::npos);
	// The build's own bucket, kept as a UTF-16 text.
	std::string bucket;
	for (const char c : std::string("https://releases.vandrel.example"))
	{
		bucket += c;
		bucket += '\0';
	}
	EXPECT_NE(release.find(bucket), std::string::npos);
}

} // namespace
} // namespace vdl::test
