// A figure dressed from part meshes and materials reports exactly what it
// wears, and the same dressing gives the same report in another process, also
// one whose tables were filled in another order first.

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/StringConv.h"
#include "Engine/World.h"
#include "MediaDressReport.h"
#include "MediaTestAssets.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// The converted text is a temporary that ends with the statement, so it is copied into a string
// that can be kept.
std::string Utf8(const FString& Text)
{
	return std::string(TCHAR_TO_UTF8(*Text));
}

// Runs the dress peer to its end and gives its report lines (without the
// "worn: " prefix), or its error line.
std::string RunPeer(const std::string& Arguments)
{
	// The quotes keep a path with spaces in one piece for the shell; Arguments stays outside them
	// so that it is read as separate words.
	const std::string Command = std::string("'") + VANDREL_MEDIA_DRESS_PEER + "' " + Arguments;
	FILE* Peer = ::popen(Command.c_str(), "r");
	if (Peer == nullptr)
	{
		return "could not start the peer";
	}
	std::string Report;
	char Line[4096];
	while (std::fgets(Line, sizeof(Line), Peer) != nullptr)
	{
		const std::string Text(Line);
		// Searching backwards from position 0 can match only at the very start, so this is a
		// prefix test; log lines match neither prefix and are skipped.
		if (Text.rfind("worn: ", 0) == 0)
		{
			// Drops the six characters of "worn: ". The line's own indentation and the newline
			// that fgets keeps both stay, so the pieces join into the report's original layout.
			Report += Text.substr(6);
		}
		else if (Text.rfind("error: ", 0) == 0)
		{
			Report += Text;
		}
	}
	// Waits for the peer to exit. A non-zero status, such as the 1 it returns when dressing fails,
	// adds text that keeps the result from matching a good report.
	const int Status = ::pclose(Peer);
	return Status == 0 ? Report : Report + "the peer failed";
}

// Compared character for character, so the order of components, morphs and parameters is part of
// the contract, as are the four decimals. A "-" stands where there is nothing, such as the empty
// material slot 1 of the face. A material line gives the chain from the dynamic instance down to
// the base material.
const char* const ExpectedReport =
    "component Mesh\n"
    "  mesh /Game/Test/SKM_Body.SKM_Body\n"
    "  leader -\n"
    "  morph build_pos 0.5000\n"
    "  material 0 dynamic > /Game/Test/MI_Body.MI_Body > /Game/Test/M_Skin.M_Skin\n"
    "  material 0 scalar Tone 0.3000\n"
    "  material 0 scalar Weathering 0.1250\n"
    "  material 0 vector HairTint 0.0000,0.0000,0.0000,0.0000\n"
    "  material 0 texture Detail -\n"
    "  scale 1.0235 1.0235 1.0235\n"
    "  anim mode 1 asset /Game/Test/VN_Idle.VN_Idle position 0.5000 playing 1\n"
    "component BodyPart_face\n"
    "  mesh /Game/Test/SKM_Face.SKM_Face\n"
    "  leader Mesh\n"
    "  morph face_jaw_pos 0.2500\n"
    "  morph preset_2 1.0000\n"
    "  morph build_pos 0.5000\n"
    "  material 0 dynamic > /Game/Test/MI_Face.MI_Face > /Game/Test/MI_Body.MI_Body > "
    "/Game/Test/M_Skin.M_Skin\n"
    "  material 0 scalar Tone 0.0000\n"
    "  material 0 scalar Weathering 0.0000\n"
    "  material 0 vector HairTint 0.2000,0.4000,0.6000,1.0000\n"
    "  material 0 texture Detail /Game/Test/T_ScarCheek.T_ScarCheek\n"
    "  material 1 -\n"
    "  scale 1.0000 1.0000 1.0000\n"
    "  anim mode 0 asset - position 0.0000 playing 0\n";

// Maps /Game/ to the same fixture content that the peer uses, and clears the mapping afterwards so
// that later tests do not see it.
struct FDressReportTest : testing::Test
{
	FDressReportTest()
	{
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), MediaDress::FixtureContentDir());
	}
	~FDressReportTest() override { FAssetRegistry::Get().ResetContentDirs(); }
};
} // namespace

TEST_F(FDressReportTest, ADressedFigureReportsWhatItWearsAndAnotherProcessReportsTheSame)
{
	// Declared outside the block so that the text outlives the driver, which is gone with its
	// world before the peers are started.
	std::string Here;
	{
		FVandrelTestDriver Driver;
		UWorld* World = Driver.CreateWorld(NM_Client);
		AMediaTestFigure* Figure = World->SpawnActor<AMediaTestFigure>(FVector(0, 0, 0), FRotator(0, 0, 0));
		FString Error;
		ASSERT_TRUE(MediaDress::DressFigure(*Figure, Error)) << Utf8(Error);
		// Must stay the same number of frames as in the peer: the report contains the animation's
		// position, which depends on it.
		Driver.StepFrames(30);
		Here = Utf8(MediaDress::DescribeWornBody(*Figure));
	}
	// Checking against fixed text keeps two processes from passing by agreeing on the same wrong
	// report.
	EXPECT_EQ(Here, ExpectedReport);
	EXPECT_EQ(RunPeer(""), Here) << "the same dressing in another process";
	// The warm-up's frames run before the peer spawns its figure, so they must not move the
	// reported animation position.
	EXPECT_EQ(RunPeer("--warm-up"), Here) << "and in one that loaded and made other things first";
}
