// The main menu's news rail over a loopback website that serves the news
// feed and its pictures: the rows drawn from the Blueprint's templates, the
// pictures checked and kept, the page dots, and what a press of a story or
// of VIEW ALL opens.

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "IImageWrapperModule.h"
#include "InputCoreTypes.h"
#include "UnrealClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelNetworkVersion.h"
#include "VandrelNewsClient.h"
#include "VandrelNewsLink.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPatchNotesClient.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelUILog.h"
#include "VandrelWhatsNewWidget.h"

#include <cmath>
#include <string>
#include <vector>

using namespace VandrelFrontEndTest;

namespace
{
using namespace VandrelPictureTest;

const char* const FeedPath = "/news/feed.json";

// Builds a picture of one flat colour, so a test can tell from any pixel inside it which picture
// was drawn. FColor lies in memory as blue, green, red, alpha, hence the BGRA layout and 4 bytes a
// pixel.
std::string Encoded(EImageFormat Format, int32 Width, int32 Height, FColor Colour)
{
	TArray<FColor> Pixels;
	Pixels.Init(Colour, Width * Height);
	const TSharedPtr<IImageWrapper> Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
	EXPECT_TRUE(Wrapper->SetRaw(Pixels.GetData(), Pixels.Num() * 4, Width, Height, ERGBFormat::BGRA, 8));
	const TArray<uint8> Bytes = Wrapper->GetCompressed(95);
	return std::string(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()));
}

// Type is only what the answer's header claims and is not checked against Bytes, so a caller
// serving something other than PNG passes its own.
FFakeAnswer Picture(std::string Bytes, const char* Type = "image/png")
{
	FFakeAnswer Answer;
	Answer.ContentType = Type;
	Answer.Body = std::move(Bytes);
	return Answer;
}

// An empty Url or Image leaves that key out of the feed altogether, while an empty Summary is
// still written as an empty string. The values go into the JSON without escaping, so they must
// hold no quotes or backslashes.
struct FStory
{
	std::string Id;
	std::string Tag;
	std::string Image;
	std::string Url;
	std::string Summary;
};

// Stories a day apart, the first the newest.
std::string Feed(const std::vector<FStory>& Stories)
{
	std::string Text = R"({"version":"https://jsonfeed.org/version/1.1","items":[)";
	for (size_t Index = 0; Index < Stories.size(); ++Index)
	{
		const FStory& Story = Stories[Index];
		Text += (Index == 0 ? "" : ",");
		// The day is 28 - Index, so the first story gets 28 and the seventh 22. From the twentieth
		// story on the day would have a single digit and no longer be a valid date.
		Text += R"({"id":")" + Story.Id + R"(","title":"Title of )" + Story.Id + R"(","summary":")" +
		        Story.Summary + R"(","tags":[")" + Story.Tag + R"("],"date_published":"2026-09-)" +
		        std::to_string(28 - Index) + R"(T10:00:00Z")";
		Text += Story.Url.empty() ? "" : R"(,"url":")" + Story.Url + R"(")";
		Text += Story.Image.empty() ? "" : R"(,"image":")" + Story.Image + R"(")";
		Text += "}";
	}
	return Text + "]}";
}

FSlateApplication& App()
{
	return FSlateApplication::Get();
}

// Every widget below Root, parents first.
void Below(UWidget* Root, TArray<UWidget*>& Out)
{
	TArray<UWidget*> Children;
	UWidgetTree::GetChildWidgets(Root, Children);
	for (UWidget* Child : Children)
	{
		Out.Add(Child);
		Below(Child, Out);
	}
}

// Keeps the parents-first order of Below, and the tests rely on it: in a story row the texts come
// out as chip, title, summary and date. Root itself is not included, and subclasses of T are.
template <typename T> TArray<T*> AllBelow(UWidget* Root)
{
	TArray<UWidget*> Widgets;
	Below(Root, Widgets);
	TArray<T*> Found;
	for (UWidget* Each : Widgets)
	{
		if (T* Typed = Cast<T>(Each))
		{
			Found.Add(Typed);
		}
	}
	return Found;
}

