// The player's character pawn: what it is made of, its body and the lines about
// it, its clip for the ground speed, and its stats and vitals pools as the zone
// changes them and a client reads them.

#include "VandrelCharacter.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimSingleNodeInstance.h"
#include "AssetRegistry/AssetRegistry.h"
#include "Camera/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/DamageEvents.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/TickIdle.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/SpringArmComponent.h"
#include "HAL/PlatformTime.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "Logging/LogCategory.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelActionCueComponent.h"
#include "VandrelBody.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyComponent.h"
#include "VandrelBodyTestTypes.h"
#include "VandrelLog.h"
#include "VandrelPools.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// Scope guard: the log category is shared by the whole process, so the destructor puts it back and
// a later test doesn't inherit the Verbose level. It returns to the category's default, not to the
// level found on entry, so an inner guard would also end the effect of an outer one.
struct FVerboseVandrel
{
	FVerboseVandrel() { LogVandrel.SetVerbosity(ELogVerbosity::Verbose); }
	~FVerboseVandrel() { LogVandrel.ResetToDefault(); }
};

// These name both the sheet's stats and the pools they size. FName compares without regard to
// case, so a sheet that spells a name differently still reaches the same pool.
const FName Health(TEXT("health"));
const FName Stamina(TEXT("stamina"));
const FName Focus(TEXT("focus"));
const FName Weave(TEXT("weave"));

// One world with one character pawn in it.
struct FPawnWorld
{
	// The pawn is spawned, and writes its first log lines, inside this constructor. A test that
	// wants those lines has to create its FOutputDeviceCapture, and FVerboseVandrel where needed,
	// before this struct. Nothing possesses the pawn here.
	explicit FPawnWorld(ENetMode Mode = NM_Standalone)
	{
		World = Driver.CreateWorld(Mode);
		Pawn = World->SpawnActor<AVandrelCharacter>();
	}
	// Returns what TakeDamage says landed, which can be less than the damage asked for: 500
	// against a pool holding 82.5 returns 82.5.
	float Hit(float Damage, AActor* Causer = nullptr)
	{
		return Pawn->TakeDamage(Damage, FDamageEvent(), nullptr, Causer);
	}
	// Gives the pawn a whole new stat block. The defaults differ from pool to pool, so a value
	// that ended up in the wrong pool shows: at half, stamina, focus and weave read 50, 40 and 30.
	void Sheet(float HealthMax, float StaminaMax = 100.f, float FocusMax = 80.f, float WeaveMax = 60.f)
	{
		Pawn->SetStats({{Health, HealthMax}, {Stamina, StaminaMax}, {Focus, FocusMax}, {Weave, WeaveMax}});
	}

	// The driver makes the world, and the two pointers below are only borrowed from it. They stay
	// usable as long as this struct lives, and nothing here deletes them.
	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	AVandrelCharacter* Pawn = nullptr;
};

// Runs a replication notification as the network layer does on a client.
void Notify(UObject* Object, const TCHAR* Name)
{
	// The handler is found by its reflected name, so renaming it breaks the test when it runs and
	// not when it compiles. A failed ASSERT_NE leaves only this helper; the calling test carries
	// on and fails on its own checks.
	const UFunction* Function = Object->GetClass()->FindFunctionByName(FName(Name));
	ASSERT_NE(Function, nullptr);
	EXPECT_TRUE(Function->TryInvoke(Object));
}

// Builds the text of the pawn's own log lines, which open with the actor's name. Rest has to bring
// its own separator, as in ": wearing ...", because none is added here.
FString Named(const AActor* Actor, const TCHAR* Rest)
{
	return FString::Printf(TEXT("%s%s"), *Actor->GetName(), Rest);
}
} // namespace

// No frame is stepped and nothing possesses the pawn, so all that is checked here must hold as
// soon as SpawnActor returns, before any sheet, player state or look arrives.
TEST(VandrelCharacter, IsBuiltAsTheThirdPersonPawnOfThePlayer)
{
	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	ASSERT_NE(Pawn, nullptr);

	EXPECT_TRUE(Pawn->PrimaryActorTick.bCanEverTick);
	// Other numbers hang on this capsule. The mesh is dropped by its half height of 96, and the
	// placeholder cube's scale of 0.84, 0.84, 1.92 is twice the radius and twice the half height
	// over 100. Resize the capsule and those must follow.
	EXPECT_FLOAT_EQ(Pawn->GetCapsuleComponent()->GetUnscaledCapsuleRadius(), 42.f);
	EXPECT_FLOAT_EQ(Pawn->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 96.f);
	// The controller's rotation must not turn the body: the boom below takes it instead, and the
	// body turns toward its movement. With yaw switched on here, the two would both steer the
	// pawn.
	EXPECT_FALSE(Pawn->bUseControllerRotationPitch);
	EXPECT_FALSE(Pawn->bUseControllerRotationYaw);
	EXPECT_FALSE(Pawn->bUseControllerRotationRoll);
	EXPECT_TRUE(Pawn->GetIsReplicated());
	EXPECT_TRUE(Pawn->IsReplicatingMovement());

	const UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
	EXPECT_TRUE(Movement->bOrientRotationToMovement);
	// FRotator takes pitch, yaw, roll, so the 500 degrees a second is a turn about the vertical
	// axis and the pawn is not tilted by it.
	EXPECT_EQ(Movement->RotationRate, FRotator(0.0, 500.0, 0.0));
	EXPECT_FLOAT_EQ(Movement->JumpZVelocity, 500.f);
	EXPECT_FLOAT_EQ(Movement->MaxWalkSpeed, 500.f);
	EXPECT_FLOAT_EQ(Movement->MinAnalogWalkSpeed, 20.f);
	EXPECT_FLOAT_EQ(Movement->BrakingDecelerationWalking, 2000.f);
	EXPECT_FLOAT_EQ(Movement->AirControl, 0.35f);
	EXPECT_EQ(Movement->NetworkSmoothingMode, ENetworkSmoothingMode::Exponential);

	USpringArmComponent* Boom = Pawn->GetCameraBoom();
	ASSERT_NE(Boom, nullptr);
	EXPECT_EQ(Boom->GetName(), TEXT("CameraBoom"));
	EXPECT_EQ(Boom->GetAttachParent(), Pawn->GetRootComponent());
	EXPECT_FLOAT_EQ(Boom->TargetArmLength, 400.f);
	EXPECT_TRUE(Boom->bUsePawnControlRotation);
	UCameraComponent* Camera = Pawn->GetFollowCamera();
	ASSERT_NE(Camera, nullptr);
	EXPECT_EQ(Camera->GetName(), TEXT("FollowCamera"));
	EXPECT_EQ(Camera->GetAttachParent(), Boom);
	// Attached to the socket and not just to the boom: the socket is the far end of the arm, so
	// the camera moves with the arm's length and rotation. It takes no control rotation of its own
	// because the boom already carries it.
	EXPECT_EQ(Camera->GetAttachSocketName(), USpringArmComponent::SocketName);
	EXPECT_FALSE(Camera->bUsePawnControlRotation);
	ASSERT_NE(Pawn->GetActionCue(), nullptr);
	EXPECT_EQ(Pawn->GetActionCue()->GetName(), TEXT("ActionCue"));
	ASSERT_NE(Pawn->GetBody(), nullptr);
	EXPECT_EQ(Pawn->GetBody()->GetName(), TEXT("Body"));

	// The rigged body of the project's content is worn from construction, and
	// the placeholder is emptied and hidden.
	USkeletalMeshComponent* Mesh = Pawn->GetMesh();
	ASSERT_NE(Mesh, nullptr);
	ASSERT_NE(Mesh->GetSkeletalMeshAsset(), nullptr);
	EXPECT_EQ(Mesh->GetSkeletalMeshAsset()->GetPathName(), AVandrelCharacter::SkeletalBodyPath);
	// Brings the mesh's origin from the capsule's centre down to its bottom. The yaw of -90 in the
	// next check lays the mesh's Y axis along the actor's forward X axis.
	EXPECT_EQ(Mesh->GetRelativeLocation(), FVector(0.0, 0.0, -96.0));
	EXPECT_EQ(Mesh->GetRelativeRotation(), FRotator(0.0, -90.0, 0.0));
	EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	ASSERT_NE(Pawn->GetVisibleBody(), nullptr);
	EXPECT_EQ(Pawn->GetVisibleBody()->GetName(), TEXT("VisibleBody"));
	EXPECT_EQ(Pawn->GetVisibleBody()->GetStaticMesh(), nullptr);
	EXPECT_TRUE(Pawn->GetVisibleBody()->bHiddenInGame);

	// The input actions the input mappings bind, with their names, value types
	// and descriptions, and the pawn's (still empty) mapping context.
	struct FActionRow
	{
		const TCHAR* Name;
		EInputActionValueType Type;
		const TCHAR* Description;
	};
	// Each name is used twice in the loop below: as the reflected property on the pawn's class and
	// as the name of the object inside the pawn. Renaming one without the other fails the row.
	TArray<FActionRow> Rows = {
	    {TEXT("MoveAction"), EInputActionValueType::Axis2D, TEXT("Move")},
	    {TEXT("LookAction"), EInputActionValueType::Axis2D, TEXT("Look around")},
	    {TEXT("JumpAction"), EInputActionValueType::Boolean, TEXT("Jump")},
	    {TEXT("CraftingAction"), EInputActionValueType::Boolean, TEXT("Open the crafting panel")},
	    {TEXT("AttackAction"), EInputActionValueType::Boolean, TEXT("Attack")},
	    {TEXT("BagAction"), EInputActionValueType::Boolean, TEXT("Open the bag")},
	    {TEXT("CharacterAction"), EInputActionValueType::Boolean, TEXT("Open the character pane")},
	    {TEXT("TurnCameraAction"), EInputActionValueType::Boolean, TEXT("Turn the camera (hold)")},
	};
	for (const FActionRow& Row : Rows)
	{
		FProperty* Property = Pawn->GetClass()->FindPropertyByName(FName(Row.Name));
		ASSERT_NE(Property, nullptr) << FString(Row.Name).ToUtf8();
		const UInputAction* Action = nullptr;
		// The action is looked up among the pawn's inner objects by name, so it must be created
		// with the pawn as its outer. An object of the right name but another class leaves Action
		// null, and the assertion after the loop stops the test.
		for (UObject* Inner : Pawn->GetInnerObjects())
		{
			if (Inner->GetName() == Row.Name)
			{
				Action = Cast<UInputAction>(Inner);
			}
		}
		ASSERT_NE(Action, nullptr) << FString(Row.Name).ToUtf8();
		EXPECT_EQ(Action->ValueType, Row.Type) << FString(Row.Name).ToUtf8();
		EXPECT_EQ(Action->ActionDescription.ToString(), Row.Description);
	}
	// Counts the slots while checking them, so the inner objects must come in slot order. Names
	// count from 0 and descriptions from 1: SlotAction0 reads "Ability 1" and SlotAction11 reads
	// "Ability 12". The total after the loop catches a missing or an extra slot.
	int32 Slots = 0;
	for (UObject* Inner : Pawn->GetInnerObjects())
	{
		if (const UInputAction* Action = Cast<UInputAction>(Inner);
		    Action != nullptr && Inner->GetName().StartsWith(TEXT("SlotAction")))
		{
			EXPECT_EQ(Inner->GetName(), FString::Printf(TEXT("SlotAction%d"), Slots));
			EXPECT_EQ(Action->ActionDescription.ToString(), FString::Printf(TEXT("Ability %d"), Slots + 1));
			EXPECT_EQ(Action->ValueType, EInputActionValueType::Boolean);
			++Slots;
		}
		if (const UInputMappingContext* Context = Cast<UInputMappingContext>(Inner))
		{
			EXPECT_EQ(Context->GetName(), TEXT("DefaultMappingContext"));
		}
	}
	EXPECT_EQ(Slots, 12);

	// Every pool starts at 0 with no stats; health is full by definition.
	EXPECT_EQ(Pawn->GetHealth(), 0.f);
	EXPECT_EQ(Pawn->GetMaxHealth(), 0.f);
	EXPECT_TRUE(Pawn->GetStats().IsEmpty());
	// A negative start time means that no drain is running. Zero could not say that, as it is a
	// possible clock reading.
	EXPECT_EQ(Pawn->GetHealthDrainStartSeconds(), -1.0);
	EXPECT_TRUE(Pawn->GetLastLookLine().IsEmpty());
	// Health is 0 here and yet the pawn is not dead: being dead takes a health pool with a maximum
	// above 0 that has been emptied. A pawn still waiting for its sheet must not count as a
	// corpse.
	EXPECT_FALSE(Pawn->IsDead());
}

