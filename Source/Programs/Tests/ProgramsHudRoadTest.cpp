// The display on the live zone, every program a process of its own: the local
// back-end on its seed, the zone server against it, and the development client
// in a window under a virtual display, brought in on the card and by PLAY. The
// panel-key listener opens the HUD when the zone's controller arrives, and keys
// typed into the window reach it as a player's would: Escape opens the pause
// panel over the HUD, Enter gives the chat box the keyboard and Escape there
// gives it back without a pause panel; at a reed bed the gather prompt names
// what it yields, the interact key gathers it and a swing with nothing in hand
// is refused in the errors frame beside another character's line in the chat
// log; beside the harbourmaster, clicks on the conversation frame's rows and
// buttons, the tracker and the journal take her counter and her quest and find
// it on the map, a quest untracked stays so for her alone across a restart and
// a sign-out to the roster, Escape closes the frame and gives the game its keys
// back, and a line another player types shows live in her chat log, each
// checked by the client's log lines, the zone's, the back-end's and the
// window's pixels.

#include "ProgramRoad.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace VandrelProgramTests;
using VandrelProgramDesktop::FCardDriver;
using VandrelProgramDesktop::FFillBox;
using VandrelProgramDesktop::FWindowPicture;

std::string TestName()
{
	return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Reads the window until Shows finds what it looks for in it, by the deadline.
bool WaitForPicture(const FRoad& Road, const std::function<bool(const FWindowPicture&)>& Shows,
                    FWindowPicture& Out)
{
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		if (Road.ReadClientWindow(Out) && Shows(Out))
		{
			return true;
		}
		std::this_thread::sleep_for(50ms);
	}
	return false;
}

// Joins through the card and PLAY; done when the listener has opened the HUD
// on the zone's controller. BeforeTheClient, when given, runs once the zone
// is ready and before the client starts.
void JoinWithTheHud(FRoad& Road, const std::vector<std::string>& BackendSwitches = {},
                    const std::function<bool(FRoad&)>& BeforeTheClient = nullptr)
{
	ASSERT_TRUE(Road.StartBackend(BackendSwitches)) << Road.Why();
	ASSERT_TRUE(Road.StartZone()) << Road.Why();
	if (BeforeTheClient)
	{
		ASSERT_TRUE(BeforeTheClient(Road)) << Road.Zone().Log() << Road.Backend().Output();
	}
	ASSERT_TRUE(Road.StartClient()) << Road.Why();
	ASSERT_TRUE(Road.SignIn()) << Road.Why();
	ASSERT_TRUE(Road.PressPlay()) << Road.Why();
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Ysolde")) << Road.Zone().Log() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": hud ready for ")) << Road.Card().Why() << Road.Client().Log();
}

// The health bar of the HUD's own frame, in the window's top left quarter: a
// red fill, dimmed under the pause panel's scrim but red still.
std::optional<FFillBox> HealthBar(const FWindowPicture& Shown)
{
	FFillBox Box{Shown.Width, Shown.Height, -1, -1};
	for (int Y = 0; Y < Shown.Height / 4; ++Y)
	{
		int Run = 0;
		for (int X = 0; X < Shown.Width / 4; ++X)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			const int Red = FWindowPicture::Red(Pixel);
			const bool bRed =
			    Red > 60 && Red > 3 * FWindowPicture::Green(Pixel) && Red > 3 * FWindowPicture::Blue(Pixel);
			Run = bRed ? Run + 1 : 0;
			if (Run > 80)
			{
				Box.Left = std::min(Box.Left, X - Run + 1);
				Box.Right = std::max(Box.Right, X);
				Box.Top = std::min(Box.Top, Y);
				Box.Bottom = std::max(Box.Bottom, Y);
			}
		}
	}
	return Box.Right >= Box.Left ? std::optional<FFillBox>(Box) : std::nullopt;
}

// The pause panel's card: its near-black fill (linear 0.003, 0.0044, 0.0086 at
// 0.95) about the window's middle, looked for in the middle half of the window
// (the HUD's frames in the corners are of a near fill), in whole-window places.
std::optional<FFillBox> PauseCard(const FWindowPicture& Shown)
{
	FWindowPicture Middle;
	Middle.Width = Shown.Width / 2;
	Middle.Height = Shown.Height / 2;
	const int Left = Shown.Width / 4;
	const int Top = Shown.Height / 4;
	for (int Y = 0; Y < Middle.Height; ++Y)
	{
		for (int X = 0; X < Middle.Width; ++X)
		{
			Middle.Pixels.push_back(Shown.At(Left + X, Top + Y));
		}
	}
	std::optional<FFillBox> Box =
	    VandrelProgramDesktop::FindFill(Middle, FCardDriver::Tint(0.003035, 0.004391, 0.008568), 6, 80);
	if (!Box || Box->Left > Middle.Width / 2 || Box->Right < Middle.Width / 2 ||
	    Box->Top > Middle.Height / 2 || Box->Bottom < Middle.Height / 2)
	{
		return std::nullopt;
	}
	Box->Left += Left;
	Box->Right += Left;
	Box->Top += Top;
	Box->Bottom += Top;
	return Box;
}
} // namespace

// ---- The gather prompt and a scripted turn on the live zone: steps of the
// first road below, defined at the end of this file ----
namespace
{
// Maren, the seed's other character, says a line on the zone's chat channel
// at the back-end before anybody joins; the zone relays it as history to the
// next character it seats.
bool MarenSpeaksOnTheZoneChannel(FRoad& Road);
// At the reed bed the seeded character stands beside: the prompt, the press
// and a refused swing, in the window's pictures.
void GatherAndSwingAtTheBed(FRoad& Road);
} // namespace
// ---- end of the gather prompt's and the turn's declarations ----

// Escape with nothing open opens the pause panel, which the window draws over
// the HUD: its card in the middle, the HUD's health bar dimmed under its scrim.
// Escape again closes it. Enter gives the chat box the keyboard, typed words
// and Enter reach the zone as one line, and Escape in the box gives the
// keyboard back and opens no pause panel.
TEST(ProgramsHudRoadTest, KeysTypedIntoTheWindowReachTheHudTheListenerOpenedOnTheZone)
{
	FRoad Road(TestName());
	JoinWithTheHud(Road, {}, MarenSpeaksOnTheZoneChannel);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	const std::string Joined = Road.Client().Log();
	EXPECT_EQ(CountOf(Joined, ": hud ready for "), 1u) << Joined;
	EXPECT_EQ(CountOf(Joined, "(preview: stubbed lines"), 0u) << Joined;
	EXPECT_NE(Joined.find("panel keys: WBP_VandrelHud_C_0 is the listener now"), std::string::npos) << Joined;

	// The HUD drawn, and no card yet.
	FWindowPicture Before;
	ASSERT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return HealthBar(Shown).has_value(); }, Before))
	    << "the window never showed the HUD's health bar";
	EXPECT_FALSE(PauseCard(Before).has_value());
	const FFillBox Bar = *HealthBar(Before);
	const int BarRed = FWindowPicture::Red(Before.At(Bar.CentreX(), Bar.CentreY()));

	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": pause panel ready for "))
	    << Road.Card().Why() << Road.Client().Log();
	const std::string Opened = Road.Client().Log();
	EXPECT_EQ(CountOf(Opened, ": pause asked for by Escape with none open -> outcome "), 1u) << Opened;
	FWindowPicture Paused;
	ASSERT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return PauseCard(Shown).has_value(); }, Paused))
	    << "the window never showed the pause panel's card";
	const FFillBox Card = *PauseCard(Paused);
	EXPECT_GT(Card.Right - Card.Left, 80);
	EXPECT_GT(Card.Bottom - Card.Top, 80);
	// Between the card and the bar, the HUD stands under the scrim.
	const std::optional<FFillBox> Dimmed = HealthBar(Paused);
	ASSERT_TRUE(Dimmed.has_value()) << "the health bar is gone under the pause panel";
	EXPECT_LT(Dimmed->Right, Card.Left);
	const int DimmedRed = FWindowPicture::Red(Paused.At(Bar.CentreX(), Bar.CentreY()));
	EXPECT_LT(DimmedRed, BarRed - 20) << "the scrim does not dim the HUD";
	EXPECT_GT(DimmedRed, 0);

	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": pause panel closed")) << Road.Card().Why() << Road.Client().Log();

	// Chat: once the zone has joined the character to its channel, Enter,
	// words and Enter send one line to the zone.
	ASSERT_TRUE(Road.Zone().WaitForLog("chat: the join of character " +
	                                   std::string(FRoad::SeededCharacterId) + " to channel "))
	    << Road.Zone().Log();
	ASSERT_TRUE(Road.PressKey("Return"));
	ASSERT_TRUE(Road.Card().WaitForLine(": the chat box has the keyboard")) << Road.Card().Why();
	ASSERT_TRUE(VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "type", "--delay", "20", "low tide"},
	                                           Road.DisplayName()));
	ASSERT_TRUE(Road.PressKey("Return"));
	EXPECT_TRUE(Road.Zone().WaitForLog("said a zone line (8 units)"))
	    << Road.Zone().Log() << Road.Client().Log();
	// Escape in the box gives the keyboard back and nothing more.
	ASSERT_TRUE(Road.PressKey("Return"));
	ASSERT_TRUE(Road.Card().WaitForLine(": the chat box has the keyboard", 2)) << Road.Card().Why();
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": the chat box gave the keyboard back")) << Road.Card().Why();
	const std::string Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, ": pause panel ready for "), 1u) << Log;
	EXPECT_EQ(CountOf(Log, ": pause asked for by Escape"), 2u) << Log;
	const std::string ZoneLog = Road.Zone().Log();
	EXPECT_EQ(CountOf(ZoneLog, "said a zone line ("), 1u) << ZoneLog;

	GatherAndSwingAtTheBed(Road);
}

namespace
{
// The player's interface scale, as the client's settings line says it ("UI scale 0.70").
double& UiScale()
{
	static double Scale = 1.0;
	return Scale;
}
bool ReadUiScale(const std::string& Log)
{
	const std::string Mark = "settings applied: master volume ";
	const size_t Line = Log.find(Mark);
	const size_t At = Line == std::string::npos ? Line : Log.find(", UI scale ", Line);
	if (At == std::string::npos)
	{
		return false;
	}
	UiScale() = std::stod(Log.substr(At + 11));
	return UiScale() > 0.0;
}

// The interface lays out at the window's shorter side over 1080 times the
// player's scale (units to pixels).
int Scaled(const FWindowPicture& Shown, double Units)
{
	return static_cast<int>(std::lround(Units * UiScale() * std::min(Shown.Width, Shown.Height) / 1080.0));
}

bool Near(uint32_t Pixel, uint32_t Colour, int Tolerance)
{
	return std::abs(FWindowPicture::Red(Pixel) - FWindowPicture::Red(Colour)) <= Tolerance &&
	       std::abs(FWindowPicture::Green(Pixel) - FWindowPicture::Green(Colour)) <= Tolerance &&
	       std::abs(FWindowPicture::Blue(Pixel) - FWindowPicture::Blue(Colour)) <= Tolerance;
}

// The pixels near Colour in a box of the window (clipped to it), and the box they fill.
struct FInk
{
	int Count = 0;
	FFillBox Box{1 << 30, 1 << 30, -1, -1};
};
FInk InkIn(const FWindowPicture& Shown, uint32_t Colour, int Tolerance, const FFillBox& Where)
{
	FInk Found;
	for (int Y = std::max(Where.Top, 0); Y <= std::min(Where.Bottom, Shown.Height - 1); ++Y)
	{
		for (int X = std::max(Where.Left, 0); X <= std::min(Where.Right, Shown.Width - 1); ++X)
		{
			if (Near(Shown.At(X, Y), Colour, Tolerance))
			{
				++Found.Count;
				Found.Box.Left = std::min(Found.Box.Left, X);
				Found.Box.Right = std::max(Found.Box.Right, X);
				Found.Box.Top = std::min(Found.Box.Top, Y);
				Found.Box.Bottom = std::max(Found.Box.Bottom, Y);
			}
		}
	}
	return Found;
}

// The near-black fill of the interface's cards (linear 0.003, 0.0044, 0.0086),
// as it shows over the world at 0.92 to 0.94.
const uint32_t CardFill = FCardDriver::Tint(0.003035, 0.004391, 0.008568);

// A card standing in the columns Left to Right about row Middle: the rows
// around it where the card's fill covers two fifths of those columns and more
// (the rest its words), Tallest units of them at least. A lit row or a
// button's face (up to 120 units) interrupts the fill within a card.
std::optional<FFillBox> CardAbout(const FWindowPicture& Shown, int Left, int Right, int Middle,
                                  double Tallest)
{
	if (Left < 0 || Right >= Shown.Width || Middle < 0 || Middle >= Shown.Height)
	{
		return std::nullopt;
	}
	const auto Covered = [&](int Y)
	{
		int Count = 0;
		for (int X = Left; X <= Right; ++X)
		{
			Count += Near(Shown.At(X, Y), CardFill, 12) ? 1 : 0;
		}
		return Count * 10 > (Right - Left + 1) * 4;
	};
	const int Gap = Scaled(Shown, 120);
	FFillBox Box{Left, Shown.Height, Right, -1};
	for (int Y = Middle; Y >= 0 && Y >= std::min(Box.Top, Middle) - Gap; --Y)
	{
		if (Covered(Y))
		{
			Box.Top = Y;
			Box.Bottom = std::max(Box.Bottom, Y);
		}
	}
	for (int Y = Middle; Y < Shown.Height && Y <= std::max(Box.Bottom, Middle) + Gap; ++Y)
	{
		if (Covered(Y))
		{
			Box.Top = std::min(Box.Top, Y);
			Box.Bottom = Y;
		}
	}
	return Box.Bottom - Box.Top > Scaled(Shown, Tallest) ? std::optional<FFillBox>(Box) : std::nullopt;
}

// The conversation frame's card: 480 units wide, 96 in from the window's left
// edge, centred on its height.
std::optional<FFillBox> TalkCard(const FWindowPicture& Shown)
{
	return CardAbout(Shown, Scaled(Shown, 96) + 2, Scaled(Shown, 96 + 480) - 3, Shown.Height / 2, 100);
}

// The vendor counter as the frame stands it: 560 units wide, 64 in from the
// window's right edge, 32 down from its top; its header's plain fill runs 60
// units and more down to the shelves.
std::optional<FFillBox> CounterCard(const FWindowPicture& Shown)
{
	return CardAbout(Shown, Shown.Width - Scaled(Shown, 64 + 560) + 2, Shown.Width - Scaled(Shown, 64) - 3,
	                 Scaled(Shown, 32 + 20), 60);
}

// The text lines in a column of the window between Top and Bottom, top to
// bottom: runs of rows where some pixel stands well above a card's fill (a
// thin glyph's gaps of up to four rows inside one line), with the brightest
// channel each line reaches.
struct FTextLine
{
	FFillBox Box;
	int Brightest = 0;
};
std::vector<FTextLine> TextLines(const FWindowPicture& Shown, int Left, int Right, int Top, int Bottom)
{
	std::vector<FTextLine> Lines;
	for (int Y = Top; Y <= Bottom; ++Y)
	{
		int Brightest = 0;
		for (int X = Left; X <= Right; ++X)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			Brightest = std::max({Brightest, FWindowPicture::Red(Pixel), FWindowPicture::Green(Pixel),
			                      FWindowPicture::Blue(Pixel)});
		}
		if (Brightest <= 80)
		{
			continue;
		}
		if (!Lines.empty() && Y - Lines.back().Box.Bottom <= 5)
		{
			Lines.back().Box.Bottom = Y;
			Lines.back().Brightest = std::max(Lines.back().Brightest, Brightest);
		}
		else
		{
			Lines.push_back(FTextLine{FFillBox{Left, Y, Right, Y}, Brightest});
		}
	}
	std::erase_if(Lines, [](const FTextLine& Line) { return Line.Box.Bottom - Line.Box.Top < 2; });
	return Lines;
}