// Points the news client at the loopback website through the config and pins the project version,
// all before a test starts the game. The destructor puts both back, as the config and the class
// defaults outlive the test.
class VandrelNewsRail : public FFrontEnd
{
protected:
	VandrelNewsRail() : Website(Fake, "website")
	{
		Keys.push_back(std::make_unique<FGameKey>(UVandrelNewsClient::ConfigSection, TEXT("FeedUrl"),
		                                          Website.BaseUrl() + FString(FeedPath)));
		// The notes are handed to the client by the test; a feed off the game's website is never read.
		Keys.push_back(std::make_unique<FGameKey>(UVandrelPatchNotesClient::ConfigSection, TEXT("FeedUrl"),
		                                          TEXT("http://127.0.0.1:9/feed")));
		// The real version is kept in Release and replaced by the one that the patch story and the
		// patch notes in these tests name, so they count as the running release whatever the
		// project's version is.
		GConfig->GetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, Release,
		                   GEngineIni);
		GConfig->SetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey,
		                   TEXT("0.1.24"), GEngineIni);
		// The keys above change only the config; the reload carries them into the class's default
		// object, from which a client made later takes its settings.
		UVandrelNewsClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}
	~VandrelNewsRail() override
	{
		// The game goes first, so no client is alive while its settings change. The keys must then
		// be cleared before the reloads, or the defaults would read the test's addresses again and
		// keep them for the next test.
		Game.reset();
		GConfig->SetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, *Release,
		                   GEngineIni);
		Keys.clear();
		UVandrelNewsClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		UVandrelPatchNotesClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}
	FString Host() const { return Website.BaseUrl(); }
	std::string Pic(const char* Path) const { return Host().ToUtf8() + Path; }
	UVandrelNewsClient* News() const { return Game->GameInstance->GetSubsystem<UVandrelNewsClient>(); }
	// True means only that the fetch ended, not that it succeeded, so callers look at the client's
	// state as well. The two frames afterwards let the rail draw its rows and lay them out.
	bool FeedRead()
	{
		const bool bRead = FHttpTestFrame::TickUntil([&] { return !News()->IsFetchInFlight(); });
		Game->Frame(2);
		return bRead;
	}
	// The rows' story widgets in the list's order, separators left out.
	TArray<UWidget*> Stories() const
	{
		TArray<UWidget*> Out;
		for (UWidget* Child : Menu->NewsList->GetAllChildren())
		{
			// Separators are told from stories by being size boxes, so a story row whose outermost
			// widget became a size box would drop out of this list.
			if (Cast<USizeBox>(Child) == nullptr)
			{
				Out.Add(Child);
			}
		}
		return Out;
	}
	// Sends the press through Slate at the widget's centre instead of calling a handler, so it
	// lands on whatever is on top there. The widget must have been laid out by an earlier frame
	// for its rectangle to mean anything.
	void Click(const UWidget* Widget)
	{
		const FVector2D At = RectOf(Widget).GetCenter();
		App().ProcessMouseMoveEvent(App().MakePointerEvent(At));
		App().ProcessMouseButtonDownEvent(App().MakePointerEvent(At, EKeys::LeftMouseButton));
		App().ProcessMouseButtonUpEvent(App().MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
	}
	TArray<FColor> Shot;
	int32 ShotWidth = 0;
	// The request is only served when a frame is drawn, so the handler is added first, then one
	// frame runs. The handler is removed at once because it writes into this fixture and would
	// otherwise be called after the fixture is gone.
	void TakePicture()
	{
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
		    [&](int32 Width, int32 Height, const TArray<FColor>& Colors)
		    {
			    ShotWidth = Width;
			    Shot = Colors;
		    });
		FScreenshotRequest::RequestScreenshot(true);
		Game->Frame();
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	}
	FColor PixelAt(const FVector2D& At) const
	{
		// The pixels lie row after row: with a width of 1280 the point (10, 2) is at 2 * 1280 + 10
		// = 2570. Fractions are cut off, and an index outside the picture gives a fully
		// transparent black, which matches none of the opaque colours the tests look for.
		const int32 Index = static_cast<int32>(At.Y) * ShotWidth + static_cast<int32>(At.X);
		return Index >= 0 && Index < Shot.Num() ? Shot[Index] : FColor(0, 0, 0, 0);
	}
	// Takes the box's top left pixel as the background and counts the pixels that are not within
	// 40 of it. That corner must therefore be free of lettering; a text that was not painted at
	// all counts 0 on an even ground.
	int32 InkInside(const UWidget* Widget) const
	{
		const FSlateRect Box = RectOf(Widget);
		const FColor Ground = PixelAt(FVector2D(Box.Left, Box.Top));
		int32 Count = 0;
		for (double Y = Box.Top; Y < Box.Bottom; Y += 1.0)
		{
			for (double X = Box.Left; X < Box.Right; X += 1.0)
			{
				Count += Near(PixelAt(FVector2D(X, Y)), Ground, 40) ? 0 : 1;
			}
		}
		return Count;
	}

	// Serves both the feed and its pictures, so the pictures built by Pic share the feed's host.
	VandrelAccountTest::FScriptedService Website;
	// The project version as it was before the test, for the destructor to put back.
	FString Release;
};
} // namespace

