// The bug card: the screenshot's fit under its cap, the placeholder picture,
// F8's screenshot of the game view without the interface, the text limit and
// the refusals of SEND, and a report sent to a loopback social-service whose
// rate limit the player hears.

#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/MultiLineEditableTextBox.h"
#include "Components/TextBlock.h"
#include "Dom/JsonObject.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/FileManager.h"
#include "HAL/IConsoleManager.h"
#include "HttpTestFrame.h"
#include "ImageUtils.h"
#include "InputCoreTypes.h"
#include "Math/RandomStream.h"
#include "Misc/Paths.h"
#include "Rendering/SlateImage.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UnrealClient.h"
#include "VandrelAuthClient.h"
#include "VandrelBugReportClient.h"
#include "VandrelBugReportDocument.h"
#include "VandrelBugReportWidget.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Tests the bug card from its picture to its posted report. The first test feeds FitScreenshot and
// the placeholder with made pixels. The second opens the card through the player controller, plays
// the engine's part by broadcasting a frame, and drives text, assembly and Escape. The third logs
// in, clicks SEND and follows the report to a scripted service on the loopback and into the
// outbox. Screenshot requests, config and outbox files outlive a single test, so each is reset or
// cleaned up around its use.
std::string Words(const UTextBlock* Block)
{
	return Block != nullptr ? Block->GetText().ToString().ToUtf8() : std::string("<none>");
}

// Looks only at the opening bytes, the start marker and the first byte of the next one, and does
// not decode the picture. The length is tested first, so an empty or cut array gives false and is
// not read past its end.
bool StartsAsJpeg(const TArray<uint8>& Bytes)
{
	return Bytes.Num() >= 3 && Bytes[0] == 0xFF && Bytes[1] == 0xD8 && Bytes[2] == 0xFF;
}
} // namespace

