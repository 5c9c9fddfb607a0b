// The person pawn: it stands still, takes its identity from its content row on
// the zone alone, dresses from a catalogue where bodies are drawn, and says
// what it wears.

#include "VandrelNpc.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimSingleNodeInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelBody.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyComponent.h"
#include "VandrelBodyTestTypes.h"
#include "VandrelCharacter.h"
#include "VandrelTestDriver.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Supplies the content row that FPersonWorld hands to a deferred person; the tests then compare
// the person's getters, log lines and worn body with these same values. A null people becomes
// NAME_None, the case in which no body can be looked up. Revision 2 appears again in the expected
// "look applied" line, so the two must change together.
FVandrelNpcDefinition AnnaRow(const TCHAR* People = TEXT("reedfolk"))
{
	FVandrelNpcDefinition Row;
	Row.Id = FName(TEXT("smith_anna"));
	Row.DisplayName = TEXT("Anna the Smith");
	Row.PeopleId = People != nullptr ? FName(People) : NAME_None;
	Row.Marker = FName(TEXT("vendor"));
	Row.Appearance.SetText(TEXT("base_body"), TEXT("feminine"));
	Row.Appearance.Revision = 2;
	Row.Appearance.ContentVersion = 91;
	return Row;
}

// A person spawned and identified before its begin play, as the zone does it,
// with a fixed catalogue that maps reedfolk to the rigged body.
struct FPersonWorld
{
	// Catalogue and identity are both in place while the spawn is still open, because begin play
	// is when the body gets dressed. The result is kept in bInitialised since a constructor can
	// neither return it nor use the fatal ASSERT macros.
	explicit FPersonWorld(ENetMode Mode = NM_Standalone, const TCHAR* People = TEXT("reedfolk"))
	{
		World = Driver.CreateWorld(Mode);
		Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
		Catalogue->SetBody(FName(TEXT("reedfolk")), FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
		FActorSpawnParameters Deferred;
		// Holds the actor back until FinishSpawning, so a test can look at the state between
		// identity and begin play.
		Deferred.bDeferConstruction = true;
		Person = World->SpawnActor<AVandrelNpc>(Deferred);
		Person->GetBody()->SetCatalogueOverride(Catalogue);
		bInitialised = Person->InitialiseFromContent(AnnaRow(People));
	}
	// Call it once per person, after any check that needs the undressed state.
	void Begin() { Person->FinishSpawning(FTransform()); }

	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	UVandrelFixedBodyCatalogue* Catalogue = nullptr;
	AVandrelNpc* Person = nullptr;
	bool bInitialised = false;
};

// Calls a parameterless function through reflection, which lets a test fire an OnRep handler
// without any replication. A failed ASSERT_NE leaves only this helper; the calling test records
// the failure and runs on.
void Notify(UObject* Object, const TCHAR* Name)
{
	const UFunction* Function = Object->GetClass()->FindFunctionByName(FName(Name));
	ASSERT_NE(Function, nullptr);
	EXPECT_TRUE(Function->TryInvoke(Object));
}

// Any static mesh component of the actor that is both visible and carries a mesh.
bool ShowsAStaticMesh(const AActor* Actor)
{
	for (UActorComponent* Component : Actor->GetComponents())
	{
		const UStaticMeshComponent* Static = Cast<UStaticMeshComponent>(Component);
		// A component that stays on the actor but is hidden, or has lost its mesh, counts as not
		// shown. The check therefore holds whichever way the cube is put aside.
		if (Static != nullptr && Static->GetStaticMesh() != nullptr && !Static->bHiddenInGame)
		{
			return true;
		}
	}
	return false;
}
} // namespace