TEST_F(VandrelNewsRail, SevenStoriesKeepThreeRowsWithTheirPicturesChipsAndThreeDots)
{
	// Three colours far enough apart that a thumbnail drawn in the wrong row fails the pixel
	// checks.
	const FColor Red(200, 30, 30, 255);
	const FColor Green(30, 170, 60, 255);
	const FColor Blue(40, 60, 210, 255);
	Website.Set("GET", "/pics/red.png", Picture(Encoded(EImageFormat::PNG, 64, 40, Red)));
	Website.Set("GET", "/pics/green.png", Picture(Encoded(EImageFormat::PNG, 64, 40, Green)));
	Website.Set("GET", "/pics/blue.jpg", Picture(Encoded(EImageFormat::JPEG, 64, 40, Blue), "image/jpeg"));
	const std::string Long = "A counter on the harbour, a purse that counts copper and a list of what sells";
	Website.Set(
	    "GET", FeedPath,
	    FFakeAnswer::Json(200, Feed({{"post-a", "milestone", Pic("/pics/red.png"), "https://w/a", Long},
	                                 {"fix-b", "fix", Pic("/pics/green.png"), "https://w/b", "Short."},
	                                 {"infra-c", "infrastructure", Pic("/pics/blue.jpg"), "", ""},
	                                 {"d", "note", "", "https://w/d", ""},
	                                 {"e", "note", "", "", ""},
	                                 {"f", "note", "", "", ""},
	                                 {"g", "note", "", "", ""}})));
	// Holds back the feed's answer so that the fetching message can be seen. It has to be set
	// before the start, or the answer might arrive before the message is read.
	Website.Hold(FeedPath);
	ASSERT_NE(Start(), nullptr);
	ASSERT_NE(Menu->NewsStatus, nullptr);
	EXPECT_EQ(Menu->NewsStatus->GetText().ToString(), TEXT("Fetching the latest..."));
	EXPECT_EQ(Menu->NewsStatus->GetVisibility(), ESlateVisibility::Visible);
	Website.Release(FeedPath);
	ASSERT_TRUE(FeedRead());
	ASSERT_EQ(News()->GetState(), EVandrelNewsState::Ready) << News()->GetLastFailure().ToUtf8();
	const TCHAR* const Urls[] = {TEXT("/pics/red.png"), TEXT("/pics/green.png"), TEXT("/pics/blue.jpg")};
	// The pictures are fetched one by one after the feed is read, so a finished feed does not mean
	// they are there. The two frames after the wait put them on screen before the screenshot.
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&]
	    {
		    for (const TCHAR* Url : Urls)
		    {
			    if (Menu->FindNewsPicture(Host() + Url) == nullptr)
			    {
				    return false;
			    }
		    }
		    return true;
	    }))
	    << Log.Dump();
	Game->Frame(2);
	EXPECT_EQ(Menu->NewsStatus->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Log.Count(Menu->GetName() + TEXT(": news panel drew 3 of 7 story(ies)")), 1) << Log.Dump();

	// Three stories, two of them buttons behind links; a separator between each two.
	const TArray<UWidget*> Rows = Stories();
	ASSERT_EQ(Rows.Num(), 3);
	EXPECT_EQ(Menu->NewsList->GetChildrenCount(), 5);
	// Only a story with an address gets a link: post-a and fix-b have one, infra-c has none.
	ASSERT_EQ(Menu->GetNewsLinks().Num(), 2);
	EXPECT_EQ(Menu->GetNewsLinks()[0]->Url, TEXT("https://w/a"));
	EXPECT_EQ(Menu->GetNewsLinks()[1]->Kind, TEXT("fix"));
	EXPECT_NE(Cast<UButton>(Rows[0]), nullptr);
	EXPECT_EQ(Cast<UButton>(Rows[2]), nullptr) << "a story without an address is a button";

	TakePicture();
	// Also shows that a picture was taken at all, since the width starts at 0, and PixelAt needs
	// the right width to find its rows.
	ASSERT_EQ(ShotWidth, 1280);
	const FColor Colours[] = {Red, Green, Blue};
	for (int32 Row = 0; Row < 3; ++Row)
	{
		const TArray<UImage*> Images = AllBelow<UImage>(Rows[Row]);
		ASSERT_EQ(Images.Num(), 1) << Row;
		const USizeBox* Box = Cast<USizeBox>(Images[0]->GetParent());
		ASSERT_NE(Box, nullptr);
		EXPECT_FLOAT_EQ(Box->GetWidthOverride(), 202.0f);
		EXPECT_FLOAT_EQ(Box->GetHeightOverride(), 140.0f);
		const FSlateRect Rect = RectOf(Images[0]);
		EXPECT_GT(Rect.GetSize().X, 60.0) << Row;
		// Samples the centre and a point a quarter of the way in from two opposite corners, so a
		// picture that fills only part of its box misses at least one of them. The tolerance of 8
		// leaves room for what JPEG does to the blue one.
		const FVector2D Quarter = Rect.GetSize() * 0.25;
		for (const FVector2D At : {Rect.GetCenter(), FVector2D(Rect.Left, Rect.Top) + Quarter,
		                           FVector2D(Rect.Right, Rect.Bottom) - Quarter})
		{
			EXPECT_TRUE(Near(PixelAt(At), Colours[Row], 8))
			    << "row " << Row << " at " << At.X << "," << At.Y << ": " << Describe(PixelAt(At));
		}
		// The chip's words and the title lie in their boxes.
		const TArray<UTextBlock*> Texts = AllBelow<UTextBlock>(Rows[Row]);
		ASSERT_GE(Texts.Num(), 2) << Row;
		for (const UTextBlock* Text : {Texts[0], Texts[1]})
		{
			// The text's value is checked further down; this checks that it was really painted,
			// which a clipped or covered text would fail.
			EXPECT_GT(InkInside(Text), 10) << Row << " " << Text->GetText().ToString().ToUtf8();
		}
	}
	const TArray<UTextBlock*> First = AllBelow<UTextBlock>(Rows[0]);
	EXPECT_EQ(First[0]->GetText().ToString(), TEXT("MILESTONE"));
	EXPECT_EQ(First[1]->GetText().ToString(), TEXT("Title of post-a"));
	// The kept part is 45 characters long. The next word would bring it to 52, so the cut falls
	// back to the space before it and the dots follow without a gap.
	EXPECT_EQ(First[2]->GetText().ToString(), TEXT("A counter on the harbour, a purse that counts..."));
	EXPECT_EQ(First[3]->GetText().ToString(), TEXT("Sep 28, 2026"));

	// 7 in the feed over 3 kept: three pages, the first lit in the on-dot's tint.
	ASSERT_EQ(Menu->NewsDots->GetChildrenCount(), 3);
	const TArray<UBorder*> Dots = AllBelow<UBorder>(Menu->NewsDots);
	ASSERT_EQ(Dots.Num(), 3);
	// The brush's tint is a linear colour while the screenshot holds sRGB bytes, so it is
	// converted with the sRGB flag before the two are compared.
	const FColor On = Menu->NewsDotOn->GetBrush().TintColor.GetSpecifiedColor().ToFColor(true);
	const FColor Off = Menu->NewsDotOff->GetBrush().TintColor.GetSpecifiedColor().ToFColor(true);
	EXPECT_TRUE(Near(PixelAt(RectOf(Dots[0]).GetCenter()), On, 6))
	    << Describe(PixelAt(RectOf(Dots[0]).GetCenter()));
	EXPECT_TRUE(Near(PixelAt(RectOf(Dots[1]).GetCenter()), Off, 6))
	    << Describe(PixelAt(RectOf(Dots[1]).GetCenter()));

	// A rebuild asks for no picture it already has and shows them at once.
	Menu->BuildNewsList();
	for (const TCHAR* Url : Urls)
	{
		// Each picture was requested once for the first build, and the rebuild just made must not
		// raise that.
		EXPECT_EQ(Website.Requests(FString(Url).ToUtf8()).size(), 1u) << FString(Url).ToUtf8();
	}
	const TArray<UImage*> Again = AllBelow<UImage>(Stories()[0]);
	ASSERT_EQ(Again.Num(), 1);
	// Compares the texture object itself: the new row's brush must use the picture that was kept,
	// straight after the rebuild and with no frame in between.
	EXPECT_EQ(Again[0]->GetBrush().GetResourceObject(), Menu->FindNewsPicture(Host() + Urls[0]));
	const std::vector<FFakeRequest> Asked = Website.Requests("/pics/red.png");
	ASSERT_EQ(Asked.size(), 1u);
	// The request names the same two formats that the rail accepts, which the next test shows from
	// the refusing side.
	EXPECT_EQ(Asked[0].Header("Accept"), "image/jpeg, image/png");
}

