// Where a recipe may be crafted: station tags, the stations of a world, the
// judgement of a pawn against them, its word, requirement line and sentence;
// the id texts they are written with; the craft words and the recipe-id bound.

#include "Engine/TargetPoint.h"
#include "Engine/World.h"
#include "VandrelCraft.h"
#include "VandrelIdText.h"
#include "VandrelStation.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace
{
using EVerdict = EVandrelStationVerdict;

const FName Forge(TEXT("forge"));
const FName Firepit(TEXT("firepit"));
constexpr double Reach = 400.0;

std::string Text(const FString& Value)
{
	return Value.ToUtf8();
}

// A world holding tagged actors, walked as the zone and the window walk it.
struct FStationWorld
{
	FStationWorld() { World = Driver.CreateWorld(NM_DedicatedServer); }

	AActor* Place(const FVector& Where, std::initializer_list<const TCHAR*> Tags)
	{
		AActor* Actor = World->SpawnActor<ATargetPoint>(Where, FRotator::ZeroRotator);
		for (const TCHAR* Tag : Tags)
		{
			Actor->Tags.Add(FName(Tag));
		}
		return Actor;
	}

	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
};

TEST(VandrelStationRules, TagsNameTheirStations)
{
	EXPECT_EQ(VandrelCraft::StationTag(Forge), FName(TEXT("station:forge")));
	EXPECT_EQ(VandrelCraft::StationTag(FName(TEXT("herb_bench"))).ToString(), TEXT("station:herb_bench"));
	const struct
	{
		const TCHAR* Tag;
		const TCHAR* Id; // null: None
	} Cases[] = {
	    {TEXT("station:forge"), TEXT("forge")},
	    {TEXT("STATION:herb_bench"), TEXT("herb_bench")},
	    {TEXT("Station:f"), TEXT("f")},
	    {TEXT("station:anvil_2"), TEXT("anvil_2")}, // the number suffix is the id's
	    {TEXT("station:"), nullptr},
	    {TEXT("npc:smith"), nullptr},
	    {TEXT("stationforge"), nullptr},
	    {TEXT("gather:station:forge"), nullptr},
	    {TEXT(""), nullptr},
	};
	for (const auto& Case : Cases)
	{
		const FName Id = VandrelCraft::StationIdFromTag(FName(Case.Tag));
		if (Case.Id == nullptr)
		{
			EXPECT_TRUE(Id.IsNone()) << Text(Case.Tag);
		}
		else
		{
			EXPECT_EQ(Id.ToString(), FString(Case.Id)) << Text(Case.Tag);
		}
	}
}

TEST(VandrelStationRules, AWorldGivesOnePointPerStationTagInTheOrderMet)
{
	EXPECT_EQ(VandrelCraft::FindStations(nullptr).Num(), 0);

	FStationWorld Fixture;
	Fixture.Place(FVector(7150.0, 3050.0, 480.0), {TEXT("station:forge")});
	Fixture.Place(FVector(5250.0, 1950.0, 480.0), {TEXT("station:firepit"), TEXT("station:herb_bench")});
	Fixture.Place(FVector(100.0, 100.0, 0.0), {TEXT("npc:harbourmaster")});
	// An actor without a root stands at the origin.
	AActor* Rootless = Fixture.World->SpawnActor<AActor>();
	ASSERT_EQ(Rootless->GetRootComponent(), nullptr);
	Rootless->Tags = {FName(TEXT("north_yaw:90")), FName(TEXT("Station:Anvil"))};
	AActor* Leaving = Fixture.Place(FVector(1.0, 2.0, 3.0), {TEXT("station:forge")});
	Leaving->Destroy();

	const TArray<FVandrelStationPoint> Points = VandrelCraft::FindStations(Fixture.World);
	const FVandrelStationPoint Expected[] = {
	    {Forge, FVector(7150.0, 3050.0, 480.0)},
	    {Firepit, FVector(5250.0, 1950.0, 480.0)},
	    {FName(TEXT("herb_bench")), FVector(5250.0, 1950.0, 480.0)},
	    {FName(TEXT("anvil")), FVector::ZeroVector},
	};
	ASSERT_EQ(Points.Num(), 4);
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_EQ(Points[Index], Expected[Index]) << Index;
	}

	const FVandrelStationJudgement Near =
	    VandrelCraft::JudgeStation(Forge, Points, true, FVector(7000.0, 3000.0, 576.0), Reach);
	EXPECT_EQ(Near.Verdict, EVerdict::AtStation);
	EXPECT_EQ(Near.Count, 1);
	const FVandrelStationJudgement OnTheFirepit =
	    VandrelCraft::JudgeStation(Forge, Points, true, FVector(5250.0, 1950.0, 576.0), Reach);
	EXPECT_EQ(OnTheFirepit.Verdict, EVerdict::NotAtStation);
	// The actor with two tags is a herb bench as well as a firepit.
	EXPECT_EQ(VandrelCraft::JudgeStation(FName(TEXT("herb_bench")), Points, true,
	                                     FVector(5250.0, 1950.0, 576.0), Reach)
	              .Verdict,
	          EVerdict::AtStation);
	EXPECT_EQ(
	    VandrelCraft::JudgeStation(Firepit, Points, true, FVector(5250.0, 1950.0, 576.0), Reach).Verdict,
	    EVerdict::AtStation);
}