// The frame's drawn rows, top to bottom: the Count lines of the row numbers
// ("1.", "2.", ...) in their grey (#8A8780), about 40 units in from the
// card's edge (its padding, the row's and the button's), where the person's
// name and line start in bone and the question in gold.
std::vector<FFillBox> TalkRows(const FWindowPicture& Shown, const FFillBox& Card, size_t Count)
{
	std::vector<FFillBox> Rows;
	for (const FTextLine& Line :
	     TextLines(Shown, Card.Left + Scaled(Shown, 34), Card.Left + Scaled(Shown, 58),
	               Card.Top + Scaled(Shown, 14), Card.Bottom - Scaled(Shown, 8)))
	{
		if (Line.Brightest <= 160)
		{
			Rows.push_back(Line.Box);
		}
	}
	// Exactly Count: a picture of the frame before it drew its last answer
	// holds the rows of the one before.
	return Rows.size() == Count ? Rows : std::vector<FFillBox>();
}

// The number of rows the frame said it drew in its last answer's line.
size_t RowsDrawn(const std::string& Log)
{
	const size_t Line = Log.rfind(": npc_harbourmaster answers with ");
	const size_t At = Line == std::string::npos ? Line : Log.find(" row(s) drawn", Line);
	if (At == std::string::npos)
	{
		return 0;
	}
	const size_t Start = Log.rfind(' ', At - 1) + 1;
	return static_cast<size_t>(std::stoul(Log.substr(Start, At - Start)));
}

// The frame's last answer line.
std::string LastAnswer(const std::string& Log)
{
	const size_t At = Log.rfind(": npc_harbourmaster answers with ");
	return At == std::string::npos ? std::string() : Log.substr(At, Log.find('\n', At) - At);
}

// A left click at a place in the client's window.
bool ClickAt(const FRoad& Road, int X, int Y)
{
	return VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "mousemove", "--window",
	                                       std::to_string(Road.Card().GetWindow()), std::to_string(X),
	                                       std::to_string(Y), "click", "1"},
	                                      Road.DisplayName())
	    .has_value();
}

// The quest tracker's rows at the window's top right: its amber quest names
// (#FFB300, drawn dimmer in their small size) in the 256 units left of the
// right edge's 24, from 270 down.
FInk TrackerNames(const FWindowPicture& Shown)
{
	FInk Found;
	for (int Y = Scaled(Shown, 270); Y <= std::min(Scaled(Shown, 270 + 360), Shown.Height - 1); ++Y)
	{
		for (int X = Shown.Width - Scaled(Shown, 24 + 256); X <= Shown.Width - Scaled(Shown, 24); ++X)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			const int Red = FWindowPicture::Red(Pixel);
			const int Green = FWindowPicture::Green(Pixel);
			if (Red >= 140 && Green >= 90 && Red - Green >= 25 && FWindowPicture::Blue(Pixel) <= 60)
			{
				++Found.Count;
				Found.Box.Left = std::min(Found.Box.Left, X);
				Found.Box.Right = std::max(Found.Box.Right, X);
				Found.Box.Top = std::min(Found.Box.Top, Y);
				Found.Box.Bottom = std::max(Found.Box.Bottom, Y);
			}
		}
	}
	return Found;
}

// The chat log's lines, top to bottom, in the chat panel's box (480 by 300
// units, 16 in from the window's left edge and 80 up from its bottom) above
// the chat box's white field: each a run of rows with words in the zone's
// grey or the system's orange, and the brightest channel its words reach (a
// line of the history is drawn fainter). The text is small, so its pixels
// seldom reach the ink itself.
struct FChatLine
{
	bool bSystem = false;
	int Top = 0;
	int Bottom = 0;
	int Brightest = 0;
};
std::vector<FChatLine> ChatLines(const FWindowPicture& Shown)
{
	const int Left = Scaled(Shown, 16 + 8);
	const int Right = Scaled(Shown, 16 + 480 - 8);
	const int Top = Shown.Height - Scaled(Shown, 80 + 300);
	int Bottom = Shown.Height - Scaled(Shown, 80);
	for (int Y = Top; Y < Bottom; ++Y)
	{
		if (InkIn(Shown, 0xF4F4F4, 8, FFillBox{Left, Y, Right, Y}).Count > (Right - Left) / 2)
		{
			Bottom = Y - 2;
			break;
		}
	}
	std::vector<FChatLine> Lines;
	for (int Y = Top; Y <= Bottom; ++Y)
	{
		int Grey = 0;
		int Orange = 0;
		int Brightest = 0;
		for (int X = Left; X <= Right; ++X)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			const int Red = FWindowPicture::Red(Pixel);
			const int Green = FWindowPicture::Green(Pixel);
			const int Blue = FWindowPicture::Blue(Pixel);
			if (Red >= 85 && std::abs(Red - Green) <= 12 && std::abs(Green - Blue) <= 12)
			{
				++Grey;
				Brightest = std::max(Brightest, Red);
			}
			else if (Red >= 120 && Red - Blue >= 80 && Red - Green >= 40)
			{
				++Orange;
			}
		}
		if (Grey < 3 && Orange < 3)
		{
			continue;
		}
		const bool bSystem = Orange > Grey;
		if (!Lines.empty() && Lines.back().bSystem == bSystem && Y - Lines.back().Bottom <= 2)
		{
			Lines.back().Bottom = Y;
			Lines.back().Brightest = std::max(Lines.back().Brightest, Brightest);
		}
		else
		{
			Lines.push_back(FChatLine{bSystem, Y, Y, Brightest});
		}
	}
	std::erase_if(Lines, [](const FChatLine& Line) { return Line.Bottom - Line.Top < 2; });
	return Lines;
}

// The chat log's lines said by players (no system line), top to bottom.
std::vector<FChatLine> SpokenLines(const FWindowPicture& Shown)
{
	std::vector<FChatLine> Lines = ChatLines(Shown);
	std::erase_if(Lines, [](const FChatLine& Line) { return Line.bSystem; });
	return Lines;
}

// The world map's picture in the panel's card (1820 by 1000 units in the
// window's middle): 860 units square, 320 in from the card's left and 64
// down, its middle a point (Left, Top).
FFillBox MapPictureMiddle(const FWindowPicture& Shown)
{
	const int X = Shown.Width / 2 - Scaled(Shown, 910 - 320 - 430);
	const int Y = Shown.Height / 2 - Scaled(Shown, 500 - 16 - 34 - 14 - 430);
	return FFillBox{X, Y, X, Y};
}
// The picture shows Dezazar's plain ground (#162215) towards its corners.
bool MapPictureShown(const FWindowPicture& Shown)
{
	const FFillBox Middle = MapPictureMiddle(Shown);
	for (const int Across : {-1, 1})
	{
		for (const int Down : {-1, 1})
		{
			if (!Near(Shown.At(Middle.Left + Across * Scaled(Shown, 300),
			                   Middle.Top + Down * Scaled(Shown, 300)),
			          0x162215, 10))
			{
				return false;
			}
		}
	}
	return true;
}

// The minimap's disc at the window's top right, found by the olive ground of
// Dezazar's map picture (#5E6B45) in the HUD's 216-unit corner box; and the
// gold "!" (#FFD100) of a person on it.
std::optional<FFillBox> MinimapDisc(const FWindowPicture& Shown)
{
	const FInk Ground = InkIn(Shown, 0x5E6B45, 12,
	                          FFillBox{Shown.Width - Scaled(Shown, 24 + 216), Scaled(Shown, 24),
	                                   Shown.Width - Scaled(Shown, 24), Scaled(Shown, 24 + 216)});
	return Ground.Count > Scaled(Shown, 40) * Scaled(Shown, 40) ? std::optional<FFillBox>(Ground.Box)
	                                                            : std::nullopt;
}
FInk MinimapGold(const FWindowPicture& Shown)
{
	const std::optional<FFillBox> Disc = MinimapDisc(Shown);
	return Disc ? InkIn(Shown, 0xFFD100, 30, *Disc) : FInk();
}

// A person's plate in the middle three fifths of the window (away from the
// HUD's corners): its gold quest mark (#F2C230).
std::optional<FFillBox> GoldPlateMark(const FWindowPicture& Shown)
{
	const FInk Gold =
	    InkIn(Shown, 0xF2C230, 28, FFillBox{Shown.Width / 5, 0, Shown.Width * 4 / 5, Shown.Height * 3 / 4});
	return Gold.Count >= 5 ? std::optional<FFillBox>(Gold.Box) : std::nullopt;
}
} // namespace

namespace
{
// A fill's box inside another box of the window (a button's face on a card).
std::optional<FFillBox> FillIn(const FWindowPicture& Shown, const FFillBox& Where, uint32_t Fill,
                               int Tolerance, int RowRun)
{
	FWindowPicture Part;
	Part.Width = Where.Right - Where.Left + 1;
	Part.Height = Where.Bottom - Where.Top + 1;
	for (int Y = Where.Top; Y <= Where.Bottom; ++Y)
	{
		for (int X = Where.Left; X <= Where.Right; ++X)
		{
			Part.Pixels.push_back(Shown.At(X, Y));
		}
	}
	std::optional<FFillBox> Box = VandrelProgramDesktop::FindFill(Part, Fill, Tolerance, RowRun);
	if (Box)
	{
		Box->Left += Where.Left;
		Box->Right += Where.Left;
		Box->Top += Where.Top;
		Box->Bottom += Where.Top;
	}
	return Box;
}

// A row of the frame lit as the counter's: the lit ground (linear 0.05, 0.16,
// 0.14 at 0.9) across most of the card's width on the row's lines.
bool RowLit(const FWindowPicture& Shown, const FFillBox& Card, const FFillBox& Row)
{
	const FInk Lit = InkIn(Shown, FCardDriver::Tint(0.05, 0.15, 0.13), 16,
	                       FFillBox{Card.Left, Row.CentreY(), Card.Right, Row.CentreY()});
	return Lit.Count * 2 > Card.Right - Card.Left;
}

// "answers with N quest row(s)" of the frame's last answer line.
size_t QuestRowsAnswered(const std::string& Log)
{
	const std::string Mark = ": npc_harbourmaster answers with ";
	const size_t At = Log.rfind(Mark);
	return At == std::string::npos ? 0 : static_cast<size_t>(std::stoul(Log.substr(At + Mark.size())));
}

// Puts the pointer over the sky at the window's top middle, off every window, so
// that no button shows its hovered face in the next picture.
bool PointerAway(const FRoad& Road, const FWindowPicture& Shown)
{
	return VandrelProgramDesktop::RunTool(
	           {"/usr/bin/xdotool", "mousemove", "--window", std::to_string(Road.Card().GetWindow()),
	            std::to_string(Shown.Width / 2), std::to_string(Scaled(Shown, 12))},
	           Road.DisplayName())
	    .has_value();
}
// Reads the window until the conversation frame's card shows Count rows;
// the picture, and the rows.
bool WaitForRows(const FRoad& Road, size_t Count, FWindowPicture& Shown, std::vector<FFillBox>& Rows)
{
	const bool bShown = WaitForPicture(
	    Road,
	    [Count](const FWindowPicture& Each)
	    {
		    const std::optional<FFillBox> Card = TalkCard(Each);
		    return Card && TalkRows(Each, *Card, Count).size() == Count;
	    },
	    Shown);
	Rows = bShown ? TalkRows(Shown, *TalkCard(Shown), Count) : std::vector<FFillBox>();
	return bShown;
}
} // namespace