TEST(VandrelCharacter, AMissingRiggedBodyFallsBackToTheCubeAndSaysSo)
{
	// The asset lookups are made once per process, so the pawn is made in a
	// fresh one whose content folder lacks the rigged body.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The block runs in a child process, and its verdict reaches the parent as the exit code. That
	// is why each finding is folded into a bool and the process ends with 0 only if all of them
	// hold; an EXPECT inside would not be reported by the parent. The capture is made before the
	// world because the error and the line about the cube are written while the pawn spawns.
	EXPECT_EXIT(
	    {
		    FScratchContent Scratch(false);
		    FOutputDeviceCapture Log;
		    FVandrelTestDriver Driver;
		    UWorld* World = Driver.CreateWorld(NM_Standalone);
		    AVandrelCharacter* Pawn = World->SpawnActor<AVandrelCharacter>();
		    const bool bError = Log.HasLine(VandrelLine(
		        TEXT("Error"),
		        TEXT(
		            "/Game/Characters/Rigged/Reedfolk/savfolk_rigged.savfolk_rigged did not load: falling "
		            "back "
		            "to the placeholder body. A missing character asset looks like a networking fault from a "
		            "screenshot and is not one")));
		    const UStaticMeshComponent* Cube = Pawn->GetVisibleBody();
		    const bool bCube =
		        Cube->GetStaticMesh() != nullptr &&
		        Cube->GetStaticMesh()->GetPathName() == AVandrelCharacter::PlaceholderBodyPath &&
		        !Cube->bHiddenInGame && Cube->GetRelativeScale3D() == FVector(0.84, 0.84, 1.92) &&
		        Cube->GetCollisionEnabled() == ECollisionEnabled::NoCollision;
		    const bool bWearing = Log.HasLine(VandrelLine(
		        TEXT(""),
		        Named(Pawn, TEXT(": wearing the PLACEHOLDER CUBE (Cube), mesh drop=96.0 lateral=0.0,0.0 "
		                         "yaw=-90.0 pitch=0.0"))));
		    // With neither a people's body nor the pawn's fallback to wear, the body
		    // component strips the body and says so with the lookup's answer.
		    FInstalledTestAssembler Assembler;
		    UVandrelFixedBodyCatalogue* Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
		    Pawn->GetBody()->SetCatalogueOverride(Catalogue);
		    const bool bNothing =
		        Pawn->GetBody()->DressFromLook(FVandrelLook(), FName(TEXT("ghostfolk"))) ==
		            EVandrelBodySource::Nothing &&
		        !Pawn->GetBody()->GetCurrentPlan().bValid && UVandrelTestBodyAssembler::Calls.size() == 1 &&
		        UVandrelTestBodyAssembler::Calls[0] == "clear" &&
		        Log.HasLine(
		            VandrelLine(TEXT("Warning"),
		                        Named(Pawn, TEXT(": people 'ghostfolk' (UnknownPeople): neither its body nor "
		                                         "the pawn's fallback loaded, so nothing is worn"))));
		    const bool bOk =
		        bError && bCube && bWearing && bNothing && Pawn->GetMesh()->GetSkeletalMeshAsset() == nullptr;
		    // std::exit runs no destructor of this block, so the scratch folder
		    // goes first.
		    std::error_code Ignored;
		    std::filesystem::remove_all(Scratch.Dir, Ignored);
		    std::exit(bOk ? 0 : 1);
	    },
	    ::testing::ExitedWithCode(0), "");
}

// Covers what a pawn says on its own, without a player. The guard and the capture come before the
// world, as the lines about spawning, the unknown people and the worn body are already written
// when FPawnWorld has been built.
TEST(VandrelCharacter, BeginPlayLogsTheBodyAndThePositionFourTimesASecond)
{
	FVerboseVandrel Verbose;
	FOutputDeviceCapture Log;
	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	EXPECT_TRUE(Log.HasLine(VandrelLine(TEXT("Verbose"), TEXT("character spawned, authority=1"))));
	EXPECT_TRUE(Log.HasLine(
	    VandrelLine(TEXT("Verbose"), Named(Pawn, TEXT(": no player state yet, so the people is unknown")))));
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT(""),
	    Named(Pawn, TEXT(": wearing a skeletal body (savfolk_rigged), mesh drop=96.0 lateral=0.0,0.0 "
	                     "yaw=-90.0 pitch=0.0")))));

	// Moved first and cleared after, so that the count covers exactly the one second stepped next.
	// At one line every 0.25 s that makes 4, and since the expected line holds fixed coordinates,
	// the pawn must also stay where it was put.
	Pawn->SetActorLocation(FVector(100.0, -20.5, 96.0));
	Log.Clear();
	Zone.Driver.StepSeconds(1.0);
	const FString Line = VandrelLine(
	    TEXT("Verbose"), FString::Printf(TEXT("pawn %s at X=100.000 Y=-20.500 Z=96.000"), *Pawn->GetName()));
	EXPECT_EQ(Log.CountLine(Line), 4) << "a trace at Verbose, four a second";
}

