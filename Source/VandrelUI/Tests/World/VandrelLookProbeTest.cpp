// The look probe in a standalone game: its refusals at start, a pawn over a
// void, and one look file dressed on the stage and on a pawn of the probe's
// own, whose ready lines carry the same fingerprint and whose pictures show
// the dressed body alone.

#include "VandrelLookProbe.h"
#include "Components/BoxComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/CommandLine.h"
#include "Rendering/SlateImage.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreatorStage.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The creation catalogue the bodies are looked up in: savfolk has a body of its own.
const TCHAR* const Catalogue = TEXT(
    R"({"version":4,"peoples":[)"
    R"({"id":"savfolk","name":"Savfolk","faction_id":"vavarna","mesh_ref":"/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F"}],)"
    R"("callings":[{"id":"vaktare","name":"Warden"}]})");

// A scratch folder of look files, removed at the end.
class FLookFiles
{
public:
	FLookFiles()
	{
		// The random number in the name keeps two holders apart, since the destructor removes the
		// folder with everything in it and would otherwise take another test's look files along.
		std::random_device Random;
		Folder = fs::temp_directory_path() / ("vandrel-look-probe-" + std::to_string(Random()));
		fs::create_directories(Folder);
	}
	~FLookFiles() { fs::remove_all(Folder); }
	std::string Write(const std::string& Name, const std::string& Text) const
	{
		const fs::path Path = Folder / Name;
		// The stream is a temporary, so it is flushed and closed at the end of this statement. The
		// probe can therefore read the whole text as soon as the path is returned.
		std::ofstream(Path) << Text;
		return Path.string();
	}
	// A path inside the scratch folder under a name these tests do not write, so it is absent
	// whatever else the machine's temporary folder holds.
	std::string Missing() const { return (Folder / "none.json").string(); }

private:
	fs::path Folder;
};

// The command line for one game, then put back.
class FCommandLineFor
{
public:
	// Copies the current line before the body replaces it. The tests declare this object before
	// the game, because the probe reads its switches while the game starts; being declared first,
	// it is also destroyed last, so the old line returns after the game is gone.
	explicit FCommandLineFor(const std::string& Line) : Previous(FCommandLine::Get())
	{
		FCommandLine::Set(*FString(Line.c_str()));
	}
	~FCommandLineFor() { FCommandLine::Set(*Previous); }

private:
	FString Previous;
};

// Joins the captured UI lines for failure messages, so a failed expectation shows what the probe
// really logged.
std::string Dump(const FVandrelHudTestGame& Game)
{
	std::string All;
	for (const std::string& Line : Game.UILines())
	{
		All += Line + "\n";
	}
	return All;
}

// Returns the first line that begins with Prefix, or an empty string when there is none. Searching
// backwards from position 0 can match at the very start and nowhere else, so a prefix in the
// middle of a line does not count.
std::string LineStarting(const FVandrelHudTestGame& Game, const std::string& Prefix)
{
	for (const std::string& Line : Game.UILines())
	{
		if (Line.rfind(Prefix, 0) == 0)
		{
			return Line;
		}
	}
	return std::string();
}

// A floor under the pawn's feet, wide enough for every spot the probe tries.
void LayFloor(FVandrelHudTestGame& Game)
{
	// The feet are taken to be 96 under the actor's location. The box is 20 thick each way and
	// centred 20 lower, so its top lies level with them: a pawn at height 100 has feet at 4, the
	// centre goes to -16 and the top is at 4 again.
	const FVector Feet = Game.Pawn->GetActorLocation() - FVector(0.0, 0.0, 96.0);
	AActor* Floor = Game.World->SpawnActor<AActor>(Feet - FVector(0.0, 0.0, 20.0), FRotator::ZeroRotator);
	UBoxComponent* Box = NewObject<UBoxComponent>(Floor, FName(TEXT("Floor")));
	Box->SetBoxExtent(FVector(4000.0, 4000.0, 20.0));
	Box->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	// Blocking on every channel makes the floor count as ground whichever channel a downward trace
	// uses.
	Box->SetCollisionResponseToAllChannels(ECR_Block);
	Floor->SetRootComponent(Box);
	Box->RegisterComponent();
	// The spawn location was given before the actor had a root component. The box became the root
	// just now with a transform of its own, so the place has to be set again.
	Floor->SetActorLocation(Feet - FVector(0.0, 0.0, 20.0));
}

