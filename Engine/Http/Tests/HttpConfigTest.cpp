/*
 * Writes keys into the live config cache and reads them back through the transport settings, the
 * module's timeout and the URL filter. The cache and the module are shared by the whole process,
 * so each test has to undo its changes or later tests would see them. No request is sent.
 */
#include "HttpModule.h"
#include "Misc/ConfigCacheIni.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// What the module reads from the engine ini. Values are set in memory only
// (never flushed) and removed again.
namespace
{
// GConfig must be set up before these tests run, since it is dereferenced here.
FConfigCacheIni& Config()
{
	return *GConfig;
}
} // namespace

TEST(HttpConfig, TransportSettingsComeFromTheEngineIni)
{
	// This expects the ini in use to leave all four settings at their defaults.
	const FHttpTransportSettings Defaults = FHttpTransportSettings::ReadFromConfig();
	EXPECT_TRUE(Defaults.bVerifyPeer);
	EXPECT_TRUE(Defaults.OverrideCertificateBundlePath.IsEmpty());
	EXPECT_TRUE(Defaults.DebuggingCertificatePath.IsEmpty());
	EXPECT_TRUE(Defaults.bValidateRootCertificates);

	struct FCase
	{
		const TCHAR* Section;
		const TCHAR* Key;
		const TCHAR* Value;
		// Answers true when the one setting the case changed has arrived in the struct.
		std::function<bool(const FHttpTransportSettings&)> Read;
	};
	const std::vector<FCase> Cases = {
	    {TEXT("/Script/Engine.NetworkSettings"), TEXT("n.VerifyPeer"), TEXT("False"),
	     [](const FHttpTransportSettings& S) { return !S.bVerifyPeer; }},
	    {TEXT("SSL"), TEXT("OverrideCertificateBundlePath"), TEXT("/tmp/bundle.pem"),
	     [](const FHttpTransportSettings& S)
	     { return S.OverrideCertificateBundlePath == TEXT("/tmp/bundle.pem"); }},
	    {TEXT("SSL"), TEXT("DebuggingCertificatePath"), TEXT("/tmp/debug.pem"),
	     [](const FHttpTransportSettings& S)
	     { return S.DebuggingCertificatePath == TEXT("/tmp/debug.pem"); }},
	    {TEXT("SSL"), TEXT("bValidateRootCertificates"), TEXT("false"),
	     [](const FHttpTransportSettings& S) { return !S.bValidateRootCertificates; }},
	};
	for (const FCase& Case : Cases)
	{
		Config().SetString(Case.Section, Case.Key, Case.Value, GEngineIni);
		EXPECT_TRUE(Case.Read(FHttpTransportSettings::ReadFromConfig())) << FString(Case.Key).ToUtf8();
		// Removed before the next case, so that each case sees a single changed key.
		Config().RemoveKey(Case.Section, Case.Key, GEngineIni);
	}
}

TEST(HttpConfig, TheDefaultTimeoutComesFromTheEngineIni)
{
	Config().SetString(TEXT("HTTP"), TEXT("HttpTotalTimeout"), TEXT("2.5"), GEngineIni);
	FHttpModule::Get().ReloadConfiguration();
	EXPECT_FLOAT_EQ(FHttpModule::Get().GetHttpTotalTimeout(), 2.5f);

	// A value that is not a positive time keeps the one there was.
	Config().SetString(TEXT("HTTP"), TEXT("HttpTotalTimeout"), TEXT("-1"), GEngineIni);
	FHttpModule::Get().ReloadConfiguration();
	EXPECT_FLOAT_EQ(FHttpModule::Get().GetHttpTotalTimeout(), 2.5f);

	Config().RemoveKey(TEXT("HTTP"), TEXT("HttpTotalTimeout"), GEngineIni);
	FHttpModule::Get().SetHttpTotalTimeout(30.0f);
	// With the key gone the reload leaves the timeout alone, so the 30 set just above survives.
	// The reload does not bring back a default by itself.
	FHttpModule::Get().ReloadConfiguration();
	EXPECT_FLOAT_EQ(FHttpModule::Get().GetHttpTotalTimeout(), 30.0f);
}

TEST(HttpConfig, TheRequestFilterCanComeFromAConfigSection)
{
	Config().SetString(TEXT("Test.HttpManager.URLRequestFilter"), TEXT("https"),
	                   TEXT("vandrel.example, cdn.example"), GEngineIni);
	Config().SetString(TEXT("Test.HttpManager.URLRequestFilter"), TEXT("http"), TEXT(""), GEngineIni);
	// The constructor appends .URLRequestFilter to this root name, which gives the section the
	// keys were set under.
	const FURLRequestFilter Filter(TEXT("Test.HttpManager"), GEngineIni);
	EXPECT_FALSE(Filter.IsEmpty());
	EXPECT_TRUE(Filter.IsRequestAllowed(TEXT("https://auth.vandrel.example/login")));
	EXPECT_TRUE(Filter.IsRequestAllowed(TEXT("https://cdn.example/x")));
	EXPECT_FALSE(Filter.IsRequestAllowed(TEXT("https://other.example/x")));
	// The http entry has an empty domain list, so any host passes. The port plays no part in the
	// match.
	EXPECT_TRUE(Filter.IsRequestAllowed(TEXT("http://127.0.0.1:8004/")));
	EXPECT_FALSE(Filter.IsRequestAllowed(TEXT("ftp://vandrel.example/")));
	Config().RemoveKey(TEXT("Test.HttpManager.URLRequestFilter"), TEXT("https"), GEngineIni);
	Config().RemoveKey(TEXT("Test.HttpManager.URLRequestFilter"), TEXT("http"), GEngineIni);

	EXPECT_TRUE(FURLRequestFilter(TEXT("Online.NoSuchRoot"), GEngineIni).IsEmpty());
}
