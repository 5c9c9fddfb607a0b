// The realm directory against a loopback fake of content-service's /realms,
// as the main menu starts it on the menu map.

#include "Components/TextBlock.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelPauseWidget.h"
#include "VandrelZoneAddress.h"

using namespace VandrelFrontEndTest;

// Hears the directory's changes.
class UVandrelRealmsListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelRealmsListener, UObject)

public:
	// Keeps the states in order of arrival, repeats included, so a test can compare the whole
	// sequence of broadcasts and not just the last state.
	TArray<EVandrelRealmListState> Heard;
	void HandleRealms(EVandrelRealmListState State) { Heard.Add(State); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelRealmsListener, VandrelUITests)
{
	Class.Function(TEXT("HandleRealms"), &UVandrelRealmsListener::HandleRealms);
}

namespace
{
class VandrelRealmDirectory : public FFrontEnd
{
protected:
	// Call this after Start, since Realms() needs the game that Start puts up, and before waiting
	// for the answer. A change broadcast before the binding is missing from Heard.
	UVandrelRealmsListener* Listen()
	{
		UVandrelRealmsListener* Listener = NewObject<UVandrelRealmsListener>();
		Realms()->OnRealmsChanged.AddUniqueDynamic(Listener, &UVandrelRealmsListener::HandleRealms);
		return Listener;
	}
};
} // namespace

