// Maps from data files: actors with their classes, names, transforms, tags,
// properties and blocking shapes; broken maps leave nothing behind.

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/StringConv.h"
#include "Engine/Level.h"
#include "Engine/MapLoader.h"
#include "GameMapsSettings.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

// A placed actor with values a map sets.
class ATestMapNode : public AActor
{
	DECLARE_VANDREL_CLASS(ATestMapNode, AActor)

public:
	// Marker is made in the constructor so that it is there under its name when the map is
	// applied: the "Components" entry of Reeds_1 looks up "Marker", and a map's "Shape" finds a
	// root to ride on.
	ATestMapNode()
	{
		Marker = CreateDefaultSubobject<USphereComponent>(FName("Marker"));
		// With its collision off this sphere can't stop a trace, so a hit on a node proves that
		// the shape from the map is there.
		Marker->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		SetRootComponent(Marker);
	}
	FString NodeId;
	// Starts at 1, so a node that reads 3 after loading got its value from the map and not from
	// here.
	int32 Yield = 1;
	USphereComponent* Marker = nullptr;
};

IMPLEMENT_VANDREL_CLASS(ATestMapNode, EngineWorldTests)
{
	// These names are the keys a map writes under "Properties". The wrong value for Yield in the
	// BadValue map is found through this registration.
	Class.Property(TEXT("NodeId"), &ATestMapNode::NodeId, CPF_None)
	    .Property(TEXT("Yield"), &ATestMapNode::Yield, CPF_None);
}

namespace
{
class MapLoadTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
		// The test name and the process id keep tests that run side by side out of each other's
		// files. The folder is cleared first, because a process id can come back after a run that
		// never reached TearDown.
		ContentDir = std::filesystem::temp_directory_path() /
		             (std::string("vandrel-maps-") + Info->name() + "-" + std::to_string(::getpid()));
		std::filesystem::remove_all(ContentDir);
		std::filesystem::create_directories(ContentDir / "Maps");
		// From here on /Game/Maps/Courtyard means Maps/Courtyard.json inside ContentDir.
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(ContentDir.string().c_str()));
	}
	void TearDown() override
	{
		// The registry is shared by the whole process, so the mapping has to go along with the
		// folder, or later tests would look for /Game/ in a deleted place.
		FAssetRegistry::Get().ResetContentDirs();
		std::filesystem::remove_all(ContentDir);
	}
	// Name comes without its extension. The stream is a temporary that closes at the end of the
	// statement, so the file is complete before a loader opens it.
	void WriteMap(const std::string& Name, const std::string& Json)
	{
		std::ofstream(ContentDir / "Maps" / (Name + ".json")) << Json;
	}
	// Actors that are in play (not null, not being destroyed).
	static int32 LiveActors(const UWorld* World)
	{
		int32 Count = 0;
		for (AActor* Actor : World->GetActors())
		{
			// The world's list can hold nulls and actors already marked for destruction. Skipping
			// both gives the right count straight after a failed spawn, before a frame has passed.
			Count += Actor != nullptr && IsValid(Actor) && !Actor->IsActorBeingDestroyed() ? 1 : 0;
		}
		return Count;
	}

	FVandrelTestDriver Driver;
	std::filesystem::path ContentDir;
};

