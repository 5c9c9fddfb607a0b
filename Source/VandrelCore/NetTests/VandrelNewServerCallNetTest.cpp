// A server call added to the controller channel the way every feature adds
// one, shown on a small feature of the tests' own (waving at a person) on a
// controller class derived from the game's: its host interface, one
// registration line per call, its call site, its validation and a forwarder
// that is one statement. Between a client and its zone over the network
// layer's real drivers on 127.0.0.1: a zone whose game mode hosts the feature
// gets the wave and answers it, a zone that does not answers the feature's
// refusal at once and warns, and a call that fails its validation reaches
// nothing.

#include "Misc/OutputDeviceCapture.h"
#include "Net/RemoteCall.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "UObject/Interface.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelIds.h"
#include "VandrelNetTestZone.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerControllerChannel.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// ---- The feature's host interface ------------------------------------------

class UVandrelTestWaveHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelTestWaveHost, UInterface)
};

class IVandrelTestWaveHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelTestWaveHost, UVandrelTestWaveHost)

	// Answered with ClientWaveAnswered.
	virtual void RequestWave(APlayerController* Requester, FName NpcId) = 0;
};

IMPLEMENT_VANDREL_CLASS(UVandrelTestWaveHost, VandrelCoreNetTests)
{
	Class.Abstract();
}

// ---- The feature on the controller ------------------------------------------

class AVandrelWavingController : public AVandrelPlayerController
{
	DECLARE_VANDREL_CLASS(AVandrelWavingController, AVandrelPlayerController)

public:
	void ServerRequestWave(FName NpcId);
	void ClientWaveAnswered(FName NpcId, FName Reason);

	// What the owning client heard: the person waved at and the refusal word.
	std::vector<std::pair<FName, FName>> Answers;

protected:
	bool ServerRequestWave_Validate(FName NpcId);
	void ServerRequestWave_Implementation(FName NpcId);
	void ClientWaveAnswered_Implementation(FName NpcId, FName Reason);
};

template <> struct TVandrelHostWords<IVandrelTestWaveHost>
{
	static constexpr const TCHAR* Words = TEXT("a wave host");
};

IMPLEMENT_VANDREL_CLASS(AVandrelWavingController, VandrelCoreNetTests)
{
	using ThisClass = AVandrelWavingController;
	Class
	    .Server(TEXT("ServerRequestWave"), &ThisClass::ServerRequestWave_Implementation,
	            &ThisClass::ServerRequestWave_Validate)
	    .Client(TEXT("ClientWaveAnswered"), &ThisClass::ClientWaveAnswered_Implementation);
}

void AVandrelWavingController::ServerRequestWave(FName NpcId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestWave"), NpcId);
}
void AVandrelWavingController::ClientWaveAnswered(FName NpcId, FName Reason)
{
	UE::Net::CallRemote(this, TEXT("ClientWaveAnswered"), NpcId, Reason);
}

bool AVandrelWavingController::ServerRequestWave_Validate(FName NpcId)
{
	return VandrelIds::IsShortName(NpcId);
}

void AVandrelWavingController::ServerRequestWave_Implementation(FName NpcId)
{
	ForwardToHost<IVandrelTestWaveHost>(
	    [&](IVandrelTestWaveHost& Host) { Host.RequestWave(this, NpcId); },
	    [&] { return FString::Printf(TEXT("asked to wave at %s"), *NpcId.ToString()); },
	    [&] { ClientWaveAnswered(NpcId, FName(TEXT("no_wave_host"))); });
}

void AVandrelWavingController::ClientWaveAnswered_Implementation(FName NpcId, FName Reason)
{
	Answers.emplace_back(NpcId, Reason);
}

// ---- A zone that hosts the feature -------------------------------------------

class AVandrelWaveZoneMode : public AVandrelTestZoneMode, public IVandrelTestWaveHost
{
	DECLARE_VANDREL_CLASS(AVandrelWaveZoneMode, AVandrelTestZoneMode)

public:
	std::vector<std::string> Waves;

	void RequestWave(APlayerController* Requester, FName NpcId) override
	{
		Waves.push_back(NpcId.ToString().ToUtf8());
		if (auto* Waving = Cast<AVandrelWavingController>(Requester))
		{
			Waving->ClientWaveAnswered(NpcId, NAME_None);
		}
	}
};

