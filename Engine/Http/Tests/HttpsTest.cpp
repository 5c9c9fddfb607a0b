#include "FakeCertificateAuthority.h"
#include "HttpTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

// A released client's request, https to its compiled-in host with no port, is
// carried to a loopback fake by the test seams alone: the URL, the Host header
// and the certificate check are the real ones.
namespace
{
const char* const ServiceHost = "services.vandrel.test";

class Https : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Authority.IsValid()) << Authority.GetError();
		Service = &Fake.AddHttpsService("auth", Authority);
		ASSERT_GT(Service->GetPort(), 0) << Fake.GetError();
		Service->On("POST", "/auth/login").Answer(FFakeAnswer::Json(200, R"({"session":"s"})"));
		FHttpModule::Get().GetHttpManager().AddLoopbackRouteForTests(FHttpTestFrame::ToFString(ServiceHost),
		                                                             443, Service->GetPort());
	}
	void TearDown() override
	{
		FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
		Manager.ClearTestTransport();
		Manager.SetTransportSettings(FHttpTransportSettings());
	}

	// Sends the login and answers (connected, status).
	std::pair<bool, int32> Login()
	{
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetVerb(TEXT("POST"));
		Request->SetURL(FHttpTestFrame::ToFString(std::string("https://") + ServiceHost + "/auth/login"));
		Request->SetContentAsString(TEXT("{}"));
		Request->SetTimeout(10.0f);
		FCompletionLog Log;
		Log.Bind(Request);
		EXPECT_TRUE(Request->ProcessRequest());
		EXPECT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Calls > 0; }));
		return {Log.bConnected && Log.Response.IsValid(),
		        Log.Response.IsValid() ? Log.Response->GetResponseCode() : 0};
	}

	FFakeCertificateAuthority Authority{{ServiceHost, "127.0.0.1"}};
	FLoopbackServiceFake Fake;
	FLoopbackService* Service = nullptr;
};
} // namespace

TEST_F(Https, AVerifiedConnectionToTheCompiledInHostReachesTheFake)
{
	FHttpModule::Get().GetHttpManager().AddTrustedRootForTests(Authority.GetRootPem());
	EXPECT_EQ(Login(), std::make_pair(true, 200));
	const std::vector<FFakeRequest> Received = Service->GetRequests();
	ASSERT_EQ(Received.size(), 1u);
	EXPECT_EQ(Received[0].Header("Host"), ServiceHost);
}

TEST_F(Https, AnUntrustedServerGetsNothing)
{
	EXPECT_EQ(Login(), std::make_pair(false, 0));
	EXPECT_EQ(Fake.NumRequests(), 0u) << "the TLS check fails before the request is sent";
}

TEST_F(Https, TheEngineSettingsWeakenOrWidenTheCheck)
{
	// Each weakened setting lets the untrusted fake through, as the engine's
	// would; the transport guard is what refuses them in a released client.
	FHttpTransportSettings NoPeerCheck;
	NoPeerCheck.bVerifyPeer = false;
	FHttpTransportSettings NoRootCheck;
	NoRootCheck.bValidateRootCertificates = false;

	const std::string RootFile = ::testing::TempDir() + "vandrel-test-root.pem";
	std::ofstream(RootFile) << Authority.GetRootPem();
	struct FRemovedAtEnd
	{
		std::string Path;
		~FRemovedAtEnd() { std::remove(Path.c_str()); }
	} RemovedAtEnd{RootFile};
	FHttpTransportSettings Debugging;
	Debugging.DebuggingCertificatePath = FHttpTestFrame::ToFString(RootFile);
	FHttpTransportSettings Override;
	Override.OverrideCertificateBundlePath = FHttpTestFrame::ToFString(RootFile);

	for (const FHttpTransportSettings& Settings : {NoPeerCheck, NoRootCheck, Debugging, Override})
	{
		FHttpModule::Get().GetHttpManager().SetTransportSettings(Settings);
		EXPECT_EQ(Login(), std::make_pair(true, 200));
	}
	EXPECT_EQ(Fake.NumRequests(), 4u);
}
