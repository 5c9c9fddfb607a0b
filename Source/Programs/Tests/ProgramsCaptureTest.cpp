// The development program alone on the zone map with the shipped
// configuration, once per capture stage, all at once. Each combat stage
// stands the mire wolf before the camera, lands its blows, settles paused,
// and is then pictured by the toolkit's picture switch: the wolf in its own
// hide, then painted in the flash, the three numbers in their lanes over it,
// the wolf on its side, and the player's taken numbers in orange. Against a
// local back-end's bundle, the wake stage settles once the game's own respawn
// has woken the bitten player, the gather preview is pictured with its
// prompt and loot line where the HUD's layout puts them, and the display's
// previews (the bottom column, a conversation and the target frame) with
// what each stages in its box; then the display's other states ten programs
// at a time: the errors frame, the open chat box, each talk page, the
// farewells, the map panel, the tracker's stub, the refusal of an unknown
// state and the Warden's pane steps.

#include "ProgramTestSupport.h"

#include "ImageUtils.h"
#include "Math/Color.h"
#include "Rendering/SlateImage.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

// The development program's line once its picture is on disk.
std::string PictureWritten(const fs::path& Picture)
{
	return "picture of the screen written to " + Picture.string() + " (1280 x 720)";
}

// Dev stopped (SIGINT, exit code 0) once its log holds Line; the test fails
// when it never does.
void StopOnceLogged(FProgram& Dev, const std::string& Line)
{
	ASSERT_TRUE(Dev.WaitForLog(Line)) << Dev.Log() << Dev.Output();
	Dev.Signal(SIGINT);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
}

// The picture at Path, which the program takes at 1280 x 720.
void LoadScreenPicture(const fs::path& Path, FSlateImage& Image)
{
	ASSERT_TRUE(FImageUtils::LoadImageFile(FString(Path.string().c_str()), Image));
	ASSERT_EQ(Image.Width, 1280);
	ASSERT_EQ(Image.Height, 720);
}

// The creatures' hide (their material's "Color") and the flash material's,
// both linear; the number inks as drawn (sRGB).
const FLinearColor Hide(0.305f, 0.155f, 0.061f);
const FLinearColor Flash = FLinearColor::FromSRGBColor(FColor(232, 230, 225));
const FColor Dealt(232, 230, 225);
const FColor Taken(249, 115, 22);
const FColor Outline(10, 14, 23);

bool Near(const FColor& Got, const FColor& Want, int Tolerance)
{
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}

// The world view shades each face of a body by its slope to the light: a
// pixel shows Colour when it is Colour times one light for all three
// channels. That light, or none.
std::optional<double> LightOf(const FColor& Pixel, const FLinearColor& Colour)
{
	const double Light = FLinearColor::FromSRGBColor(Pixel).R / Colour.R;
	if (!(Light >= 0.3 && Light <= 1.01))
	{
		return std::nullopt;
	}
	const FColor Lit =
	    FLinearColor(Colour.R * static_cast<float>(Light), Colour.G * static_cast<float>(Light),
	                 Colour.B * static_cast<float>(Light))
	        .ToFColor(true);
	if (!Near(Pixel, Lit, 3))
	{
		return std::nullopt;
	}
	return Light;
}

// Every pixel of the picture that shows Colour under some light.
std::vector<FPoint> PixelsOf(const FSlateImage& Picture, const FLinearColor& Colour)
{
	std::vector<FPoint> Found;
	for (int Y = 0; Y < Picture.Height; ++Y)
	{
		for (int X = 0; X < Picture.Width; ++X)
		{
			if (LightOf(Picture.GetPixel(X, Y), Colour))
			{
				Found.push_back({X, Y});
			}
		}
	}
	return Found;
}

// The largest group of Points that touch one another (the wolf, not the
// minimap's ground of a like colour).
std::vector<FPoint> LargestGroup(const std::vector<FPoint>& Points, int Width, int Height)
{
	std::vector<int> Index(static_cast<size_t>(Width * Height), -1);
	for (size_t At = 0; At < Points.size(); ++At)
	{
		Index[static_cast<size_t>(Points[At].Y * Width + Points[At].X)] = static_cast<int>(At);
	}
	std::vector<bool> Seen(Points.size(), false);
	std::vector<FPoint> Largest;
	for (size_t Start = 0; Start < Points.size(); ++Start)
	{
		if (Seen[Start])
		{
			continue;
		}
		std::vector<FPoint> Group;
		std::vector<size_t> Open{Start};
		Seen[Start] = true;
		while (!Open.empty())
		{
			const FPoint At = Points[Open.back()];
			Open.pop_back();
			Group.push_back(At);
			for (int DY = -1; DY <= 1; ++DY)
			{
				for (int DX = -1; DX <= 1; ++DX)
				{
					const int NX = At.X + DX;
					const int NY = At.Y + DY;
					if (NX < 0 || NY < 0 || NX >= Width || NY >= Height)
					{
						continue;
					}
					const int Next = Index[static_cast<size_t>(NY * Width + NX)];
					if (Next >= 0 && !Seen[static_cast<size_t>(Next)])
					{
						Seen[static_cast<size_t>(Next)] = true;
						Open.push_back(static_cast<size_t>(Next));
					}
				}
			}
		}
		if (Group.size() > Largest.size())
		{
			Largest = std::move(Group);
		}
	}
	return Largest;
}

// The texts drawn in Ink inside Area: runs of columns holding its pixels,
// apart by at least two columns without any.
std::vector<FBox> TextsIn(const FSlateImage& Picture, const FColor& Ink, const FBox& Area)
{
	std::vector<FBox> Texts;
	int Empty = 99;
	for (int X = std::max(Area.Left, 0); X <= std::min(Area.Right, Picture.Width - 1); ++X)
	{
		FBox Column;
		for (int Y = std::max(Area.Top, 0); Y <= std::min(Area.Bottom, Picture.Height - 1); ++Y)
		{
			if (Near(Picture.GetPixel(X, Y), Ink, 6))
			{
				Column.Add(X, Y);
			}
		}
		if (Column.Right < 0)
		{
			++Empty;
			continue;
		}
		if (Empty >= 2 || Texts.empty())
		{
			Texts.push_back(FBox());
		}
		Texts.back().Add(Column.Left, Column.Top);
		Texts.back().Add(Column.Right, Column.Bottom);
		Empty = 0;
	}
	return Texts;
}