namespace
{
// Where the road stands the others the minimap shows about the seeded
// character (whom the road stands at (650, -700)): the deer of both wallows,
// moved from the marsh some 4,700 uu off to 480 uu west of her, and Maren, the
// seed's second character, 291 uu from the harbourmaster (within her reach)
// and 269 uu from Ysolde.
constexpr double YsoldeX = 650.0;
constexpr double YsoldeY = -700.0;
constexpr double DeerX = 650.0;
constexpr double DeerY = -1180.0;
constexpr double MarenX = 750.0;
constexpr double MarenY = -450.0;
constexpr const char* MarenEmail = "tracker@vandrel.test";
constexpr const char* MarenPassword = "local-dev-password-2";
// Ysolde's account holds a second character, on the road's copy of the seed.
constexpr const char* ToveId = "c0ffee00-0000-4000-8000-000000000003";
constexpr const char* ToveName = "Tove";
const char* const MarenId = "c0ffee00-0000-4000-8000-000000000002";

// Tove, on Ysolde's account, holding the harbourmaster's quest as Ysolde once
// did; her look chosen, so that PLAY takes her into the world.
void GiveHerAccountASecondCharacter(std::string& Seed)
{
	const std::string Account = "\"account_id\": \"5f0c1d2e-8a4b-4c3d-9e7f-1a2b3c4d5e6f\"";
	ASSERT_NE(Seed.find("{\"id\": \"" + std::string(FRoad::SeededCharacterId) + "\", " + Account),
	          std::string::npos)
	    << "the seeded character's account is not the one the road knows";
	const size_t End = Seed.rfind(']');
	const size_t Last = Seed.rfind('}', End);
	ASSERT_TRUE(End != std::string::npos && Last != std::string::npos)
	    << "the seed's characters end otherwise";
	Seed.insert(Last + 1,
	            ",\n{\"id\": \"" + std::string(ToveId) + "\", " + Account + ", \"name\": \"" + ToveName +
	                "\", \"people_id\": \"savfolk\", \"calling_id\": \"vaktare\", \"level\": 2, "
	                "\"experience\": 120, \"copper\": 10, \"bag_slots\": 5, \"arrival_marker\": "
	                "\"dezazar_harbour\", \"appearance\": {\"base_body\": \"feminine\", \"face_jaw\": 0.5, "
	                "\"hair_style\": \"braid\", \"skin_tone\": 0.3}, \"appearance_revision\": 1, "
	                "\"appearance_confirmed_at\": \"2026-09-01T10:00:00.000Z\", \"position\": {\"region\": "
	                "\"dezazar\", \"x\": 1000.0, \"y\": -1000.0, \"z\": 92.0, \"recorded_at\": "
	                "\"2026-09-01T10:30:00.000Z\"}, \"quests\": [{\"quest_id\": \"q_dezazar_arrival\", "
	                "\"state\": \"active\", \"steps\": {\"1\": 0, \"2\": 0}}]}");
}

// The road's own copies: the seed gives Maren a recorded place, and the
// zone's copy of its map moves the deer's wallows.
void StandTheOthersNearHer(const FRoad& Road, std::string& Seed)
{
	const std::string Maren = "\"name\": \"Maren\"";
	const std::string Arrival = "\"arrival_marker\": \"dezazar_harbour\",";
	const size_t At = Seed.find(Arrival, Seed.find(Maren));
	ASSERT_NE(At, std::string::npos) << "the seed's second character is not Maren arriving at the harbour";
	// Her place, and a look she chose, so that PLAY takes her into the world and not to the creator first.
	char Place[400];
	std::snprintf(
	    Place, sizeof(Place),
	    " \"position\": {\"region\": \"dezazar\", \"x\": %.1f, \"y\": %.1f, \"z\": 92.0, \"recorded_at\": "
	    "\"2026-09-01T10:30:00.000Z\"}, \"appearance\": {\"base_body\": \"feminine\", \"face_jaw\": 0.4, "
	    "\"hair_style\": \"braid\", \"skin_tone\": 0.5}, \"appearance_revision\": 1, "
	    "\"appearance_confirmed_at\": \"2026-09-01T10:00:00.000Z\",",
	    MarenX, MarenY);
	Seed.insert(At + Arrival.size(), Place);
	// And she carries the tracker's letter for the harbourmaster, ready to hand in.
	const std::string Done =
	    "{\"quest_id\": \"q_dezazar_arrival\", \"state\": \"completed\", \"steps\": {\"1\": 1, \"2\": 1}}";
	const size_t Held = Seed.find(Done, At);
	ASSERT_NE(Held, std::string::npos) << "Maren's journal is not the one the road knows";
	Seed.insert(Held + Done.size(),
	            ", {\"quest_id\": \"q_tide_letter\", \"state\": \"active\", \"steps\": {\"1\": 0}}");
	// The zone stands the creatures; the clients see them as it replicates them.
	{
		const fs::path Map = Road.Folder() / "zone" / "Content" / "Maps" / "Dezazar.json";
		std::string Text = ReadFile(Map);
		for (const std::string Wallow : {"[-3500, -3000, 100]", "[-3800, -2800, 100]"})
		{
			const size_t Found = Text.find(Wallow);
			ASSERT_NE(Found, std::string::npos) << "the map's wallows moved: " << Wallow;
			Text.replace(Found, Wallow.size(),
			             "[" + std::to_string(static_cast<int>(DeerX)) + ", " +
			                 std::to_string(static_cast<int>(DeerY)) + ", 100]");
		}
		std::ofstream(Map, std::ios::trunc) << Text;
	}
}

// The minimap's scale, as its facts line says it: world units a disc unit.
double UuPerDiscUnit(const std::string& Log)
{
	const size_t FactsAt = Log.find(": minimap facts -- north_yaw 0, extent 24000 uu centred on (0, 0), ");
	const size_t UnitAt = FactsAt == std::string::npos ? FactsAt : Log.find("; ", FactsAt);
	return UnitAt == std::string::npos ? 0.0 : std::stod(Log.substr(UnitAt + 2));
}

// Where on the minimap (in the window's pixels) a place on the ground shows
// for a player standing at (FromX, FromY): north (+X) up, +Y to the right.
std::pair<double, double> OnTheDisc(const FFillBox& Disc, double UuPerUnit, double FromX, double FromY,
                                    double X, double Y)
{
	const double PixelsPerUnit = (Disc.Right - Disc.Left + 1) / 200.0;
	return {Disc.CentreX() + (Y - FromY) / UuPerUnit * PixelsPerUnit,
	        Disc.CentreY() - (X - FromX) / UuPerUnit * PixelsPerUnit};
}

// A minimap dot of Colour about a place of the window: its ink within 8
// units of it.
FInk DotAbout(const FWindowPicture& Shown, const FFillBox& Disc, uint32_t Colour,
              const std::pair<double, double>& Where)
{
	const double Reach = 8.0 * (Disc.Right - Disc.Left + 1) / 200.0;
	return InkIn(Shown, Colour, 20,
	             FFillBox{static_cast<int>(Where.first - Reach), static_cast<int>(Where.second - Reach),
	                      static_cast<int>(Where.first + Reach), static_cast<int>(Where.second + Reach)});
}

// The creature's ash (#A9A7A1) and the other player's teal (#276E6E).
constexpr uint32_t CreatureAsh = 0xA9A7A1;
constexpr uint32_t PlayerTeal = 0x276E6E;

// The deer the zone stood at the wallows show on her minimap as ash dots at
// their place, 40 disc units left of the chevron, and no teal dot stands
// anywhere while she is alone.
void ExpectTheDeerOnHerMinimap(FRoad& Road)
{
	ASSERT_TRUE(Road.Zone().WaitForLog("stood up sumphjort (level ")) << Road.Zone().Log();
	const double UuPerUnit = UuPerDiscUnit(Road.Client().Log());
	ASSERT_GT(UuPerUnit, 0.0) << Road.Client().Log();
	FWindowPicture Shown;
	const auto Deer = [&](const FWindowPicture& Each)
	{
		const std::optional<FFillBox> Disc = MinimapDisc(Each);
		return Disc &&
		       DotAbout(Each, *Disc, CreatureAsh, OnTheDisc(*Disc, UuPerUnit, YsoldeX, YsoldeY, DeerX, DeerY))
		               .Count >= 12;
	};
	ASSERT_TRUE(WaitForPicture(Road, Deer, Shown)) << "no deer's dot on the minimap where the deer stand";
	const FFillBox Disc = *MinimapDisc(Shown);
	const FInk Dot =
	    DotAbout(Shown, Disc, CreatureAsh, OnTheDisc(Disc, UuPerUnit, YsoldeX, YsoldeY, DeerX, DeerY));
	const std::pair<double, double> Want = OnTheDisc(Disc, UuPerUnit, YsoldeX, YsoldeY, DeerX, DeerY);
	EXPECT_NEAR(Dot.Box.CentreX(), Want.first, 4.0);
	EXPECT_NEAR(Dot.Box.CentreY(), Want.second, 4.0);
	EXPECT_EQ(InkIn(Shown, PlayerTeal, 20, Disc).Count, 0) << "a player's dot with nobody else here";
}

// Maren joins from a client of her own: on Ysolde's minimap her teal dot
// stands at her place, and the deer's ash dots where they were.
void ExpectAnotherPlayerOnHerMinimap(FRoad& Road)
{
	// Her pawn's trace, at Verbose, says where her client has her.
	ASSERT_TRUE(Road.StartSecondClient({"-LogCmds=LogVandrel Verbose"})) << Road.Why();
	ASSERT_TRUE(Road.SecondCard().SignIn(MarenEmail, MarenPassword))
	    << Road.SecondCard().Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Road.SecondCard().PressPlay()) << Road.SecondCard().Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Maren")) << Road.Zone().Log();
	ASSERT_TRUE(Road.SecondCard().WaitForLine(": hud ready for "))
	    << Road.SecondCard().Why() << Road.SecondClient().Log();
	const double UuPerUnit = UuPerDiscUnit(Road.Client().Log());
	ASSERT_GT(UuPerUnit, 0.0);
	FWindowPicture Shown;
	const auto Both = [&](const FWindowPicture& Each)
	{
		const std::optional<FFillBox> Disc = MinimapDisc(Each);
		return Disc &&
		       DotAbout(Each, *Disc, PlayerTeal,
		                OnTheDisc(*Disc, UuPerUnit, YsoldeX, YsoldeY, MarenX, MarenY))
		               .Count >= 12 &&
		       DotAbout(Each, *Disc, CreatureAsh, OnTheDisc(*Disc, UuPerUnit, YsoldeX, YsoldeY, DeerX, DeerY))
		               .Count >= 12;
	};
	ASSERT_TRUE(WaitForPicture(Road, Both, Shown))
	    << "the minimap never showed Maren's dot where she stands beside the deer's";
	const FFillBox Disc = *MinimapDisc(Shown);
	const std::pair<double, double> Want = OnTheDisc(Disc, UuPerUnit, YsoldeX, YsoldeY, MarenX, MarenY);
	const FInk Dot = DotAbout(Shown, Disc, PlayerTeal, Want);
	EXPECT_NEAR(Dot.Box.CentreX(), Want.first, 4.0);
	EXPECT_NEAR(Dot.Box.CentreY(), Want.second, 4.0);
	// Her own pawn is never a dot: no teal under her chevron.
	EXPECT_EQ(InkIn(Shown, PlayerTeal, 20,
	                FFillBox{Disc.CentreX() - Scaled(Shown, 8), Disc.CentreY() - Scaled(Shown, 8),
	                         Disc.CentreX() + Scaled(Shown, 8), Disc.CentreY() + Scaled(Shown, 8)})
	              .Count,
	          0);
}

// Maren types a line into her chat box and sends it: the zone relays it to
// both seated players, and Ysolde's chat log draws it as its newest line in
// the zone's ink, at a live line's strength (a line from the channel's
// history is drawn at 0.75 of it). The zone joins its players to its channel
// on its first pump, 15 s after it started: the road asks this late in its run.
void ExpectMarensLineLiveInHerChatLog(FRoad& Road)
{
	FCardDriver& Maren = Road.SecondCard();
	ASSERT_TRUE(
	    Road.Zone().WaitForLog("chat: the join of character " + std::string(MarenId) + " to channel "))
	    << Road.Zone().Log();
	FWindowPicture Before;
	ASSERT_TRUE(Road.ReadClientWindow(Before));
	const size_t Spoken = SpokenLines(Before).size();
	ASSERT_TRUE(Road.PressSecondKey("Return"));
	ASSERT_TRUE(Maren.WaitForLine(": the chat box has the keyboard")) << Maren.Why();
	ASSERT_TRUE(VandrelProgramDesktop::RunTool(
	    {"/usr/bin/xdotool", "type", "--delay", "20", "Reeds stand high"}, Road.SecondDisplayName()));
	ASSERT_TRUE(Road.PressSecondKey("Return"));
	ASSERT_TRUE(Maren.WaitForLine(": the chat box gave the keyboard back")) << Maren.Why();
	EXPECT_TRUE(Road.Zone().WaitForLog("character " + std::string(MarenId) + " said a zone line (16 units)"))
	    << Road.Zone().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog("a zone line from character " + std::string(MarenId) +
	                                   " was relayed to 2 seated player(s)"))
	    << Road.Zone().Log();
	FWindowPicture Said;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Each)
	    {
		    const std::vector<FChatLine> Lines = ChatLines(Each);
		    return SpokenLines(Each).size() == Spoken + 1 && !Lines.empty() && !Lines.back().bSystem;
	    },
	    Said))
	    << "Ysolde's chat log never drew Maren's line as its newest";
	const FChatLine Live = ChatLines(Said).back();
	// The zone's ink (#A9A7A1) at full strength: a guild line's bone would
	// pass 200, a history line's 0.75 stays below.
	EXPECT_GE(Live.Brightest, 140) << "Maren's live line is drawn faint";
	EXPECT_LE(Live.Brightest, 190) << "Maren's live line is drawn brighter than the zone's ink";
	EXPECT_EQ(CountOf(Road.Client().Log(), ": the chat box has the keyboard"), 0u)
	    << "Ysolde's box took the keyboard for Maren's line";
}

