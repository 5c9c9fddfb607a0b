// The bug report client against a loopback social-service and a signed-in
// auth client, with the outbox in a scratch project folder and the clocks
// driven by the test: the upload and its document, what each answer does to
// the file and what the player is told, the rate limit's hold, and the drains
// at sign-in, at a zone's map load and on the 60-second tick.

#include "VandrelBugReportClient.h"
#include "Account/VandrelAccountTestSupport.h"
#include "Engine/World.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/Base64.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/Paths.h"
#include "Patcher/VandrelScratchFolder.h"
#include "UObject/ClassBuilder.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelZoneJson.h"

#include <gtest/gtest.h>

#include <filesystem>

// Records what the player would be told. It has to be a UObject with a registered function because
// the client's OnAnswered is bound with AddDynamic.
class UVandrelBugReportListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelBugReportListener, UObject)

public:
	struct FHeard
	{
		bool bRefusal = false;
		FString Message;
		// Sampled inside the callback, not afterwards: it shows whether the client still called
		// itself busy at the moment the player heard.
		bool bInFlight = false;
	};
	TArray<FHeard> Heard;
	UVandrelBugReportClient* Client = nullptr;

	void HandleAnswered(bool bRefusal, const FText& Message)
	{
		Heard.Add({bRefusal, Message.ToString(), Client != nullptr && Client->IsRequestInFlight()});
	}
};

IMPLEMENT_VANDREL_CLASS(UVandrelBugReportListener, VandrelNetTests)
{
	// Registers the handler under the name of the method that Start binds, so both have to be
	// renamed together.
	Class.Function(TEXT("HandleAnswered"), &UVandrelBugReportListener::HandleAnswered);
}

namespace
{
using namespace VandrelAccountTest;

const char* const BugsRoute = "/api/social/player/bugs";

// Pads the index to four digits to complete the last group of a GUID, so Key(1) ends in
// 708677280001. Every index gives a different, well-formed key that can be recognised in the
// Idempotency-Key header.
FString Key(int32 Index)
{
	return FString::Printf(TEXT("0f8fad5b-d9cb-469f-a165-70867728%04d"), Index);
}

FVandrelBugReport Report(const TCHAR* Description)
{
	FVandrelBugReport Out;
	Out.Description = Description;
	return Out;
}

// The scratch project folder, the bug report client's address and the
// account host, in the order they must be set up and torn down.
class VandrelBugReportClient : public testing::Test
{
protected:
	VandrelBugReportClient() : Auth(Fake, "auth"), Social(Fake, "social")
	{
		// The 90000 is 25 hours in seconds. The tests move the clock by up to 40 minutes at a
		// time, and an expired token would turn their uploads into "Not signed in".
		Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-1", 90000, "acct-a")));
		Social.Set("POST", BugsRoute, FFakeAnswer::Json(201, R"({"id":"b-1"})"));
		// Remembers whether an address was configured as well as its text, so the destructor can
		// tell putting a value back from removing the key.
		bHadUrl =
		    GConfig->GetString(UVandrelBugReportClient::ConfigSection, TEXT("BaseUrl"), OldUrl, GGameIni);
		GConfig->SetString(UVandrelBugReportClient::ConfigSection, TEXT("BaseUrl"),
		                   Social.BaseUrl() + TEXT("/api/social/"), GGameIni);
		// The class default object takes in the changed address here. This must come before Start
		// creates the game instance, whose client takes its settings from those defaults.
		UVandrelBugReportClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		// After the configuration has been read from the real project: only the
		// saved-data folder (the outbox) and the installed record move.
		FPaths::SetProjectDir(FVandrelScratchFolder::ToFString(Scratch.Path()));
	}
	~VandrelBugReportClient() override
	{
		// The game instance goes first, while the address and the project folder still point at
		// the scratch set-up. Resetting those earlier would let the client's last work reach the
		// real project.
		Host.reset();
		if (Listener != nullptr)
		{
			Listener->ConditionalBeginDestroy();
		}
		if (bHadUrl)
		{
			GConfig->SetString(UVandrelBugReportClient::ConfigSection, TEXT("BaseUrl"), OldUrl, GGameIni);
		}
		else
		{
			GConfig->RemoveKey(UVandrelBugReportClient::ConfigSection, TEXT("BaseUrl"), GGameIni);
		}
		// Needed after the configuration is restored: without it the default object would keep the
		// loopback address for later tests in the same process.
		UVandrelBugReportClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		FDateTime::ClearTestUtcNow();
		FPaths::ResetProjectDir();
	}

