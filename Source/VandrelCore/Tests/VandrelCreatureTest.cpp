// The creature pawn on the zone: standing up from a row, its pool and damage
// attribution, what it reports to the combat host, the flee profile, the leash,
// and its announcements to the interface.

#include "VandrelCreature.h"
#include "AssetRegistry/AssetRegistry.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/TickIdle.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/OutputDeviceCapture.h"
#include "TimerManager.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelMenuGameMode.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Flat ground for creatures to run on.
class AVandrelTestGround : public AActor
{
	DECLARE_VANDREL_CLASS(AVandrelTestGround, AActor)

public:
	AVandrelTestGround()
	{
		UBoxComponent* Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
		// Blocking everything gives walking creatures a floor; without it they would fall and the
		// flee test could not measure a run.
		Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
		// The extent is half the size: the box reaches 50 above and below its centre, so an actor
		// placed at z -50 has its top face at z 0.
		Box->SetBoxExtent(FVector(20000.0, 20000.0, 50.0));
		SetRootComponent(Box);
	}
};
IMPLEMENT_VANDREL_CLASS(AVandrelTestGround, VandrelCoreTests) {}

// Keeps what a creature's condition delegate broadcast.
class UVandrelTestConditionListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelTestConditionListener, UObject)

public:
	// Broadcasts in the order they arrived, each as health fraction and state, so a test can check
	// both their number and their sequence.
	std::vector<std::pair<float, EVandrelCreatureState>> Heard;
	void HandleCondition(float HealthFraction, EVandrelCreatureState State)
	{
		Heard.emplace_back(HealthFraction, State);
	}
};
IMPLEMENT_VANDREL_CLASS(UVandrelTestConditionListener, VandrelCoreTests)
{
	// AddDynamic binds by function name, so the handler has to be registered with the class under
	// the name it is bound by.
	Class.Function(TEXT("HandleCondition"), &UVandrelTestConditionListener::HandleCondition);
}

namespace
{
// Builds a definition from a short list. A stat left out is absent from the map and not 0, and the
// tests use that difference. Without a profile AiProfile is NAME_None. A stat listed twice keeps
// its later value.
FVandrelCreatureDefinition Row(const TCHAR* Id, const TCHAR* Name,
                               std::initializer_list<std::pair<const TCHAR*, float>> Stats,
                               const TCHAR* Profile = nullptr)
{
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(Id);
	Definition.DisplayName = FText::FromString(Name);
	for (const auto& Stat : Stats)
	{
		Definition.Stats.Add(FName(Stat.first), Stat.second);
	}
	Definition.AiProfile = Profile != nullptr ? FName(Profile) : NAME_None;
	return Definition;
}

// The deer of the zone's content: it runs from players who come within 500
// and calms once they are beyond 800.
FVandrelCreatureDefinition Deer()
{
	return Row(TEXT("sumphjort"), TEXT("Deer"),
	           {{TEXT("health"), 70.f},
	            {TEXT("speed"), 300.f},
	            {TEXT("aggro_uu"), 500.f},
	            {TEXT("leash_uu"), 800.f}},
	           TEXT("flee"));
}

// A world of the given role whose game mode is of the given class, with
// players and creatures placed by the test.
struct FCreatureWorld
{
	// Order matters: the driver makes the world, the world spawns the game mode, and only then can
	// InitGame run on it. The default mode records the combat calls it gets; a test passes another
	// class to have a world without a combat host. The start time fixes the clock that damage
	// times are read from.
	explicit FCreatureWorld(ENetMode NetMode = NM_Standalone,
	                        UClass* GameModeClass = AVandrelTestZoneMode::StaticClass(),
	                        double StartPlatformSeconds = FVandrelTestDriver::DefaultPlatformSeconds)
	    : Driver(StartPlatformSeconds)
	{
		World = Driver.CreateWorld(NetMode);
		GameMode = World->SpawnActor<AGameModeBase>(GameModeClass);
		FString Error;
		GameMode->InitGame(TEXT("TestZone"), FString(), Error);
	}

	// Null when the world was built with another game mode, so only tests that keep the default
	// class may use the result.
	AVandrelTestZoneMode* Host() const { return Cast<AVandrelTestZoneMode>(GameMode); }

