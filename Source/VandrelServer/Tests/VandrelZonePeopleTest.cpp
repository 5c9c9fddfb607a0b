// The zone's people in a dedicated zone of this process against a loopback
// content-service: at every content version the bundle's persons of this
// region stand on the map's "npc:" points, on the floor under each; a later
// version stands only whom an earlier one could not, says nothing twice and
// moves nobody; the gauges on the metrics page follow each pass.

#include "EngineUtils.h"
#include "VandrelContentClient.h"
#include "VandrelNpc.h"
#include "VandrelSeatWorld.h"

#include <atomic>

namespace
{
// A person row of the bundle; Region "null" for every region.
std::string Person(const std::string& Id, const std::string& Name, const std::string& Region,
                   const std::string& Marker)
{
	// Region is put in without quotes, unlike the other values, so the caller passes either null
	// or a name that brings its own quotes.
	return R"({"id": ")" + Id + R"(", "name": ")" + Name + R"(", "region_id": )" + Region +
	       R"(, "people_id": "reedfolk", "marker": ")" + Marker +
	       R"(", "lines": [{"key": "greeting", "text": "Well met."}], "appearance": {"height": 0.5}})";
}

// The content fixture's bundle as Version with its people replaced by Rows.
std::string BundleWithPeople(int32 Version, const std::vector<std::string>& Rows)
{
	// The text between the opening of "npcs" and the key "quests" is replaced, so the fixture must
	// hold both keys, spelt and spaced like this, with "quests" directly after the people.
	std::string Text = BundleWith(Version);
	const std::string From = "\"npcs\": [";
	const size_t Start = Text.find(From) + From.size();
	const size_t End = Text.find("\"quests\": [");
	std::string People;
	for (const std::string& Row : Rows)
	{
		// The comma goes before each row but the first, so an empty Rows leaves a valid empty
		// array.
		People += (People.empty() ? "" : ",") + Row;
	}
	// The replaced span includes the old closing bracket and its comma, which is why both are
	// written back here.
	Text.replace(Start, End - Start, People + "],\n  ");
	return Text;
}

const std::string Harbourmaster =
    Person("npc_harbourmaster", "Halla Tideward", R"("dezazar")", "harbourmaster");
const std::string Smith = Person("npc_smith", "Brann", R"("dezazar")", "smith");
const std::string Tracker = Person("npc_tracker", "Vessa", "null", "tracker");
// Shares the harbourmaster marker with Halla but belongs to another region, so a zone that did not
// filter by region would have two persons for one point.
const std::string Elsewhere = Person("npc_far", "Oda", R"("ashfall")", "harbourmaster");
// No point on the map carries this marker; the third bundle of the first test gives the same id
// another one.
const std::string Ferryman = Person("npc_ferryman", "Ulv", R"("dezazar")", "ferry");
} // namespace

class VandrelZonePeople : public FVandrelSeatWorldTest
{
protected:
	// Serves Bundles[0] as version 7, the next as 8 and so on, one more for each refresh.
	void ServeVersions(std::vector<std::string> InBundles)
	{
		// Stored before the routes are set, since the bundle handler indexes into it.
		Bundles = std::move(InBundles);
		Content->On("GET", "/content/version")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        // With Served at 0 this answers 7, at 1 it answers 8, so Bundles[i] is to be
			        // built as version 7 + i for the two routes to agree.
			        return FFakeAnswer::Json(200, "{\"version\":" + std::to_string(7 + Served.load()) +
			                                          ",\"ecosystem_tick\":0}");
		        });
		// The index is not checked against the size, so a test may call NextVersion at most one
		// time fewer than it has bundles.
		Content->On("GET", "/content/bundle")
		    .Handle([this](const FFakeRequest&) { return FFakeAnswer::Json(200, Bundles[Served.load()]); });
	}
	bool Holds(int32 Version)
	{
		return FramesUntil([&] { return GameMode->GetZoneContentVersion() == Version; });
	}
	void NextVersion(int32 Version)
	{
		// Raised before the refresh, so that the client's next question already finds the new
		// version and its bundle.
		++Served;
		Client<UVandrelContentClient>()->Refresh();
		ASSERT_TRUE(Holds(Version));
	}
	int32 PeopleInWorld() const
	{
		// Counts the actors themselves instead of asking the game mode, so a second actor for the
		// same person would show even if the lookup by id returned one.
		int32 Count = 0;
		for (TActorIterator<AVandrelNpc> It(World); It; ++It)
		{
			++Count;
		}
		return Count;
	}
	std::string Page() { return TCHAR_TO_UTF8(*GameMode->BuildMetricsPage()); }
	static bool PageHas(const std::string& Page, const std::string& Line)
	{
		// With the line feed, a gauge of 3 is not mistaken for one of 30.
		return Page.find(Line + "\n") != std::string::npos;
	}
	int32 Said(const FString& Text) const { return Log.CountContaining(Text); }
	int32 SaidLine(const FString& Line) const { return Log.CountLine(Line); }

	std::vector<std::string> Bundles;
	// Read by the content handlers and raised by the test; atomic, so the two may run on different
	// threads.
	std::atomic<size_t> Served = 0;
};

