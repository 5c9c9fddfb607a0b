// The player's windows on the live zone, every program a process of its own:
// the local back-end on its seed, the zone server against it, and the
// development client in a window under a virtual display, brought in on the
// card and by PLAY. Keys typed into the window open the bag, the character
// pane and the crafting window over the HUD; the pointer moved and clicked in
// the window rests on the bag's cells, wears a ring and, after its question,
// a bow from the bag and takes the chest's jerkin off in the pane; the
// crafting keys make a bow at Dezazar's forge and are refused at the firepit;
// the harbourmaster's wares row opens her counter, where a shelf row and BUY
// buy, a bag row and SELL sell, and a bow the purse cannot pay for is
// refused into the display's errors frame; back at the forge a run of three
// bows counts down and goes on through its successes, CANCEL stops a run in
// its first attempt, and S walks the pawn away from the forge in the middle
// of an attempt, which the zone stops and the station line turns unmet for.
// What the zone and the back-end do with each request is read from their
// logs, what the client draws from its log and its window's pixels.
//
// One start of the three programs serves every window: each start costs
// seconds in every run of the suite.

#include "ProgramRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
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

// The picture kept beside the road's logs (a failed road keeps its folder).
void KeepPicture(const FRoad& Road, const FWindowPicture& Shown, const std::string& Name)
{
	std::ofstream Out(Road.Folder() / (Name + ".ppm"), std::ios::binary);
	Out << "P6\n" << Shown.Width << " " << Shown.Height << "\n255\n";
	for (const uint32_t Pixel : Shown.Pixels)
	{
		const char Bytes[3] = {static_cast<char>(FWindowPicture::Red(Pixel)),
		                       static_cast<char>(FWindowPicture::Green(Pixel)),
		                       static_cast<char>(FWindowPicture::Blue(Pixel))};
		Out.write(Bytes, 3);
	}
}

// How large a patch may be, in pixels.
struct FPatchSize
{
	int MinWide = 0;
	int MaxWide = 0;
	int MinHigh = 0;
	int MaxHigh = 0;
};

// The boxes of every patch of one fill between the columns Left and Right:
// pixels within Tolerance of Fill joined to their neighbours, each patch of
// a size within Size; top to bottom, then left to right.
std::vector<FFillBox> Patches(const FWindowPicture& Shown, uint32_t Fill, int Tolerance,
                              const FPatchSize& Size, int Left, int Right)
{
	const auto Matches = [&](int X, int Y)
	{
		const uint32_t Pixel = Shown.At(X, Y);
		return std::abs(FWindowPicture::Red(Pixel) - FWindowPicture::Red(Fill)) <= Tolerance &&
		       std::abs(FWindowPicture::Green(Pixel) - FWindowPicture::Green(Fill)) <= Tolerance &&
		       std::abs(FWindowPicture::Blue(Pixel) - FWindowPicture::Blue(Fill)) <= Tolerance;
	};
	std::vector<char> Seen(static_cast<size_t>(Shown.Width) * static_cast<size_t>(Shown.Height), 0);
	std::vector<FFillBox> Found;
	std::vector<std::pair<int, int>> Open;
	for (int Y = 0; Y < Shown.Height; ++Y)
	{
		for (int X = std::max(Left, 0); X < std::min(Right, Shown.Width); ++X)
		{
			if (Seen[static_cast<size_t>(Y) * Shown.Width + X] != 0 || !Matches(X, Y))
			{
				continue;
			}
			FFillBox Box{X, Y, X, Y};
			Open.assign(1, {X, Y});
			Seen[static_cast<size_t>(Y) * Shown.Width + X] = 1;
			while (!Open.empty())
			{
				const auto [AtX, AtY] = Open.back();
				Open.pop_back();
				Box.Left = std::min(Box.Left, AtX);
				Box.Right = std::max(Box.Right, AtX);
				Box.Top = std::min(Box.Top, AtY);
				Box.Bottom = std::max(Box.Bottom, AtY);
				const std::pair<int, int> Near[4] = {
				    {AtX + 1, AtY}, {AtX - 1, AtY}, {AtX, AtY + 1}, {AtX, AtY - 1}};
				for (const auto& [NearX, NearY] : Near)
				{
					if (NearX < std::max(Left, 0) || NearX >= std::min(Right, Shown.Width) || NearY < 0 ||
					    NearY >= Shown.Height)
					{
						continue;
					}
					char& Mark = Seen[static_cast<size_t>(NearY) * Shown.Width + NearX];
					if (Mark == 0 && Matches(NearX, NearY))
					{
						Mark = 1;
						Open.push_back({NearX, NearY});
					}
				}
			}
			const int Wide = Box.Right - Box.Left + 1;
			const int High = Box.Bottom - Box.Top + 1;
			if (Wide >= Size.MinWide && Wide <= Size.MaxWide && High >= Size.MinHigh && High <= Size.MaxHigh)
			{
				Found.push_back(Box);
			}
		}
	}
	std::sort(Found.begin(), Found.end(),
	          [](const FFillBox& A, const FFillBox& B)
	          { return A.Top != B.Top ? A.Top < B.Top : A.Left < B.Left; });
	return Found;
}

// The ground of an empty cell in the bag and the pane (linear 0.06, 0.065,
// 0.08 at 0.85 over the windows' near-black cards), as the window shows it.
constexpr uint32_t EmptyCellFill = 0x3D4148;

// Reads the window until Wanted empty cells stand between the columns Left
// and Right, by the deadline.
std::vector<FFillBox> WaitForEmptyCells(const FRoad& Road, size_t Wanted, int Left, int Right,
                                        FWindowPicture& Shown)
{
	std::vector<FFillBox> Cells;
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		if (Road.ReadClientWindow(Shown))
		{
			Cells = Patches(Shown, EmptyCellFill, 8, {20, 80, 20, 80}, Left, Right);
			if (Cells.size() == Wanted)
			{
				return Cells;
			}
		}
		std::this_thread::sleep_for(50ms);
	}
	return Cells;
}

// The windows' near-black card (linear 0.003035, 0.004391, 0.008568 at 0.92
// to 0.94) between its shades over the sky and over the ground, and a counter
// row's ground (linear 0.02, 0.024, 0.03 at 0.9) on it, told from the rows'
// softer edges where two rows meet.
constexpr uint32_t CardFill = 0x0F131B;
constexpr uint32_t CounterRowFill = 0x23282E;

// The conversation frame's card: the widest card patch across the window's
// middle row on its left half.
std::optional<FFillBox> TalkCard(const FWindowPicture& Shown)
{
	std::optional<FFillBox> Card;
	for (const FFillBox& Box : Patches(Shown, CardFill, 5, {150, 640, 100, 720}, 0, Shown.Width / 2))
	{
		if (Box.Top < Shown.Height / 2 && Box.Bottom > Shown.Height / 2 &&
		    (!Card || Box.Right - Box.Left > Card->Right - Card->Left))
		{
			Card = Box;
		}
	}
	return Card;
}