	// A seated player's controller; with a pawn at Where unless bNoPawn.
	AVandrelPlayerController* AddPlayer(const TCHAR* CharacterId, const TCHAR* Calling,
	                                    const FVector& Where = FVector(9000.0, 9000.0, 100.0),
	                                    bool bPawn = true)
	{
		// The default place is 9000 out on both axes, far beyond the deer's radii of 500 and 800
		// around the origin, so a player added only to deal damage does not set a deer running.
		auto* Controller = Cast<AVandrelPlayerController>(
		    World->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
		auto* State = Controller->GetPlayerState<AVandrelPlayerState>();
		// A null CharacterId leaves the player state without a character, which is how an unseated
		// player is made. The character and calling are set before the pawn is possessed.
		if (State != nullptr && CharacterId != nullptr)
		{
			State->SetAdmittedCharacter(CharacterId, TEXT("acct-1"));
			State->SetCalling(FName(Calling));
		}
		if (bPawn)
		{
			Controller->Possess(
			    Cast<APawn>(World->SpawnActor(AVandrelTestPawn::StaticClass(), &Where, nullptr)));
		}
		return Controller;
	}

	// Spawns a creature and stands it up from its row. The check is an EXPECT, so a refused row
	// fails the test but the creature is still returned; tests of refused rows call
	// InitialiseFromDefinition themselves.
	AVandrelCreature* Spawn(const FVandrelCreatureDefinition& Definition, int32 Level = 1,
	                        const FVector& Where = FVector(0.0, 0.0, 100.0))
	{
		auto* Creature =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		EXPECT_TRUE(Creature->InitialiseFromDefinition(Definition, Level));
		return Creature;
	}

	// Declared first, so it is constructed before the other members and destroyed after them.
	// World and GameMode are plain pointers to what was spawned through it and are not deleted
	// here.
	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	AGameModeBase* GameMode = nullptr;
};

// A null verbosity gives the ordinary line; a name such as Warning gives the line as logged at
// that level.
FString Line(const TCHAR* Verbosity, const FString& Text)
{
	return VandrelLine(Verbosity, Text);
}
} // namespace

TEST(VandrelCreature, IsBuiltAsTheZoneSpawnsIt)
{
	FCreatureWorld Zone(NM_DedicatedServer);
	// No row is applied, so everything checked below is the state the constructor and the spawn
	// leave behind.
	AVandrelCreature* Creature =
	    Cast<AVandrelCreature>(Zone.World->SpawnActor(AVandrelCreature::StaticClass(), nullptr, nullptr));
	ASSERT_NE(Creature, nullptr);
	EXPECT_TRUE(Creature->PrimaryActorTick.bCanEverTick);
	EXPECT_EQ(Creature->GetCapsuleComponent()->GetUnscaledCapsuleRadius(), 42.0f);
	EXPECT_EQ(Creature->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 96.0f);
	EXPECT_FALSE(Creature->bUseControllerRotationPitch);
	EXPECT_FALSE(Creature->bUseControllerRotationYaw);
	EXPECT_FALSE(Creature->bUseControllerRotationRoll);
	const UCharacterMovementComponent* Movement = Creature->GetCharacterMovement();
	// The creature turns to face where it moves, in yaw only, at 500 degrees a second. The three
	// controller rotation flags above must stay off, or the controller's rotation would compete
	// with this.
	EXPECT_TRUE(Movement->bOrientRotationToMovement);
	EXPECT_EQ(Movement->RotationRate, FRotator(0.0, 500.0, 0.0));
	// Lets the movement component work for a pawn that no controller possesses; without it such a
	// creature would not move.
	EXPECT_TRUE(Movement->bRunPhysicsWithNoController);
	EXPECT_EQ(Movement->NetworkSmoothingMode, ENetworkSmoothingMode::Exponential);

	// The rigged body stands on the character's mesh, which never collides;
	// the blockout under it keeps the generated deer, hidden, and never
	// collides or ticks.
	const USkeletalMeshComponent* Rigged = Creature->GetMesh();
	ASSERT_NE(Rigged, nullptr);
	ASSERT_NE(Rigged->GetSkeletalMeshAsset(), nullptr);
	EXPECT_EQ(Rigged->GetSkeletalMeshAsset()->GetPathName(), FString(AVandrelCreature::RiggedBodyPath));
	EXPECT_EQ(Rigged->GetAttachParent(), Creature->GetRootComponent());
	// 96 is the capsule's half height, so the mesh's origin lies at the foot of the capsule. The
	// yaw of -90 turns a body that faces +Y in its asset to the actor's forward axis, +X.
	EXPECT_EQ(Rigged->GetRelativeLocation(), FVector(0.0, 0.0, -96.0));
	EXPECT_EQ(Rigged->GetRelativeRotation(), FRotator(0.0, -90.0, 0.0));
	EXPECT_EQ(Rigged->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_TRUE(Rigged->IsVisible());
	UStaticMeshComponent* Body = Creature->GetBlockoutBody();
	ASSERT_NE(Body, nullptr);
	EXPECT_EQ(Body->GetFName(), FName(TEXT("BlockoutBody")));
	EXPECT_EQ(Body->GetAttachParent(), Creature->GetRootComponent());
	EXPECT_EQ(Body->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_FALSE(Body->GetGenerateOverlapEvents());
	EXPECT_FALSE(Body->PrimaryComponentTick.bCanEverTick);
	ASSERT_NE(Body->GetStaticMesh(), nullptr);
	EXPECT_EQ(Body->GetStaticMesh()->GetPathName(),
	          FString(TEXT("/Game/Generated/Dezazar/SM_VN_Dezazar_Deer.SM_VN_Dezazar_Deer")));
	EXPECT_EQ(Body->GetRelativeLocation(), FVector(0.0, 0.0, -96.0));
	// Hidden because the rigged body loaded; showing both would draw two bodies in one place.
	EXPECT_FALSE(Body->IsVisible());
	ASSERT_NE(Creature->GetActionCue(), nullptr);
	EXPECT_EQ(Creature->GetActionCue()->GetFName(), FName(TEXT("ActionCue")));

	EXPECT_TRUE(Creature->GetIsReplicated());
	EXPECT_TRUE(Creature->IsReplicatingMovement());
	EXPECT_EQ(Creature->GetCreatureLevel(), 1);
	// The fraction reads 1 while the pool is still 0, so a full fraction alone does not mean that
	// the creature has been stood up.
	EXPECT_EQ(Creature->GetHealthFraction(), 1.0f);
	EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Alive);
	EXPECT_EQ(Creature->MaxHealth, 0.f);
	EXPECT_FALSE(Creature->EncounterId.IsValid());

	// Exactly five small properties leave the zone, to every connection; the
	// condition pair notifies the client.
	std::vector<std::string> Sent;
	std::vector<std::string> Base;
	// The parent's replicated properties are gathered first, so the test pins only what the
	// creature adds and follows ACharacter if its own list changes.
	for (const FProperty* Property : ACharacter::StaticClass()->GetProperties())
	{
		if (Property->HasAnyPropertyFlags(CPF_Net))
		{
			Base.push_back(Property->GetName().ToUtf8());
		}
	}
	for (const FProperty* Property : Creature->GetClass()->GetProperties())
	{
		if (!Property->HasAnyPropertyFlags(CPF_Net))
		{
			continue;
		}
		Sent.push_back(Property->GetName().ToUtf8());
		// Inherited properties come ahead of the class's own, so the first Base.size() entries
		// belong to ACharacter and skip the condition and notify checks. The comparison with
		// Expected relies on the same order.
		if (Sent.size() <= Base.size())
		{
			continue;
		}
		EXPECT_EQ(Property->GetRepCondition(), COND_None);
		// HealthFraction and State share one notify, so either of them arriving runs
		// OnRep_Condition; the other three properties must have none.
		const bool bNotifies =
		    Property->GetName() == TEXT("HealthFraction") || Property->GetName() == TEXT("State");
		EXPECT_EQ(Property->GetRepNotifyFunc(), bNotifies ? FName(TEXT("OnRep_Condition")) : NAME_None);
	}
	std::vector<std::string> Expected = Base;
	for (const char* Own : {"CreatureId", "DisplayName", "Level", "HealthFraction", "State"})
	{
		Expected.push_back(Own);
	}
	EXPECT_EQ(Sent, Expected);
	// These must be reachable by name; the client test at the end finds and invokes
	// OnRep_Condition this way.
	for (const TCHAR* Name :
	     {TEXT("GetCreatureId"), TEXT("GetCreatureLevel"), TEXT("GetDisplayName"), TEXT("GetHealthFraction"),
	      TEXT("GetState"), TEXT("IsDead"), TEXT("OnRep_Condition")})
	{
		EXPECT_NE(Creature->GetClass()->FindFunctionByName(FName(Name)), nullptr) << FString(Name).ToUtf8();
	}
}

// A build whose generated blockout is missing says so and dresses creatures in
// the engine cube; without the cube as well there is no body at all. The meshes
// are looked up once per process, so each case runs in a process of its own.
TEST(VandrelCreature, MissingBlockoutMeshesAreReportedAndReplaced)
{
	// In this style each EXPECT_EXIT starts the test program anew, so the child has looked up no
	// mesh yet.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const auto Run = [](bool bWithoutCube)
	{
		// The process id in the name keeps the two children from sharing, and removing, one
		// directory.
		const std::filesystem::path Empty =
		    std::filesystem::temp_directory_path() / ("vandrel-no-content-" + std::to_string(getpid()));
		std::filesystem::create_directories(Empty);
		// The redirect has to come before the first creature is made; after the single lookup it
		// would change nothing.
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(Empty.string().c_str()));
		if (bWithoutCube)
		{
			FAssetRegistry::Get().SetContentDir(TEXT("/Engine/"), FString(Empty.string().c_str()));
		}
		FOutputDeviceCapture Capture;
		FCreatureWorld Zone(NM_Standalone);
		auto* Creature =
		    Cast<AVandrelCreature>(Zone.World->SpawnActor(AVandrelCreature::StaticClass(), nullptr, nullptr));
		// A second creature shows that the missing mesh is reported once for the process and not
		// once for each creature: the count of Missing below must stay 1.
		Zone.World->SpawnActor(AVandrelCreature::StaticClass(), nullptr, nullptr);
		const FString Missing =
		    TEXT("LogVandrel: Error: /Game/Generated/Dezazar/SM_VN_Dezazar_Deer.SM_VN_Dezazar_Deer did "
		         "not load: creatures wear the engine cube instead of the generated blockout. A "
		         "missing generated asset looks like a networking fault from a screenshot and is "
		         "not one -- rerun make_dezazar.py");
		const UStaticMeshComponent* Body = Creature->GetBlockoutBody();
		const FString NoBody =
		    FString::Printf(TEXT("LogVandrel: Error: %s: creature 'None' has NO BODY -- neither the blockout "
		                         "primitive nor a skeletal "
		                         "mesh is set. Look at the zone half's constructor, not at the network"),
		                    *Creature->GetName());
		// Results are gathered in one flag because the child answers the parent only through its
		// exit code; a failed EXPECT in the child would not reach the parent's result.
		bool bOk = Capture.CountLine(Missing) == 1;
		if (bWithoutCube)
		{
			bOk = bOk && Body->GetStaticMesh() == nullptr && Capture.CountLine(NoBody) == 1;
		}
		else
		{
			// The engine cube is 100 units a side, so a vertical scale of 1.1 makes its half
			// height 55. Centred at -41 its underside lies at -41 - 55 = -96, the foot of the
			// capsule, where the generated body stands too.
			bOk = bOk && Body->GetStaticMesh() != nullptr &&
			      Body->GetStaticMesh()->GetPathName() == TEXT("/Engine/BasicShapes/Cube.Cube") &&
			      Body->GetRelativeScale3D() == FVector(1.6, 0.6, 1.1) &&
			      Body->GetRelativeLocation() == FVector(0.0, 0.0, -41.0) &&
			      Capture.CountContaining(TEXT("NO BODY")) == 0;
		}
		// Removed by hand before std::exit, which ends the process without unwinding this
		// function's locals.
		std::filesystem::remove_all(Empty);
		std::exit(bOk ? 0 : 1);
	};
	EXPECT_EXIT(Run(false), ::testing::ExitedWithCode(0), "");
	EXPECT_EXIT(Run(true), ::testing::ExitedWithCode(0), "");
}

TEST(VandrelCreature, StandsUpFromARowAtItsLevel)
{
	FCreatureWorld Zone(NM_DedicatedServer);
	struct FCase
	{
		const char* What;
		FVandrelCreatureDefinition Definition;
		int32 Level;
		bool bAccepted;
		int32 LevelAfter;
		const TCHAR* Line; // after the actor's name
	};
	// Levels below 1 become 1, so 0 and -3 both give 1 while 4 stays 4. The log shows the row's
	// own speed, so -5 is printed although it is not applied. The refusal names how many stats the
	// row had: 2 for the shade with speed and aggro_uu, 1 for the one whose only stat is a health
	// of 0.
	const FCase Cases[] = {
	    {"flee deer", Deer(), 4, true, 4,
	     TEXT(": creature 'sumphjort' (Deer) level 4, health 70, speed 300, profile flee")},
	    {"pack hunter at level 0",
	     Row(TEXT("myrvarg"), TEXT("Mire wolf"), {{TEXT("health"), 120.f}}, TEXT("pack_hunter")), 0, true, 1,
	     TEXT(": creature 'myrvarg' (Mire wolf) level 1, health 120, speed 0, profile pack_hunter")},
	    {"unknown profile, negative speed",
	     Row(TEXT("grodan"), TEXT("Toad"), {{TEXT("health"), 9.f}, {TEXT("speed"), -5.f}}, TEXT("grazer")),
	     -3, true, 1,
	     TEXT(": creature 'grodan' (Toad) level 1, health 9, speed -5, profile grazer (not run by this "
	          "build; it "
	          "stands still)")},
	    {"no profile", Row(TEXT("stubbe"), TEXT("Stump"), {{TEXT("health"), 1.f}}), 2, true, 2,
	     TEXT(": creature 'stubbe' (Stump) level 2, health 1, speed 0, profile (none) (not run by this "
	          "build; it "
	          "stands still)")},
	    {"no health", Row(TEXT("skugga"), TEXT("Shade"), {{TEXT("speed"), 200.f}, {TEXT("aggro_uu"), 300.f}}),
	     5, false, 5,
	     TEXT(": creature 'skugga' carries no positive 'health' in creatures.stats (2 key(s)); refused, "
	          "because a "
	          "creature that cannot die reads exactly like one whose stats never arrived")},
	    {"zero health", Row(TEXT("skugga"), TEXT("Shade"), {{TEXT("health"), 0.f}}), 1, false, 1,
	     TEXT(": creature 'skugga' carries no positive 'health' in creatures.stats (1 key(s)); refused, "
	          "because a "
	          "creature that cannot die reads exactly like one whose stats never arrived")},
	};
	for (const FCase& Case : Cases)
	{
		auto* Creature =
		    Cast<AVandrelCreature>(Zone.World->SpawnActor(AVandrelCreature::StaticClass(), nullptr, nullptr));
		// Read before the row is applied, because a row without a positive speed must leave the
		// walking speed at this value.
		const float WalkBefore = Creature->GetCharacterMovement()->MaxWalkSpeed;
		// A refused row leaves a state the zone set alone.
		Creature->SetState(EVandrelCreatureState::Pacified);
		// Started after the spawn and the state change, so the count of 1 below covers
		// InitialiseFromDefinition alone.
		FOutputDeviceCapture Capture;
		EXPECT_EQ(Creature->InitialiseFromDefinition(Case.Definition, Case.Level), Case.bAccepted)
		    << Case.What;
		EXPECT_TRUE(Capture.HasLine(
		    Line(Case.bAccepted ? nullptr : TEXT("Warning"), Creature->GetName() + Case.Line)))
		    << Case.What;
		EXPECT_EQ(Capture.Num(), 1) << Case.What;
		// Id, name, level, stats and profile are taken over even from a refused row; what a
		// refusal withholds is the pool, the state and the speed.
		EXPECT_EQ(Creature->GetCreatureId(), Case.Definition.Id) << Case.What;
		EXPECT_EQ(Creature->GetDisplayName(), Case.Definition.DisplayName.ToString()) << Case.What;
		EXPECT_EQ(Creature->GetCreatureLevel(), Case.LevelAfter) << Case.What;
		EXPECT_EQ(Creature->Stats.Num(), Case.Definition.Stats.Num()) << Case.What;
		EXPECT_EQ(Creature->AiProfile, Case.Definition.AiProfile) << Case.What;
		EXPECT_FALSE(Creature->EncounterId.IsValid()) << Case.What;
		// Find gives null for a stat the row lacks. Health is dereferenced only in the accepted
		// branch, where a positive health is a condition of being accepted.
		const float* Health = Case.Definition.Stats.Find(FName(TEXT("health")));
		const float* Speed = Case.Definition.Stats.Find(FName(TEXT("speed")));
		if (Case.bAccepted)
		{
			EXPECT_EQ(Creature->MaxHealth, *Health) << Case.What;
			EXPECT_EQ(Creature->Health, *Health) << Case.What;
			EXPECT_EQ(Creature->GetHealthFraction(), 1.0f) << Case.What;
			EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Alive) << Case.What;
			// The deer gets its 300; the toad's -5 and the wolf's missing speed both leave the
			// earlier value.
			EXPECT_EQ(Creature->GetCharacterMovement()->MaxWalkSpeed,
			          Speed != nullptr && *Speed > 0.f ? *Speed : WalkBefore)
			    << Case.What;
		}
		else
		{
			EXPECT_EQ(Creature->MaxHealth, 0.f) << Case.What;
			EXPECT_EQ(Creature->Health, 0.f) << Case.What;
			EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Pacified) << Case.What;
			EXPECT_EQ(Creature->GetCharacterMovement()->MaxWalkSpeed, WalkBefore) << Case.What;
			// Without a pool nothing can hurt it.
			EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, 10.f, nullptr, nullptr, nullptr), 0.f)
			    << Case.What;
		}
	}

	// A corpse stood up again is whole and alive.
	AVandrelCreature* Again = Zone.Spawn(Deer(), 4);
	// 100 against a pool of 70 leaves a corpse, so standing up has to undo both the state and the
	// empty pool.
	UGameplayStatics::ApplyDamage(Again, 100.f, nullptr, nullptr, nullptr);
	ASSERT_TRUE(Again->IsDead());
	EXPECT_TRUE(Again->InitialiseFromDefinition(Deer(), 4));
	EXPECT_EQ(Again->GetState(), EVandrelCreatureState::Alive);
	EXPECT_EQ(Again->Health, 70.f);

	// A client's copy is never stood up, and nothing is said about it.
	auto* Copy =
	    Cast<AVandrelCreature>(Zone.World->SpawnActor(AVandrelCreature::StaticClass(), nullptr, nullptr));
	// Lowering the role makes this actor behave as the copy a client holds, without a second world
	// or a connection.
	Copy->SetRole(ROLE_SimulatedProxy);
	FOutputDeviceCapture Capture;
	EXPECT_FALSE(Copy->InitialiseFromDefinition(Deer(), 4));
	EXPECT_EQ(Capture.Num(), 0);
	// Unlike a refused row, which still leaves its id and stats, a copy takes over nothing at all.
	EXPECT_TRUE(Copy->GetCreatureId().IsNone());
	EXPECT_EQ(Copy->MaxHealth, 0.f);
}