TEST(VandrelBugCard, FitScreenshotKeepsOrDropsAndNeverHalvesTwice)
{
	FVandrelUILog Log;
	// A smooth gradient is kept as it is and decodes back close to itself.
	{
		TArray<FColor> Pixels;
		for (int32 Row = 0; Row < 64; ++Row)
		{
			for (int32 Column = 0; Column < 64; ++Column)
			{
				// Pixels go in row by row. The largest value is 4 x 63 = 252, so the cast to uint8
				// does not wrap and the gradient has no jump in it.
				Pixels.Add(FColor(static_cast<uint8>(4 * Column), static_cast<uint8>(4 * Row), 128, 255));
			}
		}
		TArray<uint8> Jpeg;
		int32 Width = 0;
		int32 Height = 0;
		EXPECT_EQ(UVandrelBugReportWidget::FitScreenshot(64, 64, Pixels, Jpeg, Width, Height),
		          EVandrelBugScreenshotFit::Keep);
		EXPECT_EQ(Width, 64);
		EXPECT_EQ(Height, 64);
		EXPECT_GT(Jpeg.Num(), 100);
		EXPECT_LE(Jpeg.Num(), 1048576);
		EXPECT_TRUE(StartsAsJpeg(Jpeg));
		FSlateImage Back;
		ASSERT_TRUE(FImageUtils::DecodeImage(Jpeg, Back));
		ASSERT_EQ(Back.Width, 64);
		ASSERT_EQ(Back.Height, 64);
		// The pixel at column 48, row 32 went in as (4 x 48, 4 x 32, 128) = (192, 128, 128). JPEG
		// loses detail, so each channel may be off by up to 12.
		const FColor At = Back.GetPixel(48, 32);
		EXPECT_LE(std::abs(At.R - 192), 12);
		EXPECT_LE(std::abs(At.G - 128), 12);
		EXPECT_LE(std::abs(At.B - 128), 12);
	}
	// Wide and noisy frames: kept at most 1920 wide under the cap, or dropped
	// with no bytes; a second halving never happens.
	struct FCase
	{
		const char* What;
		int32 Width;
		int32 Height;
		// Must divide both sides of the frame, because the fill loops write whole blocks and do
		// not clip at the edge.
		int32 Block; // side of each random block; 1 is per-pixel noise
	};
	// Blocks of 4 x 4 match the reduction from 7680 to 1920, so the noise outlives the resize and
	// still compresses badly. Smaller blocks could average out to a flat grey that fits at once.
	const FCase Cases[] = {{"7680 x 4320 of 4 x 4 blocks", 7680, 4320, 4},
	                       {"1920 x 1080 of noise", 1920, 1080, 1}};
	for (const FCase& Case : Cases)
	{
		// A fixed seed gives the same pixels on every run, so the outcome does not change from one
		// run to the next.
		FRandomStream Random(42);
		TArray<FColor> Pixels;
		// The memory is left unset because the loops below write every pixel.
		Pixels.SetNumUninitialized(Case.Width * Case.Height);
		for (int32 Row = 0; Row < Case.Height; Row += Case.Block)
		{
			for (int32 Column = 0; Column < Case.Width; Column += Case.Block)
			{
				const FColor Colour(static_cast<uint8>(Random.RandRange(0, 255)),
				                    static_cast<uint8>(Random.RandRange(0, 255)),
				                    static_cast<uint8>(Random.RandRange(0, 255)), 255);
				for (int32 Y = Row; Y < Row + Case.Block; ++Y)
				{
					for (int32 X = Column; X < Column + Case.Block; ++X)
					{
						Pixels[Y * Case.Width + X] = Colour;
					}
				}
			}
		}
		TArray<uint8> Jpeg;
		int32 Width = 0;
		int32 Height = 0;
		const EVandrelBugScreenshotFit Fit =
		    UVandrelBugReportWidget::FitScreenshot(Case.Width, Case.Height, Pixels, Jpeg, Width, Height);
		// Halve may not come back as a final answer: the caller gets either a picture that fits or
		// none.
		EXPECT_NE(Fit, EVandrelBugScreenshotFit::Halve) << Case.What;
		if (Fit == EVandrelBugScreenshotFit::Keep)
		{
			// Both cases come to 1920 x 1080 at the widest, and noise of that size is over the
			// cap. A kept picture has therefore been halved exactly once, to 960 x 540.
			EXPECT_EQ(Width, 960) << Case.What;
			EXPECT_EQ(Height, 540) << Case.What;
			EXPECT_LE(Jpeg.Num(), 1048576) << Case.What;
		}
		else
		{
			EXPECT_TRUE(Jpeg.IsEmpty()) << Case.What;
		}
		EXPECT_LE(Width, 1920) << Case.What;
	}
	// Nothing to fit.
	TArray<uint8> Jpeg;
	// Starts at 1 so that the 0 expected for a dropped picture has to be written by the call.
	int32 Width = 1;
	int32 Height = 1;
	// The size says 16 pixels but the array holds none; such a mismatch ends in Drop.
	EXPECT_EQ(UVandrelBugReportWidget::FitScreenshot(4, 4, TArray<FColor>(), Jpeg, Width, Height),
	          EVandrelBugScreenshotFit::Drop);
	EXPECT_EQ(Width, 0);

	// The placeholder: bone on its diagonal, tide low in the middle, abyss in a side band.
	TArray<FColor> Shot;
	UVandrelBugReportWidget::MakePlaceholderShot(Width, Height, Shot);
	ASSERT_EQ(Width, 640);
	ASSERT_EQ(Height, 360);
	ASSERT_EQ(Shot.Num(), 230400);
	// Pixels are found as row x 640 + column: row 10, column 630 near the right edge, then row 300
	// and row 180 in the middle column. Row 180, column 320 is the centre, where the diagonal
	// passes.
	EXPECT_EQ(Shot[10 * 640 + 630], FColor(10, 14, 23, 255));
	EXPECT_EQ(Shot[300 * 640 + 320], FColor(32, 88, 88, 255));
	EXPECT_EQ(Shot[180 * 640 + 320], FColor(232, 230, 225, 255));
}