// The bands of rows that carry light ink (words) inside a card, top to
// bottom, as (first row, last row); bands closer than three rows are one.
std::vector<std::pair<int, int>> InkBands(const FWindowPicture& Shown, const FFillBox& Card)
{
	std::vector<std::pair<int, int>> Bands;
	for (int Y = Card.Top + 4; Y <= Card.Bottom - 4; ++Y)
	{
		bool bInk = false;
		for (int X = Card.Left + 8; X <= Card.Right - 8 && !bInk; ++X)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			bInk = std::max({FWindowPicture::Red(Pixel), FWindowPicture::Green(Pixel),
			                 FWindowPicture::Blue(Pixel)}) > 110;
		}
		if (!bInk)
		{
			continue;
		}
		if (!Bands.empty() && Y - Bands.back().second <= 3)
		{
			Bands.back().second = Y;
		}
		else
		{
			Bands.push_back({Y, Y});
		}
	}
	return Bands;
}

// The number before Text in Line ("... 2 quest row(s)" gives 2), or -1.
int NumberBefore(const std::string& Line, const std::string& Text)
{
	const size_t At = Line.find(Text);
	if (At == std::string::npos || At == 0)
	{
		return -1;
	}
	size_t Start = At;
	while (Start > 0 && std::isdigit(static_cast<unsigned char>(Line[Start - 1])) != 0)
	{
		--Start;
	}
	return Start < At ? std::stoi(Line.substr(Start, At - Start)) : -1;
}

// The seconds each line of the crafting window's count-down after From
// reads ("...: status (quiet): Crafting Reed bow (1 of 3)... 2.4 s" gives
// 2.4), Line being the line up to its seconds.
std::vector<double> CountdownSeconds(const std::string& Log, const std::string& Line, size_t From)
{
	std::vector<double> Seconds;
	for (size_t At = Log.find(Line, From); At != std::string::npos; At = Log.find(Line, At + Line.size()))
	{
		Seconds.push_back(std::atof(Log.c_str() + At + Line.size()));
	}
	return Seconds;
}

// The CRAFT button's face (linear 0.45, 0.3, 0.06); the crafting bar fills
// in the same tint at 0.9 over the card.
const uint32_t CraftFace = VandrelProgramDesktop::FCardDriver::Tint(0.45, 0.3, 0.06);

bool IsNear(uint32_t Pixel, uint32_t Fill, int Tolerance)
{
	return std::abs(FWindowPicture::Red(Pixel) - FWindowPicture::Red(Fill)) <= Tolerance &&
	       std::abs(FWindowPicture::Green(Pixel) - FWindowPicture::Green(Fill)) <= Tolerance &&
	       std::abs(FWindowPicture::Blue(Pixel) - FWindowPicture::Blue(Fill)) <= Tolerance;
}

// The CRAFT button while no attempt runs: the one patch of its face.
std::optional<FFillBox> CraftButton(const FWindowPicture& Shown)
{
	const std::vector<FFillBox> Faces = Patches(Shown, CraftFace, 6, {24, 320, 8, 90}, 0, Shown.Width);
	return Faces.size() == 1 ? std::optional<FFillBox>(Faces[0]) : std::nullopt;
}

// While an attempt runs CRAFT is gone from its row and CANCEL stands there
// after the F hint: the first light ink (its label, #E8E6E1) from CRAFT's
// left edge in the row's band. Nothing while CRAFT's face still shows.
std::optional<std::pair<int, int>> CancelLabel(const FWindowPicture& Shown, const FFillBox& Craft)
{
	if (IsNear(Shown.At(Craft.CentreX(), Craft.CentreY()), CraftFace, 12))
	{
		return std::nullopt;
	}
	for (int X = Craft.Left; X < std::min(Shown.Width, Craft.Left + 480); ++X)
	{
		for (int Y = Craft.Top; Y <= Craft.Bottom; ++Y)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			if (FWindowPicture::Red(Pixel) > 200 && FWindowPicture::Green(Pixel) > 200 &&
			    FWindowPicture::Blue(Pixel) > 190)
			{
				return std::make_pair(X + 6, Craft.CentreY());
			}
		}
	}
	return std::nullopt;
}

// How far the crafting bar has filled: its fill (the CRAFT face at 0.9) on
// its dark ground (linear 0.02), the widest such bar in the window.
double ProgressFill(const FWindowPicture& Shown)
{
	const std::optional<VandrelProgramDesktop::FBarRun> Bar =
	    VandrelProgramDesktop::WidestBar(Shown, 0xA58A42, 0x262626, 6, 20);
	return Bar && Bar->Right - Bar->Left > 200 ? Bar->Fraction() : 0.0;
}

// The pointer moved to (X, Y) and, once the window shows Lit (the button
// there drawn as hovered, so the client has taken the move), a left click:
// a click taken before the move would land where the pointer was.
bool HoverAndClick(const FRoad& Road, int X, int Y, const std::function<bool(const FWindowPicture&)>& Lit)
{
	if (!Road.MovePointer(X, Y))
	{
		return false;
	}
	FWindowPicture Shown;
	int Polls = 0;
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		if (Road.ReadClientWindow(Shown) && Lit(Shown))
		{
			return Road.Click(1);
		}
		// A pixel's step now and then: a move the client has not taken
		// yet is made again.
		if (++Polls % 10 == 0 && !Road.MovePointer(X + (Polls / 10) % 2, Y))
		{
			return false;
		}
		std::this_thread::sleep_for(20ms);
	}
	return false;
}

// The seeded character, moved to stand between the harbour's forge (200
// units off) and the harbourmaster, and out of reach of the reed beds and
// the firepit, with a purse of 60 copper: enough for the reed fibre the
// road buys, and too little for a reed bow.
std::string SeedBesideTheForge(const FRoad& Road)
{
	const fs::path Seed = Road.Folder() / "seed.json";
	const std::string SeedPlace = "\"x\": 350.0, \"y\": -420.0";
	const std::string SeedPurse = "\"copper\": 250, ";
	std::string Text = ReadFile(fs::path(VANDREL_PROJECT_DIR) / "backend" / "seed" / "seed.json");
	const size_t Place = Text.find(SeedPlace);
	const size_t Purse = Text.find(SeedPurse);
	if (Place == std::string::npos || Purse == std::string::npos || Purse > Place)
	{
		return std::string();
	}
	Text.replace(Place, SeedPlace.size(), "\"x\": 350.0, \"y\": -600.0");
	Text.replace(Purse, SeedPurse.size(), "\"copper\": 60, ");
	// Hides and fibre enough for the runs at the forge: the hides' stack and
	// the first fibre's full, a second stack of fibre in the bag's last slot.
	// Crafts take from the smallest stack first, so the runs use up the second
	// stack and leave the full one: fibre bought at the counter then starts a
	// stack of its own.
	const std::string Fibre = "\"item_id\": \"mat_reed_fibre\", \"quantity\": 8,";
	const std::string Hides = "\"item_id\": \"mat_marsh_hide\", \"quantity\": 2,";
	const std::string LastStack = "\"quality\": 5,\n\t\t\t \"slot_index\": 9}";
	const size_t HidesAt = Text.find(Hides);
	const size_t LastAt = Text.find(LastStack);
	const size_t FibreAt = Text.find(Fibre);
	if (HidesAt == std::string::npos || LastAt == std::string::npos || FibreAt == std::string::npos)
	{
		return std::string();
	}
	Text.insert(LastAt + LastStack.size(),
	            ",\n\t\t\t{\"instance_id\": \"00000000-0000-4000-8000-000000000111\", \"item_id\": "
	            "\"mat_reed_fibre\", \"quantity\": 8, \"slot_index\": 15}");
	Text.replace(HidesAt, Hides.size(), "\"item_id\": \"mat_marsh_hide\", \"quantity\": 10,");
	Text.replace(Text.find(Fibre), Fibre.size(), "\"item_id\": \"mat_reed_fibre\", \"quantity\": 20,");
	std::ofstream(Seed, std::ios::trunc) << Text;
	return Seed.string();
}