// Hits are credited to the characters that made them, reported to the combat
// host and shown to clients as cues; the killing hit takes only what was left.
TEST(VandrelCreature, DamageIsCreditedReportedAndCued)
{
	// The clock starts at 10.0, and the times expected below follow from the steps: 10 + 2 = 12.0
	// for Alva's second hit and 12 + 1 = 13.0 for Bror's first.
	FCreatureWorld Zone(NM_Standalone, AVandrelTestZoneMode::StaticClass(), 10.0);
	AVandrelPlayerController* Alva = Zone.AddPlayer(TEXT("char-a"), TEXT("vaktare"));
	AVandrelPlayerController* Bror = Zone.AddPlayer(TEXT("char-b"), TEXT("sagare"));
	AVandrelPlayerController* Unseated = Zone.AddPlayer(nullptr, nullptr);
	AVandrelCreature* Creature =
	    Zone.Spawn(Row(TEXT("myrvarg"), TEXT("Mire wolf"), {{TEXT("health"), 20.f}}, TEXT("pack_hunter")), 3);
	AActor* Spear = Zone.World->SpawnActor<AActor>();
	auto* Listener = NewObject<UVandrelTestConditionListener>();
	Creature->OnConditionChanged.AddDynamic(Listener, &UVandrelTestConditionListener::HandleCondition);
	std::vector<std::pair<AActor*, FVandrelActionCue>> Cues;
	// The delegate belongs to the class and not to this creature, so the handle is kept and
	// removed at the end; a lambda left behind would write to a local vector that no longer
	// exists.
	const FDelegateHandle CueHandle = UVandrelActionCueComponent::OnCueReceived.AddLambda(
	    [&](AActor* Owner, const FVandrelActionCue& Cue) { Cues.emplace_back(Owner, Cue); });
	const std::string Name = Creature->GetName().ToUtf8();
	FOutputDeviceCapture Capture;

	EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, 8.f, Alva, Spear, nullptr), 8.f);
	Zone.Driver.StepFrames(1, 2.0f);
	// The caller sets the ability id around the hit: it is read while the damage is applied, and
	// it has to be emptied afterwards or the next hit would carry it too.
	Creature->DamageAbilityId = TEXT("vaktare_stand");
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, 6.f, Alva, Spear, nullptr), 6.f);
	Creature->DamageAbilityId.Empty();
	Zone.Driver.StepFrames(1, 1.0f);
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, 2.f, Bror, nullptr, nullptr), 2.f);
	// Damage from nobody, or from a player not seated, takes health and credits nobody.
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, 1.f, nullptr, nullptr, nullptr), 1.f);
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, 1.f, Unseated, nullptr, nullptr), 1.f);

	// Five hits give two entries. Alva's 8 and 6 merge into 14 with the time and ability of her
	// latest hit, Bror has his 2, and the two hits of 1 without a seated character add no entry.
	ASSERT_EQ(Creature->Attributions.Num(), 2);
	EXPECT_EQ(Creature->Attributions[0], (FVandrelCreatureAttribution{TEXT("char-a"), TEXT("vaktare"), 14.f,
	                                                                  12.0, TEXT("vaktare_stand"), false}));
	EXPECT_EQ(Creature->Attributions[1],
	          (FVandrelCreatureAttribution{TEXT("char-b"), TEXT("sagare"), 2.f, 13.0, FString(), false}));
	// The clock does not move after Bror's hit, so it is 13.0 for the two uncredited hits as well.
	EXPECT_EQ(Creature->LastDamagedAtSeconds, 13.0);
	// 20 - 8 - 6 - 2 - 1 - 1 = 2, and 2 of 20 is the fraction 0.1.
	EXPECT_EQ(Creature->Health, 2.f);
	EXPECT_FLOAT_EQ(Creature->GetHealthFraction(), 0.1f);

	// The killing hit takes what was left.
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, 50.f, Bror, Spear, nullptr), 2.f);
	EXPECT_TRUE(Creature->IsDead());
	EXPECT_EQ(Creature->GetHealthFraction(), 0.f);
	EXPECT_TRUE(Capture.HasLine(Line(nullptr, Creature->GetName() +
	                                              TEXT(": creature 'myrvarg' died -- 2.0 damage from ") +
	                                              Spear->GetName() + TEXT(" (instigator ") + Bror->GetName() +
	                                              TEXT(") emptied a pool of 20; 2 character(s) hit it"))));
	// A corpse takes nothing more and shows nothing more.
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, 5.f, Alva, Spear, nullptr), 0.f);

	const std::string A = Alva->GetName().ToUtf8();
	const std::string B = Bror->GetName().ToUtf8();
	// The order of the reports is pinned. The killing hit is reported by NoteCreatureKilled alone,
	// without a NoteCreatureDamaged for its 2 points. Hits that credit nobody are still reported,
	// with None where there was no instigator.
	EXPECT_EQ(Zone.Host()->Calls,
	          (std::vector<std::string>{"NoteCreatureDamaged " + Name + " " + A + " 8.000000",
	                                    "NoteCreatureDamaged " + Name + " " + A + " 6.000000",
	                                    "NoteCreatureDamaged " + Name + " " + B + " 2.000000",
	                                    "NoteCreatureDamaged " + Name + " None 1.000000",
	                                    "NoteCreatureDamaged " + Name + " " + Unseated->GetName().ToUtf8() +
	                                        " 1.000000",
	                                    "NoteCreatureKilled " + Name + " " + B}));
	// Six cues for seven calls: five Hit cues, one Died cue in place of a Hit for the last blow,
	// and nothing for the blow on the corpse.
	ASSERT_EQ(Cues.size(), 6u);
	const EVandrelActionCueKind Kinds[] = {EVandrelActionCueKind::Hit, EVandrelActionCueKind::Hit,
	                                       EVandrelActionCueKind::Hit, EVandrelActionCueKind::Hit,
	                                       EVandrelActionCueKind::Hit, EVandrelActionCueKind::Died};
	const float Amounts[] = {8.f, 6.f, 2.f, 1.f, 1.f, 2.f};
	for (size_t Index = 0; Index < Cues.size(); ++Index)
	{
		EXPECT_EQ(Cues[Index].first, Creature);
		EXPECT_EQ(Cues[Index].second.Kind, Kinds[Index]) << Index;
		EXPECT_EQ(Cues[Index].second.Amount, Amounts[Index]) << Index;
	}
	// The tag is the ability id that was set during the second hit; the first hit had none.
	EXPECT_EQ(Cues[1].second.Tag, FName(TEXT("vaktare_stand")));
	EXPECT_TRUE(Cues[0].second.Tag.IsNone());
	// Other is the actor that caused the damage and not the instigator: the spear for Alva's hit,
	// null for Bror's first, which named no causer.
	EXPECT_EQ(Cues[0].second.Other, Spear);
	EXPECT_EQ(Cues[2].second.Other, nullptr);
	// Received cues name the creature by its display name.
	EXPECT_TRUE(Capture.HasLine(Line(nullptr, TEXT("action cue received: kind=died by creature ") +
	                                              Creature->GetName() + TEXT(" 'Mire wolf' other=") +
	                                              Spear->GetName() + TEXT(" amount=2.0 tag=none"))));

	// Each hit refreshed the condition; the death broadcast the empty pool.
	ASSERT_EQ(Listener->Heard.size(), 6u);
	// After the first hit 12 of 20 is left, which is 0.6.
	EXPECT_FLOAT_EQ(Listener->Heard[0].first, 0.6f);
	EXPECT_EQ(Listener->Heard.back(), std::make_pair(0.f, EVandrelCreatureState::Dead));
	UVandrelActionCueComponent::OnCueReceived.Remove(CueHandle);
}