TEST_F(VandrelNewsRail, PicturesOffTheFeedsHostOrNotSmallPngsAndJpegsAreRefusedAndAskedAgain)
{
	// Makes room for all five stories, which the fixture's settings would cut to three. As in the
	// fixture, the key takes effect only through the reload, and only for a game started
	// afterwards.
	Keys.push_back(
	    std::make_unique<FGameKey>(UVandrelNewsClient::ConfigSection, TEXT("MaxItems"), TEXT("5")));
	UVandrelNewsClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	// The same fake under another host name: a request sent there would reach it.
	FString Elsewhere = Host().Replace(TEXT("127.0.0.1"), TEXT("localhost")) + TEXT("/pics/elsewhere.png");
	Website.Set("GET", "/pics/elsewhere.png", Picture(Encoded(EImageFormat::PNG, 8, 8, FColor::Red)));
	// The length is given because the bytes contain zeros; without it the string would end at the
	// first one.
	Website.Set("GET", "/pics/moving.gif",
	            Picture(std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), "image/gif"));
	// Eight bytes of PNG signature and zeros up to 5000000, so the file looks like a PNG at its
	// start and is turned down for its size in bytes.
	Website.Set("GET", "/pics/huge.png", Picture("\x89PNG\r\n\x1a\n" + std::string(5000000 - 8, '\0')));
	// The opposite case to the one above: few bytes and a valid PNG, but 4096 pixels across, so
	// only a check of the dimensions can refuse it.
	Website.Set("GET", "/pics/wide.png", Picture(Encoded(EImageFormat::PNG, 4096, 2, FColor::Blue)));
	Website.Set("GET", FeedPath,
	            FFakeAnswer::Json(200, Feed({{"a", "note", Elsewhere.ToUtf8(), "", ""},
	                                         {"b", "note", Pic("/pics/moving.gif"), "", ""},
	                                         {"c", "note", Pic("/pics/huge.png"), "", ""},
	                                         {"d", "note", "", "", ""},
	                                         {"e", "note", Pic("/pics/wide.png"), "", ""}})));
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(FeedRead());
	const char* const Refused[] = {"/pics/moving.gif", "/pics/huge.png", "/pics/wide.png"};
	// Each build of the list logs four picture lines: three for pictures fetched and refused, and
	// one for the foreign host, which is refused without a request. The story without a picture
	// logs none. The count runs over the whole log, so one build is done at 4 and two at 8.
	const auto AllAnswered = [&](size_t Times)
	{
		return FHttpTestFrame::TickUntil(
		    [&]
		    { return Log.Capture.CountContaining(TEXT("news picture: ")) >= static_cast<int32>(Times * 4); });
	};
	ASSERT_TRUE(AllAnswered(1)) << Log.Dump();
	EXPECT_EQ(Log.Count(FString::Printf(TEXT("news picture: %s is not on the feed's host 127.0.0.1, refused"),
	                                    *Elsewhere)),
	          1)
	    << Log.Dump();
	EXPECT_EQ(
	    Log.Count(TEXT("news picture: ") + Host() + TEXT("/pics/moving.gif is not JPEG or PNG, refused")), 1);
	EXPECT_EQ(Log.Count(TEXT("news picture: ") + Host() + TEXT("/pics/huge.png is 5000000 bytes, refused")),
	          1);
	EXPECT_EQ(Log.Count(TEXT("news picture: ") + Host() + TEXT("/pics/wide.png is 4096x2, refused")), 1);
	EXPECT_TRUE(Website.Requests("/pics/elsewhere.png").empty())
	    << "a picture off the feed's host was asked for";

	const TArray<UWidget*> Rows = Stories();
	ASSERT_EQ(Rows.Num(), 5);
	// The first three keep their placeholders; the fourth, with no picture, has no thumbnail.
	UImage* const Placeholders[] = {Menu->NewsThumb1, Menu->NewsThumb2, Menu->NewsThumb3};
	for (int32 Row = 0; Row < 3; ++Row)
	{
		const TArray<UImage*> Images = AllBelow<UImage>(Rows[Row]);
		ASSERT_EQ(Images.Num(), 1) << Row;
		// The brush must equal that of the placeholder for the same position, so a refused picture
		// leaves the thumbnail as the Blueprint drew it.
		EXPECT_EQ(Images[0]->GetBrush(), Placeholders[Row]->GetBrush()) << Row;
	}
	EXPECT_TRUE(AllBelow<UImage>(Rows[3]).IsEmpty());
	EXPECT_EQ(AllBelow<UImage>(Rows[4]).Num(), 1) << "a fifth story's picture on the host gets an image";

	// Nothing refused was kept: the next rebuild asks each again, and still not the foreign host.
	Menu->BuildNewsList();
	ASSERT_TRUE(AllAnswered(2)) << Log.Dump();
	for (const char* Path : Refused)
	{
		// Two requests for two builds: a refusal is not remembered.
		EXPECT_EQ(Website.Requests(Path).size(), 2u) << Path;
		EXPECT_EQ(Menu->FindNewsPicture(Host() + Path), nullptr) << Path;
	}
	EXPECT_TRUE(Website.Requests("/pics/elsewhere.png").empty());
}