// Fields in the order the probe prints them. The void test expects this text back with the brow
// written to four decimals, 0.25 as 0.2500, so a change here has to be made there too.
const char* const LookText = R"({"face_brow":0.25,"hair_colour":"hair_ash","skin_tone":"skin_03"})";

// Runs one whole game per command line. An empty file name means the subsystem is not created at
// all, while a bad side, a missing file or a look of the wrong shape gives a probe that has
// already failed.
TEST(VandrelLookProbe, ASwitchItCannotServeFailsAtOnceWithItsReason)
{
	FLookFiles Files;
	const std::string Good = Files.Write("look.json", LookText);
	// Valid JSON but an array, so it gets past reading and parsing and is refused for its shape.
	const std::string List = Files.Write("list.json", "[1, 2]");
	struct FCase
	{
		std::string Line;
		std::string Error; // empty: no probe at all
	};
	const FCase Cases[] = {
	    {"-VandrelLookProbe= -VandrelLookProbeSide=stage", ""},
	    {"-VandrelLookProbe=" + Good, "-VandrelLookProbeSide= is neither stage nor pawn"},
	    {"-VandrelLookProbe=" + Good + " -VandrelLookProbeSide=both",
	     "-VandrelLookProbeSide=both is neither stage nor pawn"},
	    {"-VandrelLookProbe=" + Files.Missing() + " -VandrelLookProbeSide=Stage",
	     "-VandrelLookProbe=" + Files.Missing() + " names no readable file"},
	    {"-VandrelLookProbe=" + List + " -VandrelLookProbeSide=pawn",
	     "-VandrelLookProbe=" + List + " is refused: the look is not a JSON object"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Line);
		FCommandLineFor Switch(Case.Line);
		FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
		UVandrelLookProbe* Probe = Game.GameInstance->GetSubsystem<UVandrelLookProbe>();
		if (Case.Error.empty())
		{
			EXPECT_EQ(Probe, nullptr);
			continue;
		}
		ASSERT_NE(Probe, nullptr);
		EXPECT_EQ(Probe->GetState(), EVandrelLookProbeState::Failed);
		// Counted before a frame has run, which shows that the refusal happens during start-up and
		// is logged once.
		EXPECT_EQ(Game.CountUILines("Error: look probe: FAILED -- " + Case.Error), 1) << Dump(Game);
		// After ten frames the first error line is still the same one and the world is running: a
		// refused probe must not leave the game frozen.
		Game.Frame(10);
		EXPECT_EQ(LineStarting(Game, "Error: look probe:"), "Error: look probe: FAILED -- " + Case.Error);
		EXPECT_FALSE(Game.World->IsPaused());
	}
}

