// A pinned client whose configuration points a service elsewhere sends nothing
// there and reaches its compiled-in host; an unpinned one uses the configured
// loopback address. Real requests to real fakes: the compiled host is carried
// to an HTTPS fake by the HTTP module's test seams, with TLS verified.

#include "FakeCertificateAuthority.h"
#include "HttpManager.h"
#include "LoopbackServiceFake.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelNetBuild.h"
#include "VandrelNetTestSupport.h"
#include "VandrelServiceUrl.h"

#include <gtest/gtest.h>

namespace
{
const TCHAR* const Section = TEXT("/Script/VandrelNet.VandrelAuthClient");

class VandrelPinnedService : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Authority.IsValid()) << Authority.GetError();
		Built = &Fake.AddHttpsService("built", Authority);
		Configured = &Fake.AddService("configured");
		ASSERT_GT(Built->GetPort(), 0) << Fake.GetError();
		ASSERT_GT(Configured->GetPort(), 0) << Fake.GetError();
		Built->On("GET", "/api/auth/probe").Answer(FFakeAnswer::Json(200, "{}"));
		Configured->On("GET", "/api/auth/probe").Answer(FFakeAnswer::Json(200, "{}"));
		FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
		// Its own route for the game's host, in place of the closed one every test starts with.
		Manager.ClearTestTransport();
		Manager.AddLoopbackRouteForTests(VandrelNetBuild::ServiceHost(), 443, Built->GetPort());
		Manager.AddTrustedRootForTests(Authority.GetRootPem());
	}
	void TearDown() override { FHttpModule::Get().GetHttpManager().ClearTestTransport(); }

	FString ConfiguredUrl() const
	{
		return FHttpTestFrame::ToFString(Configured->GetBaseUrl() + "/api/auth");
	}

	FFakeCertificateAuthority Authority{{FString(VandrelNetBuild::ServiceHost()).ToUtf8(), "127.0.0.1"}};
	FLoopbackServiceFake Fake;
	FLoopbackService* Built = nullptr;
	FLoopbackService* Configured = nullptr;
};

TEST_F(VandrelPinnedService, PinnedSendsNothingToTheConfiguredHost)
{
	FOutputDeviceCapture Capture;
	const FString Url = VandrelServiceUrl::Choose(true, Section, TEXT("BaseUrl"), ConfiguredUrl(),
	                                              VandrelNetBuild::AuthBaseUrl());
	EXPECT_EQ(Url, FString(VandrelNetBuild::AuthBaseUrl()));
	EXPECT_EQ(
	    Capture.CountContaining(TEXT("service URL refused: [/Script/VandrelNet.VandrelAuthClient] BaseUrl "
	                                 "names host '127.0.0.1' and is not https")),
	    1);
	EXPECT_EQ(SendGet(Url + TEXT("/probe")).Status, 200);
	EXPECT_EQ(Configured->GetRequests().size(), 0u);
	const std::vector<FFakeRequest> Received = Built->GetRequests();
	ASSERT_EQ(Received.size(), 1u);
	EXPECT_EQ(Received[0].Header("Host"), FString(VandrelNetBuild::ServiceHost()).ToUtf8());
}

TEST_F(VandrelPinnedService, UnpinnedUsesTheConfiguredLoopback)
{
	FOutputDeviceCapture Capture;
	const FString Url = VandrelServiceUrl::Choose(false, Section, TEXT("BaseUrl"), ConfiguredUrl(),
	                                              VandrelNetBuild::AuthBaseUrl());
	EXPECT_EQ(Url, ConfiguredUrl());
	EXPECT_EQ(Capture.Num(), 0);
	EXPECT_EQ(SendGet(Url + TEXT("/probe")).Status, 200);
	EXPECT_EQ(Configured->GetRequests().size(), 1u);
	EXPECT_EQ(Built->GetRequests().size(), 0u);
}
} // namespace
