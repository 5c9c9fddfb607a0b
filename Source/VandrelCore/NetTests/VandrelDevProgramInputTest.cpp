// The development program as a whole process, with the game's controller and
// character: as a client of a zone this test runs, it adds both mapping
// contexts with every key, and adds them again with the same counts when the
// zone gives it a new pawn; its unattended switches arm once, say that the
// presses are not a human's, and the attack key they press reaches the zone as
// a server call. As a listen host, its own player's controller is local from
// its start of play, so the unattended walk arms there and a client of that
// host sees the host's character walk forward and back.

#include "AssetRegistry/AssetRegistry.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/NetworkVersion.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestProcess.h"
#include "ProgramTestSupport.h"
#include "VandrelCharacter.h"
#include "VandrelNetworkVersion.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

namespace
{
using namespace VandrelProgramTests;

const std::string ControllerContext = "controller mapping context added with ";
const std::string CharacterContext = "input mapping context added with ";
const std::string NotAHuman = "this is NOT a human at a keyboard";

// This process meets the program with the game's network version, as the
// same build of the game does; the engine's own checksum is put back after.
struct FGameNetworkVersion
{
	FGameNetworkVersion()
	{
		FNetworkVersion::GetLocalNetworkVersionOverride.BindStatic(&VandrelCore::GetLocalNetworkVersion);
		FNetworkVersion::IsNetworkCompatibleOverride.BindStatic(&VandrelCore::CheckNetworkCompatibility);
		FNetworkVersion::InvalidateNetworkChecksum();
	}
	~FGameNetworkVersion()
	{
		FNetworkVersion::GetLocalNetworkVersionOverride.Unbind();
		FNetworkVersion::IsNetworkCompatibleOverride.Unbind();
		FNetworkVersion::InvalidateNetworkChecksum();
	}
	FGameNetworkVersion(const FGameNetworkVersion&) = delete;
	FGameNetworkVersion& operator=(const FGameNetworkVersion&) = delete;
};

// Runs the zone's frames, each followed by a short wait for its socket, until
// Condition holds or the deadline passed. The program runs on real time, so
// this is what stands between the two: the zone answers as it would.
bool ZoneFramesUntil(FNetLoopback& Net, const std::function<bool()>& Condition)
{
	const auto End = std::chrono::steady_clock::now() + Deadline;
	while (!Condition())
	{
		if (std::chrono::steady_clock::now() > End)
		{
			return false;
		}
		Net.Frames.StepFrames(1);
		Net.Zone->WaitForPackets(5);
	}
	return true;
}

// None of the input's own failures was logged: an injected press discarded,
// a context without its subsystem, a component of the wrong kind, a pawn
// without its actions.
void ExpectNoInputFault(const std::string& Log)
{
	for (const char* Fault :
	     {"did NOT register", "no EnhancedInputLocalPlayerSubsystem", "expected an EnhancedInputComponent",
	      "cannot build input mappings", "is null -- "})
	{
		EXPECT_EQ(Log.find(Fault), std::string::npos) << Fault << "\n" << Log;
	}
}

// How far a walk leg carries a character at the least (a leg is 1.5 seconds of
// walking; a few hundred units even with the frames' delays).
constexpr double FarEnough = 100.0;

struct FForwardAndBack
{
	bool bWentForward = false;
	bool bWentBack = false;
};

// Watches X, read once a frame while FramesUntil runs frames, go more than
// FarEnough above the lowest value it had, then more than FarEnough back below
// the highest after that. X answers NaN while there is nothing to read.
FForwardAndBack WatchForwardAndBack(const std::function<bool(const std::function<bool()>&)>& FramesUntil,
                                    const std::function<double()>& X)
{
	FForwardAndBack Seen;
	double Lowest = std::numeric_limits<double>::infinity();
	double Highest = -std::numeric_limits<double>::infinity();
	Seen.bWentBack = FramesUntil(
	    [&]
	    {
		    const double Now = X();
		    if (std::isnan(Now))
		    {
			    return false;
		    }
		    if (!Seen.bWentForward)
		    {
			    Lowest = std::min(Lowest, Now);
			    Highest = Now;
			    Seen.bWentForward = Now > Lowest + FarEnough;
			    return false;
		    }
		    Highest = std::max(Highest, Now);
		    return Now < Highest - FarEnough;
	    });
	return Seen;
}

// A scratch project with the test maps and the map the zone of this process
// plays (the client loads the zone's map from its own content).
fs::path MakeClientProject(const std::string& Name)
{
	const fs::path Project = MakeProject(Name);
	fs::copy_file(fs::path(VANDREL_PROJECT_DIR) / "Content" / "Maps" / "Dezazar.json",
	              Project / "Content" / "Maps" / "Dezazar.json", fs::copy_options::overwrite_existing);
	return Project;
}

class VandrelDevProgramInput : public ::testing::Test
{
protected:
	static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
	void TearDown() override
	{
		if (!HasFailure() && !Project.empty())
		{
			fs::remove_all(Project);
		}
	}