// No floor is laid here, so the search for ground finds nothing. The switch names no people, which
// shows that savfolk is the default, and the side is written with a capital to show that its case
// does not matter.
TEST(VandrelLookProbe, APawnOverAVoidFindsNoGroundForTheStage)
{
	FLookFiles Files;
	FCommandLineFor Switch("-VandrelLookProbe=" + Files.Write("look.json", LookText) +
	                       " -VandrelLookProbeSide=Pawn");
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	UVandrelLookProbe* Probe = Game.GameInstance->GetSubsystem<UVandrelLookProbe>();
	ASSERT_NE(Probe, nullptr);
	EXPECT_TRUE(Probe->IsPawnSide());
	EXPECT_EQ(Probe->GetPeople(), FName(TEXT("savfolk")));
	EXPECT_EQ(
	    Game.CountUILines("Log: look probe: a capture switch, not what a player would see -- side Pawn, "
	                      "people 'savfolk', look "
	                      R"({"face_brow":0.2500,"hair_colour":"hair_ash","skin_tone":"skin_03"})"),
	    1)
	    << Dump(Game);
	// Stops just short of the five seconds, so a probe that places its stage too early is caught
	// still inside the wait.
	Game.Driver.StepSeconds(4.9);
	EXPECT_EQ(Probe->GetState(), EVandrelLookProbeState::Waiting) << "five seconds before it places anything";
	ASSERT_TRUE(
	    Game.Driver.StepUntil([&] { return Probe->GetState() == EVandrelLookProbeState::Failed; }, 60));
	EXPECT_EQ(
	    Game.CountUILines("Error: look probe: FAILED -- no spot in front of the pawn had ground under it"), 1)
	    << Dump(Game);
	// The failure comes before anything is spawned, unlike a failure while dressing, which leaves
	// the stage standing.
	EXPECT_EQ(Probe->GetStage(), nullptr);
}

// The floor is laid but no catalogue is parsed, so the probe gets its stage and then waits for the
// bodies in vain.
TEST(VandrelLookProbe, ACatalogueThatNeverComesFailsTheDressingAfterAMinute)
{
	FLookFiles Files;
	FCommandLineFor Switch("-VandrelLookProbe=" + Files.Write("look.json", LookText) +
	                       " -VandrelLookProbeSide=stage");
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	LayFloor(Game);
	UVandrelLookProbe* Probe = Game.GameInstance->GetSubsystem<UVandrelLookProbe>();
	ASSERT_NE(Probe, nullptr);
	ASSERT_TRUE(
	    Game.Driver.StepUntil([&] { return Probe->GetState() != EVandrelLookProbeState::Waiting; }, 600));
	// The wait above ends on any change of state. This check tells a probe that found ground and
	// went on from one that failed at once.
	ASSERT_EQ(Probe->GetState(), EVandrelLookProbeState::Dressing) << Dump(Game);
	ASSERT_NE(Probe->GetStage(), nullptr);
	// Quarter-second steps cover the minute in 238 steps instead of thousands, ending half a
	// second before the limit.
	Game.Driver.StepSeconds(59.5, 0.25f);
	EXPECT_EQ(Probe->GetState(), EVandrelLookProbeState::Dressing) << "a minute for the catalogue";
	ASSERT_TRUE(Game.Driver.StepUntil([&] { return Probe->GetState() == EVandrelLookProbeState::Failed; }, 20,
	                                  0.25f));
	EXPECT_EQ(Game.CountUILines("Error: look probe: FAILED -- the creation catalogue never arrived"), 1)
	    << Dump(Game);
	EXPECT_NE(Probe->GetStage(), nullptr) << "what it stood stays";
	EXPECT_FALSE(Game.World->IsPaused());
}

struct FProbeRun
{
	// The ready line, or empty when the probe did not get that far; callers assert on it before
	// comparing fields.
	std::string Ready;
	std::vector<std::string> Lines;
};