TEST(VandrelCreature, DamageTakenModifiersScaleTheHit)
{
	FCreatureWorld Zone(NM_DedicatedServer);
	// The expiry times are all built on this one reading, and no frame is stepped in the test, so
	// an entry at Now is already due while one at Now + 5 is not.
	const double Now = FPlatformTime::Seconds();
	struct FCase
	{
		const char* What;
		std::vector<FVandrelModifier> Modifiers;
		float Hit;
		float Applied;
	};
	const FName Scale(TEXT("damage_taken_scale"));
	// A scaled hit is cut down to whole points: 7 x 0.5 = 3.5 takes 3, 7 x 0.25 = 1.75 takes 1,
	// and 7 x 0.1 = 0.7 takes 0. With a combined factor of exactly 1 nothing is cut, so 7.5 stays
	// 7.5. An entry counts only while its expiry lies after the present moment.
	const FCase Cases[] = {
	    {"halved", {{Scale, 0.5f, Now + 5.0, NAME_None}}, 7.f, 3.f},
	    {"a factor of exactly 1 keeps fractions", {{Scale, 1.0f, Now + 5.0, NAME_None}}, 7.5f, 7.5f},
	    {"none", {}, 7.5f, 7.5f},
	    {"expiring now no longer counts", {{Scale, 0.5f, Now, NAME_None}}, 7.f, 7.f},
	    {"factors multiply",
	     {{Scale, 0.5f, Now + 5.0, NAME_None}, {Scale, 0.5f, Now + 9.0, NAME_None}},
	     7.f,
	     1.f},
	    {"other keys do not scale damage",
	     {{FName(TEXT("speed_scale")), 0.1f, Now + 5.0, NAME_None}},
	     7.f,
	     7.f},
	    {"scaled to nothing", {{Scale, 0.1f, Now + 5.0, NAME_None}}, 7.f, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh deer for each case, so modifiers, health and the count of cues sent do not carry
		// over.
		AVandrelCreature* Creature = Zone.Spawn(Deer());
		for (const FVandrelModifier& Modifier : Case.Modifiers)
		{
			Creature->AddModifier(Modifier);
		}
		EXPECT_EQ(UGameplayStatics::ApplyDamage(Creature, Case.Hit, nullptr, nullptr, nullptr), Case.Applied)
		    << Case.What;
		EXPECT_EQ(Creature->Health, 70.f - Case.Applied) << Case.What;
		// A hit that took nothing reports nothing.
		EXPECT_EQ(Creature->GetActionCue()->GetCuesSent(), Case.Applied > 0.f ? 1 : 0) << Case.What;
	}
	// The hit pruned what had run out.
	AVandrelCreature* Pruned = Zone.Spawn(Deer());
	Pruned->AddModifier({Scale, 0.5f, Now, NAME_None});
	Pruned->AddModifier({Scale, 0.5f, Now + 1.0, NAME_None});
	UGameplayStatics::ApplyDamage(Pruned, 4.f, nullptr, nullptr, nullptr);
	// The entry that ran out at Now is gone and the one lasting until Now + 1 remains.
	EXPECT_EQ(Pruned->Modifiers.Entries.Num(), 1);

	// A client's copy neither takes modifiers nor health.
	AVandrelCreature* Copy = Zone.Spawn(Deer());
	// The creature is stood up first and made a copy afterwards, so its 70 health shows that the
	// refusals come from the role and not from an empty pool.
	Copy->SetRole(ROLE_SimulatedProxy);
	Copy->AddModifier({Scale, 0.5f, Now + 5.0, NAME_None});
	EXPECT_EQ(Copy->Modifiers.Entries.Num(), 0);
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Copy, 5.f, nullptr, nullptr, nullptr), 0.f);
	EXPECT_EQ(Copy->Health, 70.f);
	// SetState is ignored on a copy too; otherwise a client could contradict the state the zone
	// sent.
	Copy->SetState(EVandrelCreatureState::Dead);
	EXPECT_EQ(Copy->GetState(), EVandrelCreatureState::Alive);
}

