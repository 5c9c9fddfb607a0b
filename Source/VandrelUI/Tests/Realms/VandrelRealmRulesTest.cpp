// The realm directory's pure rules: the realm on offer, the status words, the
// health meter, the realm-name pin, the zone-address precedence and the realm
// words by source.

#include "Misc/OutputDeviceCapture.h"
#include "VandrelRealmDirectory.h"
#include "VandrelRealmNamePin.h"
#include "VandrelUILog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// Fills in just the three fields that the choice and naming rules read. Status, latency and stale
// time keep their defaults.
FVandrelRealm Row(const TCHAR* Id, const TCHAR* Label, const TCHAR* Address)
{
	FVandrelRealm Realm;
	Realm.Id = Id;
	Realm.Label = Label;
	Realm.Address = Address;
	return Realm;
}

// A fixed moment in place of the real clock, so the staleness cases give the same result on any
// day.
const FDateTime Now(2026, 12, 28, 3, 0, 0);
} // namespace

TEST(VandrelRealmRules, TheRealmOnOfferIsTheNamedRowElseTheFirstAndNoneOfAnEmptyList)
{
	const TArray<FVandrelRealm> Three = {
	    Row(TEXT("eu_dezazar"), TEXT("EU - Dezazar"), TEXT("a:1")),
	    Row(TEXT("eu_askvidderna"), TEXT("EU - Askvidderna"), TEXT("b:2")),
	    Row(TEXT("eu_bindarens_djup"), TEXT("EU - Bindarens Djup"), TEXT("c:3"))};
	struct FCase
	{
		const TCHAR* Id;
		int32 Index;
	};
	// An empty id and an id no longer listed both fall back to row 0. "EU_Askvidderna" still finds
	// row 1, as ids are compared without regard to letter case.
	for (const FCase& Case : {FCase{TEXT(""), 0}, FCase{TEXT("eu_bindarens_djup"), 2},
	                          FCase{TEXT("EU_Askvidderna"), 1}, FCase{TEXT("eu_retired"), 0}})
	{
		EXPECT_EQ(UVandrelRealmDirectory::ChooseRealmIndex(Three, Case.Id), Case.Index) << Str(Case.Id);
	}
	// With no rows there is no first one to fall back on, so the index is -1 whether or not an id
	// is named. A caller has to test for it before indexing.
	EXPECT_EQ(UVandrelRealmDirectory::ChooseRealmIndex({}, TEXT("")), -1);
	EXPECT_EQ(UVandrelRealmDirectory::ChooseRealmIndex({}, TEXT("eu_dezazar")), -1);
}

TEST(VandrelRealmRules, OnlyTheExactWordsUpAndDownAreKnownStatuses)
{
	EXPECT_EQ(ParseRealmStatus(TEXT("up")), EVandrelRealmStatus::Up);
	EXPECT_EQ(ParseRealmStatus(TEXT("down")), EVandrelRealmStatus::Down);
	// Unlike realm ids, status words are matched with their letter case. Any other word, the empty
	// one included, becomes Unknown instead of an error.
	for (const TCHAR* Word : {TEXT("UP"), TEXT("Down"), TEXT("degraded"), TEXT("unknown"), TEXT("")})
	{
		EXPECT_EQ(ParseRealmStatus(Word), EVandrelRealmStatus::Unknown) << Str(Word);
	}
}

TEST(VandrelRealmRules, AStatusIsDrawnOnlyWhileItHoldsAndAnUpOnlyWhenTimed)
{
	const FDateTime Ahead = Now + FTimespan::FromMinutes(5);
	struct FCase
	{
		EVandrelRealmStatus Status;
		int32 Latency;
		// FDateTime() is zero ticks, the value a row keeps when it gives no stale time.
		FDateTime StaleAfter;
		EVandrelRealmStatus Drawn;
	};
	for (const FCase& Case : {
	         // The status has to go stale strictly after Now: five minutes ahead is drawn, exactly
	         // Now is not. An Up also needs a measured latency, where 0 counts as measured and -1
	         // does not. A Down is drawn with -1, since a realm that does not answer has no
	         // latency.
	         FCase{EVandrelRealmStatus::Up, 90, Ahead, EVandrelRealmStatus::Up},
	         FCase{EVandrelRealmStatus::Up, 90, FDateTime(), EVandrelRealmStatus::Unknown},
	         FCase{EVandrelRealmStatus::Up, 90, Now, EVandrelRealmStatus::Unknown},
	         FCase{EVandrelRealmStatus::Up, 90, Now - FTimespan::FromSeconds(1),
	               EVandrelRealmStatus::Unknown},
	         FCase{EVandrelRealmStatus::Up, -1, Ahead, EVandrelRealmStatus::Unknown},
	         FCase{EVandrelRealmStatus::Up, 0, Ahead, EVandrelRealmStatus::Up},
	         FCase{EVandrelRealmStatus::Down, -1, Ahead, EVandrelRealmStatus::Down},
	         FCase{EVandrelRealmStatus::Unknown, 20, Ahead, EVandrelRealmStatus::Unknown},
	     })
	{
		EXPECT_EQ(RealmStatusToDraw(Case.Status, Case.Latency, Case.StaleAfter, Now), Case.Drawn)
		    << static_cast<int>(Case.Status) << " " << Case.Latency << " "
		    << Str(Case.StaleAfter.ToIso8601());
	}
}