TEST_F(VandrelZonePeople, EachPersonOfTheRegionStandsOnTheFloorUnderItsPointAndLaterPassesStandOnlyTheMissing)
{
	// Versions 7 and 8 name the same people, so the second pass has nothing to do; version 9
	// changes Ulv's marker from ferry to lighthouse, which the map does have.
	ServeVersions({BundleWithPeople(7, {Harbourmaster, Smith, Tracker, Elsewhere, Ferryman}),
	               BundleWithPeople(8, {Harbourmaster, Smith, Tracker, Elsewhere, Ferryman}),
	               BundleWithPeople(9, {Harbourmaster, Smith, Tracker, Elsewhere,
	                                    Person("npc_ferryman", "Ulv", R"("dezazar")", "lighthouse")})});
	ASSERT_NE(StartZone(SeatIni(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("People")),
	          nullptr);
	ASSERT_TRUE(Holds(7));

	struct FCase
	{
		const TCHAR* Id;
		FVector At;
		const TCHAR* Name;
		const TCHAR* Marker;
	};
	// The quay's floor is 30 below its point, the forge's 100; the watchtower
	// has none within reach, so its person stands at the point's own height.
	const FCase Standing[] = {
	    {TEXT("npc_harbourmaster"), FVector(500.0, 0.0, 97.0), TEXT("Halla Tideward"), TEXT("harbourmaster")},
	    {TEXT("npc_smith"), FVector(-500.0, 0.0, 97.0), TEXT("Brann"), TEXT("smith")},
	    {TEXT("npc_tracker"), FVector(0.0, 500.0, 900.0), TEXT("Vessa"), TEXT("tracker")},
	};
	for (const FCase& Case : Standing)
	{
		AVandrelNpc* Found = GameMode->FindPersonActor(FName(Case.Id));
		// Fatal, because the checks below go through the pointer.
		ASSERT_NE(Found, nullptr) << TCHAR_TO_UTF8(Case.Id);
		EXPECT_TRUE(Found->GetActorLocation().Equals(Case.At, 0.01))
		    << TCHAR_TO_UTF8(Case.Id) << " at " << TCHAR_TO_UTF8(*Found->GetActorLocation().ToString());
		EXPECT_EQ(Found->GetDisplayName(), Case.Name);
		EXPECT_EQ(Found->GetMarker(), FName(Case.Marker));
		EXPECT_EQ(Found->GetPeopleId(), FName(TEXT("reedfolk")));
		EXPECT_TRUE(Found->HasActorBegunPlay());
	}
	EXPECT_NEAR(GameMode->FindPersonActor(FName(TEXT("npc_harbourmaster")))->GetActorRotation().Yaw, 90.0,
	            0.01)
	    << "a person faces as the point does";
	// One belongs to another region, one has no point, and the empty id belongs to nobody; the
	// lookup answers null for all three.
	for (const TCHAR* Nobody : {TEXT("npc_far"), TEXT("npc_ferryman"), TEXT("")})
	{
		EXPECT_EQ(GameMode->FindPersonActor(FName(Nobody)), nullptr) << TCHAR_TO_UTF8(Nobody);
	}
	EXPECT_EQ(PeopleInWorld(), 3);
	// The quay's floor is at 0 and its point at 30; the person's origin is at 97, which is 67
	// above the point and so is written as -67 under it.
	EXPECT_EQ(Said(TEXT("zone dezazar: stood up npc_harbourmaster (Halla Tideward, people reedfolk) at "
	                    "X=500.000 Y=0.000 Z=97.000 from point Quay, -67 uu under the point")),
	          1);
	EXPECT_EQ(Said(TEXT("zone dezazar: stood up npc_tracker (Vessa, people reedfolk) at X=0.000 Y=500.000 "
	                    "Z=900.000 from point Watchtower, 0 uu under the point")),
	          1);
	const FString NoFerryPoint =
	    ServerLine("Warning", TEXT("zone dezazar: the bundle names npc_ferryman (Ulv) with marker 'ferry' "
	                               "and no actor in this world carries the tag 'npc:ferry'; counted on "
	                               "vandrel_zone_people_without_point on every pass until one does"));
	// The opposite of the ferry case: here the map has the point and the bundle has no person for
	// it.
	const FString NoLighthousePerson =
	    ServerLine("Warning", TEXT("zone dezazar: the map carries a point tagged 'npc:lighthouse' and "
	                               "content version 7 names no person with marker 'lighthouse'; nobody "
	                               "stands there"));
	EXPECT_EQ(SaidLine(NoFerryPoint), 1);
	EXPECT_EQ(SaidLine(NoLighthousePerson), 1);
	EXPECT_EQ(Said(TEXT("named with no point")), 1);
	// The four points are quay, forge, watchtower and lighthouse. Three have a person, Ulv is the
	// one without a point, and the person of the other region is not counted at all.
	EXPECT_EQ(
	    Said(TEXT("zone dezazar: people reconciled against content version 7: 3 standing, 3 stood up this "
	              "pass, 1 named with no point, 4 point(s) tagged npc:")),
	    1)
	    << "the capitalised prefix, the bare prefix and the crate are no points";
	std::string Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_people{region=\"dezazar\"} 3")) << Written;
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_people_without_point{region=\"dezazar\"} 1")) << Written;

	// The same people again: nobody new, nobody moved, nothing said twice.
	AVandrelNpc* Halla = GameMode->FindPersonActor(FName(TEXT("npc_harbourmaster")));
	// Moved 20 off her point, so a pass that placed her again would bring her back to 500 and be
	// seen.
	Halla->SetActorLocation(FVector(520.0, 0.0, 97.0));
	NextVersion(8);
	EXPECT_EQ(PeopleInWorld(), 3);
	// The same pointer shows that she was kept and not replaced by a new actor with the same id.
	EXPECT_EQ(GameMode->FindPersonActor(FName(TEXT("npc_harbourmaster"))), Halla);
	EXPECT_EQ(Halla->GetActorLocation(), FVector(520.0, 0.0, 97.0));
	EXPECT_EQ(SaidLine(NoFerryPoint), 1);
	// The lighthouse warning carries the content version, so a repeat in this pass would name
	// version 8 and would not be found by counting the old line.
	EXPECT_EQ(Said(TEXT("content version 8 names no person")), 0);
	EXPECT_EQ(
	    Said(TEXT("zone dezazar: people reconciled against content version 8: 3 standing, 0 stood up this "
	              "pass, 1 named with no point, 4 point(s) tagged npc:")),
	    1);
	Written = Page();
	// The warning about Ulv is not repeated, yet the gauge still counts him on this pass.
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_people_without_point{region=\"dezazar\"} 1")) << Written;

	// A row that gained a point stands at the first pass that finds both.
	NextVersion(9);
	AVandrelNpc* Ulv = GameMode->FindPersonActor(FName(TEXT("npc_ferryman")));
	ASSERT_NE(Ulv, nullptr);
	EXPECT_TRUE(Ulv->GetActorLocation().Equals(FVector(0.0, -500.0, 97.0), 0.01));
	// The three who already stood plus Ulv make 4; the lighthouse was the last point without a
	// person.
	EXPECT_EQ(
	    Said(TEXT("zone dezazar: people reconciled against content version 9: 4 standing, 1 stood up this "
	              "pass, 0 named with no point, 4 point(s) tagged npc:")),
	    1);
	Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_people{region=\"dezazar\"} 4")) << Written;
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_people_without_point{region=\"dezazar\"} 0")) << Written;
}