	// The game instance, its clock at 18 September 2026, 21:00:00 UTC.
	UVandrelBugReportClient& Start(bool bSignIn = true)
	{
		// Builds the instance with an empty character address, as no roster is read here. The
		// clock is set before the sign-in, so the session's times are counted from 21:00.
		Host = std::make_unique<FAccountHost>(Auth.BaseUrl() + TEXT("/api/auth"), FString());
		FDateTime::SetTestUtcNow(FDateTime(2026, 9, 18, 21, 0, 0));
		Client = Host->GameInstance->GetSubsystem<UVandrelBugReportClient>();
		// EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
		// returns void.
		EXPECT_NE(Client, nullptr);
		Listener = NewObject<UVandrelBugReportListener>();
		Listener->Client = Client;
		// Bound before the sign-in, so that an answer to a report drained by the sign-in is heard
		// as well.
		Client->OnAnswered.AddDynamic(Listener, &UVandrelBugReportListener::HandleAnswered);
		if (bSignIn)
		{
			EXPECT_TRUE(Host->SignIn());
		}
		return *Client;
	}
	// True once no upload is in flight, which is also the case when none was started. Tests
	// therefore go on to check the posts or the files.
	bool Settled() const
	{
		return FHttpTestFrame::TickUntil([this] { return !Client->IsRequestInFlight(); });
	}
	std::vector<FFakeRequest> Posts() const { return Social.Requests(BugsRoute); }
	TArray<FVandrelBugOutboxFile> Files() const
	{
		// Opens the folder afresh on each call, so the result is what lies on disk, oldest first,
		// and not the client's own view.
		return FVandrelBugOutbox(Client->GetOutboxDirectory()).List();
	}
	// Writes a report straight into the outbox, as an earlier run would have.
	FString Store(const FString& ReportKey, const FString& Document, const FDateTime& Utc,
	              const FString& Account = FString()) const
	{
		// Goes around the client: no upload starts and the player hears nothing. Leaving the
		// account out writes a report that is tied to nobody.
		return FVandrelBugOutbox(Client->GetOutboxDirectory()).Write(ReportKey, Document, Utc, Account);
	}
	void Answer(int Status, const std::string& Body = "{}")
	{
		Social.Set("POST", BugsRoute, FFakeAnswer::Json(Status, Body));
	}

