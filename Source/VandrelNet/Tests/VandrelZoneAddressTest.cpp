// Which zone addresses a pinned client joins, and where the ticket rides.

#include "VandrelZoneAddress.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"

#include <gtest/gtest.h>

namespace
{
using Z = EVandrelZoneVerdict;
const FName Category(TEXT("LogVandrelNet"));

// The tests take the realm from the build and do not spell it out. Several cases still assume its
// port is 7777 and its host is `services.vandrel.example`, so a change of realm has to be carried
// into them.
FString Realm()
{
	return VandrelZoneAddress::CompiledRealm();
}

// Cuts at the first colon, which works because the realm is plain host:port with no scheme and no
// IPv6 form.
FString RealmHost()
{
	return Realm().Left(Realm().Find(TEXT(":")));
}

// Checks nothing, so the tests can also use it to build addresses that must be refused, with port
// 0 or 65536.
FString At(const FString& Host, int32 Port)
{
	return FString::Printf(TEXT("%s:%d"), *Host, Port);
}

TEST(VandrelZoneAddress, NormalFormsOfHostAndPort)
{
	FString Out;
	// Pairs of input and normal form: the host is lowered and leading zeros of the port are
	// dropped, so `:07777` becomes `:7777`. Ports 1 and 65535 are the accepted ends of the range.
	// `a..b--c` passes, so dots and hyphens inside a host are not examined further.
	const std::pair<FString, FString> Good[] = {
	    {Realm(), Realm()},
	    {At(RealmHost().ToUpper(), 7777), Realm()},
	    {RealmHost() + TEXT(":07777"), Realm()},
	    {TEXT("10.0.0.5:7778"), TEXT("10.0.0.5:7778")},
	    {TEXT("127.0.0.1:17777"), TEXT("127.0.0.1:17777")},
	    {TEXT("zone:1"), TEXT("zone:1")},
	    {TEXT("zone-one:65535"), TEXT("zone-one:65535")},
	    {TEXT("a..b--c:80"), TEXT("a..b--c:80")},
	};
	for (const auto& [Address, Normal] : Good)
	{
		EXPECT_TRUE(VandrelZoneAddress::Normalise(Address, Out)) << Address.ToUtf8();
		EXPECT_EQ(Out, Normal);
	}
	FString Cyrillic = At(RealmHost(), 7777);
	// U+0435 looks like the Latin e it replaces in the host's second place. Normalise must refuse
	// it, or an address could read like the realm and be another name.
	Cyrillic[1] = u'\u0435';
	// Nothing is trimmed or repaired: a space, a scheme, a map path, a query, a user part or a dot
	// at either end of the host refuses the whole address. Ports 0 and 65536 lie just outside the
	// range.
	const FString Bad[] = {TEXT(""),
	                       RealmHost(),
	                       RealmHost() + TEXT(":"),
	                       TEXT(":7777"),
	                       At(RealmHost(), 0),
	                       At(RealmHost(), 65536),
	                       RealmHost() + TEXT(":777777"),
	                       RealmHost() + TEXT(":77a7"),
	                       RealmHost() + TEXT(":-7777"),
	                       TEXT("unreal://") + Realm(),
	                       Realm() + TEXT("/Game/Maps/Zone"),
	                       Realm() + TEXT("?Name=x"),
	                       TEXT("[::1]:7777"),
	                       TEXT("::1:7777"),
	                       At(RealmHost() + TEXT("."), 7777),
	                       At(TEXT(".") + RealmHost(), 7777),
	                       At(TEXT("-") + RealmHost(), 7777),
	                       TEXT(" ") + Realm(),
	                       RealmHost() + TEXT(" :7777"),
	                       Cyrillic,
	                       TEXT("user@") + Realm(),
	                       TEXT("zone_one:7777")};
	for (const FString& Address : Bad)
	{
		// Filled beforehand to show that a failed call empties the output, so a caller that
		// ignores the result is not left with an older address.
		Out = TEXT("left over");
		EXPECT_FALSE(VandrelZoneAddress::Normalise(Address, Out)) << Address.ToUtf8();
		EXPECT_TRUE(Out.IsEmpty());
	}
	FString Joined;
	// The joined and the split form of one address must give the same text, because menu settings
	// arrive joined while joins arrive as host and port.
	VandrelZoneAddress::Normalise(At(TEXT("SeRvIcEs.Vandrel.Example"), 7777), Joined);
	EXPECT_TRUE(VandrelZoneAddress::NormaliseHostPort(TEXT("SeRvIcEs.Vandrel.Example"), 7777, Out));
	EXPECT_EQ(Out, Joined);
	EXPECT_FALSE(VandrelZoneAddress::NormaliseHostPort(RealmHost(), 0, Out));
	EXPECT_FALSE(VandrelZoneAddress::NormaliseHostPort(TEXT(""), 7777, Out));
}

TEST(VandrelZoneAddress, VerdictsAgainstATrustedArray)
{
	// The second entry is in capitals on purpose of the comparison: the trusted side is normalised
	// as well, so the lower-case address with port 7778 is accepted below.
	const TArray<FString> Trusted = {Realm(), At(RealmHost().ToUpper(), 7778)};
	// Host and port must match as a whole. The realm's host on 7779 fails, and so do the host with
	// something added behind or in front and its last label alone. Emptiness is judged first, then
	// form, then trust, so a malformed address is never reported as merely not trusted.
	const std::pair<FString, Z> Cases[] = {
	    {Realm(), Z::Accepted},
	    {At(TEXT("Services.VANDREL.example"), 7777), Z::Accepted},
	    {At(RealmHost(), 7778), Z::Accepted},
	    {At(RealmHost(), 7779), Z::NotTrusted},
	    {TEXT("10.0.0.5:7777"), Z::NotTrusted},
	    {TEXT("127.0.0.1:7777"), Z::NotTrusted},
	    {At(RealmHost() + TEXT(".evil.example"), 7777), Z::NotTrusted},
	    {At(TEXT("my") + RealmHost(), 7777), Z::NotTrusted},
	    {TEXT("example:7777"), Z::NotTrusted},
	    {TEXT(""), Z::Empty},
	    {RealmHost(), Z::NotHostPort},
	    {At(RealmHost() + TEXT("."), 7777), Z::NotHostPort},
	};
	for (const auto& [Address, Verdict] : Cases)
	{
		EXPECT_EQ(VandrelZoneAddress::Judge(Address, Trusted), Verdict) << Address.ToUtf8();
	}
	// A trusted entry without a port matches nothing. Judge also adds no realm of its own, so with
	// an empty array even the compiled one is turned down.
	EXPECT_EQ(VandrelZoneAddress::Judge(Realm(), {RealmHost()}), Z::NotTrusted);
	EXPECT_EQ(VandrelZoneAddress::Judge(Realm(), {}), Z::NotTrusted);
	// The leading flag is the pin. Without it nothing is examined, not even a host with spaces or
	// port 0.
	EXPECT_EQ(VandrelZoneAddress::JudgeHostPort(false, TEXT("anything at all"), 0, {}), Z::Accepted);
	EXPECT_EQ(VandrelZoneAddress::JudgeHostPort(true, TEXT(""), 7777, Trusted), Z::Empty);
	EXPECT_EQ(VandrelZoneAddress::JudgeHostPort(true, TEXT("a_b"), 7777, Trusted), Z::NotHostPort);
	EXPECT_EQ(VandrelZoneAddress::JudgeHostPort(true, RealmHost().ToUpper(), 7777, Trusted), Z::Accepted);

	const char* const Words[] = {
	    "accepted", "is empty", "is not host:port",
	    "is not a realm this client was told about by the realm list, its build or its command line",
	    "was refused"};
	// The words are indexed by the verdict's number: Accepted 0, Empty 1, NotHostPort 2,
	// NotTrusted 3. Number 4 is none of these and gets the general "was refused", so an unexpected
	// number still yields a usable phrase.
	for (uint8 Verdict = 0; Verdict < 5; ++Verdict)
	{
		EXPECT_EQ(FString(VandrelZoneAddress::DescribeVerdict(Verdict)), FString(Words[Verdict]));
	}
}

TEST(VandrelZoneAddress, ChoicesOfTheMenusAddress)
{
	const TArray<FString> Listed = {At(RealmHost(), 7778)};
	// Verdict and bRefused are separate because they can differ: an empty setting on a pinned
	// client has the verdict Empty and falls back to the realm, yet nothing was refused and
	// nothing needs reporting.
	struct FCase
	{
		FString Configured;
		TArray<FString> Listed;
		bool bPinned;
		FString Address;
		Z Verdict;
		bool bRefused;
	};
	// An accepted address comes back as it was written, so the realm in capitals stays in
	// capitals. A refused one is replaced by the compiled realm. The address with port 7778
	// appears twice, accepted while it is listed and refused with an empty list.
	const FCase Cases[] = {
	    {TEXT("127.0.0.1:17777"), Listed, false, TEXT("127.0.0.1:17777"), Z::Accepted, false},
	    {TEXT(""), Listed, false, TEXT(""), Z::Empty, false},
	    {TEXT("127.0.0.1:17777"), Listed, true, Realm(), Z::NotTrusted, true},
	    {TEXT("10.0.0.5:7777"), Listed, true, Realm(), Z::NotTrusted, true},
	    {Realm() + TEXT("/Game/Maps/Zone"), Listed, true, Realm(), Z::NotHostPort, true},
	    {Realm().ToUpper(), Listed, true, Realm().ToUpper(), Z::Accepted, false},
	    {At(RealmHost(), 7778), Listed, true, At(RealmHost(), 7778), Z::Accepted, false},
	    {At(RealmHost(), 7778), {}, true, Realm(), Z::NotTrusted, true},
	    {TEXT(""), Listed, true, Realm(), Z::Empty, false},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelZoneChoice Choice =
		    VandrelZoneAddress::Choose(Case.Configured, Case.Listed, Case.bPinned);
		EXPECT_EQ(Choice.Address, Case.Address) << Case.Configured.ToUtf8() << " pinned " << Case.bPinned;
		EXPECT_EQ(Choice.Verdict, Case.Verdict) << Case.Configured.ToUtf8();
		EXPECT_EQ(Choice.bRefused, Case.bRefused) << Case.Configured.ToUtf8();
	}

	FOutputDeviceCapture Capture;
	const TCHAR* Section = TEXT("/Script/VandrelUI.VandrelMainMenuWidget");
	// Five asks and a sixth with the key in other letters must leave one error line. A menu may
	// ask again and again, so the refusal is remembered between calls, while the returned address
	// is the realm each time. Port 27777 occurs in no other test here, so none of them can have
	// reported it first.
	for (int32 Ask = 0; Ask < 5; ++Ask)
	{
		EXPECT_EQ(VandrelZoneAddress::ChooseConfigured(true, Section, TEXT("ZoneAddress"),
		                                               TEXT("127.0.0.1:27777"), Listed),
		          Realm());
	}
	// The same value in other letters is the same refusal.
	VandrelZoneAddress::ChooseConfigured(true, Section, TEXT("zoneaddress"), TEXT("127.0.0.1:27777"), Listed);
	EXPECT_EQ(Capture.CountVerbosity(Category, ELogVerbosity::Error), 1);
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Error: zone address refused: [/Script/VandrelUI.VandrelMainMenuWidget] "
	         "ZoneAddress names "
	         "'127.0.0.1:27777', which is not a realm this client was told about by the realm list, its "
	         "build or its "
	         "command line; PLAY aims at ") +
	    Realm() + TEXT(", the realm this client is built with, and nothing is sent to the configured one")));
	Capture.Clear();
	EXPECT_EQ(VandrelZoneAddress::ChooseConfigured(false, Section, TEXT("ZoneAddress"), TEXT("127.0.0.1:1"),
	                                               Listed),
	          FString(TEXT("127.0.0.1:1")));
	EXPECT_EQ(VandrelZoneAddress::ChooseConfigured(true, Section, TEXT("ZoneAddress"), Listed[0], Listed),
	          Listed[0]);
	// Neither an unpinned client nor a listed address gives cause for a line.
	EXPECT_EQ(Capture.Num(), 0);
}

