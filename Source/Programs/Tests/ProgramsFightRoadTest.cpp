// A fight on the live zone, every program a process of its own: the local
// back-end on its seed, the zone server on Dezazar against it, and the
// development client in a window under a virtual display, brought in on the
// card and by PLAY. The player stands before one of the deer the zone stood
// at its wallow, and the swing key typed into the window strikes it: the
// window shows it painted in the flash and in its own hide again, and the
// numbers of three blows in their three lanes over it; the client's log
// follows the stagger and the impact sounds. Once it falls, the interact key
// opens its body's loot window through the display, and a click on its first
// row takes the row into the bag, as the zone and the back-end record it.
// Then a wolf beside the wallow, struck, bites her down: she falls, and her
// display's band counts to her waking; another player, joining while she
// lies, sees her lying at once, and that player's cast on the wolf shows on
// her window as a flash, a stagger and an ability impact with no number of
// hers. Every impact lasts long in the road's copy of the sounds, so the
// impact group fills and stops its oldest for each impact after.
//
// One start of the three programs serves every check: each start costs
// seconds in every run of the suite.

#include "ProgramRoad.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace VandrelProgramTests;
using VandrelProgramDesktop::FWindowPicture;

// The seed's other account and its character.
constexpr const char* MarenEmail = "tracker@vandrel.test";
constexpr const char* MarenPassword = "local-dev-password-2";
constexpr const char* MarenId = "c0ffee00-0000-4000-8000-000000000002";