TEST(VandrelRealmRules, TheMeterLightsBarsByLatencyAndADownRealmFaultsOnlyTheFirst)
{
	struct FCase
	{
		int32 Latency;
		int32 Lit;
	};
	// The pairs stand on both sides of each limit: 60 lights four bars and 61 three, 120 three and
	// 121 two, 250 two and 251 one. Above that one bar stays lit however slow the realm is, and
	// -1, no measurement, lights none.
	for (const FCase& Case :
	     {FCase{0, 4}, FCase{5, 4}, FCase{60, 4}, FCase{61, 3}, FCase{90, 3}, FCase{120, 3}, FCase{121, 2},
	      FCase{250, 2}, FCase{251, 1}, FCase{400, 1}, FCase{-1, 0}})
	{
		EXPECT_EQ(RealmLitBars(EVandrelRealmStatus::Up, Case.Latency), Case.Lit) << Case.Latency;
	}
	// A latency of 20 would light four bars on an Up realm, so the 0 here comes from the status
	// alone.
	EXPECT_EQ(RealmLitBars(EVandrelRealmStatus::Down, 20), 0);
	EXPECT_EQ(RealmLitBars(EVandrelRealmStatus::Unknown, 20), 0);

	using E = EVandrelRealmBar;
	// The second argument is the number of lit bars, not a latency. Three lit leaves the fourth at
	// rest.
	EXPECT_EQ(RealmBarPicture(EVandrelRealmStatus::Up, 3), TArray<E>({E::Lit, E::Lit, E::Lit, E::Rest}));
	EXPECT_EQ(RealmBarPicture(EVandrelRealmStatus::Down, 0), TArray<E>({E::Bad, E::Rest, E::Rest, E::Rest}));
	// A lit count of 4 changes nothing for a Down realm: its first bar is Bad and the others rest.
	EXPECT_EQ(RealmBarPicture(EVandrelRealmStatus::Down, 4), TArray<E>({E::Bad, E::Rest, E::Rest, E::Rest}));
	EXPECT_EQ(RealmBarPicture(EVandrelRealmStatus::Unknown, 4),
	          TArray<E>({E::Rest, E::Rest, E::Rest, E::Rest}));
	for (const EVandrelRealmStatus Status :
	     {EVandrelRealmStatus::Up, EVandrelRealmStatus::Down, EVandrelRealmStatus::Unknown})
	{
		// The four bars are numbered 0 to 3. An index on either side of them paints Rest even with
		// all four lit, so the caller need not check the range.
		EXPECT_EQ(RealmBarPaint(Status, -1, 4), E::Rest);
		EXPECT_EQ(RealmBarPaint(Status, 4, 4), E::Rest);
	}
}

TEST(VandrelRealmRules, EveryStatusAndReasonHasWordsWithoutDigitsAndTheUnknownOnesDiffer)
{
	struct FCase
	{
		EVandrelRealmStatus Status;
		const TCHAR* Reason;
		const char* Words;
	};
	// The reason matters only for Unknown: an Up with "never_observed" is still "Online". Reasons
	// are matched with their letter case, so "Observation_Stale" falls through to the plain
	// "Status unknown", as an empty reason does.
	for (const FCase& Case : {
	         FCase{EVandrelRealmStatus::Up, TEXT("observed_reachable"), "Online"},
	         FCase{EVandrelRealmStatus::Up, TEXT("never_observed"), "Online"},
	         FCase{EVandrelRealmStatus::Down, TEXT("observed_unreachable"), "Not answering"},
	         FCase{EVandrelRealmStatus::Unknown, TEXT("not_probeable"), "Status not measured"},
	         FCase{EVandrelRealmStatus::Unknown, TEXT("never_observed"), "Status not measured yet"},
	         FCase{EVandrelRealmStatus::Unknown, TEXT("observation_stale"),
	               "Status last measured too long ago"},
	         FCase{EVandrelRealmStatus::Unknown, TEXT("Observation_Stale"), "Status unknown"},
	         FCase{EVandrelRealmStatus::Unknown, TEXT(""), "Status unknown"},
	     })
	{
		const std::string Words = Str(RealmStatusWords(Case.Status, Case.Reason).ToString());
		EXPECT_EQ(Words, Case.Words) << Str(Case.Reason);
		// Keeps measurements such as the latency out of the words, whatever the status.
		EXPECT_EQ(Words.find_first_of("0123456789"), std::string::npos);
	}
}