// The patches of Area where Picture differs from Before, each the box of
// pixels that touch one another, boxes side by side (a two-digit number) taken
// as one; left to right.
std::vector<FBox> ChangedPatches(const FSlateImage& Before, const FSlateImage& Picture, const FBox& Area)
{
	const auto Changed = [&](int X, int Y)
	{
		const FColor A = Before.GetPixel(X, Y);
		const FColor B = Picture.GetPixel(X, Y);
		return X >= Area.Left && X <= Area.Right && Y >= Area.Top && Y <= Area.Bottom && !Near(A, B, 10);
	};
	std::vector<FBox> Patches;
	std::vector<bool> Seen(static_cast<size_t>(Picture.Width * Picture.Height), false);
	for (int Y = std::max(Area.Top, 0); Y <= std::min(Area.Bottom, Picture.Height - 1); ++Y)
	{
		for (int X = std::max(Area.Left, 0); X <= std::min(Area.Right, Picture.Width - 1); ++X)
		{
			if (Seen[static_cast<size_t>(Y * Picture.Width + X)] || !Changed(X, Y))
			{
				continue;
			}
			FBox Patch;
			std::vector<FPoint> Open{{X, Y}};
			Seen[static_cast<size_t>(Y * Picture.Width + X)] = true;
			while (!Open.empty())
			{
				const FPoint At = Open.back();
				Open.pop_back();
				Patch.Add(At.X, At.Y);
				for (int DY = -1; DY <= 1; ++DY)
				{
					for (int DX = -1; DX <= 1; ++DX)
					{
						const int NX = At.X + DX;
						const int NY = At.Y + DY;
						if (NX < 0 || NY < 0 || NX >= Picture.Width || NY >= Picture.Height ||
						    Seen[static_cast<size_t>(NY * Picture.Width + NX)] || !Changed(NX, NY))
						{
							continue;
						}
						Seen[static_cast<size_t>(NY * Picture.Width + NX)] = true;
						Open.push_back({NX, NY});
					}
				}
			}
			if (Patch.Width() * Patch.Height() >= 16)
			{
				Patches.push_back(Patch);
			}
		}
	}
	std::sort(Patches.begin(), Patches.end(), [](const FBox& A, const FBox& B) { return A.Left < B.Left; });
	std::vector<FBox> Joined;
	for (const FBox& Patch : Patches)
	{
		const bool bBeside = !Joined.empty() && Patch.Left <= Joined.back().Right + 2 &&
		                     Patch.Top <= Joined.back().Bottom && Patch.Bottom >= Joined.back().Top &&
		                     std::abs(Patch.Top - Joined.back().Top) <= 3;
		if (bBeside)
		{
			Joined.back().Add(Patch.Left, Patch.Top);
			Joined.back().Add(Patch.Right, Patch.Bottom);
			continue;
		}
		Joined.push_back(Patch);
	}
	return Joined;
}

// Pixels of Area that changed from Before to Ink laid at Opacity over what
// Before shows there, directly or over the text's outline laid at the same
// opacity (the outline is stroked under the glyphs).
int CountBlended(const FSlateImage& Before, const FSlateImage& Picture, const FColor& Ink, double Opacity,
                 const FBox& Area)
{
	const auto Mix = [&](const FColor& Top, const FColor& Bottom)
	{
		const auto Channel = [&](uint8 Over, uint8 Under)
		{ return static_cast<uint8>(std::lround(Opacity * Over + (1.0 - Opacity) * Under)); };
		return FColor(Channel(Top.R, Bottom.R), Channel(Top.G, Bottom.G), Channel(Top.B, Bottom.B));
	};
	int Count = 0;
	for (int Y = Area.Top; Y <= Area.Bottom; ++Y)
	{
		for (int X = Area.Left; X <= Area.Right; ++X)
		{
			const FColor Under = Before.GetPixel(X, Y);
			const FColor Got = Picture.GetPixel(X, Y);
			const bool bInk = Near(Got, Mix(Ink, Under), 4) || Near(Got, Mix(Ink, Mix(Outline, Under)), 4);
			Count += !Near(Got, Under, 10) && bInk ? 1 : 0;
		}
	}
	return Count;
}

// Pixels of Ink within Tolerance a channel (a small text's strokes are thin,
// and most of their pixels are partly covered) in Area grown by Margin.
int CountNear(const FSlateImage& Picture, const FColor& Ink, const FBox& Area, int Margin, int Tolerance = 6)
{
	int Count = 0;
	for (int Y = Area.Top - Margin; Y <= Area.Bottom + Margin; ++Y)
	{
		for (int X = Area.Left - Margin; X <= Area.Right + Margin; ++X)
		{
			Count += Near(Picture.GetPixel(X, Y), Ink, Tolerance) ? 1 : 0;
		}
	}
	return Count;
}

struct FStage
{
	FStage(std::string InName, int InPictureSeconds, std::string InSettled)
	    : Name(std::move(InName)), PictureSeconds(InPictureSeconds), Settled(std::move(InSettled))
	{
	}

	std::string Name;
	// When the picture is asked for: after the settle, whose clock is 5 s
	// (the wolf stands) plus the stage's own settle.
	int PictureSeconds = 0;
	std::string Settled;
	fs::path Game;
	fs::path Picture;
	std::unique_ptr<FProgram> Dev;
	FSlateImage Image;
};

// One of the display's capture previews: the development program with its
// switches, the line that says it is staged, and its picture.
struct FHudStage
{
	FHudStage(std::string InName, std::vector<std::string> InArguments, std::string InReady)
	    : Name(std::move(InName)), Arguments(std::move(InArguments)), Ready(std::move(InReady))
	{
	}

	std::string Name;
	std::vector<std::string> Arguments;
	std::string Ready;
	// Stages read only from their log are not pictured: the program is
	// stopped once its ready line is written.
	bool bPictured = true;
	fs::path Game;
	fs::path Picture;
	std::unique_ptr<FProgram> Dev;
	FSlateImage Image;
	std::string Log;
};