// The people is set before the pawn is possessed, so the missing look can only come from the
// server's rule and not from an unknown people. Verbose is switched on for the same reason: the
// silence about the position must not be the log level's doing.
TEST(VandrelCharacter, ADedicatedServerLooksUpNoBodyAndLogsNoPosition)
{
	FVerboseVandrel Verbose;
	FOutputDeviceCapture Log;
	FVandrelTestZone Zone(AVandrelTestZoneMode::StaticClass());
	Zone.State()->SetPeople(FName(TEXT("reedfolk")));
	AVandrelCharacter* Pawn = Zone.World->SpawnActor<AVandrelCharacter>();
	Zone.Controller->Possess(Pawn);
	const FString Line = VandrelLine(
	    TEXT("Verbose"),
	    Named(Pawn, TEXT(": dedicated server, so no body is looked up. This process draws nothing")));
	// Begin play and possession each say so.
	EXPECT_EQ(Log.CountLine(Line), 2);
	EXPECT_FALSE(Pawn->GetBody()->HasLook());
	Log.Clear();
	Zone.Driver.StepSeconds(1.0);
	// Matches on the start of the position line without its coordinates, so a line from any place
	// would be counted.
	EXPECT_EQ(Log.CountContaining(FString::Printf(TEXT("pawn %s at "), *Pawn->GetName())), 0);
}

// Follows one pawn through the whole path: possession without a people, then look and people
// arriving on the player state, the dressing, the line logged by the handler, a repeat that
// changes nothing, and a new revision.
TEST(VandrelCharacter, DressesFromItsPlayerStateAndLogsTheLookApplied)
{
	FInstalledTestAssembler Assembler;
	FVerboseVandrel Verbose;
	FOutputDeviceCapture Log;
	FVandrelTestDriver Driver;
	// A standalone world built by hand, because a dedicated server looks up no body and would
	// leave nothing to dress.
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	AGameModeBase* Mode = World->SpawnActor<AGameModeBase>(AVandrelTestZoneMode::StaticClass());
	FString Error;
	Mode->InitGame(TEXT("TestZone"), FString(), Error);
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(
	    World->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
	AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	State->SetAdmittedCharacter(TEXT("char-7"), TEXT("acct-3"));

	UVandrelFixedBodyCatalogue* Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
	// The catalogue points at the same mesh that the pawn already wears as its fallback. The check
	// for OwnBody further down therefore shows that the source tells which lookup answered, not
	// which asset ended up on the mesh.
	Catalogue->SetBody(FName(TEXT("reedfolk")), FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
	AVandrelCharacter* Pawn = World->SpawnActor<AVandrelCharacter>();
	// Has to come before the possession and the player state's changes, which are what make the
	// pawn dress. Later, the dressing would have asked the default catalogue.
	Pawn->GetBody()->SetCatalogueOverride(Catalogue);

	// Without a people the fallback stands, and nothing is asked of the body.
	Controller->Possess(Pawn);
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT(""),
	    Named(Pawn, TEXT(": no people on the player state, so the fallback body stands. An unticketed or "
	                     "editor session produces this legitimately")))));
	EXPECT_FALSE(Pawn->GetBody()->HasLook());

	// The people arrives: the pawn dresses, and its handler logs the line.
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("feminine"));
	Look.Revision = 5;
	// The look comes first and the people second. The single assembler call expected below means
	// that a look without a people dresses nothing, and that the two arrivals together dress the
	// pawn once.
	State->ReceiveLook(Look);
	State->SetPeople(FName(TEXT("reedfolk")));
	UVandrelBodyComponent* Body = Pawn->GetBody();
	EXPECT_EQ(Body->GetBodySource(), EVandrelBodySource::OwnBody);
	EXPECT_EQ(Body->GetLeader(), Pawn->GetMesh());
	ASSERT_EQ(UVandrelTestBodyAssembler::Calls.size(), 1u);
	// The log line carries the first 16 characters of the plan's hash. The expected text is put
	// together from the live plan and the live fingerprint, so a change to either hash does not
	// break this test, while a line that disagrees with the body does.
	const FString Plan = Body->GetCurrentPlan().PlanHash.Left(16);
	ASSERT_EQ(Plan.Len(), 16);
	const FString Fingerprint = VandrelBody::FingerprintOf(Body->ReadFingerprint());
	ASSERT_EQ(Fingerprint.Len(), 16);
	// A standalone player's own pawn is locally controlled.
	const FString Applied =
	    FString::Printf(TEXT("look applied: character char-7 as local, revision 5, plan %s, fingerprint %s"),
	                    *Plan, *Fingerprint);
	EXPECT_EQ(Pawn->GetLastLookLine(), Applied);
	EXPECT_EQ(Log.CountLine(VandrelLine(TEXT(""), Applied)), 1);
	EXPECT_EQ(Log.CountLine(VandrelLine(TEXT("Verbose"),
	                                    FString::Printf(TEXT("look fingerprint %s: body %s | mips forced 0"),
	                                                    *Fingerprint, AVandrelCharacter::SkeletalBodyPath))),
	          1);
	// The mesh plays the body's idle clip, and the pawn knows it.
	ASSERT_NE(Pawn->GetPlayingLocomotion(), nullptr);
	EXPECT_EQ(Pawn->GetPlayingLocomotion()->GetPathName(),
	          TEXT("/Game/Characters/Rigged/Anims/Reedfolk/VN_MM_Idle.VN_MM_Idle"));

	// Dressing again with the same look wears nothing twice; the handler stays
	// bound once however often the pawn dresses.
	Pawn->RefreshLook();
	// Both ways into dressing are tried, and the count of assembler calls stays at 1 because the
	// plan they arrive at is the one already worn.
	Pawn->DressFromPlayerState();
	EXPECT_EQ(UVandrelTestBodyAssembler::Calls.size(), 1u);
	Log.Clear();
	// Fires the delegate by hand after several dressings. Had each of them bound the handler anew,
	// the line would be logged more than once here.
	Body->OnLookApplied.Broadcast(Body);
	EXPECT_EQ(Log.CountLine(VandrelLine(TEXT(""), Applied)), 1);

	// A new revision of the look reaching the player state is a new plan: the
	// pawn dresses again and logs it.
	Look.Revision = 6;
	State->ReceiveLook(Look);
	// The text of the look was left as it was, so the raised revision alone accounts for the
	// second assembler call.
	EXPECT_EQ(UVandrelTestBodyAssembler::Calls.size(), 2u);
	EXPECT_TRUE(Pawn->GetLastLookLine().StartsWith(
	    TEXT("look applied: character char-7 as local, revision 6, plan ")))
	    << Pawn->GetLastLookLine().ToUtf8();
	// Once a real body is worn the placeholder stays hidden and empty.
	EXPECT_EQ(Pawn->GetVisibleBody()->GetStaticMesh(), nullptr);
	EXPECT_TRUE(Pawn->GetVisibleBody()->bHiddenInGame);
}

// Both pawns live in one client world and get the same character, people and revision. Only the
// role differs, so the one word that may differ between their lines is the side.
TEST(VandrelCharacter, ALookAppliedLineReadsLocalOnTheOwnerAndRemoteElsewhere)
{
	FInstalledTestAssembler Assembler;
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Client);
	UVandrelFixedBodyCatalogue* Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
	Catalogue->SetBody(FName(TEXT("reedfolk")), FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));

	struct FSideRow
	{
		ENetRole Role;
		const TCHAR* Side;
	};
	// Holds what follows the compared prefix for each role: the plan and the fingerprint.
	FString Fingerprints[2];
	int32 Row = 0;
	for (const FSideRow& Side :
	     {FSideRow{ROLE_AutonomousProxy, TEXT("local")}, FSideRow{ROLE_SimulatedProxy, TEXT("remote")}})
	{
		// The copies of one player's pawn: the player state and the pawn as
		// they arrive on a client.
		AVandrelPlayerState* State = World->SpawnActor<AVandrelPlayerState>();
		State->SetAdmittedCharacter(TEXT("char-9"), TEXT("acct-9"));
		State->SetPeople(FName(TEXT("reedfolk")));
		FVandrelLook Look;
		Look.Revision = 3;
		State->ReceiveLook(Look);
		FActorSpawnParameters Deferred;
		// Holds the spawn open so that the catalogue and the role are in place before
		// FinishSpawning completes it. A pawn spawned in one go would run its start-up with the
		// default catalogue and the role of a fresh spawn.
		Deferred.bDeferConstruction = true;
		AVandrelCharacter* Pawn = World->SpawnActor<AVandrelCharacter>(Deferred);
		Pawn->GetBody()->SetCatalogueOverride(Catalogue);
		Pawn->SetRole(Side.Role);
		Pawn->FinishSpawning(FTransform());
		Pawn->SetPlayerState(State);
		// On a client the player state arrives by replication, so the notification is called by
		// hand once the pointer is set. The line checked next has to be there without any frame
		// being stepped.
		Pawn->OnRep_PlayerState();
		const FString Expected =
		    FString::Printf(TEXT("look applied: character char-9 as %s, revision 3, plan "), Side.Side);
		EXPECT_TRUE(Pawn->GetLastLookLine().StartsWith(Expected)) << Pawn->GetLastLookLine().ToUtf8();
		// Cuts off the part that names the side, since "local" and "remote" would make the two
		// lines differ in any case.
		Fingerprints[Row++] = Pawn->GetLastLookLine().Mid(Expected.Len());
	}
	// The same plan prefix and fingerprint on both sides, never "-".
	EXPECT_EQ(Fingerprints[0], Fingerprints[1]);
	// Checking one of the two is enough, as they have just been found equal.
	EXPECT_FALSE(Fingerprints[0].Contains(TEXT("fingerprint -")));
}

