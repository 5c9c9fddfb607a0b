// The what's-new card: its marker keys and seen list in GameUserSettings.ini,
// the rail's presses, and the offer a HUD's tick makes once per run.

#include "Components/HorizontalBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "HAL/PlatformProcess.h"
#include "HttpTestFrame.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Misc/ConfigCacheIni.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacter.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudWidget.h"
#include "VandrelNetworkVersion.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPatchNotesClient.h"
#include "VandrelPauseWidget.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelSettingsTestSupport.h"
#include "VandrelUITestGame.h"
#include "VandrelWhatsNewWidget.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The class default object is the list's single shared copy: what Remember and Forget change shows
// up here, and it outlives each test.
UVandrelWhatsNewSeen* Seen()
{
	return GetMutableDefault<UVandrelWhatsNewSeen>();
}

// The seen list as a fresh run reads it from the scratch folder.
void ReadSeenAfresh()
{
	// LoadConfig leaves a property alone when the file has no value for it, so without the
	// emptying an earlier test's entries would pass for saved ones.
	Seen()->SeenReleases.Empty();
	Seen()->LoadConfig();
}

void SetRunning(const FString& Release)
{
	// Changes the process-wide config in memory. Tests that call this read the old value first and
	// set it back at the end.
	GConfig->SetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, *Release,
	                   GEngineIni);
}

std::string NotesFor(const std::string& Release, const std::string& Image)
{
	// Builds notes with one patch and one highlight. Both arguments go into the JSON unescaped, so
	// they must hold no quotes or backslashes. An empty Image gives an empty "image" string, not a
	// missing key.
	return R"({"schema":1,"patches":[{"version":")" + Release + R"(","title":"Patch )" + Release +
	       R"(","date":"2026-10-01","introduction":"Loot what you defeat.","highlights":[{"title":"Loot","text":"Corpses hold loot.","image":")" +
	       Image + R"("}]}]})";
}
} // namespace

TEST(VandrelWhatsNew, MarkerKeysAndTheSeenList)
{
	struct FKey
	{
		const TCHAR* Id;
		bool bKey;
	};
	// The two sides of the length limit: 64 characters still make a key, 65 don't.
	const FString SixtyFour = FString::ChrN(64, TEXT('a'));
	const FString SixtyFive = FString::ChrN(65, TEXT('a'));
	// A key comes back unchanged or as an empty string; it is never trimmed or repaired. The last
	// two rows point into SixtyFour and SixtyFive, which therefore have to outlive the table.
	const FKey Keys[] = {{TEXT("3f2504e0-4f89-11d3-9a0c-0305e82c3301"), true},
	                     {TEXT("preview"), true},
	                     {TEXT(""), false},
	                     {TEXT("sedge@example.org"), false},
	                     {TEXT("a=b"), false},
	                     {TEXT("a b"), false},
	                     {TEXT("a;b"), false},
	                     {TEXT("[a]"), false},
	                     {TEXT("a.b"), false},
	                     {*SixtyFour, true},
	                     {*SixtyFive, false}};
	for (const FKey& Key : Keys)
	{
		EXPECT_EQ(VandrelWhatsNew::MarkerKey(Key.Id), Key.bKey ? FString(Key.Id) : FString())
		    << FString(Key.Id).ToUtf8();
	}

	FVandrelSettingsScratch Scratch;
	// Has to follow Scratch, so that the list is read from the scratch folder.
	ReadSeenAfresh();
	EXPECT_TRUE(UVandrelWhatsNewSeen::ReadLastSeen(TEXT("acct-1")).IsEmpty());
	UVandrelWhatsNewSeen::Remember(TEXT("acct-1"), TEXT("0.1.24"));
	UVandrelWhatsNewSeen::Remember(TEXT("acct-2"), TEXT("0.1.20"));
	// An empty key and a release with a space are both dropped. An entry is the key, a space and
	// the release, so "acct-3 0.1 .24" could not be split back without doubt.
	UVandrelWhatsNewSeen::Remember(TEXT(""), TEXT("0.1.24"));
	UVandrelWhatsNewSeen::Remember(TEXT("acct-3"), TEXT("0.1 .24"));
	// Holds two entries, for acct-1 and acct-2. Only their number is used, at the end of the test.
	const TArray<FString> Before = Seen()->SeenReleases;
	// A second release for a known key replaces its entry in place: acct-1 stays first and the
	// list stays at two.
	UVandrelWhatsNewSeen::Remember(TEXT("acct-1"), TEXT("0.1.25"));
	EXPECT_EQ(Seen()->SeenReleases, TArray<FString>({TEXT("acct-1 0.1.25"), TEXT("acct-2 0.1.20")}));
	const std::string Saved = Scratch.ReadSaved("GameUserSettings.ini");
	EXPECT_NE(Saved.find("[/Script/VandrelUI.VandrelWhatsNewSeen]"), std::string::npos) << Saved;
	EXPECT_NE(Saved.find("acct-1 0.1.25"), std::string::npos) << Saved;

	// A later run reads what this one wrote; a forgotten key takes its line along.
	Scratch.Restart();
	// The list in memory is dropped and read again, so the values below can only come from the
	// saved file.
	ReadSeenAfresh();
	EXPECT_EQ(UVandrelWhatsNewSeen::ReadLastSeen(TEXT("acct-1")), TEXT("0.1.25"));
	EXPECT_EQ(UVandrelWhatsNewSeen::ReadLastSeen(TEXT("acct-2")), TEXT("0.1.20"));
	// "acct" begins both saved keys. The whole key has to match, or this would find a release of
	// acct-1 or acct-2.
	EXPECT_TRUE(UVandrelWhatsNewSeen::ReadLastSeen(TEXT("acct")).IsEmpty());
	UVandrelWhatsNewSeen::Remember(TEXT("acct-9"), TEXT("0.1.24"));
	// Takes back the entry just added, which brings the count from three to the two of Before.
	UVandrelWhatsNewSeen::Forget(TEXT("acct-9"));
	EXPECT_EQ(Seen()->SeenReleases.Num(), Before.Num());
	Seen()->SeenReleases.Empty();
}

