// The world map's pure rules as tables: where a point lands on the picture,
// the scale bar's length, a person's mark kind, the legend's rows, a quest's
// next step and a region's level band.

#include "VandrelRegionBandText.h"
#include "VandrelWorldMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The centre is fixed at the origin, so a world position in the tables is also its offset from the
// middle of the picture. ExtentUu is the full width: with 24000 the edge lies at 12000.
FVandrelZoneFacts Facts(float NorthYaw, float ExtentUu)
{
	FVandrelZoneFacts Made;
	Made.NorthYaw = NorthYaw;
	Made.ExtentUu = ExtentUu;
	Made.CentreUu = FVector2D(0.0, 0.0);
	return Made;
}

FVandrelJournalStep Step(const TCHAR* Kind, bool bSatisfied)
{
	FVandrelJournalStep Made;
	Made.Kind = FName(Kind);
	// The text repeats the kind, so a step can be recognised by either.
	Made.Text = Kind;
	Made.bSatisfied = bSatisfied;
	return Made;
}
} // namespace

TEST(VandrelWorldMapRules, PlacesLandByTheFactsProjectionAndStayUnclampedOffThePicture)
{
	const FVandrelZoneFacts Turned = Facts(90.0f, 24000.0f);
	// At yaw 90 world X runs left and world Y runs up the picture. For (6200, 2600) on 1150
	// pixels, X is 575 - 6200 / 24000 * 1150 = 277.917 and Y is 575 - 2600 / 24000 * 1150 =
	// 450.417. The position (12000, 12000) lies exactly on the border and still counts as on the
	// picture. A zero extent gives the middle and a zero size gives 0, both marked as off the
	// picture.
	const struct
	{
		FVandrelZoneFacts Facts;
		float Size;
		FVector2D World;
		bool bOn;
		double X; // -1: not checked
		double Y;
	} Cases[] = {
	    {Turned, 1150.0f, {0.0, 0.0}, true, 575.0, 575.0},
	    {Turned, 1150.0f, {6200.0, 2600.0}, true, 277.917, 450.417},
	    {Turned, 1150.0f, {-500.0, 0.0}, true, 598.958, 575.0},
	    {Turned, 1150.0f, {12000.0, 12000.0}, true, -1.0, -1.0},
	    {Turned, 1150.0f, {13000.0, 0.0}, false, -1.0, -1.0},
	    {Facts(0.0f, 0.0f), 1150.0f, {0.0, 0.0}, false, 575.0, 575.0},
	    {Turned, 0.0f, {0.0, 0.0}, false, 0.0, 0.0},
	};
	for (const auto& Case : Cases)
	{
		const FVandrelMapPlace Place = VandrelWorldMap::Place(Case.World, Case.Facts, Case.Size);
		// Names the row in a failure message, since the rows share the same expectations.
		SCOPED_TRACE(testing::Message() << Case.World.X << "," << Case.World.Y << " size " << Case.Size);
		EXPECT_EQ(Place.bOnPicture, Case.bOn);
		if (Case.X >= 0.0)
		{
			EXPECT_NEAR(Place.Point.X, Case.X, 0.05);
			EXPECT_NEAR(Place.Point.Y, Case.Y, 0.05);
		}
	}
	// Past the left edge, not clamped onto it.
	EXPECT_LT(VandrelWorldMap::Place({13000.0, 0.0}, Turned, 1150.0f).Point.X, 0.0);
	// North up the picture at yaw 0: the point lies right of and above the middle.
	const FVandrelMapPlace Upright = VandrelWorldMap::Place({6200.0, 2600.0}, Facts(0.0f, 24000.0f), 1150.0f);
	// Only the sides are checked here; the exact projection is covered by the table above.
	EXPECT_GT(Upright.Point.X, 575.0);
	EXPECT_LT(Upright.Point.Y, 575.0);
}