// The seeded account's roster on the select screen, top to bottom: its rows'
// plain face (linear 0.02, 0.018, 0.016) across the card at the window's top
// right, then NEW CHARACTER's of the same face below them.
std::vector<FFillBox> RosterRows(const FWindowPicture& Shown)
{
	const uint32_t Face = FCardDriver::Tint(0.02, 0.018, 0.016);
	const int Left = std::max(0, Shown.Width - Scaled(Shown, 24 + 620 + 24));
	std::vector<FFillBox> Rows;
	for (int Y = 0; Y < Shown.Height; ++Y)
	{
		// A row's words (its long dash most) take much of a line of its face.
		if (InkIn(Shown, Face, 3, FFillBox{Left, Y, Shown.Width - 1, Y}).Count < Scaled(Shown, 200))
		{
			continue;
		}
		if (!Rows.empty() && Y - Rows.back().Bottom <= 2)
		{
			Rows.back().Bottom = Y;
		}
		else
		{
			Rows.push_back(FFillBox{Left, Y, Shown.Width - 1, Y});
		}
	}
	std::erase_if(Rows, [&](const FFillBox& Row) { return Row.Bottom - Row.Top < Scaled(Shown, 30); });
	return Rows;
}

// Plays the seeded account's character of a row of the select screen (the
// seed's order: Ysolde, then Tove): the card's sign-in the first time the
// roster shows in this run of the client (Times 1), the row's click, then
// PLAY on the play screen it opens.
void PlayFromTheRoster(FRoad& Road, size_t Row, const std::string& Name, size_t Times)
{
	FCardDriver& Client = Road.Card();
	if (Times == 1)
	{
		ASSERT_TRUE(Client.SignInUntil(FRoad::SeededEmail, FRoad::SeededPassword, ": character select ready"))
		    << Client.Why() << Road.Client().Log();
	}
	ASSERT_TRUE(Client.WaitForLine(": character select ready", Times)) << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine("settings applied: master volume ")) << Client.Why();
	ASSERT_TRUE(ReadUiScale(Road.Client().Log())) << Road.Client().Log();
	const size_t Travels = CountOf(Road.Client().Log(), "LogVandrelUI: main menu: travelling to zone ");
	ASSERT_TRUE(Road.MovePointer(4, 4));
	FWindowPicture Roster;
	ASSERT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return RosterRows(Shown).size() == 3; }, Roster))
	    << "the select screen never showed two characters and NEW CHARACTER (" << RosterRows(Roster).size()
	    << " row(s) of their face)";
	const FFillBox Chosen = RosterRows(Roster)[Row];
	ASSERT_TRUE(ClickAt(Road, Chosen.CentreX(), Chosen.CentreY()));
	ASSERT_TRUE(Client.WaitForLine("character select: chose " + Name + " ("))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine("LogVandrelUI: Verbose: play screen: '" + Name + "' ("))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.PressPlay()) << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine("LogVandrelUI: main menu: travelling to zone ", Travels + 1))
	    << Client.Why() << Road.Client().Log();
}

// The pause panel's seven buttons, top to bottom (RESUME, SETTINGS, REPORT A
// BUG, WHAT'S NEW, CHARACTERS, LOG OUT, QUIT): the rows of their plain face
// (linear 0.12) in a band of the card's column left of their centred words,
// stacked one on the next without a gap, so the stack's rows split in seven
// equal boxes. None until the stack stands seven buttons tall.
std::vector<FFillBox> PauseButtons(const FWindowPicture& Shown)
{
	const std::optional<FFillBox> Card = PauseCard(Shown);
	if (!Card)
	{
		return {};
	}
	const uint32_t Face = FCardDriver::Tint(0.12, 0.12, 0.12);
	const int Width = Card->Right - Card->Left;
	const int Left = Card->Left + Width * 12 / 100;
	const int Right = Card->Left + Width * 16 / 100;
	int Top = -1;
	int Bottom = -1;
	for (int Y = Card->Top; Y <= Card->Bottom; ++Y)
	{
		if (InkIn(Shown, Face, 3, FFillBox{Left, Y, Right, Y}).Count > Right - Left)
		{
			Top = Top < 0 ? Y : Top;
			Bottom = Y;
		}
	}
	if (Top < 0 || Bottom - Top + 1 < 7 * Scaled(Shown, 20))
	{
		return {};
	}
	std::vector<FFillBox> Buttons;
	for (int Each = 0; Each < 7; ++Each)
	{
		Buttons.push_back(FFillBox{Card->Left, Top + (Bottom - Top + 1) * Each / 7, Card->Right,
		                           Top + (Bottom - Top + 1) * (Each + 1) / 7 - 1});
	}
	return Buttons;
}

// After the restart Tove, Ysolde's other character, plays first on the same
// desk: the quest Ysolde untracked is Tove's to track, and her tracker names
// it. CHARACTERS on the pause panel signs her out to the roster once the
// zone's logout has counted.
void ExpectToveToTrackTheQuestAndSignOut(FRoad& Road)
{
	FCardDriver& Client = Road.Card();
	ASSERT_NO_FATAL_FAILURE(PlayFromTheRoster(Road, 1, ToveName, 1));
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Tove (character " + std::string(ToveId) + ")"))
	    << Road.Zone().Log();
	ASSERT_TRUE(Client.WaitForLine(": hud ready for ")) << Client.Why() << Road.Client().Log();
	FWindowPicture Tracked;
	ASSERT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return TrackerNames(Shown).Count >= 20; }, Tracked))
	    << "Tove's tracker does not name the quest Ysolde untracked";
	EXPECT_EQ(CountOf(Road.Client().Log(), "quest log: q_dezazar_arrival "), 0u) << Road.Client().Log();

	// Escape, CHARACTERS: the zone counts her logout, and the client leaves for the roster.
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Client.WaitForLine(": pause panel ready for ")) << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Road.MovePointer(4, 4));
	FWindowPicture Paused;
	ASSERT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return PauseButtons(Shown).size() == 7; }, Paused))
	    << "the pause panel never showed its seven buttons";
	const FFillBox Characters = PauseButtons(Paused)[4];
	ASSERT_TRUE(ClickAt(Road, Characters.CentreX(), Characters.CentreY()));
	ASSERT_TRUE(Client.WaitForLine(": press 2 with shell present -> outcome "))
	    << Client.Why() << Road.Client().Log();
	EXPECT_TRUE(
	    Road.Zone().WaitForLog(": logout for " + std::string(ToveId) + " counting 1.0 s on the zone's clock"))
	    << Road.Zone().Log();
	ASSERT_TRUE(Client.WaitForLine("main menu: the selection is forgotten (" + std::string(ToveId) + ")"))
	    << Client.Why() << Road.Client().Log();
}

// The client quits and starts again, Maren still playing; Tove plays and signs
// out first (above). Then Ysolde: on the desk's saved state the quest she
// untracked stays off her tracker once her journal is back (her plate judges
// it in progress), her journal lists it with TRACK, and TRACK puts it back on
// the tracker with no quest left untracked on the desk; the card's X closes
// the panel, and a Shift-click on the tracker's row untracks it again.
// Maren's dot stands on her minimap again.
void ExpectTheUntrackedQuestToHoldAcrossARestart(FRoad& Road)
{
	ASSERT_TRUE(Road.RestartClient()) << Road.Why();
	ASSERT_NO_FATAL_FAILURE(ExpectToveToTrackTheQuestAndSignOut(Road));
	const std::string InProgress = ": npc_harbourmaster now wears in_progress for q_dezazar_arrival";
	const size_t Judged = CountOf(Road.Client().Log(), InProgress);
	ASSERT_NO_FATAL_FAILURE(PlayFromTheRoster(Road, 0, FRoad::SeededCharacter, 2));
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Ysolde", 2)) << Road.Zone().Log();
	FCardDriver& Client = Road.Card();
	ASSERT_TRUE(Client.WaitForLine(": hud ready for ", 2)) << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(InProgress, Judged + 1)) << Client.Why() << Road.Client().Log();
	const double UuPerUnit = UuPerDiscUnit(Road.Client().Log());
	ASSERT_GT(UuPerUnit, 0.0) << Road.Client().Log();
	FWindowPicture Back;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    const std::optional<FFillBox> Disc = MinimapDisc(Shown);
		    return Disc && HealthBar(Shown).has_value() &&
		           DotAbout(Shown, *Disc, PlayerTeal,
		                    OnTheDisc(*Disc, UuPerUnit, YsoldeX, YsoldeY, MarenX, MarenY))
		                   .Count >= 12;
	    },
	    Back))
	    << "after the restart the minimap never showed Maren's dot";
	EXPECT_EQ(TrackerNames(Back).Count, 0) << "the untracked quest is back on the tracker after the restart";

	// The journal key opens the panel on the journal; the selected quest's
	// button reads TRACK (its face left of the card's middle).
	ASSERT_TRUE(Road.PressKey("j"));
	ASSERT_TRUE(Client.WaitForLine(": map screen ready for ")) << Client.Why() << Road.Client().Log();
	const std::string Log = Road.Client().Log();
	const size_t Ready = Log.find(": map screen ready for ");
	const std::string Opened = Log.substr(Ready, Log.find('\n', Ready) - Ready);
	EXPECT_NE(Opened.find(" on the JOURNAL tab -- 1 quest row(s), "), std::string::npos) << Opened;
	// Nothing is selected in a new run: a click on the list's one row (360 by
	// 40 units, under the list's tabs at the card's left) selects it.
	const int CardLeft = Back.Width / 2 - Scaled(Back, 910);
	const int CardTop = Back.Height / 2 - Scaled(Back, 500);
	FWindowPicture Listed;
	std::vector<FTextLine> Rows;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    Rows = TextLines(Shown, CardLeft + Scaled(Shown, 60), CardLeft + Scaled(Shown, 360),
		                     CardTop + Scaled(Shown, 90), CardTop + Scaled(Shown, 150));
		    return !Rows.empty();
	    },
	    Listed))
	    << "the journal's list showed no row";
	ASSERT_TRUE(ClickAt(Road, CardLeft + Scaled(Listed, 200), Rows.front().Box.CentreY()));
	ASSERT_TRUE(Client.WaitForLine("quest log: q_dezazar_arrival selected"))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(PointerAway(Road, Back));
	const uint32_t TrackFace = FCardDriver::Tint(0.16, 0.12, 0.05);
	FWindowPicture Journal;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    const std::optional<FFillBox> Face =
		        VandrelProgramDesktop::FindFill(Shown, TrackFace, 5, Scaled(Shown, 100));
		    return Face && Face->Right < Shown.Width / 2;
	    },
	    Journal))
	    << "the journal showed no TRACK for the quest";
	const FFillBox Track = *VandrelProgramDesktop::FindFill(Journal, TrackFace, 5, Scaled(Journal, 100));
	ASSERT_TRUE(ClickAt(Road, Track.CentreX(), Track.CentreY()));
	ASSERT_TRUE(Client.WaitForLine("quest log: q_dezazar_arrival tracked; 0 quest(s) untracked on this desk"))
	    << Client.Why() << Road.Client().Log();
	// The card's X (34 units square in its top right corner, inside its
	// padding of 20 and 16) closes it.
	ASSERT_TRUE(ClickAt(Road, Journal.Width / 2 + Scaled(Journal, 910 - 20 - 17),
	                    Journal.Height / 2 - Scaled(Journal, 500 - 16 - 17)));
	ASSERT_TRUE(Client.WaitForLine(": map closed, cursor mode given back"))
	    << Client.Why() << Road.Client().Log();
	FWindowPicture Tracked;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [](const FWindowPicture& Shown)
	    { return TrackerNames(Shown).Count >= 20 && !MapPictureShown(Shown); },
	    Tracked))
	    << "TRACK did not put the quest back on the tracker";

	// A Shift-click on the tracker's row untracks the quest there and opens nothing.
	const FInk Names = TrackerNames(Tracked);
	ASSERT_TRUE(VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "keydown", "shift"}, Road.DisplayName()));
	const bool bClicked =
	    ClickAt(Road, Names.Box.Left + Scaled(Tracked, 24), Names.Box.Top + Scaled(Tracked, 8));
	ASSERT_TRUE(VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "keyup", "shift"}, Road.DisplayName()));
	ASSERT_TRUE(bClicked);
	ASSERT_TRUE(
	    Client.WaitForLine("quest log: q_dezazar_arrival untracked; 1 quest(s) untracked on this desk"))
	    << Client.Why() << Road.Client().Log();
	FWindowPicture Untracked;
	EXPECT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return TrackerNames(Shown).Count == 0; }, Untracked))
	    << "the Shift-click left the quest on the tracker";
	const std::string After = Road.Client().Log();
	EXPECT_EQ(CountOf(After, ": the tracker opened q_dezazar_arrival on the map"), 0u) << After;
	EXPECT_EQ(CountOf(After, ": map screen ready for "), 1u) << After;
}