TEST(VandrelWhatsNew, RailPressesOpenTheCardOrAPageOfTheWebsite)
{
	// Cuts the known 19-character tail "/patch-notes/0.1.24" off an article's address, which
	// leaves the site's root without a closing slash. The expected pages thus follow the
	// configured website.
	const FString Website = UVandrelPatchNotesClient::ArticleUrl(TEXT("0.1.24"))
	                            .LeftChop(FString(TEXT("/patch-notes/0.1.24")).Len());
	ASSERT_FALSE(Website.IsEmpty());
	struct FCase
	{
		const TCHAR* Kind;
		const TCHAR* Id;
		bool bNotesCarry;
		EVandrelRailPress Want;
		FString Page;
	};
	// The card opens only for a patch item of release 0.1.24 whose notes are at hand. Without the
	// notes, or for another release, the press goes to the web page. An id that doesn't parse,
	// such as "patch-notes-0.1" or "hotfixes-today", and an unknown kind fall to Default. Kinds
	// are compared with case, so "PATCH" is unknown.
	const FCase Cases[] = {
	    {TEXT("patch"), TEXT("patch-notes-0.1.24"), true, EVandrelRailPress::OpenWhatsNew, FString()},
	    {TEXT("patch"), TEXT("patch-notes-0.1.24"), false, EVandrelRailPress::OpenPage,
	     Website + TEXT("/patch-notes/0.1.24")},
	    {TEXT("patch"), TEXT("patch-notes-0.1.23"), true, EVandrelRailPress::OpenPage,
	     Website + TEXT("/patch-notes/0.1.23")},
	    {TEXT("hotfix"), TEXT("hotfixes-2026-09-29"), true, EVandrelRailPress::OpenPage,
	     Website + TEXT("/hotfixes#2026-09-29")},
	    {TEXT("milestone"), TEXT("a-counter-and-a-purse"), true, EVandrelRailPress::Default, FString()},
	    {TEXT("patch"), TEXT("patch-notes-0.1"), true, EVandrelRailPress::Default, FString()},
	    {TEXT("patch"), TEXT("a-counter-and-a-purse"), true, EVandrelRailPress::Default, FString()},
	    {TEXT("hotfix"), TEXT("hotfixes-today"), true, EVandrelRailPress::Default, FString()},
	    {TEXT(""), TEXT("patch-notes-0.1.24"), true, EVandrelRailPress::Default, FString()},
	    {TEXT("PATCH"), TEXT("patch-notes-0.1.24"), true, EVandrelRailPress::Default, FString()},
	};
	for (const FCase& Case : Cases)
	{
		// Starts filled so that the rows with an empty Page show that the call clears it and
		// doesn't merely leave it alone.
		FString Page = TEXT("left over");
		EXPECT_EQ(
		    VandrelWhatsNew::DecideRailPress(Case.Kind, Case.Id, TEXT("0.1.24"), Case.bNotesCarry, Page),
		    Case.Want)
		    << FString(Case.Kind).ToUtf8() << " " << FString(Case.Id).ToUtf8();
		EXPECT_EQ(Page, Case.Page) << FString(Case.Id).ToUtf8();
	}

	FVandrelUILog Log;
	TArray<FString> Launched;
	// Catches addresses in place of starting a browser. The lambda refers to Launched, so it must
	// be removed before that array goes out of scope.
	FPlatformProcess::SetLaunchURLRecorder([&Launched](const FString& Url) { Launched.Add(Url); });
	// The path is that of a real article but the host is not, so a check of the path alone would
	// let it through. The single entry in Launched further down shows that it was not opened.
	VandrelWhatsNew::OpenWebsitePage(TEXT("https://example.org/patch-notes/0.1.24"));
	EXPECT_EQ(
	    Log.Warnings(TEXT("what's new: 'https://example.org/patch-notes/0.1.24' is not a page of the game's "
	                      "website, not opened")),
	    1);
	// The game's own page goes to the browser, by the address the notes' article has.
	const FString Article = UVandrelPatchNotesClient::ArticleUrl(TEXT("0.1.24"));
	VandrelWhatsNew::OpenWebsitePage(Article);
	// Removed before the assertion below, which can leave the test early with the recorder still
	// pointing at a dead array.
	FPlatformProcess::SetLaunchURLRecorder({});
	ASSERT_EQ(Launched.Num(), 1);
	EXPECT_EQ(Launched[0], Article);
	EXPECT_EQ(Log.Count(FString::Printf(TEXT("what's new: opened %s in the browser"), *Article)), 1);
}

