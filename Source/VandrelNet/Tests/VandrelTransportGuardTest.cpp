// The transport guard: a pinned client with a weakened TLS setting sends
// nothing, through the engine's HTTP module to a real loopback fake.

#include "VandrelTransportGuard.h"
#include "HttpManager.h"
#include "LoopbackServiceFake.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelNetBuild.h"
#include "VandrelNetModule.h"
#include "VandrelNetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const FName Category(TEXT("LogVandrelNet"));

// Default settings count as intact: peer and root checks on, both certificate paths empty. The
// tests weaken single fields from here.
FVandrelTransportSettings Intact()
{
	return FVandrelTransportSettings();
}

TEST(VandrelTransportGuard, NamesOnlyTheFirstWeakness)
{
	EXPECT_EQ(VandrelServiceUrl::DescribeWeakTransport(Intact()), FString());

	FVandrelTransportSettings NoPeer;
	NoPeer.bVerifyPeer = false;
	FVandrelTransportSettings Bundle;
	Bundle.OverrideCertificateBundlePath = TEXT("/tmp/bundle.pem");
	FVandrelTransportSettings Debugging;
	Debugging.DebuggingCertificatePath = TEXT("/tmp/root.pem");
	FVandrelTransportSettings NoRoots;
	NoRoots.bValidateRootCertificates = false;
	// This one has all four weaknesses at once, the next only the last two, so that the cases
	// below can show which is named first.
	FVandrelTransportSettings All = Bundle;
	All.bVerifyPeer = false;
	All.DebuggingCertificatePath = TEXT("x");
	All.bValidateRootCertificates = false;
	FVandrelTransportSettings Last = Debugging;
	Last.bValidateRootCertificates = false;

	// The peer check is named ahead of everything else, and the debugging certificate ahead of the
	// root check. The words give the ini section and key but not the path that was set.
	const std::pair<FVandrelTransportSettings, const TCHAR*> Cases[] = {
	    {NoPeer, TEXT("[/Script/Engine.NetworkSettings] n.VerifyPeer is false")},
	    {Bundle, TEXT("[SSL] OverrideCertificateBundlePath is set")},
	    {Debugging, TEXT("[SSL] DebuggingCertificatePath is set")},
	    {NoRoots, TEXT("[SSL] bValidateRootCertificates is false")},
	    {All, TEXT("[/Script/Engine.NetworkSettings] n.VerifyPeer is false")},
	    {Last, TEXT("[SSL] DebuggingCertificatePath is set")},
	};
	for (const auto& [Settings, Words] : Cases)
	{
		EXPECT_EQ(VandrelServiceUrl::DescribeWeakTransport(Settings), FString(Words));
	}
}

TEST(VandrelTransportGuard, RefusesOnlyWhenPinnedAndWeakened)
{
	FVandrelTransportSettings NoPeer;
	NoPeer.bVerifyPeer = false;
	FOutputDeviceCapture Capture;

	// Either condition alone refuses nothing and logs nothing: first pinned but intact, then
	// weakened but not pinned.
	EXPECT_FALSE(VandrelServiceUrl::RefuseWeakTransportWith(true, Intact(), TEXT("auth-service")));
	EXPECT_FALSE(VandrelServiceUrl::RefuseWeakTransportWith(false, NoPeer, TEXT("auth-service")));
	EXPECT_EQ(Capture.Num(), 0);

	EXPECT_TRUE(VandrelServiceUrl::RefuseWeakTransportWith(true, NoPeer, TEXT("auth-service")));
	EXPECT_EQ(Capture.CountVerbosity(Category, ELogVerbosity::Error), 1);
	// The line gives the setting, the service that is not contacted, which is the last argument,
	// and the place where the setting can be removed.
	EXPECT_TRUE(Capture.HasLine(TEXT(
	    "LogVandrelNet: Error: transport refused: [/Script/Engine.NetworkSettings] n.VerifyPeer is false, so "
	    "this client cannot tell Vandrel's server from any other and sends nothing to auth-service. Remove "
	    "it "
	    "from the Engine.ini that sets it (usually Saved/Config/Windows).")));
	// Nothing is remembered: the next refusal logs again.
	EXPECT_TRUE(VandrelServiceUrl::RefuseWeakTransportWith(true, NoPeer, TEXT("the news feed")));
	EXPECT_EQ(Capture.CountVerbosity(Category, ELogVerbosity::Error), 2);
	// This test program is not a released client.
	EXPECT_FALSE(VandrelServiceUrl::RefuseWeakTransport(TEXT("auth-service")));
}