// Talking to the harbourmaster, Escape closes the frame and gives the game
// its keys back: the interact key asks her again. Then Ysolde walks on north,
// away from her (the pawn faces north as it arrives, and she stands south-east
// of it), until the frame closes with the walked-away line (the reach 350 and
// the margin 100); from there the interact key asks again, and the zone's
// refusal is the red errors line with no frame opened.
void ExpectTheWalkAwayAndTheRefusalBeyondHerReach(FRoad& Road)
{
	FCardDriver& Client = Road.Card();
	const size_t Answers = CountOf(Road.Client().Log(), ": npc_harbourmaster answers with ");
	ASSERT_TRUE(Road.PressKey("e"));
	ASSERT_TRUE(Client.WaitForLine(": npc_harbourmaster answers with ", Answers + 1))
	    << Client.Why() << Road.Client().Log();
	FWindowPicture Talking;
	ASSERT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return TalkCard(Shown).has_value(); }, Talking))
	    << "the frame never showed";
	// Escape closes the frame and gives back the cursor mode she played in,
	// opening no pause panel; the interact key then reaches the game's input
	// again and asks her once more.
	std::string Log = Road.Client().Log();
	const size_t Closed = CountOf(Log, ": conversation with npc_harbourmaster closed");
	const size_t GivenBack = CountOf(Log, "window input: cursor mode given back to ");
	const size_t Paused = CountOf(Log, ": pause panel ready for ");
	const std::string TalkKeyToGame = "viewport: E pressed went to the game's input (";
	const size_t TalkKeys = CountOf(Log, TalkKeyToGame);
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Client.WaitForLine(": conversation with npc_harbourmaster closed", Closed + 1))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine("window input: cursor mode given back to ", GivenBack + 1))
	    << Client.Why() << Road.Client().Log();
	FWindowPicture Escaped;
	EXPECT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return HealthBar(Shown).has_value() && !TalkCard(Shown); },
	    Escaped))
	    << "the frame stands after Escape";
	ASSERT_TRUE(Road.PressKey("e"));
	ASSERT_TRUE(Client.WaitForLine(TalkKeyToGame, TalkKeys + 1)) << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": npc_harbourmaster answers with ", Answers + 2))
	    << Client.Why() << Road.Client().Log();
	Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, ": pause panel ready for "), Paused) << Log;
	EXPECT_EQ(CountOf(Log, TalkKeyToGame.substr(0, TalkKeyToGame.size() - 1) + ", which refused it"), 0u)
	    << Log;
	ASSERT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return TalkCard(Shown).has_value(); }, Talking))
	    << "the frame never showed again after Escape";
	// Held until the frame says it closed; let go whatever came of it.
	ASSERT_TRUE(VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "keydown", "w"}, Road.DisplayName()));
	const bool bWalkedAway = Client.WaitForLine(": walked away from npc_harbourmaster (");
	ASSERT_TRUE(VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "keyup", "w"}, Road.DisplayName()));
	ASSERT_TRUE(bWalkedAway) << Client.Why() << Road.Client().Log();
	Log = Road.Client().Log();
	const size_t Line = Log.find(": walked away from npc_harbourmaster (");
	const std::string Walked = Log.substr(Line, Log.find('\n', Line) - Line);
	EXPECT_NE(Walked.find(" uu; the reach 350 and the margin 100)"), std::string::npos) << Walked;
	const double Distance = std::stod(Walked.substr(Walked.find('(') + 1));
	EXPECT_GE(Distance, 450.0) << Walked;
	EXPECT_LT(Distance, 1000.0) << Walked;
	ASSERT_TRUE(Client.WaitForLine(": conversation with npc_harbourmaster closed", Closed + 2))
	    << Client.Why() << Road.Client().Log();

	// Beyond her reach the zone refuses to talk: the errors frame says so in red.
	ASSERT_TRUE(Road.PressKey("e"));
	EXPECT_TRUE(Road.Zone().WaitForLog(" refused: out_of_reach")) << Road.Zone().Log();
	ASSERT_TRUE(Client.WaitForLine(": errors frame (red): You are too far away to talk to them."))
	    << Client.Why() << Road.Client().Log();
	Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, ": npc_harbourmaster answers with "), Answers + 2) << Log;
	FWindowPicture Refused;
	EXPECT_TRUE(WaitForPicture(
	    Road, [](const FWindowPicture& Shown) { return HealthBar(Shown).has_value() && !TalkCard(Shown); },
	    Refused))
	    << "a frame stands after the refusal";
}

// The second client's window, read until Shows finds what it looks for in it, by the deadline.
bool WaitForSecondPicture(const FRoad& Road, const std::function<bool(const FWindowPicture&)>& Shows,
                          FWindowPicture& Out)
{
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		if (Road.ReadSecondWindow(Out) && Shows(Out))
		{
			return true;
		}
		std::this_thread::sleep_for(50ms);
	}
	return false;
}

bool ClickOnSecond(const FRoad& Road, int X, int Y)
{
	return VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "mousemove", "--window",
	                                       std::to_string(Road.SecondCard().GetWindow()), std::to_string(X),
	                                       std::to_string(Y), "click", "1"},
	                                      Road.SecondDisplayName())
	    .has_value();
}

// The words of a refusal on the frame's refusal line (#E5484D, thin and small,
// so dimmed over the card): its red pixels in the card from Top to Bottom
// (below the list's last row; above the page's buttons).
int RefusalInk(const FWindowPicture& Shown, const FFillBox& Card, int Top, int Bottom)
{
	int Count = 0;
	for (int Y = std::max(Top, Card.Top); Y <= std::min(Bottom, Card.Bottom); ++Y)
	{
		for (int X = Card.Left; X <= Card.Right; ++X)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			const int Red = FWindowPicture::Red(Pixel);
			Count +=
			    Red > 90 && Red > 2 * FWindowPicture::Green(Pixel) && Red > 2 * FWindowPicture::Blue(Pixel)
			        ? 1
			        : 0;
		}
	}
	return Count;
}

// Maren, whose client keeps a frame open however far she walks (a margin of
// 100000 uu), talks to the harbourmaster: her question's rows. Walking on
// north, away from her, she asks again until the zone says she is beyond the reach;
// there the option's row sends her choice, and the zone refuses it too: the
// frame keeps its rows and shows the talk words on its refusal line, and the
// display's errors frame says them in red.
void ExpectARefusedChoiceToKeepHerFrame(FRoad& Road)
{
	FCardDriver& Maren = Road.SecondCard();
	ASSERT_TRUE(Road.PressSecondKey("e"));
	ASSERT_TRUE(Maren.WaitForLine(": npc_harbourmaster answers with "))
	    << Maren.Why() << Road.SecondClient().Log();
	const std::string Answered = Road.SecondClient().Log();
	const size_t Drawn = RowsDrawn(Answered);
	EXPECT_NE(LastAnswer(Answered).find(" a question -- the list, "), std::string::npos)
	    << LastAnswer(Answered);
	ASSERT_GE(Drawn, 3u) << LastAnswer(Answered);
	FWindowPicture Talking;
	std::vector<FFillBox> Rows;
	ASSERT_TRUE(WaitForSecondPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    const std::optional<FFillBox> Card = TalkCard(Shown);
		    Rows = Card ? TalkRows(Shown, *Card, Drawn) : std::vector<FFillBox>();
		    return !Rows.empty();
	    },
	    Talking))
	    << "her window never showed the frame's rows";
	const FFillBox Card = *TalkCard(Talking);
	EXPECT_EQ(RefusalInk(Talking, Card, Rows.back().Bottom + 2, Card.Bottom), 0);

	const std::string Refused = ": errors frame (red): You are too far away to talk to them.";
	ASSERT_TRUE(
	    VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "keydown", "w"}, Road.SecondDisplayName()));
	bool bBeyond = false;
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     !bBeyond && std::chrono::steady_clock::now() < End;)
	{
		if (!Road.PressSecondKey("e"))
		{
			break;
		}
		const auto Asked = std::chrono::steady_clock::now();
		while (!bBeyond && std::chrono::steady_clock::now() < Asked + 300ms)
		{
			bBeyond = Road.SecondClient().Log().find(Refused) != std::string::npos;
			std::this_thread::sleep_for(20ms);
		}
	}
	ASSERT_TRUE(VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "keyup", "w"}, Road.SecondDisplayName()));
	ASSERT_TRUE(bBeyond) << Road.SecondClient().Log() << Road.Zone().Log();
	// Her refusals at the zone, by her controller's name as it seated her.
	const std::string Seated = Road.Zone().Log();
	const size_t Playing = Seated.find(" is playing Maren");
	ASSERT_NE(Playing, std::string::npos);
	const size_t Named = Seated.rfind(' ', Playing - 1) + 1;
	const std::string Beyond =
	    "talk to npc_harbourmaster by " + Seated.substr(Named, Playing - Named) + " (attempt ";
	const auto RefusedBeyond = [&]()
	{
		const std::string Log = Road.Zone().Log();
		size_t Count = 0;
		for (size_t At = Log.find(Beyond); At != std::string::npos; At = Log.find(Beyond, At + 1))
		{
			const std::string Line = Log.substr(At, Log.find('\n', At) - At);
			Count +=
			    Line.find(") refused: out_of_reach -- Harbourmaster Edda is ") != std::string::npos ? 1 : 0;
		}
		return Count;
	};
	EXPECT_TRUE(Road.Zone().WaitUntil([&] { return RefusedBeyond() >= 1; })) << Road.Zone().Log();
	const size_t Refusals = RefusedBeyond();

	// The option's row: sent, refused at the zone as beyond the reach (a
	// choice's reach is judged as talk's), and the frame stays on its rows.
	const size_t Answers = CountOf(Road.SecondClient().Log(), ": npc_harbourmaster answers with ");
	ASSERT_TRUE(ClickOnSecond(Road, Card.Left + Scaled(Talking, 200), Rows[1].CentreY()));
	ASSERT_TRUE(Maren.WaitForLine(": option opt_first of choice_fixture sent at npc_harbourmaster"))
	    << Maren.Why() << Road.SecondClient().Log();
	ASSERT_TRUE(
	    Maren.WaitForLine(": errors frame (red), a repeat re-lit: You are too far away to talk to them."))
	    << Maren.Why() << Road.SecondClient().Log();
	// The zone's log may run behind her window's.
	EXPECT_TRUE(Road.Zone().WaitUntil([&] { return RefusedBeyond() > Refusals; })) << Road.Zone().Log();
	EXPECT_EQ(RefusedBeyond(), Refusals + 1) << Road.Zone().Log();
	EXPECT_EQ(CountOf(Road.Zone().Log(), " chose opt_first of choice_fixture at npc_harbourmaster"), 1u)
	    << "only Ysolde's choice is recorded";
	const std::string Log = Road.SecondClient().Log();
	EXPECT_EQ(CountOf(Log, ": npc_harbourmaster answers with "), Answers) << Log;
	EXPECT_EQ(CountOf(Log, ": conversation with npc_harbourmaster closed"), 0u) << Log;
	ASSERT_TRUE(VandrelProgramDesktop::RunTool(
	    {"/usr/bin/xdotool", "mousemove", "--window", std::to_string(Maren.GetWindow()),
	     std::to_string(Talking.Width / 2), std::to_string(Scaled(Talking, 12))},
	    Road.SecondDisplayName()));
	FWindowPicture Kept;
	EXPECT_TRUE(WaitForSecondPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    const std::optional<FFillBox> Now = TalkCard(Shown);
		    const std::vector<FFillBox> Each = Now ? TalkRows(Shown, *Now, Drawn) : std::vector<FFillBox>();
		    return !Each.empty() && RefusalInk(Shown, *Now, Each.back().Bottom + 2, Now->Bottom) >= 10;
	    },
	    Kept))
	    << "the frame did not keep its rows with the refusal's words on them";
}

// Maren's own pawn as her client traces it (every quarter second): the one of
// the logged pawns that first stood at her seeded place; how far it now is
// from the harbourmaster's point (500, -600), or -1.
double MarenFromTheHarbourmaster(const std::string& Log)
{
	const std::string Mark = "LogVandrel: Verbose: pawn ";
	std::string Own;
	double Apart = -1.0;
	for (size_t At = Log.find(Mark); At != std::string::npos; At = Log.find(Mark, At + 1))
	{
		const size_t NameEnd = Log.find(" at X=", At);
		const size_t YAt = NameEnd == std::string::npos ? NameEnd : Log.find(" Y=", NameEnd);
		if (YAt == std::string::npos || Log.find('\n', At) < YAt)
		{
			continue;
		}
		const std::string Name = Log.substr(At + Mark.size(), NameEnd - At - Mark.size());
		const double X = std::stod(Log.substr(NameEnd + 6));
		const double Y = std::stod(Log.substr(YAt + 3));
		if (Own.empty() && std::hypot(X - MarenX, Y - MarenY) < 100.0)
		{
			Own = Name;
		}
		if (Name == Own)
		{
			Apart = std::hypot(X - 500.0, Y + 600.0);
		}
	}
	return Apart;
}