TEST(VandrelBugCard, F8TakesTheGameViewAndSendRefusesWhatItCannotSend)
{
	// With this variable at 1 the engine hands a captured frame to the OnScreenshotCaptured
	// delegate. At 0 the card would wait for a picture that never comes.
	EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("r.ScreenshotDelegate"))->GetInt(), 1);
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Client);
	UWorld* MenuMap = Game.MakeWorld(NM_Standalone);
	AVandrelPlayerController* Controller = Game.AddPlayerController(MenuMap);
	ASSERT_NE(Controller, nullptr);
	ULocalPlayer* Player = Controller->GetLocalPlayer();
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Player);

	// The request is static and shared by the whole process. One left by an earlier test would
	// make the check after opening the card pass on its own.
	FScreenshotRequest::Reset();
	Controller->RequestPanel(EVandrelPanel::Bug);
	auto* Card = Cast<UVandrelBugReportWidget>(Listener->GetBugCard());
	ASSERT_NE(Card, nullptr) << Log.Dump();
	EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
	EXPECT_FALSE(FScreenshotRequest::ShouldShowUI());
	EXPECT_EQ(Card->GetReportKey().Len(), 36);
	EXPECT_EQ(Card->GetCategory(), TEXT("other"));
	EXPECT_EQ(Words(Card->BugThumbnailNote), "No screenshot yet");

	// The engine's frame goes to the card once; a 2560 x 1440 frame is fitted to 1920 x 1080.
	TArray<FColor> Frame;
	Frame.Init(FColor(40, 80, 120, 255), 2560 * 1440);
	// Stands in for the engine's capture. The card must have bound to the delegate when it opened,
	// and it unbinds after this one frame, so later screenshots do not change its picture.
	UGameViewportClient::OnScreenshotCaptured().Broadcast(2560, 1440, Frame);
	EXPECT_EQ(Card->GetScreenshotWidth(), 1920);
	EXPECT_EQ(Card->GetScreenshotHeight(), 1080);
	EXPECT_LE(Card->GetScreenshotJpeg().Num(), 1048576);
	EXPECT_TRUE(StartsAsJpeg(Card->GetScreenshotJpeg()));
	ASSERT_NE(Card->GetThumbnail(), nullptr);
	EXPECT_EQ(Card->GetThumbnail()->GetSizeX(), 640);
	EXPECT_EQ(Card->GetThumbnail()->GetSizeY(), 360);
	EXPECT_FALSE(UGameViewportClient::OnScreenshotCaptured().IsBound());
	EXPECT_TRUE(Card->IsScreenshotIncluded());
	Card->ScreenshotToggle->SetIsChecked(false);
	EXPECT_FALSE(Card->IsScreenshotIncluded());
	// Ticked again because the report assembled further down is expected to include the
	// screenshot.
	Card->ScreenshotToggle->SetIsChecked(true);

	// Blank text is refused; the card stays.
	ASSERT_NE(Card->BugTextBox, nullptr);
	Card->BugTextBox->SetText(FText::FromString(TEXT("  \n\t ")));
	// Spaces, tabs and line breaks alone count as blank. The refusal leaves the card open, and the
	// steps below go on using it.
	Card->HandleSendClicked();
	EXPECT_EQ(Words(Card->StatusRefusalText), "Write what happened first.");
	EXPECT_TRUE(Card->IsOpen());

	// 2001 characters with a surrogate pair at the cut keep 2000, the pair whole.
	FString Long;
	for (int32 Index = 0; Index < 1999; ++Index)
	{
		Long += TEXT("a");
	}
	// The pair is one character in two code units, so the text has 1999 + 1 + 1 = 2001 characters
	// in 2002 units.
	Long += FString::Chr(0xD83D) + FString::Chr(0xDE00) + TEXT("b");
	Card->HandleTextChanged(FText::FromString(Long));
	const FString Cut = Card->BugTextBox->GetText().ToString();
	// Only the b is cut: 1999 units plus the pair's two make 2001 units for 2000 characters. A cut
	// at 2000 units would leave half a pair at the end, which is no valid text.
	EXPECT_EQ(Cut.Len(), 2001);
	EXPECT_EQ(Cut[Cut.Len() - 1], 0xDE00);
	EXPECT_EQ(Words(Card->BugCounterText), "2000 / 2000");

	// The line breaks of the box become spaces in the report.
	Card->BugTextBox->SetText(FText::FromString(TEXT("stuck\r\nin the\treeds\n")));
	FVandrelBugReport Report;
	Card->AssembleReport(Report);
	// The \r\n pair becomes one space and not two, the tab becomes one, and the closing line break
	// leaves a space at the end, as the text is not trimmed.
	EXPECT_EQ(Report.Description, TEXT("stuck in the reeds "));
	EXPECT_EQ(Report.Category, TEXT("other"));
	EXPECT_TRUE(Report.bIncludedScreenshot);
	EXPECT_TRUE(Report.bHasResolution);
	// The game view's width, not the 1920 of the fitted screenshot.
	EXPECT_EQ(Report.ResolutionWidth, 1280);

	// Escape closes the card even while the text box has the keyboard.
	FSlateApplication& App = FSlateApplication::Get();
	// The key goes in through Slate and not through a call on the card, so the routing past the
	// focused text box is part of the check. The key up that follows leaves no key held for the
	// second card.
	App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Escape, false, 0));
	App.ProcessKeyUpEvent(App.MakeKeyEvent(EKeys::Escape));
	EXPECT_FALSE(Card->IsOpen());
	EXPECT_EQ(Log.Count(FString::Printf(TEXT("%s: bug card closed (cancelled)"), *Card->GetName())), 1);

	// A card closed before its frame came takes its request back, so no picture lands on disk.
	Controller->RequestPanel(EVandrelPanel::Bug);
	ASSERT_NE(Listener->GetBugCard(), nullptr);
	EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
	App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Escape, false, 0));
	App.ProcessKeyUpEvent(App.MakeKeyEvent(EKeys::Escape));
	EXPECT_EQ(Listener->GetBugCard(), nullptr);
	// The request is dropped together with the card. Left standing, the next frame would be
	// captured with nobody bound to receive it.
	EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
}