TEST(VandrelCreature, AWorldWithoutACombatHostIsWarnedAboutOncePerCreature)
{
	// The menu's game mode is no combat host. Damage, death and cues must work all the same; only
	// the reports have nowhere to go.
	FCreatureWorld Zone(NM_DedicatedServer, AVandrelMenuGameMode::StaticClass());
	AVandrelCreature* First = Zone.Spawn(Deer());
	AVandrelCreature* Second = Zone.Spawn(Deer());
	FOutputDeviceCapture Capture;
	EXPECT_EQ(UGameplayStatics::ApplyDamage(First, 4.f, nullptr, nullptr, nullptr), 4.f);
	EXPECT_EQ(UGameplayStatics::ApplyDamage(First, 3.f, nullptr, nullptr, nullptr), 3.f);
	// 70 - 4 - 3 leaves 63, so a hit of 100 takes 63 and kills.
	EXPECT_EQ(UGameplayStatics::ApplyDamage(First, 100.f, nullptr, nullptr, nullptr), 63.f);
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Second, 2.5f, nullptr, nullptr, nullptr), 2.5f);
	EXPECT_TRUE(First->IsDead());
	// Two hits and the death: cues do not pass through the combat host.
	EXPECT_EQ(First->GetActionCue()->GetCuesSent(), 3);
	const auto Warning = [](AVandrelCreature* Creature, const TCHAR* Amount)
	{
		return Line(TEXT("Warning"),
		            Creature->GetName() + TEXT(": creature 'sumphjort' took ") + Amount +
		                TEXT(" damage in a world whose game mode is not an IVandrelCombatHost, so no "
		                     "encounter is opened or resolved for it"));
	};
	// The warning carries the amount of the creature's first hit. First's later hits of 3 and 63
	// stay silent, while Second still gets a warning of its own, so the memory is kept for each
	// creature and not for the world.
	EXPECT_EQ(Capture.CountLine(Warning(First, TEXT("4.0"))), 1);
	EXPECT_EQ(Capture.CountLine(Warning(Second, TEXT("2.5"))), 1);
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogVandrel")), ELogVerbosity::Warning), 2);
}

