// The development program on the menu map forced onto the creation screen
// with capture switches, reading the local back-end: the switches are applied
// once, and the layout file written two seconds later holds the side, the
// name field's place and the body turned to the asked yaw.

#include "Dom/JsonObject.h"
#include "ProgramTestSupport.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
using namespace VandrelProgramTests;
} // namespace

TEST(ProgramsCreatorTest, CaptureSwitchesStageTheCreatorOnceAndItsLayoutFileFollows)
{
	const fs::path Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	FProgram Services("VandrelLocalBackend", VANDREL_BACKEND_EXE, Game, GameBackendArguments(Game));
	ASSERT_TRUE(Services.Started());
	const std::string Address = WaitForBackendAddress(Services);
	ASSERT_FALSE(Address.empty()) << Services.Output();
	UseContentAt(Game, Address);
	// Appending keeps whatever the ini already holds. All three sections point at the one back-end
	// address and differ only in path: /api/character for the character client and the creation
	// widget, /api/auth for signing in.
	std::ofstream(Game / "Config" / "DefaultGame.ini", std::ios::app)
	    << "[/Script/VandrelNet.VandrelCharacterClient]\nBaseUrl=\"" << Address << "/api/character\"\n"
	    << "[/Script/VandrelUI.VandrelCharacterCreateWidget]\nBaseUrl=\"" << Address << "/api/character\"\n"
	    << "[/Script/VandrelNet.VandrelAuthClient]\nBaseUrl=\"" << Address << "/api/auth\"\n";

	const fs::path Layout = Game / "Saved" / "tearers.json";
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game,
	             {"-VandrelScreen=CharacterCreate", "-VandrelCreatorSide=tearers",
	              "-VandrelCreatorPeople=rotfolk", "-VandrelCreatorYaw=-40",
	              "-VandrelDumpLayout=" + Layout.string()});
	ASSERT_TRUE(Dev.Started());
	// Stops at the opening bracket, so the test does not depend on what the log line says inside
	// it.
	const std::string Dumped = ": creator layout dumped to " + Layout.string() + " (";
	ASSERT_TRUE(Dev.WaitForLog(Dumped)) << Dev.Log() << Dev.Output();
	Dev.Signal(SIGTERM);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	Services.Signal(SIGTERM);
	EXPECT_EQ(Services.WaitForExit(), 0) << Services.Output();
	// Read only after the program has exited, so the counts below cover its whole run and a second
	// staging or a second dump would show.
	const std::string Log = Dev.Log();
	// The switch asks for tearers, but the program names that side rivarna, here and in the layout
	// file.
	EXPECT_EQ(
	    CountOf(Log, ": capture switches applied once -- side rivarna, people rotfolk, yaw -40.0, page -"),
	    1u)
	    << Log;
	EXPECT_EQ(CountOf(Log, Dumped), 1u);

	TSharedPtr<FJsonObject> Dump;
	// A missing, empty or malformed file must end the test here, since Dump is dereferenced from
	// now on.
	ASSERT_TRUE(
	    FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(ReadFile(Layout).c_str())), Dump));
	FString Side;
	EXPECT_TRUE(Dump->TryGetStringField(TEXT("side"), Side));
	EXPECT_EQ(Side, TEXT("rivarna"));
	const TArray<TSharedPtr<FJsonValue>>* Widgets = nullptr;
	ASSERT_TRUE(Dump->TryGetArrayField(TEXT("widgets"), Widgets));
	// Counted because the loop alone would pass with no name field at all; one without a rect is
	// not counted either, and fails the check after the loop.
	int32 NameFields = 0;
	for (const TSharedPtr<FJsonValue>& Each : *Widgets)
	{
		FString Name;
		Each->AsObject()->TryGetStringField(TEXT("name"), Name);
		const TArray<TSharedPtr<FJsonValue>>* Rect = nullptr;
		if (Name == TEXT("NameField") && Each->AsObject()->TryGetArrayField(TEXT("rect"), Rect))
		{
			++NameFields;
			// The corners are read as left, top, right, bottom, so 0 is compared with 2 and 1 with
			// 3.
			ASSERT_EQ(Rect->Num(), 4);
			EXPECT_LT((*Rect)[0]->AsNumber(), (*Rect)[2]->AsNumber()) << "laid out, with a width";
			EXPECT_LT((*Rect)[1]->AsNumber(), (*Rect)[3]->AsNumber());
		}
	}
	EXPECT_EQ(NameFields, 1);
	const TSharedPtr<FJsonObject>* Body = nullptr;
	ASSERT_TRUE(Dump->TryGetObjectField(TEXT("body"), Body));
	double Yaw = 0.0;
	EXPECT_TRUE((*Body)->TryGetNumberField(TEXT("yaw"), Yaw));
	// The file holds the yaw wrapped into a full turn: -40 + 360 = 320, while the log line above
	// keeps -40.0.
	EXPECT_NEAR(Yaw, 320.0, 1e-3);
	// A failed run leaves its project folder, with the log and layout, to be looked into.
	if (!::testing::Test::HasFailure())
	{
		fs::remove_all(Game);
	}
}
