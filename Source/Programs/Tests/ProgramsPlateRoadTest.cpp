// A creature's plate on the live zone, every program a process of its own:
// the local back-end on its seed and a copy of its bundle that stands one
// Mire Wolf of level 7 at Dezazar's den and keeps it standing there, the zone
// server on Dezazar against it, and the development client in a window under
// a virtual display, brought in on the card and by PLAY beside the wolf. The
// window shows the plate above the wolf: its name and level in the name's
// box, its bar full, then at the fraction the first blow left; a left click
// on the plate selects the wolf, one on open ground clears the selection, a
// right click on the plate selects it and swings at once, and once the swing
// key has killed it the plate is collapsed and the window shows the world
// where it stood. A Shift right click on the body opens it with its
// take-everything armed, and the window takes every row unseen.
//
// One start of the three programs serves every check: each start costs
// seconds in every run of the suite.

#include "Fonts/FontMeasure.h"
#include "Fonts/SlateFontInfo.h"
#include "ProgramRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace VandrelProgramTests;
using VandrelProgramDesktop::FFillBox;
using VandrelProgramDesktop::FWindowPicture;

std::string TestName()
{
	return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The road's own seed: Ysolde wears a reed bow, 9 a blow.
std::string SeedWithABow(const FRoad& Road)
{
	const fs::path Seed = Road.Folder() / "seed.json";
	std::string Text = SeedTextWithAReedBow();
	if (Text.empty())
	{
		return std::string();
	}
	std::ofstream(Seed, std::ios::trunc) << Text;
	return Seed.string();
}

// The road's own copy of the back-end's content: the den's wolf is a "Mire
// Wolf" of level 7 that stands where it was stood (it neither hunts nor
// bites, so the window's pictures hold still), and the marsh loot table never
// draws nothing, so its body always has rows to take.
std::string ContentWithTheWolf(const FRoad& Road)
{
	return CopyContentWithEdits(
	    Road, {{"{\"id\": \"myrvarg\", \"name\": \"Mire wolf\", \"species_id\": \"wolf\", \"level_min\": 2, "
	            "\"level_max\": 4,",
	            "{\"id\": \"myrvarg\", \"name\": \"Mire Wolf\", \"species_id\": \"wolf\", \"level_min\": 7, "
	            "\"level_max\": 7,"},
	           {"\"ai_profile\": \"pack_hunter\"", "\"ai_profile\": \"stand\""},
	           {"\"name\": \"Marsh common\", \"nothing_weight\": 20,",
	            "\"name\": \"Marsh common\", \"nothing_weight\": 0,"}});
}

bool Near(uint32_t Pixel, uint32_t Colour, int Tolerance)
{
	return std::abs(FWindowPicture::Red(Pixel) - FWindowPicture::Red(Colour)) <= Tolerance &&
	       std::abs(FWindowPicture::Green(Pixel) - FWindowPicture::Green(Colour)) <= Tolerance &&
	       std::abs(FWindowPicture::Blue(Pixel) - FWindowPicture::Blue(Colour)) <= Tolerance;
}

// The plate's inks (its Blueprint's): the bar's fill, the name's, the gold mark's.
constexpr uint32_t BarFill = 0xB01A1A;
constexpr uint32_t NameInk = 0xE8E6E1;
constexpr uint32_t GoldMark = 0xF2C230;

// The pixels of Colour inside a box of the window, and the box they fill.
struct FInk
{
	int Count = 0;
	FFillBox Box{1 << 30, 1 << 30, -1, -1};
	void Add(int X, int Y)
	{
		++Count;
		Box.Left = std::min(Box.Left, X);
		Box.Right = std::max(Box.Right, X);
		Box.Top = std::min(Box.Top, Y);
		Box.Bottom = std::max(Box.Bottom, Y);
	}
};
FInk InkIn(const FWindowPicture& Shown, uint32_t Colour, int Tolerance, const FFillBox& Where)
{
	FInk Ink;
	for (int Y = std::max(Where.Top, 0); Y <= std::min(Where.Bottom, Shown.Height - 1); ++Y)
	{
		for (int X = std::max(Where.Left, 0); X <= std::min(Where.Right, Shown.Width - 1); ++X)
		{
			if (Near(Shown.At(X, Y), Colour, Tolerance))
			{
				Ink.Add(X, Y);
			}
		}
	}
	return Ink;
}

// The pixels of a small text in Colour over a plain ground inside a box: the
// strokes of a text this small cover most of their pixels only in part, so
// a pixel counts when it is Colour laid at a third or more over the ground
// (the box's top left pixel).
FInk TextIn(const FWindowPicture& Shown, uint32_t Colour, const FFillBox& Where)
{
	FInk Ink;
	const uint32_t Ground = Shown.At(std::max(Where.Left, 0), std::max(Where.Top, 0));
	const auto Channel = [](uint32_t Pixel, int Shift) { return static_cast<int>((Pixel >> Shift) & 0xFF); };
	for (int Y = std::max(Where.Top, 0); Y <= std::min(Where.Bottom, Shown.Height - 1); ++Y)
	{
		for (int X = std::max(Where.Left, 0); X <= std::min(Where.Right, Shown.Width - 1); ++X)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			const double Cover = static_cast<double>(Channel(Pixel, 16) - Channel(Ground, 16)) /
			                     static_cast<double>(Channel(Colour, 16) - Channel(Ground, 16));
			bool bInk = Cover >= 0.33 && Cover <= 1.05;
			for (const int Shift : {8, 0})
			{
				const double Mixed = Cover * Channel(Colour, Shift) + (1.0 - Cover) * Channel(Ground, Shift);
				bInk = bInk && std::abs(Channel(Pixel, Shift) - Mixed) <= 12.0;
			}
			if (bInk)
			{
				Ink.Add(X, Y);
			}
		}
	}
	return Ink;
}