TEST(VandrelWorldMapRules, TheScaleBarIsTheLongestLengthThatFitsItsRoom)
{
	// A length takes metres * 100 / Extent * Width pixels. At 24000 and 1150, 50 m needs 239.583,
	// so it fits a room of 239.59 but not 239.5, where 25 m takes over. At 12800 and 512, 50 m is
	// exactly 200 and fits a room of 200, so the limit is inclusive. A room of 2 holds no length,
	// and zero or non-finite input gives an empty bar of 0 m and 0 pixels.
	const struct
	{
		float Extent;
		float Width;
		float Room;
		int32 Metres;
		float Pixels; // -1: not checked
	} Cases[] = {
	    {24000.0f, 1150.0f, 260.0f, 50, 239.583f}, {24000.0f, 1150.0f, 239.59f, 50, -1.0f},
	    {24000.0f, 1150.0f, 239.5f, 25, -1.0f},    {201600.0f, 1150.0f, 260.0f, 250, -1.0f},
	    {12800.0f, 512.0f, 260.0f, 50, 200.0f},    {12800.0f, 512.0f, 200.0f, 50, 200.0f},
	    {12800.0f, 512.0f, 199.0f, 25, 100.0f},    {0.0f, 1150.0f, 260.0f, 0, 0.0f},
	    {24000.0f, 0.0f, 260.0f, 0, 0.0f},         {24000.0f, 1150.0f, 0.0f, 0, 0.0f},
	    {24000.0f, 1150.0f, 2.0f, 0, 0.0f},        {NAN, 1150.0f, 260.0f, 0, 0.0f},
	    {24000.0f, INFINITY, 260.0f, 0, 0.0f},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Extent << "/" << Case.Width << "/" << Case.Room);
		const FVandrelScaleBar Bar = VandrelWorldMap::ScaleBar(Case.Extent, Case.Width, Case.Room);
		EXPECT_EQ(Bar.Metres, Case.Metres);
		// A row with 0 pixels is checked too; the negative marker alone skips the comparison.
		if (Case.Pixels >= 0.0f)
		{
			EXPECT_NEAR(Bar.Pixels, Case.Pixels, 0.01f);
		}
	}
}