TEST(VandrelBugCard, SendPostsTheCardsReportUnderItsKeyAndTheRateLimitReachesThePlayer)
{
	FLoopbackServiceFake Fake;
	VandrelAccountTest::FScriptedService Auth(Fake, "auth");
	VandrelAccountTest::FScriptedService Social(Fake, "social");
	Auth.Set("POST", VandrelFrontEndTest::LoginPath,
	         FFakeAnswer::Json(200, VandrelAccountTest::Session("tok-1", 900, "acct-a")));
	const char* const BugsPath = "/api/social/player/bugs";
	// The service answers 429 with a wait of 90 seconds. The player is told whole minutes, so 1.5
	// minutes becomes the 2 in the message awaited below.
	Social.Set("POST", BugsPath, FFakeAnswer::Json(429, R"({"retry_after":90})"));
	// Both service addresses are put in before the game is made, because its clients take their
	// settings from config when they are created.
	const VandrelFrontEndTest::FGameKey AuthUrl(UVandrelAuthClient::ConfigSection, TEXT("BaseUrl"),
	                                            Auth.BaseUrl() + TEXT("/api/auth"));
	struct FBugUrl
	{
		// The key is set in the initialiser list, before the body reloads the class defaults, so
		// the reload already reads the loopback address.
		explicit FBugUrl(const FString& Url)
		    : Key(UVandrelBugReportClient::ConfigSection, TEXT("BaseUrl"), Url)
		{
			UVandrelBugReportClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		}
		~FBugUrl() { UVandrelBugReportClient::StaticClass()->GetDefaultObject()->ReloadConfig(); }
		VandrelFrontEndTest::FGameKey Key;
	};
	// The address ends in a slash, yet the post has to arrive at /api/social/player/bugs, without
	// a doubled slash where the two parts meet.
	const FBugUrl BugUrl(Social.BaseUrl() + TEXT("/api/social/"));

	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Client);
	UWorld* MenuMap = Game.MakeWorld(NM_Standalone);
	AVandrelPlayerController* Controller = Game.AddPlayerController(MenuMap);
	ASSERT_NE(Controller, nullptr);
	ULocalPlayer* Player = Controller->GetLocalPlayer();
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Player);
	UVandrelAuthClient* Account = Game.GameInstance->GetSubsystem<UVandrelAuthClient>();
	Account->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
	// The login is answered over HTTP, so the test ticks until the session is there. Its token,
	// tok-1, must turn up again in the report's Authorization header.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Account->HasPlayerSession(); })) << Log.Dump();

	// The report the 429 keeps goes to the outbox; the test takes away what it made there.
	UVandrelBugReportClient* Bugs = Game.GameInstance->GetSubsystem<UVandrelBugReportClient>();
	ASSERT_NE(Bugs, nullptr);
	const FString Outbox = Bugs->GetOutboxDirectory();
	// The outbox lies under the project's Saved folder, which a checkout
	// holds only once a program has run in it.
	const FString Saved = FPaths::GetPath(Outbox);
	// Noted before SEND, as afterwards nobody could tell whether the folder was there already or
	// came with the outbox.
	const bool bSavedWasThere = IFileManager::Get().DirectoryExists(*Saved);
	const auto Files = [&]
	{
		TArray<FString> Found;
		IFileManager::Get().FindFiles(Found, *(Outbox / TEXT("*")), true, false);
		return Found;
	};
	// Reports that already lay in the outbox are remembered, so the test neither counts nor
	// deletes them.
	const TArray<FString> Before = Files();

	FScreenshotRequest::Reset();
	Controller->RequestPanel(EVandrelPanel::Bug);
	auto* Card = Cast<UVandrelBugReportWidget>(Listener->GetBugCard());
	ASSERT_NE(Card, nullptr) << Log.Dump();
	// Copied before SEND closes the card, to be compared with the header of the request.
	const FString Key = Card->GetReportKey();
	Card->BugTextBox->SetText(FText::FromString(TEXT("stuck\nin the reeds")));
	Card->HandleTextChanged(Card->BugTextBox->GetText());
	// The button's cached geometry is filled only by a layout pass; before that its centre would
	// not lie on the button.
	Game.Frame(2);

	// SEND through the pointer: the card closes and one report goes out.
	FSlateApplication& App = FSlateApplication::Get();
	const FVector2D At = Card->SendButton->GetCachedGeometry().GetLayoutBoundingRect().GetCenter();
	App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
	EXPECT_FALSE(Card->IsOpen()) << Log.Dump();
	EXPECT_EQ(Log.Count(FString::Printf(TEXT("%s: bug card closed after SEND"), *Card->GetName())), 1);
	const FString Heard = TEXT(
	    "panel keys: bug report answered with no HUD up (ash): Too many reports -- try again in 2 minutes");
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.Count(Heard) == 1; })) << Log.Dump();

	const std::vector<FFakeRequest> Posts = Social.Requests(BugsPath);
	// Just one post may have gone out: the 429 puts the report aside and does not send it again at
	// once.
	ASSERT_EQ(Posts.size(), 1u);
	EXPECT_EQ(Posts[0].Header("Idempotency-Key"), Key.ToUtf8());
	EXPECT_EQ(Posts[0].Header("Authorization"), "Bearer tok-1");
	TSharedPtr<FJsonObject> Body;
	ASSERT_TRUE(FJsonSerializer::Deserialize(
	    TJsonReaderFactory<>::Create(FHttpTestFrame::ToFString(Posts[0].Body)), Body));
	EXPECT_EQ(Body->GetStringField(TEXT("description")), TEXT("stuck in the reeds"));
	EXPECT_EQ(Body->GetStringField(TEXT("category")), TEXT("other"));
	const TArray<TSharedPtr<FJsonValue>>* Resolution = nullptr;
	ASSERT_TRUE(Body->TryGetArrayField(TEXT("resolution"), Resolution));
	ASSERT_EQ(Resolution->Num(), 2);
	EXPECT_EQ((*Resolution)[0]->AsNumber(), 1280.0);
	// Only the presence of these members is checked, since their values are not pinned by this
	// test.
	for (const TCHAR* Member : {TEXT("ui_scale"), TEXT("region"), TEXT("content_version"), TEXT("position"),
	                            TEXT("included_screenshot"), TEXT("included_log"), TEXT("log_tail")})
	{
		EXPECT_TRUE(Body->HasField(Member)) << FString(Member).ToUtf8();
	}

	// The limited report is kept for a later drain.
	TArray<FString> Made = Files();
	for (const FString& Name : Before)
	{
		Made.Remove(Name);
	}
	// Other files may lie beside the report, so only the .json ones are counted. Exactly one means
	// a single kept report.
	EXPECT_EQ(Made.FilterByPredicate([](const FString& Name) { return Name.EndsWith(TEXT(".json")); }).Num(),
	          1)
	    << FString::Join(Made, TEXT(" ")).ToUtf8();
	for (const FString& Name : Made)
	{
		IFileManager::Get().Delete(*(Outbox / Name));
	}
	// The folder goes only when nothing is left in it, so reports from before the test keep their
	// place.
	if (Files().Num() == 0)
	{
		IFileManager::Get().DeleteDirectory(*Outbox);
	}
	// A Saved folder that was there before stays. Without its tree flag DeleteDirectory removes
	// only an empty folder, so other content is not swept away with it.
	if (!bSavedWasThere)
	{
		IFileManager::Get().DeleteDirectory(*Saved);
	}
}