// The plate's bar at full health: the rows of the window's middle (away from
// the display's corners and its bottom column) that hold the longest run of
// the bar's fill, each run of them as wide as the widest within a column.
std::optional<FFillBox> FullBar(const FWindowPicture& Shown, int MinWide)
{
	struct FRun
	{
		int Left = 0;
		int Right = -1;
	};
	std::vector<FRun> Rows(static_cast<size_t>(Shown.Height));
	int Widest = 0;
	for (int Y = 0; Y < Shown.Height * 3 / 4; ++Y)
	{
		for (int X = Shown.Width / 5; X < Shown.Width * 4 / 5;)
		{
			if (!Near(Shown.At(X, Y), BarFill, 10))
			{
				++X;
				continue;
			}
			const int Left = X;
			while (X < Shown.Width * 4 / 5 && Near(Shown.At(X, Y), BarFill, 10))
			{
				++X;
			}
			if (X - Left > Rows[static_cast<size_t>(Y)].Right - Rows[static_cast<size_t>(Y)].Left + 1)
			{
				Rows[static_cast<size_t>(Y)] = FRun{Left, X - 1};
			}
		}
		Widest = std::max(Widest, Rows[static_cast<size_t>(Y)].Right - Rows[static_cast<size_t>(Y)].Left + 1);
	}
	if (Widest < MinWide)
	{
		return std::nullopt;
	}
	FFillBox Bar{Shown.Width, Shown.Height, -1, -1};
	for (int Y = 0; Y < Shown.Height; ++Y)
	{
		const FRun& Row = Rows[static_cast<size_t>(Y)];
		if (Row.Right - Row.Left + 1 >= Widest - 1)
		{
			Bar.Left = std::min(Bar.Left, Row.Left);
			Bar.Right = std::max(Bar.Right, Row.Right);
			Bar.Top = std::min(Bar.Top, Y);
			Bar.Bottom = std::max(Bar.Bottom, Y);
		}
	}
	return Bar;
}