TEST(VandrelCreature, DeathMarksAndTheEndOfAFight)
{
	FCreatureWorld Zone(NM_DedicatedServer);
	AVandrelPlayerController* Alva = Zone.AddPlayer(TEXT("char-a"), TEXT("vaktare"));
	AVandrelCreature* Creature = Zone.Spawn(Deer());
	UGameplayStatics::ApplyDamage(Creature, 5.f, Alva, nullptr, nullptr);
	// A valid id set by hand, so that ClearAttribution below has something to reset.
	Creature->EncounterId = FGuid(1, 2, 3, 4);

	// An id that never hit the creature and an empty id both return false, and Alva's entry stays
	// unmarked.
	EXPECT_FALSE(Creature->MarkAttackerDied(TEXT("char-z")));
	EXPECT_FALSE(Creature->MarkAttackerDied(FString()));
	EXPECT_FALSE(Creature->Attributions[0].bDied);
	// The id is matched without regard to case: CHAR-A finds the entry stored as char-a.
	EXPECT_TRUE(Creature->MarkAttackerDied(TEXT("CHAR-A")));
	EXPECT_TRUE(Creature->Attributions[0].bDied);
	// A later hit keeps the mark.
	UGameplayStatics::ApplyDamage(Creature, 1.f, Alva, nullptr, nullptr);
	EXPECT_TRUE(Creature->Attributions[0].bDied);
	// The later hit is added to the same entry, 5 + 1 = 6, and does not start a new one.
	EXPECT_EQ(Creature->Attributions[0].DamageDealt, 6.f);

	// The role is lowered for one call and then restored, because the clearing below is tested
	// with authority.
	Creature->SetRole(ROLE_SimulatedProxy);
	EXPECT_FALSE(Creature->MarkAttackerDied(TEXT("char-a")));
	Creature->SetRole(ROLE_Authority);

	Creature->ClearAttribution();
	EXPECT_TRUE(Creature->Attributions.IsEmpty());
	EXPECT_FALSE(Creature->EncounterId.IsValid());
	EXPECT_EQ(Creature->LastDamagedAtSeconds, 0.0);
	// 70 - 5 - 1 = 64: clearing the record of the fight gives no health back.
	EXPECT_EQ(Creature->Health, 64.f) << "the pool is the fight's outcome, not its bookkeeping";
}

