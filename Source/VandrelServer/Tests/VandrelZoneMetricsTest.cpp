// The zone's metrics page as a dedicated zone writes it: the idle page against
// its golden file, the file's replacing write, the creature lines' order, the
// neighbours gauge and label values that would break the page.

#include "EngineUtils.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelZoneWorld.h"

namespace
{
// The text is built from the zone's present state, with no pump or file in between, so a test sees
// a change as soon as it is made.
std::string PageText(AVandrelGameMode* GameMode)
{
	return TCHAR_TO_UTF8(*GameMode->BuildMetricsPage());
}

// The added line feed pins the end of the line: a sample ending in "} 1" is not found in a line
// ending in "} 12".
bool Has(const std::string& Page, const std::string& Line)
{
	return Page.find(Line + "\n") != std::string::npos;
}
} // namespace

class VandrelZoneMetrics : public FVandrelZoneWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		// The zone does not make this folder itself, so it has to exist before a pump that is to
		// write a page.
		std::filesystem::create_directories(Pages);
	}
	std::string MetricsIni() const
	{
		return IniSection("/Script/VandrelServer.VandrelGameMode", {{"MetricsDirectory", Pages.string()}});
	}
	// Puts a creature into the world directly and not through the zone's own spawning, so it shows
	// on the standing gauge while the spawn counter stays at 0.
	AVandrelCreature* Creature(const TCHAR* Id)
	{
		FVandrelCreatureDefinition Definition;
		Definition.Id = FName(Id);
		Definition.DisplayName = FText::FromString(FString(Id));
		Definition.Stats.Add(FName(TEXT("health")), 100.f);
		const FVector Where(0.0, 0.0, 5000.0);
		auto* Spawned =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		// EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
		// a value.
		EXPECT_TRUE(Spawned->InitialiseFromDefinition(Definition, 3));
		return Spawned;
	}

	const std::filesystem::path Pages = Folder / "textfile";
	// Members are initialised in the order of their declaration, so Pages has to stay above this
	// path.
	const std::filesystem::path Page = Pages / "vandrel-zone-dezazar.prom";
};