IMPLEMENT_VANDREL_CLASS(AVandrelWaveZoneMode, VandrelCoreNetTests)
{
	Class.Implements<IVandrelTestWaveHost>();
}

namespace
{
// A zone whose game mode is of class TMode, seating its players with the
// waving controller; Mine is the joined client's copy of it.
template <typename TMode> struct FWavingZone
{
	FWavingZone()
	{
		Mode = VandrelNetTest::ReplaceGameMode<TMode>(Net);
		VandrelNetTest::SeatGameClasses(Net, *Mode, AVandrelTestPawn::StaticClass());
		Mode->PlayerControllerClass = AVandrelWavingController::StaticClass();
		FNetTestClient* Joined = nullptr;
		OnZone = Cast<AVandrelWavingController>(VandrelNetTest::JoinSeated(Net, Joined, TEXT("?Name=Aria")));
		Client = Joined;
		Net.StepUntil(
		    [&]
		    {
			    Mine = Client != nullptr ? Cast<AVandrelWavingController>(Client->Controller()) : nullptr;
			    return Mine.IsValid();
		    });
	}

	FNetLoopback Net;
	TMode* Mode = nullptr;
	TWeakObjectPtr<AVandrelWavingController> OnZone;
	FNetTestClient* Client = nullptr;
	// Gone once the zone closed the connection.
	TWeakObjectPtr<AVandrelWavingController> Mine;
};
} // namespace

TEST(VandrelNewServerCallNet, AZoneThatHostsTheFeatureGetsTheCallAndAnswersIt)
{
	FWavingZone<AVandrelWaveZoneMode> Zone;
	ASSERT_TRUE(Zone.Net.IsListening());
	ASSERT_TRUE(Zone.OnZone.IsValid());
	ASSERT_TRUE(Zone.Mine.IsValid());
	FOutputDeviceCapture Log;

	Zone.Mine->ServerRequestWave(FName(TEXT("npc_mira")));
	ASSERT_TRUE(Zone.Net.StepUntil([&] { return !Zone.Mine->Answers.empty(); }));
	EXPECT_EQ(Zone.Mode->Waves, std::vector<std::string>{"npc_mira"});
	EXPECT_EQ(Zone.Mine->Answers[0], std::make_pair(FName(TEXT("npc_mira")), FName()));
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrel")), ELogVerbosity::Warning), 0);
}

TEST(VandrelNewServerCallNet, AZoneWithoutTheHostRefusesAtOnceAndWarnsWithTheFeaturesWords)
{
	// The tests' zone mode hosts every feature of the game, and not this one.
	FWavingZone<AVandrelTestZoneMode> Zone;
	ASSERT_TRUE(Zone.Net.IsListening());
	ASSERT_TRUE(Zone.OnZone.IsValid());
	ASSERT_TRUE(Zone.Mine.IsValid());
	FOutputDeviceCapture Log;

	Zone.Mine->ServerRequestWave(FName(TEXT("npc_mira")));
	ASSERT_TRUE(Zone.Net.StepUntil([&] { return !Zone.Mine->Answers.empty(); }));
	EXPECT_EQ(Zone.Mine->Answers[0], std::make_pair(FName(TEXT("npc_mira")), FName(TEXT("no_wave_host"))));
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT("Warning"), Zone.OnZone->GetName() +
	                         TEXT(" asked to wave at npc_mira in a world whose game mode is not a wave host; "
	                              "refused"))));
	EXPECT_TRUE(Zone.Mode->Calls.empty());
}

TEST(VandrelNewServerCallNet, ACallThatFailsItsValidationReachesNothingAndCostsTheConnection)
{
	FWavingZone<AVandrelWaveZoneMode> Zone;
	ASSERT_TRUE(Zone.Net.IsListening());
	ASSERT_TRUE(Zone.OnZone.IsValid());
	ASSERT_TRUE(Zone.Mine.IsValid());

	Zone.Mine->ServerRequestWave(NAME_None);
	ASSERT_TRUE(Zone.Net.StepUntil([&] { return !Zone.Client->IsJoined(); }));
	EXPECT_TRUE(Zone.Mode->Waves.empty());
	EXPECT_TRUE(!Zone.Mine.IsValid() || Zone.Mine->Answers.empty());
}