	// The scratch folder and the server come before the services that are built from the server.
	// The destructor body tears down the host before any of these members go.
	FVandrelScratchFolder Scratch;
	FLoopbackServiceFake Fake;
	FScriptedService Auth;
	FScriptedService Social;
	bool bHadUrl = false;
	FString OldUrl;
	std::unique_ptr<FAccountHost> Host;
	UVandrelBugReportClient* Client = nullptr;
	UVandrelBugReportListener* Listener = nullptr;
};

TEST_F(VandrelBugReportClient, ASignedInReportIsPostedWithItsKeyAndExactlyItsDocument)
{
	UVandrelBugReportClient& Bugs = Start();
	EXPECT_EQ(Bugs.GetBaseUrl(), Social.BaseUrl() + TEXT("/api/social"));
	EXPECT_EQ(Bugs.GetOutboxDirectory(), FPaths::ProjectSavedDir() + TEXT("BugReports"));
	FVandrelBugReport Stuck = Report(TEXT("stuck between the jetty and the hut"));
	Stuck.Category = TEXT("stuck");
	Stuck.Region = TEXT("dezazar");
	Stuck.ContentVersion = 322;
	Stuck.bHasPosition = true;
	Stuck.Position = FVector(1.5, -2.5, 3.0);
	Stuck.bIncludedLog = true;
	Stuck.LogTail = TEXT("line one\nline two\n");
	// The build record must be in the project folder before ReadClientBuild looks for it. Its
	// commit has 42 characters; the expected document has the first 40, without the final "ff".
	Scratch.Write("Vandrel-Client.json",
	              R"({"version":"2026.03.1",)"
	              R"("commit":"0123456789abcdef0123456789abcdef01234567ff","working_tree":"clean"})");
	VandrelBugReport::ReadClientBuild(Stuck);
	// A 201 deletes the file, so the answer is held back to keep file and request side by side for
	// the comparison.
	Social.Hold(BugsRoute);
	Bugs.SendReport(Stuck, Key(1));
	ASSERT_TRUE(Social.Service->GetPort() > 0);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([this] { return Posts().size() == 1; }));
	const TArray<FVandrelBugOutboxFile> Stored = Files();
	// The report is already on disk while its upload is unanswered. Storing comes before sending,
	// so a crash or a lost connection does not cost the report.
	ASSERT_EQ(Stored.Num(), 1);
	EXPECT_EQ(Stored[0].Key, Key(1));
	FString OnDisk;
	ASSERT_TRUE(FFileHelper::LoadFileToString(OnDisk, *Stored[0].Path));
	// Spelled out in full so that a change to any member, its order or its format shows up here.
	// What the test did not set, such as the tick and the resolution, appears as null.
	const std::string Expected =
	    R"({"category":"stuck","description":"stuck between the jetty and the hut","character_id":null,)"
	    R"("client_release":"0.1.0","client_version":"2026.03.1",)"
	    R"("client_commit":"0123456789abcdef0123456789abcdef01234567","working_tree":"clean",)"
	    R"("region":"dezazar","content_version":322,"ecosystem_tick":null,"position":[1.5,-2.5,3],)"
	    R"("resolution":null,"ui_scale":null,"included_screenshot":false,"included_log":true,)"
	    R"("screenshot_jpeg":null,"log_tail":"line one\nline two\n"})";
	EXPECT_EQ(OnDisk.ToUtf8(), Expected) << "the file holds the document";
	const FFakeRequest Post = Posts()[0];
	// The body is compared with the file and not only with the expected text: a retry from the
	// outbox then sends the same bytes under the same key.
	EXPECT_EQ(Post.Body, OnDisk.ToUtf8()) << "the body is the file, byte for byte";
	EXPECT_EQ(Post.Header("Authorization"), "Bearer tok-1");
	EXPECT_EQ(Post.Header("Idempotency-Key"), Key(1).ToUtf8());
	EXPECT_EQ(Post.Header("Content-Type"), "application/json");
	EXPECT_EQ(Post.Header("Accept"), "application/json");
	EXPECT_EQ(Post.Body.find("account"), std::string::npos);
	// Has to come before the wait, which could not end while the answer is held.
	Social.Release(BugsRoute);
	ASSERT_TRUE(Settled());
}