TEST(VandrelCharacter, ChoosesItsLocomotionClipByGroundSpeed)
{
	FOutputDeviceCapture Log;
	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
	struct FSpeedRow
	{
		FVector Velocity;
		const TCHAR* Clip;
	};
	// The rows stand on both sides of each limit: below 10 is idle, from 10 to just under 340 is a
	// walk, and 340 or more is a jog. Speed is the length in X and Y alone, so (3, 4, -900) counts
	// as 5 and idles, while (-300, 400, 0) counts as 500 and jogs.
	const TArray<FSpeedRow> Rows = {
	    {FVector(0.0, 0.0, 0.0), TEXT("VN_MM_Idle")},
	    {FVector(0.0, 9.99, 0.0), TEXT("VN_MM_Idle")},
	    {FVector(10.0, 0.0, 0.0), TEXT("VN_MF_Unarmed_Walk_Fwd")},
	    {FVector(0.0, 339.9, 0.0), TEXT("VN_MF_Unarmed_Walk_Fwd")},
	    {FVector(340.0, 0.0, 0.0), TEXT("VN_MF_Unarmed_Jog_Fwd")},
	    // A fall is no run: only the ground plane counts.
	    {FVector(3.0, 4.0, -900.0), TEXT("VN_MM_Idle")},
	    {FVector(-300.0, 400.0, 0.0), TEXT("VN_MF_Unarmed_Jog_Fwd")},
	};
	for (const FSpeedRow& Row : Rows)
	{
		Movement->Velocity = Row.Velocity;
		// Copies the velocity to the moved component as well, so that the component and the
		// movement agree on the row's speed without a frame having to run.
		Movement->UpdateComponentVelocity();
		Pawn->UpdateLocomotion();
		const FString Path =
		    FString::Printf(TEXT("/Game/Characters/Rigged/Anims/Reedfolk/%s.%s"), Row.Clip, Row.Clip);
		ASSERT_NE(Pawn->GetPlayingLocomotion(), nullptr);
		EXPECT_EQ(Pawn->GetPlayingLocomotion()->GetPathName(), Path) << Row.Velocity.ToString().ToUtf8();
		EXPECT_EQ(Pawn->GetMesh()->GetSingleNodeInstance()->GetAnimationAsset(),
		          Pawn->GetPlayingLocomotion());
		EXPECT_TRUE(Pawn->GetMesh()->IsPlaying());
	}

	// The same clip is not started again: it plays on.
	Movement->Velocity = FVector::ZeroVector;
	Movement->UpdateComponentVelocity();
	Pawn->UpdateLocomotion();
	// The position serves as a marker. Starting the idle clip again would put it back to the
	// beginning, so finding 1.0 after the next update shows that the clip was left running.
	Pawn->GetMesh()->SetPosition(1.0f);
	Pawn->UpdateLocomotion();
	EXPECT_FLOAT_EQ(Pawn->GetMesh()->GetPosition(), 1.0f);
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrel")), ELogVerbosity::Error), 0);
}

// Two ways to end up without a clip, told apart by the log: one that exists but belongs to another
// skeleton, and a folder that has none. In both, the pawn must drop the clip it remembered from
// the body before.
TEST(VandrelCharacter, RefusesAClipOfAnotherSkeletonAndForgetsAClipThatWillNotLoad)
{
	FVerboseVandrel Verbose;
	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	// Gets a clip playing first. The warning about missing clips is given when a playing clip is
	// lost, so without this step there would be nothing to forget.
	Pawn->UpdateLocomotion();
	ASSERT_NE(Pawn->GetPlayingLocomotion(), nullptr);
	UAnimSequence* ReedIdle = Pawn->GetPlayingLocomotion();

	FScratchContent Scratch;
	Scratch.Write("Characters/Rigged/Strayfolk/SK_stray",
	              R"({"Class": "/Script/Engine.Skeleton", "Properties": {"BoneNames": ["root"]}})");
	Scratch.Write("Characters/Rigged/Other/SK_other",
	              R"({"Class": "/Script/Engine.Skeleton", "Properties": {}})");
	Scratch.Write("Characters/Rigged/Strayfolk/stray_rigged",
	              R"({"Class": "/Script/Engine.SkeletalMesh", "Properties": {
		"Skeleton": "/Game/Characters/Rigged/Strayfolk/SK_stray.SK_stray"}})");
	// The clip sits in the folder that matches the mesh's folder, Strayfolk, so the pawn finds it
	// there. It names SK_other while the mesh names SK_stray, and that mismatch is what gets it
	// refused.
	Scratch.Write("Characters/Rigged/Anims/Strayfolk/VN_MM_Idle",
	              R"({"Class": "/Script/Engine.AnimSequence", "Properties": {
		"Skeleton": "/Game/Characters/Rigged/Other/SK_other.SK_other", "SequenceLength": 1}})");
	Scratch.Write("Characters/Rigged/Hollowfolk/hollow_rigged",
	              R"({"Class": "/Script/Engine.SkeletalMesh", "Properties": {
		"Skeleton": "/Game/Characters/Rigged/Strayfolk/SK_stray.SK_stray"}})");

	// A clip retargeted for another people: refused loudly once, then quietly,
	// and never played; the pawn forgets what it played and says so once.
	FOutputDeviceCapture Log;
	// The mesh is swapped directly, without the body component, so the clip lookup is tested apart
	// from any dressing. The next update must notice the new mesh by itself.
	Pawn->GetMesh()->SetSkeletalMeshAsset(LoadObject<USkeletalMesh>(
	    nullptr, TEXT("/Game/Characters/Rigged/Strayfolk/stray_rigged.stray_rigged")));
	for (int32 Tick = 0; Tick < 3; ++Tick)
	{
		Pawn->UpdateLocomotion();
	}
	const FString Refusal = Named(
	    Pawn,
	    TEXT(": /Game/Characters/Rigged/Anims/Strayfolk/VN_MM_Idle.VN_MM_Idle belongs to skeleton SK_other "
	         "and "
	         "this body is on SK_stray -- refusing to play it; a clip retargeted for another people does not "
	         "error, it lays the character on its face"));
	// Three updates give three refusals: the first as an error and the other two at Verbose. A
	// tick that meets the same clip each frame would otherwise fill the log with errors.
	EXPECT_EQ(Log.CountLine(VandrelLine(TEXT("Error"), Refusal)), 1);
	EXPECT_EQ(Log.CountLine(VandrelLine(TEXT("Verbose"), Refusal)), 2);
	const FString NoClip = VandrelLine(
	    TEXT("Warning"),
	    Named(Pawn,
	          TEXT(": no locomotion animation would load; this build carries none, so the body will hold its "
	               "reference pose. game/Scripts/retarget_people_anims.py is what produces them")));
	EXPECT_EQ(Log.CountLine(NoClip), 1);
	EXPECT_EQ(Pawn->GetPlayingLocomotion(), nullptr);
	// The mesh keeps what it played; the refused clip never reaches it.
	EXPECT_EQ(Pawn->GetMesh()->GetSingleNodeInstance()->GetAnimationAsset(), ReedIdle);

	// A people folder that holds no clip at all: once, when the clip is forgotten.
	Pawn->GetMesh()->SetSkeletalMeshAsset(LoadObject<USkeletalMesh>(
	    nullptr, TEXT("/Game/Characters/Rigged/Reedfolk/savfolk_rigged.savfolk_rigged")));
	// Back on a body whose clips load, so that there is again a clip to lose. The log is cleared
	// afterwards because the warning of the first half has the same text and would be counted too.
	Pawn->UpdateLocomotion();
	ASSERT_NE(Pawn->GetPlayingLocomotion(), nullptr);
	Log.Clear();
	Pawn->GetMesh()->SetSkeletalMeshAsset(LoadObject<USkeletalMesh>(
	    nullptr, TEXT("/Game/Characters/Rigged/Hollowfolk/hollow_rigged.hollow_rigged")));
	for (int32 Tick = 0; Tick < 5; ++Tick)
	{
		Pawn->UpdateLocomotion();
	}
	EXPECT_EQ(Log.CountLine(NoClip), 1);
	EXPECT_EQ(Pawn->GetPlayingLocomotion(), nullptr);
}