// How much of the bar the fill covers, read from its middle row once that
// row is the fill from the bar's left and then dark ground to its right (a
// blow's number rising over the bar splits the row otherwise); nothing
// before.
std::optional<double> FilledFraction(const FWindowPicture& Shown, const FFillBox& Bar)
{
	const int Row = Bar.CentreY();
	int X = Bar.Left;
	while (X <= Bar.Right && Near(Shown.At(X, Row), BarFill, 10))
	{
		++X;
	}
	const int FillEnd = X;
	for (int Ground = FillEnd + 2; Ground <= Bar.Right; ++Ground)
	{
		const uint32_t Pixel = Shown.At(Ground, Row);
		if (std::max(
		        {FWindowPicture::Red(Pixel), FWindowPicture::Green(Pixel), FWindowPicture::Blue(Pixel)}) > 70)
		{
			return std::nullopt;
		}
	}
	return static_cast<double>(FillEnd - Bar.Left) / static_cast<double>(Bar.Right - Bar.Left + 1);
}

// Reads the window until Holds says yes of it, by the deadline.
bool WaitForPicture(const FRoad& Road, const std::function<bool(const FWindowPicture&)>& Holds,
                    FWindowPicture& Out)
{
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		if (Road.ReadClientWindow(Out) && Holds(Out))
		{
			return true;
		}
		std::this_thread::sleep_for(30ms);
	}
	return false;
}

// The creatures' hide (their material's "Color", linear), shaded by the
// world view's light: a pixel shows it when all three channels are the hide
// times one light.
bool ShowsHide(uint32_t Pixel)
{
	const double Hide[3] = {0.305, 0.155, 0.061};
	const auto Linear = [](int Byte)
	{
		const double Encoded = Byte / 255.0;
		return Encoded <= 0.04045 ? Encoded / 12.92 : std::pow((Encoded + 0.055) / 1.055, 2.4);
	};
	const auto Encode = [](double Value)
	{
		const double Clamped = std::clamp(Value, 0.0, 1.0);
		const double Encoded =
		    Clamped <= 0.0031308 ? Clamped * 12.92 : 1.055 * std::pow(Clamped, 1.0 / 2.4) - 0.055;
		return static_cast<int>(std::lround(Encoded * 255.0));
	};
	const int Got[3] = {FWindowPicture::Red(Pixel), FWindowPicture::Green(Pixel),
	                    FWindowPicture::Blue(Pixel)};
	const double Light = Linear(Got[0]) / Hide[0];
	if (!(Light >= 0.3 && Light <= 1.01))
	{
		return false;
	}
	for (int Channel = 0; Channel < 3; ++Channel)
	{
		if (std::abs(Got[Channel] - Encode(Hide[Channel] * Light)) > 3)
		{
			return false;
		}
	}
	return true;
}
int HideIn(const FWindowPicture& Shown, const FFillBox& Where)
{
	int Count = 0;
	for (int Y = std::max(Where.Top, 0); Y <= std::min(Where.Bottom, Shown.Height - 1); ++Y)
	{
		for (int X = std::max(Where.Left, 0); X <= std::min(Where.Right, Shown.Width - 1); ++X)
		{
			Count += ShowsHide(Shown.At(X, Y)) ? 1 : 0;
		}
	}
	return Count;
}

// The interface lays out at the window's shorter side over 1080 times the
// player's scale (units to pixels); the scale is in the settings' line.
double PixelsPerUnit(const std::string& Log, const FWindowPicture& Shown)
{
	const std::string Mark = "settings applied: master volume ";
	const size_t Line = Log.find(Mark);
	const size_t At = Line == std::string::npos ? Line : Log.find(", UI scale ", Line);
	return At == std::string::npos
	           ? 0.0
	           : std::stod(Log.substr(At + 11)) * std::min(Shown.Width, Shown.Height) / 1080.0;
}

