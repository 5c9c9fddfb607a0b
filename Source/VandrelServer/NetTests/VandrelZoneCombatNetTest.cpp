// A swing between a zone and two clients over the network layer's real
// drivers on 127.0.0.1, in one process on one frame loop: the owner's claim
// names the creature by the copy it was sent, the zone judges it through the
// connection's channel, the answer comes back to the owner, and the other
// client shows the swing cue.

#include "Engine/GameInstance.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelGameMode.h"
#include "VandrelNetTestZone.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

// Keeps every swing answer the owner's controller broadcast.
class UVandrelServerNetTestAttackListener : public UObject
{
	// A UObject stands in as the receiver because OnAttackAnswered is bound with AddDynamic, which
	// takes an object and one of its reflected methods.
	DECLARE_VANDREL_CLASS(UVandrelServerNetTestAttackListener, UObject)

public:
	// Kept in arrival order, so back() is the newest answer and an empty list means that none has
	// come yet.
	std::vector<FVandrelAttackResult> Attacks;
	void HandleAttack(const FVandrelAttackResult& Result) { Attacks.push_back(Result); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerNetTestAttackListener, VandrelServerNetTests)
{
	// A dynamic delegate reaches its handler through reflection, so HandleAttack has to be entered
	// in the class before AddDynamic can bind it.
	Class.Function(TEXT("HandleAttack"), &UVandrelServerNetTestAttackListener::HandleAttack);
}

namespace
{
// Returns the content fixture with three swing settings put in front of its own balance rows. The
// fixture has to hold the mark to the letter, spacing included, since the insert position is
// computed from it.
std::string SwingBundle()
{
	std::ifstream Stream(VANDREL_PROJECT_DIR "/Source/VandrelNet/Tests/Fixtures/content_bundle_v89.json");
	std::stringstream Text;
	Text << Stream.rdbuf();
	std::string Bundle = Text.str();
	const std::string Mark = "\"balance_config\": [";
	// The position of the mark plus its length lands just behind the opening bracket. The last
	// added row ends in a comma too, so the array must already have an entry of its own to follow
	// it.
	Bundle.insert(Bundle.find(Mark) + Mark.size(),
	              "{\"key\": \"combat_basic_attack_reach_m\", \"value\": 3},"
	              "{\"key\": \"combat_basic_attack_arc_degrees\", \"value\": 120},"
	              "{\"key\": \"combat_basic_attack_interval_ms\", \"value\": 2000},");
	return Bundle;
}

// With gravity off and no movement mode a pawn stays where it was put, although the test spawns no
// floor. Both fighters need this, or the distance the zone measures would change while frames are
// stepped.
void HoldStill(ACharacter* Pawn)
{
	Pawn->GetCharacterMovement()->GravityScale = 0.f;
	Pawn->GetCharacterMovement()->MovementMode = MOVE_None;
}

TEST(VandrelZoneCombatNet, ASwingNamesTheCopyItWasSentAndTheOtherClientShowsItsCue)
{
	FOutputDeviceCapture Log;
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	AGameModeBase* Seating = Net.ZoneWorld->GetAuthGameMode();
	ASSERT_NE(Seating, nullptr);
	// Both clients join under the harness's game mode because their options carry no ZoneTicket,
	// which AVandrelGameMode::PreLoginAsync refuses unless bAllowUnticketed is set.
	// AVandrelGameMode therefore takes over only after the seating.
	VandrelNetTest::SeatGameClasses(Net, *Seating, AVandrelCharacter::StaticClass());
	FNetTestClient* Owner = nullptr;
	FNetTestClient* Other = nullptr;
	AVandrelPlayerController* OwnerOnZone = VandrelNetTest::JoinSeated(Net, Owner, TEXT("?Name=Aria"));
	ASSERT_NE(OwnerOnZone, nullptr);
	ASSERT_NE(VandrelNetTest::JoinSeated(Net, Other, TEXT("?Name=Bran")), nullptr);
	AVandrelCharacter* Pawn = nullptr;
	// The condition also stores the pawn, so Pawn is set once the wait succeeds.
	ASSERT_TRUE(
	    Net.StepUntil([&] { return (Pawn = Cast<AVandrelCharacter>(OwnerOnZone->GetPawn())) != nullptr; }));

	// The zone's fighting answers from here on, with its content in the zone's game instance.
	UGameInstance* Instance = NewObject<UGameInstance>();
	// Init creates the subsystems, so it has to run before the content client is looked up.
	Instance->Init();
	Net.ZoneWorld->SetGameInstance(Instance);
	UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(Instance);
	ASSERT_NE(Content, nullptr);
	// The view points into the string SwingBundle returns, which lives until this statement ends.
	// Parsing comes before the game mode is replaced, so the new mode starts with the swing
	// settings in place.
	VandrelContent::ParseBundle(*Content, FString(std::string_view(SwingBundle())));
	AVandrelGameMode* Mode = VandrelNetTest::ReplaceGameMode<AVandrelGameMode>(Net);
	ASSERT_NE(Mode, nullptr);

	// These joins redeemed no ticket, so the admitted character is set by hand.
	OwnerOnZone->GetPlayerState<AVandrelPlayerState>()->SetAdmittedCharacter(TEXT("c-1"), TEXT("acct-1"));
	HoldStill(Pawn);
	// Facing along +X with the creature 200 units straight ahead, the swing is inside the 3 m (300
	// unit) reach and at the centre of the 120 degree arc.
	Pawn->SetActorLocationAndRotation(FVector(0.0, 0.0, 200.0), FRotator::ZeroRotator);
	Pawn->SetStats({{FName(TEXT("health")), 100.f}, {FName(TEXT("damage")), 12.f}});
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("marsh_deer"));
	Definition.DisplayName = FText::FromString(TEXT("Marsh Deer"));
	Definition.Stats.Add(FName(TEXT("health")), 100.f);
	const FVector Where(200.0, 0.0, 200.0);
	auto* Creature =
	    Cast<AVandrelCreature>(Net.ZoneWorld->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
	ASSERT_TRUE(Creature->InitialiseFromDefinition(Definition, 2));
	HoldStill(Creature);

	AVandrelCreature* OwnersCopy = nullptr;
	// Both clients need their copy before the swing: the owner's goes into the claim, and the
	// other's is named in the cue line expected later.
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    OwnersCopy = Owner->Copy<AVandrelCreature>(Net.Zone, Creature);
		    return OwnersCopy != nullptr && Other->Copy<AVandrelCreature>(Net.Zone, Creature) != nullptr;
	    }));
	auto* OwnerController = Cast<AVandrelPlayerController>(Owner->Controller());
	ASSERT_NE(OwnerController, nullptr);
	UVandrelServerNetTestAttackListener* Listener = NewObject<UVandrelServerNetTestAttackListener>();
	// Bound before the request goes out, so the answer cannot arrive unheard.
	OwnerController->OnAttackAnswered.AddDynamic(Listener,
	                                             &UVandrelServerNetTestAttackListener::HandleAttack);

	FVandrelTargetChoice Choice;
	Choice.Pawn = OwnersCopy;
	Choice.bChosen = true;
	// Drops what joining and spawning logged, so the cue counts below cover this swing alone.
	Log.Clear();
	OwnerController->ServerRequestAttack(Choice);
	ASSERT_TRUE(Net.StepUntil([&] { return !Listener->Attacks.empty(); }));
	const FVandrelAttackResult& Answer = Listener->Attacks.back();
	EXPECT_EQ(Answer.Verdict, EVandrelAttackVerdict::Landed) << TCHAR_TO_UTF8(*Answer.Detail);
	EXPECT_EQ(Answer.Attempt, 1);
	EXPECT_FLOAT_EQ(Answer.Damage, 12.0f);
	EXPECT_FALSE(Answer.bSoftTarget);
	// The claim left with the owner's copy and the answer has to come back as that same copy, not
	// as the zone's creature.
	EXPECT_EQ(Answer.Target, OwnersCopy);
	EXPECT_EQ(Mode->TargetState.UnsentClaims[1], 0);
	EXPECT_EQ(Mode->TargetState.SightTraces, 1);
	// 100 health less 12 damage leaves 88 of 100.
	EXPECT_FLOAT_EQ(Creature->GetHealthFraction(), 0.88f);

	// Each client shows the swing on its own copies: the other one as a remote player's.
	const AVandrelCharacter* OtherPawn = Other->Copy<AVandrelCharacter>(Net.Zone, Pawn);
	const AVandrelCreature* OtherCreature = Other->Copy<AVandrelCreature>(Net.Zone, Creature);
	const AVandrelCharacter* OwnerPawn = Owner->Copy<AVandrelCharacter>(Net.Zone, Pawn);
	ASSERT_TRUE(OtherPawn != nullptr && OtherCreature != nullptr && OwnerPawn != nullptr);
	// The expected lines are built from each client's own copies, since an actor's name on one
	// side need not match its name on another.
	const FString OtherLine =
	    FString::Printf(TEXT("action cue received: kind=swing by remote player %s other=%s "
	                         "amount=0.0 tag=none"),
	                    *OtherPawn->GetName(), *OtherCreature->GetName());
	const FString OwnerLine = FString::Printf(
	    TEXT("action cue received: kind=swing by local player %s other=%s amount=0.0 tag=none"),
	    *OwnerPawn->GetName(), *OwnersCopy->GetName());
	// One capture holds the lines of the zone and both clients, as they share a process. Counting
	// instead of stopping at the first match lets the wait below insist on exactly one cue per
	// client.
	const auto Logged = [&](const FString& Text)
	{
		int32 Count = 0;
		for (const FString& Line : Log.GetLines())
		{
			Count += Line.Contains(Text) ? 1 : 0;
		}
		return Count;
	};
	EXPECT_TRUE(Net.StepUntil([&] { return Logged(OtherLine) == 1 && Logged(OwnerLine) == 1; }))
	    << TCHAR_TO_UTF8(*OtherLine);
	// Net outlives this block, so its world lets go of the game instance before that is shut down.
	Net.ZoneWorld->SetGameInstance(nullptr);
	Instance->Shutdown();
}
} // namespace