// Spawned without a content row, so the values checked here come from the class itself.
TEST(VandrelNpc, StandsStillWithACubeAndReplicatesItsIdentity)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	AVandrelNpc* Person = World->SpawnActor<AVandrelNpc>();
	EXPECT_FALSE(Person->PrimaryActorTick.bCanEverTick);
	EXPECT_FLOAT_EQ(Person->GetCapsuleComponent()->GetUnscaledCapsuleRadius(), 42.f);
	EXPECT_FLOAT_EQ(Person->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 96.f);
	EXPECT_FALSE(Person->bUseControllerRotationYaw);
	const UCharacterMovementComponent* Movement = Person->GetCharacterMovement();
	// Three settings together keep the person still: no movement mode, no physics in the absence
	// of a controller, and no component tick.
	EXPECT_EQ(Movement->MovementMode, MOVE_None);
	EXPECT_FALSE(Movement->bRunPhysicsWithNoController);
	EXPECT_FALSE(Movement->IsComponentTickEnabled());
	// The mesh drops by the capsule's half height of 96, so feet at the mesh origin meet the
	// capsule's base. The yaw of -90 turns a mesh modelled along +Y to face the actor's forward
	// axis, +X.
	EXPECT_EQ(Person->GetMesh()->GetRelativeLocation(), FVector(0.0, 0.0, -96.0));
	EXPECT_EQ(Person->GetMesh()->GetRelativeRotation(), FRotator(0.0, -90.0, 0.0));
	EXPECT_EQ(Person->GetMesh()->GetSkeletalMeshAsset(), nullptr);

	const UStaticMeshComponent* Cube = Person->GetVisibleBody();
	ASSERT_NE(Cube, nullptr);
	EXPECT_EQ(Cube->GetName(), TEXT("VisibleBody"));
	ASSERT_NE(Cube->GetStaticMesh(), nullptr);
	EXPECT_EQ(Cube->GetStaticMesh()->GetPathName(), TEXT("/Engine/BasicShapes/Cube.Cube"));
	// The engine cube is 100 units on a side, so its scale follows from the capsule: 2 x 42 / 100
	// = 0.84 across and 2 x 96 / 100 = 1.92 high. Resizing one means resizing the other.
	EXPECT_EQ(Cube->GetRelativeScale3D(), FVector(0.84, 0.84, 1.92));
	EXPECT_EQ(Cube->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_EQ(Person->GetBody()->GetName(), TEXT("Body"));

	EXPECT_TRUE(Person->GetIsReplicated());
	EXPECT_FALSE(Person->IsReplicatingMovement());
	EXPECT_FLOAT_EQ(Person->GetNetUpdateFrequency(), 1.f);
	// DisplayName and Marker have no handler, so a change to either of them alone triggers nothing
	// on a client.
	struct FReplicatedRow
	{
		const TCHAR* Name;
		bool bNotify;
	};
	for (const FReplicatedRow& Row :
	     {FReplicatedRow{TEXT("NpcId"), true}, FReplicatedRow{TEXT("DisplayName"), false},
	      FReplicatedRow{TEXT("PeopleId"), true}, FReplicatedRow{TEXT("Marker"), false},
	      FReplicatedRow{TEXT("Look"), true}})
	{
		const FProperty* Property = Person->GetClass()->FindPropertyByName(FName(Row.Name));
		ASSERT_NE(Property, nullptr) << FString(Row.Name).ToUtf8();
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_Net));
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_RepNotify), Row.bNotify) << FString(Row.Name).ToUtf8();
	}
}