std::string TestName()
{
	return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The road's own seed: Ysolde wears a reed bow (9 a blow, so a deer takes
// several), and Maren has chosen her look, so that PLAY takes her into the
// world and not to the creator first.
std::string SeedWithABow(const FRoad& Road)
{
	const fs::path Seed = Road.Folder() / "seed.json";
	std::string Text = SeedTextWithAReedBow();
	if (Text.empty())
	{
		return std::string();
	}
	const std::string Arrival = "\"arrival_marker\": \"dezazar_harbour\",";
	const size_t Maren = Text.find(Arrival, Text.find("\"name\": \"Maren\""));
	if (Maren == std::string::npos)
	{
		return std::string();
	}
	Text.insert(
	    Maren + Arrival.size(),
	    " \"appearance\": {\"base_body\": \"feminine\", \"face_jaw\": 0.4, \"hair_style\": \"braid\", "
	    "\"skin_tone\": 0.5}, \"appearance_revision\": 1, \"appearance_confirmed_at\": "
	    "\"2026-09-01T10:00:00.000Z\",");
	std::ofstream(Seed, std::ios::trunc) << Text;
	return Seed.string();
}

// The road's own copy of the back-end's content: its marsh loot table never
// draws nothing, so the body always has an item to take, and the marsh deer's
// density on Dezazar's 2.68 hectares stands one deer, not two at one point
// where one may hide the other from the camera. One wolf stands as well: it
// notices nobody, bites only whoever strikes it, from where it stands, hard
// enough to fell them at once, and never follows further than a step.
// A fallen player lies 20 s, not 10: Maren presses PLAY only once Ysolde
// falls, and must be in the world before she wakes even when a loaded
// machine runs both clients under a thread checker.
std::string ContentForTheFight(const FRoad& Road)
{
	return CopyContentWithEdits(
	    Road,
	    {{"\"name\": \"Marsh common\", \"nothing_weight\": 20,",
	      "\"name\": \"Marsh common\", \"nothing_weight\": 0,"},
	     {"{\"creature_id\": \"sumphjort\", \"density\": 0.6,",
	      "{\"creature_id\": \"sumphjort\", \"density\": 0.3,"},
	     {"{\"creature_id\": \"myrvarg\", \"density\": 0.4, \"group_min\": 1, \"group_max\": 3,",
	      "{\"creature_id\": \"myrvarg\", \"density\": 0.3, \"group_min\": 1, \"group_max\": 1,"},
	     {"\"damage\": 6, \"attack_interval_ms\": 1500, \"attack_reach_uu\": 150,",
	      "\"damage\": 1000, \"attack_interval_ms\": 1500, \"attack_reach_uu\": 300,"},
	     {"\"aggro_uu\": 900, \"leash_uu\": 2500}", "\"aggro_uu\": 1, \"leash_uu\": 100}"},
	     {"{\"key\": \"respawn_delay_seconds\", \"value\": 10}",
	      "{\"key\": \"respawn_delay_seconds\", \"value\": 20}"}},
	    true);
}

// The road's own copy of the zone's map: both wallow points at the first, so
// the deer always stands there, and the wolves' den beside it, 50 units
// further on X and 250 to the south: 250 before Ysolde on X and 120 to her
// left as she stands before the deer, within her reach and arc and further
// than the deer, which she strikes first.
bool MapForTheFight(const FRoad& Road)
{
	const fs::path Map = Road.Folder() / "zone" / "Content" / "Maps" / "Dezazar.json";
	std::string Text = ReadFile(Map);
	const std::vector<std::pair<std::string, std::string>> Edits = {
	    {"\"Name\": \"Deer_Wallow_2\", \"Location\": [-3800, -2800, 100]",
	     "\"Name\": \"Deer_Wallow_2\", \"Location\": [-3500, -3000, 100]"},
	    {"\"Name\": \"Wolf_Den\", \"Location\": [-12000, 12000, 100]",
	     "\"Name\": \"Wolf_Den\", \"Location\": [-3450, -3250, 100]"}};
	if (!ReplaceEach(Text, Edits))
	{
		return false;
	}
	std::ofstream(Map, std::ios::trunc) << Text;
	return true;
}

// The client's own copy of the four impact sounds, each ten minutes long, so
// that every impact of the road still plays when the next comes.
bool LongImpactsForTheClient(const FRoad& Road)
{
	size_t Edited = 0;
	for (const char* Name : {"SW_Impact_Weapon", "SW_Impact_Ability", "SW_Impact_Taken", "SW_Impact_Kill"})
	{
		const fs::path Sound =
		    Road.Folder() / "client" / "Content" / "Audio" / "Combat" / (std::string(Name) + ".json");
		const std::string Text = ReadFile(Sound);
		const std::string Long =
		    std::regex_replace(Text, std::regex(R"("Duration": [0-9.]+)"), "\"Duration\": 600");
		if (Long == Text)
		{
			return false;
		}
		std::ofstream(Sound, std::ios::trunc) << Long;
		++Edited;
	}
	return Edited == 4;
}

// Where the zone stood the first creature of Id: X, Y and Z, or none.
std::optional<std::array<double, 3>> StoodAt(const FRoad& Road, const std::string& Id)
{
	const std::string Stood = "zone dezazar: stood up " + Id + " (level ";
	if (!Road.Zone().WaitForLog(Stood))
	{
		return std::nullopt;
	}
	const std::string Log = Road.Zone().Log();
	const size_t At = Log.find(Stood);
	const std::string Line = Log.substr(At, Log.find('\n', At) - At);
	std::smatch Where;
	if (!std::regex_search(Line, Where,
	                       std::regex(R"(\) at X=(-?[0-9.]+) Y=(-?[0-9.]+) Z=(-?[0-9.]+) from spawn point)")))
	{
		return std::nullopt;
	}
	return std::array<double, 3>{std::stod(Where[1]), std::stod(Where[2]), std::stod(Where[3])};
}

// The creatures' hide (their material's "Color") and the flash material's,
// linear; the dealt numbers' ink and the text outline as drawn (sRGB).
constexpr double HideLinear[3] = {0.305, 0.155, 0.061};
constexpr double FlashLinear[3] = {0.8069, 0.7913, 0.7529};
constexpr int Dealt[3] = {232, 230, 225};

double Linear(int Byte)
{
	const double Encoded = Byte / 255.0;
	return Encoded <= 0.04045 ? Encoded / 12.92 : std::pow((Encoded + 0.055) / 1.055, 2.4);
}

int Encode(double Value)
{
	const double Clamped = std::clamp(Value, 0.0, 1.0);
	const double Encoded =
	    Clamped <= 0.0031308 ? Clamped * 12.92 : 1.055 * std::pow(Clamped, 1.0 / 2.4) - 0.055;
	return static_cast<int>(std::lround(Encoded * 255.0));
}

// Whether a pixel shows Colour under one light for all three channels (the
// world view shades each face of a body by its slope to the light).
bool Shows(uint32_t Pixel, const double (&Colour)[3])
{
	const int Got[3] = {FWindowPicture::Red(Pixel), FWindowPicture::Green(Pixel),
	                    FWindowPicture::Blue(Pixel)};
	const double Light = Linear(Got[0]) / Colour[0];
	if (!(Light >= 0.3 && Light <= 1.01))
	{
		return false;
	}
	for (int Channel = 0; Channel < 3; ++Channel)
	{
		if (std::abs(Got[Channel] - Encode(Colour[Channel] * Light)) > 3)
		{
			return false;
		}
	}
	return true;
}

// Every pixel of the picture that shows Colour under some light.
std::vector<FPoint> PointsShowing(const FWindowPicture& Shown, const double (&Colour)[3])
{
	std::vector<FPoint> Found;
	for (int Y = 0; Y < Shown.Height; ++Y)
	{
		for (int X = 0; X < Shown.Width; ++X)
		{
			if (Shows(Shown.At(X, Y), Colour))
			{
				Found.push_back({X, Y});
			}
		}
	}
	return Found;
}

// How many of Points show Colour in Shown.
size_t CountShowing(const FWindowPicture& Shown, const std::vector<FPoint>& Points, const double (&Colour)[3])
{
	return static_cast<size_t>(std::count_if(Points.begin(), Points.end(),
	                                         [&](const FPoint& Point)
	                                         { return Shows(Shown.At(Point.X, Point.Y), Colour); }));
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

// The texts in the dealt ink inside Area: runs of columns holding its
// pixels, apart by at least three columns without any; left to right.
std::vector<FBox> DealtTextsIn(const FWindowPicture& Shown, const FBox& Area)
{
	std::vector<FBox> Texts;
	int Empty = 99;
	for (int X = std::max(Area.Left, 0); X <= std::min(Area.Right, Shown.Width - 1); ++X)
	{
		FBox Column;
		for (int Y = std::max(Area.Top, 0); Y <= std::min(Area.Bottom, Shown.Height - 1); ++Y)
		{
			const uint32_t Pixel = Shown.At(X, Y);
			if (std::abs(FWindowPicture::Red(Pixel) - Dealt[0]) <= 16 &&
			    std::abs(FWindowPicture::Green(Pixel) - Dealt[1]) <= 16 &&
			    std::abs(FWindowPicture::Blue(Pixel) - Dealt[2]) <= 16)
			{
				Column.Add(X, Y);
			}
		}
		if (Column.Right < 0)
		{
			++Empty;
			continue;
		}
		if (Empty >= 3 || Texts.empty())
		{
			Texts.push_back(FBox());
		}
		Texts.back().Add(Column.Left, Column.Top);
		Texts.back().Add(Column.Right, Column.Bottom);
		Empty = 0;
	}
	return Texts;
}
} // namespace

// Ysolde with a reed bow before a deer of the zone: three blows struck with
// the swing key flash it, stagger it and stand their numbers over it in the
// centre, right and left lanes, each with its weapon impact; more blows kill
// it, it falls, and the interact key opens its body, from which a click on
// the first row takes that row into her bag.
TEST(ProgramsFightRoadTest, TheSwingKeyStrikesAZoneDeerAndAClickTakesFromItsBody)
{
	FRoad Road(TestName());
	const std::string Seed = SeedWithABow(Road);
	ASSERT_FALSE(Seed.empty()) << "the seed wears nothing or has no Maren arriving at the harbour";
	const std::string Content = ContentForTheFight(Road);
	ASSERT_FALSE(Content.empty()) << "the bundle has no marsh loot table or no deer on Dezazar";
	ASSERT_TRUE(Road.StartBackend({"--seed-file", Seed, "--content", Content})) << Road.Why();
	ASSERT_TRUE(MapForTheFight(Road)) << "the zone's map has no deer wallow or wolf den where the road knows";
	ASSERT_TRUE(LongImpactsForTheClient(Road)) << "the impact sounds carry no length";
	ASSERT_TRUE(Road.StartZone()) << Road.Why();
	// The zone stands its deer at its wallow: Ysolde is to stand 200 units
	// before it on X and 130 on Y, facing +X as a pawn arrives, so that it
	// stands within her reach and arc and her camera sees it beside her, as
	// the zone would have saved her there on her way out.
	const std::optional<std::array<double, 3>> DeerAt = StoodAt(Road, "sumphjort");
	ASSERT_TRUE(DeerAt) << Road.Zone().Log();
	const auto [DeerX, DeerY, DeerZ] = *DeerAt;
	const std::optional<std::array<double, 3>> WolfAt = StoodAt(Road, "myrvarg");
	ASSERT_TRUE(WolfAt) << Road.Zone().Log();
	const auto [WolfX, WolfY, WolfZ] = *WolfAt;
	EXPECT_EQ(CountOf(Road.Zone().Log(), "zone dezazar: stood up myrvarg "), 1u) << Road.Zone().Log();
	EXPECT_EQ(CountOf(Road.Zone().Log(), "zone dezazar: stood up sumphjort "), 1u) << Road.Zone().Log();
	ASSERT_EQ(Road.PostDeparture(FRoad::SeededCharacterId, DeerX - 200.0, DeerY - 130.0, DeerZ), 204)
	    << Road.Backend().Output();
	// Maren, the seed's other character, 10 metres short of the wolf on X,
	// facing it: within her arrow's reach and arc, and behind Ysolde's camera.
	ASSERT_EQ(Road.PostDeparture(MarenId, WolfX - 1000.0, WolfY, WolfZ), 204) << Road.Backend().Output();

	// Flashes and numbers that last long enough for a reading of the window
	// under load to catch them, and numbers that outlive three blows.
	// Staggers that outlast the engine's longest frame step (0.4 s): a client
	// slowed by a sanitizer on a busy machine draws a shorter one in no frame
	// at all. Three impact voices, so that three blows fill the group.
	Road.ConfigureClient("[/Script/VandrelUI.VandrelCombatFeedback]\nFlashSeconds=2.5\nStaggerSeconds=1.0\n"
	                     "NumberLifetimeSeconds=30\nImpactVoiceCap=3\n");
	ASSERT_TRUE(Road.StartClient()) << Road.Why();
	ASSERT_TRUE(Road.SignIn()) << Road.Why();
	ASSERT_TRUE(Road.PressPlay()) << Road.Why();
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Ysolde")) << Road.Zone().Log() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": hud ready for ")) << Road.Card().Why() << Road.Client().Log();
	EXPECT_NE(Road.Zone().Log().find(" resumed at "), std::string::npos) << Road.Zone().Log();
	ASSERT_TRUE(Road.Card().WaitForLine("combat feedback: armed on this client -- flash 2.50 s, "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_NE(LastLineWith(Road.Client().Log(), "combat feedback: armed on this client -- ")
	              .find(", 4 of 4 impact sounds, falloff 2400 cm, 3 voices"),
	          std::string::npos)
	    << Road.Client().Log();
	// Maren's client starts and signs in beside the fight, on a display of
	// its own; she presses PLAY once Ysolde has fallen.
	ASSERT_TRUE(Road.StartSecondClient()) << Road.Why();
	std::future<bool> MarenSignedIn = std::async(
	    std::launch::async, [&Road] { return Road.SecondCard().SignIn(MarenEmail, MarenPassword); });

	// The deer stands beside her in its hide.
	FWindowPicture Standing;
	std::vector<FPoint> Hide;
	const bool bStands = WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Shown)
	    {
		    Hide = PointsShowing(Shown, HideLinear);
		    return Hide.size() > 2000;
	    },
	    Standing);
	Road.KeepPicture(Standing, "standing");
	ASSERT_TRUE(bStands) << "the window never showed the deer (" << Hide.size() << " pixels of their hide)";
	// The struck deer: the pixels of hide the first blow paints in the flash.
	std::vector<FPoint> Deer;
	std::vector<FPoint> WolfHide;
	FBox Body;

	// One blow a press of the swing key: the zone answers each press, and a
	// press before the swing interval has passed is refused and pressed again.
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
	const auto Swing = [&Road, &Answers]() -> std::string
	{
		for (int Press = 0; Press < 40; ++Press)
		{
			const size_t Before = Answers().size();
			if (!Road.PressKey("f"))
			{
				return std::string();
			}
			std::vector<std::string> Now;
			for (const auto End = std::chrono::steady_clock::now() + Deadline;
			     (Now = Answers()).size() <= Before && std::chrono::steady_clock::now() < End;)
			{
				std::this_thread::sleep_for(20ms);
			}
			if (Now.size() <= Before)
			{
				return std::string();
			}
			const std::string Answer = Now[Before];
			if (Answer.find(" refused: too_soon -- ") == std::string::npos)
			{
				return Answer;
			}
		}
		return std::string();
	};
	const std::string Flashes = "combat feedback: creature ";
	std::string Label;
	FWindowPicture Shown;
	for (int Blow = 1; Blow <= 3; ++Blow)
	{
		SCOPED_TRACE("blow " + std::to_string(Blow));
		const std::string Answer = Swing();
		ASSERT_NE(Answer.find(" hit Marsh deer (level "), std::string::npos) << Answer << Road.Client().Log();
		EXPECT_NE(Answer.find(" for 9.0, "), std::string::npos) << Answer;
		ASSERT_TRUE(Road.Card().WaitForLine("combat feedback: kind=hit on creature ", Blow))
		    << Road.Card().Why() << Road.Client().Log();
		const std::string Cue = LastLineWith(Road.Client().Log(), "combat feedback: kind=hit on creature ");
		EXPECT_NE(Cue.find(" amount=9.0 -> flash, stagger, number 9 (dealt), sound weapon"),
		          std::string::npos)
		    << Cue;
		const size_t From = Cue.find(" on creature ") + 13;
		const std::string This = Cue.substr(From, Cue.find(" other=") - From);
		if (Label.empty())
		{
			Label = This;
		}
		EXPECT_EQ(This, Label) << "every blow strikes the same deer";
		// Painted in the flash, then in its own hide again.
		const bool bFlashed = WaitForPicture(
		    Road,
		    [&](const FWindowPicture& Picture)
		    {
			    if (Blow > 1)
			    {
				    return CountShowing(Picture, Deer, FlashLinear) > Deer.size() / 2;
			    }
			    Deer.clear();
			    std::copy_if(Hide.begin(), Hide.end(), std::back_inserter(Deer),
			                 [&](const FPoint& Point)
			                 { return Shows(Picture.At(Point.X, Point.Y), FlashLinear); });
			    return Deer.size() > 1000;
		    },
		    Shown);
		Road.KeepPicture(Shown, "flash-" + std::to_string(Blow));
		ASSERT_TRUE(bFlashed) << "the deer never showed the flash";
		if (Blow == 1)
		{
			Body = BoxOf(Deer);
			// What was hide and did not flash is the wolf's, beside it.
			std::set_difference(
			    Hide.begin(), Hide.end(), Deer.begin(), Deer.end(), std::back_inserter(WolfHide),
			    [](const FPoint& A, const FPoint& B) { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; });
		}
		EXPECT_TRUE(WaitForPicture(
		    Road,
		    [&](const FWindowPicture& Picture)
		    { return CountShowing(Picture, Deer, HideLinear) > Deer.size() * 2 / 3; },
		    Shown))
		    << "the deer never showed its hide again";
		ASSERT_TRUE(Road.Card().WaitForLine(Flashes + Label + " flash over after ", Blow))
		    << Road.Card().Why() << Road.Client().Log();
	}
	Road.KeepPicture(Shown, "numbers");
	{
		// The client's log may run behind its window: each of the three is waited for.
		for (const char* Each : {" flashes: ", " staggers off its rest along ", " rests again "})
		{
			EXPECT_TRUE(Road.Card().WaitForLine(Flashes + Label + Each, 3)) << Road.Card().Why();
		}
		const std::string Log = Road.Client().Log();
		EXPECT_EQ(CountOf(Log, Flashes + Label + " flashes: "), 3u) << Log;
		// Pushed away from her: she stands 200 units before it on X and 130 on Y.
		const std::regex Staggers(Flashes + Label +
		                          R"( staggers off its rest along \((-?[0-9.]+), (-?[0-9.]+)\))");
		size_t Pushes = 0;
		for (auto It = std::sregex_iterator(Log.begin(), Log.end(), Staggers); It != std::sregex_iterator();
		     ++It)
		{
			++Pushes;
			EXPECT_GT(std::stod((*It)[1]) * 0.84 + std::stod((*It)[2]) * 0.55, 0.7) << It->str();
		}
		EXPECT_EQ(Pushes, 3u) << Log;
		EXPECT_EQ(CountOf(Log, Flashes + Label + " rests again "), 3u) << Log;
		// Each flash restored once its seconds have passed.
		const std::regex Over(Flashes + Label +
		                      R"( flash over after ([0-9.]+) s: 1 material slot\(s\) restored)");
		for (auto It = std::sregex_iterator(Log.begin(), Log.end(), Over); It != std::sregex_iterator(); ++It)
		{
			EXPECT_GE(std::stod((*It)[1]), 2.5) << It->str();
		}
		// Each impact still plays when the next comes: one voice more a blow.
		for (int Voices = 1; Voices <= 3; ++Voices)
		{
			EXPECT_EQ(CountOf(Log, "combat feedback: the weapon impact plays at " +
			                           Label.substr(0, Label.find(' ')) +
			                           ", sphere 400 cm, fall-off 2400 cm, " + std::to_string(Voices) +
			                           " of 3 voice(s)"),
			          1u)
			    << Log;
		}
		EXPECT_EQ(CountOf(Log, "combat feedback: the impact group was full "), 0u) << Log;
	}
	// The three numbers over the deer, where the standing picture showed no
	// such ink: "9" in the centre, right and left lanes (36 pixels apart at
	// this window's scale), the oldest risen furthest.
	FBox NumberArea;
	NumberArea.Add(Body.Left - 160, std::max(Body.Top - 200, 0));
	NumberArea.Add(Body.Right + 160, Body.Top - 4);
	std::vector<FBox> Texts;
	{
		FWindowPicture New = Shown;
		for (size_t At = 0; At < New.Pixels.size(); ++At)
		{
			const uint32_t Was = Standing.Pixels[At];
			if (std::abs(FWindowPicture::Red(Was) - Dealt[0]) <= 16 &&
			    std::abs(FWindowPicture::Green(Was) - Dealt[1]) <= 16 &&
			    std::abs(FWindowPicture::Blue(Was) - Dealt[2]) <= 16)
			{
				New.Pixels[At] = 0;
			}
		}
		Texts = DealtTextsIn(New, NumberArea);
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
	EXPECT_NEAR(Texts[2].CentreX() - Texts[1].CentreX(), 36.0, 4.0);
	EXPECT_NEAR(Texts[1].CentreX() - Texts[0].CentreX(), 36.0, 4.0);
	EXPECT_LT(Texts[1].Top, Texts[2].Top) << "the centre's came first";
	EXPECT_LT(Texts[2].Top, Texts[0].Top) << "the right's before the left's";

	// More blows until it falls: the killing blow's cue, and its fall.
	std::string Answer;
	for (int Blow = 4; Blow < 12 && Answer.find(" killed Marsh deer (level ") == std::string::npos; ++Blow)
	{
		Answer = Swing();
		ASSERT_FALSE(Answer.empty()) << Road.Client().Log();
		ASSERT_EQ(Answer.find(" refused: "), std::string::npos) << Answer;
	}
	ASSERT_NE(Answer.find(" killed Marsh deer (level "), std::string::npos) << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine("combat feedback: kind=died on creature " + Label + " other="))
	    << Road.Card().Why() << Road.Client().Log();
	{
		// The killing blow's number is what the deer had left.
		const std::string Died = LastLineWith(Road.Client().Log(), "combat feedback: kind=died on creature ");
		const std::string Dealt = Answer.substr(Answer.find(") for ") + 6);
		const std::string Whole = std::to_string(std::lround(std::stod(Dealt)));
		EXPECT_NE(Died.find(" -> flash, number " + Whole + " (dealt), sound kill"), std::string::npos)
		    << Died << "\n"
		    << Answer;
	}
	EXPECT_TRUE(Road.Card().WaitForLine("combat feedback: the kill impact plays at " +
	                                    Label.substr(0, Label.find(' ')) + ", "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(Flashes + Label + " is down (replicated state) -> it falls to its "))
	    << Road.Card().Why() << Road.Client().Log();
	{
		// The group full, the fourth blow's impact stopped the first's, struck
		// at least two flashes of 2.5 s before.
		const std::string Log = Road.Client().Log();
		const std::string Full =
		    "combat feedback: the impact group was full at 3 voice(s), so its oldest, the ";
		const size_t At = Log.find(Full);
		ASSERT_NE(At, std::string::npos) << Log;
		const std::string Line = Log.substr(At, Log.find('\n', At) - At);
		std::smatch Stop;
		ASSERT_TRUE(
		    std::regex_search(Line, Stop,
		                      std::regex(R"(the weapon impact at X=.* begun ([0-9.]+) s before, stopped )"
		                                 R"(for the (weapon|kill) impact at (\S+)$)")))
		    << Line;
		EXPECT_GE(std::stod(Stop[1]), 5.0) << Line;
		EXPECT_EQ(Stop[3].str(), Label.substr(0, Label.find(' '))) << Line;
	}
	EXPECT_TRUE(Road.Zone().WaitForLog("; it died")) << Road.Zone().Log();

	// ---- The body: the interact key, the loot window under the pointer ----
	ASSERT_TRUE(Road.Zone().WaitForLog(") is roll ", 2)) << Road.Zone().Log();
	ASSERT_TRUE(Road.MovePointer(560, 260));
	ASSERT_TRUE(Road.PressKey("e"));
	ASSERT_TRUE(Road.Card().WaitForLine(": E pressed at the body of sumphjort "))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine("loot window opened for "))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_NE(LastLineWith(Road.Client().Log(), "loot window opened for ").find(" on sumphjort ("),
	          std::string::npos);
	ASSERT_TRUE(Road.Card().WaitForLine(": loot frame placed at ("))
	    << Road.Card().Why() << Road.Client().Log();
	const std::string Placed = LastLineWith(Road.Client().Log(), ": loot frame placed at (");
	std::smatch Frame;
	ASSERT_TRUE(std::regex_search(
	    Placed, Frame,
	    std::regex(R"(placed at \((-?[0-9]+), (-?[0-9]+)\) px for the pointer .*first row's )"
	               R"(picture measured at \(([0-9]+), ([0-9]+)\) px in the frame)")))
	    << Placed;
	const int RowX = std::stoi(Frame[1]) + std::stoi(Frame[3]);
	const int RowY = std::stoi(Frame[2]) + std::stoi(Frame[4]);
	ASSERT_TRUE(Road.MovePointer(RowX, RowY));
	ASSERT_TRUE(Road.Tool({"click", "1"}));
	ASSERT_TRUE(Road.Card().WaitForLine(": take of roll ")) << Road.Card().Why() << Road.Client().Log();
	std::smatch Take;
	const std::string Sent = Road.Client().Log();
	ASSERT_TRUE(
	    std::regex_search(Sent, Take, std::regex(R"(: take of roll ([0-9]+) \(([0-9]+) x ([a-z_]+)\) sent)")))
	    << Sent;
	const std::string Roll = Take[1];
	EXPECT_TRUE(Road.Zone().WaitForLog(" takes roll " + Roll + " (" + std::string(Take[2]) + " x " +
	                                   std::string(Take[3]) + ") off the corpse of sumphjort "))
	    << Road.Zone().Log();
	const std::string Named = Take[3] == "mat_reed_fibre" ? "Reed fibre" : "Marsh hide";
	EXPECT_TRUE(Road.Card().WaitForLine(": take of roll " + Roll + " answered: " + Named + " x " +
	                                    std::string(Take[2]) + " is in your bag."))
	    << Road.Card().Why() << Road.Client().Log();
	// The zone's take answered by character-service, the bag read again, and
	// the roll's grant linked with economy.
	EXPECT_TRUE(Road.Zone().WaitForLog("the take of roll " + Roll + " for " + FRoad::SeededCharacterId))
	    << Road.Zone().Log();
	EXPECT_NE(
	    LastLineWith(Road.Zone().Log(), "the take of roll " + Roll + " for ").find(" answered HTTP 200: "),
	    std::string::npos)
	    << Road.Zone().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog("'s bag is now version 2: ")) << Road.Zone().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(": roll " + Roll + " is linked to claim ")) << Road.Zone().Log();
	const std::string Grant = "POST /api/economy/loot-rolls/" + Roll + "/grant -> 200";
	const std::string Taken = "POST /api/character/characters/" + std::string(FRoad::SeededCharacterId) +
	                          "/loot -> 200 (character.loot_take)";
	EXPECT_TRUE(Road.Backend().WaitForOutput(Grant)) << Road.Backend().Output();
	EXPECT_TRUE(Road.Backend().WaitForOutput(Taken)) << Road.Backend().Output();
	const std::string Backend = Road.Backend().Output();
	EXPECT_EQ(CountOf(Backend, Grant), 1u) << Backend;
	EXPECT_EQ(CountOf(Backend, Taken), 1u) << Backend;

	// E on the window takes the rest; with nothing left it closes itself and
	// says the last take's sentence on the display's band.
	ASSERT_TRUE(
	    Road.Card().WaitForLine(" loot drew 1 of 2 row(s) on sumphjort (1 rolling or taken, not drawn)"))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.PressKey("e"));
	ASSERT_TRUE(Road.Card().WaitForLine(": TAKE ALL sends 1 take(s) in list order"))
	    << Road.Card().Why() << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(": the loot frame on sumphjort closes itself: everything is taken"))
	    << Road.Card().Why() << Road.Client().Log();
	const std::string Last = LastLineWith(Road.Client().Log(), " answered: ");
	ASSERT_NE(Last.find(" is in your bag."), std::string::npos) << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": band (bone): " + Last.substr(Last.find(" answered: ") + 11)))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog("'s bag is now version 3: ")) << Road.Zone().Log();
	EXPECT_TRUE(Road.Zone().WaitForLog(" off the corpse of sumphjort ", 2)) << Road.Zone().Log();
	EXPECT_EQ(CountOf(Road.Zone().Log(), " off the corpse of sumphjort "), 2u) << Road.Zone().Log();

	// ---- Her own fall: Escape lets the dead deer go, and the swing key strikes the wolf ----
	ASSERT_TRUE(Road.PressKey("Escape"));
	ASSERT_TRUE(Road.Card().WaitForLine(": selected nothing by a clear"))
	    << Road.Card().Why() << Road.Client().Log();
	const size_t HitsBefore = CountOf(Road.Client().Log(), "combat feedback: kind=hit on creature ");
	const std::string AtTheWolf = Swing();
	ASSERT_NE(AtTheWolf.find(" hit Mire wolf (level "), std::string::npos)
	    << AtTheWolf << Road.Client().Log();
	ASSERT_TRUE(Road.Card().WaitForLine("combat feedback: kind=hit on creature ", HitsBefore + 1))
	    << Road.Card().Why();
	const std::string Struck = LastLineWith(Road.Client().Log(), "combat feedback: kind=hit on creature ");
	ASSERT_NE(Struck.find(" 'Mire wolf' other="), std::string::npos) << Struck;
	const size_t WolfNameAt = Struck.find(" on creature ") + 13;
	const std::string WolfName = Struck.substr(WolfNameAt, Struck.find(" ", WolfNameAt) - WolfNameAt);
	ASSERT_TRUE(Road.Zone().WaitForLog("(character " + std::string(FRoad::SeededCharacterId) + ") for "))
	    << Road.Zone().Log();
	EXPECT_NE(
	    LastLineWith(Road.Zone().Log(), "(character " + std::string(FRoad::SeededCharacterId) + ") for ")
	        .find("; it killed them"),
	    std::string::npos)
	    << Road.Zone().Log();
	// Maren presses PLAY as soon as Ysolde lies; what Ysolde's window shows
	// meanwhile is read after.
	ASSERT_TRUE(MarenSignedIn.get()) << Road.SecondCard().Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Road.SecondCard().PressPlay()) << Road.SecondCard().Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Road.Card().WaitForLine("combat feedback: kind=died on local player ")) << Road.Card().Why();
	const std::string Felled =
	    LastLineWith(Road.Client().Log(), "combat feedback: kind=died on local player ");
	EXPECT_TRUE(std::regex_search(Felled, std::regex(R"(-> number [0-9]+ \(taken\), sound kill$)")))
	    << Felled;
	const std::string Own = Felled.substr(Felled.find(" local player ") + 14,
	                                      Felled.find(" other=") - Felled.find(" local player ") - 14);
	ASSERT_TRUE(Road.Card().WaitForLine("combat feedback: player " + Own +
	                                    " is down (replicated pool) -> falls to its "))
	    << Road.Card().Why() << Road.Client().Log();
	// The wolf stands on her left: its bite pushes her over to her right.
	EXPECT_NE(LastLineWith(Road.Client().Log(), "combat feedback: player " + Own + " is down ")
	              .find(" falls to its right side over 0.60 s"),
	          std::string::npos)
	    << Road.Client().Log();
	// The band counts down to her waking, by the road's 20 seconds.
	EXPECT_TRUE(
	    Road.Card().WaitForLine(": the local pawn is down; the band counts from 20 s by the bundle's row"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(
	    Road.Card().WaitForLine(": band (ash): You have fallen. You wake at the landing in 20 seconds."))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(
	    Road.Card().WaitForLine(": band (ash): You have fallen. You wake at the landing in 19 seconds."))
	    << Road.Card().Why() << Road.Client().Log();

	// ---- A late joiner: Maren comes in while Ysolde lies, and sees her lying at once ----
	ASSERT_TRUE(Road.Zone().WaitForLog(" is playing Maren")) << Road.Zone().Log();
	ASSERT_TRUE(Road.SecondCard().WaitForLine("combat feedback: player "))
	    << Road.SecondCard().Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Road.SecondCard().WaitForLine(" arrived already down (replicated pool) -> lying on its side"))
	    << Road.SecondCard().Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Road.SecondCard().WaitForLine(": hud ready for "))
	    << Road.SecondCard().Why() << Road.SecondClient().Log();
	const std::string Lying = LastLineWith(Road.SecondClient().Log(),
	                                       " arrived already down (replicated pool) -> lying on its side");
	const size_t HersAt = Lying.find("combat feedback: player ") + 24;
	const std::string Hers = Lying.substr(HersAt, Lying.find(" ", HersAt) - HersAt);
	// Lying at once: her pawn is never seen falling there.
	EXPECT_EQ(CountOf(Road.SecondClient().Log(), " is down (replicated pool) -> falls to its "), 0u)
	    << Road.SecondClient().Log();

	// ---- Another player's cast on the wolf: flash, stagger and impact on Ysolde's window, no number ----
	// Her bar holds the arrow in its first slot once the zone's copy of it
	// arrived; the wolf wears its own hide again on Ysolde's window.
	ASSERT_TRUE(Road.SecondCard().WaitForLine(": bar version 1 drawn against content version "))
	    << Road.SecondCard().Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Road.Card().WaitForLine(Flashes + WolfName + " 'Mire wolf' flash over after "))
	    << Road.Card().Why() << Road.Client().Log();
	// The window follows a frame or more behind the log: the wolf's own
	// pixels are those of its hide once the window shows it again (the ground
	// shows like the flash under a dim light, so only pixels of hide count).
	std::vector<FPoint> Wolf;
	const bool bWolfHide = WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Picture)
	    {
		    Wolf.clear();
		    std::copy_if(WolfHide.begin(), WolfHide.end(), std::back_inserter(Wolf),
		                 [&](const FPoint& Point)
		                 { return Shows(Picture.At(Point.X, Point.Y), HideLinear); });
		    return Wolf.size() > 300;
	    },
	    Shown);
	Road.KeepPicture(Shown, "wolf");
	ASSERT_TRUE(bWolfHide) << "the wolf never showed its hide on Ysolde's window (" << Wolf.size() << " of "
	                       << WolfHide.size() << " pixels)";
	const size_t CuesBefore = CountOf(Road.Client().Log(), "combat feedback: kind=hit on creature ");
	ASSERT_TRUE(Road.PressSecondKey("1"));
	ASSERT_TRUE(Road.SecondCard().WaitForLine(" of pathfinder_loose_arrow (slot 0) landed on "))
	    << Road.SecondCard().Why() << Road.SecondClient().Log();
	ASSERT_TRUE(Road.Card().WaitForLine("combat feedback: kind=hit on creature ", CuesBefore + 1))
	    << Road.Card().Why() << Road.Client().Log();
	const std::string Arrow = LastLineWith(Road.Client().Log(), "combat feedback: kind=hit on creature ");
	std::smatch Cast;
	ASSERT_TRUE(std::regex_search(
	    Arrow, Cast,
	    std::regex(R"(kind=hit on creature (\S+) 'Mire wolf' other=(\S+) amount=[0-9.]+ -> (.*)$)")))
	    << Arrow;
	EXPECT_EQ(Cast[1].str(), WolfName) << Arrow;
	EXPECT_NE(Cast[2].str(), Own) << Arrow;
	EXPECT_EQ(Cast[3].str(), "flash, stagger, sound ability") << "another player's blow shows no number";
	ASSERT_TRUE(Road.Card().WaitForLine(Flashes + WolfName + " 'Mire wolf' flashes: ", 2))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(Flashes + WolfName + " 'Mire wolf' staggers off its rest along ", 2))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine("combat feedback: the ability impact plays at " + WolfName +
	                                    ", sphere 400 cm, fall-off 2400 cm, 3 of 3 voice(s)"))
	    << Road.Card().Why() << Road.Client().Log();
	// Painted in the flash on her window, then in its own hide again.
	std::vector<FPoint> WolfFlash;
	const bool bWolfFlashed = WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Picture)
	    {
		    WolfFlash.clear();
		    std::copy_if(Wolf.begin(), Wolf.end(), std::back_inserter(WolfFlash),
		                 [&](const FPoint& Point)
		                 { return Shows(Picture.At(Point.X, Point.Y), FlashLinear); });
		    return WolfFlash.size() > Wolf.size() / 2;
	    },
	    Shown);
	Road.KeepPicture(Shown, "wolf-flash");
	EXPECT_TRUE(bWolfFlashed) << "the wolf never showed the flash on Ysolde's window (" << WolfFlash.size()
	                          << " of " << Wolf.size() << " pixels)";
	EXPECT_TRUE(Road.Card().WaitForLine(Flashes + WolfName + " 'Mire wolf' flash over after ", 2))
	    << Road.Card().Why() << Road.Client().Log();
	// It may turn as it goes for Maren and back, so its hide is looked for
	// about where it flashed.
	const FBox Flashing = BoxOf(WolfFlash);
	EXPECT_TRUE(WaitForPicture(
	    Road,
	    [&](const FWindowPicture& Picture)
	    {
		    size_t Own = 0;
		    for (int Y = std::max(Flashing.Top - 20, 0);
		         Y <= std::min(Flashing.Bottom + 20, Picture.Height - 1); ++Y)
		    {
			    for (int X = std::max(Flashing.Left - 20, 0);
			         X <= std::min(Flashing.Right + 20, Picture.Width - 1); ++X)
			    {
				    Own += Shows(Picture.At(X, Y), HideLinear) ? 1 : 0;
			    }
		    }
		    return Own > WolfFlash.size() / 2;
	    },
	    Shown))
	    << "the wolf never showed its hide again";

	// ---- Ysolde wakes: she stands on her window and on Maren's, and the band says so ----
	ASSERT_TRUE(Road.Card().WaitForLine("combat feedback: player " + Own +
	                                    " is up again (replicated pool) -> stands"))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.Card().WaitForLine(": band (bone): You wake at the landing."))
	    << Road.Card().Why() << Road.Client().Log();
	EXPECT_TRUE(Road.SecondCard().WaitForLine("combat feedback: player " + Hers +
	                                          " is up again (replicated pool) -> stands"))
	    << Road.SecondCard().Why() << Road.SecondClient().Log();
	{
		// Every impact after the third stopped the oldest, and none was refused.
		const std::string Log = Road.Client().Log();
		const std::regex Plays(R"(combat feedback: the [a-z]+ impact plays at )");
		const size_t Played = static_cast<size_t>(
		    std::distance(std::sregex_iterator(Log.begin(), Log.end(), Plays), std::sregex_iterator()));
		EXPECT_GE(Played, 7u) << Log;
		EXPECT_EQ(CountOf(Log, "combat feedback: the impact group was full at 3 voice(s), so its oldest, "),
		          Played - 3)
		    << Log;
		EXPECT_EQ(CountOf(Log, " impact was refused at "), 0u) << Log;
	}
}