// The tests index the spawned actors by their place in this list: 0 the reeds, 1 the east wall, 2
// the pillar, 3 the overlapping sphere, 4 the node with a box. The trace numbers also depend on
// these positions and sizes, so change both together.
const char* const CourtyardMap = R"({
	"GameMode": "/Script/EngineWorldTests.TestBody",
	"Actors": [
		{"Class": "/Script/EngineWorldTests.TestMapNode", "Name": "Reeds_1", "Location": [100, 200, 0],
		 "Rotation": [0, 90, 0], "Scale": [2, 2, 2], "Tags": ["gather:reed", "north"],
		 "Properties": {"NodeId": "reed_bed_1", "Yield": 3}, "Components": {"Marker": {}}},
		{"Class": "/Script/Engine.Actor", "Name": "Wall_East", "Location": [500, 0, 100],
		 "Shape": {"Box": [10, 300, 100]}},
		{"Class": "/Script/Engine.Actor", "Name": "Pillar", "Location": [0, 500, 100],
		 "Shape": {"Capsule": [40, 100]}, "CollisionProfile": "BlockAll"},
		{"Class": "/Script/Engine.Actor", "Location": [0, -500, 0], "Shape": {"Sphere": 50},
		 "CollisionProfile": "OverlapAllDynamic"},
		{"Class": "/Script/EngineWorldTests.TestMapNode", "Location": [0, 0, 0],
		 "Shape": {"Box": [20, 20, 20]}}
	]})";

TEST_F(MapLoadTest, MapActorsArriveWithTheirNamesTransformsTagsValuesAndShapes)
{
	WriteMap("Courtyard", CourtyardMap);
	FMapData Data;
	FString Error;
	ASSERT_TRUE(FMapLoader::LoadMapData(TEXT("Courtyard"), Data, Error)) << TCHAR_TO_UTF8(*Error);
	EXPECT_EQ(Data.PackageName, TEXT("/Game/Maps/Courtyard"));
	EXPECT_EQ(Data.MapName, TEXT("Courtyard"));
	EXPECT_EQ(Data.GameModeClass, ATestBody::StaticClass());
	ASSERT_EQ(Data.Actors.Num(), 5);

	UWorld* World = Driver.CreateWorld(NM_Standalone, false);
	TArray<AActor*> Spawned;
	// Loading has only filled Data; the actors are made here, in the order of the file.
	ASSERT_TRUE(FMapLoader::SpawnActors(World, Data, Error, Spawned)) << TCHAR_TO_UTF8(*Error);
	ASSERT_EQ(Spawned.Num(), 5);
	EXPECT_EQ(LiveActors(World), 5);

	ATestMapNode* Reeds = Cast<ATestMapNode>(Spawned[0]);
	ASSERT_NE(Reeds, nullptr);
	EXPECT_EQ(Reeds->GetFName(), FName("Reeds_1"));
	EXPECT_EQ(Reeds->GetOuter(), World->PersistentLevel);
	// The lookup by name works because the level is the actor's outer, which the line above
	// checks.
	EXPECT_EQ(FindObject<ATestMapNode>(World->PersistentLevel, TEXT("Reeds_1")), Reeds);
	EXPECT_TRUE(Reeds->GetActorLocation().Equals(FVector(100, 200, 0), 1e-3));
	// The middle number of "Rotation" is the yaw: [0, 90, 0] turns the actor by 90 degrees.
	EXPECT_NEAR(Reeds->GetActorRotation().Yaw, 90.0, 1e-3);
	EXPECT_TRUE(Reeds->GetActorScale3D().Equals(FVector(2, 2, 2), 1e-6));
	ASSERT_EQ(Reeds->Tags.Num(), 2);
	EXPECT_TRUE(Reeds->ActorHasTag(FName("gather:reed")));
	EXPECT_EQ(Reeds->NodeId, TEXT("reed_bed_1"));
	EXPECT_EQ(Reeds->Yield, 3);
	// The fourth entry has no "Name", so its name is built from its class, Actor, and a suffix.
	EXPECT_EQ(Spawned[3]->GetFName().ToString().StartsWith(TEXT("Actor_")), true)
	    << "unnamed actors get names";

	// A trace towards the east wall stops on its near face; the capsule pillar
	// blocks too; the overlap-only sphere does not block.
	FHitResult Hit;
	// The trace runs at height 100, above the node at the origin, whose box ends at 20. Box sizes
	// are half extents: the wall's centre at 500 less 10 puts the near face at 490, where full
	// sizes would give 495.
	ASSERT_TRUE(
	    World->LineTraceSingleByChannel(Hit, FVector(0, 0, 100), FVector(1000, 0, 100), ECC_Visibility));
	EXPECT_EQ(Hit.GetActor(), Spawned[1]);
	EXPECT_NEAR(Hit.Location.X, 490.0, 1e-2);
	// The first capsule number is the radius: the pillar's centre at 500 less 40 gives 460.
	ASSERT_TRUE(
	    World->LineTraceSingleByChannel(Hit, FVector(0, 0, 100), FVector(0, 1000, 100), ECC_Visibility));
	EXPECT_EQ(Hit.GetActor(), Spawned[2]);
	EXPECT_NEAR(Hit.Location.Y, 460.0, 1e-2);
	// This line passes right through the sphere at -500, so no hit means that the profile was
	// applied. It starts at -100 to stay clear of the box at the origin.
	EXPECT_FALSE(World->LineTraceTestByChannel(FVector(0, -100, 0), FVector(0, -1000, 0), ECC_Visibility));
	// A shape on an actor with a root of its own rides on the root.
	ATestMapNode* Boxed = Cast<ATestMapNode>(Spawned[4]);
	ASSERT_NE(Boxed, nullptr);
	EXPECT_EQ(Boxed->GetRootComponent(), Boxed->Marker);
	// Marker has no collision, so the hit can only come from the box added by the map.
	ASSERT_TRUE(
	    World->LineTraceSingleByChannel(Hit, FVector(-100, 0, 0), FVector(100, 0, 0), ECC_Visibility));
	EXPECT_EQ(Hit.GetActor(), Boxed);

	// The actors were spawned before play began, so they begin play with the world and already
	// hold their map values.
	World->BeginPlay();
	EXPECT_TRUE(Reeds->HasActorBegunPlay());
}