TEST(VandrelWorldMapRules, MarksBecomeKindsAndTheLegendListsTheDrawnKindsInOrder)
{
	using EKind = EVandrelMapMarkKind;
	using EMark = EVandrelQuestMark;
	// Repeatable changes the kind for Available and ReadyToTurnIn. A Trivial quest leaves its
	// giver a plain person either way.
	const struct
	{
		EMark Mark;
		bool bRepeatable;
		EKind Kind;
	} Marks[] = {
	    {EMark::None, false, EKind::Person},
	    {EMark::Trivial, false, EKind::Person},
	    {EMark::Trivial, true, EKind::Person},
	    {EMark::Available, false, EKind::QuestAvailable},
	    {EMark::ReadyToTurnIn, false, EKind::QuestTurnIn},
	    {EMark::InProgress, false, EKind::QuestInProgress},
	    {EMark::Unavailable, false, EKind::QuestUnavailable},
	    {EMark::Available, true, EKind::QuestRepeatableAvailable},
	    {EMark::ReadyToTurnIn, true, EKind::QuestRepeatableTurnIn},
	};
	for (const auto& Case : Marks)
	{
		FVandrelQuestMarkJudgement Judgement;
		Judgement.Mark = Case.Mark;
		Judgement.bRepeatable = Case.bRepeatable;
		EXPECT_EQ(VandrelWorldMap::MarkKindFor(Judgement), Case.Kind)
		    << VandrelQuestMark::Word(Case.Mark).ToUtf8() << " repeatable " << Case.bRepeatable;
	}

	// Runs past the last known kind, 8, so that unknown values are also shown not to be quest
	// glyphs.
	for (uint8 Kind = 0; Kind < 12; ++Kind)
	{
		EXPECT_EQ(VandrelWorldMap::IsQuestGlyph(Kind), Kind >= 1 && Kind <= 6) << int(Kind);
	}

	const auto K = [](EKind Kind) { return static_cast<uint8>(Kind); };
	// Rows come out in ascending kind without duplicates: six drawn marks, three of them people,
	// give four rows. Values without a kind, here 9 and 200, are dropped, so a legend of nothing
	// else is empty.
	const struct
	{
		std::vector<uint8> Drawn;
		std::vector<uint8> Rows;
	} Legends[] = {
	    {{K(EKind::Person), K(EKind::QuestInProgress), K(EKind::Player), K(EKind::Person),
	      K(EKind::QuestTurnIn), K(EKind::Person)},
	     {K(EKind::Player), K(EKind::QuestTurnIn), K(EKind::QuestInProgress), K(EKind::Person)}},
	    {{}, {}},
	    {{9}, {}},
	    {{200, 9, K(EKind::OtherPlayer)}, {K(EKind::OtherPlayer)}},
	    {{8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
	};
	for (const auto& Case : Legends)
	{
		TArray<uint8> Drawn;
		for (uint8 Kind : Case.Drawn)
		{
			Drawn.Add(Kind);
		}
		const TArray<uint8> Rows = VandrelWorldMap::LegendKinds(Drawn);
		// Copied into a std::vector so that gtest can compare it with the table's row and print
		// both.
		EXPECT_EQ(std::vector<uint8>(Rows.begin(), Rows.end()), Case.Rows);
	}

	// The position in the list is the kind's value, so a reordered enum would fail here. The tenth
	// entry, 9, has no kind and must read as empty text.
	const std::vector<std::string> Texts = {"You",
	                                        "Quest ready to turn in",
	                                        "Quest available",
	                                        "Repeatable quest ready to turn in",
	                                        "Repeatable quest available",
	                                        "Quest in progress",
	                                        "Quest available at a higher level",
	                                        "A person",
	                                        "Another player",
	                                        ""};
	for (uint8 Kind = 0; Kind < Texts.size(); ++Kind)
	{
		EXPECT_EQ(VandrelWorldMap::LegendText(Kind).ToString().ToUtf8(), Texts[Kind]);
	}
}

TEST(VandrelWorldMapRules, TheNextStepIsTheFirstOpenOneElseTheLastAndTheBandReadsTheLevels)
{
	// With talk done and gather open, gather is next even though deliver is open too. With all
	// three done the last one, deliver, stays as the answer, and a quest without steps has none.
	const struct
	{
		std::vector<std::pair<const TCHAR*, bool>> Steps;
		const char* Next; // null: none
	} Cases[] = {
	    {{{TEXT("talk"), true}, {TEXT("gather"), false}, {TEXT("deliver"), false}}, "gather"},
	    {{{TEXT("talk"), true}, {TEXT("gather"), true}, {TEXT("deliver"), false}}, "deliver"},
	    {{{TEXT("talk"), true}, {TEXT("gather"), true}, {TEXT("deliver"), true}}, "deliver"},
	    {{{TEXT("explore"), false}, {TEXT("kill"), false}}, "explore"},
	    {{}, nullptr},
	};
	for (const auto& Case : Cases)
	{
		FVandrelJournalQuest Quest;
		for (const auto& [Kind, bDone] : Case.Steps)
		{
			Quest.Steps.Add(Step(Kind, bDone));
		}
		// The answer is a pointer, so Quest is kept alive in the loop body until the checks on it
		// are over.
		const FVandrelJournalStep* Next = VandrelWorldMap::NextStep(Quest);
		if (Case.Next == nullptr)
		{
			EXPECT_EQ(Next, nullptr);
		}
		else
		{
			// Asserted because the next line dereferences it.
			ASSERT_NE(Next, nullptr);
			EXPECT_EQ(Next->Kind.ToString().ToUtf8(), Case.Next);
		}
	}

	// Equal ends read as a single level. A reversed pair or a minimum of 0 is no valid band and
	// gives empty text.
	const struct
	{
		int32 Min;
		int32 Max;
		const char* Band;
	} Bands[] = {{5, 5, "Level 5"}, {5, 12, "Levels 5-12"}, {12, 5, ""}, {0, 12, ""}};
	for (const auto& Case : Bands)
	{
		EXPECT_EQ(VandrelWorldMap::RegionBandText(Case.Min, Case.Max).ToUtf8(), Case.Band);
	}
}