TEST_F(VandrelNewsRail, AStoryOpensTheCardTheWebsitesPageOrItsOwnAddress)
{
	Website.Set("GET", FeedPath,
	            FFakeAnswer::Json(200, Feed({{"patch-notes-0.1.24", "patch", "", "https://w/notes", ""},
	                                         {"hotfixes-2026-09-29", "hotfix", "", "https://w/hotfix", ""},
	                                         {"a-counter", "milestone", "", "https://w/counter", ""}})));
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(FeedRead());
	const TArray<UVandrelNewsLink*> Links = Menu->GetNewsLinks();
	// The links follow the feed's order, so Links[0] is the patch story, Links[1] the hotfix and
	// Links[2] the milestone.
	ASSERT_EQ(Links.Num(), 3);
	// Finds the website's address by taking the known ending off an article's address, so the
	// expectations below hold for whatever site the client is set to.
	const FString Site = UVandrelPatchNotesClient::ArticleUrl(TEXT("0.1.24"))
	                         .LeftChop(FString(TEXT("/patch-notes/0.1.24")).Len());
	ASSERT_FALSE(Site.IsEmpty());

	// The running release's notes not loaded: its article on the website.
	Links[0]->Open();
	ASSERT_EQ(Launched.Num(), 1);
	// The story's own address is passed over here: a patch story goes to the website's article for
	// the version in its id.
	EXPECT_EQ(Launched[0], Site + TEXT("/patch-notes/0.1.24"));
	Links[1]->Open();
	ASSERT_EQ(Launched.Num(), 2);
	// What follows "hotfixes-" in the story's id becomes the anchor on the website's hotfix page;
	// again the story's own address is not used.
	EXPECT_EQ(Launched[1], Site + TEXT("/hotfixes#2026-09-29"));
	// Any other kind opens the story's own address; this one by a click on its row.
	Click(Stories()[2]);
	ASSERT_EQ(Launched.Num(), 3) << Log.Dump();
	EXPECT_EQ(Launched[2], TEXT("https://w/counter"));
	EXPECT_EQ(Log.Count(TEXT("opening the story: https://w/counter")), 1);

	// With the notes of the running release loaded, the patch story opens the what's-new card.
	UVandrelPatchNotesClient* Notes = Game->GameInstance->GetSubsystem<UVandrelPatchNotesClient>();
	ASSERT_NE(Notes, nullptr);
	Notes->bWhatsNewDecided = true;
	Notes->AcceptNotes(TEXT(R"({"schema":1,"patches":[{"version":"0.1.24","title":"Patch 0.1.24",)"
	                        R"("date":"2026-10-01","introduction":"Loot.","highlights":[]}]})"));
	// Confirms that the notes were parsed and hold the running version. Without them the story
	// would fall back to the website, as it did above.
	ASSERT_NE(Notes->FindPatch(TEXT("0.1.24")), nullptr);
	Links[0]->Open();
	EXPECT_EQ(Launched.Num(), 3) << "the browser opened instead of the card";
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Game->PC->GetLocalPlayer());
	ASSERT_NE(Listener, nullptr);
	UVandrelWhatsNewWidget* Card = Cast<UVandrelWhatsNewWidget>(Listener->GetWhatsNewCard());
	ASSERT_NE(Card, nullptr) << Log.Dump();
	// The presses further down go through Slate to whatever lies on top, so the card is put away
	// before them.
	Card->CloseWhatsNew();

	// A link whose menu has gone does nothing.
	UVandrelNewsLink* Orphan = NewObject<UVandrelNewsLink>();
	Orphan->Url = TEXT("https://w/orphan");
	Orphan->Kind = TEXT("milestone");
	// Compares the whole log, so the link must not only open nothing but also say nothing.
	const std::string Before = Log.Dump();
	Orphan->Open();
	EXPECT_EQ(Launched.Num(), 3);
	EXPECT_EQ(Log.Dump(), Before);
	Orphan->ConditionalBeginDestroy();

	// VIEW ALL: the website's news page, or the missing address said.
	ASSERT_FALSE(Menu->WebsiteUrl.IsEmpty());
	Click(Menu->NewsViewAllButton);
	ASSERT_EQ(Launched.Num(), 4) << Log.Dump();
	EXPECT_EQ(Launched[3], Menu->WebsiteUrl + TEXT("/news"));
	// Empties the address on the live menu, so it must be read at the moment of the press. The
	// press then launches nothing and logs one warning.
	Menu->WebsiteUrl.Empty();
	Click(Menu->NewsViewAllButton);
	EXPECT_EQ(Launched.Num(), 4);
	EXPECT_EQ(Log.Warnings(TEXT("no URL configured for the news page")), 1);
}