// Holds a walking key in Maren's window until her client has her at a
// distance from the harbourmaster that Far accepts.
void WalkMarenUntil(FRoad& Road, const char* Key, const std::function<bool(double)>& Far)
{
	ASSERT_TRUE(
	    VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "keydown", Key}, Road.SecondDisplayName()));
	bool bThere = false;
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     !bThere && std::chrono::steady_clock::now() < End;)
	{
		const double Apart = MarenFromTheHarbourmaster(Road.SecondClient().Log());
		bThere = Apart >= 0.0 && Far(Apart);
		std::this_thread::sleep_for(20ms);
	}
	ASSERT_TRUE(VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "keyup", Key}, Road.SecondDisplayName()));
	ASSERT_TRUE(bThere) << "Maren's client never had her there; last "
	                    << MarenFromTheHarbourmaster(Road.SecondClient().Log()) << " uu";
}

// Maren walks back towards the harbourmaster until her client has her within
// the reach, and asks: the zone answers her again; she answers the question,
// and her next answer offers the letter she carries as a turn-in; its row
// opens the reward page.
// Walked out of the reach with the page up, its COMPLETE QUEST is refused and
// the page stays with the talk words; walked back, it hands the letter in: the
// zone completes it at the back-end and the frame and the band say so.
void ExpectMarenToHandInTheLetter(FRoad& Road)
{
	FCardDriver& Maren = Road.SecondCard();
	const size_t Before = CountOf(Road.SecondClient().Log(), ": npc_harbourmaster answers with ");
	// Where she stands is waited for, not walked through while asking: a
	// client slowed by a sanitizer may cross the reach between two answers.
	ASSERT_NO_FATAL_FAILURE(WalkMarenUntil(Road, "s", [](double Apart) { return Apart < 300.0; }));
	ASSERT_TRUE(Road.PressSecondKey("e"));
	ASSERT_TRUE(Maren.WaitForLine(": npc_harbourmaster answers with ", Before + 1))
	    << Maren.Why() << Road.SecondClient().Log() << Road.Zone().Log();
	std::string Log = Road.SecondClient().Log();
	const size_t Drawn = RowsDrawn(Log);
	FWindowPicture Asked;
	std::vector<FFillBox> Rows;
	const auto RowsShown = [&](size_t Count, FWindowPicture& Out)
	{
		return WaitForSecondPicture(
		    Road,
		    [&](const FWindowPicture& Shown)
		    {
			    const std::optional<FFillBox> Card = TalkCard(Shown);
			    Rows = Card ? TalkRows(Shown, *Card, Count) : std::vector<FFillBox>();
			    return !Rows.empty();
		    },
		    Out);
	};
	ASSERT_TRUE(RowsShown(Drawn, Asked)) << "her window never showed the question's rows again";
	const int RowX = TalkCard(Asked)->Left + Scaled(Asked, 200);
	ASSERT_TRUE(ClickOnSecond(Road, RowX, Rows[1].CentreY()));
	ASSERT_TRUE(Maren.WaitForLine(": option opt_first of choice_fixture sent at npc_harbourmaster", 2))
	    << Maren.Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Maren.WaitForLine(": npc_harbourmaster answers with ", Before + 2))
	    << Maren.Why() << Road.SecondClient().Log();
	Log = Road.SecondClient().Log();
	EXPECT_NE(LastAnswer(Log).find(" 1 quest row(s), a counter -- the list, 3 row(s) drawn"),
	          std::string::npos)
	    << LastAnswer(Log);
	FWindowPicture Offered;
	ASSERT_TRUE(RowsShown(3, Offered)) << "her window never showed the turn-in's row";

	// Its row: the reward page with COMPLETE QUEST.
	ASSERT_TRUE(ClickOnSecond(Road, RowX, Rows[0].CentreY()));
	ASSERT_TRUE(Maren.WaitForLine(": the reward page of q_tide_letter, from the list"))
	    << Maren.Why() << Road.SecondClient().Log();
	ASSERT_TRUE(VandrelProgramDesktop::RunTool(
	    {"/usr/bin/xdotool", "mousemove", "--window", std::to_string(Maren.GetWindow()),
	     std::to_string(Offered.Width / 2), std::to_string(Scaled(Offered, 12))},
	    Road.SecondDisplayName()));
	const uint32_t PrimaryFace = FCardDriver::Tint(0.05, 0.16, 0.14);
	FWindowPicture Page;
	ASSERT_TRUE(WaitForSecondPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    const std::optional<FFillBox> Now = TalkCard(Shown);
		    return Now && FillIn(Shown, *Now, PrimaryFace, 5, Scaled(Shown, 150));
	    },
	    Page))
	    << "her window never showed the page's COMPLETE QUEST";
	const FFillBox Complete = *FillIn(Page, *TalkCard(Page), PrimaryFace, 5, Scaled(Page, 150));
	EXPECT_EQ(RefusalInk(Page, *TalkCard(Page), TalkCard(Page)->Top, Complete.Top - 2), 0)
	    << "the page opened with refusal's words";

	// Walked out of her reach with the page up, COMPLETE QUEST is refused:
	// the page stays, its button drawn, with the talk words on its refusal
	// line and in the errors frame. Walked back, it hands the letter in.
	ASSERT_NO_FATAL_FAILURE(WalkMarenUntil(Road, "w", [](double Apart) { return Apart > 430.0; }));
	const size_t Said = CountOf(Road.SecondClient().Log(), "You are too far away to talk to them.");
	ASSERT_TRUE(ClickOnSecond(Road, Complete.CentreX(), Complete.CentreY()));
	ASSERT_TRUE(Maren.WaitForLine(": turn-in sent for q_tide_letter at npc_harbourmaster"))
	    << Maren.Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Maren.WaitForLine("You are too far away to talk to them.", Said + 1))
	    << Maren.Why() << Road.SecondClient().Log();
	EXPECT_EQ(CountOf(Road.Zone().Log(), " completed q_tide_letter at npc_harbourmaster"), 0u);
	ASSERT_TRUE(VandrelProgramDesktop::RunTool(
	    {"/usr/bin/xdotool", "mousemove", "--window", std::to_string(Maren.GetWindow()),
	     std::to_string(Offered.Width / 2), std::to_string(Scaled(Offered, 12))},
	    Road.SecondDisplayName()));
	FWindowPicture Refused;
	EXPECT_TRUE(WaitForSecondPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    const std::optional<FFillBox> Now = TalkCard(Shown);
		    const std::optional<FFillBox> Face =
		        Now ? FillIn(Shown, *Now, PrimaryFace, 5, Scaled(Shown, 150)) : std::nullopt;
		    return Face && RefusalInk(Shown, *Now, Now->Top, Face->Top - 2) >= 10;
	    },
	    Refused))
	    << "the page did not stay with the refusal's words above its buttons";
	ASSERT_NO_FATAL_FAILURE(WalkMarenUntil(Road, "s", [](double Apart) { return Apart < 300.0; }));
	ASSERT_TRUE(ClickOnSecond(Road, Complete.CentreX(), Complete.CentreY()));
	ASSERT_TRUE(Maren.WaitForLine(": turn-in sent for q_tide_letter at npc_harbourmaster", 2))
	    << Maren.Why() << Road.SecondClient().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" completed q_tide_letter at npc_harbourmaster (attempt "))
	    << Road.Zone().Log();
	EXPECT_TRUE(Road.Backend().WaitForOutput("(character.quest_complete)")) << Road.Backend().Output();
	EXPECT_TRUE(Maren.WaitForLine("A letter for the harbour completed."))
	    << Maren.Why() << Road.SecondClient().Log();
}
} // namespace