TEST(VandrelRealmRules, AReleasedClientNamesARealmOnlyAsItsListOrItsBuildDoes)
{
	// A list of three rows: an upper-case host with a leading zero in its port,
	// a row without a label, and the compiled-in realm's own row.
	const TArray<FVandrelRealm> Rows = {
	    Row(TEXT("eu_marsh"), TEXT("EU - Marshlands"), TEXT("SERVICES.Vandrel.Example:07778")),
	    Row(TEXT("eu_blank"), TEXT(""), TEXT("services.vandrel.example:7779")),
	    Row(TEXT("eu_reed"), TEXT("EU - Reedhaven (list)"), TEXT("services.vandrel.example:7777"))};
	// Matches neither the list nor the build's name, so wherever it shows up it can only have come
	// from the config.
	const TCHAR* Configured = TEXT("EU - Somewhere Else");
	struct FCase
	{
		bool bReleased;
		const TCHAR* Configured;
		const TCHAR* Zone;
		bool bWithList;
		const char* Shown;
	};
	// An unreleased client shows the configured name as it is, even an empty one. A released
	// client ignores it and looks the zone address up in the list: port 7778 finds the first row,
	// because hosts compare without letter case and "07778" is read as a number. A row without a
	// label (7779), an address not listed (7780) and text that is no address all end at the
	// build's own name.
	for (const FCase& Case : {
	         FCase{false, Configured, TEXT("services.vandrel.example:7777"), true, "EU - Somewhere Else"},
	         FCase{false, Configured, TEXT("127.0.0.1:7777"), false, "EU - Somewhere Else"},
	         FCase{false, TEXT(""), TEXT("services.vandrel.example:7777"), true, ""},
	         FCase{true, Configured, TEXT("services.vandrel.example:7777"), false, "EU - Reedhaven"},
	         FCase{true, Configured, TEXT("services.vandrel.example:7777"), true, "EU - Reedhaven (list)"},
	         FCase{true, Configured, TEXT("services.vandrel.example:7778"), true, "EU - Marshlands"},
	         FCase{true, Configured, TEXT("services.vandrel.example:7779"), true, "EU - Reedhaven"},
	         FCase{true, Configured, TEXT("services.vandrel.example:7780"), true, "EU - Reedhaven"},
	         FCase{true, Configured, TEXT("not an address"), true, "EU - Reedhaven"},
	         FCase{true, TEXT(""), TEXT("services.vandrel.example:7778"), true, "EU - Marshlands"},
	     })
	{
		// Without a list the call gets an empty array, which leaves a released client with the
		// build's name.
		EXPECT_EQ(Str(VandrelRealmNamePin::Choose(Case.bReleased, Case.Configured, Case.Zone,
		                                          Case.bWithList ? Rows : TArray<FVandrelRealm>())),
		          Case.Shown)
		    << Case.bReleased << " " << Str(Case.Zone);
	}
}

TEST(VandrelRealmRules, ARefusedRealmNameIsShownAsTheBuildsAndSaidOncePerValue)
{
	FOutputDeviceCapture Capture;
	const FString Section = TEXT("/Script/VandrelUI.VandrelMainMenuWidget");
	// The whole message is compared, so section, key, refused value and shown name all have to be
	// in it.
	const FString Line = TEXT(
	    "realm name refused: [/Script/VandrelUI.VandrelMainMenuWidget] RealmName names 'EU - Vetted Once'; a "
	    "released client names a realm only as its realm list or its build does, and shows 'EU - Reedhaven'. "
	    "Remove it from the Game.ini that sets it (usually Saved/Config/Windows).");
	// Vet runs each time the name is read, so five reads stand for a menu that asks again and
	// again. Each gets the build's name, and the error must still be logged once.
	for (int32 Read = 0; Read < 5; ++Read)
	{
		EXPECT_EQ(Str(VandrelRealmNamePin::Vet(true, *Section, TEXT("RealmName"), TEXT("EU - Vetted Once"),
		                                       TEXT("127.0.0.1:7777"), {})),
		          "EU - Reedhaven");
	}
	// Another letter case is the same value.
	VandrelRealmNamePin::Vet(true, *Section, TEXT("RealmName"), TEXT("eu - vetted once"),
	                         TEXT("127.0.0.1:7777"), {});
	EXPECT_EQ(Capture.CountMessage(LogVandrelUI.GetCategoryName(), ELogVerbosity::Error, Line), 1);
	// The compiled-in name, an empty one and an unreleased client refuse nothing.
	EXPECT_EQ(Str(VandrelRealmNamePin::Vet(true, *Section, TEXT("RealmName"), TEXT("EU - Reedhaven"),
	                                       TEXT("127.0.0.1:7777"), {})),
	          "EU - Reedhaven");
	// An empty name counts as not set, so there is nothing to refuse or report.
	VandrelRealmNamePin::Vet(true, *Section, TEXT("RealmName"), TEXT(""), TEXT("127.0.0.1:7777"), {});
	EXPECT_EQ(Str(VandrelRealmNamePin::Vet(false, *Section, TEXT("RealmName"), TEXT("EU - Unreleased Name"),
	                                       TEXT("127.0.0.1:7777"), {})),
	          "EU - Unreleased Name");
	// Counts errors of any wording, where the check above counts one exact line. Together they
	// show that the later calls added none.
	EXPECT_EQ(Capture.CountVerbosity(LogVandrelUI.GetCategoryName(), ELogVerbosity::Error), 1);
}