// A failed lookup is remembered, so that a missing file is not asked for on each tick. This test
// pins when that memory ends: when another body is worn, or when the pace calls for another clip
// and then comes back.
TEST(VandrelCharacter, AClipThatDidNotLoadIsAskedForAgainOnceTheBodyOrTheClipChanges)
{
	// On a dedicated server the pawn looks up no body of its own, so it wears just what the test
	// gives it.
	FPawnWorld Zone(NM_DedicatedServer);
	AVandrelCharacter* Pawn = Zone.Pawn;
	UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
	auto Pace = [&](double Speed)
	{
		Movement->Velocity = FVector(Speed, 0.0, 0.0);
		Movement->UpdateComponentVelocity();
	};
	const std::string Skeleton =
	    R"({"Class": "/Script/Engine.Skeleton", "Properties": {"BoneNames": ["root"]}})";
	auto MeshOn = [](const char* Folder)
	{
		return std::string(R"({"Class": "/Script/Engine.SkeletalMesh", "Properties": {
		"Skeleton": "/Game/Characters/Rigged/)") +
		       Folder + R"(/SK_people.SK_people"}})";
	};
	// One clip text serves all the folders, because the meshes made with MeshOn("Fenfolk") share
	// this skeleton. No clip is refused in this test, and the last check, that no error was
	// logged, rests on that.
	const std::string Clip = R"({"Class": "/Script/Engine.AnimSequence", "Properties": {
		"Skeleton": "/Game/Characters/Rigged/Fenfolk/SK_people.SK_people", "SequenceLength": 1}})";
	FScratchContent Scratch;
	Scratch.Write("Characters/Rigged/Fenfolk/SK_people", Skeleton);
	Scratch.Write("Characters/Rigged/Fenfolk/fen_rigged", MeshOn("Fenfolk"));
	// Marshfolk borrows the Fenfolk skeleton and still gets its clip from Anims/Marshfolk: the
	// folder of the mesh decides where clips are looked for, not the skeleton.
	Scratch.Write("Characters/Rigged/Marshfolk/marsh_rigged", MeshOn("Fenfolk"));
	auto Wear = [&](const TCHAR* Path)
	{ Pawn->GetMesh()->SetSkeletalMeshAsset(LoadObject<USkeletalMesh>(nullptr, Path)); };
	// Turns a missing clip into a word, so the checks can compare plain strings and a failure
	// prints something readable.
	auto Playing = [&]() -> FString
	{
		const UAnimSequence* Sequence = Pawn->GetPlayingLocomotion();
		return Sequence != nullptr ? Sequence->GetPathName() : FString(TEXT("nothing"));
	};
	const TCHAR* const Fen = TEXT("/Game/Characters/Rigged/Fenfolk/fen_rigged.fen_rigged");
	const TCHAR* const Marsh = TEXT("/Game/Characters/Rigged/Marshfolk/marsh_rigged.marsh_rigged");
	const FString FenIdle(TEXT("/Game/Characters/Rigged/Anims/Fenfolk/VN_MM_Idle.VN_MM_Idle"));
	const FString FenWalk(
	    TEXT("/Game/Characters/Rigged/Anims/Fenfolk/VN_MF_Unarmed_Walk_Fwd.VN_MF_Unarmed_Walk_Fwd"));
	const FString FenJog(
	    TEXT("/Game/Characters/Rigged/Anims/Fenfolk/VN_MF_Unarmed_Jog_Fwd.VN_MF_Unarmed_Jog_Fwd"));
	const FString MarshIdle(TEXT("/Game/Characters/Rigged/Anims/Marshfolk/VN_MM_Idle.VN_MM_Idle"));

	// A body whose folder holds no clip plays nothing at any pace, and keeps
	// to that while it wears the same body, though clips have since arrived.
	FOutputDeviceCapture Log;
	Pace(0.0);
	Wear(Fen);
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), TEXT("nothing"));
	// The files arrive only after the first lookup has failed. From here on, "nothing" means that
	// the pawn did not ask again, not that there was nothing to find.
	Scratch.Write("Characters/Rigged/Anims/Fenfolk/VN_MM_Idle", Clip);
	Scratch.Write("Characters/Rigged/Anims/Fenfolk/VN_MF_Unarmed_Walk_Fwd", Clip);
	Scratch.Write("Characters/Rigged/Anims/Marshfolk/VN_MM_Idle", Clip);
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), TEXT("nothing"));
	// The walk's file is there by now, so this shows that a change of pace alone does not reopen a
	// body found without clips.
	Pace(100.0);
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), TEXT("nothing"));

	// Another body asks, and the first body asks again once it is back.
	Pace(0.0);
	Wear(Marsh);
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), MarshIdle);
	// Wearing the marsh body in between is what clears the remembered failure. The Fenfolk files
	// are the same ones that were passed over above.
	Wear(Fen);
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), FenIdle);
	Pace(100.0);
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), FenWalk);

	// Another clip asks: a jog that will not load forgets the walk (said
	// once), and is found once the pace comes back to it after it arrived.
	Pace(400.0);
	for (int32 Tick = 0; Tick < 3; ++Tick)
	{
		Pawn->UpdateLocomotion();
	}
	EXPECT_EQ(Playing(), TEXT("nothing"));
	const FString NoClip = VandrelLine(
	    TEXT("Warning"),
	    Named(Pawn,
	          TEXT(": no locomotion animation would load; this build carries none, so the body will hold its "
	               "reference pose. game/Scripts/retarget_people_anims.py is what produces them")));
	// The capture has been running since before the first Fenfolk body. One line in all therefore
	// shows two things: three updates warn once, and the body that never played a clip did not
	// warn.
	EXPECT_EQ(Log.CountLine(NoClip), 1);
	Scratch.Write("Characters/Rigged/Anims/Fenfolk/VN_MF_Unarmed_Jog_Fwd", Clip);
	// The jog is on disk now, but the wanted clip has not changed since it failed, so it isn't
	// looked for. Dropping to idle and returning to 400 makes it a new request.
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), TEXT("nothing"));
	Pace(0.0);
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), FenIdle);
	Pace(400.0);
	Pawn->UpdateLocomotion();
	EXPECT_EQ(Playing(), FenJog);
	EXPECT_EQ(Log.CountLine(NoClip), 1);

	// In the world, a body that can play nothing leaves the tick idle until
	// another body is worn.
	Scratch.Write("Characters/Rigged/Bogfolk/bog_rigged", MeshOn("Fenfolk"));
	Wear(TEXT("/Game/Characters/Rigged/Bogfolk/bog_rigged.bog_rigged"));
	Pace(0.0);
	// Stepped through the world instead of calling UpdateLocomotion, because it is the pawn's tick
	// that has to go idle. The jog that was playing is lost on the way, which brings the warnings
	// to 2.
	Zone.Driver.StepFrames(2);
	EXPECT_EQ(Playing(), TEXT("nothing"));
	EXPECT_TRUE(Vandrel::World::IsTickIdle(Pawn->PrimaryActorTick));
	EXPECT_EQ(Log.CountLine(NoClip), 2);
	Wear(Marsh);
	// Checked before any frame runs: wearing a body must wake the tick itself, since an idle tick
	// could not notice the change.
	EXPECT_FALSE(Vandrel::World::IsTickIdle(Pawn->PrimaryActorTick));
	// Set again because frames have run since the last time, and the idle clip expected below
	// depends on the speed.
	Pace(0.0);
	Zone.Driver.StepFrames(1);
	EXPECT_EQ(Playing(), MarshIdle);
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrel")), ELogVerbosity::Error), 0);
}