TEST(VandrelStationRules, PawnsInTheFixtureWorldStandAtAForgeOrAreToldHowFar)
{
	FStationWorld Fixture;
	Fixture.Place(FVector(0.0, 0.0, 480.0), {TEXT("station:forge")});
	Fixture.Place(FVector(1000.0, 0.0, 480.0), {TEXT("station:firepit")});
	Fixture.Place(FVector(5000.0, 0.0, 480.0), {TEXT("station:FORGE")});
	const TArray<FVandrelStationPoint> Points = VandrelCraft::FindStations(Fixture.World);
	ASSERT_EQ(Points.Num(), 3);

	const double NaN = std::numeric_limits<double>::quiet_NaN();
	const struct
	{
		const char* Name;
		FName Station;
		bool bHasPawn;
		FVector Pawn;
		double Reach;
		EVerdict Verdict;
		int32 Count;
		double Nearest;
		const TCHAR* Word; // null: no word
		const TCHAR* Sentence;
		const TCHAR* Requirement;
	} Cases[] = {
	    {"near the first forge", Forge, true, FVector(100.0, 50.0, 576.0), Reach, EVerdict::AtStation, 2,
	     111.8034, nullptr, TEXT(""), TEXT("")},
	    {"exactly at the reach", Forge, true, FVector(400.0, 0.0, 96.0), Reach, EVerdict::AtStation, 2, 400.0,
	     nullptr, TEXT(""), TEXT("")},
	    {"half a unit beyond", Forge, true, FVector(400.5, 0.0, 96.0), Reach, EVerdict::NotAtStation, 2,
	     400.5, TEXT("not_at_station"),
	     TEXT("Not at a forge: the nearest forge is 400 units away, and you must stand within 400 of it."),
	     TEXT("Requires Forge")},
	    {"812 units away", Forge, true, FVector(812.4, 0.0, 96.0), Reach, EVerdict::NotAtStation, 2, 812.4,
	     TEXT("not_at_station"),
	     TEXT("Not at a forge: the nearest forge is 812 units away, and you must stand within 400 of it."),
	     TEXT("Requires Forge")},
	    {"between the forges", Forge, true, FVector(2000.0, 0.0, 96.0), Reach, EVerdict::NotAtStation, 2,
	     2000.0, TEXT("not_at_station"),
	     TEXT("Not at a forge: the nearest forge is 2000 units away, and you must stand within 400 of it."),
	     TEXT("Requires Forge")},
	    {"on the firepit", Forge, true, FVector(1000.0, 0.0, 96.0), Reach, EVerdict::NotAtStation, 2, 1000.0,
	     TEXT("not_at_station"),
	     TEXT("Not at a forge: the nearest forge is 1000 units away, and you must stand within 400 of it."),
	     TEXT("Requires Forge")},
	    {"straight above a forge", Forge, true, FVector(0.0, 0.0, 5000.0), Reach, EVerdict::AtStation, 2, 0.0,
	     nullptr, TEXT(""), TEXT("")},
	    {"the firepit itself", Firepit, true, FVector(1000.0, 300.0, 0.0), Reach, EVerdict::AtStation, 1,
	     300.0, nullptr, TEXT(""), TEXT("")},
	    {"no pawn", Forge, false, FVector(0.0, 0.0, 0.0), Reach, EVerdict::NotAtStation, 2, -1.0,
	     TEXT("not_at_station"), TEXT("Not at a forge: you have no body in the world to stand at one."),
	     TEXT("Requires Forge")},
	    {"reach 0", Forge, true, FVector(9000.0, 0.0, 0.0), 0.0, EVerdict::NotJudged, 2, -1.0, nullptr,
	     TEXT(""), TEXT("")},
	    {"reach -5", Forge, true, FVector(9000.0, 0.0, 0.0), -5.0, EVerdict::NotJudged, 2, -1.0, nullptr,
	     TEXT(""), TEXT("")},
	    {"reach not a number", Forge, true, FVector(9000.0, 0.0, 0.0), NaN, EVerdict::NotJudged, 2, -1.0,
	     nullptr, TEXT(""), TEXT("")},
	    {"no station of the kind", FName(TEXT("herb_bench")), true, FVector(0.0, 0.0, 0.0), Reach,
	     EVerdict::NoStation, 0, -1.0, TEXT("no_station"),
	     TEXT("Not at a herb bench: this recipe is made at a herb bench, and there is no herb bench in this "
	          "region."),
	     TEXT("Requires Herb Bench")},
	    {"no station needed", FName(), false, FVector(0.0, 0.0, 0.0), 0.0, EVerdict::NotNeeded, 0, -1.0,
	     nullptr, TEXT(""), TEXT("")},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const FVandrelStationJudgement Judgement =
		    VandrelCraft::JudgeStation(Case.Station, Points, Case.bHasPawn, Case.Pawn, Case.Reach);
		EXPECT_EQ(Judgement.Verdict, Case.Verdict);
		EXPECT_EQ(Judgement.Count, Case.Count);
		EXPECT_NEAR(Judgement.NearestDistance, Case.Nearest, 0.0001);
		const TCHAR* Word = VandrelCraft::StationReason(Judgement);
		if (Case.Word == nullptr)
		{
			EXPECT_EQ(Word, nullptr);
		}
		else
		{
			ASSERT_NE(Word, nullptr);
			EXPECT_EQ(FString(Word), FString(Case.Word));
		}
		EXPECT_EQ(Text(VandrelCraft::StationRefusalText(Case.Station, Judgement, Case.Reach)),
		          Text(Case.Sentence));
		EXPECT_EQ(Text(VandrelCraft::StationRequirementLine(Case.Station, Judgement)),
		          Text(Case.Requirement));
	}
}