// The reed bow takes 10 s to make on this road, not the bundle's 3 s: long
// enough that CANCEL is found, lit under the pointer and clicked within the
// first attempt of a run by a client slowed by a sanitizer on a busy machine.
constexpr int BowCraftMs = 10000;

// The back-end's content with the slower bow; empty when the bundle has no
// bow made at the forge in 3 s.
std::string ContentWithASlowBow(const FRoad& Road)
{
	return CopyContentWithEdits(
	    Road, {{"\"station\": \"forge\", \"craft_time_ms\": 3000,",
	            "\"station\": \"forge\", \"craft_time_ms\": " + std::to_string(BowCraftMs) + ","}});
}
} // namespace

// The bag, the pane, the crafting window and the counter on the zone, against
// the bag, the equipment and the purse the zone reads from the back-end for
// the seeded character.
TEST(ProgramsWindowsRoadTest, TheBagPaneCraftingAndCounterWindowsWorkAgainstTheZonesBackEnd)
{
	FRoad Road(TestName());
	const std::string Seed = SeedBesideTheForge(Road);
	ASSERT_FALSE(Seed.empty()) << "the seeded character stands elsewhere";
	const std::string Content = ContentWithASlowBow(Road);
	ASSERT_FALSE(Content.empty()) << "the bundle has no bow made at the forge in 3 s";
	ASSERT_TRUE(Road.StartBackend({"--seed-file", Seed, "--content", Content})) << Road.Why();
	ASSERT_TRUE(Road.StartZone()) << Road.Why();
	ASSERT_TRUE(Road.StartClient()) << Road.Why();
	ASSERT_TRUE(Road.SignIn()) << Road.Why();
	ASSERT_TRUE(Road.PressPlay()) << Road.Why();
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Ysolde")) << Road.Zone().Log() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": hud ready for ")) << Road.Card().Why() << Road.Client().Log();
	// The bag and the equipment the zone read from character-service.
	ASSERT_TRUE(Road.Zone().WaitForLog("'s bag is now version 1: 11 stack(s) in 16 slot(s)"))
	    << Road.Zone().Log();
	ASSERT_TRUE(Road.Zone().WaitForLog("'s equipment is now version 1: 2 worn")) << Road.Zone().Log();

	// ---- The bag: the I key, the grid of the seeded bag ----
	ASSERT_TRUE(Road.PressKey("i"));
	ASSERT_TRUE(Road.Card().WaitForLine(": bag screen ready, version "))
	    << Road.Card().Why() << Road.Client().Log();
	// The zone's write may reach the client after the bag opened: the bag
	// then says it is unread and draws the grid when the write arrives.
	ASSERT_TRUE(Road.Card().WaitForLine(": bag drew a grid of 3 row(s) x 7 for 16 slot(s), version 1: "))
	    << Road.Card().Why() << Road.Client().Log();
	{
		const std::string Log = Road.Client().Log();
		const std::string Ready = LastLineWith(Log, ": bag screen ready, version ");
		EXPECT_NE(Ready.find(", standalone"), std::string::npos) << Ready;
		if (Ready.find(": bag screen ready, version 0, ") != std::string::npos)
		{
			// Once at opening, and again if the player state arrives before
			// the zone's write.
			EXPECT_GE(CountOf(Log, ": bag unread (version 0, 0 slot(s)); no grid drawn over 0 stack(s)"), 1u)
			    << Log;
		}
		else
		{
			EXPECT_NE(Ready.find(", 11 stack(s) in 16 slot(s), 11 row(s) drawn, scale "), std::string::npos)
			    << Ready;
		}
		// Pictures for the nine items the pak pictures, initials for the
		// draught and the pattern; the tier's frame on the four uncommon and
		// rare copies; numerals on the rank-II and rank-V bows.
		const std::string Grid = LastLineWith(Log, ": bag drew a grid of ");
		EXPECT_NE(
		    Grid.find(": 11 stack(s) -- 9 with a picture, 2 with initials, 4 framed in a tier's colour, 2 "
		              "with a quality numeral -- and 5 empty cell(s)"),
		    std::string::npos)
		    << Grid;
	}
	// Slots 10 to 13 on the second row and 14 on the third are empty (the
	// second fibre stands in slot 15).
	FWindowPicture Shown;
	const std::vector<FFillBox> Empty = WaitForEmptyCells(Road, 5, 640, 1280, Shown);
	KeepPicture(Road, Shown, "bag");
	ASSERT_EQ(Empty.size(), 5u) << "the window showed no five empty cells on the right";
	ASSERT_EQ(Empty[0].Top, Empty[3].Top);
	const int PitchX = Empty[1].Left - Empty[0].Left;
	const int PitchY = Empty[4].Top - Empty[0].Top;
	ASSERT_GT(PitchX, 20);
	ASSERT_GT(PitchY, 20);
	const int FirstX = Empty[0].CentreX() - 3 * PitchX;
	EXPECT_NEAR(Empty[4].CentreX(), FirstX, 2) << "the third row starts under the first";
	const auto CellX = [&](int Slot) { return FirstX + (Slot % 7) * PitchX; };
	const auto CellY = [&](int Slot) { return Empty[0].CentreY() + (Slot / 7 - 1) * PitchY; };

	// A resting pointer on the fine bow opens its card: the bundle's
	// quality_stats for rank II and the price scaled by crafting_quality.
	ASSERT_TRUE(Road.MovePointer(CellX(2), CellY(2)));
	ASSERT_TRUE(Road.Card().WaitForLine(": tooltip open for slot 3 (wpn_reed_bow, uncommon) at ("))
	    << Road.Card().Why() << Road.Client().Log();
	{
		const std::string Card = LastLineWith(Road.Client().Log(), ": tooltip for wpn_reed_bow: ");
		EXPECT_NE(Card.find("| 10 damage |"), std::string::npos) << Card;
		EXPECT_NE(Card.find("| Sell price 27c"), std::string::npos) << Card;
	}
	// The rank-V bow has no quality_stats row: its card shows the row's own.
	ASSERT_TRUE(Road.MovePointer(CellX(9), CellY(9)));
	ASSERT_TRUE(Road.Card().WaitForLine(": tooltip open for slot 10 (wpn_reed_bow, uncommon) at ("))
	    << Road.Card().Why() << Road.Client().Log();
	{
		const std::string Card = LastLineWith(Road.Client().Log(), ": tooltip for wpn_reed_bow: ");
		EXPECT_NE(Card.find("| 9 damage |"), std::string::npos) << Card;
	}

	// A right-click over an empty cell is not the bag's: it reaches the game.
	const std::string RightToGame = "viewport: RightMouseButton pressed went to the game's input (";
	const size_t ToGameBefore = CountOf(Road.Client().Log(), RightToGame);
	ASSERT_TRUE(Road.MovePointer(CellX(12), CellY(12)));
	ASSERT_TRUE(Road.Card().WaitForLine("tooltip closed (slot 10)"))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Click(3));
	EXPECT_TRUE(Road.Card().WaitForLine(RightToGame, ToGameBefore + 1))
	    << Road.Card().Why() << Road.Client().Log();

	// A right-click on the unbound ring (it binds on nothing) wears it at once:
	// the zone sends the wear to character-service, which records it.
	ASSERT_TRUE(Road.MovePointer(CellX(4), CellY(4)));
	ASSERT_TRUE(Road.Card().WaitForLine(": tooltip open for slot 5 (jwl_reed_ring, ")) << Road.Card().Why();
	ASSERT_TRUE(Road.Click(3));
	const std::string Ring = "00000000-0000-4000-8000-000000000105";
	EXPECT_TRUE(Road.Card().WaitForLine(": right-click wears " + Ring + " (jwl_reed_ring)"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" wears " + Ring + " (jwl_reed_ring)")) << Road.Zone().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" equipped jwl_reed_ring in ring[")) << Road.Zone().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": bag version ")) << Road.Card().Why();
	EXPECT_TRUE(Road.Card().WaitForLine(", 10 stack(s) in 16 slot(s); redrawing"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_EQ(CountOf(Road.Client().Log(), RightToGame), ToGameBefore + 1)
	    << "the ring's press was the bag's";
	EXPECT_TRUE(Road.Backend().WaitForOutput("/equip -> 200 (character.equip)")) << Road.Backend().Output();

	// Escape closes the bag.
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": bag panel closed")) << Road.Card().Why() << Road.Client().Log();

	// ---- The pane: the C key, the worn jerkin and two rings ----
	ASSERT_TRUE(Road.PressKey("c"));
	ASSERT_TRUE(Road.Card().WaitForLine("character pane opened for "))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(" worn of 3 in the snapshot (version "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Backend().WaitForOutput("/equipment -> 200 (character.equipment)"))
	    << Road.Backend().Output();
	{
		const std::string Placed = LastLineWith(Road.Client().Log(), ": the pane placed ");
		EXPECT_NE(Placed.find(": the pane placed 5 cell(s) from 4 slot row(s) and drew 3 worn of 3"),
		          std::string::npos)
		    << Placed;
	}
	// Head (cell 0) and main hand (cell 2) are empty; the chest is between.
	const std::vector<FFillBox> Bare = WaitForEmptyCells(Road, 2, 0, 640, Shown);
	KeepPicture(Road, Shown, "pane");
	ASSERT_EQ(Bare.size(), 2u) << "the window showed no two empty cells on the left";
	EXPECT_NEAR(Bare[0].CentreX(), Bare[1].CentreX(), 2);
	const int ChestX = Bare[0].CentreX();
	const int ChestY = (Bare[0].CentreY() + Bare[1].CentreY()) / 2;
	ASSERT_TRUE(Road.MovePointer(ChestX, ChestY));
	ASSERT_TRUE(Road.Card().WaitForLine(": the card over arm_marsh_jerkin (rank "))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Click(3));
	const std::string Jerkin = "00000000-0000-4000-8000-000000000201";
	EXPECT_TRUE(Road.Card().WaitForLine(": right-click takes off " + Jerkin + " (arm_marsh_jerkin)"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" takes off " + Jerkin + " (arm_marsh_jerkin)")) << Road.Zone().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" took off arm_marsh_jerkin in chest[")) << Road.Zone().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(" and drew 2 worn of 2 in the snapshot (version "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Backend().WaitForOutput("/unequip -> 200 (character.unequip)"))
	    << Road.Backend().Output();
	ASSERT_TRUE(Road.PressKey("c"));
	ASSERT_TRUE(Road.Card().WaitForLine(": character pane closed"))
	    << Road.Card().Why() << Road.Client().Log();

	// ---- The bag again: the fine bow binds when worn, so it asks first ----
	ASSERT_TRUE(Road.PressKey("i"));
	ASSERT_TRUE(Road.Card().WaitForLine(": bag screen ready, version ", 2)) << Road.Card().Why();
	// The bag may open before the take-off's write reaches the client: its
	// redraw under a resting pointer would open no card, so the road waits
	// for the grid with the jerkin back in the bag (eleven stacks again).
	ASSERT_TRUE(Road.Card().WaitForLine(": 11 stack(s) -- 9 with a picture, ", 2))
	    << Road.Card().Why() << Road.Client().Log();
	const std::string Bow = "00000000-0000-4000-8000-000000000103";
	const std::string Asked = "confirm: \"Equipping Reed bow will bind it to you.\" is up";
	ASSERT_TRUE(Road.MovePointer(CellX(2), CellY(2)));
	ASSERT_TRUE(Road.Card().WaitForLine(": tooltip open for slot 3 (wpn_reed_bow, uncommon) at (", 2))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Click(3));
	ASSERT_TRUE(Road.Card().WaitForLine(Asked)) << Road.Card().Why() << Road.Client().Log();
	// Escape on the question sends nothing and leaves the bag open.
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine("confirm: closed without sending (Escape)")) << Road.Card().Why();
	EXPECT_EQ(CountOf(Road.Client().Log(), ": bag panel closed"), 1u) << Road.Client().Log();
	ASSERT_TRUE(Road.MovePointer(CellX(1), CellY(1)));
	ASSERT_TRUE(Road.Card().WaitForLine(": tooltip open for slot 2 (mat_marsh_hide, ")) << Road.Card().Why();
	ASSERT_TRUE(Road.MovePointer(CellX(2), CellY(2)));
	ASSERT_TRUE(Road.Card().WaitForLine(": tooltip open for slot 3 (wpn_reed_bow, uncommon) at (", 3))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Click(3));
	ASSERT_TRUE(Road.Card().WaitForLine(Asked, 2)) << Road.Card().Why() << Road.Client().Log();
	// OKAY (Enter) sends the wear.
	ASSERT_TRUE(Road.PressKey("Return"));
	EXPECT_TRUE(Road.Card().WaitForLine("confirm: OKAY, the press is sent")) << Road.Card().Why();
	EXPECT_TRUE(Road.Zone().WaitForLog(" equipped wpn_reed_bow in main_hand[")) << Road.Zone().Log();
	EXPECT_EQ(CountOf(Road.Zone().Log(), " wears " + Bow + " (wpn_reed_bow)"), 1u) << Road.Zone().Log();
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": bag panel closed", 2)) << Road.Card().Why() << Road.Client().Log();

	// ---- Crafting: the P key, the bowyer's tab and a bow at the forge ----
	ASSERT_TRUE(Road.PressKey("p"));
	ASSERT_TRUE(Road.Card().WaitForLine(": crafting screen ready, "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_NE(LastLineWith(Road.Client().Log(), ": crafting screen ready, ").find(", standalone"),
	          std::string::npos);
	// Back from the smith: the leatherworker (no room on the bar), then the bowyer.
	ASSERT_TRUE(Road.PressKey("q"));
	ASSERT_TRUE(Road.Card().WaitForLine(": profession leatherworker chosen")) << Road.Card().Why();
	ASSERT_TRUE(Road.PressKey("q"));
	ASSERT_TRUE(Road.Card().WaitForLine(": profession bowyer chosen")) << Road.Card().Why();
	ASSERT_TRUE(Road.PressKey("f"));
	ASSERT_TRUE(Road.Card().WaitForLine(": CRAFT pressed for rcp_wpn_reed_bow, a run of 1"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" asked to craft rcp_wpn_reed_bow (attempt 1)")) << Road.Zone().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": craft answered ")) << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Backend().WaitForOutput("/craft -> 200 (character.craft)")) << Road.Backend().Output();
	// One attempt in ten fails by the bundle's crafting_failure_chance; the
	// display's band words whichever the back-end's roll gave.
	if (LastLineWith(Road.Client().Log(), ": craft answered ").find(": craft answered success, rolled ") !=
	    std::string::npos)
	{
		EXPECT_TRUE(Road.Card().WaitForLine(": band (bone): 1 Reed bow is in your bag."))
		    << Road.Card().Why() << Road.Client().Log();
	}
	else
	{
		EXPECT_TRUE(Road.Card().WaitForLine(": band (bone): The craft failed; 2 of 4 Reed fibre returned."))
		    << Road.Card().Why() << Road.Client().Log();
	}
	// The firepit is out of reach: the zone refuses the herbalist's draught,
	// and the refusal reaches the display's errors frame.
	for (int Step = 0; Step < 4; ++Step)
	{
		ASSERT_TRUE(Road.PressKey("q"));
	}
	ASSERT_TRUE(Road.Card().WaitForLine(": profession herbalist chosen")) << Road.Card().Why();
	ASSERT_TRUE(Road.PressKey("f"));
	ASSERT_TRUE(Road.Card().WaitForLine(": CRAFT pressed for rcp_con_ember_draught, a run of 1"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog("craft of rcp_con_ember_draught for ")) << Road.Zone().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": craft refused not_at_station ("))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": errors frame (red): Requires Firepit"))
	    << Road.Card().Why() << Road.Client().Log();
	// Forward again to the bowyer, a second bow, and the window closed while
	// the zone times it: the answer is the controller's to log, not drawn.
	for (int Step = 0; Step < 4; ++Step)
	{
		ASSERT_TRUE(Road.PressKey("e"));
	}
	ASSERT_TRUE(Road.Card().WaitForLine(": profession bowyer chosen", 2)) << Road.Card().Why();
	ASSERT_TRUE(Road.PressKey("f"));
	ASSERT_TRUE(Road.Card().WaitForLine(": CRAFT pressed for rcp_wpn_reed_bow, a run of 1", 2))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(
	    ": craft of rcp_wpn_reed_bow started, " + std::to_string(BowCraftMs) + " ms", 2))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine("crafting panel closed with a craft still running on the zone; its "
	                                    "answer will be logged and not drawn"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog("the craft of rcp_wpn_reed_bow for ", 2)) << Road.Zone().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": craft of rcp_wpn_reed_bow attempt 3 ")) << Road.Card().Why();
	{
		const std::string Log = Road.Client().Log();
		EXPECT_EQ(CountOf(Log, ": craft answered "), 1u) << Log;
		EXPECT_EQ(CountOf(Road.Zone().Log(), " asked to craft rcp_wpn_reed_bow (attempt "), 2u)
		    << Road.Zone().Log();
	}

	// ---- The counter: the interact key beside the harbourmaster, her wares row ----
	ASSERT_TRUE(Road.PressKey("e"));
	ASSERT_TRUE(Road.Card().WaitForLine(": npc_harbourmaster answers with "))
	    << Road.Card().Why() << Road.Client().Log();
	const std::string Answer = LastLineWith(Road.Client().Log(), ": npc_harbourmaster answers with ");
	ASSERT_NE(Answer.find(", a counter"), std::string::npos) << Answer;
	const int Quests = NumberBefore(Answer, " quest row(s)");
	const int Rows = NumberBefore(Answer, " row(s) drawn");
	ASSERT_GE(Quests, 0) << Answer;
	ASSERT_GT(Rows, Quests) << Answer;
	// The rows are the card's last lines of words: the quests, then the wares.
	std::optional<FFillBox> Talk;
	std::vector<std::pair<int, int>> Bands;
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		if (Road.ReadClientWindow(Shown) && (Talk = TalkCard(Shown)).has_value() &&
		    (Bands = InkBands(Shown, *Talk)).size() > static_cast<size_t>(Rows))
		{
			break;
		}
		std::this_thread::sleep_for(50ms);
	}
	KeepPicture(Road, Shown, "talk");
	ASSERT_TRUE(Talk.has_value()) << "the window showed no conversation frame";
	ASSERT_GT(Bands.size(), static_cast<size_t>(Rows)) << "the frame showed too few lines of words";
	const std::pair<int, int> Wares = Bands[Bands.size() - static_cast<size_t>(Rows - Quests)];
	ASSERT_TRUE(Road.MovePointer(Talk->CentreX(), (Wares.first + Wares.second) / 2));
	ASSERT_TRUE(Road.Click(1));
	ASSERT_TRUE(Road.Card().WaitForLine(
	    ": Show me your wares. pressed for vend_dezazar_harbour at npc_harbourmaster"))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": vendor screen ready on vend_dezazar_harbour, 3 shelf row(s), "))
	    << Road.Card().Why() << Road.Client().Log();

	// The purse the zone's bag write carries is known (not "--").
	const std::string Opened =
	    LastLineWith(Road.Client().Log(), ": vendor screen ready on vend_dezazar_harbour, ");
	const size_t PurseAt = Opened.find(", purse ");
	ASSERT_NE(PurseAt, std::string::npos) << Opened;
	EXPECT_NE(std::isdigit(static_cast<unsigned char>(Opened[PurseAt + 8])), 0) << Opened;

	// Its rows, shelves first, on the right.
	std::vector<FFillBox> Counter;
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		if (Road.ReadClientWindow(Shown) &&
		    (Counter = Patches(Shown, CounterRowFill, 2, {150, 640, 12, 45}, 640, 1280)).size() >= 4)
		{
			break;
		}
		std::this_thread::sleep_for(50ms);
	}
	KeepPicture(Road, Shown, "counter");
	ASSERT_GE(Counter.size(), 4u) << "the window showed no counter rows";
	ASSERT_TRUE(Road.MovePointer(Counter[0].CentreX(), Counter[0].CentreY()));
	ASSERT_TRUE(Road.Click(1));
	ASSERT_TRUE(Road.Card().WaitForLine(": shelf row 0 selected"))
	    << Road.Card().Why() << Road.Client().Log();
	const auto Act = [](const FWindowPicture& Picture) -> std::optional<FFillBox>
	{
		return VandrelProgramDesktop::FindFill(
		    Picture, VandrelProgramDesktop::FCardDriver::Tint(0.16, 0.12, 0.05), 8, 40);
	};
	// Each purchase has the bag read again when it is answered and when it is
	// settled (the two are one when the settlement asks while the answer's
	// read is still out), and a new stack moves the counter's buttons: the
	// road goes on once the counter has drawn a read taken after the
	// purchase's settlement, which changes the purse and so the bag's version.
	const auto WaitForSettledPurchases = [&Road](size_t Purchases)
	{
		const std::string BagIsNow = "'s bag is now version ";
		const std::string Settled = " (vendor_buy) for ";
		std::string LastBag;
		for (const auto End = std::chrono::steady_clock::now() + Deadline;
		     LastBag.empty() && std::chrono::steady_clock::now() < End;)
		{
			const std::string ZoneLog = Road.Zone().Log();
			size_t Settlement = std::string::npos;
			for (size_t Seen = 0, At = 0;
			     Seen < Purchases && (At = ZoneLog.find(Settled, At)) != std::string::npos; ++Seen)
			{
				Settlement = At;
				At += Settled.size();
			}
			const size_t Last = ZoneLog.rfind(BagIsNow);
			if (CountOf(ZoneLog, Settled) >= Purchases && Last != std::string::npos && Last > Settlement)
			{
				const size_t From = Last + BagIsNow.size();
				LastBag = ZoneLog.substr(From, ZoneLog.find(':', From) - From);
			}
			else
			{
				std::this_thread::sleep_for(20ms);
			}
		}
		// The client may take a later read in place of this one.
		const std::string Drawn = " for bag version ";
		for (const auto End = std::chrono::steady_clock::now() + Deadline;
		     !LastBag.empty() && std::chrono::steady_clock::now() < End;)
		{
			const std::string Log = Road.Client().Log();
			const size_t At = Log.rfind(Drawn);
			if (At != std::string::npos && std::atoi(Log.c_str() + At + Drawn.size()) >= std::stoi(LastBag))
			{
				return true;
			}
			std::this_thread::sleep_for(20ms);
		}
		return false;
	};
	ASSERT_TRUE(Road.Card().ClickWhere(Act, "BUY")) << Road.Card().Why();
	ASSERT_TRUE(Road.Card().WaitForLine(" at vend_dezazar_harbour sent (press 1)")) << Road.Card().Why();
	ASSERT_TRUE(WaitForSettledPurchases(1)) << Road.Card().Why() << Road.Zone().Log();
	// A new stack moves BUY from under the pointer, which leaves it lit as
	// hovered until the pointer moves: the pointer goes aside first.
	ASSERT_TRUE(Road.MovePointer(640, 600));
	ASSERT_TRUE(Road.Card().ClickWhere(Act, "BUY")) << Road.Card().Why();
	ASSERT_TRUE(Road.Card().WaitForLine(" at vend_dezazar_harbour sent (press 2)")) << Road.Card().Why();
	const std::string Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, ": buy 1 x mat_reed_fibre at vend_dezazar_harbour sent (press "), 2u) << Log;
	EXPECT_TRUE(Road.Card().WaitForLine(": status (outcome): Bought 1 Reed fibre for ", 2))
	    << Road.Card().Why();
	EXPECT_TRUE(Road.Zone().WaitForLog(" asks to buy 1 x mat_reed_fibre (", 2)) << Road.Zone().Log();
	EXPECT_EQ(CountOf(Road.Backend().Output(), "/vendor-purchases -> 200 (character.vendor_purchase)"), 2u)
	    << Road.Backend().Output();
	ASSERT_TRUE(WaitForSettledPurchases(2)) << Road.Card().Why() << Road.Zone().Log();
	// A sale from the row the bag's first stack stood in (the snapshots
	// after the purchases may list the stacks in another order). While the
	// ledger still settles a purchase or a craft the zone refuses a trade
	// ("settling"): the player tries again once it has settled.
	ASSERT_TRUE(Road.MovePointer(Counter[3].CentreX(), Counter[3].CentreY()));
	ASSERT_TRUE(Road.Click(1));
	ASSERT_TRUE(Road.Card().WaitForLine(": bag row ")) << Road.Card().Why() << Road.Client().Log();
	const std::string Sold = ": status (outcome): Sold 1 ";
	const std::string Settling = ": trade refused: settling -- ";
	for (int Try = 0; Try < 5 && CountOf(Road.Client().Log(), Sold) == 0; ++Try)
	{
		const size_t Settled = CountOf(Road.Zone().Log(), " settled");
		const size_t Refusals = CountOf(Road.Client().Log(), Settling);
		if (Try > 0)
		{
			ASSERT_TRUE(Road.MovePointer(640, 600));
		}
		ASSERT_TRUE(Road.Card().ClickWhere(Act, "SELL")) << Road.Card().Why();
		bool bAnswered = false;
		for (const auto End = std::chrono::steady_clock::now() + Deadline;
		     !bAnswered && std::chrono::steady_clock::now() < End;)
		{
			const std::string Now = Road.Client().Log();
			bAnswered = CountOf(Now, Sold) > 0 || CountOf(Now, Settling) > Refusals;
			if (!bAnswered)
			{
				std::this_thread::sleep_for(20ms);
			}
		}
		ASSERT_TRUE(bAnswered) << Road.Client().Log();
		if (CountOf(Road.Client().Log(), Sold) == 0)
		{
			ASSERT_TRUE(Road.Zone().WaitForLog(" settled", Settled + 1)) << Road.Zone().Log();
		}
	}
	ASSERT_TRUE(Road.Card().WaitForLine(": sell 1 x ")) << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": status (outcome): Sold 1 "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" asks to sell 1 x ")) << Road.Zone().Log();
	EXPECT_TRUE(Road.Backend().WaitForOutput("/vendor-sales -> 200 (character.vendor_sale)"))
	    << Road.Backend().Output();

	// A reed bow costs more than the purse holds: the back-end refuses the
	// purchase, and the refusal reaches the display's errors frame. The
	// shelves stand above the bag's rows, where no new stack moves them; the
	// sale has the bag read again when it is answered and when it is settled,
	// and the row is chosen once the counter has drawn the last read (a
	// stack the sale emptied moves the counter's buttons).
	{
		const std::string BagIsNow = "'s bag is now version ";
		std::string LastBag;
		for (const auto End = std::chrono::steady_clock::now() + Deadline;
		     LastBag.empty() && std::chrono::steady_clock::now() < End;)
		{
			const std::string ZoneLog = Road.Zone().Log();
			const size_t Sale = ZoneLog.rfind(" asks to sell 1 x ");
			const size_t First = Sale == std::string::npos ? Sale : ZoneLog.find(BagIsNow, Sale);
			const size_t Last = First == std::string::npos ? First : ZoneLog.find(BagIsNow, First + 1);
			if (Last != std::string::npos)
			{
				const size_t From = Last + BagIsNow.size();
				LastBag = ZoneLog.substr(From, ZoneLog.find(':', From) - From);
			}
			else
			{
				std::this_thread::sleep_for(20ms);
			}
		}
		ASSERT_FALSE(LastBag.empty()) << Road.Zone().Log();
		ASSERT_TRUE(Road.Card().WaitForLine(" for bag version " + LastBag + ", purse ")) << Road.Card().Why();
	}
	ASSERT_TRUE(Road.MovePointer(Counter[2].CentreX(), Counter[2].CentreY()));
	ASSERT_TRUE(Road.Click(1));
	ASSERT_TRUE(Road.Card().WaitForLine(": shelf row 2 selected"))
	    << Road.Card().Why() << Road.Client().Log();
	const std::string Poor = ": trade refused: insufficient_funds -- ";
	for (int Try = 0; Try < 5 && CountOf(Road.Client().Log(), Poor) == 0; ++Try)
	{
		const size_t Settled = CountOf(Road.Zone().Log(), " settled");
		const size_t Refusals = CountOf(Road.Client().Log(), Settling);
		ASSERT_TRUE(Road.Card().ClickWhere(Act, "BUY")) << Road.Card().Why();
		bool bAnswered = false;
		for (const auto End = std::chrono::steady_clock::now() + Deadline;
		     !bAnswered && std::chrono::steady_clock::now() < End;)
		{
			const std::string Now = Road.Client().Log();
			bAnswered = CountOf(Now, Poor) > 0 || CountOf(Now, Settling) > Refusals;
			if (!bAnswered)
			{
				std::this_thread::sleep_for(20ms);
			}
		}
		ASSERT_TRUE(bAnswered) << Road.Client().Log();
		if (CountOf(Road.Client().Log(), Poor) == 0)
		{
			ASSERT_TRUE(Road.Zone().WaitForLog(" settled", Settled + 1)) << Road.Zone().Log();
		}
	}
	EXPECT_TRUE(Road.Card().WaitForLine(": buy 1 x wpn_reed_bow at vend_dezazar_harbour sent (press "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": refusal sent to the errors frame: You don't have enough money."))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": errors frame (red): You don't have enough money."))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Backend().WaitForOutput("/vendor-purchases -> 409 (character.vendor_purchase)"))
	    << Road.Backend().Output();

	// ---- The counter closed, the crafting window again at the forge ----
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": vendor panel closed (vend_dezazar_harbour)"))
	    << Road.Card().Why() << Road.Client().Log();
	// ---- Runs: three attempts of the bow, each sent after a success ----
	const auto Count = [&Road](const std::string& Text) { return CountOf(Road.Client().Log(), Text); };
	const auto ZoneCount = [&Road](const std::string& Text) { return CountOf(Road.Zone().Log(), Text); };
	const std::string Crafted = "/craft -> 200 (character.craft)";
	const std::string AskedForBow = " asked to craft rcp_wpn_reed_bow (attempt ";
	const std::string Screen = ": crafting screen ready, ";
	const std::string Bowyer = ": profession bowyer chosen";
	const std::string Pressed = ": CRAFT pressed for rcp_wpn_reed_bow, a run of ";
	const std::string Started = ": craft of rcp_wpn_reed_bow started, " + std::to_string(BowCraftMs) + " ms";
	const std::string Answered = ": craft answered ";
	const std::string SendsNext = ": the run sends attempt ";
	// A new window starts on the smith with a quantity of 1: back to the
	// bowyer, whose bow the bag allows five times, and D twice for three.
	const auto OpenOnTheBow = [&]
	{
		const size_t Screens = Count(Screen);
		const size_t Bows = Count(Bowyer);
		return Road.PressKey("p") && Road.Card().WaitForLine(Screen, Screens + 1) && Road.PressKey("q") &&
		       Road.PressKey("q") && Road.Card().WaitForLine(Bowyer, Bows + 1);
	};
	// What the back-end's output says, Times times, by the deadline.
	const auto BackendSays = [&Road](const std::string& Text, size_t Times)
	{
		for (const auto End = std::chrono::steady_clock::now() + Deadline;
		     std::chrono::steady_clock::now() < End;)
		{
			if (CountOf(Road.Backend().Output(), Text) >= Times)
			{
				return true;
			}
			std::this_thread::sleep_for(20ms);
		}
		return false;
	};
	ASSERT_TRUE(OpenOnTheBow()) << Road.Card().Why() << Road.Client().Log();
	const size_t ZoneAskedBefore = ZoneCount(AskedForBow);
	const size_t CraftedBefore = CountOf(Road.Backend().Output(), Crafted);
	const size_t AnswersBefore = Count(Answered);
	const size_t LogBefore = Road.Client().Log().size();
	ASSERT_TRUE(Road.PressKey("d") && Road.PressKey("d") && Road.PressKey("f"));
	ASSERT_TRUE(Road.Card().WaitForLine(Pressed + "3")) << Road.Card().Why() << Road.Client().Log();
	int Sent = 0;
	int Made = 0;
	for (int Attempt = 1; Attempt <= 3; ++Attempt)
	{
		SCOPED_TRACE("attempt " + std::to_string(Attempt) + " of 3");
		++Sent;
		const std::string Countdown =
		    ": status (quiet): Crafting Reed bow (" + std::to_string(Attempt) + " of 3)... ";
		ASSERT_TRUE(Road.Card().WaitForLine(Countdown)) << Road.Card().Why() << Road.Client().Log();
		if (Attempt == 1)
		{
			// The bar fills while the zone times the attempt.
			double First = 0.0;
			double Later = 0.0;
			for (const auto End = std::chrono::steady_clock::now() + Deadline;
			     Later <= First && Count(Answered) == AnswersBefore &&
			     std::chrono::steady_clock::now() < End;)
			{
				if (Road.ReadClientWindow(Shown))
				{
					(First == 0.0 ? First : Later) = ProgressFill(Shown);
				}
				std::this_thread::sleep_for(20ms);
			}
			KeepPicture(Road, Shown, "crafting-progress");
			EXPECT_GT(First, 0.0) << "the window showed no crafting bar";
			EXPECT_GT(Later, First) << "the fill did not grow";
		}
		ASSERT_TRUE(Road.Card().WaitForLine(Answered, AnswersBefore + Attempt))
		    << Road.Card().Why() << Road.Client().Log();
		const std::string Log = Road.Client().Log();
		// The count-down of this attempt: from at most the recipe's time,
		// each line a tenth or more below the one before.
		const std::vector<double> Seconds = CountdownSeconds(Log, Countdown, LogBefore);
		ASSERT_GE(Seconds.size(), 2u) << Log;
		EXPECT_LE(Seconds.front(), BowCraftMs / 1000.0);
		for (size_t Each = 1; Each < Seconds.size(); ++Each)
		{
			EXPECT_LE(Seconds[Each], Seconds[Each - 1] - 0.099) << Each;
		}
		const std::string Answer = LastLineWith(Log, Answered);
		if (Answer.find(": craft answered success, ") == std::string::npos)
		{
			// One attempt in ten fails by the roll, and a failure ends the run.
			EXPECT_NE(LastLineWith(Log, ": status (outcome): ")
			              .find(": status (outcome): The craft failed (rolled "),
			          std::string::npos)
			    << Log;
			break;
		}
		++Made;
		const std::string Outcome = LastLineWith(Log, ": status (outcome): ");
		EXPECT_NE(Outcome.find(": status (outcome): 1 Reed bow"), std::string::npos) << Outcome;
		EXPECT_NE(Outcome.find(" is in your bag."), std::string::npos) << Outcome;
		if (Attempt < 3)
		{
			EXPECT_TRUE(Road.Card().WaitForLine(SendsNext + std::to_string(Attempt + 1) + " of 3"))
			    << Road.Card().Why() << Road.Client().Log();
		}
	}
	// Each attempt the window sent reached the zone once and, its time run,
	// the back-end once; the recent tile counts the bows.
	EXPECT_TRUE(Road.Zone().WaitForLog(AskedForBow, ZoneAskedBefore + Sent)) << Road.Zone().Log();
	EXPECT_TRUE(BackendSays(Crafted, CraftedBefore + Sent)) << Road.Backend().Output();
	EXPECT_EQ(CountOf(Road.Client().Log(), SendsNext), static_cast<size_t>(Sent - 1)) << Road.Client().Log();
	if (Made > 0)
	{
		EXPECT_TRUE(Road.Card().WaitForLine(": 1 recent tile(s): wpn_reed_bow x" + std::to_string(Made)))
		    << Road.Card().Why() << Road.Client().Log();
	}

	// ---- CANCEL in the first attempt of a run of two ----
	// CRAFT where the idle window shows it, the same in two reads in a row
	// (the window may still show a frame from before the log's last line).
	std::optional<FFillBox> Craft;
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     std::chrono::steady_clock::now() < End;)
	{
		const std::optional<FFillBox> Before = Craft;
		Craft = Road.ReadClientWindow(Shown) ? CraftButton(Shown) : std::nullopt;
		if (Craft && Before && Craft->Left == Before->Left && Craft->Top == Before->Top &&
		    Craft->Bottom == Before->Bottom)
		{
			break;
		}
		std::this_thread::sleep_for(50ms);
	}
	KeepPicture(Road, Shown, "crafting");
	ASSERT_TRUE(Craft.has_value()) << "the window showed no CRAFT button";
	// The quantity's cap follows the bag the run left: A down to one, D to two.
	ASSERT_TRUE(Road.PressKey("a") && Road.PressKey("a") && Road.PressKey("a") && Road.PressKey("d") &&
	            Road.PressKey("f"));
	ASSERT_TRUE(Road.Card().WaitForLine(Pressed + "2")) << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": status (quiet): Crafting Reed bow (1 of 2)... "))
	    << Road.Card().Why() << Road.Client().Log();
	std::optional<std::pair<int, int>> Cancel;
	for (const auto End = std::chrono::steady_clock::now() + Deadline;
	     !Cancel && std::chrono::steady_clock::now() < End;)
	{
		if (Road.ReadClientWindow(Shown))
		{
			Cancel = CancelLabel(Shown, *Craft);
		}
		if (!Cancel)
		{
			std::this_thread::sleep_for(20ms);
		}
	}
	KeepPicture(Road, Shown, "crafting-cancel");
	ASSERT_TRUE(Cancel.has_value()) << "the window showed no CANCEL in CRAFT's row";
	const size_t CraftedBeforeCancel = CountOf(Road.Backend().Output(), Crafted);
	// CANCEL's ground left of its label, dark (linear 0.02 at 0.6) until
	// hovered (0.08, 0.1, 0.14 at 0.9).
	const int CancelGroundX = Cancel->first - 14;
	ASSERT_TRUE(HoverAndClick(Road, Cancel->first, Cancel->second,
	                          [&](const FWindowPicture& Picture) {
		                          return FWindowPicture::Blue(Picture.At(CancelGroundX, Cancel->second)) > 70;
	                          }))
	    << "CANCEL was not lit under the pointer";
	ASSERT_TRUE(Road.Card().WaitForLine(": CANCEL pressed for rcp_wpn_reed_bow; the run of 2 stops"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": status (quiet): Asking the zone to stop...")) << Road.Card().Why();
	// The zone stops the timer before anything went to the back-end, and its
	// "cancelled" is not drawn: the status is left empty, the bag as it was.
	EXPECT_TRUE(Road.Zone().WaitForLog(" refused: cancelled -- the craft of rcp_wpn_reed_bow was stopped "
	                                   "(cancelled) before anything was made"))
	    << Road.Zone().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": craft refused cancelled (")) << Road.Card().Why();
	{
		const std::string Log = Road.Client().Log();
		const size_t Stopping = Log.find(": status (quiet): Asking the zone to stop...");
		EXPECT_NE(Log.find(": status (quiet): \n", Stopping), std::string::npos) << Log.substr(Stopping);
		EXPECT_EQ(CountOf(Log, SendsNext + "2 of 2"), 0u) << Log;
		EXPECT_EQ(ZoneCount(AskedForBow), ZoneAskedBefore + Sent + 1) << Road.Zone().Log();
		EXPECT_EQ(CountOf(Road.Backend().Output(), Crafted), CraftedBeforeCancel) << Road.Backend().Output();
		EXPECT_EQ(CountOf(Log, ": errors frame (red): You stopped crafting."), 0u) << Log;
	}

	// ---- Away from the forge: the zone stops the attempt, the line turns unmet ----
	// The same window, the quantity still two.
	const std::string Unmet = ": rcp_wpn_reed_bow draws Requires: Forge unmet (not_at_station; ";
	EXPECT_EQ(Count(Unmet), 0u) << "the bow's line is met at the forge";
	const size_t Closed = Count("crafting panel closed");
	const size_t AskedBeforeWalk = ZoneCount(AskedForBow);
	const size_t CraftedBeforeWalk = CountOf(Road.Backend().Output(), Crafted);
	const size_t StartedBeforeWalk = Count(Started);
	ASSERT_TRUE(Road.PressKey("f"));
	ASSERT_TRUE(Road.Card().WaitForLine(Pressed + "2", 2)) << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(Started, StartedBeforeWalk + 1))
	    << Road.Card().Why() << Road.Client().Log();
	// S walks the pawn backwards, away from the harbourmaster, over the forge
	// and on past its reach; the window lets S through to the pawn.
	{
		ASSERT_TRUE(Road.Tool({"keydown", "s"}));
		const bool bInterrupted = Road.Card().WaitForLine(": craft refused interrupted (the craft of "
		                                                  "rcp_wpn_reed_bow was interrupted: you moved ");
		const bool bUnmet = bInterrupted && Road.Card().WaitForLine(Unmet);
		ASSERT_TRUE(Road.Tool({"keyup", "s"}));
		ASSERT_TRUE(bInterrupted) << Road.Card().Why() << Road.Client().Log();
		ASSERT_TRUE(bUnmet) << Road.Card().Why() << Road.Client().Log();
	}
	EXPECT_TRUE(Road.Zone().WaitForLog(" refused: interrupted -- the craft of rcp_wpn_reed_bow was "
	                                   "interrupted: you moved "))
	    << Road.Zone().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": errors frame (red): Interrupted")) << Road.Card().Why();
	// The window stays open; its run sends nothing more and the back-end
	// never heard of the attempt.
	{
		const std::string Log = Road.Client().Log();
		EXPECT_EQ(CountOf(Log, "crafting panel closed"), Closed) << Log;
		EXPECT_EQ(CountOf(Log, SendsNext + "2 of 2"), 0u) << Log;
		EXPECT_EQ(CountOf(Log, Unmet), 1u) << "one line for the change\n" << Log;
		EXPECT_EQ(ZoneCount(AskedForBow), AskedBeforeWalk + 1) << Road.Zone().Log();
		EXPECT_EQ(CountOf(Road.Backend().Output(), Crafted), CraftedBeforeWalk) << Road.Backend().Output();
	}
	// Out of reach the unmet line says what the zone says: CRAFT, clicked
	// (CANCEL, clicked in the earlier run, took the keyboard and went with
	// the attempt it stopped, so F would reach the pawn), is refused.
	const size_t RefusedBefore = Count(": craft refused not_at_station (");
	const uint32_t CraftLit = VandrelProgramDesktop::FCardDriver::Tint(0.6, 0.4, 0.09);
	ASSERT_TRUE(HoverAndClick(Road, Craft->CentreX(), Craft->CentreY(),
	                          [&](const FWindowPicture& Picture)
	                          { return IsNear(Picture.At(Craft->Left + 3, Craft->CentreY()), CraftLit, 8); }))
	    << "CRAFT was not lit under the pointer";
	EXPECT_TRUE(Road.Card().WaitForLine(": craft refused not_at_station (", RefusedBefore + 1))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": errors frame (red): Requires Forge"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_EQ(ZoneCount(AskedForBow), AskedBeforeWalk + 1) << Road.Zone().Log();
}