// How wide the plate's name line is drawn, in units: its Blueprint's 12-point
// face, measured as the interface measures it.
double NameUnits(const std::string& Text)
{
	FSlateFontInfo Font;
	Font.Size = 12.0f;
	return FSlateFontMeasure::Create()->Measure(FString(Text.c_str()), Font).X;
}
} // namespace

// Ysolde with a reed bow beside the den's wolf: its plate over it, clicks on
// the plate and the ground, blows until it falls, and its body opened by a
// Shift right click.
TEST(ProgramsPlateRoadTest, TheWolfsPlateReadsItsNameLevelAndBarAndIsCollapsedOnceItFalls)
{
	FRoad Road(TestName());
	const std::string Seed = SeedWithABow(Road);
	ASSERT_FALSE(Seed.empty()) << "the seed wears nothing";
	const std::string Content = ContentWithTheWolf(Road);
	ASSERT_FALSE(Content.empty()) << "the bundle has no wolf or no marsh loot table as the road knows them";
	ASSERT_TRUE(Road.StartBackend({"--seed-file", Seed, "--content", Content})) << Road.Why();
	ASSERT_TRUE(Road.StartZone()) << Road.Why();
	// The zone stands its wolf at the den, a little off its point each start:
	// Ysolde is to stand 200 units before it on X and 130 on Y, facing +X as
	// a pawn arrives, so that it stands within her reach and her camera sees
	// it and its plate beside her.
	const std::string Stood = "zone dezazar: stood up myrvarg (level ";
	ASSERT_TRUE(Road.Zone().WaitForLog(Stood)) << Road.Zone().Log();
	const std::string StoodLine = LastLineWith(Road.Zone().Log(), Stood);
	EXPECT_NE(StoodLine.find(Stood + "7) at "), std::string::npos) << StoodLine;
	std::smatch Where;
	ASSERT_TRUE(std::regex_search(
	    StoodLine, Where, std::regex(R"(\) at X=(-?[0-9.]+) Y=(-?[0-9.]+) Z=(-?[0-9.]+) from spawn point)")))
	    << StoodLine;
	ASSERT_EQ(Road.PostDeparture(FRoad::SeededCharacterId, std::stod(Where[1]) - 200.0,
	                             std::stod(Where[2]) - 130.0, std::stod(Where[3])),
	          204)
	    << Road.Backend().Output();

	// A press let go within 5 s is still a click here: the client measures a
	// press from the frame that read it to the frame that read its release,
	// and a frame of a client slowed by a sanitizer on a busy machine may last
	// longer than a player's 0.5 s.
	Road.ConfigureClient("[/Script/VandrelUI.VandrelWorldClick]\nRightClickMaxSeconds=5.0\n");
	ASSERT_TRUE(Road.StartClient()) << Road.Why();
	ASSERT_TRUE(Road.SignIn()) << Road.Why();
	ASSERT_TRUE(Road.PressPlay()) << Road.Why();
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Ysolde")) << Road.Zone().Log() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": hud ready for ")) << Road.Card().Why() << Road.Client().Log();
	EXPECT_NE(Road.Zone().Log().find(" resumed at "), std::string::npos) << Road.Zone().Log();

	// ---- The plate: name and level over the full bar, above the wolf ----
	// The client hangs it as the wolf arrives, with what the zone replicated.
	ASSERT_TRUE(Road.Card().WaitForLine(" (Mire Wolf), 1 plate(s) now"))
	    << Road.Card().Why() << Road.Client().Log();
	{
		const std::string Hung = LastLineWith(Road.Client().Log(), "creature plates: plate hung over ");
		EXPECT_NE(Hung.find("creature plates: plate hung over VandrelCreature_"), std::string::npos) << Hung;
		const std::string Following = LastLineWith(Road.Client().Log(), " (Mire Wolf, level ");
		EXPECT_NE(Following.find(" (Mire Wolf, level 7, fraction 1.00)"), std::string::npos) << Following;
	}
	FWindowPicture Shown;
	ASSERT_TRUE(Road.ReadClientWindow(Shown));
	const double Scale = PixelsPerUnit(Road.Client().Log(), Shown);
	ASSERT_GT(Scale, 0.0) << Road.Client().Log();
	// The plate's frame is 160 units wide; its bar fills the frame's width.
	const int BarWide = static_cast<int>(std::lround(160.0 * Scale));
	std::optional<FFillBox> Found;
	const bool bPlated = WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Picture)
	    {
		    Found = FullBar(Picture, BarWide - 3);
		    return Found.has_value();
	    },
	    Shown);
	Road.KeepPicture(Shown, "plate");
	ASSERT_TRUE(bPlated) << "the window never showed a full bar " << BarWide << " pixels wide";
	const FFillBox Bar = *Found;
	EXPECT_NEAR(Bar.Right - Bar.Left + 1, BarWide, 3);
	EXPECT_NEAR(Bar.Bottom - Bar.Top + 1, 12.0 * Scale, 2.0) << "the bar's 12 units";
	// The name line stands over the bar from its left edge, as wide as "Mire
	// Wolf 7" in the plate's face (a name without its level, or another text,
	// is narrower or wider).
	const FFillBox NameBox{Bar.Left - 4, Bar.Top - static_cast<int>(std::lround(26.0 * Scale)), Bar.Right + 4,
	                       Bar.Top - 1};
	const FInk Name = TextIn(Shown, NameInk, NameBox);
	ASSERT_GE(Name.Count, 20) << "no name over the bar";
	EXPECT_NEAR(Name.Box.Left, Bar.Left, 3) << "the name starts at the plate's left";
	const double Wide = Name.Box.Right - Name.Box.Left + 1;
	EXPECT_NEAR(Wide, NameUnits("Mire Wolf 7") * Scale, 4.0);
	EXPECT_GT(Wide, NameUnits("Mire Wolf") * Scale + 4.0) << "the level is drawn after the name";
	// No quest mark over a creature: no gold above the name.
	EXPECT_EQ(InkIn(Shown, GoldMark, 28,
	                FFillBox{Bar.Left - 8, Bar.Top - static_cast<int>(std::lround(70.0 * Scale)),
	                         Bar.Right + 8, Name.Box.Top - 1})
	              .Count,
	          0);
	// The wolf itself under its plate: its hide below the bar, none of it in
	// the plate's boxes.
	const FFillBox UnderBar{Bar.Left, Bar.Bottom + 1, Bar.Right,
	                        Bar.Bottom + static_cast<int>(360.0 * Scale)};
	EXPECT_GT(HideIn(Shown, UnderBar), 100) << "the wolf does not stand under the plate";
	EXPECT_EQ(HideIn(Shown, Bar), 0);

	// ---- Clicks on the plate and on open ground ----
	const std::string LeftClick = "world click: left at (";
	ASSERT_TRUE(Road.MovePointer(Bar.CentreX(), Bar.CentreY()));
	ASSERT_TRUE(Road.Click(1));
	ASSERT_TRUE(Road.Card().WaitForLine(LeftClick)) << Road.Card().Why() << Road.Client().Log();
	{
		const std::string Line = LastLineWith(Road.Client().Log(), LeftClick);
		EXPECT_NE(Line.find(" px on a living creature (VandrelCreature_"), std::string::npos) << Line;
		EXPECT_NE(Line.find(" -> select"), std::string::npos) << Line;
	}
	ASSERT_TRUE(Road.Card().WaitForLine(": selected ")) << Road.Card().Why() << Road.Client().Log();
	EXPECT_NE(LastLineWith(Road.Client().Log(), ": selected ").find(" (Mire Wolf) by a click"),
	          std::string::npos)
	    << Road.Client().Log();
	// Open ground on the window's left, below the horizon: the shipped
	// controller keeps its selection when a click meets nothing.
	ASSERT_TRUE(Road.MovePointer(Shown.Width / 6, Shown.Height * 3 / 5));
	ASSERT_TRUE(Road.Click(1));
	ASSERT_TRUE(Road.Card().WaitForLine(LeftClick, 2)) << Road.Card().Why() << Road.Client().Log();
	{
		const std::string Line = LastLineWith(Road.Client().Log(), LeftClick);
		EXPECT_NE(Line.find(" px on nothing (None) of "), std::string::npos) << Line;
		EXPECT_NE(Line.find(" -> keep"), std::string::npos) << Line;
	}

	// ---- A right click on the plate: selected and swung at once ----
	const auto Answers = [&Road]
	{
		const std::string Log = Road.Client().Log();
		std::vector<std::string> Lines;
		const std::regex Answer(R"(VandrelPlayerController_[0-9]+: swing [0-9]+ .*)");
		for (auto It = std::sregex_iterator(Log.begin(), Log.end(), Answer); It != std::sregex_iterator();
		     ++It)
		{
			Lines.push_back(It->str());
		}
		return Lines;
	};
	const auto NextAnswer = [&Road, &Answers](size_t Before)
	{
		std::vector<std::string> Now;
		for (const auto End = std::chrono::steady_clock::now() + Deadline;
		     (Now = Answers()).size() <= Before && std::chrono::steady_clock::now() < End;)
		{
			std::this_thread::sleep_for(20ms);
		}
		return Now.size() > Before ? Now[Before] : std::string();
	};
	const std::string RightClick = "world click at (";
	ASSERT_TRUE(Road.MovePointer(Bar.CentreX(), Bar.CentreY()));
	const size_t Swung = Answers().size();
	ASSERT_TRUE(Road.Click(3));
	ASSERT_TRUE(Road.Card().WaitForLine(RightClick)) << Road.Card().Why() << Road.Client().Log();
	EXPECT_NE(
	    LastLineWith(Road.Client().Log(), RightClick).find(" px on a living creature (VandrelCreature_"),
	    std::string::npos)
	    << Road.Client().Log();
	const std::string First = NextAnswer(Swung);
	ASSERT_NE(First.find(" hit Mire Wolf (level 7)"), std::string::npos) << First << Road.Client().Log();
	const size_t For = First.find(" for ");
	ASSERT_NE(For, std::string::npos) << First;
	const double Dealt = std::stod(First.substr(For + 5));
	EXPECT_NEAR(Dealt, 9.0, 1e-6) << First;

	// The bar at the fraction the blow left of the wolf's 60.
	std::optional<double> Fraction;
	EXPECT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Picture)
	    {
		    Fraction = FilledFraction(Picture, Bar);
		    return Fraction && *Fraction < 0.98;
	    },
	    Shown))
	    << "the bar never drew less than full";
	Road.KeepPicture(Shown, "plate-hit");
	ASSERT_TRUE(Fraction.has_value());
	EXPECT_NEAR(*Fraction, 1.0 - Dealt / 60.0, 0.03);
	// The rest of the bar is its ground, and the name still stands over it.
	const uint32_t Ground = Shown.At(Bar.Right - 3, Bar.CentreY());
	EXPECT_LT(FWindowPicture::Red(Ground), 70) << "a dark ground where the fill went";
	EXPECT_GE(TextIn(Shown, NameInk, NameBox).Count, 20);

	// ---- The swing key until it falls: the plate is collapsed ----
	// A press before the swing interval has passed is refused and pressed again.
	std::string Answer = First;
	for (int Blow = 2; Blow <= 12 && Answer.find(" killed Mire Wolf (level 7)") == std::string::npos; ++Blow)
	{
		Answer = std::string();
		for (int Press = 0;
		     Press < 60 && (Answer.empty() || Answer.find(" refused: too_soon -- ") != std::string::npos);
		     ++Press)
		{
			const size_t Before = Answers().size();
			ASSERT_TRUE(Road.PressKey("f"));
			Answer = NextAnswer(Before);
			ASSERT_FALSE(Answer.empty()) << Road.Client().Log();
		}
		ASSERT_TRUE(Answer.find(" hit Mire Wolf (level 7)") != std::string::npos ||
		            Answer.find(" killed Mire Wolf (level 7)") != std::string::npos)
		    << Answer;
	}
	ASSERT_NE(Answer.find(" killed Mire Wolf (level 7)"), std::string::npos) << Road.Client().Log();
	// Neither the bar (fill or ground) nor the name is drawn where the plate
	// stood, once the blow's number has risen past it.
	const bool bCollapsed = WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Picture)
	    {
		    return InkIn(Picture, BarFill, 10, Bar).Count == 0 && InkIn(Picture, Ground, 4, Bar).Count < 3 &&
		           TextIn(Picture, NameInk, NameBox).Count == 0;
	    },
	    Shown);
	Road.KeepPicture(Shown, "plate-dead");
	EXPECT_TRUE(bCollapsed) << "the plate was still drawn after the kill";

	// ---- A Shift right click on the body: opened and taken unseen ----
	ASSERT_TRUE(Road.Zone().WaitForLog(") is roll ", 2)) << Road.Zone().Log();
	std::optional<FFillBox> Body;
	{
		// The fallen wolf's hide under where its plate stood.
		const FFillBox Around{Bar.Left - static_cast<int>(120.0 * Scale), Bar.Bottom,
		                      Bar.Right + static_cast<int>(120.0 * Scale),
		                      Bar.Bottom + static_cast<int>(560.0 * Scale)};
		FInk Hide;
		for (int Y = std::max(Around.Top, 0); Y <= std::min(Around.Bottom, Shown.Height - 1); ++Y)
		{
			for (int X = std::max(Around.Left, 0); X <= std::min(Around.Right, Shown.Width - 1); ++X)
			{
				if (ShowsHide(Shown.At(X, Y)))
				{
					++Hide.Count;
					Hide.Box.Left = std::min(Hide.Box.Left, X);
					Hide.Box.Right = std::max(Hide.Box.Right, X);
					Hide.Box.Top = std::min(Hide.Box.Top, Y);
					Hide.Box.Bottom = std::max(Hide.Box.Bottom, Y);
				}
			}
		}
		ASSERT_GT(Hide.Count, 100) << "no body under where the plate stood";
		Body = Hide.Box;
	}
	// The client reads Shift as held in the frame that reads the click: the
	// click goes once the game's input has Shift, and Shift is let go once
	// the click was taken.
	ASSERT_TRUE(Road.MovePointer(Body->CentreX(), Body->CentreY()));
	ASSERT_TRUE(Road.HoldKey("shift", "LeftShift")) << Road.Why();
	const bool bClicked = Road.Click(3);
	const bool bTaken = bClicked && Road.Card().WaitForLine(RightClick, 2);
	ASSERT_TRUE(Road.Tool({"keyup", "shift"}));
	ASSERT_TRUE(bClicked);
	ASSERT_TRUE(bTaken) << Road.Card().Why() << Road.Client().Log();
	{
		const std::string Line = LastLineWith(Road.Client().Log(), RightClick);
		EXPECT_NE(Line.find(" px on a body (VandrelCreature_"), std::string::npos) << Line;
		EXPECT_NE(Line.find(", Shift held"), std::string::npos) << Line;
	}
	ASSERT_TRUE(Road.Card().WaitForLine("loot window opened for "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_NE(LastLineWith(Road.Client().Log(), "loot window opened for ")
	              .find(", Shift: taking everything unseen"),
	          std::string::npos)
	    << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" off the corpse of myrvarg ", 2)) << Road.Zone().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(" closes itself: everything is taken"))
	    << Road.Card().Why() << Road.Client().Log();
}
