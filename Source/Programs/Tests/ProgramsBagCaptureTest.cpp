// The development program on the menu map forced onto the bag's capture
// screen with forty stub slots: the stub is said to be one, the list settles
// before the picture is taken, and the picture shows the bag's card at the
// top right of the screen and the menu's ground beside it.

#include "ProgramTestSupport.h"

#include "ImageUtils.h"
#include "Rendering/SlateImage.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

namespace
{
using namespace VandrelProgramTests;

bool Near(const FColor& Got, const FColor& Want, int Tolerance)
{
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}
} // namespace

TEST(ProgramsBagCaptureTest, FortyStubSlotsSettleBeforeThePictureAndTheCardStandsAtTheTopRight)
{
	const fs::path Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	const fs::path Picture = Game / "Saved" / "bag.png";
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game,
	             {"-VandrelScreen=Bag", "-VandrelBagPreview=forty", "-ScreenshotAt=3:" + Picture.string()});
	ASSERT_TRUE(Dev.Started());
	const std::string Written = "picture of the screen written to " + Picture.string() + " (1280 x 720)";
	ASSERT_TRUE(Dev.WaitForLog(Written)) << Dev.Log() << Dev.Output();
	Dev.Signal(SIGTERM);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	const std::string Log = Dev.Log();
	EXPECT_NE(
	    Log.find("LogVandrelUI: Warning: bag preview: -VandrelBagPreview state 3 stubbed a bag of version 3, "
	             "40 stack(s) in 40 slot(s); this is a capture switch and not what a player would see"),
	    std::string::npos)
	    << Log;
	const size_t Settled = Log.find(": bag preview settled after 31 frame(s): scale ");
	ASSERT_NE(Settled, std::string::npos) << Log;
	EXPECT_LT(Settled, Log.find(Written)) << "the list settled before the picture";
	EXPECT_EQ(Log.find(": bag preview settled after ", Settled + 1), std::string::npos) << "once";

	FSlateImage Image;
	ASSERT_TRUE(FImageUtils::LoadImageFile(FString(Picture.string().c_str()), Image));
	ASSERT_EQ(Image.Width, 1280);
	ASSERT_EQ(Image.Height, 720);
	// At 720 lines and the player's interface scale (0.7) a unit is 0.467 px:
	// the card's right edge stands about 28 px in, its top about 67 px down,
	// and it is about 310 px wide.
	const FColor Card = Image.GetPixel(1150, 82);
	EXPECT_LT(Card.R + Card.G + Card.B, 90) << "the card's dark ground";
	EXPECT_TRUE(Near(Image.GetPixel(1240, 262), Card, 10)) << "the card below the list";
	EXPECT_FALSE(Near(Image.GetPixel(1150, 40), Card, 10)) << "above the card";
	EXPECT_FALSE(Near(Image.GetPixel(900, 150), Card, 10)) << "beside the card";
	EXPECT_FALSE(Near(Image.GetPixel(1150, 320), Card, 10)) << "below the card";
	fs::remove_all(Game);
}