TEST_F(VandrelBugReportClient, EachAnswerKeepsOrDeletesTheFileAndTellsThePlayer)
{
	UVandrelBugReportClient& Bugs = Start();
	struct FCase
	{
		int Status;
		bool bKept;
		const TCHAR* Words;
	};
	// Sent reports and final refusals (400, 413, 422) lose their file; the rest keep it for a
	// later drain, 409 included. The 429 has no retry time in its body, so the wait falls back to
	// one minute. Status 0 marks a dropped connection.
	const FCase Cases[] = {
	    {201, false, TEXT("Report sent -- thank you")},
	    {200, false, TEXT("Report sent -- thank you")},
	    {400, false, TEXT("That text was refused")},
	    {413, false, TEXT("The report is too large")},
	    {422, false, TEXT("The report was refused")},
	    {401, true, TEXT("Not signed in -- the report is kept")},
	    {409, true, TEXT("The service did not answer -- the report is kept")},
	    {429, true, TEXT("Too many reports -- try again in 1 minute")},
	    {503, true, TEXT("The service did not answer -- the report is kept")},
	    {0, true, TEXT("The service did not answer -- the report is kept")},
	};
	int32 Index = 0;
	for (const FCase& Case : Cases)
	{
		// Removes what a kept case left behind, so the file count at the end of the round speaks
		// for this case alone.
		for (const FVandrelBugOutboxFile& Each : Files())
		{
			FVandrelBugOutbox::DeleteReport(Each.Path);
		}
		Listener->Heard.Empty();
		Social.Set("POST", BugsRoute,
		           Case.Status == 0 ? FFakeAnswer::Drop() : FFakeAnswer::Json(Case.Status, "{}"));
		// A new key each time. The cases after the 429 still reach the service, which shows that
		// its hold does not stop a report the player sends.
		Bugs.SendReport(Report(TEXT("the deer walked through the wall")), Key(++Index));
		ASSERT_TRUE(Settled());
		ASSERT_EQ(Listener->Heard.Num(), 1) << Case.Status;
		EXPECT_EQ(Listener->Heard[0].Message, FString(Case.Words)) << Case.Status;
		EXPECT_EQ(Listener->Heard[0].bRefusal, Case.Status != 200 && Case.Status != 201) << Case.Status;
		// A listener may therefore send again from inside its handler without being told that
		// another report is on its way.
		EXPECT_FALSE(Listener->Heard[0].bInFlight) << "the flag is clear before the player hears";
		EXPECT_EQ(Files().Num(), Case.bKept ? 1 : 0) << Case.Status;
		EXPECT_EQ(Posts().back().Header("Idempotency-Key"), Key(Index).ToUtf8());
	}
}

