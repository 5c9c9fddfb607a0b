// Config properties: read from the class's section after the constructor, saved to the saved layer.

#include "ObjectTestClasses.h"

#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Runs each test on the fixture's default configuration plus an empty saved directory of its own.
// The configuration is global to the process, so it is replaced in SetUp and put back in TearDown.
class ConfigPropertyTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
		SavedDir = std::filesystem::temp_directory_path() /
		           (std::string("vandrel-object-config-") + Info->name() + "-" + std::to_string(::getpid()));
		std::filesystem::remove_all(SavedDir);
		std::filesystem::create_directories(SavedDir);
		// Comes after the directory is emptied, so no saved values from an earlier run are read on
		// top of the defaults.
		Reload();
	}
	void TearDown() override
	{
		std::filesystem::remove_all(SavedDir);
		// Later tests see the project's own configuration again.
		FConfigCacheIni::InitializeConfigSystem();
	}
	// Rebuilds the configuration from disk, with defaults from the fixture directory and the saved
	// layer from SavedDir. Values that were changed but not saved are lost, which is how the tests
	// stand in for a restart.
	void Reload()
	{
		FConfigCacheIni::InitializeConfigSystem(FString(FixtureDir().c_str()),
		                                        FString(SavedDir.string().c_str()));
	}
	static std::filesystem::path FixtureDir()
	{
		return std::filesystem::path(VANDREL_PROJECT_DIR) / "Engine/Object/Tests/Fixtures/Config";
	}
	static std::string ReadFile(const std::filesystem::path& Path)
	{
		std::ifstream In(Path);
		std::stringstream Text;
		Text << In.rdbuf();
		return Text.str();
	}

	std::filesystem::path SavedDir;
};
} // namespace

TEST_F(ConfigPropertyTest, NewObjectsReadTheirSectionAfterTheConstructorsDefaults)
{
	UTestThing* Thing = NewObject<UTestThing>();
	// The two recorded values pin the order of construction: the constructor sees its own default
	// of 150, the section is read next, and post-init already sees 64. Reading the section later
	// would leave 150 in the second one.
	EXPECT_EQ(Thing->MaxPlayersSeenByConstructor, 150);
	EXPECT_EQ(Thing->MaxPlayersSeenByPostInit, 64);
	EXPECT_EQ(Thing->MaxPlayers, 64);
	EXPECT_FLOAT_EQ(Thing->PeriodicSaveSeconds, 15.5f);
	EXPECT_TRUE(Thing->bInvertLookPitch);
	EXPECT_EQ(Thing->BaseUrl, TEXT("https://svc.example.invalid//v1"));
	EXPECT_EQ(Thing->RegionId, FName(TEXT("marsh")));
	EXPECT_EQ(Thing->Mood, ETestMood::Sullen);
	EXPECT_EQ(Thing->UntrackedQuests, TArray<FString>({TEXT("reed-1:q-ferry"), TEXT("reed-1:q-lantern")}));
	EXPECT_EQ(Thing->KeyOverrides,
	          TArray<FTestKeyOverride>({{TEXT("JumpAction"), TEXT("SpaceBar"), TEXT("Left Shift"), {1, 2}}}));
	// Keys the section does not have keep the constructor's values.
	EXPECT_DOUBLE_EQ(Thing->Scale, 1.5);
	EXPECT_EQ(Thing->NotConfig, 7);
	Thing->ConditionalBeginDestroy();

	// The default object reads its section too.
	EXPECT_EQ(GetDefault<UTestThing>()->MaxPlayers, 64);
}

TEST_F(ConfigPropertyTest, ASubclassReadsItsOwnSectionAndKeepsDefaultsForBadValues)
{
	// Must exist before the object does, because the warning about the bad value is given while
	// the object is being constructed.
	FOutputDeviceCapture Capture;
	UTestDerivedThing* Derived = NewObject<UTestDerivedThing>();
	// The subclass's own section gives 2.25 in place of the constructor's 1.5. The bad MaxPlayers
	// in the same section does not stop the other keys from being read.
	EXPECT_DOUBLE_EQ(Derived->Scale, 2.25);
	// The parent's section is not the subclass's.
	EXPECT_FLOAT_EQ(Derived->PeriodicSaveSeconds, 60.0f);
	EXPECT_EQ(Derived->BaseUrl, TEXT("https://default.invalid"));
	// A value that does not read keeps the default, and says so.
	EXPECT_EQ(Derived->MaxPlayers, 150);
	EXPECT_EQ(Capture.CountVerbosity(TEXT("LogObject"), ELogVerbosity::Warning), 1);
	EXPECT_EQ(
	    Capture.CountContaining(TEXT("config key MaxPlayers in [/Script/ObjectTests.TestDerivedThing]")), 1);
	EXPECT_EQ(Capture.CountContaining(TEXT("'not-a-number' is not a valid value; the default 150 stays")), 1);
	Derived->ConditionalBeginDestroy();
}