// One pawn's life in order: first sheet, a wound, a new sheet, death, what a corpse refuses, and
// the revive. Each number builds on the one before it, so a step cannot be moved or dropped
// without working the later ones out again.
TEST(VandrelCharacter, ASheetSizesThePoolsAndDamageDrainsHealthToADeath)
{
	FOutputDeviceCapture Log;
	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	AActor* Wolf = Zone.World->SpawnActor<AActor>();
	int32 Deaths = 0;
	double DeathSeconds = -1.0;
	AActor* Killer = nullptr;
	Pawn->OnDied.AddLambda(
	    [&](AVandrelCharacter* Victim, AActor* Causer, double Seconds)
	    {
		    EXPECT_EQ(Victim, Pawn);
		    ++Deaths;
		    Killer = Causer;
		    DeathSeconds = Seconds;
	    });

	// A joining pawn is sized by its first sheet: every pool full.
	Zone.Sheet(120.f);
	EXPECT_EQ(Pawn->GetHealth(), 120.f);
	EXPECT_EQ(Pawn->GetMaxHealth(), 120.f);
	EXPECT_EQ(Pawn->GetPool(Stamina), 100.f);
	EXPECT_EQ(Pawn->GetPoolMaximum(Focus), 80.f);
	EXPECT_EQ(Pawn->GetPool(Weave), 60.f);
	EXPECT_TRUE(Log.HasLine(VandrelLine(TEXT(""), Named(Pawn, TEXT(": health pool 120/120 (was max 0)")))));
	EXPECT_TRUE(Log.HasLine(
	    VandrelLine(TEXT(""), Named(Pawn, TEXT(": pools stamina 100/100, focus 80/80, weave 60/60")))));
	// Health is no spendable pool.
	EXPECT_EQ(Pawn->GetPool(Health), 0.f);
	// GetPool answers for stamina, focus and weave. Asked for health it returns 0 and not an
	// error, so code that reads health has to go through GetHealth and GetMaxHealth.
	EXPECT_EQ(Pawn->GetPoolMaximum(Health), 0.f);

	EXPECT_EQ(Zone.Hit(45.f, Wolf), 45.f);
	EXPECT_EQ(Pawn->GetHealth(), 75.f);
	EXPECT_FALSE(Pawn->IsDead());
	// An exact comparison of two clock readings: it holds because time moves only when the driver
	// steps, not between two calls.
	EXPECT_EQ(Pawn->GetHealthDrainStartSeconds(), FPlatformTime::Seconds());
	EXPECT_EQ(Pawn->GetActionCue()->GetCuesSent(), 1);

	// A new sheet keeps the share, not the number.
	Zone.Sheet(132.f);
	// 75 of 120 is a share of 0.625, and 0.625 of 132 is 82.5.
	EXPECT_FLOAT_EQ(Pawn->GetHealth(), 82.5f);

	Zone.Driver.StepSeconds(2.5);
	// 500 is asked for and 82.5 lands, because a hit cannot take more than the pool holds. The
	// death line reports the same 82.5.
	EXPECT_FLOAT_EQ(Zone.Hit(500.f, Wolf), 82.5f);
	EXPECT_EQ(Pawn->GetHealth(), 0.f);
	EXPECT_TRUE(Pawn->IsDead());
	EXPECT_EQ(Deaths, 1);
	EXPECT_EQ(Killer, Wolf);
	// Measured from the first hit, which began the drain; the sheet in between did not restart it.
	// The tolerance is one frame of 1/60 s.
	EXPECT_NEAR(DeathSeconds, 2.5, 1.0 / 60.0 + 1e-9);
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT(""),
	    FString::Printf(TEXT("%s: died -- 82.5 damage from %s (instigator None) emptied a pool of 132 in "
	                         "%.1f s"),
	                    *Pawn->GetName(), *Wolf->GetName(), DeathSeconds))));
	// One cue for the wound and one for the death: the fatal blow does not send a hit cue as well.
	EXPECT_EQ(Pawn->GetActionCue()->GetCuesSent(), 2);

	// A corpse takes nothing, does not die again and is not raised by a sheet,
	// a heal, a refill or the engine's jump.
	EXPECT_EQ(Zone.Hit(50.f, Wolf), 0.f);
	EXPECT_EQ(Deaths, 1);
	Zone.Sheet(150.f);
	EXPECT_EQ(Pawn->GetHealth(), 0.f);
	EXPECT_EQ(Pawn->Heal(40.f), 0.f);
	// Being dead is what blocks the jump, as the same call succeeds after the revive below.
	EXPECT_FALSE(Pawn->CanJump());
	EXPECT_EQ(Pawn->GetActionCue()->GetCuesSent(), 2);

	// A revive fills every pool to its share and ends the drain.
	Pawn->Revive(0.5);
	// Half of 150, the maximum set by the sheet that came while the pawn was dead. That sheet
	// resized the pool although it left the health at 0.
	EXPECT_EQ(Pawn->GetHealth(), 75.f);
	EXPECT_EQ(Pawn->GetPool(Stamina), 50.f);
	EXPECT_EQ(Pawn->GetPool(Focus), 40.f);
	EXPECT_EQ(Pawn->GetPool(Weave), 30.f);
	EXPECT_EQ(Pawn->GetHealthDrainStartSeconds(), -1.0);
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT(""),
	    Named(Pawn, TEXT(": revived at 0.50 of every pool -- health 75/150, stamina 50/100, focus 40/80, "
	                     "weave 30/60")))));
	EXPECT_TRUE(Pawn->CanJump());
}

TEST(VandrelCharacter, PoolsFollowANewMaximumByTheirShare)
{
	struct FRescaleRow
	{
		const char* Case;
		float Old;
		float OldMax;
		float NewMax;
		float Expected;
	};
	// The new value is Old / OldMax * NewMax: 60 of 120 becomes 75 of 150, and 120 of 150 becomes
	// 96 of 120. An old maximum of 0 has no share to keep, so the pool starts full. An old value
	// of 0 under a real maximum stays 0, and that difference keeps a corpse dead.
	const FRescaleRow Rows[] = {
	    {"a first sheet fills a pool that did not exist", 0.f, 0.f, 120.f, 120.f},
	    {"a first sheet fills a one-point pool", 0.f, 0.f, 1.f, 1.f},
	    {"half a pool is still half after it grows", 60.f, 120.f, 150.f, 75.f},
	    {"a full pool is still full after it grows", 120.f, 120.f, 150.f, 150.f},
	    {"four fifths is still four fifths after it shrinks", 120.f, 150.f, 120.f, 96.f},
	    {"a corpse is not resurrected by a bigger pool", 0.f, 120.f, 150.f, 0.f},
	    {"a maximum of zero empties the pool", 60.f, 120.f, 0.f, 0.f},
	};
	for (const FRescaleRow& Row : Rows)
	{
		// Health is drained by damage, stamina by costs; both follow one rule.
		FPawnWorld Zone;
		AVandrelCharacter* Pawn = Zone.Pawn;
		// Rows without an old maximum skip the first sheet, so the sheet further down is the first
		// one the pawn gets.
		if (Row.OldMax > 0.f)
		{
			Zone.Sheet(Row.OldMax, Row.OldMax);
			Zone.Hit(Row.OldMax - Row.Old);
			// SpendPool refuses a cost of 0 and returns false, so a row that starts with a full
			// pool must not call it. Hit takes a 0 without harm and needs no such guard.
			if (Row.OldMax > Row.Old)
			{
				EXPECT_TRUE(Pawn->SpendPool(Stamina, static_cast<int32>(Row.OldMax - Row.Old))) << Row.Case;
			}
		}
		Zone.Sheet(Row.NewMax, Row.NewMax);
		EXPECT_FLOAT_EQ(Pawn->GetHealth(), Row.Expected) << Row.Case;
		EXPECT_FLOAT_EQ(Pawn->GetPool(Stamina), Row.Expected) << Row.Case;
		EXPECT_FLOAT_EQ(Pawn->GetMaxHealth(), Row.NewMax) << Row.Case;
	}

	// An unchanged maximum leaves the value alone bit for bit, however often
	// the sheet comes; there and back returns the same value.
	FPawnWorld Zone;
	Zone.Sheet(120.f);
	// A seventh of 120 has no exact float value. If each sheet scaled the value again, rounding
	// could creep in over the 1000 rounds, and the exact comparison after them would notice.
	Zone.Hit(120.f / 7.f);
	const float Drained = Zone.Pawn->GetHealth();
	for (int32 Fetch = 0; Fetch < 1000; ++Fetch)
	{
		Zone.Sheet(120.f);
	}
	EXPECT_EQ(Zone.Pawn->GetHealth(), Drained);
	Zone.Sheet(170.f);
	Zone.Sheet(120.f);
	// Here two real rescalings took place, to 170 and back, so a small rounding error is allowed.
	EXPECT_NEAR(Zone.Pawn->GetHealth(), Drained, 0.0005f);
}