// One probe of the look on Side, with a HUD, a wolf and a floor in the world.
FProbeRun RunProbe(const std::string& LookFile, const char* Side)
{
	// Plain strings are all that leaves this function. The game and its command line end with the
	// call, so the second side starts in a fresh world.
	FProbeRun Run;
	FCommandLineFor Switch("-VandrelLookProbe=" + LookFile + " -VandrelLookProbeSide=" + Side +
	                       " -VandrelLookProbePeople=savfolk");
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	// Parsed before the first step, so the dressing finds the catalogue waiting and does not run
	// into its one-minute limit.
	Game.Content->ParseCreationCatalogue(Catalogue);
	LayFloor(Game);
	UVandrelHudWidget* Hud = Game.OpenHud();
	EXPECT_NE(Hud, nullptr);
	FActorSpawnParameters Parameters;
	// Deferred so that the definition is in place before FinishSpawning completes the wolf.
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	const FVector WolfAt = Game.Pawn->GetActorLocation() + Game.Pawn->GetActorForwardVector() * 300.0;
	AVandrelCreature* Wolf =
	    Game.World->SpawnActor<AVandrelCreature>(WolfAt, FRotator::ZeroRotator, Parameters);
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Wolf->InitialiseFromDefinition(Definition, 7);
	Wolf->FinishSpawning(FTransform(FRotator::ZeroRotator, WolfAt));

	UVandrelLookProbe* Probe = Game.GameInstance->GetSubsystem<UVandrelLookProbe>();
	EXPECT_NE(Probe, nullptr);
	// ASSERT macros need a function returning void, so a check that later lines depend on is an
	// EXPECT followed by an early return.
	if (Probe == nullptr)
	{
		return Run;
	}
	// Either end state stops the wait, so a failed probe is reported with its log at once instead
	// of using up all the steps.
	const bool bDone = Game.Driver.StepUntil(
	    [&]
	    {
		    return Probe->GetState() == EVandrelLookProbeState::Ready ||
		           Probe->GetState() == EVandrelLookProbeState::Failed;
	    },
	    1200);
	EXPECT_TRUE(bDone) << Dump(Game);
	EXPECT_EQ(Probe->GetState(), EVandrelLookProbeState::Ready) << Dump(Game);
	Run.Lines = Game.UILines();
	Run.Ready = LineStarting(Game, "Log: look probe: ready ");
	if (Probe->GetState() != EVandrelLookProbeState::Ready)
	{
		return Run;
	}
	// Frozen and alone: the world paused on its pinned clocks, the HUD, the
	// wolf and the player's own pawn out of the picture.
	Game.Frame(3);
	EXPECT_TRUE(Game.World->IsPaused());
	// Exact equality is intended: three more frames have run, and a clock that still moved would
	// no longer read 60.
	EXPECT_DOUBLE_EQ(Game.World->GetTimeSeconds(), 60.0);
	EXPECT_DOUBLE_EQ(Game.World->GetRealTimeSeconds(), 60.0);
	EXPECT_EQ(Hud->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_TRUE(Wolf->IsHidden());
	EXPECT_TRUE(Game.Pawn->IsHidden());
	// The camera looks through the stage on both sides, so stage and pawn are pictured from the
	// same kind of view.
	EXPECT_EQ(Game.Controller->GetViewTarget(), Probe->GetStage());
	USkeletalMeshComponent* Dressed = Probe->GetDressedMesh();
	EXPECT_NE(Dressed, nullptr);
	if (Dressed == nullptr)
	{
		return Run;
	}
	EXPECT_NE(Dressed->GetSkeletalMeshAsset(), nullptr);
	// On the pawn side the mesh must belong to the pawn the probe spawned, not to the player's
	// pawn, which was just found hidden.
	if (std::string(Side) == "pawn")
	{
		EXPECT_EQ(Dressed->GetOwner(), Probe->GetProbePawn());
		EXPECT_EQ(Probe->GetStage()->GetBodyMesh(), nullptr) << "the stage's own body is stripped";
	}

	// The picture: the body's middle (a metre over its soles) is drawn.
	FSlateImage Picture;
	EXPECT_TRUE(FSlateApplication::Get().DrawGameWindow(Picture, true));
	FVector2D Middle;
	EXPECT_TRUE(Game.Controller->ProjectWorldLocationToScreen(
	    Dressed->GetComponentLocation() + FVector(0.0, 0.0, 100.0), Middle));
	// A pixel near the corner stands for the background; the body is whatever differs clearly from
	// it.
	const FColor Corner = Picture.GetPixel(2, 2);
	int32 Body = 0;
	// The patch is 20 rows by 8 columns, 160 pixels. One counts when its three channel differences
	// add up to more than 30: 15 + 10 + 6 = 31 counts, 10 + 10 + 10 does not. More than 80 means
	// over half the patch shows the body.
	for (int32 Y = static_cast<int32>(Middle.Y) - 10; Y < static_cast<int32>(Middle.Y) + 10; ++Y)
	{
		for (int32 X = static_cast<int32>(Middle.X) - 4; X < static_cast<int32>(Middle.X) + 4; ++X)
		{
			const FColor Got = Picture.GetPixel(X, Y);
			Body += std::abs(Got.R - Corner.R) + std::abs(Got.G - Corner.G) + std::abs(Got.B - Corner.B) > 30
			            ? 1
			            : 0;
		}
	}
	EXPECT_GT(Body, 80) << "the body stands in the middle of the picture";
	return Run;
}

TEST(VandrelLookProbe, TheStageAndAPawnInOneLookPrintOneFingerprint)
{
	FLookFiles Files;
	const std::string Look = Files.Write("look.json", LookText);
	const FProbeRun Stage = RunProbe(Look, "stage");
	const FProbeRun Pawn = RunProbe(Look, "pawn");
	ASSERT_FALSE(Stage.Ready.empty());
	ASSERT_FALSE(Pawn.Ready.empty());
	const auto Field = [](const std::string& Line, const std::string& Name)
	{
		// Reads one value out of the ready line. The leading space keeps a name from matching the
		// tail of a longer one. For " side=stage people=savfolk" the value starts six characters
		// after the space and ends before the next; the last field runs to the end of the line,
		// and a missing field gives an empty string.
		const size_t Start = Line.find(" " + Name + "=");
		const size_t From = Start + Name.size() + 2;
		return Start == std::string::npos ? std::string() : Line.substr(From, Line.find(' ', From) - From);
	};
	EXPECT_EQ(Field(Stage.Ready, "side"), "stage");
	EXPECT_EQ(Field(Pawn.Ready, "side"), "pawn");
	EXPECT_EQ(Field(Stage.Ready, "people"), "savfolk");
	// The length is checked first, because two missing fingerprints would be empty and so compare
	// equal.
	EXPECT_EQ(Field(Stage.Ready, "fingerprint").size(), 40u) << Stage.Ready;
	EXPECT_EQ(Field(Stage.Ready, "fingerprint"), Field(Pawn.Ready, "fingerprint")) << Stage.Ready << "\n"
	                                                                               << Pawn.Ready;
	EXPECT_EQ(Field(Stage.Ready, "plan"), Field(Pawn.Ready, "plan"));
	EXPECT_EQ(Field(Stage.Ready, "mesh"), Field(Pawn.Ready, "mesh"));
	EXPECT_NE(Field(Stage.Ready, "mesh"), "None");
	EXPECT_NE(Stage.Ready.find(" paused=1"), std::string::npos) << Stage.Ready;
	// The description line by line, the same on both sides.
	const auto Described = [](const FProbeRun& Run)
	{
		std::vector<std::string> Lines;
		for (const std::string& Line : Run.Lines)
		{
			if (Line.rfind("Log: look probe: fingerprint ", 0) == 0)
			{
				Lines.push_back(Line);
			}
		}
		return Lines;
	};
	// Guards the comparison below, which two empty lists would also pass.
	EXPECT_FALSE(Described(Stage).empty());
	EXPECT_EQ(Described(Stage), Described(Pawn));
	// One placement line shows that the stage was stood once and not moved from spot to spot in
	// the log.
	int32 Stood = 0;
	for (const std::string& Line : Stage.Lines)
	{
		Stood += Line.rfind("Log: look probe: the stage stands at X=", 0) == 0 ? 1 : 0;
	}
	EXPECT_EQ(Stood, 1);
}
} // namespace
