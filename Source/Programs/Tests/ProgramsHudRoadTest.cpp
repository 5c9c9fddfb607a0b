// The display on the live zone, every program a process of its own: the local
// back-end on its seed, the zone server against it, and the development client
// in a window under a virtual display, brought in on the card and by PLAY. The
// panel-key listener opens the HUD when the zone's controller arrives, and keys
// typed into the window reach it as a player's would: Escape opens the pause
// panel over the HUD, Enter gives the chat box the keyboard and Escape there
// gives it back without a pause panel, and the interact key beside a person
// opens the conversation frame on the zone's answer.

#include "ProgramRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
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

// A key typed into the window that has the keyboard (the client's, since the card).
bool PressKey(const FRoad& Road, const std::string& Key)
{
	return VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "key", "--delay", "50", Key},
	                                      Road.DisplayName())
	    .has_value();
}

// The client's window as the X server holds it.
bool ReadClientWindow(const FRoad& Road, FWindowPicture& Out)
{
	Display* X = XOpenDisplay(Road.DisplayName().c_str());
	if (X == nullptr)
	{
		return false;
	}
	const bool bRead = VandrelProgramDesktop::ReadWindow(X, Road.Card().GetWindow(), Out);
	XCloseDisplay(X);
	return bRead;
}

// Reads the window until Shows finds what it looks for in it, by the deadline.
bool WaitForPicture(const FRoad& Road, const std::function<bool(const FWindowPicture&)>& Shows,
                    FWindowPicture& Out)
{
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		if (ReadClientWindow(Road, Out) && Shows(Out))
		{
			return true;
		}
		std::this_thread::sleep_for(50ms);
	}
	return false;
}

// Joins through the card and PLAY; done when the listener has opened the HUD
// on the zone's controller.
void JoinWithTheHud(FRoad& Road, const std::vector<std::string>& BackendSwitches = {})
{
	ASSERT_TRUE(Road.StartBackend(BackendSwitches)) << Road.Why();
	ASSERT_TRUE(Road.StartZone()) << Road.Why();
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

// Escape with nothing open opens the pause panel, which the window draws over
// the HUD: its card in the middle, the HUD's health bar dimmed under its scrim.
// Escape again closes it. Enter gives the chat box the keyboard, typed words
// and Enter reach the zone as one line, and Escape in the box gives the
// keyboard back and opens no pause panel.
TEST(ProgramsHudRoadTest, KeysTypedIntoTheWindowReachTheHudTheListenerOpenedOnTheZone)
{
	FRoad Road(TestName());
	JoinWithTheHud(Road);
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

	ASSERT_TRUE(PressKey(Road, "Escape"));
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

	ASSERT_TRUE(PressKey(Road, "Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": pause panel closed")) << Road.Card().Why() << Road.Client().Log();

	// Chat: once the zone has joined the character to its channel, Enter,
	// words and Enter send one line to the zone.
	ASSERT_TRUE(Road.Zone().WaitForLog("chat: the join of character " +
	                                   std::string(FRoad::SeededCharacterId) + " to channel "))
	    << Road.Zone().Log();
	ASSERT_TRUE(PressKey(Road, "Return"));
	ASSERT_TRUE(Road.Card().WaitForLine(": the chat box has the keyboard")) << Road.Card().Why();
	ASSERT_TRUE(VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "type", "--delay", "20", "low tide"},
	                                           Road.DisplayName()));
	ASSERT_TRUE(PressKey(Road, "Return"));
	EXPECT_TRUE(Road.Zone().WaitForLog("said a zone line (8 units)"))
	    << Road.Zone().Log() << Road.Client().Log();
	// Escape in the box gives the keyboard back and nothing more.
	ASSERT_TRUE(PressKey(Road, "Return"));
	ASSERT_TRUE(Road.Card().WaitForLine(": the chat box has the keyboard", 2)) << Road.Card().Why();
	ASSERT_TRUE(PressKey(Road, "Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": the chat box gave the keyboard back")) << Road.Card().Why();
	const std::string Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, ": pause panel ready for "), 1u) << Log;
	EXPECT_EQ(CountOf(Log, ": pause asked for by Escape"), 2u) << Log;
	const std::string ZoneLog = Road.Zone().Log();
	EXPECT_EQ(CountOf(ZoneLog, "said a zone line ("), 1u) << ZoneLog;
}

// The interact key near the harbourmaster asks the zone about her, the
// nearest person; the zone reads the character's journal from the back-end
// and answers, and the HUD opens the conversation frame on her rows; Escape
// closes it. The seeded character was last on the landing nearer a reed bed
// than anybody, where the key gathers, so the back-end's seed has her last
// stood beside the harbourmaster instead.
TEST(ProgramsHudRoadTest, TheInteractKeyBesideTheHarbourmasterOpensTheConversationOnHerRows)
{
	FRoad Road(TestName());
	const fs::path Seed = Road.Folder() / "seed.json";
	const std::string SeedPlace = "\"x\": 350.0, \"y\": -420.0";
	std::string Text = ReadFile(fs::path(VANDREL_PROJECT_DIR) / "backend" / "seed" / "seed.json");
	const size_t Place = Text.find(SeedPlace);
	ASSERT_NE(Place, std::string::npos) << "the seeded character stands elsewhere";
	Text.replace(Place, SeedPlace.size(), "\"x\": 650.0, \"y\": -700.0");
	std::ofstream(Seed, std::ios::trunc) << Text;
	JoinWithTheHud(Road, {"--seed-file", Seed.string()});
	if (::testing::Test::HasFatalFailure())
	{
		return;
	}
	ASSERT_TRUE(PressKey(Road, "e"));
	EXPECT_TRUE(Road.Card().WaitForLine("talk key pressed, asking about npc_harbourmaster"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" talks to npc_harbourmaster (")) << Road.Zone().Log();
	// Her answer, read from the journal the back-end keeps: her counter and
	// her question among the frame's rows.
	ASSERT_TRUE(Road.Card().WaitForLine(": npc_harbourmaster answers with "))
	    << Road.Card().Why() << Road.Client().Log();
	const std::string Log = Road.Client().Log();
	const size_t At = Log.find(": npc_harbourmaster answers with ");
	const std::string Answer = Log.substr(At, Log.find('\n', At) - At);
	EXPECT_NE(Answer.find(", a counter, a question -- the "), std::string::npos) << Answer;
	EXPECT_NE(Answer.find(" row(s) drawn"), std::string::npos) << Answer;
	EXPECT_NE(Road.Backend().Output().find("/quests -> 200 (character.journal)"), std::string::npos)
	    << Road.Backend().Output();
	ASSERT_TRUE(PressKey(Road, "Escape"));
	EXPECT_TRUE(Road.Card().WaitForLine("conversation with npc_harbourmaster closed"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_EQ(CountOf(Road.Client().Log(), ": pause panel ready for "), 0u) << Road.Client().Log();
}