TEST(VandrelCharacter, DamageLandsAtMostWhatThePoolHolds)
{
	struct FDamageRow
	{
		const char* Case;
		float Damage;
		float Remaining;
		float Applied;
		bool bFatal;
	};
	// Damage is held between 0 and what the pool has. 1000 against 100 lands 100 and leaves 0, 99
	// leaves 1 and is not fatal, and -50 lands 0, so a negative hit cannot be used to heal.
	const FDamageRow Rows[] = {
	    {"an ordinary hit", 30.f, 70.f, 30.f, false},
	    {"a hit for exactly the pool", 100.f, 0.f, 100.f, true},
	    {"a hit one point short of the pool", 99.f, 1.f, 99.f, false},
	    {"overkill leaves zero and reports the pool", 1000.f, 0.f, 100.f, true},
	    {"a huge hit", 1e30f, 0.f, 100.f, true},
	    {"negative damage does not heal", -50.f, 100.f, 0.f, false},
	    {"zero damage changes nothing", 0.f, 100.f, 0.f, false},
	};
	for (const FDamageRow& Row : Rows)
	{
		FPawnWorld Zone;
		int32 Deaths = 0;
		Zone.Pawn->OnDied.AddLambda([&](AVandrelCharacter*, AActor*, double) { ++Deaths; });
		Zone.Sheet(100.f);
		const float Applied = Zone.Hit(Row.Damage);
		EXPECT_EQ(Applied, Row.Applied) << Row.Case;
		EXPECT_EQ(Zone.Pawn->GetHealth(), Row.Remaining) << Row.Case;
		// What landed and what is left must add up to the full pool, so the return value can be
		// relied on as the amount really taken, overkill included.
		EXPECT_EQ(Applied + Zone.Pawn->GetHealth(), 100.f) << Row.Case;
		EXPECT_EQ(Deaths, Row.bFatal ? 1 : 0) << Row.Case;
		// A cue for every hit that landed, none for one that did not.
		EXPECT_EQ(Zone.Pawn->GetActionCue()->GetCuesSent(), Row.Applied > 0.f ? 1 : 0) << Row.Case;
	}
}

// Two hits on a pool of 100, the second larger than what is left, show which kind of cue is sent
// and which amount it carries.
TEST(VandrelCharacter, HitsAndDeathsArriveAsCuesWithTheCauserAndAmount)
{
	FOutputDeviceCapture Log;
	FPawnWorld Zone;
	AActor* Wolf = Zone.World->SpawnActor<AActor>();
	Zone.Sheet(100.f);
	TArray<FVandrelActionCue> Cues;
	const FDelegateHandle Handle = UVandrelActionCueComponent::OnCueReceived.AddLambda(
	    [&](AActor* Owner, const FVandrelActionCue& Cue)
	    {
		    // The delegate is static and so shared by all cue components; cues of other actors
		    // have to be filtered out here.
		    if (Owner == Zone.Pawn)
		    {
			    Cues.Add(Cue);
		    }
	    });
	Zone.Hit(30.f, Wolf);
	Zone.Hit(90.f, Wolf);
	// Must be removed before the test ends. The lambda holds references to Cues and Zone, and the
	// delegate outlives both, so a later cue would call into destroyed locals.
	UVandrelActionCueComponent::OnCueReceived.Remove(Handle);
	ASSERT_EQ(Cues.Num(), 2);
	EXPECT_EQ(Cues[0].Kind, EVandrelActionCueKind::Hit);
	EXPECT_EQ(Cues[0].Other, Wolf);
	EXPECT_EQ(Cues[0].Amount, 30.f);
	EXPECT_EQ(Cues[1].Kind, EVandrelActionCueKind::Died);
	// The second hit asked for 90, but only 70 was left after the first 30. The cue carries what
	// landed.
	EXPECT_EQ(Cues[1].Amount, 70.f);
	// No controller drives this standalone pawn, so it is another player's here.
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT(""),
	    FString::Printf(TEXT("action cue received: kind=died by remote player %s other=%s amount=70.0 "
	                         "tag=none"),
	                    *Zone.Pawn->GetName(), *Wolf->GetName()))));
}

TEST(VandrelCharacter, DamageTakenModifiersScaleAHitWhileTheyRun)
{
	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	Zone.Sheet(100.f);
	const FName Scale(TEXT("damage_taken_scale"));
	// Read once, so that the expiry times below and the moments asked about are exact distances
	// from the same instant.
	const double Now = FPlatformTime::Seconds();

	Pawn->AddModifier({Scale, 0.5f, Now + 10.0, FName(TEXT("bark_skin"))});
	// 7 * 0.5 is 3.5, and the scaled hit comes down to the whole number 3.
	EXPECT_EQ(Zone.Hit(7.f), 3.f);
	Pawn->ClearModifiers();
	// A product of exactly 1 leaves fractions alone.
	Pawn->AddModifier({Scale, 2.f, Now + 10.0, NAME_None});
	// Running modifiers of the same name multiply: 2 * 0.5 is 1. With that product the hit is not
	// rounded, so 7.5 stays 7.5 instead of turning into 7.
	Pawn->AddModifier({Scale, 0.5f, Now + 10.0, NAME_None});
	EXPECT_EQ(Zone.Hit(7.5f), 7.5f);
	Pawn->ClearModifiers();

	// One expiring at the moment of the hit no longer counts, and is pruned.
	Pawn->AddModifier({Scale, 0.25f, Now, NAME_None});
	Pawn->AddModifier({FName(TEXT("haste_scale")), 1.5f, Now + 5.0, NAME_None});
	// Had the 0.25 still counted, 2 would land. A modifier runs up to its end time but not at it,
	// and the clock has not moved since Now was read. The haste entry does not touch damage and is
	// the one left afterwards.
	EXPECT_EQ(Zone.Hit(8.f), 8.f);
	EXPECT_EQ(Pawn->GetModifiers().Entries.Num(), 1);
	EXPECT_FLOAT_EQ(Pawn->GetModifierProduct(FName(TEXT("haste_scale")), Now + 4.0), 1.5f);
	// The time is passed in, so no frame has to be stepped. Asking also changes the list: the
	// entry has ended at the moment asked about and is removed, as the next check shows. Asking
	// with a future time would thus drop modifiers that are still running.
	EXPECT_FLOAT_EQ(Pawn->GetModifierProduct(FName(TEXT("haste_scale")), Now + 5.0), 1.f);
	EXPECT_TRUE(Pawn->GetModifiers().Entries.IsEmpty());
}