TEST(VandrelZoneAddress, CommandLinesNameJoinAddresses)
{
	using List = TArray<FString>;
	// An address counts as the bare first word, after `-VandrelZone=` or after `-map=`. Results
	// are normalised, lose their query and appear once, the bare one ahead of the switch. If the
	// first word is a project or map path, a later bare address is not picked up, and the text
	// inside `-ExecCmds` is not searched.
	const std::pair<const TCHAR*, List> Cases[] = {
	    {TEXT("10.0.0.5:7777 -nullrhi -log"), {TEXT("10.0.0.5:7777")}},
	    {TEXT("-nullrhi -VandrelZone=10.0.0.6:7777"), {TEXT("10.0.0.6:7777")}},
	    {TEXT("-map=10.0.0.7:7777 -log"), {TEXT("10.0.0.7:7777")}},
	    {TEXT("\"127.0.0.1:17777?Name=Ann\" -log"), {TEXT("127.0.0.1:17777")}},
	    {TEXT("10.0.0.5:7777 -VandrelZone=Zone.Example:7778"),
	     {TEXT("10.0.0.5:7777"), TEXT("zone.example:7778")}},
	    {TEXT("10.0.0.5:7777 -VandrelZone=10.0.0.5:7777"), {TEXT("10.0.0.5:7777")}},
	    {TEXT("/work/Vandrel.uproject 10.0.0.5:7777"), {}},
	    {TEXT("/Game/Maps/Menu -log"), {}},
	    {TEXT("-ExecCmds=\"open 10.0.0.5:7777\""), {}},
	    {TEXT("-log -nullrhi"), {}},
	    {TEXT("-VandrelZone="), {}},
	    {TEXT(""), {}},
	};
	for (const auto& [CommandLine, Expected] : Cases)
	{
		EXPECT_EQ(VandrelZoneAddress::FromCommandLine(CommandLine), Expected)
		    << FString(CommandLine).ToUtf8();
	}
	// A null command line is allowed and gives an empty list.
	EXPECT_TRUE(VandrelZoneAddress::FromCommandLine(nullptr).IsEmpty());
}

