// The development program on the menu map forced onto the crafting window's
// capture screen, its book served by a local back-end: the bowyer's bow with
// a stub bag, a run of three held at 40 per cent and four recent tiles asked
// for. The switches are said to be switches, the tooltip is anchored before
// the picture is taken, and the picture shows the crafting bar filled to 40
// per cent of its box and no further.

#include "ProgramDesktopSupport.h"
#include "ProgramTestSupport.h"

#include "ImageUtils.h"
#include "Rendering/SlateImage.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>

namespace
{
using namespace VandrelProgramTests;

} // namespace

TEST(ProgramsCraftingCaptureTest, ARunHeldAtFortyPerCentFillsTheBarToFortyPerCentInThePicture)
{
	const std::string Test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
	const fs::path Game = MakeGameProject(Test);
	FProgram Services("VandrelLocalBackend", VANDREL_BACKEND_EXE, Game, GameBackendArguments(Game));
	ASSERT_TRUE(Services.Started());
	const std::string Address = WaitForBackendAddress(Services);
	ASSERT_FALSE(Address.empty()) << Services.Output();
	UseContentAt(Game, Address);

	const fs::path Picture = Game / "Saved" / "crafting.png";
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game,
	             {"-VandrelScreen=Crafting", "-VandrelCraftProfession=bowyer", "-VandrelCraftBag=enough",
	              "-VandrelCraftQuantity=3", "-VandrelCraftRunning=0.4", "-VandrelRecipe=rcp_wpn_reed_bow",
	              "-VandrelCraftRecent=4", "-LogCmds=LogVandrelUI Verbose",
	              "-ScreenshotAt=5:" + Picture.string()});
	ASSERT_TRUE(Dev.Started());
	const std::string Written = "picture of the screen written to " + Picture.string() + " (1280 x 720)";
	ASSERT_TRUE(Dev.WaitForLog(Written)) << Dev.Log() << Dev.Output();
	Dev.Signal(SIGTERM);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	Services.Signal(SIGTERM);
	Services.WaitForExit();
	const std::string Log = Dev.Log();
	const size_t Shot = Log.find(Written);
	for (const std::string Warning :
	     {"crafting preview: -VandrelRecipe= will choose rcp_wpn_reed_bow and scroll to it and open its "
	      "tooltip; this is a capture switch and not what a player would see",
	      "crafting preview: -VandrelCraftProfession=bowyer opens that tab; a capture switch",
	      "crafting preview: -VandrelCraftBag=enough stubs a bag of ",
	      "crafting preview: -VandrelCraftQuantity=3 asks for that many (held to the cap)",
	      "crafting preview: -VandrelCraftRecent stubs ",
	      "crafting preview: -VandrelCraftRunning=0.40 draws rcp_wpn_reed_bow running, 1 of 3, its fill held "
	      "(a capture switch; no zone was asked)"})
	{
		const size_t At = Log.find("LogVandrelUI: Warning: " + Warning);
		EXPECT_NE(At, std::string::npos) << Warning << "\n" << Log;
		EXPECT_LT(At, Shot) << Warning;
	}
	// The held fill leaves 60 per cent of the bow's 3 s, the first of three;
	// the recent tiles are the book's three recipes with their counts.
	EXPECT_LT(Log.find(": status (quiet): Crafting Reed bow (1 of 3)... 1.8 s\n"), Shot) << Log;
	EXPECT_LT(Log.find(": 3 recent tile(s): wpn_reed_bow x3, con_ember_draught x2, arm_marsh_jerkin x1"),
	          Shot)
	    << Log;
	const size_t Anchored =
	    Log.find(": preview stub anchors the tooltip on rcp_wpn_reed_bow at its middle (");
	EXPECT_LT(Anchored, Shot) << "the tooltip stood before the picture\n" << Log;
	EXPECT_EQ(Log.find("LogVandrelUI: Error: crafting"), std::string::npos) << Log;
	EXPECT_EQ(Log.find("LogVandrelUI: Error: WBP_VandrelCrafting"), std::string::npos) << Log;

	FSlateImage Image;
	ASSERT_TRUE(FImageUtils::LoadImageFile(FString(Picture.string().c_str()), Image));
	ASSERT_EQ(Image.Width, 1280);
	ASSERT_EQ(Image.Height, 720);
	VandrelProgramDesktop::FWindowPicture Shown;
	Shown.Width = Image.Width;
	Shown.Height = Image.Height;
	for (int32 Y = 0; Y < Image.Height; ++Y)
	{
		for (int32 X = 0; X < Image.Width; ++X)
		{
			const FColor Pixel = Image.GetPixel(X, Y);
			Shown.Pixels.push_back(uint32_t(Pixel.R) << 16 | uint32_t(Pixel.G) << 8 | uint32_t(Pixel.B));
		}
	}
	// The bar: its fill, the CRAFT face's gold at 0.9, on its dark ground
	// across the detail column, the ground taking over at 40 per cent; the
	// quantity slider's shorter fill above it is not it.
	const std::optional<VandrelProgramDesktop::FBarRun> Bar =
	    VandrelProgramDesktop::WidestBar(Shown, 0xA58A42, 0x262626, 6, 20);
	ASSERT_TRUE(Bar.has_value()) << "no crafting bar in the picture";
	EXPECT_GT(Bar->Right - Bar->Left, 200) << "the bar spans the detail column";
	EXPECT_NEAR(Bar->Fraction(), 0.4, 0.02) << Bar->Left << " " << Bar->FillEnd << " " << Bar->Right;
	// A failed run keeps its folder to be read.
	if (!::testing::Test::HasFailure())
	{
		fs::remove_all(Game);
	}
}