TEST_F(MapLoadTest, ABrokenMapIsAnErrorAndLeavesNoActors)
{
	struct FCase
	{
		const char* Map;
		const char* Json;
		// A part of the expected message, matched with Contains, so the wording around it may
		// change.
		const TCHAR* Why;
	};
	// The misspelled keys Actorz and Locaton belong to the cases: an unknown key is an error and
	// is not skipped. FlatBox has one zero extent, which is refused as a shape just like an
	// unknown kind.
	const FCase Cases[] = {
	    {"Missing", nullptr, TEXT("there is no file")},
	    {"NotJson", "{\"Actors\": [", TEXT("is not a JSON object")},
	    {"UnknownTop", R"({"Actorz": []})", TEXT("unknown key Actorz")},
	    {"BadMode", R"({"GameMode": "/Script/Engine.NoSuchMode"})",
	     TEXT("its game mode /Script/Engine.NoSuchMode")},
	    {"NoClass", R"({"Actors": [{"Name": "A"}]})", TEXT("Actors[0] (A): it names no Class")},
	    {"NotActor", R"({"Actors": [{"Class": "/Script/Engine.Level"}]})", TEXT("not a known actor class")},
	    {"UnknownKey", R"({"Actors": [{"Class": "/Script/Engine.Actor", "Locaton": [0, 0, 0]}]})",
	     TEXT("unknown key Locaton")},
	    {"BadLocation", R"({"Actors": [{"Class": "/Script/Engine.Actor", "Location": [0, 0]}]})",
	     TEXT("Location must be three numbers")},
	    {"BadShape", R"({"Actors": [{"Class": "/Script/Engine.Actor", "Shape": {"Cone": 3}}]})",
	     TEXT("Shape must")},
	    {"FlatBox", R"({"Actors": [{"Class": "/Script/Engine.Actor", "Shape": {"Box": [1, 0, 1]}}]})",
	     TEXT("Shape must")},
	    {"BadProfile",
	     R"({"Actors": [{"Class": "/Script/Engine.Actor", "Shape": {"Box": [1, 1, 1]}, "CollisionProfile": "Glass"}]})",
	     TEXT("no collision profile Glass")},
	    {"Twice",
	     R"({"Actors": [{"Class": "/Script/Engine.Actor", "Name": "A"}, {"Class": "/Script/Engine.Actor", "Name": "A"}]})",
	     TEXT("Actors[1] (A): its name is used by an earlier actor")},
	};
	for (const FCase& Case : Cases)
	{
		// A null Json writes nothing, which is how the Missing case gets a map without a file.
		if (Case.Json != nullptr)
		{
			WriteMap(Case.Map, Case.Json);
		}
		FMapData Data;
		FString Error;
		EXPECT_FALSE(FMapLoader::LoadMapData(FString(Case.Map), Data, Error)) << Case.Map;
		EXPECT_TRUE(Error.Contains(Case.Why)) << Case.Map << ": " << TCHAR_TO_UTF8(*Error);
		// A failed load hands out no partial list: in Twice the first actor is well formed, yet it
		// is not kept either.
		EXPECT_TRUE(Data.Actors.IsEmpty());
	}
	FMapData Data;
	FString Error;
	EXPECT_FALSE(FMapLoader::LoadMapData(TEXT("../Maps/Twice"), Data, Error));
	EXPECT_FALSE(FMapLoader::LoadMapData(TEXT("/Game/Maps/Twice.Other"), Data, Error));

	// Values are checked as the actors are set up: the ones made before are destroyed again.
	WriteMap("BadValue", R"({"Actors": [
		{"Class": "/Script/EngineWorldTests.TestMapNode", "Name": "Good", "Properties": {"Yield": 2}},
		{"Class": "/Script/Engine.Actor", "Name": "Wall", "Shape": {"Box": [1, 1, 1]}},
		{"Class": "/Script/EngineWorldTests.TestMapNode", "Name": "Bad", "Properties": {"Yield": "many"}}]})");
	// The class has a Marker but no component called Mesh, so the second actor fails after the
	// first was made.
	WriteMap("BadComponent", R"({"Actors": [
		{"Class": "/Script/EngineWorldTests.TestMapNode", "Name": "Good"},
		{"Class": "/Script/EngineWorldTests.TestMapNode", "Name": "Bad", "Components": {"Mesh": {}}}]})");
	for (const TCHAR* Map : {TEXT("BadValue"), TEXT("BadComponent")})
	{
		UWorld* World = Driver.CreateWorld();
		// Loading succeeds for both maps: a value's type and a component's name are only checked
		// against a real actor, in SpawnActors.
		ASSERT_TRUE(FMapLoader::LoadMapData(Map, Data, Error)) << TCHAR_TO_UTF8(*Error);
		EXPECT_FALSE(FMapLoader::SpawnActors(World, Data, Error));
		EXPECT_TRUE(Error.Contains(TEXT("Actors[")) && Error.Contains(TEXT("(Bad)")))
		    << TCHAR_TO_UTF8(*Error);
		// No frame has run yet, so the failed spawn itself must have destroyed the earlier actors,
		// Good and, in BadValue, Wall.
		EXPECT_EQ(LiveActors(World), 0);
		// The Wall of BadValue would sit at the origin, across this trace, if its shape had stayed
		// behind.
		EXPECT_FALSE(World->LineTraceTestByChannel(FVector(-10, 0, 0), FVector(10, 0, 0), ECC_Visibility))
		    << "no shape of the failed map is left to hit";
		// One frame lets the world drop the destroyed actors from its list; after it only nulls
		// may remain.
		Driver.StepFrames(1);
		for (AActor* Actor : World->GetActors())
		{
			EXPECT_EQ(Actor, nullptr);
		}
	}
}