TEST(VandrelZoneAddress, JoinsAndTicketsGoOnlyToTrustedRealms)
{
	const TArray<FString> Trusted = {Realm()};
	FOutputDeviceCapture Capture;

	EXPECT_FALSE(VandrelZoneAddress::RefuseJoinTo(true, RealmHost(), 7777, Trusted).bRefused);
	EXPECT_FALSE(VandrelZoneAddress::RefuseJoinTo(true, RealmHost().ToUpper(), 7777, Trusted).bRefused);
	EXPECT_TRUE(VandrelZoneAddress::MayCarryTicketTo(true, true, RealmHost(), 7777, Trusted));
	EXPECT_FALSE(VandrelZoneAddress::RefuseJoinTo(false, TEXT("127.0.0.1"), 17777, Trusted).bRefused);
	EXPECT_TRUE(VandrelZoneAddress::MayCarryTicketTo(false, true, TEXT("127.0.0.1"), 17777, Trusted));
	// With the second flag false the address is not judged at all: even a pinned client gets true
	// for an empty host and port 0.
	EXPECT_TRUE(VandrelZoneAddress::MayCarryTicketTo(true, false, TEXT(""), 0, Trusted));
	EXPECT_EQ(Capture.Num(), 0);

	// The ticket has a check and an error line of its own, so it is withheld even where the join
	// itself was not stopped by RefuseJoinTo.
	EXPECT_FALSE(VandrelZoneAddress::MayCarryTicketTo(true, true, TEXT("127.0.0.1"), 17777, Trusted));
	EXPECT_EQ(Capture.CountVerbosity(Category, ELogVerbosity::Error), 1);
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Error: admission ticket withheld: the join to 127.0.0.1:17777 is "
	         "not a realm this client was told about by the realm list, its build or its "
	         "command line")));
	Capture.Clear();
	const FVandrelJoinVerdict Refused =
	    VandrelZoneAddress::RefuseJoinTo(true, TEXT("127.0.0.1"), 17777, Trusted);
	EXPECT_TRUE(Refused.bRefused);
	// This text is kept apart from the log line: it names the address in plain words, while the
	// log also says what was not sent.
	EXPECT_EQ(Refused.ConnectionError,
	          FString(TEXT(
	              "This client joins only Vandrel's own realms, and 127.0.0.1:17777 is not one of them.")));
	EXPECT_EQ(Capture.CountVerbosity(Category, ELogVerbosity::Error), 1);
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Error: zone connection refused: 127.0.0.1:17777 is not a realm "
	         "this client was told about by the realm list, its build or its command line, so "
	         "this client sends it nothing -- no handshake and no admission ticket (VDL-0229)")));
	// The right host on a port that is not trusted is refused too.
	EXPECT_TRUE(VandrelZoneAddress::RefuseJoinTo(true, RealmHost(), 7778, Trusted).bRefused);
}