TEST_F(VandrelRealmDirectory, AStoredPreferenceOffersItsRealmAndTheCommandLineWinsWithoutBeingSaved)
{
	// Stands before Start so that the preference is already in the config when the directory makes
	// its first offer. It names the third row, which a fallback to the first row could not produce
	// by chance.
	const FGameKey Preference(UVandrelRealmDirectory::ConfigSection, TEXT("PreferredRealmId"),
	                          TEXT("eu_bindarens_djup"));
	ASSERT_NE(Start(), nullptr) << Log.Dump();
	ASSERT_TRUE(RealmsSettled());
	ASSERT_EQ(Realms()->GetState(), EVandrelRealmListState::Ready) << Log.Dump();
	EXPECT_EQ(Log.Count(TEXT(
	              "realms: 3 listed, offering 'EU - Bindarens Djup' at 127.0.0.1:17803 (never_observed)")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Realms()->GetPreferredRealm()->Id, TEXT("eu_bindarens_djup"));
	const std::vector<FFakeRequest> Asked = Content.Requests(RealmsPath);
	// Later checks index Asked[0], so the count is a fatal assertion.
	ASSERT_EQ(Asked.size(), 1u);
	EXPECT_EQ(Asked[0].Header("Accept"), "application/json");
	// The list is read without a player session: the menu needs it before anyone has signed in.
	EXPECT_EQ(Asked[0].Header("Authorization"), "");

	// Every listed realm may be joined by a released client.
	const TArray<FString> Listed = VandrelZoneAddress::GetListedRealms();
	EXPECT_EQ(Listed,
	          TArray<FString>({TEXT("127.0.0.1:17801"), TEXT("127.0.0.1:17802"), TEXT("127.0.0.1:17803")}));
	// Port 17802 belongs to a listed realm that is not the one on offer, so this shows that being
	// listed is enough to join.
	EXPECT_FALSE(
	    VandrelZoneAddress::RefuseJoinTo(true, TEXT("127.0.0.1"), 17802, VandrelZoneAddress::TrustedSet())
	        .bRefused);

	{
		// The switch holds only until the closing brace. The checks after the block then see the
		// stored preference take over again.
		const FCommandLineScope Switch(TEXT("-VandrelRealm=eu_askvidderna"));
		EXPECT_EQ(Realms()->GetPreferredRealm()->Id, TEXT("eu_askvidderna"));
		EVandrelZoneAddressSource Source = EVandrelZoneAddressSource::None;
		EXPECT_EQ(Menu->ChooseZoneAddress(Source), TEXT("127.0.0.1:17802"));
		// The source is RealmList although a switch made the choice: -VandrelRealm names a row of
		// the list, and the address still comes from that row.
		EXPECT_EQ(Source, EVandrelZoneAddressSource::RealmList);
		EXPECT_EQ(Menu->GetRealmDisplayName().ToString(), TEXT("EU - Askvidderna"));
	}
	FString Stored;
	// Reads the config directly instead of asking the directory, because a switch that had been
	// written through would show here even if the directory still answered correctly.
	GConfig->GetString(UVandrelRealmDirectory::ConfigSection, TEXT("PreferredRealmId"), Stored, GGameIni);
	EXPECT_EQ(Stored, TEXT("eu_bindarens_djup")) << "the switch was stored";
	EXPECT_EQ(Realms()->GetPreferredRealm()->Id, TEXT("eu_bindarens_djup"));
}

TEST_F(VandrelRealmDirectory, TwoRefreshesSendOneRequestAndEachChangeIsBroadcastOnce)
{
	// Holding the answer before Start keeps the first request in flight, which is the condition
	// the two refreshes below have to meet.
	Content.Hold(RealmsPath);
	ASSERT_NE(Start(), nullptr);
	UVandrelRealmsListener* Listener = Listen();
	ASSERT_TRUE(Realms()->IsInFlight());
	Realms()->Refresh();
	Realms()->Refresh();
	Content.Release(RealmsPath);
	ASSERT_TRUE(RealmsSettled());
	// Three asks, one from the start and two from Refresh, end in a single request, because a
	// refresh during a read joins that read.
	EXPECT_EQ(Content.Requests(RealmsPath).size(), 1u);
	EXPECT_EQ(Listener->Heard, TArray<EVandrelRealmListState>({EVandrelRealmListState::Ready}));

	// From Ready a refresh broadcasts twice: Loading, then the outcome.
	Content.Set("GET", RealmsPath, FFakeAnswer::Json(503, "{}"));
	Realms()->Refresh();
	ASSERT_TRUE(RealmsSettled());
	// Heard is never cleared, so the expected list still begins with the Ready of the first read.
	EXPECT_EQ(Listener->Heard,
	          TArray<EVandrelRealmListState>({EVandrelRealmListState::Ready, EVandrelRealmListState::Loading,
	                                          EVandrelRealmListState::Unavailable}));
	// The same preference in other letter case changes and broadcasts nothing.
	Realms()->SetPreferredRealm(Realms()->GetPreferredRealmId().ToUpper());
	EXPECT_EQ(Listener->Heard.Num(), 3);
	Listener->ConditionalBeginDestroy();
}

TEST_F(VandrelRealmDirectory, FailedReadsEmptyTheListAndSayWhyInOneWarning)
{
	struct FCase
	{
		FFakeAnswer Answer;
		const TCHAR* Reason;
	};
	// The reasons all differ, which the warning count below relies on. The last answer is valid
	// JSON with three entries, and none is usable: one has no address, one has no id and one is a
	// bare number, so the list ends up empty.
	const FCase Cases[] = {
	    {FFakeAnswer::Json(404, "{}"),
	     TEXT("content-service has no /realms route -- the deployed service predates the realm registry, so "
	          "this "
	          "needs a deploy and the realms migration rather than a network fix")},
	    {FFakeAnswer::Json(503, "{}"), TEXT("the realm list answered HTTP 503")},
	    {FFakeAnswer::Text(200, "realms, all of them"), TEXT("the realm list did not answer JSON")},
	    {FFakeAnswer::Json(200, R"({"rows":[]})"), TEXT("the realm list has no realms array")},
	    {FFakeAnswer::Json(200, R"({"realms":[{"id":"eu_a","label":"A"},{"address":"127.0.0.1:1"},7]})"),
	     TEXT("the realm list is empty -- no realm has is_listed set")},
	};
	for (const FCase& Case : Cases)
	{
		// Set before Start, because Start sends the request that this answer is for.
		Content.Set("GET", RealmsPath, Case.Answer);
		ASSERT_NE(Start(), nullptr);
		UVandrelRealmsListener* Listener = Listen();
		ASSERT_TRUE(RealmsSettled());
		EXPECT_EQ(Realms()->GetState(), EVandrelRealmListState::Unavailable) << FString(Case.Reason).ToUtf8();
		EXPECT_EQ(Realms()->GetLastFailure(), Case.Reason);
		EXPECT_TRUE(Realms()->GetRealms().IsEmpty());
		EXPECT_FALSE(Realms()->GetPreferredRealm().IsSet());
		// Log spans the whole loop, yet the count is 1 because no two cases share a reason.
		EXPECT_EQ(Log.Warnings(FString(TEXT("realms: ")) + Case.Reason), 1) << Log.Dump();
		EXPECT_EQ(Listener->Heard, TArray<EVandrelRealmListState>({EVandrelRealmListState::Unavailable}));
		Listener->ConditionalBeginDestroy();
		// Takes the game down so that the next case starts with a new directory and no list left
		// from this one.
		Game.reset();
	}
	// Checked after the loop, as only the last case has such entries. A missing field is written
	// as '(none)' in the warning.
	EXPECT_EQ(Log.Warnings(
	              TEXT("realms: dropping an entry with no id or no address (id 'eu_a', address '(none)')")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Log.Warnings(TEXT("realms: dropping an entry with no id or no address (id '(none)', address "
	                            "'127.0.0.1:1')")),
	          1);
}

TEST_F(VandrelRealmDirectory, AnEntryWithoutAnAddressIsDroppedAndTheRestAreKept)
{
	Content.Set(
	    "GET", RealmsPath,
	    FFakeAnswer::Json(200, R"({"realms":[{"id":"eu_lost","label":"Lost"},)"
	                           R"({"id":"eu_kept","label":"Kept","address":"127.0.0.1:17809","status":"UP",)"
	                           R"("latency_ms":"12"}]})"));
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(RealmsSettled());
	ASSERT_EQ(Realms()->GetRealms().Num(), 1);
	const FVandrelRealm Kept = Realms()->GetRealms()[0];
	EXPECT_EQ(Kept.Id, TEXT("eu_kept"));
	// The row says "UP", and only the lower-case word is a known status.
	EXPECT_EQ(Kept.Status, EVandrelRealmStatus::Unknown);
	EXPECT_EQ(Kept.LatencyMs, -1) << "a latency written as a string is not a number";
	// The row gives no time at which its status goes stale, so the value stays at zero ticks.
	// RealmStatusToDraw counts that as already stale.
	EXPECT_EQ(Kept.StaleAfter.GetTicks(), 0);
	EXPECT_EQ(Log.Warnings(TEXT("realms: dropping an entry with no id or no address (id 'eu_lost', address "
	                            "'(none)')")),
	          1)
	    << Log.Dump();
	// The inner '(none)' stands for the reason this row does not give. The pair around it belongs
	// to the message itself.
	EXPECT_EQ(Log.Count(TEXT("realms: 1 listed, offering 'Kept' at 127.0.0.1:17809 ((none))")), 1)
	    << Log.Dump();
}

TEST_F(VandrelRealmDirectory, ThePauseWindowNamesTheRealmPlayAimsAt)
{
	// Names a realm other than the first, so the window's text can only match if it follows the
	// preference.
	const FGameKey Preference(UVandrelRealmDirectory::ConfigSection, TEXT("PreferredRealmId"),
	                          TEXT("eu_askvidderna"));
	ASSERT_NE(Start(), nullptr) << Log.Dump();
	ASSERT_TRUE(RealmsSettled());
	UVandrelPauseWidget* Pause = UVandrelPauseWidget::OpenPause(Menu->GetOwningPlayer(), false);
	ASSERT_NE(Pause, nullptr) << Log.Dump();
	ASSERT_NE(Pause->RealmText, nullptr);
	EXPECT_EQ(Pause->RealmText->GetText().ToString(), TEXT("Connected to EU - Askvidderna"));
	Pause->RemoveFromParent();
}