TEST(VandrelWhatsNew, AHudTickOffersTheRunningReleaseOncePerRun)
{
	FVandrelSettingsScratch Scratch;
	// No feed to fetch: the test hands the client its notes, and a fetch of the
	// real website would wait on this machine's name lookups. A feed off the
	// game's website is never read.
	const VandrelFrontEndTest::FGameKey NoFeed(UVandrelPatchNotesClient::ConfigSection, TEXT("FeedUrl"),
	                                           TEXT("http://127.0.0.1:9/feed"));
	// Drops what earlier tests left in the shared list; a remembered "preview" entry would stop
	// the first offer.
	ReadSeenAfresh();
	FString Before;
	// Keeps the running release for the end of the test, as SetRunning changes it for the whole
	// process.
	GConfig->GetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, Before,
	                   GEngineIni);
	FVandrelUILog Log;
	{
		FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Client);
		UWorld* World = Game.MakeWorld(NM_Standalone);
		AVandrelPlayerController* Controller = Game.AddPlayerController(World);
		ASSERT_NE(Controller, nullptr);
		ULocalPlayer* Player = Controller->GetLocalPlayer();
		Controller->Possess(World->SpawnActor<AVandrelCharacter>(AVandrelCharacter::StaticClass()));
		UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Player);
		ASSERT_NE(Listener, nullptr);
		ASSERT_NE(Controller->GetPawn(), nullptr);
		UVandrelPatchNotesClient* Notes = Game.GameInstance->GetSubsystem<UVandrelPatchNotesClient>();
		ASSERT_NE(Notes, nullptr);
		// The notes are handed over by hand below, which counts on no fetch being under way that
		// could end in between.
		ASSERT_FALSE(Notes->IsFetchInFlight());

		// A run whose notes have the running release: the preview's own key is offered once.
		const auto Run = [&](const std::string& Release, const TCHAR* Image)
		{
			SetRunning(FString(Release.c_str()));
			// The decision is made once per run and kept in this flag. The same game instance
			// serves each call of Run, so clearing the flag stands for a restart.
			Notes->bWhatsNewDecided = false;
			Notes->AcceptNotes(FString(NotesFor(Release, FString(Image).ToUtf8()).c_str()));
			// The last argument opens the HUD as a preview, which is why the release is remembered
			// under "preview" and not under an account.
			UVandrelHudWidget* Hud = UVandrelHudWidget::OpenHud(Controller, Listener->GetHudClass(), true);
			EXPECT_NE(Hud, nullptr);
			// The offer comes from the HUD's tick, not from OpenHud, so frames have to pass before
			// the panel is read.
			Game.Frame(2);
			UVandrelWhatsNewWidget* Offered = nullptr;
			if (Hud != nullptr)
			{
				// The card is the HUD's open panel.
				Offered = Cast<UVandrelWhatsNewWidget>(Hud->GetOpenPanelWidget());
				// The card was read before this, since the HUD is the way to it. Closing the HUD
				// leaves the card itself up, and the caller closes it.
				Hud->CloseHud();
			}
			return Offered;
		};
		UVandrelWhatsNewWidget* Card = Run("0.1.24", TEXT("https://elsewhere.example/loot.png"));
		ASSERT_NE(Card, nullptr) << Log.Dump() << " notes " << static_cast<int>(Notes->GetNotesState()) << " "
		                         << Notes->GetLastProblem().ToUtf8() << " decided "
		                         << Notes->bWhatsNewDecided;
		EXPECT_EQ(Card->GetViewportZOrder(), 900);
		// The card leaves the controller's game input on.
		EXPECT_TRUE(Controller->GetInputMode().bGameInput);
		EXPECT_EQ(Log.Count(TEXT("what's new: showing 0.1.24 (last seen '')")), 1) << Log.Dump();
		// The release is remembered when the card is shown: the marker is already in memory and in
		// the file although the card is still open.
		EXPECT_EQ(UVandrelWhatsNewSeen::ReadLastSeen(TEXT("preview")), TEXT("0.1.24"));
		EXPECT_NE(Scratch.ReadSaved("GameUserSettings.ini").find("preview 0.1.24"), std::string::npos);
		EXPECT_EQ(Card->PatchTitleText->GetText().ToString().ToUtf8(), "Patch 0.1.24");
		// The date "2026-10-01" of the notes, written out without a leading zero.
		EXPECT_EQ(Card->PatchDateText->GetText().ToString().ToUtf8(), "Released Oct 1, 2026");
		// The notes carry one highlight, so the first row is drawn and the second gives up its
		// room.
		EXPECT_EQ(Card->HighlightRow0->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
		EXPECT_EQ(Card->HighlightRow1->GetVisibility(), ESlateVisibility::Collapsed);
		// A picture on another host than the notes' is never fetched: its frame stays collapsed.
		EXPECT_EQ(Card->HighlightPictureFrame0->GetVisibility(), ESlateVisibility::Collapsed);
		EXPECT_EQ(Card->FindPicture(TEXT("https://elsewhere.example/loot.png")), nullptr);
		Card->CloseWhatsNew();
		EXPECT_EQ(Log.Count(FString::Printf(TEXT("%s: What's New card closed"), *Card->GetName())), 1);

		// The same release in a later run is not offered; a newer one is.
		EXPECT_EQ(Run("0.1.24", TEXT("")), nullptr);
		EXPECT_EQ(Log.Count(TEXT("what's new: not offered for '0.1.24' (last seen '0.1.24', notes read)")), 1)
		    << Log.Dump();
		// The marker still holds 0.1.24, so 0.1.25 counts as newer and is offered in the same way.
		UVandrelWhatsNewWidget* Newer = Run("0.1.25", TEXT(""));
		ASSERT_NE(Newer, nullptr);
		EXPECT_EQ(Log.Count(TEXT("what's new: showing 0.1.25 (last seen '0.1.24')")), 1);
		// A card the HUD opened outlives the HUD; it goes before its game does.
		Newer->CloseWhatsNew();
	}
	SetRunning(Before);
	Seen()->SeenReleases.Empty();
}

