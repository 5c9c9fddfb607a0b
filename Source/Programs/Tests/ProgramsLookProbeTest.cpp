// The look probe as the capture switch runs it: the development program alone
// on the zone map, reading the local back-end's creation catalogue, once on
// the stage side and once on the pawn side with one look file, both at once,
// each pictured by the toolkit's picture switch after its ready line. The two
// ready lines carry one fingerprint, and each picture shows the dressed body
// alone on the plain scene (the harbourmaster and the den's wolf, stood where
// the stage's camera looks in the copies' map, are hidden with their plates):
// the same body, where the other side's picture shows it.

#include "ImageUtils.h"
#include "ProgramTestSupport.h"
#include "Rendering/SlateImage.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

// The seeded character's look.
const char* const Look =
    R"({"base_body": "feminine", "face_jaw": 0.62, "hair_style": "loose", "skin_tone": 0.4})";

struct FSide
{
	explicit FSide(std::string InName) : Name(std::move(InName)) {}
	std::string Name;
	fs::path Game;
	fs::path Picture;
	std::unique_ptr<FProgram> Dev;
	std::string Log;
	std::string Ready;
	FSlateImage Image;
};

// The copy's zone map stands the harbourmaster and the den's wolf behind the
// stage's body, where its camera looks (it stands 500 units before the pawn
// at the landing and frames the body from 620 units before it, 35 degrees
// wide): she to the right of the body, the wolf to its left and far enough
// from the pawn not to come for it.
void StandOthersInView(const fs::path& Game)
{
	const fs::path Map = Game / "Content" / "Maps" / "Dezazar.json";
	std::string Text = ReadFile(Map);
	const std::pair<std::string, std::string> Moves[] = {
	    {"\"Name\": \"Wolf_Den\", \"Location\": [-12000, 12000, 100]",
	     "\"Name\": \"Wolf_Den\", \"Location\": [-1380, 575, 100]"},
	    {"\"Name\": \"Harbour_Point\", \"Location\": [500, -600, 100]",
	     "\"Name\": \"Harbour_Point\", \"Location\": [-480, -330, 100]"}};
	for (const auto& [From, To] : Moves)
	{
		const size_t At = Text.find(From);
		ASSERT_NE(At, std::string::npos) << Text;
		Text.replace(At, From.size(), To);
	}
	std::ofstream(Map, std::ios::trunc) << Text;
}

std::string LineAt(const std::string& Log, const std::string& Start)
{
	const size_t At = Log.find(Start);
	return At == std::string::npos ? std::string() : Log.substr(At, Log.find('\n', At) - At);
}

// The value of " Name=" in a ready line, up to the next space.
std::string Field(const std::string& Line, const std::string& Name)
{
	const size_t Start = Line.find(" " + Name + "=");
	if (Start == std::string::npos)
	{
		return std::string();
	}
	const size_t From = Start + Name.size() + 2;
	return Line.substr(From, Line.find(' ', From) - From);
}

bool Differ(const FColor& A, const FColor& B)
{
	return std::abs(A.R - B.R) > 8 || std::abs(A.G - B.G) > 8 || std::abs(A.B - B.B) > 8;
}

// The probe's scene is plain: the sky changes only from row to row, and so
// do the ground and the far wall's band. What stands on it is made of the
// pixels that differ from the first of their row: their box, how many
// columns hold any, and how many there are.
struct FFigure
{
	FBox Box;
	int Columns = 0;
	int Count = 0;
};
FFigure FigureOf(const FSlateImage& Picture)
{
	FFigure Figure;
	std::vector<bool> Held(static_cast<size_t>(Picture.Width), false);
	for (int Y = 0; Y < Picture.Height; ++Y)
	{
		const FColor First = Picture.GetPixel(0, Y);
		for (int X = 0; X < Picture.Width; ++X)
		{
			if (Differ(Picture.GetPixel(X, Y), First))
			{
				Figure.Box.Add(X, Y);
				++Figure.Count;
				Held[static_cast<size_t>(X)] = true;
			}
		}
	}
	Figure.Columns = static_cast<int>(std::count(Held.begin(), Held.end(), true));
	return Figure;
}
} // namespace