TEST(VandrelCreature, TheNearestPlayerAndTheLeash)
{
	// A marker value: without a world the function returns null and leaves the distance unwritten.
	float Distance = -1.f;
	EXPECT_EQ(VandrelCreatures::NearestPlayerPawn(nullptr, FVector::ZeroVector, Distance), nullptr);
	EXPECT_EQ(Distance, -1.f);

	FCreatureWorld Zone(NM_DedicatedServer);
	AVandrelCreature* Creature = Zone.Spawn(Deer(), 1, FVector(0.0, 0.0, 100.0));
	EXPECT_EQ(VandrelCreatures::NearestPlayerPawn(Zone.World, FVector::ZeroVector, Distance), nullptr);
	EXPECT_FALSE(Creature->HasPlayerWithinLeash()) << "nobody in the world";

	// Heights do not count; the first of equally near pawns wins; a controller
	// without a pawn is passed over.
	Zone.AddPlayer(TEXT("char-x"), TEXT("vaktare"), FVector(), false);
	// Measured in the plane from the origin, Far is at 900, AtLeash at 800 although it stands 4900
	// higher, and Tie at 800 as well. Tie was added later, so AtLeash is the one returned.
	APawn* Far = Zone.AddPlayer(TEXT("char-a"), TEXT("vaktare"), FVector(0.0, 900.0, 100.0))->GetPawn();
	APawn* AtLeash = Zone.AddPlayer(TEXT("char-b"), TEXT("vaktare"), FVector(800.0, 0.0, 5000.0))->GetPawn();
	APawn* Tie = Zone.AddPlayer(TEXT("char-c"), TEXT("vaktare"), FVector(-800.0, 0.0, 100.0))->GetPawn();
	EXPECT_EQ(VandrelCreatures::NearestPlayerPawn(Zone.World, FVector(0.0, 0.0, 100.0), Distance), AtLeash);
	EXPECT_FLOAT_EQ(Distance, 800.f);
	EXPECT_TRUE(Creature->HasPlayerWithinLeash()) << "a pawn exactly at the leash is inside";
	// Half a unit further out, AtLeash is at 800.5 and Tie at 800 becomes the nearest, still
	// holding the leash.
	AtLeash->SetActorLocation(FVector(800.5, 0.0, 100.0));
	EXPECT_EQ(VandrelCreatures::NearestPlayerPawn(Zone.World, FVector(0.0, 0.0, 100.0), Distance), Tie);
	EXPECT_TRUE(Creature->HasPlayerWithinLeash());
	// Tie moves out to 850, so AtLeash is nearest again at 800.5 and nobody is left within 800.
	Tie->SetActorLocation(FVector(0.0, -850.0, 100.0));
	EXPECT_EQ(VandrelCreatures::NearestPlayerPawn(Zone.World, FVector(0.0, 0.0, 100.0), Distance), AtLeash);
	EXPECT_FLOAT_EQ(Distance, 800.5f);
	EXPECT_FALSE(Creature->HasPlayerWithinLeash()) << "half a unit beyond";
	EXPECT_NE(Far, nullptr);

	// Without a positive leash nobody is ever within it.
	AVandrelCreature* Unleashed =
	    Zone.Spawn(Row(TEXT("grodan"), TEXT("Toad"), {{TEXT("health"), 9.f}, {TEXT("leash_uu"), 0.f}}), 1);
	EXPECT_FALSE(Unleashed->HasPlayerWithinLeash());
}

// A flee creature runs straight away from the nearest player who comes within
// its aggro radius, keeps running while that player stays within the larger of
// aggro and leash, and calms down beyond both.
TEST(VandrelCreature, AFleeCreatureRunsFromTheNearestPlayerAndCalmsDown)
{
	FCreatureWorld Zone(NM_DedicatedServer);
	// Puts the top of the ground at z 0. The capsule's half height is 96, so a creature spawned at
	// z 97 starts one unit above it.
	Zone.World->SpawnActor<AVandrelTestGround>(FVector(0.0, 0.0, -50.0), FRotator::ZeroRotator);
	AVandrelCreature* Creature = Zone.Spawn(Deer(), 4, FVector(0.0, 0.0, 97.0));
	APawn* Player = Zone.AddPlayer(TEXT("char-a"), TEXT("vaktare"), FVector(-3000.0, 0.0, 97.0))->GetPawn();
	auto* Listener = NewObject<UVandrelTestConditionListener>();
	Creature->OnConditionChanged.AddDynamic(Listener, &UVandrelTestConditionListener::HandleCondition);
	// Measures from where the creature stands now, since it moves between calls, and puts the
	// player on its -X side so that flight goes towards +X. One frame is stepped so the creature's
	// tick sees the new place. Creature and Player are captured by reference: the code further
	// down points both at other actors, and this lambda follows.
	const auto PlaceAt = [&](double Distance)
	{
		const FVector Here = Creature->GetActorLocation();
		Player->SetActorLocation(FVector(Here.X - Distance, Here.Y, Here.Z));
		Zone.Driver.StepFrames(1);
	};

	// The player is 3000 away, so these frames must pass without a change of state.
	Zone.Driver.StepFrames(10);
	EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Alive);
	PlaceAt(501.0);
	EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Alive) << "outside its aggro radius";
	PlaceAt(500.0);
	EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Fleeing) << "exactly at the aggro radius";
	// Taken once flight has begun, so the distance run is measured from here and not from the
	// spawn point.
	const double StartX = Creature->GetActorLocation().X;
	Zone.Driver.StepFrames(30);
	EXPECT_GT(Creature->GetActorLocation().X, StartX + 20.0) << "it runs away from the player";
	EXPECT_NEAR(Creature->GetActorLocation().Y, 0.0, 1e-3) << "straight away";
	EXPECT_LE(Creature->GetVelocity().Size(), 300.0 + 1e-3) << "at the row's speed";
	// 700 lies between the aggro radius of 500 and the leash of 800: a calm deer would ignore it,
	// a fleeing one keeps running. This gap keeps the state from flipping back and forth at a
	// single edge.
	PlaceAt(700.0);
	EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Fleeing) << "still within its leash";
	// The larger of 500 and 800 decides, and 801 is past it.
	PlaceAt(801.0);
	EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Alive) << "beyond both radii";
	// Two entries for all the frames so far: the condition is broadcast when the state changes and
	// not on every tick.
	EXPECT_EQ(Listener->Heard,
	          (std::vector<std::pair<float, EVandrelCreatureState>>{{1.0f, EVandrelCreatureState::Fleeing},
	                                                                {1.0f, EVandrelCreatureState::Alive}}));

	// A player leaving the world calms it as well.
	PlaceAt(100.0);
	ASSERT_EQ(Creature->GetState(), EVandrelCreatureState::Fleeing);
	Player->Destroy();
	// The creature has to tick after the pawn is gone; its controller has no pawn any more and is
	// passed over in the search for the nearest player.
	Zone.Driver.StepFrames(2);
	EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Alive);

	// Held, dead or of another profile, it does not run.
	APawn* Second = Zone.AddPlayer(TEXT("char-b"), TEXT("vaktare"), FVector(-3000.0, 0.0, 97.0))->GetPawn();
	// The first pawn is destroyed, so Player must point at the new one before PlaceAt moves it.
	Player = Second;
	Creature->SetState(EVandrelCreatureState::Pacified);
	PlaceAt(100.0);
	// 100 is well inside the aggro radius, yet the tick leaves the state alone: only a creature
	// that is Alive starts to flee, so a hold is not broken by a player coming near.
	EXPECT_EQ(Creature->GetState(), EVandrelCreatureState::Pacified);
	AVandrelCreature* Wolf =
	    Zone.Spawn(Row(TEXT("myrvarg"), TEXT("Mire wolf"), {{TEXT("health"), 9.f}, {TEXT("aggro_uu"), 500.f}},
	                   TEXT("pack_hunter")),
	               1, FVector(0.0, 3000.0, 97.0));
	// It has the flee profile but an aggro radius of 0, so even a player at 50 does not start it.
	AVandrelCreature* Calm = Zone.Spawn(
	    Row(TEXT("hare"), TEXT("Hare"), {{TEXT("health"), 9.f}, {TEXT("aggro_uu"), 0.f}}, TEXT("flee")), 1,
	    FVector(0.0, -3000.0, 97.0));
	for (AVandrelCreature* Other : {Wolf, Calm})
	{
		// Reassigning Creature makes PlaceAt measure from and step for this one; the deer is no
		// longer involved.
		Creature = Other;
		PlaceAt(50.0);
		Zone.Driver.StepFrames(5);
		EXPECT_EQ(Other->GetState(), EVandrelCreatureState::Alive)
		    << Other->GetCreatureId().ToString().ToUtf8();
	}
}