// The shipped bundle with the two respawn rows the wake needs and without
// the beds' regrowth, in Folder.
void WriteBundleWithRespawn(const fs::path& Folder)
{
	fs::copy(fs::path(VANDREL_PROJECT_DIR) / "backend" / "content", Folder, fs::copy_options::recursive);
	const fs::path Bundle = Folder / "bundle.json";
	std::string Text = ReadFile(Bundle);
	const std::string Rows = "\"balance_config\": [";
	const size_t At = Text.find(Rows);
	ASSERT_NE(At, std::string::npos);
	// The preview's stub answer would spend the bed for the bundle's regrowth
	// time and hide the prompt: without the row the bed stays whole for the picture.
	const std::string Regrowth = "{\"key\": \"gather_respawn_seconds\", \"value\": 300},";
	const size_t RegrowthAt = Text.find(Regrowth);
	ASSERT_NE(RegrowthAt, std::string::npos);
	Text.erase(RegrowthAt, Regrowth.size());
	// The bundle may carry either row already: its value is replaced, else the row is added.
	const auto SetRow = [&Text, At, &Rows](const std::string& Key, const std::string& Value)
	{
		const std::string Row = "{\"key\": \"" + Key + "\", \"value\": ";
		if (const size_t Found = Text.find(Row); Found != std::string::npos)
		{
			const size_t From = Found + Row.size();
			Text.replace(From, Text.find('}', From) - From, Value);
			return;
		}
		Text.insert(At + Rows.size(), Row + Value + "}, ");
	};
	SetRow("respawn_delay_seconds", "2");
	SetRow("respawn_health_fraction", "0.5");
	std::ofstream(Bundle, std::ios::trunc) << Text;
}

std::string LineAt(const std::string& Log, const std::string& Start)
{
	const size_t At = Log.find(Start);
	return At == std::string::npos ? std::string() : Log.substr(At, Log.find('\n', At) - At);
}
} // namespace