// The two rows that must be refused carry mirefolk, so a people that still reads reedfolk proves
// nothing was written.
TEST(VandrelNpc, OnlyTheZoneTakesTheIdentityOfARow)
{
	FOutputDeviceCapture Log;
	FPersonWorld Zone;
	EXPECT_TRUE(Zone.bInitialised);
	AVandrelNpc* Person = Zone.Person;
	EXPECT_EQ(Person->GetNpcId(), FName(TEXT("smith_anna")));
	EXPECT_EQ(Person->GetDisplayName(), TEXT("Anna the Smith"));
	EXPECT_EQ(Person->GetPeopleId(), FName(TEXT("reedfolk")));
	EXPECT_EQ(Person->GetMarker(), FName(TEXT("vendor")));
	EXPECT_EQ(Person->GetLook(), AnnaRow().Appearance);
	// Identified, not dressed: that waits for begin play.
	EXPECT_FALSE(Person->GetBody()->HasLook());

	// A row without an id changes nothing and says nothing.
	FVandrelNpcDefinition Nameless = AnnaRow(TEXT("mirefolk"));
	Nameless.Id = NAME_None;
	// Cleared so that the count of 0 speaks for the refused call alone.
	Log.Clear();
	EXPECT_FALSE(Person->InitialiseFromContent(Nameless));
	EXPECT_EQ(Person->GetPeopleId(), FName(TEXT("reedfolk")));
	EXPECT_EQ(Log.Num(), 0);

	// A client's copy refuses, with the warning.
	Person->SetRole(ROLE_SimulatedProxy);
	// This row has a valid id, which leaves the role as the only ground for refusing it.
	EXPECT_FALSE(Person->InitialiseFromContent(AnnaRow(TEXT("mirefolk"))));
	EXPECT_EQ(Person->GetPeopleId(), FName(TEXT("reedfolk")));
	EXPECT_TRUE(Log.HasLine(
	    VandrelLine(TEXT("Warning"),
	                Person->GetName() + TEXT(": InitialiseFromContent called without authority; ignored"))));
}

TEST(VandrelNpc, DressesInItsPeoplesBodyAndSaysWhatItWears)
{
	// Installed before begin play so that the dressing reaches the test assembler, whose static
	// Calls list is counted below.
	FInstalledTestAssembler Assembler;
	FOutputDeviceCapture Log;
	FPersonWorld Zone;
	AVandrelNpc* Person = Zone.Person;
	int32 Began = 0;
	// The delegate is static and hears other people too, hence the comparison with Person. The
	// lambda refers to locals, so it is removed once Begin has returned.
	const FDelegateHandle Handle =
	    AVandrelNpc::OnNpcBeginPlay.AddLambda([&](AVandrelNpc* Which) { Began += Which == Person ? 1 : 0; });
	// An update of the identity before begin play dresses nothing.
	Notify(Person, TEXT("OnRep_Identity"));
	Notify(Person, TEXT("OnRep_Look"));
	EXPECT_TRUE(UVandrelTestBodyAssembler::Calls.empty());

	Zone.Begin();
	AVandrelNpc::OnNpcBeginPlay.Remove(Handle);
	EXPECT_EQ(Began, 1);
	// Dressed once, in the people's own body, at begin play.
	EXPECT_EQ(UVandrelTestBodyAssembler::Calls.size(), 1u);
	UVandrelBodyComponent* Body = Person->GetBody();
	EXPECT_EQ(Body->GetBodySource(), EVandrelBodySource::OwnBody);
	EXPECT_EQ(Body->GetLeader(), Person->GetMesh());
	EXPECT_TRUE(Person->GetMesh()->IsRegistered());
	EXPECT_EQ(VandrelBody::WornWords(Person), AVandrelCharacter::SkeletalBodyPath);
	EXPECT_FALSE(ShowsAStaticMesh(Person));
	// Null unless the mesh plays a single animation asset, so the assert proves that mode as well
	// as guarding the reads after it.
	const UAnimSingleNodeInstance* Player = Person->GetMesh()->GetSingleNodeInstance();
	ASSERT_NE(Player, nullptr);
	ASSERT_NE(Player->GetAnimationAsset(), nullptr);
	EXPECT_EQ(Player->GetAnimationAsset()->GetPathName(),
	          VandrelBody::DefaultIdlePath(Person->GetMesh()->GetSkeletalMeshAsset()));
	EXPECT_TRUE(Player->IsPlaying());
	EXPECT_TRUE(Player->IsLooping());

	// The log line carries only the first 16 characters of the plan hash.
	const FString Plan = Body->GetCurrentPlan().PlanHash.Left(16);
	const FString Fingerprint = VandrelBody::FingerprintOf(Body->ReadFingerprint());
	EXPECT_EQ(
	    Log.CountLine(VandrelLine(
	        TEXT(""), FString::Printf(TEXT("look applied: person smith_anna as remote, revision 2, plan %s, "
	                                       "fingerprint %s"),
	                                  *Plan, *Fingerprint))),
	    1);
	const FString Wears = FString::Printf(
	    TEXT("%s: person 'smith_anna' (Anna the Smith, people 'reedfolk', marker 'vendor') wears %s"),
	    *Person->GetName(), AVandrelCharacter::SkeletalBodyPath);
	// Once when the body is worn and once at the end of begin play.
	EXPECT_EQ(Log.CountLine(VandrelLine(TEXT(""), Wears)), 2);

	// Updates after begin play dress again (the same plan is not worn twice),
	// and the handler stays bound once.
	Notify(Person, TEXT("OnRep_Identity"));
	Notify(Person, TEXT("OnRep_Look"));
	EXPECT_EQ(UVandrelTestBodyAssembler::Calls.size(), 1u);
	Log.Clear();
	// Broadcasting by hand counts the bindings: a handler bound twice would log two lines.
	Body->OnLookApplied.Broadcast(Body);
	EXPECT_EQ(Log.CountContaining(TEXT("look applied: person smith_anna")), 1);
}