TEST_F(VandrelBugReportClient, ARateLimitHoldsDrainsButNotThePlayersNextReport)
{
	UVandrelBugReportClient& Bugs = Start();
	struct FCase
	{
		std::string Body;
		const TCHAR* Words;
		double HeldSeconds;
	};
	// Minutes are rounded up for the player while the hold keeps the exact seconds: 2400 / 60
	// gives 40, 61 gives 2 minutes but 61 seconds, and a missing time gives 60 seconds.
	const FCase Cases[] = {
	    {R"({"detail":{"reason":"rate_limited","limit":5,"per":"hour","retry_after":2400}})",
	     TEXT("Too many reports -- try again in 40 minutes"), 2400.0},
	    {R"({"retry_after":61})", TEXT("Too many reports -- try again in 2 minutes"), 61.0},
	    {R"({"detail":{"reason":"rate_limited"}})", TEXT("Too many reports -- try again in 1 minute"), 60.0},
	};
	int32 Index = 0;
	for (const FCase& Case : Cases)
	{
		for (const FVandrelBugOutboxFile& Each : Files())
		{
			FVandrelBugOutbox::DeleteReport(Each.Path);
		}
		Listener->Heard.Empty();
		Answer(429, Case.Body);
		Bugs.SendReport(Report(TEXT("limited")), Key(++Index));
		ASSERT_TRUE(Settled());
		ASSERT_EQ(Listener->Heard.Num(), 1);
		EXPECT_EQ(Listener->Heard[0].Message, FString(Case.Words));
		// Can be compared exactly because UtcNow is the driven clock, which stands still between
		// the calls that advance it.
		const FDateTime Held = FDateTime::UtcNow() + FTimespan::FromSeconds(Case.HeldSeconds);
		EXPECT_EQ(Bugs.GetNextDrainUtc(), Held);

		// Drains wait for the hold, to the second of the driven clock.
		Answer(201);
		const size_t Before = Posts().size();
		// Stops one second short of the hold, for example at 2399 of 2400 seconds.
		Host->AdvanceAndTick(Case.HeldSeconds - 1.0);
		Client->DrainOutbox(TEXT("test"));
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Posts().size(), Before) << "held";
		// A report the player sends meanwhile goes at once.
		Bugs.SendReport(Report(TEXT("another")), Key(++Index));
		ASSERT_TRUE(Settled());
		// One more post, not two: sending the new report neither lifts the hold nor takes the
		// waiting one along.
		EXPECT_EQ(Posts().size(), Before + 1);
		EXPECT_EQ(Posts().back().Header("Idempotency-Key"), Key(Index).ToUtf8());
		// The missing second. The end of the hold belongs to the allowed time, so a drain at
		// exactly that moment goes out.
		Host->AdvanceAndTick(1.0);
		Client->DrainOutbox(TEXT("test"));
		ASSERT_TRUE(Settled());
		EXPECT_EQ(Posts().size(), Before + 2) << "the hold is over";
		// Both are gone: the player's second report with its own 201, and the limited one with the
		// drain's.
		EXPECT_EQ(Files().Num(), 0);
	}

	// A 503's body is never read, so it holds nothing.
	const FDateTime Before = Bugs.GetNextDrainUtc();
	Answer(503, R"({"retry_after":5000})");
	Bugs.SendReport(Report(TEXT("down")), Key(++Index));
	ASSERT_TRUE(Settled());
	// The body names 5000 seconds, yet the time is the one the last 429 set. Only the status
	// decides whether a wait is read.
	EXPECT_EQ(Bugs.GetNextDrainUtc(), Before);
}

TEST_F(VandrelBugReportClient, AReportWhileAnotherIsOnItsWayIsKeptAndToldSo)
{
	UVandrelBugReportClient& Bugs = Start();
	Social.Hold(BugsRoute);
	Bugs.SendReport(Report(TEXT("first")), Key(1));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([this] { return Posts().size() == 1; }));
	// No second upload starts while the first is open, but the report is stored all the same. The
	// player hears of it at once, before the first has been answered.
	Bugs.SendReport(Report(TEXT("second")), Key(2));
	ASSERT_EQ(Listener->Heard.Num(), 1);
	EXPECT_TRUE(Listener->Heard[0].bRefusal);
	EXPECT_EQ(Listener->Heard[0].Message,
	          FString(TEXT("Another report is still on its way -- this one is kept and sent later")));
	EXPECT_EQ(Files().Num(), 2);
	Social.Release(BugsRoute);
	ASSERT_TRUE(Settled());
	EXPECT_EQ(Listener->Heard.Last().Message, FString(TEXT("Report sent -- thank you")));
	// Finishing the first does not pull the second along; it stays in the outbox until something
	// drains.
	ASSERT_EQ(Files().Num(), 1);
	EXPECT_EQ(Files()[0].Key, Key(2));
	Bugs.DrainOutbox(TEXT("test"));
	ASSERT_TRUE(Settled());
	EXPECT_EQ(Posts().back().Header("Idempotency-Key"), Key(2).ToUtf8());
	EXPECT_EQ(Files().Num(), 0);
}