TEST(VandrelStationRules, TheRegionDecidesBeforeTheReachAndAnEmptyListHasNoStation)
{
	const TArray<FVandrelStationPoint> OnlyFirepit = {{Firepit, FVector(1000.0, 0.0, 480.0)}};
	FVandrelStationJudgement Judgement =
	    VandrelCraft::JudgeStation(Forge, OnlyFirepit, true, FVector(1000.0, 0.0, 0.0), Reach);
	EXPECT_EQ(Judgement.Verdict, EVerdict::NoStation);
	EXPECT_EQ(Judgement.Count, 0);
	EXPECT_EQ(FString(VandrelCraft::StationReason(Judgement)), TEXT("no_station"));

	Judgement = VandrelCraft::JudgeStation(Forge, {}, false, FVector::ZeroVector, 0.0);
	EXPECT_EQ(Judgement.Verdict, EVerdict::NoStation);
	EXPECT_EQ(Judgement.NearestDistance, -1.0);

	// A judgement handed in from elsewhere is worded by its verdict and distance.
	FVandrelStationJudgement Far;
	Far.Verdict = EVerdict::NotAtStation;
	Far.Count = 1;
	Far.NearestDistance = 812.4;
	EXPECT_EQ(Text(VandrelCraft::StationRefusalText(Forge, Far, 400.0)),
	          "Not at a forge: the nearest forge is 812 units away, and you must stand within 400 of it.");
	EXPECT_EQ(Text(VandrelCraft::StationRequirementLine(Forge, Far)), "Requires Forge");
	Far.Verdict = EVerdict::AtStation;
	EXPECT_TRUE(VandrelCraft::StationRefusalText(Forge, Far, 400.0).IsEmpty());
	EXPECT_TRUE(VandrelCraft::StationRequirementLine(Forge, Far).IsEmpty());
	Far.Verdict = EVerdict::NotJudged;
	EXPECT_TRUE(VandrelCraft::StationRefusalText(Forge, Far, 400.0).IsEmpty());
	EXPECT_TRUE(VandrelCraft::StationRequirementLine(Forge, Far).IsEmpty());
}