// Only the flee profile runs in the creature's tick: under any other the world
// passes over the tick (still enabled), and a creature stood up again from
// another row follows it.
TEST(VandrelCreature, ItsTickIsIdleUnlessItsProfileRunsInIt)
{
	FCreatureWorld Zone(NM_DedicatedServer);
	// Used twice: to spawn Hunting, and further down to stand the deer up again under a profile
	// that does not run in the tick.
	const FVandrelCreatureDefinition Wolf =
	    Row(TEXT("myrvarg"), TEXT("Mire wolf"), {{TEXT("health"), 9.f}}, TEXT("pack_hunter"));
	AVandrelCreature* Fleeing = Zone.Spawn(Deer(), 4);
	AVandrelCreature* Hunting = Zone.Spawn(Wolf, 1, FVector(0.0, 3000.0, 97.0));
	AVandrelCreature* Standing = Zone.Spawn(Row(TEXT("grodan"), TEXT("Toad"), {{TEXT("health"), 9.f}}), 1,
	                                        FVector(0.0, -3000.0, 97.0));
	using Vandrel::World::IsTickIdle;
	EXPECT_FALSE(IsTickIdle(Fleeing->PrimaryActorTick));
	EXPECT_TRUE(IsTickIdle(Hunting->PrimaryActorTick));
	EXPECT_TRUE(IsTickIdle(Standing->PrimaryActorTick));
	EXPECT_TRUE(Hunting->IsActorTickEnabled());
	// The two rows are exchanged and both answers must turn round, so idleness is decided at every
	// stand-up and not only at the first.
	ASSERT_TRUE(Fleeing->InitialiseFromDefinition(Wolf, 1));
	ASSERT_TRUE(Hunting->InitialiseFromDefinition(Deer(), 1));
	EXPECT_TRUE(IsTickIdle(Fleeing->PrimaryActorTick));
	EXPECT_FALSE(IsTickIdle(Hunting->PrimaryActorTick));
}

TEST(VandrelCreature, AnnouncesItselfOffADedicatedServerAndClearsItsClocks)
{
	std::vector<std::pair<std::string, AVandrelCreature*>> Heard;
	// Both delegates belong to the class and the lambdas hold a reference to Heard, so the handles
	// are kept and removed at the end of the test.
	const FDelegateHandle Began = AVandrelCreature::OnCreatureBeginPlay.AddLambda(
	    [&](AVandrelCreature* Creature) { Heard.emplace_back("began", Creature); });
	const FDelegateHandle Ended = AVandrelCreature::OnCreatureEndPlay.AddLambda(
	    [&](AVandrelCreature* Creature) { Heard.emplace_back("ended", Creature); });
	for (const ENetMode Mode : {NM_DedicatedServer, NM_ListenServer, NM_Client, NM_Standalone})
	{
		// Cleared before the spawn, because the first announcement already comes during
		// SpawnActor.
		Heard.clear();
		FCreatureWorld Zone(Mode);
		auto* Creature =
		    Cast<AVandrelCreature>(Zone.World->SpawnActor(AVandrelCreature::StaticClass(), nullptr, nullptr));
		if (Mode != NM_Client)
		{
			FTimerManager& Timers = Zone.World->GetTimerManager();
			// Both clocks would run for 30 seconds and no frame is stepped, so a timer found
			// inactive later was cleared by the creature's end and did not simply run out.
			Timers.SetTimer(
			    Creature->HoldTimer, [] {}, 30.0f, false);
			Timers.SetTimer(
			    Creature->DisengageTimer, [] {}, 30.0f, false);
		}
		// The handles are copied before Destroy, so the timer manager is asked about the same
		// timers even if the creature resets its own handles on the way out.
		const FTimerHandle Hold = Creature->HoldTimer;
		const FTimerHandle Disengage = Creature->DisengageTimer;
		Creature->Destroy();
		const bool bAnnounced = Mode != NM_DedicatedServer;
		// After Destroy the creature is only compared as a pointer and never read through. Each
		// announcing mode must give exactly one beginning and one end, in that order.
		EXPECT_EQ(Heard, bAnnounced ? (std::vector<std::pair<std::string, AVandrelCreature*>>{
		                                  {"began", Creature}, {"ended", Creature}})
		                            : (std::vector<std::pair<std::string, AVandrelCreature*>>{}))
		    << static_cast<int>(Mode);
		if (Mode != NM_Client)
		{
			EXPECT_FALSE(Zone.World->GetTimerManager().IsTimerActive(Hold));
			EXPECT_FALSE(Zone.World->GetTimerManager().IsTimerActive(Disengage));
		}
	}
	AVandrelCreature::OnCreatureBeginPlay.Remove(Began);
	AVandrelCreature::OnCreatureEndPlay.Remove(Ended);
}

// What a client's copy does with the condition the zone sent it.
TEST(VandrelCreature, AClientCopyBroadcastsTheConditionItReceives)
{
	FCreatureWorld Client(NM_Client);
	auto* Copy =
	    Cast<AVandrelCreature>(Client.World->SpawnActor(AVandrelCreature::StaticClass(), nullptr, nullptr));
	// The role is set by hand, since no zone is connected that would have replicated this actor.
	Copy->SetRole(ROLE_SimulatedProxy);
	auto* Listener = NewObject<UVandrelTestConditionListener>();
	Copy->OnConditionChanged.AddDynamic(Listener, &UVandrelTestConditionListener::HandleCondition);
	// RefreshCondition is refused for lack of authority, so the listener stays empty and the
	// single entry expected at the end can only come from the notify.
	Copy->RefreshCondition();
	EXPECT_TRUE(Listener->Heard.empty()) << "only the zone refreshes";
	const UFunction* Notify = Copy->GetClass()->FindFunctionByName(FName(TEXT("OnRep_Condition")));
	ASSERT_NE(Notify, nullptr);
	// Calls the notify by name, as replication does once new values are in place. It passes on the
	// copy's current fraction and state, still 1.0 and Alive because nothing has changed them.
	EXPECT_TRUE(Notify->TryInvoke(Copy));
	EXPECT_EQ(Listener->Heard,
	          (std::vector<std::pair<float, EVandrelCreatureState>>{{1.0f, EVandrelCreatureState::Alive}}));
}