TEST_F(MapLoadTest, MapNamesAndTheConfiguredDefaults)
{
	// A short name is placed under /Game/Maps/, a full path is kept, and an object suffix is
	// dropped when it repeats the map's name.
	EXPECT_EQ(FMapLoader::GetMapPackageName(TEXT("Dezazar")), TEXT("/Game/Maps/Dezazar"));
	EXPECT_EQ(FMapLoader::GetMapPackageName(TEXT("/Game/Maps/Dezazar")), TEXT("/Game/Maps/Dezazar"));
	EXPECT_EQ(FMapLoader::GetMapPackageName(TEXT("/Game/Maps/Dezazar.Dezazar")), TEXT("/Game/Maps/Dezazar"));
	EXPECT_EQ(FMapLoader::GetMapPackageName(TEXT("/Game/Test/Arena")), TEXT("/Game/Test/Arena"));
	// A.B is turned down because its suffix differs from the map's name, unlike Dezazar.Dezazar
	// above. The others step out of the folder, hold a space or lie outside /Game/.
	for (const TCHAR* Bad :
	     {TEXT(""), TEXT("../x"), TEXT("/Game/Maps/A.B"), TEXT("a b"), TEXT("/etc/passwd")})
	{
		EXPECT_EQ(FMapLoader::GetMapPackageName(Bad), TEXT("")) << TCHAR_TO_UTF8(Bad);
	}
	WriteMap("Here", R"({})");
	EXPECT_TRUE(FMapLoader::DoesMapExist(TEXT("Here")));
	EXPECT_FALSE(FMapLoader::DoesMapExist(TEXT("There")));

	// The settings object outlives the test: what it held is put back at the end.
	UGameMapsSettings* Settings = GetMutableDefault<UGameMapsSettings>();
	const FSoftObjectPath Game = Settings->GameDefaultMap;
	const FSoftObjectPath Server = Settings->ServerDefaultMap;
	const FSoftClassPath Mode = Settings->GlobalDefaultGameMode;
	const FSoftClassPath ServerMode = Settings->GlobalDefaultServerGameMode;
	// Lies inside ContentDir, so TearDown removes it with the maps.
	const std::filesystem::path ConfigDir = ContentDir / "Config";
	std::filesystem::create_directories(ConfigDir);
	std::ofstream(ConfigDir / "DefaultEngine.ini")
	    << "[/Script/EngineSettings.GameMapsSettings]\n"
	       "GameDefaultMap=/Game/Maps/MainMenu.MainMenu\n"
	       "ServerDefaultMap=/Game/Maps/Dezazar\n"
	       "GlobalDefaultGameMode=/Script/EngineWorldTests.TestBody\n"
	       "GlobalDefaultServerGameMode=/Script/EngineWorldTests.TestWall\n";
	FConfigCacheIni::InitializeConfigSystem(FString(ConfigDir.string().c_str()),
	                                        FString((ContentDir / "Saved").string().c_str()));
	// The settings object already holds values from before, so the new file has no effect until it
	// is reloaded.
	GetMutableDefault<UGameMapsSettings>()->ReloadConfig();
	// The file says MainMenu.MainMenu; the getter returns the package name without the suffix.
	EXPECT_EQ(UGameMapsSettings::GetGameDefaultMap(), TEXT("/Game/Maps/MainMenu"));
	EXPECT_EQ(UGameMapsSettings::GetDefaultMap(true), TEXT("/Game/Maps/Dezazar"));
	EXPECT_EQ(UGameMapsSettings::GetDefaultMap(false), TEXT("/Game/Maps/MainMenu"));
	EXPECT_EQ(UGameMapsSettings::GetGlobalDefaultGameMode(), TEXT("/Script/EngineWorldTests.TestBody"));
	EXPECT_EQ(UGameMapsSettings::GetGlobalDefaultGameMode(true), TEXT("/Script/EngineWorldTests.TestWall"));
	// Leads the config system away from the temporary folder before TearDown deletes it. The
	// settings object keeps its reloaded values, which is why they are put back one by one.
	FConfigCacheIni::InitializeConfigSystem();
	Settings->GameDefaultMap = Game;
	Settings->ServerDefaultMap = Server;
	Settings->GlobalDefaultGameMode = Mode;
	Settings->GlobalDefaultServerGameMode = ServerMode;
}
} // namespace
