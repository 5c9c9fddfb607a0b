// The development program on the menu map forced onto the character select
// screen with a capture roster, its content client reading a content-service
// fake on loopback: the picture it takes shows the three rows' labels, the
// card below them, and the stood body where the stage frames it.

#include "LoopbackServiceFake.h"
#include "ProgramTestSupport.h"

#include "ImageUtils.h"
#include "Rendering/SlateImage.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

const std::string Catalogue =
    R"({"version":4,"peoples":[)"
    R"({"id":"savfolk","name":"Savfolk","faction_id":"vavarna","mesh_ref":"/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F"},)"
    R"({"id":"rotfolk","name":"Rotfolk","faction_id":"rivarna","mesh_ref":null}],)"
    R"("callings":[{"id":"vaktare","name":"Warden"}]})";

bool Near(const FColor& Got, const FColor& Want, int Tolerance)
{
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}

class ProgramsSelectTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
		ASSERT_GT(Content.GetPort(), 0) << Fake.GetError();
		Content.On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, R"({"version":0,"ecosystem_tick":0})"));
		Content.On("GET", "/content/creation").Answer(FFakeAnswer::Json(200, Catalogue));
		std::ofstream(Game / "Config" / "DefaultGame.ini", std::ios::app)
		    << "\n[/Script/VandrelNet.VandrelContentClient]\nBaseUrl=\"" << Content.GetBaseUrl() << "\"\n";
	}
	void TearDown() override
	{
		if (!HasFailure())
		{
			fs::remove_all(Game);
		}
	}

	FLoopbackServiceFake Fake;
	FLoopbackService& Content = Fake.AddService("content");
	fs::path Game;
};

TEST_F(ProgramsSelectTest, ThePictureShowsTheCaptureRostersRowsAndTheStoodBody)
{
	const fs::path Roster =
	    fs::path(VANDREL_PROJECT_DIR) / "Source/Programs/Tests/Fixtures/Select/select_roster.json";
	const fs::path Picture = Game / "Saved" / "select.png";
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game,
	             {"-VandrelScreen=CharacterSelect", "-VandrelSelectRoster=" + Roster.string(),
	              "-ScreenshotAt=4:" + Picture.string()});
	ASSERT_TRUE(Dev.Started());
	const std::string Written = "picture of the screen written to " + Picture.string() + " (1280 x 720)";
	ASSERT_TRUE(Dev.WaitForLog(Written)) << Dev.Log() << Dev.Output();
	Dev.Signal(SIGTERM);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	const std::string Log = Dev.Log();
	const size_t Stood =
	    Log.find(": the select stage stands Sedge (row 0 of 3, people 'savfolk', Weavers' side) "
	             "as its own body");
	ASSERT_NE(Stood, std::string::npos) << Log;
	EXPECT_LT(Stood, Log.find(Written)) << "the body stood before the picture";
	EXPECT_NE(Log.find("characters: -VandrelSelectRoster=" + Roster.string()), std::string::npos) << Log;

	FSlateImage Image;
	ASSERT_TRUE(FImageUtils::LoadImageFile(FString(Picture.string().c_str()), Image));
	ASSERT_EQ(Image.Width, 1280);
	ASSERT_EQ(Image.Height, 720);

	// Down a column inside the card, left of the labels (at the player's default
	// interface scale, 0.7): the rows' boxes are runs of the buttons' fill. Three
	// rows close together, then NEW CHARACTER past the count line; the collapsed
	// rows leave only the card between.
	const FColor Fill = Image.GetPixel(962, 80);
	const int Column = 962;
	std::vector<std::pair<int, int>> Runs;
	for (int Y = 60; Y < 260; ++Y)
	{
		const bool bFill = Near(Image.GetPixel(Column, Y), Fill, 6);
		if (bFill && (Runs.empty() || Runs.back().second != Y - 1))
		{
			Runs.push_back({Y, Y});
		}
		else if (bFill)
		{
			Runs.back().second = Y;
		}
	}
	ASSERT_EQ(Runs.size(), 4u) << "three rows and NEW CHARACTER";
	EXPECT_LT(Runs[1].first - Runs[0].second, 15);
	EXPECT_LT(Runs[2].first - Runs[1].second, 15);
	EXPECT_GT(Runs[3].first - Runs[2].second, 18) << "rows 3 to 7 are collapsed";
	EXPECT_FALSE(Near(Image.GetPixel(Column, Runs[2].second + 6), Fill, 6)) << "the card below the third row";
	for (size_t Row = 0; Row < 3; ++Row)
	{
		int Ink = 0;
		for (int Y = Runs[Row].first; Y <= Runs[Row].second; ++Y)
		{
			for (int X = Column; X < 1240; ++X)
			{
				const FColor Pixel = Image.GetPixel(X, Y);
				Ink += Pixel.R > 190 && Pixel.G > 190 && Pixel.B > 180 ? 1 : 0;
			}
		}
		EXPECT_GT(Ink, 40) << "row " << Row << " shows its label";
	}

	// The stood body: a flat shade standing on the axis (481 of 1280), with sky on either side above the
	// floor.
	const int Row = 300;
	const FColor Body = Image.GetPixel(481, Row);
	int Left = 481;
	int Right = 481;
	while (Left > 0 && Near(Image.GetPixel(Left - 1, Row), Body, 4))
	{
		--Left;
	}
	while (Right < 1279 && Near(Image.GetPixel(Right + 1, Row), Body, 4))
	{
		++Right;
	}
	EXPECT_FALSE(Near(Body, Image.GetPixel(700, Row), 12)) << "the body is not the sky";
	EXPECT_GT(Right - Left, 100) << Left << " " << Right;
	EXPECT_NEAR((Left + Right) / 2.0, 481.0, 30.0) << Left << " " << Right;
	EXPECT_FALSE(Near(Image.GetPixel(Right + 20, Row), Body, 12)) << "sky beside the body";
	EXPECT_FALSE(Near(Image.GetPixel(Left - 20, Row), Body, 12)) << "sky beside the body";
}
} // namespace