TEST(VandrelTransportGuard, ReadsTheEngineIniNotTheDefaults)
{
	// GConfig is shared by the whole process, so this holds only if every other test removes the
	// keys it sets.
	EXPECT_EQ(VandrelServiceUrl::DescribeWeakTransport(VandrelServiceUrl::ReadTransportSettings()),
	          FString());
	GConfig->SetBool(TEXT("/Script/Engine.NetworkSettings"), TEXT("n.VerifyPeer"), false, GEngineIni);
	GConfig->SetString(TEXT("SSL"), TEXT("DebuggingCertificatePath"), TEXT("/tmp/root.pem"), GEngineIni);
	const FVandrelTransportSettings Read = VandrelServiceUrl::ReadTransportSettings();
	// The keys go as soon as the settings have been copied into Read, before any check, so the
	// weakened configuration is in place for that one read.
	GConfig->RemoveKey(TEXT("/Script/Engine.NetworkSettings"), TEXT("n.VerifyPeer"), GEngineIni);
	GConfig->RemoveKey(TEXT("SSL"), TEXT("DebuggingCertificatePath"), GEngineIni);
	EXPECT_FALSE(Read.bVerifyPeer);
	EXPECT_EQ(Read.DebuggingCertificatePath, FString(TEXT("/tmp/root.pem")));
	// This key was not written, so the field keeps its default.
	EXPECT_TRUE(Read.bValidateRootCertificates);
	EXPECT_EQ(VandrelServiceUrl::DescribeWeakTransport(Read),
	          FString(TEXT("[/Script/Engine.NetworkSettings] n.VerifyPeer is false")));
}

// Runs a loopback service with one route, and takes the guard and the request filter, which
// outlive a single test, back to a neutral state afterwards.
class VandrelProcessGuard : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Service = &Fake.AddService("any");
		// A fatal failure in SetUp makes gtest skip the test body, so no test sends to a service
		// that is not listening.
		ASSERT_GT(Service->GetPort(), 0) << Fake.GetError();
		Service->On("GET", "/probe").Answer(FFakeAnswer::Json(200, "{}"));
	}
	void TearDown() override
	{
		// The guard is lifted before the filter is cleared, because lifting puts the earlier
		// filter back. In the reverse order that filter would overwrite the cleared one and stay
		// for the next test.
		VandrelServiceUrl::ApplyProcessGuard(true, Intact());
		FHttpModule::Get().GetHttpManager().SetURLRequestFilter(FURLRequestFilter());
	}
	FString Loopback() const { return FHttpTestFrame::ToFString(Service->GetBaseUrl() + "/probe"); }

	FLoopbackServiceFake Fake;
	FLoopbackService* Service = nullptr;
};