TEST(VandrelZoneAddress, ListedRealmsAreReplacedWhole)
{
	FOutputDeviceCapture Capture;
	// Four names leave 2: the capitals fold into the first entry, the bare host is dropped with a
	// warning, and the last is kept in lower case. The return value counts what was kept, not what
	// was handed in.
	EXPECT_EQ(VandrelZoneAddress::SetListedRealms(
	              {Realm(), Realm().ToUpper(), RealmHost(), At(TEXT("Services.Vandrel.EXAMPLE"), 7778)}),
	          2);
	EXPECT_EQ(VandrelZoneAddress::GetListedRealms(), (TArray<FString>{Realm(), At(RealmHost(), 7778)}));
	EXPECT_EQ(Capture.CountVerbosity(Category, ELogVerbosity::Warning), 1);
	EXPECT_TRUE(Capture.HasLine(TEXT("LogVandrelNet: Warning: zone address: the realm list names '") +
	                            RealmHost() + TEXT("', which is not host:port, so no client will join it")));
	EXPECT_TRUE(VandrelZoneAddress::TrustedSet().Contains(At(RealmHost(), 7778)));
	EXPECT_EQ(VandrelZoneAddress::ChooseConfigured(true, TEXT("S"), TEXT("K"), At(RealmHost(), 7778),
	                                               VandrelZoneAddress::GetListedRealms()),
	          At(RealmHost(), 7778));

	// The new list replaces the old one, so port 7778 is gone and only 7779 remains.
	EXPECT_EQ(VandrelZoneAddress::SetListedRealms({At(RealmHost(), 7779)}), 1);
	EXPECT_EQ(VandrelZoneAddress::GetListedRealms(), (TArray<FString>{At(RealmHost(), 7779)}));
	// The list lives beyond a single call and is shared by its users, so emptying it here also
	// leaves no listed realm behind for a test that runs later. The compiled realm does not belong
	// to it and stays first in the trusted set.
	EXPECT_EQ(VandrelZoneAddress::SetListedRealms({}), 0);
	ASSERT_FALSE(VandrelZoneAddress::TrustedSet().IsEmpty());
	EXPECT_EQ(VandrelZoneAddress::TrustedSet()[0], Realm());
}