TEST_F(VandrelZoneMetrics, AnIdleZonesPageIsTheGoldenPageWithLineFeedsOnly)
{
	ASSERT_NE(StartZone(MetricsIni()), nullptr);
	ASSERT_TRUE(GameMode->PumpZone());
	ASSERT_TRUE(std::filesystem::exists(Page));
	const std::string Written = ReadText(Page.string());
	const std::string Golden = ReadText(VANDREL_SERVER_FIXTURE_DIR "/Metrics/idle-dezazar.prom");
	// An empty golden would equal an empty page, and the comparison below would then prove
	// nothing.
	ASSERT_FALSE(Golden.empty());
	EXPECT_EQ(Written, Golden);
	// Equality would also hold if the golden file carried the same fault, so line ends, blank
	// lines and the byte-order mark are checked on their own.
	EXPECT_EQ(Written.find('\r'), std::string::npos);
	EXPECT_EQ(Written.find("\n\n"), std::string::npos);
	EXPECT_EQ(Written.back(), '\n');
	EXPECT_NE(Written.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
	EXPECT_FALSE(std::filesystem::exists(Pages / "vandrel-zone-dezazar.prom.tmp"));
}

TEST_F(VandrelZoneMetrics, APageThatCannotBeSavedLeavesThePreviousOneAndTheNextPumpWrites)
{
	ASSERT_NE(StartZone(MetricsIni()), nullptr);
	GameMode->PumpZone();
	const std::string Before = ReadText(Page.string());
	ASSERT_FALSE(Before.empty());

	// A folder where the temporary file goes makes the save fail, however
	// privileged the process.
	const std::filesystem::path Blocker = Pages / "vandrel-zone-dezazar.prom.tmp";
	// The inner folder keeps the blocker from being empty, so a plain delete of the temporary path
	// cannot clear the way.
	std::filesystem::create_directories(Blocker / "held");
	// An answer with no neighbours moves the gauge from -1 to 0, so a page saved by the next pump
	// would differ from Before.
	GameMode->HandleNeighboursAnswered(true, {});
	GameMode->PumpZone();
	EXPECT_EQ(ReadText(Page.string()), Before) << "byte for byte";
	EXPECT_TRUE(Has(Before, "vandrel_zone_region_neighbours{region=\"dezazar\"} -1"));

	std::filesystem::remove_all(Blocker);
	GameMode->PumpZone();
	const std::string After = ReadText(Page.string());
	EXPECT_TRUE(Has(After, "vandrel_zone_region_neighbours{region=\"dezazar\"} 0")) << After;
	EXPECT_FALSE(std::filesystem::exists(Blocker));

	// Where the page goes is said at its first write only.
	const FString Written =
	    ServerLine("", FString::Printf(TEXT("zone dezazar: the metrics page is %s/vandrel-zone-"
	                                        "dezazar.prom, rewritten on every pump"),
	                                   *Utf(Pages.string())));
	EXPECT_EQ(Log.CountLine(Written), 1);

	// A directory that is not there is not made: nothing is written, and the
	// zone says so once, then at Verbose.
	std::filesystem::remove_all(Pages);
	// The first of these pumps gives the Warning, the second the Verbose line, which lacks the
	// Warning's closing sentence.
	GameMode->PumpZone();
	GameMode->PumpZone();
	EXPECT_FALSE(std::filesystem::exists(Pages));
	const FString Missing = FString::Printf(
	    TEXT(
	        "zone dezazar: the metrics folder %s does not exist, so no metrics page is written; "
	        "MetricsDirectory "
	        "of [/Script/VandrelServer.VandrelGameMode] names the folder the host's collector reads (see the "
	        "metrics page in Source/VandrelServer/VandrelServer.md)"),
	    *Utf(Pages.string()));
	EXPECT_EQ(Log.CountLine(
	              ServerLine("Warning", Missing + TEXT(". Said once at Warning; the next are at Verbose."))),
	          1);
	EXPECT_EQ(Log.CountLine(ServerLine("Verbose", Missing)), 1);
}

TEST_F(VandrelZoneMetrics, CreaturesAreListedByIdIgnoringCaseAndNeighboursCountOnceRead)
{
	ASSERT_NE(StartZone(MetricsIni()), nullptr);
	// Spawned in an order unlike the expected one, so a page that listed creatures as they came
	// would fail.
	Creature(TEXT("sumphjort"));
	Creature(TEXT("myrvarg"));
	Creature(TEXT("Karrhare"));
	AVandrelCreature* Fighting = Creature(TEXT("myrvarg"));
	Fighting->EncounterId = FGuid(1, 2, 3, 4);
	const std::string Before = PageText(GameMode);
	const size_t Karrhare =
	    Before.find("vandrel_zone_creatures{region=\"dezazar\",creature=\"Karrhare\"} 1\n");
	const size_t Myrvarg = Before.find("vandrel_zone_creatures{region=\"dezazar\",creature=\"myrvarg\"} 2\n");
	const size_t Sumphjort =
	    Before.find("vandrel_zone_creatures{region=\"dezazar\",creature=\"sumphjort\"} 1\n");
	ASSERT_NE(Karrhare, std::string::npos) << Before;
	ASSERT_NE(Myrvarg, std::string::npos);
	ASSERT_NE(Sumphjort, std::string::npos);
	EXPECT_LT(Karrhare, Myrvarg);
	EXPECT_LT(Myrvarg, Sumphjort);
	EXPECT_TRUE(Has(Before, "vandrel_zone_creature_spawns_total{region=\"dezazar\",creature=\"myrvarg\"} 0"));
	EXPECT_TRUE(Has(Before, "vandrel_zone_encounters_open{region=\"dezazar\"} 1"));
	EXPECT_TRUE(Has(Before, "vandrel_zone_region_neighbours{region=\"dezazar\"} -1"));

	// A death counted for an id no longer standing keeps its lines.
	GameMode->EncounterState.CreatureDeaths.Add(FName(TEXT("bog_wolf")), 2);
	// One neighbour given twice counts as 2: the gauge follows the length of the answer and does
	// not look for duplicates.
	FVandrelNeighbour North;
	GameMode->HandleNeighboursAnswered(true, {North, North});
	const std::string After = PageText(GameMode);
	EXPECT_TRUE(Has(After, "vandrel_zone_creatures{region=\"dezazar\",creature=\"bog_wolf\"} 0"));
	EXPECT_TRUE(Has(After, "vandrel_zone_creature_deaths_total{region=\"dezazar\",creature=\"bog_wolf\"} 2"));
	// This pair is what shows that case is ignored: by byte value 'K' comes before 'b', which
	// would put Karrhare first.
	EXPECT_LT(After.find("creature=\"bog_wolf\""), After.find("creature=\"Karrhare\""));
	EXPECT_TRUE(Has(After, "vandrel_zone_region_neighbours{region=\"dezazar\"} 2"));
}

TEST_F(VandrelZoneMetrics, ARegionThatIsNoPlainNameStaysInTheFolderAndInItsQuotes)
{
	ASSERT_NE(StartZone(MetricsIni(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Landing"),
	                    TEXT("?zone=../x\"y\\z")),
	          nullptr);
	Creature(TEXT("odd\"one"));
	GameMode->PumpZone();
	// Each dot, slash, quote and backslash of the region becomes one underscore, so ../x"y\z turns
	// into ___x_y_z.
	const std::filesystem::path Safe = Pages / "vandrel-zone-___x_y_z.prom";
	ASSERT_TRUE(std::filesystem::exists(Safe));
	// Pages lies inside Folder, so this is where a "../" followed from Pages would lead.
	EXPECT_FALSE(std::filesystem::exists(Folder / "x\"y\\z.prom"));
	const std::string Written = ReadText(Safe.string());
	// Inside a label the region keeps its own characters, with a backslash put before the quote
	// and before the backslash; dots and slash stay as they are.
	EXPECT_TRUE(Has(Written, "vandrel_zone_players{region=\"../x\\\"y\\\\z\"} 0")) << Written;
	EXPECT_TRUE(Has(Written, "vandrel_zone_creatures{region=\"../x\\\"y\\\\z\",creature=\"odd\\\"one\"} 1"));
}