TEST(ProgramsCaptureTest, TheCombatAndGatherStagesArePicturedAfterTheirSettledLines)
{
	const std::string Paused =
	    "; the clock is frozen here for the photograph, and the world is paused, so no timer takes the body";
	FStage Stages[] = {
	    {"standing", 8,
	     "stage=standing at 0.50 s, 0 number(s) up, flashing=no, down=no (0.00 of the way over)"},
	    {"hit", 8, "stage=hit at 0.46 s, 1 number(s) up, flashing=yes, down=no (0.00 of the way over)"},
	    {"numbers", 9,
	     "stage=numbers at 1.47 s, 3 number(s) up, flashing=yes, down=no (0.00 of the way over)"},
	    {"death", 9, "stage=death at 2.05 s, 2 number(s) up, flashing=no, down=yes (1.00 of the way over)"},
	    {"down", 10, "stage=down at 2.30 s, 1 number(s) up, flashing=no, down=no (0.00 of the way over)"},
	};
	const std::string Test = ::testing::UnitTest::GetInstance()->current_test_info()->name();

	// The wake stage needs the game's own respawn, which reads its rows from
	// the content bundle: a local back-end serves one with them.
	const fs::path Wake = MakeGameProject(Test + "-wake");
	WriteBundleWithRespawn(Wake / "bundle");
	FProgram Services("VandrelLocalBackend", VANDREL_BACKEND_EXE, Wake,
	                  GameBackendArguments(Wake, Wake / "bundle"));
	ASSERT_TRUE(Services.Started());
	const std::string Address = WaitForBackendAddress(Services);
	ASSERT_FALSE(Address.empty()) << Services.Output();
	UseContentAt(Wake, Address);
	FProgram Waking("VandrelDev", VANDREL_DEV_EXE, Wake,
	                {"/Game/Maps/Dezazar", "-VandrelCombatPreview=wake"});
	ASSERT_TRUE(Waking.Started());
	// The gather preview stands the pawn over a reed bed once the same
	// bundle is there.
	const fs::path Gather = MakeGameProject(Test + "-gather");
	UseContentAt(Gather, Address);
	const fs::path Gathered = Gather / "Saved" / "gathered.png";
	FProgram Gathering("VandrelDev", VANDREL_DEV_EXE, Gather,
	                   {"/Game/Maps/Dezazar", "-server", "-Port=0", "-VandrelGatherPreview=gathered",
	                    "-ScreenshotAt=11:" + Gathered.string()});
	ASSERT_TRUE(Gathering.Started());
	// The display's capture previews read the same bundle: the bottom column
	// and a conversation on the menu map, the target frame on the zone map,
	// where the game stands its creatures.
	FHudStage HudStages[] = {
	    {"hud-bottom",
	     {"-VandrelScreen=Hud", "-VandrelHudPreview=bottom:interrupted"},
	     ": hud bottom preview agrees with its state 'interrupted'"},
	    {"hud-talk", {"-VandrelScreen=Hud", "-VandrelHudPreview=talk:taker"}, ": talk screen ready after "},
	    {"hud-target",
	     {"/Game/Maps/Dezazar", "-VandrelScreen=Hud", "-VandrelHudPreview=target:far"},
	     ": hud target preview ready -- frame '"},
	};
	for (FHudStage& Stage : HudStages)
	{
		Stage.Game = MakeGameProject(Test + "-" + Stage.Name);
		UseContentAt(Stage.Game, Address);
		Stage.Picture = Stage.Game / "Saved" / (Stage.Name + ".png");
		std::vector<std::string> Arguments = Stage.Arguments;
		Arguments.push_back("-ScreenshotAt=12:" + Stage.Picture.string());
		Stage.Dev = std::make_unique<FProgram>("VandrelDev", VANDREL_DEV_EXE, Stage.Game, Arguments);
		ASSERT_TRUE(Stage.Dev->Started()) << Stage.Name;
	}

	for (FStage& Stage : Stages)
	{
		Stage.Game = MakeGameProject(Test + "-" + Stage.Name);
		Stage.Picture = Stage.Game / "Saved" / (Stage.Name + ".png");
		Stage.Dev = std::make_unique<FProgram>(
		    "VandrelDev", VANDREL_DEV_EXE, Stage.Game,
		    std::vector<std::string>{
		        "/Game/Maps/Dezazar", "-server", "-Port=0", "-VandrelCombatPreview=" + Stage.Name,
		        "-ScreenshotAt=" + std::to_string(Stage.PictureSeconds) + ":" + Stage.Picture.string()});
		ASSERT_TRUE(Stage.Dev->Started()) << Stage.Name;
	}
	for (FStage& Stage : Stages)
	{
		SCOPED_TRACE(Stage.Name);
		const std::string Written = PictureWritten(Stage.Picture);
		ASSERT_NO_FATAL_FAILURE(StopOnceLogged(*Stage.Dev, Written));
		const std::string Log = Stage.Dev->Log();
		const std::string Settled =
		    "LogVandrelUI: combat feedback: combat preview settled -- " + Stage.Settled;
		EXPECT_EQ(LineAt(Log, Settled), Settled + Paused) << Log;
		EXPECT_LT(Log.find(Settled), Log.find(Written)) << "the picture is of the settled scene\n" << Log;
		EXPECT_EQ(Log.find("LogVandrelUI: Error: combat feedback"), std::string::npos) << Log;
		ASSERT_NO_FATAL_FAILURE(LoadScreenPicture(Stage.Picture, Stage.Image));
	}
	const FSlateImage& Standing = Stages[0].Image;
	const FSlateImage& Hit = Stages[1].Image;
	const FSlateImage& Numbers = Stages[2].Image;
	const FSlateImage& Death = Stages[3].Image;
	const FSlateImage& Down = Stages[4].Image;

	// Standing: the wolf in its own hide, side-on, longer than it is tall.
	const std::vector<FPoint> Wolf = LargestGroup(PixelsOf(Standing, Hide), Standing.Width, Standing.Height);
	ASSERT_GT(Wolf.size(), 3000u);
	const FBox Body = BoxOf(Wolf);
	EXPECT_GT(Body.Width(), Body.Height());

	// Hit: the same pixels show the flash under the same light, and no hide is left.
	size_t Flashed = 0;
	for (const FPoint& Point : Wolf)
	{
		const std::optional<double> Before = LightOf(Standing.GetPixel(Point.X, Point.Y), Hide);
		const std::optional<double> After = LightOf(Hit.GetPixel(Point.X, Point.Y), Flash);
		Flashed += After && std::abs(*After - *Before) < 0.03 ? 1 : 0;
	}
	EXPECT_GT(Flashed, Wolf.size() * 3 / 4);
	const std::vector<FPoint> HideAtHit = PixelsOf(Hit, Hide);
	EXPECT_LT(std::count_if(HideAtHit.begin(), HideAtHit.end(),
	                        [&](const FPoint& Point) {
		                        return Point.X >= Body.Left && Point.X <= Body.Right && Point.Y >= Body.Top &&
		                               Point.Y <= Body.Bottom;
	                        }),
	          static_cast<std::ptrdiff_t>(Wolf.size() / 50));

	// Numbers: "8", "12" and "9" above the wolf in the centre, right and left
	// lanes (NumberLaneUnits, 36 pixels, apart), the oldest risen furthest, each in
	// the dealt ink inside the dark outline. The texts are what differs from
	// the standing picture above the wolf. "8" came 1.07 s before the settle,
	// past 60 per cent of its 1.2 s, so it is drawn at an opacity of 0.27.
	FBox Above;
	Above.Add(Body.Left - 160, std::max(Body.Top - 260, 0));
	// Clear of the wolf's top face, which the flash paints in nearly the dealt ink.
	Above.Add(Body.Right + 160, Body.Top - 16);
	std::vector<FBox> Texts;
	for (const FBox& Patch : ChangedPatches(Standing, Numbers, Above))
	{
		// The wolf's plate changes too (its health bar): only the patches in the dealt ink are numbers.
		if (CountNear(Numbers, Dealt, Patch, 0, 16) + CountBlended(Standing, Numbers, Dealt, 0.27, Patch) >=
		    5)
		{
			Texts.push_back(Patch);
		}
	}
	ASSERT_EQ(Texts.size(), 3u) << [&]
	{
		std::string Boxes;
		for (const FBox& Text : Texts)
		{
			Boxes += " (" + std::to_string(Text.Left) + ", " + std::to_string(Text.Top) + ")-(" +
			         std::to_string(Text.Right) + ", " + std::to_string(Text.Bottom) + ")";
		}
		return Boxes;
	}();
	const FBox& Left = Texts[0];
	const FBox& Centre = Texts[1];
	const FBox& Right = Texts[2];
	const auto Middle = [](const FBox& Box) { return (Box.Left + Box.Right) / 2.0; };
	EXPECT_NEAR(Middle(Right) - Middle(Centre), 36.0, 3.0);
	EXPECT_NEAR(Middle(Centre) - Middle(Left), 36.0, 3.0);
	EXPECT_GT(Right.Width(), Centre.Width() + 3) << "\"12\" is two digits wide";
	EXPECT_LT(Centre.Top, Right.Top) << "\"8\" came first";
	EXPECT_LT(Right.Top, Left.Top) << "\"12\" before \"9\"";
	for (const FBox* Whole : {&Left, &Right})
	{
		EXPECT_GE(CountNear(Numbers, Dealt, *Whole, 0, 16), 8);
		EXPECT_GE(CountNear(Numbers, Outline, *Whole, 0, 12), 5);
	}
	EXPECT_EQ(CountNear(Numbers, Dealt, Centre, 0, 16), 0) << "\"8\" has faded";
	EXPECT_GE(CountBlended(Standing, Numbers, Dealt, 0.27, Centre), 5) << "\"8\" is the dealt ink, faded";

	// Death: the wolf lies on its side, so the ground shows where its
	// standing top was, and its hide lies lower.
	std::vector<FPoint> Top;
	for (const FPoint& Point : Wolf)
	{
		if (Point.Y < Body.Top + Body.Height() / 4)
		{
			Top.push_back(Point);
		}
	}
	ASSERT_FALSE(Top.empty());
	size_t StillHide = 0;
	for (const FPoint& Point : Top)
	{
		StillHide += LightOf(Death.GetPixel(Point.X, Point.Y), Hide) ? 1 : 0;
	}
	EXPECT_LT(StillHide, Top.size() / 10);
	const std::vector<FPoint> Lying = LargestGroup(PixelsOf(Death, Hide), Death.Width, Death.Height);
	ASSERT_GT(Lying.size(), 1000u);
	EXPECT_GT(BoxOf(Lying).Top, Body.Top + Body.Height() / 4);

	// Down: the killing bite's "100" floats in the sky over the player in the
	// taken ink, 0.9 s into its 1.2 s and so drawn at an opacity of 0.625 over
	// the sky the standing picture shows there (between the HUD's plate and its
	// minimap); nothing in the dealt ink.
	FBox Sky;
	Sky.Add(200, 0);
	Sky.Add(1100, 200);
	EXPECT_GE(CountBlended(Standing, Down, Taken, 0.625, Sky), 8);
	EXPECT_EQ(CountBlended(Standing, Down, Dealt, 0.625, Sky), 0) << "no blow was dealt";
	EXPECT_EQ(CountNear(Down, Dealt, Above, 0, 16), 0) << "no blow was dealt";

	// Wake: the wolf's bites bring the player down; the game's own respawn
	// wakes it at half its pool, and the stage settles a second later.
	const std::string Settled = "LogVandrelUI: combat feedback: combat preview settled -- stage=wake at ";
	ASSERT_NO_FATAL_FAILURE(StopOnceLogged(Waking, Settled));
	const std::string Log = Waking.Log();
	EXPECT_EQ(Log.find("LogVandrelUI: Error: combat feedback"), std::string::npos) << Log;
	const std::string Woken =
	    LineAt(Log, "LogVandrelUI: combat feedback: preview 'wake' saw the local pawn woken at ");
	ASSERT_FALSE(Woken.empty()) << Log;
	EXPECT_NE(Woken.find("; settling 1.00 s from now"), std::string::npos) << Woken;
	EXPECT_LT(Log.find(Woken), Log.find(Settled));
	const std::string Player =
	    LineAt(Log, "LogVandrelUI: combat feedback: combat preview settled -- player=");
	EXPECT_NE(Player.find(" down=no (0.00 of the way over), pool 60/120 at "), std::string::npos) << Player;
	EXPECT_NE(LineAt(Log, Settled).find(Paused), std::string::npos) << Log;

	// The display's previews: each ready line before its picture, which
	// shows what the state staged in the boxes the HUD's layout gives it. At
	// 1280 x 720 and the player's interface scale (0.7) a layout unit is 0.467
	// pixels.
	for (FHudStage& Stage : HudStages)
	{
		SCOPED_TRACE(Stage.Name);
		const std::string Written = PictureWritten(Stage.Picture);
		ASSERT_NO_FATAL_FAILURE(StopOnceLogged(*Stage.Dev, Written));
		Stage.Log = Stage.Dev->Log();
		const size_t ReadyAt = Stage.Log.find(Stage.Ready);
		ASSERT_NE(ReadyAt, std::string::npos) << Stage.Log;
		EXPECT_LT(ReadyAt, Stage.Log.find(Written)) << "the picture is of the staged display\n" << Stage.Log;
		EXPECT_EQ(Stage.Log.find("MISMATCH"), std::string::npos) << Stage.Log;
		ASSERT_NO_FATAL_FAILURE(LoadScreenPicture(Stage.Picture, Stage.Image));
	}
	const double Unit = 720.0 / 1080.0 * 0.7;
	const auto Around = [](double X, double Y, double Half)
	{
		FBox Box;
		Box.Add(static_cast<int>(std::lround(X - Half)), static_cast<int>(std::lround(Y - Half)));
		Box.Add(static_cast<int>(std::lround(X + Half)), static_cast<int>(std::lround(Y + Half)));
		return Box;
	};

	// Bottom: the column's ready line, and the picture's deep red "Interrupted" bar
	// and yellow stamina in the column, under the screen's middle. The
	// minimap's disc (200 units across, centred in the 216-unit box 24 units
	// in from the top right) faces north along the world's Y (yaw 90) at 12
	// world units a disc unit (a tenth of the 24000-unit map): the two creatures' ash dots, the other
	// player's teal one and the harbourmaster's gold "!" each at its place, and none of them across the
	// disc's middle.
	const FHudStage& Bottom = HudStages[0];
	EXPECT_NE(
	    Bottom.Log.find(": hud preview -- the minimap is STUBBED at the origin facing the tower (chevron "
	                    "-67.2), 3 mark(s) at 12 uu a unit on a 200-unit disc"),
	    std::string::npos)
	    << Bottom.Log;
	EXPECT_NE(Bottom.Log.find(": bottom preview -- the harbourmaster wears ! (available) for level 8"),
	          std::string::npos)
	    << Bottom.Log;
	const std::string Column = LineAt(Bottom.Log, ": hud bottom preview ready -- keys [");
	for (const char* Part :
	     {"cast bar [Interrupted | ", "resource [stamina 10 / 60]", "ring quest marks 1 of 2 people"})
	{
		EXPECT_NE(Column.find(Part), std::string::npos) << Part << "\n" << Column;
	}
	FBox Under;
	Under.Add(400, 600);
	Under.Add(880, 719);
	FBox Upper;
	Upper.Add(0, 0);
	Upper.Add(1279, 359);
	for (const FColor& Ink : {FColor(0x8A, 0x1C, 0x18), FColor(255, 255, 0)})
	{
		EXPECT_GE(CountNear(Bottom.Image, Ink, Under, 0, 12), 60) << Ink.ToString().ToUtf8();
		EXPECT_EQ(CountNear(Bottom.Image, Ink, Upper, 0, 12), 0) << Ink.ToString().ToUtf8();
	}
	const double DiscX = 1280.0 - 132.0 * Unit;
	const double DiscY = 132.0 * Unit;
	struct FOnDisc
	{
		double WorldX;
		double WorldY;
		FColor Ink;
		double Half;
		int AtLeast;
	};
	const FOnDisc OnDisc[] = {
	    {825.0, 37.5, FColor(169, 167, 161), 2.0, 3},
	    {750.0, -337.5, FColor(169, 167, 161), 2.0, 3},
	    {375.0, 155.0, FColor(39, 110, 110), 2.0, 3},
	    {600.0, 400.0, FColor(255, 209, 0), 6.0, 5},
	};
	for (const FOnDisc& Each : OnDisc)
	{
		// North at yaw 90: the world's Y is up the disc and its X to the left.
		const double Right = -Each.WorldX / 12.0 * Unit;
		const double Down = -Each.WorldY / 12.0 * Unit;
		EXPECT_GE(CountNear(Bottom.Image, Each.Ink, Around(DiscX + Right, DiscY + Down, Each.Half), 0, 12),
		          Each.AtLeast)
		    << Each.WorldX << ", " << Each.WorldY;
		EXPECT_EQ(CountNear(Bottom.Image, Each.Ink, Around(DiscX - Right, DiscY - Down, Each.Half), 0, 12), 0)
		    << "across from " << Each.WorldX << ", " << Each.WorldY;
	}

	// Talk: the harbourmaster's frame holds the deer quest, handed in to her,
	// above her own quest; the frame's dark ground and the rows' gold marks
	// stand in its box at the left of the screen, and nothing of them beside it.
	const FHudStage& Talk = HudStages[1];
	EXPECT_NE(Talk.Log.find(", and the deer quest is sent back to the harbourmaster, a STUB: no seeded quest "
	                        "is handed in to anybody but its giver"),
	          std::string::npos)
	    << Talk.Log;
	const std::string Spoken = LineAt(Talk.Log, Talk.Ready);
	EXPECT_NE(Spoken.find(": content version 7, stage taker, Harbourmaster Edda (npc_harbourmaster), 2 quest "
	                      "row(s), rows [quest,quest,wares,goodbye], page none, counter beside it closed -- "
	                      "agrees with its state"),
	          std::string::npos)
	    << Spoken;
	FBox Frame;
	Frame.Add(50, 298);
	Frame.Add(262, 420);
	FBox Beside = Frame;
	Beside.Left += 400;
	Beside.Right += 400;
	const FColor Ground(11, 15, 24);
	const int FrameArea = Frame.Width() * Frame.Height();
	EXPECT_GT(CountNear(Talk.Image, Ground, Frame, 0, 4), FrameArea / 2);
	EXPECT_EQ(CountNear(Talk.Image, Ground, Beside, 0, 4), 0);
	const auto GoldIn = [&Talk](const FBox& Box)
	{
		int Count = 0;
		for (int Y = Box.Top; Y <= Box.Bottom; ++Y)
		{
			for (int X = Box.Left; X <= Box.Right; ++X)
			{
				const FColor Pixel = Talk.Image.GetPixel(X, Y);
				Count += Pixel.R >= 150 && Pixel.G >= 110 && Pixel.B <= 100 ? 1 : 0;
			}
		}
		return Count;
	};
	EXPECT_GE(GoldIn(Frame), 5) << "the rows' quest marks";
	EXPECT_EQ(GoldIn(Beside), 0);

	// Target: on the zone map the game's wolf is stood 30 m before the camera
	// and selected; the frame at the top of the screen (320 units wide, 24
	// below the top) wears its full red health bar, nothing beside it does,
	// and with the menu collapsed the wolf's own plate shows over it in the
	// middle of the world.
	const FHudStage& Target = HudStages[2];
	EXPECT_NE(
	    Target.Log.find(": -VandrelHudPreview=target:far is a capture switch and not what a player would "
	                    "see; the preview's wolf is selected and stood 30 m out"),
	    std::string::npos)
	    << Target.Log;
	const std::string Framed = LineAt(Target.Log, Target.Ready);
	EXPECT_EQ(Framed.rfind(": hud target preview ready -- frame 'Mire wolf | Level ", 0), 0u) << Framed;
	EXPECT_NE(Framed.find(" | 100%', key tint '............', the wolf 30.0 m from the camera"),
	          std::string::npos)
	    << Framed;
	const FColor Health(176, 26, 26);
	FBox Plate;
	Plate.Add(static_cast<int>(640 - 150 * Unit), static_cast<int>(24 * Unit));
	Plate.Add(static_cast<int>(640 + 150 * Unit), static_cast<int>(100 * Unit));
	FBox BesidePlate = Plate;
	BesidePlate.Left += 400;
	BesidePlate.Right += 400;
	EXPECT_GE(CountNear(Target.Image, Health, Plate, 0, 6), 100);
	EXPECT_EQ(CountNear(Target.Image, Health, BesidePlate, 0, 6), 0);
	FBox World;
	World.Add(440, 150);
	World.Add(840, 600);
	EXPECT_GE(CountNear(Target.Image, Health, World, 0, 6), 20) << "the wolf's plate in the world";

	// The rest of the display's states, a few programs at a time against the
	// same back-end: each ready line (and its verdict where the state gives
	// one), and for the states that fill a box of their own, its ink inside
	// the box and none beside it.
	const auto Only = [](std::string Name, std::vector<std::string> Arguments, std::string Ready)
	{
		FHudStage Stage(std::move(Name), std::move(Arguments), std::move(Ready));
		Stage.bPictured = false;
		return Stage;
	};
	const std::string Hud = "-VandrelScreen=Hud";
	std::vector<FHudStage> More;
	More.emplace_back("hud-errors", std::vector<std::string>{Hud, "-VandrelHudPreview=errors"},
	                  ": hud errors preview ready -- cooldown fill per tile ");
	More.emplace_back("hud-chat", std::vector<std::string>{Hud, "-VandrelHudPreview=chat-open"},
	                  ": chat preview -- the box is focused with 'on my w' typed and the band reads the "
	                  "refusal; focused=yes");
	for (const char* Page : {"list", "page", "wares", "choice", "completed", "two"})
	{
		More.emplace_back(std::string("hud-talk-") + Page,
		                  std::vector<std::string>{Hud, std::string("-VandrelHudPreview=talk:") + Page},
		                  ": talk screen ready after ");
	}
	More.emplace_back("hud-farewell", std::vector<std::string>{Hud, "-VandrelHudPreview=farewell"},
	                  ": hud farewell preview ready");
	More.emplace_back("hud-card",
	                  std::vector<std::string>{Hud, "-VandrelHudPreview=farewell-card:npc_tracker"},
	                  ": hud farewell preview ready");
	More.push_back(Only("hud-map", {Hud, "-VandrelHudPanel=map"}, ": map screen ready for "));
	More.push_back(Only("hud-tracker", {Hud, "-VandrelQuestLogPreview=tracker"},
	                    ": hud preview -- arc 3 STUBS: tracker ["));
	// An unknown state and an unknown panel in one program: each is refused
	// and the base stubs are all that is staged.
	More.push_back(Only("hud-unknown", {Hud, "-VandrelHudPreview=dance", "-VandrelHudPanel=Bag"},
	                    ": hud preview -- the minimap is STUBBED at the origin"));
	const char* const PaneSteps[] = {"tooltip", "bags", "card", "map", "bind", "bindlong", "refusal"};
	for (const char* Step : PaneSteps)
	{
		More.push_back(Only(std::string("hud-pane-") + Step,
		                    {Hud, std::string("-VandrelHudPane=warden1:") + Step},
		                    "character pane preview ready after "));
	}
	// Ten at a time, no more than the run above starts at once: the pictured
	// states, then those read from their logs alone, which end sooner.
	constexpr size_t Batch = 10;
	for (size_t First = 0; First < More.size(); First += Batch)
	{
		const size_t Last = std::min(First + Batch, More.size());
		for (size_t At = First; At < Last; ++At)
		{
			FHudStage& Stage = More[At];
			Stage.Game = MakeGameProject(Test + "-" + Stage.Name);
			UseContentAt(Stage.Game, Address);
			Stage.Picture = Stage.Game / "Saved" / (Stage.Name + ".png");
			std::vector<std::string> Arguments = Stage.Arguments;
			if (Stage.bPictured)
			{
				Arguments.push_back("-ScreenshotAt=12:" + Stage.Picture.string());
			}
			Stage.Dev = std::make_unique<FProgram>("VandrelDev", VANDREL_DEV_EXE, Stage.Game, Arguments);
			ASSERT_TRUE(Stage.Dev->Started()) << Stage.Name;
		}
		for (size_t At = First; At < Last; ++At)
		{
			FHudStage& Stage = More[At];
			SCOPED_TRACE(Stage.Name);
			const std::string Written = PictureWritten(Stage.Picture);
			ASSERT_NO_FATAL_FAILURE(StopOnceLogged(*Stage.Dev, Stage.bPictured ? Written : Stage.Ready));
			Stage.Log = Stage.Dev->Log();
			const size_t ReadyAt = Stage.Log.find(Stage.Ready);
			ASSERT_NE(ReadyAt, std::string::npos) << Stage.Log;
			EXPECT_EQ(Stage.Log.find("MISMATCH"), std::string::npos) << Stage.Log;
			if (Stage.bPictured)
			{
				EXPECT_LT(ReadyAt, Stage.Log.find(Written)) << "the picture is of the staged display\n"
				                                            << Stage.Log;
				ASSERT_NO_FATAL_FAILURE(LoadScreenPicture(Stage.Picture, Stage.Image));
			}
		}
	}
	const auto Named = [&More](const std::string& Name) -> const FHudStage&
	{
		return *std::find_if(More.begin(), More.end(),
		                     [&](const FHudStage& Stage) { return Stage.Name == Name; });
	};

	// Errors: twelve fills, the three lines held unfaded in the frame 250
	// units below the top (800 x 96, three 32-unit lines), each in its ink,
	// and neither ink under it.
	const FHudStage& Errors = Named("hud-errors");
	const std::string Fills = LineAt(Errors.Log, Errors.Ready);
	EXPECT_NE(Fills.find("tile 60,67,0,0,0,0,0,0,0,0,0,0 (percent), icons on "), std::string::npos) << Fills;
	// The bundle's name of the arrival quest stands in for the stub's.
	EXPECT_NE(
	    Errors.Log.find(": errors preview -- the frame reads 'Reed fibre: 3/5' / 'You have no target.' / "
	                    "'Quest accepted: Arrival at Dezazar', held and never faded"),
	    std::string::npos)
	    << Errors.Log;
	const auto ErrorLine = [Unit](int Line)
	{
		FBox Box;
		Box.Add(static_cast<int>(640 - 400 * Unit), static_cast<int>((250 + 32 * Line) * Unit) + 1);
		Box.Add(static_cast<int>(640 + 400 * Unit), static_cast<int>((250 + 32 * (Line + 1)) * Unit) - 1);
		return Box;
	};
	FBox UnderErrors;
	UnderErrors.Add(static_cast<int>(640 - 400 * Unit), static_cast<int>(352 * Unit));
	UnderErrors.Add(static_cast<int>(640 + 400 * Unit), static_cast<int>(400 * Unit));
	const FColor Yellow(255, 255, 0);
	const FColor Red(255, 26, 26);
	EXPECT_GE(CountNear(Errors.Image, Yellow, ErrorLine(0), 0, 12), 10);
	EXPECT_GE(CountNear(Errors.Image, Red, ErrorLine(1), 0, 12), 10);
	EXPECT_EQ(CountNear(Errors.Image, Red, ErrorLine(0), 0, 12), 0);
	EXPECT_GE(CountNear(Errors.Image, Yellow, ErrorLine(2), 0, 12), 10);
	for (const FColor& Ink : {Yellow, Red})
	{
		EXPECT_EQ(CountNear(Errors.Image, Ink, UnderErrors, 0, 12), 0) << Ink.ToString().ToUtf8();
	}

	// Chat open: the refusal naming the stub's first name goes to the frame in
	// red before the box is focused (it has faded by the picture), and the
	// typed words stand dark in the box under the chat's lines (216 units in
	// from the left, 26 units tall), where a closed box shows none.
	const FHudStage& Chat = Named("hud-chat");
	const size_t Refused = Chat.Log.find(": errors frame (red): Nobody called Ilsa is here");
	ASSERT_NE(Refused, std::string::npos) << Chat.Log;
	EXPECT_LT(Refused, Chat.Log.find(Chat.Ready));
	FBox Typed;
	Typed.Add(12, 642);
	Typed.Add(226, 649);
	const auto DarkIn = [&Typed](const FSlateImage& Image)
	{
		int Count = 0;
		for (int Y = Typed.Top; Y <= Typed.Bottom; ++Y)
		{
			for (int X = Typed.Left; X <= Typed.Right; ++X)
			{
				const FColor Pixel = Image.GetPixel(X, Y);
				Count += Pixel.R + Pixel.G + Pixel.B < 300 ? 1 : 0;
			}
		}
		return Count;
	};
	EXPECT_GE(DarkIn(Chat.Image), 10);
	EXPECT_EQ(DarkIn(Named("hud-talk-list").Image), 0);

	// Talk: each page agrees with its state, the frame's dark ground in its
	// box and none beside it.
	struct FTalkPage
	{
		const char* Stage;
		const char* Says;
	};
	const FTalkPage Pages[] = {
	    {"list", ", stage list, Harbourmaster Edda (npc_harbourmaster), "},
	    {"page", ", stage page, Harbourmaster Edda (npc_harbourmaster), "},
	    {"wares", "rows [quest,wares,goodbye], "},
	    {"choice", "rows [choice,choice,goodbye]"},
	    {"completed", ", stage completed, Halla Tideward (npc_harbourmaster), "},
	    {"two", "rows [quest,quest,wares,goodbye]"},
	};
	FBox CounterFoot;
	CounterFoot.Add(995, 195);
	CounterFoot.Add(1240, 215);
	for (const FTalkPage& Page : Pages)
	{
		SCOPED_TRACE(Page.Stage);
		const FHudStage& Each = Named(std::string("hud-talk-") + Page.Stage);
		const std::string Said = LineAt(Each.Log, Each.Ready);
		EXPECT_TRUE(Said.ends_with(" -- agrees with its state")) << Said;
		EXPECT_NE(Said.find(Page.Says), std::string::npos) << Said;
		EXPECT_NE(Said.find(std::string(Page.Stage) == "wares" ? "counter beside it open"
		                                                       : "counter beside it closed"),
		          std::string::npos)
		    << Said;
		EXPECT_GT(CountNear(Each.Image, Ground, Frame, 0, 4), FrameArea / 2);
		EXPECT_EQ(CountNear(Each.Image, Ground, Beside, 0, 4), 0);
		// The counter's ground under its shelves, at the top right.
		const int Counter = CountNear(Each.Image, Ground, CounterFoot, 0, 4);
		if (std::string(Page.Stage) == "wares")
		{
			EXPECT_GT(Counter, CounterFoot.Width() * CounterFoot.Height() / 2);
		}
		else
		{
			EXPECT_EQ(Counter, 0);
		}
	}
	EXPECT_NE(Named("hud-talk-two").Log.find(", and the harbourmaster is given the deer quest too, a STUB"),
	          std::string::npos);

	// Farewell: the frame closed and the band reads her farewell in the
	// band's box (1000 x 40 units from 60 below the middle); a card kept open.
	const FHudStage& Farewell = Named("hud-farewell");
	EXPECT_TRUE(LineAt(Farewell.Log, Farewell.Ready)
	                .ends_with("Harbourmaster Edda (npc_harbourmaster) on the front-end map, card closed, "
	                           "farewell 'Mind the tide.', band reads 'Harbourmaster Edda: Mind the tide.'"))
	    << Farewell.Log;
	EXPECT_LT(CountNear(Farewell.Image, Ground, Frame, 0, 4), FrameArea / 10);
	FBox BandBox;
	BandBox.Add(407, 388);
	BandBox.Add(873, 407);
	EXPECT_FALSE(TextsIn(Farewell.Image, Dealt, BandBox).empty());
	const FHudStage& Card = Named("hud-card");
	EXPECT_TRUE(
	    LineAt(Card.Log, Card.Ready)
	        .ends_with("Tracker Oskel (npc_tracker) on the front-end map, card open, farewell '', band "
	                   "reads ''"))
	    << Card.Log;
	EXPECT_GT(CountNear(Card.Image, Ground, Frame, 0, 4), FrameArea / 2);

	// The map panel, the tracker's stub with the zone title held, and the
	// refusals of an unknown state and panel over the base stubs.
	EXPECT_NE(Named("hud-map").Log.find(": map screen ready for "), std::string::npos);
	const std::string Tracker = LineAt(Named("hud-tracker").Log, Named("hud-tracker").Ready);
	EXPECT_NE(Tracker.find("tracker [Too Many Deer"), std::string::npos) << Tracker;
	EXPECT_NE(Tracker.find("zone title 'Reedhaven' 'Levels 1-15' from "), std::string::npos) << Tracker;
	const FHudStage& Unknown = Named("hud-unknown");
	EXPECT_NE(Unknown.Log.find(": -VandrelHudPreview=dance names no state. Try chat-open, errors, bottom "),
	          std::string::npos)
	    << Unknown.Log;
	EXPECT_NE(
	    Unknown.Log.find(": -VandrelHudPanel=Bag names no panel the preview opens. Try Map or Journal."),
	    std::string::npos)
	    << Unknown.Log;
	EXPECT_EQ(Unknown.Log.find(" preview ready"), std::string::npos) << Unknown.Log;

	// The Warden's pane: each step staged before its ready line; the map's
	// overlap closes the pane, every other step leaves it open.
	for (const char* Step : PaneSteps)
	{
		SCOPED_TRACE(Step);
		const FHudStage& Pane = Named(std::string("hud-pane-") + Step);
		const std::string Switch = std::string("warden1:") + Step;
		const size_t Staged = Pane.Log.find("character pane preview: staged " + Switch + " at frame ");
		ASSERT_NE(Staged, std::string::npos) << Pane.Log;
		const std::string Ready = LineAt(Pane.Log, Pane.Ready);
		EXPECT_LT(Staged, Pane.Log.find(Ready));
		EXPECT_NE(Ready.find("0 texture(s) preparing: -VandrelHudPane=" + Switch + ", content version "),
		          std::string::npos)
		    << Ready;
		EXPECT_TRUE(Ready.ends_with(std::string(Step) == "map" ? ", pane closed" : ", pane open")) << Ready;
	}

	// Gathered: the prompt and the band's loot line stand where the HUD's
	// layout puts them. At 1280 x 720 and the player's interface scale (0.7) a
	// layout unit is 0.467 pixels: the band (HudStatusStack, 1000 x 40 units
	// from 60 below the middle, its line centred) spans x 407..873, y 388..407;
	// the prompt (400 x 32 units from 120 below the middle) x 547..733, y
	// 416..431.
	const std::string Ready = "gather preview ready (gathered) after ";
	const std::string Pictured = PictureWritten(Gathered);
	ASSERT_NO_FATAL_FAILURE(StopOnceLogged(Gathering, Pictured));
	Services.Signal(SIGTERM);
	EXPECT_EQ(Services.WaitForExit(), 0) << Services.Output();
	const std::string GatherLog = Gathering.Log();
	const size_t ReadyAt = GatherLog.find(Ready);
	ASSERT_NE(ReadyAt, std::string::npos) << GatherLog;
	EXPECT_NE(GatherLog.find(": the bed is 0 uu away, prompt 'E  Gather Reed fibre', band 'You receive loot: "
	                         "[Reed fibre]x2.'; the world is paused",
	                         ReadyAt),
	          std::string::npos)
	    << GatherLog;
	EXPECT_LT(ReadyAt, GatherLog.find(Pictured)) << "the picture is of the ready scene";
	FSlateImage GatherPicture;
	ASSERT_TRUE(FImageUtils::LoadImageFile(FString(Gathered.string().c_str()), GatherPicture));
	FBox Band;
	Band.Add(407, 388);
	Band.Add(873, 407);
	FBox Prompt;
	Prompt.Add(547, 416);
	Prompt.Add(733, 431);
	const std::vector<FBox> BandText = TextsIn(GatherPicture, Dealt, Band);
	const std::vector<FBox> PromptText = TextsIn(GatherPicture, Dealt, Prompt);
	ASSERT_FALSE(BandText.empty());
	ASSERT_FALSE(PromptText.empty());
	EXPECT_NEAR((BandText.front().Left + BandText.back().Right) / 2, 640, 6) << "the band's line is centred";
	EXPECT_GT(BandText.back().Right - BandText.front().Left,
	          PromptText.back().Right - PromptText.front().Left);
	// Two lines, each in its own box: nothing of the ink between them or
	// beside the prompt's box on its rows.
	FBox Between;
	Between.Add(407, 410);
	Between.Add(873, 414);
	EXPECT_EQ(CountNear(GatherPicture, Dealt, Between, 0), 0);
	FBox LeftOfPrompt;
	LeftOfPrompt.Add(400, 416);
	LeftOfPrompt.Add(544, 431);
	FBox RightOfPrompt;
	RightOfPrompt.Add(736, 416);
	RightOfPrompt.Add(880, 431);
	EXPECT_EQ(CountNear(GatherPicture, Dealt, LeftOfPrompt, 0), 0);
	EXPECT_EQ(CountNear(GatherPicture, Dealt, RightOfPrompt, 0), 0);

	if (!HasFailure())
	{
		fs::remove_all(Gather);
		fs::remove_all(Wake);
		for (FHudStage& Stage : HudStages)
		{
			fs::remove_all(Stage.Game);
		}
		for (FHudStage& Stage : More)
		{
			fs::remove_all(Stage.Game);
		}
		for (FStage& Stage : Stages)
		{
			fs::remove_all(Stage.Game);
		}
	}
}