TEST_F(VandrelNewsRail, AFeedThatFailsOrAMissingTemplateIsSaidInsteadOfRows)
{
	Website.Set("GET", FeedPath, FFakeAnswer::Json(503, "{}"));
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(FeedRead());
	ASSERT_EQ(News()->GetState(), EVandrelNewsState::Unavailable);
	ASSERT_FALSE(News()->GetLastFailure().IsEmpty());
	// The panel shows the client's own words for the failure, so the player sees the same text
	// that GetLastFailure gives.
	EXPECT_EQ(Menu->NewsStatus->GetText().ToString(), News()->GetLastFailure());
	EXPECT_EQ(Menu->NewsStatus->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_EQ(Menu->NewsList->GetChildrenCount(), 0);

	// The feed back: the rail follows the client's change by itself.
	Website.Set("GET", FeedPath, FFakeAnswer::Json(200, Feed({{"a", "note", "", "", "One."}})));
	// Nothing here calls BuildNewsList, so the row can appear only if the rail hears of the
	// client's change.
	News()->Refresh();
	ASSERT_TRUE(FeedRead());
	EXPECT_EQ(Stories().Num(), 1);
	EXPECT_EQ(Menu->NewsStatus->GetVisibility(), ESlateVisibility::Collapsed);
	// One story still makes one page, and so one dot.
	EXPECT_EQ(Menu->NewsDots->GetChildrenCount(), 1);

	// Unbinds the template on the live menu, as a Blueprint without that widget would leave it.
	// The list held one row before this, so the count of 0 at the end shows that a refused build
	// also clears the old rows.
	Menu->NewsTitleTemplate = nullptr;
	Menu->BuildNewsList();
	EXPECT_EQ(
	    Log.Errors(Menu->GetName() +
	               TEXT(": the news panel cannot draw rows -- NewsTitleTemplate is not bound, and it is what "
	                    "carries their font and colour. Every value these rows use lives in the Blueprint so "
	                    "that verify_palette can see it, so there is nothing to fall back to.")),
	    1);
	EXPECT_EQ(Menu->NewsList->GetChildrenCount(), 0);
}