TEST_F(ConfigPropertyTest, SaveConfigWritesTheSavedLayerAndANewObjectReadsItBack)
{
	// Taken before the save, so the comparison below catches a write to the project's file.
	const std::string DefaultsBefore = ReadFile(FixtureDir() / "DefaultGame.ini");
	UTestThing* Thing = NewObject<UTestThing>();
	Thing->MaxPlayers = 12;
	Thing->bInvertLookPitch = false;
	// Scale has no key in the default section, so this also covers a value that exists only in the
	// saved layer.
	Thing->Scale = 0.125;
	Thing->Mood = ETestMood::Eager;
	Thing->UntrackedQuests = {TEXT("reed-2:q-well")};
	// Quotes, a comma and parentheses inside a string could be mistaken for the syntax of the
	// saved struct, so this value checks that they are escaped on writing and restored on reading.
	Thing->KeyOverrides.Add({TEXT("MoveAction"), TEXT("W"), TEXT("Up \"arrow\", (then)"), {}});
	Thing->SaveConfig();
	Thing->ConditionalBeginDestroy();

	// The project's defaults are never written; the saved layer is.
	EXPECT_EQ(ReadFile(FixtureDir() / "DefaultGame.ini"), DefaultsBefore);
	const FString SavedPath = GConfig->GetSavedFilename(TEXT("Game"));
	EXPECT_TRUE(std::filesystem::exists(SavedPath.ToUtf8()));

	// As after a restart: the files are read again.
	Reload();
	UTestThing* Again = NewObject<UTestThing>();
	EXPECT_EQ(Again->MaxPlayers, 12);
	EXPECT_FALSE(Again->bInvertLookPitch);
	EXPECT_DOUBLE_EQ(Again->Scale, 0.125);
	EXPECT_EQ(Again->Mood, ETestMood::Eager);
	// The saved array replaces the default one: the two reed-1 entries from the defaults do not
	// come back beside the new one.
	EXPECT_EQ(Again->UntrackedQuests, TArray<FString>({TEXT("reed-2:q-well")}));
	// One entry came from the defaults and one was added before the save. More than two would mean
	// that the layers had been merged.
	ASSERT_EQ(Again->KeyOverrides.Num(), 2);
	EXPECT_EQ(Again->KeyOverrides[1].OverrideKey, TEXT("Up \"arrow\", (then)"));
	// Values not changed were saved as they were.
	EXPECT_EQ(Again->BaseUrl, TEXT("https://svc.example.invalid//v1"));
	Again->ConditionalBeginDestroy();
}

TEST_F(ConfigPropertyTest, AClassMadeFromDataReadsAndSavesItsNativeAncestorsSection)
{
	UClass* Screen = UClass::MakeDataClass(UTestThing::StaticClass(), TEXT("WBP_ConfigScreen_C"),
	                                       TEXT("/Game/UI/WBP_ConfigScreen"));
	ASSERT_NE(Screen, nullptr);
	// A data class whose parent is itself a data class, so the search for the native ancestor has
	// to climb more than one step.
	UClass* Nested = UClass::MakeDataClass(Screen, TEXT("WBP_ConfigScreenChild_C"),
	                                       TEXT("/Game/UI/WBP_ConfigScreenChild"));
	ASSERT_NE(Nested, nullptr);
	for (UClass* Class : {Screen, Nested})
	{
		UTestThing* Thing = NewObject<UTestThing>(nullptr, Class);
		EXPECT_EQ(Thing->MaxPlayers, 64) << Class->GetName().ToUtf8();
		EXPECT_EQ(Thing->BaseUrl, TEXT("https://svc.example.invalid//v1"));
		Thing->ConditionalBeginDestroy();
	}
	// Saved through the deepest data class and read back through the native one. Getting 9 and not
	// the default 64 shows that both use the same section.
	UTestThing* Thing = NewObject<UTestThing>(nullptr, Nested);
	Thing->MaxPlayers = 9;
	Thing->SaveConfig();
	Thing->ConditionalBeginDestroy();
	Reload();
	UTestThing* Native = NewObject<UTestThing>();
	EXPECT_EQ(Native->MaxPlayers, 9) << "the data class saved somewhere the native class does not read";
	Native->ConditionalBeginDestroy();
	FString Own;
	// The section that would carry the data class's own path must stay without the key, so the
	// value was not written in two places.
	EXPECT_FALSE(GConfig->GetString(*Nested->GetPathName(), TEXT("MaxPlayers"), Own, TEXT("Game")));
}