TEST_F(VandrelProcessGuard, APinnedWeakenedClientSendsNothingAtAll)
{
	FVandrelTransportSettings Debugging;
	Debugging.DebuggingCertificatePath = TEXT("/tmp/root.pem");
	// Held by reference, so the checks below see whichever filter is installed at that moment.
	const FURLRequestFilter& Filter = FHttpModule::Get().GetHttpManager().GetURLRequestFilter();
	const FString Addresses[] = {
	    FString(VandrelNetBuild::AuthBaseUrl()) + TEXT("/login"),
	    FString(VandrelNetBuild::ContentBaseUrl()) + TEXT("/version"),
	    FString(VandrelNetBuild::CharacterBaseUrl()) + TEXT("/player/characters"),
	    FString(VandrelNetBuild::SocialBaseUrl()) + TEXT("/player/bugs"),
	    FString(VandrelNetBuild::ReleaseBucketUrl()) + TEXT("/channels/live.json"),
	    VandrelNetBuild::NewsFeedUrl(),
	    Loopback(),
	};
	// The engine's own filter may allow or refuse any of these addresses. Its answers are kept so
	// that the lifted guard can be compared with them and not with a plain "allowed".
	TArray<uint8> Before;
	for (const FString& Address : Addresses)
	{
		Before.Add(Filter.IsRequestAllowed(Address) ? 1 : 0);
	}

	FOutputDeviceCapture Capture;
	// Neither an unpinned weakened client nor a pinned intact one is guarded, and neither call
	// logs anything.
	EXPECT_FALSE(VandrelServiceUrl::ApplyProcessGuard(false, Debugging));
	EXPECT_FALSE(VandrelServiceUrl::IsTransportGuarded());
	EXPECT_FALSE(VandrelServiceUrl::ApplyProcessGuard(true, Intact()));
	EXPECT_FALSE(VandrelServiceUrl::IsTransportGuarded());
	EXPECT_EQ(Capture.Num(), 0);
	// Shows that the route works without the guard, so the later failure can be put down to it.
	// Clearing the requests lets the counts below start from zero.
	EXPECT_EQ(SendGet(Loopback()).Status, 200);
	ASSERT_EQ(Fake.NumRequests(), 1u);
	Fake.ClearRequests();

	EXPECT_TRUE(VandrelServiceUrl::ApplyProcessGuard(true, Debugging));
	EXPECT_TRUE(VandrelServiceUrl::IsTransportGuarded());
	// Picks out this category's errors, so that other lines in the capture do not disturb the
	// count.
	const TArray<FString> Errors = [&]
	{
		TArray<FString> Lines;
		for (const FCapturedLogLine& Entry : Capture.GetEntries())
		{
			if (Entry.Category == Category && Entry.Verbosity == ELogVerbosity::Error)
			{
				Lines.Add(Entry.Message);
			}
		}
		return Lines;
	}();
	ASSERT_EQ(Errors.Num(), 1);
	// The text says "to anybody" where a single refusal names its service, since the guard covers
	// the whole process. StartsWith ignores case unless told otherwise.
	EXPECT_TRUE(Errors[0].StartsWith(TEXT("transport refused: [SSL] DebuggingCertificatePath is set, so this "
	                                      "client cannot tell Vandrel's server "
	                                      "from any other and sends nothing to anybody"),
	                                 ESearchCase::CaseSensitive));
	for (const FString& Address : Addresses)
	{
		EXPECT_FALSE(Filter.IsRequestAllowed(Address)) << Address.ToUtf8();
	}
	const FSentRequest Refused = SendGet(Loopback());
	// Both ends are checked: a failed send alone could also mean that the request arrived and the
	// answer was lost.
	EXPECT_FALSE(Refused.bConnected);
	EXPECT_EQ(Fake.NumRequests(), 0u) << "nothing reaches the wire while guarded";

	// The same arguments did nothing while no guard was up; now they lift it. In both cases the
	// result says whether the guard is on after the call.
	EXPECT_FALSE(VandrelServiceUrl::ApplyProcessGuard(true, Intact()));
	EXPECT_FALSE(VandrelServiceUrl::IsTransportGuarded());
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: transport guard lifted: the engine's own request filter is back")));
	for (int32 Index = 0; Index < Before.Num(); ++Index)
	{
		EXPECT_EQ(Filter.IsRequestAllowed(Addresses[Index]), Before[Index] != 0) << Addresses[Index].ToUtf8();
	}
	EXPECT_EQ(SendGet(Loopback()).Status, 200);
	EXPECT_EQ(Fake.NumRequests(), 1u);
}

TEST_F(VandrelProcessGuard, StartUpOfAnUnreleasedProcessInstallsNothing)
{
	// The weak setting has to be there while StartupModule runs, and is removed straight after. No
	// guard goes up, because this process is not a released client.
	GConfig->SetBool(TEXT("/Script/Engine.NetworkSettings"), TEXT("n.VerifyPeer"), false, GEngineIni);
	FVandrelNetModule Module;
	Module.StartupModule();
	GConfig->RemoveKey(TEXT("/Script/Engine.NetworkSettings"), TEXT("n.VerifyPeer"), GEngineIni);
	EXPECT_FALSE(VandrelServiceUrl::IsTransportGuarded());
	Module.ShutdownModule();
	// The request still arrives after start-up and shutdown, so the module left no filter behind
	// that blocks it.
	EXPECT_EQ(SendGet(Loopback()).Status, 200);
}
} // namespace