TEST_F(VandrelBugReportClient, DrainsFollowSignInAndTheZoneAndTheTick)
{
	// Starts without a session, and no request is made. The first report is stamped 21:00 by the
	// driven clock.
	UVandrelBugReportClient& Bugs = Start(false);
	// Without a session the report is stored and the player told so.
	Bugs.SendReport(Report(TEXT("one")), Key(1));
	ASSERT_EQ(Listener->Heard.Num(), 1);
	EXPECT_EQ(Listener->Heard[0].Message, FString(TEXT("Not signed in -- the report is kept")));
	const FDateTime Start_ = FDateTime::UtcNow();
	for (int32 Index = 2; Index <= 4; ++Index)
	{
		// Stamped two to four minutes after the first, so the order of the drains is fixed as 1,
		// 2, 3, 4. No account is given, which leaves them free to go under whichever account signs
		// in.
		Store(Key(Index), TEXT("{\"category\":\"other\",\"description\":\"d\"}"),
		      Start_ + FTimespan::FromMinutes(Index));
	}
	EXPECT_TRUE(Posts().empty());
	Listener->Heard.Empty();

	// A sign-in drains the oldest.
	ASSERT_TRUE(Host->SignIn());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([this] { return Posts().size() == 1; }));
	ASSERT_TRUE(Settled());
	EXPECT_EQ(Posts()[0].Header("Idempotency-Key"), Key(1).ToUtf8());
	// One report per drain: four files become three and the others wait for the next occasion.
	EXPECT_EQ(Files().Num(), 3);
	ASSERT_EQ(Listener->Heard.Num(), 1) << "a drained report that was sent is heard of";
	EXPECT_EQ(Listener->Heard[0].Message, FString(TEXT("Report sent -- thank you")));

	// On a menu map the tick drains nothing.
	UWorld* Menu = NewObject<UWorld>();
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Menu);
	EXPECT_FALSE(Bugs.IsInZone());
	// A full interval passes on the menu map, enough for a tick that did not ask about the zone to
	// send the second report.
	Host->AdvanceAndTick(UVandrelBugReportClient::DrainSeconds);
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Posts().size(), 1u);

	// A zone's map, loaded as a network client, drains one at once and one
	// more each minute.
	UWorld* Zone = NewObject<UWorld>();
	// The client net mode is what sets this world apart from the menu one. It has to be set before
	// the broadcast, when the client looks at it.
	Zone->SetNetMode(NM_Client);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Zone);
	EXPECT_TRUE(Bugs.IsInZone());
	ASSERT_TRUE(Settled());
	EXPECT_EQ(Posts().size(), 2u);
	EXPECT_EQ(Posts()[1].Header("Idempotency-Key"), Key(2).ToUtf8());
	// 59 seconds, then the last one separately, to pin the interval from both sides.
	Host->AdvanceAndTick(UVandrelBugReportClient::DrainSeconds - 1.0f);
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Posts().size(), 2u) << "not before the minute is up";
	Host->AdvanceAndTick(1.0);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([this] { return Posts().size() == 3; }));
	ASSERT_TRUE(Settled());
	EXPECT_EQ(Posts()[2].Header("Idempotency-Key"), Key(3).ToUtf8());
	EXPECT_EQ(Files().Num(), 1);

	// Leaving for the menu stops the tick's drains.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Menu);
	// One report is still waiting, so the unchanged count of three posts comes from having left
	// the zone and not from an empty outbox.
	Host->AdvanceAndTick(UVandrelBugReportClient::DrainSeconds);
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Posts().size(), 3u);
	Menu->ConditionalBeginDestroy();
	Zone->ConditionalBeginDestroy();
}