TEST_F(VandrelZonePeople, ABundleWithoutPeopleStandsNobodyAndSaysSoOnce)
{
	// Two empty versions, so that a warning given on each pass would be counted twice.
	ServeVersions({BundleWithPeople(7, {}), BundleWithPeople(8, {})});
	ASSERT_NE(StartZone(SeatIni(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("People")),
	          nullptr);
	ASSERT_TRUE(Holds(7));
	NextVersion(8);
	EXPECT_EQ(PeopleInWorld(), 0);
	EXPECT_EQ(
	    SaidLine(ServerLine(
	        "Warning", TEXT("zone dezazar: content version 7 carries no npcs, so this zone stands nobody "
	                        "up; every press at a person is refused no_such_person until the bundle "
	                        "carries them"))),
	    1);
	// Searched without the version number, so that a repeat naming version 8 would count as well.
	EXPECT_EQ(Said(TEXT("carries no npcs")), 1);
	// A bundle without people gets the warning in place of the summary line.
	EXPECT_EQ(Said(TEXT("people reconciled")), 0);
	const std::string Written = Page();
	// Both gauges are still written, as 0, and not left off the page.
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_people{region=\"dezazar\"} 0")) << Written;
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_people_without_point{region=\"dezazar\"} 0")) << Written;
}
