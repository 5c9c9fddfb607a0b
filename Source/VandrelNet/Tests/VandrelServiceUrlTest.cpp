// The pin on service addresses: verdicts, the choice and its log lines.

#include "VandrelServiceUrl.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelNetBuild.h"
#include "VandrelNetLog.h"

#include <gtest/gtest.h>

namespace
{
using V = EVandrelServiceUrlVerdict;

// Rest is glued straight onto the host with no separator, so a caller must bring its own slash.
// The tests use this to bend the authority as well as the path: "x/api/auth" lengthens the host
// name, ":443/api/auth" adds a port, and "@evil.example/api/auth" turns the build's host into a
// user part.
FString Service(const char* Rest)
{
	return FString(TEXT("https://")) + VandrelNetBuild::ServiceHost() + FString(Rest);
}

const FString Auth = VandrelNetBuild::AuthBaseUrl();
const FString Site = VandrelNetBuild::WebsiteUrl();

// Expected is the verdict on Configured when Default is the built-in URL. Rows fill the fields by
// position and the first two share a type, so swapping them still compiles but asks a different
// question.
struct FJudgeCase
{
	FString Configured;
	FString Default;
	V Expected;
};

TEST(VandrelServiceUrl, JudgeTakesTheFirstRuleThatApplies)
{
	const FString Host = VandrelNetBuild::ServiceHost();
	const FString UpperHost = Host.ToUpper();
	const FString Discord = VandrelNetBuild::DiscordUrl();
	// The host with its first letter replaced by a Cyrillic look-alike ("а").
	FString Cyrillic = Service("/api/auth");
	Cyrillic[8] = u'\u0430';
	FString DottedEscape = Host;
	// Escapes the host's first dot as %2E. Decoding would give back the build's own host, yet the
	// table expects OtherHost, so the text is compared as written. Dot is used again below to put
	// a backslash before the same dot; both uses need a host that contains one.
	const int32 Dot = DottedEscape.Find(TEXT("."));
	DottedEscape = DottedEscape.Left(Dot) + TEXT("%2E") + DottedEscape.Mid(Dot + 1);

	const FJudgeCase Cases[] = {
	    {Auth, Auth, V::Accepted},
	    {Site, Site, V::Accepted},
	    {VandrelNetBuild::NewsFeedUrl(), VandrelNetBuild::NewsFeedUrl(), V::Accepted},
	    {VandrelNetBuild::ReleaseBucketUrl(), VandrelNetBuild::ReleaseBucketUrl(), V::Accepted},
	    {TEXT("HTTPS://") + UpperHost + TEXT("/api/auth"), Auth, V::Accepted},
	    {TEXT("hTtPs://") + Host.Left(3).ToUpper() + Host.Mid(3) + TEXT("/api/auth"), Auth, V::Accepted},
	    {Auth, TEXT("HTTPS://") + UpperHost + TEXT("/api/auth"), V::Accepted},
	    {TEXT(""), Auth, V::Empty},
	    {TEXT("http://") + Host + TEXT("/api/auth"), Auth, V::NotHttps},
	    {TEXT("http://127.0.0.1:8080/api/auth"), Auth, V::NotHttps},
	    {TEXT("ftp://") + Host + TEXT("/api/auth"), Auth, V::NotHttps},
	    {Host + TEXT("/api/auth"), Auth, V::NotHttps},
	    {TEXT("https:") + Host + TEXT("/api/auth"), Auth, V::NotHttps},
	    {TEXT("https://evil.example/api/auth"), Auth, V::OtherHost},
	    {TEXT("https://") + Host + TEXT(".evil.example/api/auth"), Auth, V::OtherHost},
	    {TEXT("https://my") + Host + TEXT("/api/auth"), Auth, V::OtherHost},
	    {TEXT("https://login.") + Host + TEXT("/api/auth"), Auth, V::OtherHost},
	    {Service("x/api/auth"), Auth, V::OtherHost},
	    {Service("./api/auth"), Auth, V::OtherHost},
	    {TEXT("https://xn--vndrel-9ua.example/api/auth"), Auth, V::OtherHost},
	    {TEXT("https://") + DottedEscape + TEXT("/api/auth"), Auth, V::OtherHost},
	    {TEXT("https://[::1]/api/auth"), Auth, V::OtherHost},
	    {Auth, TEXT(""), V::OtherHost},
	    {Auth, TEXT("http://") + Host + TEXT("/api/auth"), V::OtherHost},
	    {Auth, Host + TEXT("/api/auth"), V::OtherHost},
	    {Auth, Discord, V::OtherHost},
	    {Auth + TEXT("/"), Auth, V::OtherPath},
	    {Auth + TEXT("/token/?"), Auth, V::OtherPath},
	    {Service("/api/content"), Auth, V::OtherPath},
	    {Service("/api/AUTH"), Auth, V::OtherPath},
	    {Auth + TEXT("?next=1"), Auth, V::OtherPath},
	    {Auth + TEXT("#top"), Auth, V::OtherPath},
	    {Site, Auth, V::OtherPath},
	    {Site + TEXT("?utm=1"), Site, V::OtherPath},
	    {Service("@evil.example/api/auth"), Auth, V::HasUserPart},
	    {TEXT("https://user:secret@") + Host + TEXT("/api/auth"), Auth, V::HasUserPart},
	    {Service("/api/auth@x"), Auth, V::HasUserPart},
	    {Service(":443/api/auth"), Auth, V::HasPort},
	    {Service(":8001/api/auth"), Auth, V::HasPort},
	    {TEXT("https:///") + Host + TEXT("/api/auth"), Auth, V::NotWellFormed},
	    {TEXT("https://"), Auth, V::NotWellFormed},
	    {TEXT(" ") + Auth, Auth, V::NotWellFormed},
	    {Service("/api /auth"), Auth, V::NotWellFormed},
	    {TEXT("https://") + Host + TEXT("\\@evil.example/api/auth"), Auth, V::NotWellFormed},
	    {TEXT("https://") + Host.Left(Dot) + TEXT("\\.") + Host.Mid(Dot + 1) + TEXT("/api/auth"), Auth,
	     V::NotWellFormed},
	    {Cyrillic, Auth, V::NotWellFormed},
	};
	for (const FJudgeCase& Case : Cases)
	{
		EXPECT_EQ(VandrelServiceUrl::Judge(Case.Configured, Case.Default), Case.Expected)
		    << Case.Configured.ToUtf8() << " against " << Case.Default.ToUtf8();
	}
}

TEST(VandrelServiceUrl, VerdictWordsAndLogForms)
{
	// A word's position is the raw number passed to DescribeVerdict, so renumbering the verdicts
	// means reordering this list as well. Position 8 already holds the fallback text, which the
	// loop reaches on its last step.
	const char* const Words[] = {"accepted",
	                             "is empty",
	                             "is not https",
	                             "carries a user part",
	                             "names a port",
	                             "names another host",
	                             "names another path on it",
	                             "is not a well-formed URL",
	                             "was refused"};
	for (uint8 Verdict = 0; Verdict < 9; ++Verdict)
	{
		EXPECT_EQ(FString(VandrelServiceUrl::DescribeVerdict(Verdict)), FString(Words[Verdict]));
	}
	// A number far past the list gets the fallback words instead of reading beyond a table.
	EXPECT_EQ(FString(VandrelServiceUrl::DescribeVerdict(200)), FString(TEXT("was refused")));

	// HostOf drops the user part and the port and lower-cases what is left, so a password written
	// into a URL does not come back as part of the host.
	EXPECT_EQ(VandrelServiceUrl::HostOf(TEXT("https://User:Pw@MiXeD.Example:8443/path")),
	          FString(TEXT("mixed.example")));
	EXPECT_EQ(VandrelServiceUrl::HostOf(Auth), FString(VandrelNetBuild::ServiceHost()));
	// Without a scheme no host is found and the result is empty. In the Judge table a default
	// written this way ends in OtherHost.
	EXPECT_EQ(VandrelServiceUrl::HostOf(FString(VandrelNetBuild::ServiceHost()) + TEXT("/api/auth")),
	          FString());
	EXPECT_EQ(VandrelServiceUrl::HostOf(TEXT("https://[::1]:80/")), FString(TEXT("[::1]:80")));

	EXPECT_EQ(VandrelServiceUrl::ForLog(TEXT("")), FString(TEXT("(none)")));
	// The tab and the accented letter each become a single question mark, so a configured value
	// cannot break up a log line.
	EXPECT_EQ(VandrelServiceUrl::ForLog(TEXT("a\tb\u00e9")), FString(TEXT("a?b?")));
	FString Long;
	// 96 characters is the turning point: 95 come back unchanged, exactly 96 already gain the
	// dots, and 98 are cut to the first 96 before the dots are added.
	for (int32 Index = 0; Index < 96; ++Index)
	{
		Long.AppendChar(u'x');
	}
	EXPECT_EQ(VandrelServiceUrl::ForLog(Long), Long + TEXT("..."));
	EXPECT_EQ(VandrelServiceUrl::ForLog(Long.Left(95)), Long.Left(95));
	EXPECT_EQ(VandrelServiceUrl::ForLog(Long + TEXT("yz")), Long + TEXT("..."));

	EXPECT_EQ(VandrelServiceUrl::AuthorityEnd(TEXT("https://h?q"), 8), 9);
	EXPECT_EQ(VandrelServiceUrl::AuthorityEnd(TEXT("https://h#f/"), 8), 9);
	EXPECT_EQ(VandrelServiceUrl::AuthorityEnd(TEXT("https://host"), 8), 12);
}

struct FDecideCase
{
	FString Configured;
	FString Default;
	bool bPinned;
	// The URL that Decide must return. In the refused rows this equals Default, never Configured.
	FString Url;
	bool bRefused;
};

TEST(VandrelServiceUrl, DecideKeepsRefusedValuesOffTheNetwork)
{
	const FString Host = VandrelNetBuild::ServiceHost();
	const FString Loopback = TEXT("http://127.0.0.1:8123/api/auth");
	const FDecideCase Cases[] = {
	    {TEXT(""), Auth, true, Auth, false},
	    {TEXT(""), Auth, false, Auth, false},
	    {Loopback, Auth, false, Loopback, false},
	    {TEXT("ftp://anything"), TEXT(""), false, TEXT("ftp://anything"), false},
	    {TEXT("HTTPS://") + Host.ToUpper() + TEXT("/api/auth"), Auth, true,
	     TEXT("HTTPS://") + Host.ToUpper() + TEXT("/api/auth"), false},
	    {TEXT("http://evil.example/api/auth"), Auth, true, Auth, true},
	    {TEXT("https://evil.example/api/auth"), Auth, true, Auth, true},
	    {TEXT("https://") + Host + TEXT(".evil.example/api/auth"), Auth, true, Auth, true},
	    {Service("@evil.example/api/auth"), Auth, true, Auth, true},
	    {Service(":8443/api/auth"), Auth, true, Auth, true},
	    {Service("./api/auth"), Auth, true, Auth, true},
	    {Auth + TEXT("/"), Auth, true, Auth, true},
	    {Loopback, Auth, true, Auth, true},
	    {TEXT("https://x.example/vandrel"), TEXT(""), true, TEXT(""), true},
	    {Site, TEXT(""), true, TEXT(""), true},
	};
	for (const FDecideCase& Case : Cases)
	{
		const FVandrelServiceUrlChoice Choice =
		    VandrelServiceUrl::Decide(Case.Configured, Case.Default, Case.bPinned);
		EXPECT_EQ(Choice.Url, Case.Url) << Case.Configured.ToUtf8() << " pinned " << Case.bPinned;
		EXPECT_EQ(Choice.bRefused, Case.bRefused) << Case.Configured.ToUtf8() << " pinned " << Case.bPinned;
	}
	const FVandrelServiceUrlChoice Longer = VandrelServiceUrl::Decide(Auth + TEXT("/token"), Auth, true);
	EXPECT_EQ(Longer.Url, Auth);
	EXPECT_TRUE(Longer.bRefused);
	EXPECT_EQ(Longer.Verdict, V::OtherPath);
	// An empty value has the verdict Empty while bRefused stays false in the table above, so a
	// caller that wants to know about refusals must read bRefused, not compare Verdict with
	// Accepted.
	EXPECT_EQ(VandrelServiceUrl::Decide(TEXT(""), Auth, true).Verdict, V::Empty);
}

TEST(VandrelServiceUrl, ChooseLogsEachRefusalInItsForm)
{
	const TCHAR* Section = TEXT("/Script/VandrelNet.VandrelAuthClient");
	const TCHAR* Social = TEXT("/Script/VandrelUI.VandrelMainMenuWidget");
	FOutputDeviceCapture Capture;

	// Falling back from an empty value is normal and must log no Error. The count of 1 after the
	// next call relies on this, because the capture is not cleared in between.
	EXPECT_EQ(VandrelServiceUrl::Choose(true, Section, TEXT("BaseUrl"), TEXT(""), *Auth), Auth);
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Error), 0);

	EXPECT_EQ(VandrelServiceUrl::Choose(true, Section, TEXT("BaseUrl"), TEXT("https://Evil.Example/api/auth"),
	                                    *Auth),
	          Auth);
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Error), 1);
	// The log names the host in lower case although it was configured as "Evil.Example". The whole
	// line is compared, so any change of wording has to be made here too.
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Error: service URL refused: [/Script/VandrelNet.VandrelAuthClient] BaseUrl "
	         "names host "
	         "'evil.example' and names another host; this client uses only the URL it is built with, ") +
	    Auth + TEXT(", and sends nothing to the configured one")));

	Capture.Clear();
	EXPECT_EQ(VandrelServiceUrl::Choose(true, Section, TEXT("BaseUrl"), Auth + TEXT("/token/refresh"), *Auth),
	          Auth);
	EXPECT_EQ(Capture.CountContaining(TEXT("names another path on it; this client uses only")), 1);

	Capture.Clear();
	// With no built-in URL the message takes another form: it gives no verdict words and says that
	// nothing is opened, since there is no address to fall back to.
	EXPECT_EQ(
	    VandrelServiceUrl::Choose(true, Social, TEXT("XUrl"), TEXT("https://x.example/vandrel"), TEXT("")),
	    FString());
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Error: service URL refused: [/Script/VandrelUI.VandrelMainMenuWidget] "
	         "XUrl names host 'x.example'; this client is built with no URL for it, so it uses "
	         "none and opens nothing at 'x.example'")));

	Capture.Clear();
	// Unpinned, the loopback address is used as configured and the capture must stay completely
	// empty, not merely free of errors.
	EXPECT_EQ(VandrelServiceUrl::Choose(false, Section, TEXT("BaseUrl"), TEXT("http://127.0.0.1:9/api/auth"),
	                                    *Auth),
	          FString(TEXT("http://127.0.0.1:9/api/auth")));
	EXPECT_EQ(Capture.Num(), 0);
}