	fs::path Project;
};
} // namespace

TEST_F(VandrelDevProgramInput,
       AClientAddsBothContextsWithEveryKeyAgainAfterItsPawnRestartsAndItsSwitchesReachTheZone)
{
	FOutputDeviceCapture ZoneLog;
	FNetLoopback Net;
	const FGameNetworkVersion Version;
	ASSERT_TRUE(Net.IsListening());
	AGameModeBase* Mode = Net.ZoneWorld->GetAuthGameMode();
	ASSERT_NE(Mode, nullptr);
	Mode->DefaultPawnClass = AVandrelCharacter::StaticClass();
	Mode->PlayerControllerClass = AVandrelPlayerController::StaticClass();
	Mode->PlayerStateClass = AVandrelPlayerState::StaticClass();
	Net.Zone->SetGameHost(nullptr);

	Project = MakeClientProject(Name());
	const std::string Address = "127.0.0.1:" + std::to_string(Net.Zone->GetLocalPort());
	FProgram Client(
	    "VandrelDev", VANDREL_DEV_EXE, Project,
	    {Address + "?Name=Aria", "-VandrelAutoWalk", "-VandrelAutoSwing", "-LogCmds=LogNet Verbose"});
	ASSERT_TRUE(Client.Started());
	const auto Logged = [&](const std::string& Text, size_t Times = 1)
	{ return ZoneFramesUntil(Net, [&] { return CountOf(Client.Log(), Text) >= Times; }); };

	ASSERT_TRUE(Logged("acknowledged (autonomous proxy)")) << Client.Log() << Client.Output();
	ASSERT_EQ(Net.Zone->ClientConnections.Num(), 1);
	auto* ZoneController = Cast<AVandrelPlayerController>(Net.Zone->ClientConnections[0]->PlayerController);
	ASSERT_NE(ZoneController, nullptr);
	APawn* FirstPawn = ZoneController->GetPawn();
	ASSERT_NE(Cast<AVandrelCharacter>(FirstPawn), nullptr);
	EXPECT_TRUE(Logged(ControllerContext + "8 key mapping(s)")) << Client.Log();
	EXPECT_TRUE(Logged(CharacterContext + "23 key mappings")) << Client.Log();

	// The walk holds W down through the player's input, and the swing's F
	// press arrives on the zone as the attack request of this player's
	// controller (this zone hosts no fight, so it refuses it).
	EXPECT_TRUE(Logged("auto-walk key W registered as down after ")) << Client.Log();
	const FString Refused = ZoneController->GetName() +
	                        TEXT(" asked to attack in a world whose game mode is not a combat host; refused");
	EXPECT_TRUE(ZoneFramesUntil(Net, [&] { return ZoneLog.CountContaining(Refused) >= 1; })) << Client.Log();

	// The walk moves this player's character on the zone: W along its facing
	// (+X from the start), then S back, and the client's own pawn follows.
	const auto ZoneX = [&](const APawn* Pawn)
	{ return Pawn != nullptr ? Pawn->GetActorLocation().X : std::numeric_limits<double>::quiet_NaN(); };
	const auto ZoneFrames = [&](const std::function<bool()>& Condition)
	{ return ZoneFramesUntil(Net, Condition); };
	const FForwardAndBack FirstWalk = WatchForwardAndBack(ZoneFrames, [&] { return ZoneX(FirstPawn); });
	EXPECT_TRUE(FirstWalk.bWentForward) << Client.Log();
	EXPECT_TRUE(FirstWalk.bWentBack) << Client.Log();

	// The zone takes the pawn away and restarts the player: the client is
	// handed a new pawn, which adds its context with the same 23 keys.
	FirstPawn->Destroy();
	Mode->RestartPlayer(ZoneController);
	APawn* SecondPawn = ZoneController->GetPawn();
	ASSERT_NE(Cast<AVandrelCharacter>(SecondPawn), nullptr);
	ASSERT_NE(SecondPawn, FirstPawn);
	EXPECT_TRUE(Logged("acknowledged (autonomous proxy)", 2)) << Client.Log();
	EXPECT_TRUE(Logged(CharacterContext + "23 key mappings", 2)) << Client.Log();
	EXPECT_TRUE(Logged("auto-swing armed, ", 2)) << Client.Log();
	// The walk, still held, moves the new character from where the zone put
	// it: the client sends its input again for it.
	const FVector SecondStart = SecondPawn->GetActorLocation();
	EXPECT_TRUE(ZoneFramesUntil(
	    Net, [&] { return FVector::Dist2D(SecondStart, SecondPawn->GetActorLocation()) > FarEnough; }))
	    << Client.Log();

	const std::string Log = Client.Log();
	EXPECT_EQ(CountOf(Log, CharacterContext), 2u) << Log;
	EXPECT_EQ(CountOf(Log, ControllerContext), CountOf(Log, ControllerContext + "8 key mapping(s)")) << Log;
	EXPECT_GE(CountOf(Log, ControllerContext), 1u) << Log;
	// The walk is the controller's and arms once for its life; the swing is
	// each pawn's. Every arming line says it is not a human.
	EXPECT_EQ(CountOf(Log, "auto-walk armed, device "), 1u) << Log;
	EXPECT_EQ(CountOf(Log, "auto-walk armed, device "),
	          CountOf(Log, "legs -- input is being injected, " + NotAHuman))
	    << Log;
	EXPECT_EQ(CountOf(Log, "and released between -- input is being injected, " + NotAHuman), 2u) << Log;
	ExpectNoInputFault(Log);

	Client.Signal(SIGTERM);
	EXPECT_EQ(Client.WaitForExit(), 0) << Client.Log();
}