// Beside the harbourmaster, everything she offers is reached through the
// window as a player reaches it, the zone reading and writing the character's
// journal at the back-end: her plate wears her name under the gold mark of
// her quest, which the minimap shows at her place; the interact key opens the
// conversation frame on her rows (her counter, her question's two options,
// Goodbye: no quest stands beside a question); a click on the counter's row
// stands her counter at the window's right and lights the row; an option's
// row sends the choice, and her next answer offers the quest, whose row opens
// its page with ACCEPT and DECLINE; ACCEPT takes the quest, which the zone
// records at the back-end, the band says so and the frame closes with the
// counter. The tracker then names the quest and the gold marks are gone;
// talking to her again, Goodbye closes the frame and the counter with her
// farewell on the band. A click on the tracker's quest opens the world map on
// it, the player's chevron in the zone's picture; the journal key turns it to
// the journal with the quest read from the back-end, UNTRACK drops the quest
// from the tracker, a click on the lit tab does nothing and one on the other
// turns the panel back, and Escape closes it. Then another player, a restart
// with a second character of hers played and signed out first on the same
// desk, Escape at the frame, walking away, a line said by the other player,
// and the other player's refused choice and handed-in letter.
// The seeded character was last on the landing nearer a reed bed than
// anybody, where the key gathers, and holds the harbourmaster's quest, so the
// back-end's seed has her last stood beside the harbourmaster, the quest not
// yet taken; her account holds a second character, so she is chosen on the
// roster.
TEST(ProgramsHudRoadTest, BesideTheHarbourmasterHerTalkCounterQuestMapAndJournalAnswerKeysAndClicks)
{
	FRoad Road(TestName());
	const fs::path Seed = Road.Folder() / "seed.json";
	const std::string SeedPlace = "\"x\": 350.0, \"y\": -420.0";
	std::string Text = ReadFile(fs::path(VANDREL_PROJECT_DIR) / "backend" / "seed" / "seed.json");
	const size_t Place = Text.find(SeedPlace);
	ASSERT_NE(Place, std::string::npos) << "the seeded character stands elsewhere";
	Text.replace(Place, SeedPlace.size(), "\"x\": 650.0, \"y\": -700.0");
	// And she has not taken the harbourmaster's quest yet.
	const std::string Held = "\"quests\": [{\"quest_id\": \"q_dezazar_arrival\", \"state\": \"active\", "
	                         "\"steps\": {\"1\": 0, \"2\": 0}}]";
	const size_t Quest = Text.find(Held, Place);
	ASSERT_NE(Quest, std::string::npos) << "the seeded character holds other quests";
	Text.replace(Quest, Held.size(), "\"quests\": []");
	StandTheOthersNearHer(Road, Text);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	GiveHerAccountASecondCharacter(Text);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	std::ofstream(Seed, std::ios::trunc) << Text;
	// The road's copy of the content: a logout counts one second, so that a
	// character signs out to the roster at once.
	const fs::path Content = Road.Folder() / "content";
	fs::copy(fs::path(VANDREL_PROJECT_DIR) / "backend" / "content", Content, fs::copy_options::recursive);
	std::string Bundle = ReadFile(Content / "bundle.json");
	const std::string Logout = "{\"key\": \"logout_seconds\", \"value\": 30}";
	const size_t LogoutAt = Bundle.find(Logout);
	ASSERT_NE(LogoutAt, std::string::npos) << "the bundle's logout counts otherwise";
	Bundle.replace(LogoutAt, Logout.size(), "{\"key\": \"logout_seconds\", \"value\": 1}");
	std::ofstream(Content / "bundle.json", std::ios::trunc) << Bundle;
	ASSERT_TRUE(Road.StartBackend({"--seed-file", Seed.string(), "--content", Content.string()}))
	    << Road.Why();
	ASSERT_TRUE(Road.StartZone()) << Road.Why();
	ASSERT_TRUE(Road.StartClient()) << Road.Why();
	ASSERT_NO_FATAL_FAILURE(PlayFromTheRoster(Road, 0, FRoad::SeededCharacter, 1));
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Ysolde")) << Road.Zone().Log() << Road.Client().Log();
	FCardDriver& Client = Road.Card();
	ASSERT_TRUE(Client.WaitForLine(": hud ready for ")) << Client.Why() << Road.Client().Log();

	// Her plate: the bundle's name under the gold "!" of the quest she offers.
	ASSERT_TRUE(Client.WaitForLine(" (Harbourmaster Edda), ")) << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": npc_harbourmaster now wears available for q_dezazar_arrival"))
	    << Client.Why() << Road.Client().Log();
	FWindowPicture Plated;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [](const FWindowPicture& Shown)
	    { return GoldPlateMark(Shown).has_value() && MinimapGold(Shown).Count >= 6; },
	    Plated))
	    << "the window never showed her plate's gold mark";
	const FFillBox Mark = *GoldPlateMark(Plated);
	EXPECT_LT(Mark.Right - Mark.Left, Scaled(Plated, 30)) << "more gold than one mark";
	const FInk Name = InkIn(Plated, 0xE8E6E1, 70,
	                        FFillBox{Mark.CentreX() - Scaled(Plated, 90), Mark.Bottom + 1,
	                                 Mark.CentreX() + Scaled(Plated, 90), Mark.Bottom + Scaled(Plated, 34)});
	EXPECT_GE(Name.Count, 10) << "no name under the mark";
	// On the minimap, her gold "!" stands at her distance from the chevron in
	// the middle: she is 150 uu west and 100 north of the seeded place, and
	// the disc's 200 units span the drawn disc.
	const std::string Facts = Road.Client().Log();
	const size_t FactsAt = Facts.find(": minimap facts -- north_yaw 0, extent 24000 uu centred on (0, 0), ");
	ASSERT_NE(FactsAt, std::string::npos) << Facts;
	const size_t UnitAt = Facts.find("; ", FactsAt);
	const double UuPerUnit = std::stod(Facts.substr(UnitAt + 2));
	ASSERT_GT(UuPerUnit, 0.0) << Facts.substr(FactsAt, 200);
	const FFillBox Disc = *MinimapDisc(Plated);
	const FInk DiscGold = MinimapGold(Plated);
	const double Apart =
	    std::hypot(DiscGold.Box.CentreX() - Disc.CentreX(), DiscGold.Box.CentreY() - Disc.CentreY());
	const double PixelsPerUnit = (Disc.Right - Disc.Left + 1) / 200.0;
	EXPECT_NEAR(Apart, std::hypot(150.0, 100.0) / UuPerUnit * PixelsPerUnit, 3.0);
	EXPECT_GE(InkIn(Plated, 0xE8E6E1, 70,
	                FFillBox{Disc.CentreX() - Scaled(Plated, 10), Disc.CentreY() - Scaled(Plated, 10),
	                         Disc.CentreX() + Scaled(Plated, 10), Disc.CentreY() + Scaled(Plated, 10)})
	              .Count,
	          4)
	    << "no chevron in the minimap's middle";
	ExpectTheDeerOnHerMinimap(Road);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}

	// The interact key: the zone reads her answer from the journal the back-end
	// keeps. She asks her question first, and no quest stands beside it.
	ASSERT_TRUE(Road.PressKey("e"));
	EXPECT_TRUE(Client.WaitForLine("talk key pressed, asking about npc_harbourmaster"))
	    << Client.Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" talks to npc_harbourmaster (")) << Road.Zone().Log();
	ASSERT_TRUE(Client.WaitForLine(": npc_harbourmaster answers with "))
	    << Client.Why() << Road.Client().Log();
	std::string Log = Road.Client().Log();
	EXPECT_NE(LastAnswer(Log).find(" 0 quest row(s), a counter, a question -- the list, 4 row(s) drawn"),
	          std::string::npos)
	    << LastAnswer(Log);
	EXPECT_TRUE(Road.Backend().WaitForOutput("/quests -> 200 (character.journal)"))
	    << Road.Backend().Output();
	// Her counter, the question's two options and Goodbye.
	ASSERT_EQ(RowsDrawn(Log), 4u) << LastAnswer(Log);
	FWindowPicture Talking;
	std::vector<FFillBox> Rows;
	ASSERT_TRUE(WaitForRows(Road, 4, Talking, Rows))
	    << "the window never showed the frame's card with its rows";
	const FFillBox Card = *TalkCard(Talking);
	const int RowX = Card.Left + Scaled(Talking, 200);
	EXPECT_FALSE(CounterCard(Talking).has_value());

	// Row 1, her counter: it stands at the window's right beside the frame, and its row lights.
	ASSERT_TRUE(ClickAt(Road, RowX, Rows[0].CentreY()));
	ASSERT_TRUE(
	    Client.WaitForLine(": Show me your wares. pressed for vend_dezazar_harbour at npc_harbourmaster"))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": vendor panel opened on vend_dezazar_harbour for "))
	    << Client.Why() << Road.Client().Log();
	FWindowPicture Trading;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    { return CounterCard(Shown).has_value() && TalkCard(Shown) && RowLit(Shown, Card, Rows[0]); },
	    Trading))
	    << "the window never showed the counter beside the frame with the counter's row lit";
	EXPECT_FALSE(RowLit(Trading, Card, Rows[1]));
	EXPECT_FALSE(RowLit(Trading, Card, Rows[3]));
	EXPECT_LT(TalkCard(Trading)->Right, CounterCard(Trading)->Left);

	// Row 2, the first option: the zone records the choice, and her next
	// answer offers her quest beside the counter.
	ASSERT_TRUE(ClickAt(Road, RowX, Rows[1].CentreY()));
	ASSERT_TRUE(Client.WaitForLine(": option opt_first of choice_fixture sent at npc_harbourmaster"))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": npc_harbourmaster answers with ", 2))
	    << Client.Why() << Road.Client().Log();
	Log = Road.Client().Log();
	EXPECT_NE(LastAnswer(Log).find(" 1 quest row(s), a counter -- the list, 3 row(s) drawn"),
	          std::string::npos)
	    << LastAnswer(Log);
	FWindowPicture Offered;
	ASSERT_TRUE(WaitForRows(Road, 3, Offered, Rows)) << "the window never showed the rows after the choice";

	// Row 1, her quest: its page with ACCEPT and DECLINE side by side in their boxes.
	ASSERT_TRUE(ClickAt(Road, RowX, Rows[0].CentreY()));
	ASSERT_TRUE(Client.WaitForLine(": the detail page of q_dezazar_arrival, from the list"))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(PointerAway(Road, Talking));
	const uint32_t AcceptFace = FCardDriver::Tint(0.05, 0.16, 0.14);
	const uint32_t DeclineFace = FCardDriver::Tint(0.03, 0.035, 0.045);
	FWindowPicture Page;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    const std::optional<FFillBox> Now = TalkCard(Shown);
		    return Now && FillIn(Shown, *Now, AcceptFace, 5, Scaled(Shown, 150)) &&
		           FillIn(Shown, *Now, DeclineFace, 5, Scaled(Shown, 110));
	    },
	    Page))
	    << "the window never showed the page's buttons";
	const FFillBox PageCard = *TalkCard(Page);
	const FFillBox Accept = *FillIn(Page, PageCard, AcceptFace, 5, Scaled(Page, 150));
	const FFillBox Decline = *FillIn(Page, PageCard, DeclineFace, 5, Scaled(Page, 110));
	EXPECT_NEAR(Accept.Right - Accept.Left, Scaled(Page, 190), Scaled(Page, 6));
	EXPECT_NEAR(Decline.Right - Decline.Left, Scaled(Page, 140), Scaled(Page, 6));
	EXPECT_NEAR(Decline.Top, Accept.Top, 2);
	EXPECT_GT(Decline.Left, Accept.Right);
	// The labels are drawn on the faces.
	EXPECT_GE(InkIn(Page, 0xE8E6E1, 70, Accept).Count, 10);
	EXPECT_GE(InkIn(Page, 0xE8E6E1, 70, Decline).Count, 10);
	EXPECT_TRUE(CounterCard(Page).has_value()) << "the page closed the counter";

	// ACCEPT: the zone takes the quest at the back-end, the band says so, and
	// the frame closes with the counter it opened, saying no farewell.
	ASSERT_TRUE(ClickAt(Road, Accept.CentreX(), Accept.CentreY()));
	ASSERT_TRUE(Client.WaitForLine(": accept sent for q_dezazar_arrival at npc_harbourmaster"))
	    << Client.Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" accepted q_dezazar_arrival from npc_harbourmaster (attempt "))
	    << Road.Zone().Log();
	EXPECT_TRUE(Road.Backend().WaitForOutput("(character.quest_accept)")) << Road.Backend().Output();
	ASSERT_TRUE(Client.WaitForLine(": band (bone): Quest accepted: Arrival at Dezazar"))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": conversation with npc_harbourmaster closed"))
	    << Client.Why() << Road.Client().Log();
	EXPECT_TRUE(Client.WaitForLine(": vendor panel closed (vend_dezazar_harbour)"))
	    << Client.Why() << Road.Client().Log();
	Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, "conversation with npc_harbourmaster closed; the band says: "), 0u) << Log;

	// The journal the zone read back: the tracker names the quest, and her
	// plate and her minimap mark drop the offer's gold.
	FWindowPicture Tracked;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [](const FWindowPicture& Shown)
	    {
		    return TrackerNames(Shown).Count >= 20 && !TalkCard(Shown) && !CounterCard(Shown) &&
		           !GoldPlateMark(Shown) && MinimapGold(Shown).Count == 0;
	    },
	    Tracked))
	    << "the window never showed the tracker without the frame, the counter and the gold marks";
	EXPECT_TRUE(Client.WaitForLine(": npc_harbourmaster now wears in_progress for q_dezazar_arrival"))
	    << Client.Why() << Road.Client().Log();

	// Talking again: her counter from its row, then Goodbye closes the frame
	// and the counter with her farewell on the band.
	ASSERT_TRUE(Road.PressKey("e"));
	ASSERT_TRUE(Client.WaitForLine(": npc_harbourmaster answers with ", 3))
	    << Client.Why() << Road.Client().Log();
	Log = Road.Client().Log();
	const size_t Again = RowsDrawn(Log);
	const size_t Wares = QuestRowsAnswered(Log);
	ASSERT_EQ(Again, Wares + 2) << LastAnswer(Log);
	FWindowPicture Second;
	ASSERT_TRUE(WaitForRows(Road, Again, Second, Rows)) << "the window never showed the frame again";
	ASSERT_TRUE(ClickAt(Road, RowX, Rows[Wares].CentreY()));
	ASSERT_TRUE(Client.WaitForLine(": vendor panel opened on vend_dezazar_harbour for ", 2))
	    << Client.Why() << Road.Client().Log();
	// Lit, the counter's row keeps its one line: "Show me your wares." once
	// wrapped a word a line in this slot, at the width its older words took.
	FWindowPicture Lit;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    const std::optional<FFillBox> Now = TalkCard(Shown);
		    const std::vector<FFillBox> Each = Now ? TalkRows(Shown, *Now, Again) : std::vector<FFillBox>();
		    return CounterCard(Shown) && !Each.empty() && RowLit(Shown, *Now, Each[Wares]);
	    },
	    Lit))
	    << "the window never showed the counter's row lit again";
	Rows = TalkRows(Lit, *TalkCard(Lit), Again);
	int LitHeight = 0;
	for (int Y = Rows[Wares].CentreY() - Scaled(Lit, 80); Y <= Rows[Wares].CentreY() + Scaled(Lit, 80); ++Y)
	{
		LitHeight += RowLit(Lit, *TalkCard(Lit), FFillBox{0, Y, 0, Y}) ? 1 : 0;
	}
	EXPECT_GT(LitHeight, Scaled(Lit, 16)) << "the lit row's ground";
	EXPECT_LT(LitHeight, Scaled(Lit, 40)) << "the counter's row took more than one line";
	ASSERT_TRUE(ClickAt(Road, RowX, Rows.back().CentreY()));
	ASSERT_TRUE(Client.WaitForLine(": Goodbye pressed at npc_harbourmaster"))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": band (bone): Harbourmaster Edda: Mind the tide."))
	    << Client.Why() << Road.Client().Log();
	EXPECT_TRUE(Client.WaitForLine(": vendor panel closed (vend_dezazar_harbour)", 2))
	    << Client.Why() << Road.Client().Log();
	EXPECT_TRUE(Client.WaitForLine(
	    ": conversation with npc_harbourmaster closed; the band says: Harbourmaster Edda: Mind the tide."))
	    << Client.Why() << Road.Client().Log();

	// A click on the tracker's quest opens the world map on it.
	FWindowPicture Closed;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [](const FWindowPicture& Shown)
	    { return TrackerNames(Shown).Count >= 20 && !TalkCard(Shown) && !CounterCard(Shown); },
	    Closed))
	    << "the frame or the counter stayed up after Goodbye";
	const FInk Names = TrackerNames(Closed);
	ASSERT_TRUE(ClickAt(Road, Names.Box.Left + Scaled(Closed, 24), Names.Box.Top + Scaled(Closed, 8)));
	ASSERT_TRUE(Client.WaitForLine(": the tracker opened q_dezazar_arrival on the map"))
	    << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": map screen ready for ")) << Client.Why() << Road.Client().Log();
	Log = Road.Client().Log();
	EXPECT_NE(Log.find("quest log: q_dezazar_arrival selected"), std::string::npos) << Log;
	const size_t Ready = Log.find(": map screen ready for ");
	const std::string Opened = Log.substr(Ready, Log.find('\n', Ready) - Ready);
	EXPECT_NE(Opened.find(" on the WORLD MAP tab -- 1 quest row(s), "), std::string::npos) << Opened;
	EXPECT_NE(Opened.find("the zone's map facts read"), std::string::npos) << Opened;
	// The player's chevron in light ink near the picture's middle (the zone's
	// map is centred on the landing).
	ASSERT_TRUE(PointerAway(Road, Closed));
	FWindowPicture Mapped;
	const auto Chevron = [](const FWindowPicture& Shown)
	{
		if (!MapPictureShown(Shown))
		{
			return FInk();
		}
		const FFillBox Middle = MapPictureMiddle(Shown);
		return InkIn(Shown, 0xE8E6E1, 30,
		             FFillBox{Middle.Left - Scaled(Shown, 60), Middle.Top - Scaled(Shown, 60),
		                      Middle.Left + Scaled(Shown, 60), Middle.Top + Scaled(Shown, 60)});
	};
	ASSERT_TRUE(WaitForPicture(
	    Road, [&](const FWindowPicture& Shown) { return Chevron(Shown).Count >= 8; }, Mapped))
	    << "the map showed no chevron about its picture's middle";

	// The journal key turns the panel to the journal in place; UNTRACK drops
	// the quest from the tracker; Escape closes the panel.
	ASSERT_TRUE(Road.PressKey("j"));
	ASSERT_TRUE(Client.WaitForLine(": the JOURNAL tab, 1 quest row(s) on the ACTIVE list"))
	    << Client.Why() << Road.Client().Log();
	EXPECT_EQ(CountOf(Road.Client().Log(), ": map screen ready for "), 1u);
	const uint32_t TrackFace = FCardDriver::Tint(0.16, 0.12, 0.05);
	// The detail moved into the journal's holder, left of the card's middle
	// (on the map's tab it stands in the right column).
	const auto UntrackInTheJournal = [&](const FWindowPicture& Shown)
	{
		const std::optional<FFillBox> Face =
		    VandrelProgramDesktop::FindFill(Shown, TrackFace, 5, Scaled(Shown, 100));
		return Face && Face->Right < Shown.Width / 2;
	};
	FWindowPicture Journal;
	ASSERT_TRUE(WaitForPicture(Road, UntrackInTheJournal, Journal))
	    << "the journal showed no UNTRACK for the selected quest";
	const FFillBox Untrack = *VandrelProgramDesktop::FindFill(Journal, TrackFace, 5, Scaled(Journal, 100));
	ASSERT_TRUE(ClickAt(Road, Untrack.CentreX(), Untrack.CentreY()));
	ASSERT_TRUE(
	    Client.WaitForLine("quest log: q_dezazar_arrival untracked; 1 quest(s) untracked on this desk"))
	    << Client.Why() << Road.Client().Log();
	// A click on the lit JOURNAL tab does nothing; one on WORLD MAP goes
	// through the display's toggle, which turns the panel back in place. The
	// tabs' words stand 30 units down the card, at 94 and 251 units across.
	const int CardLeft = Journal.Width / 2 - Scaled(Journal, 910);
	const int TabsY = Journal.Height / 2 - Scaled(Journal, 500 - 30);
	ASSERT_TRUE(ClickAt(Road, CardLeft + Scaled(Journal, 251), TabsY));
	ASSERT_TRUE(ClickAt(Road, CardLeft + Scaled(Journal, 94), TabsY));
	ASSERT_TRUE(Client.WaitForLine(": the WORLD MAP tab, 1 quest row(s) on the ACTIVE list"))
	    << Client.Why() << Road.Client().Log();
	Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, ": map asked for with the log frame open -> the tab switched in place"), 1u)
	    << Log;
	EXPECT_EQ(CountOf(Log, ": journal asked for with the log frame open -> the tab switched in place"), 1u)
	    << Log;
	EXPECT_EQ(CountOf(Log, ": the JOURNAL tab, "), 1u) << Log;
	// Escape closes the panel and gives back the cursor mode she played in
	// when it opened: the map key then reaches the game's input, which opens
	// the panel again, and Escape closes it the same way.
	const std::string MapKeyToGame = "viewport: M pressed went to the game's input (";
	const std::string ClosedToCursor = ": map closed, cursor mode given back";
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Client.WaitForLine(ClosedToCursor)) << Client.Why() << Road.Client().Log();
	const size_t MapKeysBefore = CountOf(Road.Client().Log(), MapKeyToGame);
	ASSERT_TRUE(Road.PressKey("m"));
	ASSERT_TRUE(Client.WaitForLine(MapKeyToGame, MapKeysBefore + 1)) << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": map screen ready for ", 2)) << Client.Why() << Road.Client().Log();
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Client.WaitForLine(ClosedToCursor, 2)) << Client.Why() << Road.Client().Log();
	FWindowPicture Untracked;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [](const FWindowPicture& Shown)
	    { return TrackerNames(Shown).Count == 0 && HealthBar(Shown).has_value() && !MapPictureShown(Shown); },
	    Untracked))
	    << "the tracker still names the untracked quest";
	Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, ": pause panel ready for "), 0u) << Log;

	// Another player, a restart and walking away.
	Road.ConfigureSecondClient("[/Script/VandrelUI.VandrelTalkWidget]\nCloseMarginUu=100000\n");
	ExpectAnotherPlayerOnHerMinimap(Road);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	ExpectTheUntrackedQuestToHoldAcrossARestart(Road);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	ExpectTheWalkAwayAndTheRefusalBeyondHerReach(Road);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	ExpectMarensLineLiveInHerChatLog(Road);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	ExpectARefusedChoiceToKeepHerFrame(Road);
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	ExpectMarenToHandInTheLetter(Road);
}