TEST(VandrelServiceUrl, EveryCompiledDefaultPassesItsOwnPin)
{
	int32 WithDefault = 0;
	for (const FVandrelPinnedKey& Key : VandrelNetBuild::PinnedKeys())
	{
		const FString Default = Key.Default;
		if (Default.IsEmpty())
		{
			continue;
		}
		++WithDefault;
		EXPECT_TRUE(Default.StartsWith(TEXT("https://"), ESearchCase::CaseSensitive)) << Default.ToUtf8();
		EXPECT_FALSE(VandrelServiceUrl::HostOf(Default).IsEmpty()) << Default.ToUtf8();
		EXPECT_EQ(VandrelServiceUrl::Judge(Default, Default), V::Accepted) << Default.ToUtf8();
	}
	// Keeps the loop from passing on an empty or shrunken list. Adding or removing a key with a
	// default means changing this number.
	EXPECT_EQ(WithDefault, 13);
	EXPECT_EQ(Auth, Service("/api/auth"));
	EXPECT_EQ(Site, Service(""));
}
} // namespace

#include "Misc/ConfigCacheIni.h"

namespace
{
TEST(VandrelServiceUrl, TheShippedConfigurationPassesEveryPin)
{
	for (const FVandrelPinnedKey& Key : VandrelNetBuild::PinnedKeys())
	{
		FString Configured;
		// The key must really be present in the game configuration. A missing one would leave
		// Configured empty, and Decide would then return the default without refusing it.
		const bool bSet = GConfig->GetString(Key.Section, Key.Key, Configured, GGameIni);
		if (FString(Key.Default).IsEmpty())
		{
			// A pinned key without a built-in URL would have any configured value refused, so the
			// shipped configuration must leave it unset or empty.
			EXPECT_TRUE(Configured.IsEmpty()) << FString(Key.Key).ToUtf8();
			continue;
		}
		EXPECT_TRUE(bSet) << FString(Key.Section).ToUtf8() << " " << FString(Key.Key).ToUtf8();
		const FVandrelServiceUrlChoice Choice = VandrelServiceUrl::Decide(Configured, Key.Default, true);
		EXPECT_FALSE(Choice.bRefused) << Configured.ToUtf8();
		EXPECT_EQ(Choice.Verdict, EVandrelServiceUrlVerdict::Accepted) << Configured.ToUtf8();
	}
}
} // namespace