TEST(VandrelStationRules, IdsAreWrittenWithAnArticleAndAsTitles)
{
	const struct
	{
		const TCHAR* Id;
		const char* Article;
		const char* Title;
	} Cases[] = {
	    {TEXT("forge"), "a forge", "Forge"},
	    {TEXT("herb_bench"), "a herb bench", "Herb Bench"},
	    {TEXT("anvil"), "an anvil", "Anvil"},
	    {TEXT("Oven_Stone"), "an Oven Stone", "Oven Stone"},
	    {TEXT("cOOKING_fIRE"), "a cOOKING fIRE", "Cooking Fire"},
	    {TEXT("__spinning__wheel_"), "a   spinning  wheel ", "Spinning Wheel"},
	    {TEXT("kiln_2"), "a kiln 2", "Kiln 2"},
	    {TEXT("___"), "a    ", ""},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Text(VandrelText::WithArticle(FName(Case.Id))), Case.Article) << Text(Case.Id);
		EXPECT_EQ(Text(VandrelText::TitleFromId(FName(Case.Id))), Case.Title) << Text(Case.Id);
	}
}

TEST(VandrelStationRules, TheCraftWordListsAreFixedAndDistinct)
{
	const auto Words = [](const TArray<FName>& Names)
	{
		std::vector<std::string> Out;
		for (const FName& Name : Names)
		{
			Out.push_back(Text(Name.ToString()));
		}
		return Out;
	};
	const std::vector<std::string> Zone = Words(VandrelCraft::ZoneReasons());
	const std::vector<std::string> Service = Words(VandrelCraft::ServiceReasons());
	EXPECT_EQ(Zone, (std::vector<std::string>{"not_admitted", "already_crafting", "unknown_recipe",
	                                          "cancelled", "interrupted", "no_station", "not_sent",
	                                          "unanswered", "no_craft_host", "not_built", "not_at_station"}));
	EXPECT_EQ(Service,
	          (std::vector<std::string>{"no_such_character", "no_such_recipe", "recipe_unpublished",
	                                    "recipe_not_known", "profession_level_too_low", "missing_ingredients",
	                                    "bound_to_another", "output_unpublished", "bag_full",
	                                    "cannot_afford_attempt", "no_quality_rows", "no_roll_secret"}));
	EXPECT_EQ(Words(VandrelCraft::QualityDataReasons()),
	          (std::vector<std::string>{"no_quality_rows", "no_roll_secret"}));

	std::set<std::string> All(Zone.begin(), Zone.end());
	All.insert(Service.begin(), Service.end());
	EXPECT_EQ(All.size(), 23u);
	for (const std::string& Word : All)
	{
		EXPECT_EQ(Word.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << Word;
	}
}

TEST(VandrelStationRules, ARecipeIdIsSetAndAtMostSixtyFourCharacters)
{
	const FString SixtyFour = TEXT("rcp_") + FString::ChrN(60, TEXT('x'));
	const struct
	{
		FName Id;
		bool bValid;
	} Cases[] = {
	    {FName(SixtyFour), true},
	    {FName(SixtyFour + TEXT("x")), false},
	    {FName(TEXT("rcp_") + FString::ChrN(58, TEXT('x')) + TEXT("_12")), false}, // 65 with its suffix
	    {FName(), false},
	    {FName(TEXT("")), false},
	    {FName(TEXT("None")), false},
	    {FName(TEXT("rcp_wpn_reed_bow")), true},
	    {FName(TEXT("rcp_no_such_thing")), true},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelCraft::IsValidRecipeId(Case.Id), Case.bValid) << Text(Case.Id.ToString());
	}
}
} // namespace