TEST(ProgramsLookProbeTest, TheStageAndThePawnWearOneFingerprintAndArePicturedAlone)
{
	const std::string Test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
	const fs::path Services = MakeGameProject(Test + "-backend");
	const fs::path Backend = fs::path(VANDREL_PROJECT_DIR) / "backend";
	FProgram Local("VandrelLocalBackend", VANDREL_BACKEND_EXE, Services,
	               {"--db", (Services / "backend.db").string(), "--port", "0", "--content",
	                (Backend / "content").string(), "--seed-file", (Backend / "seed" / "seed.json").string(),
	                "--tokens", (Services / "tokens").string()});
	ASSERT_TRUE(Local.Started());
	const std::string Address = WaitForBackendAddress(Local);
	ASSERT_FALSE(Address.empty()) << Local.Output();
	const fs::path LookFile = Services / "look.json";
	std::ofstream(LookFile) << Look;

	FSide Sides[] = {FSide("stage"), FSide("pawn")};
	for (FSide& Side : Sides)
	{
		Side.Game = MakeGameProject(Test + "-" + Side.Name);
		StandOthersInView(Side.Game);
		std::ofstream(Side.Game / "Config" / "DefaultGame.ini", std::ios::app)
		    << "\n[/Script/VandrelNet.VandrelContentClient]\nBaseUrl=\"" << Address << "/api/content\"\n";
		Side.Picture = Side.Game / "Saved" / (Side.Name + ".png");
		// The probe places its stage 5 s after it starts, dresses it, pauses
		// 2 s later and reads the fingerprint 2 s after that.
		Side.Dev = std::make_unique<FProgram>(
		    "VandrelDev", VANDREL_DEV_EXE, Side.Game,
		    std::vector<std::string>{"/Game/Maps/Dezazar", "-VandrelLookProbe=" + LookFile.string(),
		                             "-VandrelLookProbeSide=" + Side.Name,
		                             "-ScreenshotAt=16:" + Side.Picture.string()});
		ASSERT_TRUE(Side.Dev->Started()) << Side.Name;
	}
	for (FSide& Side : Sides)
	{
		SCOPED_TRACE(Side.Name);
		const std::string Written =
		    "picture of the screen written to " + Side.Picture.string() + " (1280 x 720)";
		ASSERT_TRUE(Side.Dev->WaitForLog(Written)) << Side.Dev->Log() << Side.Dev->Output();
		Side.Dev->Signal(SIGINT);
		EXPECT_EQ(Side.Dev->WaitForExit(), 0) << Side.Dev->Log();
		Side.Log = Side.Dev->Log();
		Side.Ready = LineAt(Side.Log, "LogVandrelUI: look probe: ready ");
		ASSERT_FALSE(Side.Ready.empty()) << Side.Log;
		EXPECT_LT(Side.Log.find(Side.Ready), Side.Log.find(Written)) << "the picture is of the ready scene";
		EXPECT_EQ(Side.Log.find("LogVandrelUI: Error: look probe"), std::string::npos) << Side.Log;
		EXPECT_EQ(CountOf(Side.Log, "LogVandrelUI: look probe: a capture switch, not what a player would see "
		                            "-- side " +
		                                Side.Name + ", people 'savfolk', look "),
		          1u)
		    << Side.Log;
		// The two the probe must hide stood where its camera looks.
		EXPECT_NE(Side.Log.find("zone dezazar: stood up npc_harbourmaster ("), std::string::npos) << Side.Log;
		EXPECT_NE(Side.Log.find("zone dezazar: stood up myrvarg (level "), std::string::npos) << Side.Log;
		EXPECT_EQ(Field(Side.Ready, "side"), Side.Name);
		EXPECT_NE(Side.Ready.find(" paused=1"), std::string::npos) << Side.Ready;
		ASSERT_TRUE(FImageUtils::LoadImageFile(FString(Side.Picture.string().c_str()), Side.Image));
		ASSERT_EQ(Side.Image.Width, 1280);
		ASSERT_EQ(Side.Image.Height, 720);
	}
	Local.Signal(SIGTERM);
	EXPECT_EQ(Local.WaitForExit(), 0) << Local.Output();

	const FSide& Stage = Sides[0];
	const FSide& Pawn = Sides[1];
	EXPECT_EQ(Field(Stage.Ready, "fingerprint").size(), 40u) << Stage.Ready;
	EXPECT_EQ(Field(Stage.Ready, "fingerprint"), Field(Pawn.Ready, "fingerprint")) << Stage.Ready << "\n"
	                                                                               << Pawn.Ready;
	EXPECT_EQ(Field(Stage.Ready, "plan"), Field(Pawn.Ready, "plan"));
	EXPECT_EQ(Field(Stage.Ready, "mesh"), Field(Pawn.Ready, "mesh"));
	EXPECT_NE(Field(Stage.Ready, "mesh"), "None");

	// Each picture: one figure on the plain scene, body-sized, and nothing
	// else drawn (the display, the player's own pawn, the creatures and the
	// persons are hidden), so that the columns it holds are one run.
	const FFigure StageFigure = FigureOf(Stage.Image);
	const FFigure PawnFigure = FigureOf(Pawn.Image);
	for (const FFigure* Figure : {&StageFigure, &PawnFigure})
	{
		EXPECT_EQ(Figure->Columns, Figure->Box.Width()) << "more than one thing stands on the scene";
		EXPECT_GT(Figure->Box.Width(), 100);
		EXPECT_LT(Figure->Box.Width(), 640);
		EXPECT_GT(Figure->Box.Height(), 300);
	}
	// The same body in the same place: the two pictures differ nowhere but
	// above the stage's figure, where the pawn side's pawn shows its capsule
	// over the body's head.
	int Apart = 0;
	int Below = 0;
	for (int Y = 0; Y < Stage.Image.Height; ++Y)
	{
		for (int X = 0; X < Stage.Image.Width; ++X)
		{
			if (Differ(Stage.Image.GetPixel(X, Y), Pawn.Image.GetPixel(X, Y)))
			{
				++Apart;
				Below += Y >= StageFigure.Box.Top ? 1 : 0;
			}
		}
	}
	EXPECT_EQ(Below, 0) << Apart << " pixel(s) apart";
	EXPECT_EQ(StageFigure.Box.Left, PawnFigure.Box.Left);
	EXPECT_EQ(StageFigure.Box.Right, PawnFigure.Box.Right);
	EXPECT_EQ(StageFigure.Box.Bottom, PawnFigure.Box.Bottom);

	if (!::testing::Test::HasFailure())
	{
		for (const FSide& Side : Sides)
		{
			fs::remove_all(Side.Game);
		}
		fs::remove_all(Services);
	}
}