TEST(VandrelRealmRules, PrintableKeepsPrintableAsciiAndCutsAtNinetySix)
{
	const FString Hundred = FString::ChrN(100, TEXT('r'));
	// The cut counts the text before the dots: 100 letters become 96 plus "...", 99 in all.
	EXPECT_EQ(Str(VandrelRealmNamePin::Printable(Hundred)), std::string(96, 'r') + "...");
	// The tab and the accented letter each become a single question mark, so the name keeps its
	// length and a log line stays on one line.
	EXPECT_EQ(Str(VandrelRealmNamePin::Printable(TEXT("EU\t- R\u00e9edhaven"))), "EU?- R?edhaven");
	EXPECT_EQ(Str(VandrelRealmNamePin::Printable(TEXT("EU - Reedhaven"))), "EU - Reedhaven");
}

TEST(VandrelRealmRules, TheZoneAddressIsTheCommandLinesElseTheRealmsElseTheConfigured)
{
	// Each bit of Mask switches one source on, so 0 to 7 covers every combination. Mask 6, for
	// example, sets the realm and the config but no command line, and the realm's address wins.
	for (int32 Mask = 0; Mask < 8; ++Mask)
	{
		const FString Command = (Mask & 1) != 0 ? TEXT("cli:1") : TEXT("");
		const FString Realm = (Mask & 2) != 0 ? TEXT("realm:2") : TEXT("");
		const FString Configured = (Mask & 4) != 0 ? TEXT("config:3") : TEXT("");
		// Starts with text that no source supplies. With Mask 0 the result must be empty, so
		// PickZoneAddress has to write the address even when it picks nothing.
		FString Address = TEXT("left over");
		const EVandrelZoneAddressSource Source =
		    VandrelMenu::PickZoneAddress(Command, Realm, Configured, Address);
		const EVandrelZoneAddressSource Want = (Mask & 1) != 0   ? EVandrelZoneAddressSource::CommandLine
		                                       : (Mask & 2) != 0 ? EVandrelZoneAddressSource::RealmList
		                                       : (Mask & 4) != 0 ? EVandrelZoneAddressSource::Config
		                                                         : EVandrelZoneAddressSource::None;
		EXPECT_EQ(Source, Want) << Mask;
		const FString WantAddress = (Mask & 1) != 0 ? Command : (Mask & 2) != 0 ? Realm : Configured;
		EXPECT_EQ(Address, WantAddress) << Mask;
	}
}

TEST(VandrelRealmRules, EverySourceHasRealmWordsEvenWithoutALabelOrAName)
{
	using S = EVandrelZoneAddressSource;
	struct FCase
	{
		S Source;
		const TCHAR* Label;
		const TCHAR* Name;
		const char* Words;
	};
	// Label is used for RealmList alone and Name for Config alone. The first rows fill in both
	// with different names so that a mix-up would show, and the later ones leave both empty to
	// reach the fallback words.
	for (const FCase& Case : {
	         FCase{S::CommandLine, TEXT("EU - Dezazar"), TEXT("EU - Marshlands"),
	               "Custom (set on the command line)"},
	         FCase{S::RealmList, TEXT("EU - Dezazar"), TEXT("EU - Marshlands"), "EU - Dezazar"},
	         FCase{S::Config, TEXT("EU - Dezazar"), TEXT("EU - Marshlands"), "EU - Marshlands"},
	         FCase{S::None, TEXT(""), TEXT(""), "no realm configured"},
	         FCase{S::CommandLine, TEXT(""), TEXT(""), "Custom (set on the command line)"},
	         FCase{S::RealmList, TEXT(""), TEXT(""), "unnamed realm"},
	         FCase{S::Config, TEXT(""), TEXT(""), "not configured"},
	     })
	{
		EXPECT_EQ(Str(VandrelMenu::RealmWords(Case.Source, Case.Label, Case.Name).ToString()), Case.Words)
		    << static_cast<int>(Case.Source);
	}
}