TEST(VandrelCharacter, HealsRevivesCostsAndRefills)
{
	struct FHealRow
	{
		const char* Case;
		float MaxHealth;
		float Health;
		float Amount;
		float Applied;
		float After;
	};
	// NaN compares false with everything, so a plain test for "amount <= 0" lets it through and it
	// would then spoil the pool. The heal has to turn it away on its own.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const FHealRow Heals[] = {
	    {"a heal that fits", 100.f, 40.f, 25.f, 25.f, 65.f},
	    {"a heal that tops up", 100.f, 90.f, 20.f, 10.f, 100.f},
	    {"a full pool takes nothing", 100.f, 100.f, 20.f, 0.f, 100.f},
	    {"a corpse is not healed", 100.f, 0.f, 20.f, 0.f, 0.f},
	    {"an unsized pool takes nothing", 0.f, 0.f, 20.f, 0.f, 0.f},
	    {"a negative heal", 100.f, 40.f, -5.f, 0.f, 40.f},
	    {"a NaN heal", 100.f, 40.f, NaN, 0.f, 40.f},
	};
	for (const FHealRow& Row : Heals)
	{
		FPawnWorld Zone;
		if (Row.MaxHealth > 0.f)
		{
			Zone.Sheet(Row.MaxHealth);
			// Damage brings the pool to the row's starting value. For the corpse row this is a hit
			// for all 100, so that pawn has really died; for the full row it is a hit of 0.
			Zone.Hit(Row.MaxHealth - Row.Health);
		}
		EXPECT_EQ(Zone.Pawn->Heal(Row.Amount), Row.Applied) << Row.Case;
		EXPECT_EQ(Zone.Pawn->GetHealth(), Row.After) << Row.Case;
		// The drain ends when health is back at its maximum. A partial heal to 65 of 100 leaves it
		// running, so a later death is still timed from the first wound. The unsized pawn fits the
		// rule too, as 0 >= 0 and its drain never began.
		EXPECT_EQ(Zone.Pawn->GetHealthDrainStartSeconds() < 0.0, Row.After >= Row.MaxHealth) << Row.Case;
	}

	struct FFractionRow
	{
		float Health;
		float Fraction;
	};
	for (const FFractionRow& Row :
	     {FFractionRow{50.f, 0.5f}, FFractionRow{100.f, 1.f}, FFractionRow{0.f, 0.f}})
	{
		FPawnWorld Zone;
		Zone.Sheet(100.f);
		Zone.Hit(100.f - Row.Health);
		EXPECT_FLOAT_EQ(Zone.Pawn->GetHealthFraction(), Row.Fraction);
	}
	{
		FPawnWorld Unsized;
		// Without a maximum there is nothing to divide by, and the answer is a plain 0. The pawn
		// can still jump, so a fraction of 0 alone does not mean that it is dead.
		EXPECT_EQ(Unsized.Pawn->GetHealthFraction(), 0.f);
		EXPECT_TRUE(Unsized.Pawn->CanJump());
	}

	struct FReviveRow
	{
		double Fraction;
		float Health, Stamina, Focus, Weave;
	};
	// The fraction is capped at 1: asking for 2.0 fills each pool to its maximum and no further.
	// With 0.0 all four pools stand at 0.
	for (const FReviveRow& Row :
	     {FReviveRow{0.5, 60.f, 50.f, 40.f, 30.f}, FReviveRow{2.0, 120.f, 100.f, 80.f, 60.f},
	      FReviveRow{0.0, 0.f, 0.f, 0.f, 0.f}})
	{
		FPawnWorld Zone;
		Zone.Sheet(120.f, 100.f, 80.f, 60.f);
		Zone.Hit(1000.f);
		Zone.Pawn->Revive(Row.Fraction);
		EXPECT_EQ(Zone.Pawn->GetHealth(), Row.Health);
		EXPECT_EQ(Zone.Pawn->GetPool(Stamina), Row.Stamina);
		EXPECT_EQ(Zone.Pawn->GetPool(Focus), Row.Focus);
		EXPECT_EQ(Zone.Pawn->GetPool(Weave), Row.Weave);
	}

	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	Zone.Sheet(120.f, 100.f, 80.f, 60.f);
	EXPECT_TRUE(Pawn->SpendPool(Stamina, 30));
	EXPECT_EQ(Pawn->GetPool(Stamina), 70.f);
	// A cost is paid whole or not at all: 71 against 70 is refused and takes nothing. A cost of 0,
	// health and an unknown pool are refused as well.
	EXPECT_FALSE(Pawn->SpendPool(Stamina, 71));
	EXPECT_FALSE(Pawn->SpendPool(Stamina, 0));
	EXPECT_FALSE(Pawn->SpendPool(Health, 10));
	EXPECT_FALSE(Pawn->SpendPool(FName(TEXT("rage")), 1));
	// A cost equal to the whole pool is allowed and leaves 0. The upper-case name finds the pool
	// because FName ignores case.
	EXPECT_TRUE(Pawn->SpendPool(FName(TEXT("FOCUS")), 80));
	EXPECT_EQ(Pawn->GetPool(Focus), 0.f);
	EXPECT_EQ(Pawn->GetHealth(), 120.f);

	// Refills: only the pools named, never past the maximum, never health.
	Zone.Hit(20.f);
	// The rates are per second and the last argument is the time passed: stamina goes from 70 by 4
	// * 2.5 to 80, and focus from 0 by 10 * 2.5 to 25. Weave is not named and keeps its 60. The
	// rate given for health is ignored, so health stays at the 100 left by the hit.
	Pawn->RegenPools({{Stamina, 4.0}, {Focus, 10.0}, {Health, 50.0}}, 2.5);
	EXPECT_EQ(Pawn->GetPool(Stamina), 80.f);
	EXPECT_EQ(Pawn->GetPool(Focus), 25.f);
	EXPECT_EQ(Pawn->GetPool(Weave), 60.f);
	EXPECT_EQ(Pawn->GetHealth(), 100.f);
	Pawn->RegenPools({{Stamina, 100.0}}, 1.0);
	EXPECT_EQ(Pawn->GetPool(Stamina), 100.f);
	// A negative time must not drain a pool, so the call changes nothing.
	Pawn->RegenPools({{Focus, 10.0}}, -1.0);
	EXPECT_EQ(Pawn->GetPool(Focus), 25.f);
}

TEST(VandrelCharacter, TheSheetIsSortedAndAnInvulnerablePawnSaysSo)
{
	FOutputDeviceCapture Log;
	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	int32 Changes = 0;
	Pawn->OnStatsChanged.AddLambda([&] { ++Changes; });

	// Damage before any sheet: nothing happens, and it is said once.
	EXPECT_EQ(Zone.Hit(12.f), 0.f);
	EXPECT_EQ(Zone.Hit(12.f), 0.f);
	// Two hits came in and the warning was given once, so a pawn without a sheet does not flood
	// the log while it is being struck.
	EXPECT_EQ(
	    Log.CountLine(VandrelLine(
	        TEXT("Warning"), Named(Pawn, TEXT(": took 12.0 damage with NO health pool, so nothing happened. "
	                                          "This pawn has no character sheet -- it is invulnerable, not "
	                                          "healthy")))),
	    1);

	// A sheet without health sizes the other pools and no health pool.
	Pawn->SetStats({{FName(TEXT("weave")), 60.f},
	                {FName(TEXT("Agility")), 7.f},
	                {FName(TEXT("stamina")), 100.f},
	                {FName(TEXT("crit")), 0.05f}});
	EXPECT_EQ(Changes, 1);
	// Sorted by the text of the names, not in the order the sheet listed them. The error line
	// below prints the names in this same order.
	const TArray<FName> Expected = {FName(TEXT("Agility")), FName(TEXT("crit")), FName(TEXT("stamina")),
	                                FName(TEXT("weave"))};
	EXPECT_EQ(Pawn->GetStatNames(), Expected);
	EXPECT_FLOAT_EQ(Pawn->GetStat(FName(TEXT("agility"))), 7.f);
	// A stat the sheet does not carry reads as 0, so a caller cannot tell a missing stat from one
	// that is 0 by GetStat alone.
	EXPECT_EQ(Pawn->GetStat(FName(TEXT("strength"))), 0.f);
	EXPECT_EQ(Pawn->GetMaxHealth(), 0.f);
	EXPECT_EQ(Pawn->GetPool(Stamina), 100.f);
	EXPECT_EQ(Pawn->GetPoolMaximum(Focus), 0.f);
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT("Error"),
	    Named(Pawn, TEXT(": a stat block of 4 stat(s) sizes NO health pool. This build reads `health` "
	                     "and the sheet carried [Agility, crit, stamina, weave]. The pawn cannot be "
	                     "hurt and cannot die, which reads exactly like a healthy one")))));
	EXPECT_FALSE(Pawn->IsDead());
	// Health is 0 of 0 here, and the pawn still moves like a living one. The error line above is
	// what tells such a pawn apart.
	EXPECT_TRUE(Pawn->CanJump());
}

TEST(VandrelCharacter, WithoutAuthorityNothingChangesAndTheStatsArriveByReplication)
{
	FOutputDeviceCapture Log;
	FPawnWorld Zone;
	AVandrelCharacter* Pawn = Zone.Pawn;
	Zone.Sheet(100.f);
	// The sheet is given while the pawn still has authority, and only then is the role lowered.
	// The pawn thus has full pools that a wrongly accepted call would visibly change.
	Pawn->SetRole(ROLE_SimulatedProxy);

	Pawn->SetStats({{Health, 500.f}});
	EXPECT_TRUE(
	    Log.HasLine(VandrelLine(TEXT("Warning"), TEXT("SetStats called without authority; ignored"))));
	EXPECT_EQ(Pawn->GetMaxHealth(), 100.f);
	EXPECT_EQ(Zone.Hit(30.f), 0.f);
	EXPECT_EQ(Pawn->GetHealth(), 100.f);
	// If it were carried out, a revive at 0.1 would set health to 10 of 100, so the unchanged 100
	// shows that it was ignored.
	Pawn->Revive(0.1);
	EXPECT_EQ(Pawn->GetHealth(), 100.f);
	EXPECT_FALSE(Pawn->SpendPool(Stamina, 10));
	Pawn->RegenPools({{Stamina, 1.0}}, 1.0);
	Pawn->AddModifier({FName(TEXT("damage_taken_scale")), 0.5f, FPlatformTime::Seconds() + 9.0, NAME_None});
	EXPECT_TRUE(Pawn->GetModifiers().Entries.IsEmpty());
	EXPECT_EQ(Pawn->GetActionCue()->GetCuesSent(), 0);

	// What the replication notification rebuilds on a client.
	int32 Changes = 0;
	Pawn->OnStatsChanged.AddLambda([&] { ++Changes; });
	// Stands in for a stat block arriving from the server. Listeners are told through the same
	// OnStatsChanged as on the server, so a client's display needs just that one delegate.
	Notify(Pawn, TEXT("OnRep_Stats"));
	EXPECT_EQ(Changes, 1);
	EXPECT_EQ(Pawn->GetStat(Health), 100.f);
	// The replicated properties are the stats and the eight pool values.
	for (const TCHAR* Name :
	     {TEXT("Stats"), TEXT("Health"), TEXT("MaxHealth"), TEXT("Stamina"), TEXT("MaxStamina"),
	      TEXT("Focus"), TEXT("MaxFocus"), TEXT("Weave"), TEXT("MaxWeave")})
	{
		const FProperty* Property = Pawn->GetClass()->FindPropertyByName(FName(Name));
		ASSERT_NE(Property, nullptr);
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_Net)) << FString(Name).ToUtf8();
		// Only the stats call a handler when they arrive. The pool values replicate without one,
		// so a client has to read them when it needs them and cannot wait for OnStatsChanged after
		// a hit.
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_RepNotify), FString(Name) == TEXT("Stats"));
	}
}