TEST_F(VandrelBugReportClient, AReportGoesOnlyUnderTheAccountItWasWrittenFor)
{
	UVandrelBugReportClient& Bugs = Start();
	// The other account's report is the older one on purpose. A drain that just took the oldest
	// would send it with this player's bearer.
	Store(Key(1), TEXT("{\"description\":\"of b\"}"), FDateTime::UtcNow() - FTimespan::FromMinutes(2),
	      TEXT("acct-b"));
	Store(Key(2), TEXT("{\"description\":\"of a\"}"), FDateTime::UtcNow() - FTimespan::FromMinutes(1),
	      TEXT("acct-a"));
	Bugs.DrainOutbox(TEXT("test"));
	ASSERT_TRUE(Settled());
	ASSERT_EQ(Posts().size(), 1u);
	EXPECT_EQ(Posts()[0].Header("Idempotency-Key"), Key(2).ToUtf8()) << "acct-b's older report waits";
	// Only acct-b's report is left, and asking again still sends nothing. It is neither sent nor
	// deleted.
	Bugs.DrainOutbox(TEXT("test"));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Posts().size(), 1u);
	ASSERT_EQ(Files().Num(), 1);
	EXPECT_EQ(Files()[0].Key, Key(1));
	// Taking off the five characters of ".json" and adding ".account" gives the name of the record
	// beside the report, which has to survive as long as the report does.
	EXPECT_TRUE(FPaths::FileExists(Files()[0].Path.LeftChop(5) + TEXT(".account")));

	// A report the signed-in player sends is recorded for that account.
	Answer(503);
	// The 503 keeps the file, so its account record can still be read. The report is stamped now,
	// after acct-b's, which makes it the last in the list.
	Bugs.SendReport(Report(TEXT("mine")), Key(3));
	ASSERT_TRUE(Settled());
	EXPECT_EQ(FVandrelBugOutbox::ReadAccount(Files().Last().Path), FString(TEXT("acct-a")));
}

TEST_F(VandrelBugReportClient, OldScreenshotsAreLeftOutOfADrainAndNothingElseChanges)
{
	UVandrelBugReportClient& Bugs = Start();
	FVandrelBugReport Shot = Report(TEXT("the sky is purple"));
	Shot.bIncludedScreenshot = true;
	Shot.bIncludedLog = true;
	Shot.ScreenshotJpeg = {0xFF, 0xD8, 0xFF, 0xE0};
	const FString Document = VandrelBugReport::WriteDocument(Shot);
	const FDateTime Now = FDateTime::UtcNow();
	struct FCase
	{
		FTimespan Age;
		bool bStripped;
	};
	// 1439 minutes and exactly 1440, the two sides of the day's limit, this time through a whole
	// drain.
	const FCase Cases[] = {{FTimespan::FromMinutes(23 * 60 + 59), false}, {FTimespan::FromHours(24), true}};
	int32 Index = 0;
	for (const FCase& Case : Cases)
	{
		// The age is given through the stamp in the file name. The file itself is new, so its time
		// on disk would say nothing.
		Store(Key(++Index), Document, Now - Case.Age);
		Bugs.DrainOutbox(TEXT("test"));
		ASSERT_TRUE(Settled());
		const std::string Sent = Posts().back().Body;
		if (!Case.bStripped)
		{
			EXPECT_EQ(Sent, Document.ToUtf8()) << "byte for byte";
			continue;
		}
		// The old report is compared member by member. The picture becomes null with its flag
		// false, while the log flag and the description stay as they were.
		const TSharedPtr<FJsonObject> Object = VandrelNet::ParseJsonObject(FHttpTestFrame::ToFString(Sent));
		ASSERT_TRUE(Object.IsValid());
		EXPECT_EQ(Object->TryGetField(TEXT("screenshot_jpeg"))->Type, EJson::Null);
		EXPECT_EQ(Object->TryGetField(TEXT("included_screenshot"))->Type, EJson::Boolean);
		EXPECT_FALSE(Object->GetBoolField(TEXT("included_screenshot")));
		EXPECT_TRUE(Object->GetBoolField(TEXT("included_log")));
		EXPECT_EQ(Object->GetStringField(TEXT("description")), Shot.Description);
		// The document is written anew after the strip and must stay without blanks. The
		// description holds neither a colon nor a comma, so a match could only come from the
		// formatting.
		EXPECT_EQ(Sent.find("\": "), std::string::npos) << "condensed";
		EXPECT_EQ(Sent.find(", "), std::string::npos) << "condensed";
	}
	// Both were answered with 201 and deleted, so leaving out a picture does not keep the stored
	// copy behind.
	EXPECT_EQ(Files().Num(), 0);
}
} // namespace