TEST(VandrelWhatsNew, ASignedInPlayerIsOfferedUnderTheAccountOnceNothingElseIsUpWithTheFeedHostsPicture)
{
	using namespace VandrelPictureTest;
	FVandrelSettingsScratch Scratch;
	FLoopbackServiceFake Fake;
	VandrelAccountTest::FScriptedService Auth(Fake, "auth");
	VandrelAccountTest::FScriptedService Website(Fake, "website");
	// The session belongs to "acct-a", the account the player state is admitted under further down
	// and the key the release is remembered by.
	Auth.Set("POST", VandrelFrontEndTest::LoginPath,
	         FFakeAnswer::Json(200, VandrelAccountTest::Session("tok-1", 900, "acct-a")));
	const FColor Tide(32, 88, 88, 255);
	{
		TArray<FColor> Pixels;
		// One flat colour, so scaling the picture to its frame can't change a pixel and the test
		// can ask for an exact fill.
		Pixels.Init(Tide, 64 * 36);
		const TSharedPtr<IImageWrapper> Png =
		    IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
		// FColor lies in memory as blue, green, red, alpha, hence BGRA at 8 bits and four bytes a
		// pixel: 64 * 36 * 4 = 9216 bytes.
		ASSERT_TRUE(Png->SetRaw(Pixels.GetData(), Pixels.Num() * 4, 64, 36, ERGBFormat::BGRA, 8));
		const TArray<uint8> Bytes = Png->GetCompressed(95);
		FFakeAnswer Answer;
		Answer.ContentType = "image/png";
		// The length is passed along because a PNG holds zero bytes, at which a plain C string
		// would end.
		Answer.Body.assign(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()));
		Website.Set("GET", "/notes/loot.png", Answer);
	}
	const VandrelFrontEndTest::FGameKey AuthUrl(UVandrelAuthClient::ConfigSection, TEXT("BaseUrl"),
	                                            Auth.BaseUrl() + TEXT("/api/auth"));
	// The feed's host is the fake's; the notes are handed to the client, as a
	// feed off the game's website is never read.
	const VandrelFrontEndTest::FGameKey Feed(UVandrelPatchNotesClient::ConfigSection, TEXT("FeedUrl"),
	                                         Website.BaseUrl() + TEXT("/notes/feed.json"));
	// Same host as the feed's address, which is what lets the card fetch it; the test above covers
	// a picture on a foreign host.
	const std::string PictureUrl = Website.BaseUrl().ToUtf8() + "/notes/loot.png";
	ReadSeenAfresh();
	FString Before;
	GConfig->GetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, Before,
	                   GEngineIni);
	FVandrelUILog Log;
	{
		FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Client);
		UWorld* World = Game.MakeWorld(NM_Standalone);
		AVandrelPlayerController* Controller = Game.AddPlayerController(World);
		ASSERT_NE(Controller, nullptr);
		ULocalPlayer* Player = Controller->GetLocalPlayer();
		Controller->Possess(World->SpawnActor<AVandrelCharacter>(AVandrelCharacter::StaticClass()));
		// Seated as its character, as a zone's admission leaves it.
		auto* State = World->SpawnActor<AVandrelPlayerState>(AVandrelPlayerState::StaticClass());
		// Uses the account of the scripted login, so that session and seated character agree on
		// who is playing.
		State->SetAdmittedCharacter(TEXT("char-7"), TEXT("acct-a"));
		Controller->PlayerState = State;
		UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Player);
		ASSERT_NE(Listener, nullptr);
		UVandrelAuthClient* Account = Game.GameInstance->GetSubsystem<UVandrelAuthClient>();
		Account->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
		// The login is answered over loopback HTTP, so the frame ticks until the session is there.
		// Going on without one would leave the offer without its account.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Account->HasPlayerSession(); })) << Log.Dump();
		UVandrelPatchNotesClient* Notes = Game.GameInstance->GetSubsystem<UVandrelPatchNotesClient>();
		SetRunning(TEXT("0.1.24"));
		Notes->bWhatsNewDecided = false;
		Notes->AcceptNotes(FString(NotesFor("0.1.24", PictureUrl).c_str()));

		// The pause window is up: the offer waits for it to go.
		Controller->RequestPanel(EVandrelPanel::Pause);
		UVandrelHudWidget* Hud = UVandrelHudWidget::OpenHud(Controller, Listener->GetHudClass(), false);
		ASSERT_NE(Hud, nullptr) << Log.Dump();
		ASSERT_NE(Listener->GetPauseWindow(), nullptr) << Log.Dump();
		Game.Frame(2);
		EXPECT_EQ(Hud->GetOpenPanelWidget(), nullptr);
		// Waiting is not a decision: the flag stays false, so a later tick can still make the
		// offer. Were it set here, the card would not come after the pause window closes.
		EXPECT_FALSE(Notes->bWhatsNewDecided);
		Cast<UVandrelPauseWidget>(Listener->GetPauseWindow())->ClosePause();
		Game.Frame(2);
		auto* Card = Cast<UVandrelWhatsNewWidget>(Hud->GetOpenPanelWidget());
		ASSERT_NE(Card, nullptr) << Log.Dump();
		EXPECT_EQ(Log.Count(TEXT("what's new: showing 0.1.24 (last seen '')")), 1) << Log.Dump();
		// Opened without the preview argument, the HUD has the release remembered under the
		// account.
		EXPECT_EQ(UVandrelWhatsNewSeen::ReadLastSeen(TEXT("acct-a")), TEXT("0.1.24"));
		EXPECT_NE(Scratch.ReadSaved("GameUserSettings.ini").find("acct-a 0.1.24"), std::string::npos);

		// The highlight's picture comes from the feed's host and fills its frame.
		const FString Address(PictureUrl.c_str());
		// The picture comes by a request of its own after the card is up, so the test ticks until
		// the card holds it.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Card->FindPicture(Address) != nullptr; }))
		    << Log.Dump();
		Game.Frame(2);
		EXPECT_EQ(Card->HighlightPictureFrame0->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
		// One request in all: the frames drawn since have not asked for the picture again.
		EXPECT_EQ(Website.Requests("/notes/loot.png").size(), 1u);
		const FPicture Picture = TakePicture(Game);
		const FSlateRect Frame = RectOf(Card->HighlightPictureFrame0);
		ASSERT_GT(Frame.GetSize().X, 20.0) << "frame not laid out";
		ASSERT_GT(Frame.GetSize().Y, 10.0) << "frame not laid out";
		// Drawn in by 2 on each side to keep the frame's blended edge pixels out of the count.
		const FSlateRect Inside(Frame.Left + 2, Frame.Top + 2, Frame.Right - 2, Frame.Bottom - 2);
		// Each edge is cut to a whole pixel before subtracting: edges at 102.7 and 182.2 give 182
		// - 102 = 80 columns.
		const int32 Area = (static_cast<int32>(Inside.Right) - static_cast<int32>(Inside.Left)) *
		                   (static_cast<int32>(Inside.Bottom) - static_cast<int32>(Inside.Top));
		// Asks for every pixel inside, so a picture that left bars or a gap in its frame would
		// fail.
		EXPECT_EQ(CountNear(Picture, Inside, Tide, 3), Area) << Describe(
		    Picture.At(static_cast<int32>(Frame.GetCenter().X), static_cast<int32>(Frame.GetCenter().Y)));
		Card->CloseWhatsNew();
		Hud->CloseHud();
	}
	SetRunning(Before);
	Seen()->SeenReleases.Empty();
}