TEST_F(VandrelDevProgramInput,
       AListenHostArmsItsOwnPlayersWalkAndItsClientSeesTheHostsCharacterWalkForwardAndBack)
{
	// The host's game mode gives every player the game's controller, player
	// state and character (there is no zone game mode of the game yet).
	Project = MakeProject(Name());
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
	    << "\n[/Script/Engine.GameModeBase]\n"
	       "PlayerControllerClass=/Script/VandrelCore.VandrelPlayerController\n"
	       "PlayerStateClass=/Script/VandrelCore.VandrelPlayerState\n"
	       "DefaultPawnClass=/Script/VandrelCore.VandrelCharacter\n";
	// This process joins it and loads the same maps.
	fs::copy_file(fs::path(VANDREL_PROJECT_DIR) / "Content" / "Maps" / "MainMenu.json",
	              Project / "Content" / "Maps" / "MainMenu.json", fs::copy_options::overwrite_existing);
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"),
	                                    FString(UTF8_TO_TCHAR((Project / "Content").c_str())));

	FProgram Host("VandrelDev", VANDREL_DEV_EXE, Project, {"Zone", "-server", "-Port=0", "-VandrelAutoWalk"});
	ASSERT_TRUE(Host.Started());
	ASSERT_TRUE(Host.WaitForLog("VandrelDev ready: map /Game/Maps/Zone, listen server")) << Host.Log();
	const int Port = ReadyPort(Host.Log());
	ASSERT_GT(Port, 0) << Host.Log();
	// The host's own player is local at its controller's start of play.
	EXPECT_TRUE(Host.WaitForLog("look pitch sign -1 (invert=off)")) << Host.Log();
	EXPECT_TRUE(Host.WaitForLog("legs -- input is being injected, " + NotAHuman)) << Host.Log();
	EXPECT_TRUE(Host.WaitForLog("auto-walk key W registered as down after ")) << Host.Log();
	EXPECT_TRUE(Host.WaitForLog(ControllerContext + "8 key mapping(s)")) << Host.Log();
	EXPECT_TRUE(Host.WaitForLog(CharacterContext + "23 key mappings")) << Host.Log();

	{
		UE::NetTest::FRemoteZoneClient Client;
		const FGameNetworkVersion Version;
		Client.Open(Port, TEXT("Bran"));
		// The host's character is the one this client does not drive.
		const auto HostCharacter = [&]() -> AVandrelCharacter*
		{
			if (Client.Context->PendingNetGame != nullptr || Client.Context->World() == nullptr)
			{
				return nullptr;
			}
			for (AActor* Actor : Client.Context->World()->GetActors())
			{
				auto* Character = Cast<AVandrelCharacter>(Actor);
				if (Character != nullptr && Character->GetLocalRole() == ROLE_SimulatedProxy)
				{
					return Character;
				}
			}
			return nullptr;
		};
		ASSERT_TRUE(Client.FramesUntil([&] { return HostCharacter() != nullptr; })) << Host.Log();

		// W walks it along its facing (+X from the start) and S back: its x
		// rises well past where it was seen first, then falls well back.
		const FForwardAndBack Walk = WatchForwardAndBack(
		    [&](const std::function<bool()>& Condition) { return Client.FramesUntil(Condition); },
		    [&]
		    {
			    const AVandrelCharacter* Character = HostCharacter();
			    return Character != nullptr ? Character->GetActorLocation().X
			                                : std::numeric_limits<double>::quiet_NaN();
		    });
		EXPECT_TRUE(Walk.bWentForward) << Host.Log();
		EXPECT_TRUE(Walk.bWentBack) << Host.Log();
		EXPECT_TRUE(Client.Failures.empty());
	}
	FAssetRegistry::Get().ResetContentDirs();

	const std::string Log = Host.Log();
	EXPECT_EQ(CountOf(Log, "auto-walk armed, device "), 1u) << Log;
	ExpectNoInputFault(Log);
	Host.Signal(SIGTERM);
	EXPECT_EQ(Host.WaitForExit(), 0) << Host.Log();
}