TEST(VandrelZoneAddress, DefaultHostAndShippedConfiguration)
{
	FOutputDeviceCapture Capture;
	FString Host = TEXT("127.0.0.1");
	EXPECT_FALSE(VandrelZoneAddress::EmptyDefaultHost(false, Host));
	EXPECT_EQ(Host, FString(TEXT("127.0.0.1")));
	EXPECT_EQ(Capture.Num(), 0);
	// Host is changed in place, and the result says whether something was removed. That is why the
	// second pinned call, which finds it already empty, returns false.
	EXPECT_TRUE(VandrelZoneAddress::EmptyDefaultHost(true, Host));
	EXPECT_TRUE(Host.IsEmpty());
	EXPECT_EQ(Capture.CountVerbosity(Category, ELogVerbosity::Error), 1);
	EXPECT_EQ(Capture.CountContaining(
	              TEXT("zone address refused: [URL] Host in Engine.ini names '127.0.0.1', which "
	                   "would make every map this client opens a join to that host")),
	          1);
	EXPECT_FALSE(VandrelZoneAddress::EmptyDefaultHost(true, Host));

	FString Normal;
	// The compiled realm must already be in normal form, since the other tests compare normalised
	// results directly with it.
	EXPECT_TRUE(VandrelZoneAddress::Normalise(Realm(), Normal));
	EXPECT_EQ(Normal, Realm());
	FString Shipped;
	// Reads the configuration the test process has loaded, not a fixture, so this fails when the
	// project's own ZoneAddress is absent or stops matching the compiled realm. It is judged
	// against that realm alone because no realm list can be counted on at start.
	EXPECT_TRUE(GConfig->GetString(TEXT("/Script/VandrelUI.VandrelMainMenuWidget"), TEXT("ZoneAddress"),
	                               Shipped, GGameIni));
	EXPECT_EQ(VandrelZoneAddress::Judge(Shipped, {Realm()}), Z::Accepted);
	FString EngineHost;
	// The key has to be absent from Engine.ini: a default host there would turn the opening of any
	// map into a join.
	EXPECT_FALSE(GConfig->GetString(TEXT("URL"), TEXT("Host"), EngineHost, GEngineIni));

	EXPECT_EQ(VandrelZoneAddress::ForLog(TEXT("")), FString(TEXT("(none)")));
	// A line break becomes a question mark, so a configured value cannot split a log line in two.
	EXPECT_EQ(VandrelZoneAddress::ForLog(TEXT("a\nb")), FString(TEXT("a?b")));
}
} // namespace