// The catalogue is still set here; the missing people is the only difference from the dressed
// case.
TEST(VandrelNpc, WithoutAPeopleTheCubeStandsAndItWarns)
{
	FInstalledTestAssembler Assembler;
	FOutputDeviceCapture Log;
	FPersonWorld Zone(NM_Standalone, nullptr);
	Zone.Begin();
	AVandrelNpc* Person = Zone.Person;
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT("Warning"),
	    Person->GetName() + TEXT(": person 'smith_anna' carries no people, so the fallback body "
	                             "stands; npcs.people_id is NULL or the row has not replicated yet"))));
	EXPECT_EQ(VandrelBody::WornWords(Person), TEXT("the fallback cube"));
	EXPECT_TRUE(ShowsAStaticMesh(Person));
	EXPECT_TRUE(UVandrelTestBodyAssembler::Calls.empty());
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT(""),
	    Person->GetName() + TEXT(": person 'smith_anna' (Anna the Smith, people 'None', marker 'vendor') "
	                             "wears the fallback cube"))));
	EXPECT_EQ(VandrelBody::WornWords(nullptr), TEXT("NOTHING"));
}

// One counter serves both delegates, so the final 2 is the client's one start and one end, with
// nothing added by the server.
TEST(VandrelNpc, ADedicatedServerDressesNobodyAndAnnouncesNobody)
{
	FInstalledTestAssembler Assembler;
	int32 Announced = 0;
	const FDelegateHandle Began = AVandrelNpc::OnNpcBeginPlay.AddLambda([&](AVandrelNpc*) { ++Announced; });
	const FDelegateHandle Ended = AVandrelNpc::OnNpcEndPlay.AddLambda([&](AVandrelNpc*) { ++Announced; });
	{
		FPersonWorld Zone(NM_DedicatedServer);
		Zone.Begin();
		EXPECT_FALSE(Zone.Person->GetBody()->HasLook());
		// The words name the cube here as well, so they do not tell a server's person from one
		// without a people.
		EXPECT_EQ(VandrelBody::WornWords(Zone.Person), TEXT("the fallback cube"));
		Zone.Person->Destroy();
	}
	EXPECT_EQ(Announced, 0);
	EXPECT_TRUE(UVandrelTestBodyAssembler::Calls.empty());
	{
		// Off a dedicated server a person announces its start and its end.
		FPersonWorld Client(NM_Client);
		Client.Begin();
		Client.Person->Destroy();
	}
	EXPECT_EQ(Announced, 2);
	// Left bound, these lambdas would write to a local that no longer exists when a later test
	// spawns a person.
	AVandrelNpc::OnNpcBeginPlay.Remove(Began);
	AVandrelNpc::OnNpcEndPlay.Remove(Ended);
}
