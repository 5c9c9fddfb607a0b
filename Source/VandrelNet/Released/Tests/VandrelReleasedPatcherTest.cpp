// The patcher of a program built as the game client: its bucket address is
// the compiled one whatever the configuration says, and it checks and stages
// a release from that address over verified HTTPS (carried to a loopback fake
// by the HTTP module's test seams). A released client has no console, so the
// patcher is driven through its script-callable operations here.

#include "FakeCertificateAuthority.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelNetBuild.h"
#include "VandrelPatcherTestSupport.h"
#include "VandrelServiceUrl.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelPatcherTest;

TEST(VandrelReleasedPatcher, TheCompiledBucketIsCheckedAndStagedFromOverHttps)
{
	const FString Host = VandrelServiceUrl::HostOf(VandrelNetBuild::ReleaseBucketUrl());
	FFakeCertificateAuthority Authority({Host.ToUtf8(), "127.0.0.1"});
	ASSERT_TRUE(Authority.IsValid()) << Authority.GetError();
	FReleaseBucket Built(Authority);
	FReleaseBucket Configured;
	const std::vector<FChunk> Release = {{"vandrel-0.pak", PatternBytes(120, 1)},
	                                     {"vandrel-1.pak", PatternBytes(100, 2)}};
	Built.Publish(Release, "spring", 1000);
	Configured.Publish(Release, "spring", 1000);
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	// Its own route for the game's host, in place of the closed one every test starts with.
	Manager.ClearTestTransport();
	Manager.AddLoopbackRouteForTests(Host, 443, Built.Service->GetPort());
	Manager.AddTrustedRootForTests(Authority.GetRootPem());

	FOutputDeviceCapture Capture;
	{
		FPatcherHost Patching(Configured.BaseUrl());
		EXPECT_EQ(Patching.Patcher->GetBaseUrl(), FString(VandrelNetBuild::ReleaseBucketUrl()));
		EXPECT_EQ(Capture.CountContaining(
		              TEXT("[/Script/VandrelNet.VandrelPatcher] BaseUrl names host '127.0.0.1'")),
		          1);

		Patching.Install({Release[0], {"vandrel-1.pak", PatternBytes(100, 9)}});
		Patching.Patcher->CheckForUpdate();
		ASSERT_TRUE(Patching.WaitUntilIdle());
		ASSERT_EQ(Patching.Patcher->GetState(), EVandrelPatchState::UpdateAvailable)
		    << Patching.Patcher->GetStateReason().ToUtf8();
		Patching.Patcher->StartDownload();
		ASSERT_TRUE(Patching.WaitUntilIdle());
		EXPECT_EQ(Patching.Patcher->GetState(), EVandrelPatchState::Downloaded)
		    << Patching.Patcher->GetStateReason().ToUtf8();
		EXPECT_EQ(FVandrelScratchFolder::Read(Patching.StagingFolder() / "vandrel-1.pak"), Release[1].Bytes);
	}
	Manager.ClearTestTransport();

	EXPECT_TRUE(Configured.Requests().empty()) << "nothing goes to the configured address";
	EXPECT_EQ(Built.Paths(),
	          (std::vector<std::string>{"/client/channels/stable.json", "/client/manifests/2026.03.1.json",
	                                    "/client/chunks/2026.03.1/vandrel-1.pak"}));
	for (const FFakeRequest& Request : Built.Requests())
	{
		EXPECT_EQ(Request.Header("Host"), Host.ToUtf8());
	}
}
} // namespace