// ---- The gather prompt and a scripted turn on the live zone ----
namespace
{
// One request to the local back-end on loopback, its answer read to the end
// (into Answer, headers and body); the answer's status, 0 when none came.
int CallBackend(const FRoad& Road, const std::string& Method, const std::string& Path,
                const std::string& Body, const std::string& Headers, std::string* Answer = nullptr)
{
	const std::string& Url = Road.ServicesUrl();
	const size_t Colon = Url.rfind(':');
	const int Port = Colon == std::string::npos ? 0 : std::atoi(Url.c_str() + Colon + 1);
	const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
	if (Socket < 0)
	{
		return 0;
	}
	const timeval Wait{10, 0};
	::setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Wait, sizeof(Wait));
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_port = htons(static_cast<uint16_t>(Port));
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	std::string Reply;
	if (Port > 0 && ::connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0)
	{
		const std::string Request = Method + " " + Path +
		                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
		                            "Content-Type: application/json\r\nContent-Length: " +
		                            std::to_string(Body.size()) + "\r\n" + Headers + "\r\n" + Body;
		for (size_t Sent = 0; Sent < Request.size();)
		{
			const ssize_t Count = ::send(Socket, Request.data() + Sent, Request.size() - Sent, MSG_NOSIGNAL);
			if (Count <= 0)
			{
				break;
			}
			Sent += static_cast<size_t>(Count);
		}
		char Buffer[4096];
		for (ssize_t Count = 0; (Count = ::recv(Socket, Buffer, sizeof(Buffer), 0)) > 0;)
		{
			Reply.append(Buffer, static_cast<size_t>(Count));
		}
	}
	::close(Socket);
	if (Answer != nullptr)
	{
		*Answer = Reply;
	}
	return Reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(Reply.c_str() + 9) : 0;
}

bool MarenSpeaksOnTheZoneChannel(FRoad& Road)
{
	std::string Token = ReadFile(Road.TokenFolder() / "social-service.token");
	while (!Token.empty() && std::isspace(static_cast<unsigned char>(Token.back())))
	{
		Token.pop_back();
	}
	const std::string Bearer = "Authorization: Bearer " + Token + "\r\n";
	// The zone's channel, found or made as the zone finds or makes it on its
	// first pump (the zone then finds this one).
	std::string Answer;
	if (CallBackend(Road, "PUT", "/api/social/chat/channels/zone/dezazar", "", Bearer, &Answer) / 100 != 2)
	{
		return false;
	}
	const std::string Mark = "\"id\":\"";
	const size_t At = Answer.find(Mark);
	if (At == std::string::npos)
	{
		return false;
	}
	const size_t From = At + Mark.size();
	const std::string Channel = Answer.substr(From, Answer.find('"', From) - From);
	const int Joined = CallBackend(Road, "POST", "/api/social/chat/channels/" + Channel + "/members",
	                               std::string(R"({"character_id": ")") + MarenId + "\"}", Bearer);
	const int Said = CallBackend(Road, "POST", "/api/social/chat/messages",
	                             std::string(R"({"sender_id": ")") + MarenId + R"(", "channel_id": ")" +
	                                 Channel + R"(", "body": "Reeds stand high by the landing"})",
	                             Bearer + "Idempotency-Key: road-maren-says-1\r\n");
	return Joined == 200 && Said == 201;
}

// The gather prompt's box: 400 by 32 units, its top 120 below the window's middle.
FFillBox PromptBox(const FWindowPicture& Shown)
{
	const int Top = Shown.Height / 2 + Scaled(Shown, 120);
	return FFillBox{Shown.Width / 2 - Scaled(Shown, 200), Top, Shown.Width / 2 + Scaled(Shown, 200),
	                Top + Scaled(Shown, 32)};
}

// The errors frame's box: 800 by 96 units, centred across the window, its top 250 down.
FFillBox ErrorsBox(const FWindowPicture& Shown)
{
	return FFillBox{Shown.Width / 2 - Scaled(Shown, 400), Scaled(Shown, 250),
	                Shown.Width / 2 + Scaled(Shown, 400), Scaled(Shown, 250 + 96)};
}

// The seeded character stands on the landing 226 uu from a reed bed, nearer
// it than the harbourmaster: the gather prompt names what the bed yields
// (the zone's copy of the bed carries the map's tags), centred in its box
// below the window's middle; the interact key gathers it, the band says what
// came, and the bed, cut, hides the prompt. The attack key swings with
// nothing in hand: the zone refuses it, and its words stand red in the errors
// frame while the chat log shows Maren's line from the channel's history, the
// arrival line and the player's own line in their boxes.
void GatherAndSwingAtTheBed(FRoad& Road)
{
	FCardDriver& Client = Road.Card();
	ASSERT_TRUE(ReadUiScale(Road.Client().Log())) << Road.Client().Log();
	ASSERT_TRUE(Client.WaitForLine(": gather prompt reads E  Gather Reed fibre"))
	    << Client.Why() << Road.Client().Log();
	EXPECT_EQ(CountOf(Road.Client().Log(), "Gather None"), 0u) << Road.Client().Log();
	FWindowPicture Prompted;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [](const FWindowPicture& Shown) { return InkIn(Shown, 0xE8E6E1, 40, PromptBox(Shown)).Count >= 20; },
	    Prompted))
	    << "the window never showed the gather prompt in its box";
	const FFillBox Box = PromptBox(Prompted);
	const FInk Prompt = InkIn(Prompted, 0xE8E6E1, 40, Box);
	EXPECT_NEAR(Prompt.Box.CentreX(), Prompted.Width / 2, 4)
	    << "the prompt's words are not centred in its box";
	EXPECT_GT(Prompt.Box.Left, Box.Left + Scaled(Prompted, 40)) << "the prompt starts at its box's left edge";
	const int Beside = Scaled(Prompted, 60);
	EXPECT_EQ(
	    InkIn(Prompted, 0xE8E6E1, 40, FFillBox{Box.Left - Beside, Box.Top, Box.Left - 1, Box.Bottom}).Count +
	        InkIn(Prompted, 0xE8E6E1, 40, FFillBox{Box.Right + 1, Box.Top, Box.Right + Beside, Box.Bottom})
	            .Count,
	    0);

	ASSERT_TRUE(Road.PressKey("e"));
	EXPECT_TRUE(Client.WaitForLine(": E pressed at the reed bed dezazar_reed_bed_1 (mat_reed_fibre) "))
	    << Client.Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" at dezazar_reed_bed_1 granted ")) << Road.Zone().Log();
	EXPECT_TRUE(Client.WaitForLine(": band (bone): You receive loot: [Reed fibre]x"))
	    << Client.Why() << Road.Client().Log();
	EXPECT_TRUE(Client.WaitForLine(": gather prompt hidden")) << Client.Why() << Road.Client().Log();

	// Maren's line reaches the chat log once the zone has joined the character
	// to its channel. The errors frame holds a line two seconds: the picture
	// is looked for at once.
	ASSERT_TRUE(Road.Zone().WaitForLog(" 1 history line(s) of the zone channel relayed to character " +
	                                   std::string(FRoad::SeededCharacterId)))
	    << Road.Zone().Log();
	ASSERT_TRUE(Road.PressKey("f"));
	ASSERT_TRUE(Client.WaitForLine(": errors frame (red): You have nothing to strike with."))
	    << Client.Why() << Road.Client().Log();
	FWindowPicture Turned;
	ASSERT_TRUE(WaitForPicture(
	    Road,
	    [](const FWindowPicture& Shown) { return InkIn(Shown, 0xFF1A1A, 40, ErrorsBox(Shown)).Count >= 20; },
	    Turned))
	    << "the window never showed the refusal in the errors frame";
	EXPECT_TRUE(Road.Zone().WaitForLog(" (attempt 1) refused: no_damage -- ")) << Road.Zone().Log();
	const FFillBox Errors = ErrorsBox(Turned);
	const FInk Refusal = InkIn(Turned, 0xFF1A1A, 40, Errors);
	EXPECT_NEAR(Refusal.Box.CentreX(), Turned.Width / 2, 4) << "the refusal is not centred in the frame";
	EXPECT_LT(Refusal.Box.Bottom, Errors.Top + Scaled(Turned, 40))
	    << "the refusal is not the frame's first line";
	// Nothing of it on its rows beside the frame (the HUD's own frame, red
	// bar and all, stands further left).
	EXPECT_EQ(
	    InkIn(Turned, 0xFF1A1A, 40, FFillBox{Turned.Width / 4, Errors.Top, Errors.Left - 1, Errors.Bottom})
	            .Count +
	        InkIn(Turned, 0xFF1A1A, 40,
	              FFillBox{Errors.Right + 1, Errors.Top, Turned.Width * 3 / 4, Errors.Bottom})
	            .Count,
	    0);
	// Three lines, each one block's pitch below the last: the arrival line
	// (system) before the player's own, and Maren's, which the history draws
	// fainter, where the zone's relay put it (a zone that learns its channel
	// after seating the player sends the arrival first).
	const std::vector<FChatLine> Lines = ChatLines(Turned);
	ASSERT_EQ(Lines.size(), 3u) << "the chat log does not show the three lines";
	std::vector<FChatLine> Spoken;
	std::copy_if(Lines.begin(), Lines.end(), std::back_inserter(Spoken),
	             [](const FChatLine& Line) { return !Line.bSystem; });
	ASSERT_EQ(Spoken.size(), 2u) << "the chat log does not show one system line";
	EXPECT_FALSE(Lines[2].bSystem);
	EXPECT_GT(std::abs(Spoken[0].Brightest - Spoken[1].Brightest), 20)
	    << "the history's line is not drawn fainter";
	EXPECT_NEAR(Lines[2].Top - Lines[1].Top, Lines[1].Top - Lines[0].Top, 2);
}
} // namespace
// ---- end of the gather prompt and the scripted turn ----
