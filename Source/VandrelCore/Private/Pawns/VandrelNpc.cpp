/*
 * Stands a motionless, replicated person in the world and dresses it from a content row. The
 * server copies the row in through InitialiseFromContent; the identity and look then replicate,
 * and each client builds the body itself in DressFromIdentity. Dressing starts from BeginPlay and
 * again from either notify, and it finishes in LogLookApplied, which deals with the placeholder
 * cube. A dedicated server never dresses anyone.
 */
#include "VandrelNpc.h"

#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "UObject/ClassBuilder.h"
#include "UObject/ConstructorHelpers.h"
#include "VandrelBody.h"
#include "VandrelBodyComponent.h"
#include "VandrelLog.h"
#include "VandrelLookDocument.h"
#include "VandrelPawnMovement.h"

// NpcId, PeopleId and Look carry notifies because they bear on dressing or its log. DisplayName
// and Marker change no part of the body, so they replicate without one.
IMPLEMENT_VANDREL_CLASS(AVandrelNpc, VandrelCore)
{
	Class.ConfigFile(TEXT("Game"))
	    .Replicated(TEXT("NpcId"), &AVandrelNpc::NpcId, COND_None, TEXT("OnRep_Identity"))
	    .Replicated(TEXT("DisplayName"), &AVandrelNpc::DisplayName)
	    .Replicated(TEXT("PeopleId"), &AVandrelNpc::PeopleId, COND_None, TEXT("OnRep_Identity"))
	    .Replicated(TEXT("Marker"), &AVandrelNpc::Marker)
	    .Property(TEXT("VisibleBody"), &AVandrelNpc::VisibleBody, CPF_None)
	    .Property(TEXT("Body"), &AVandrelNpc::Body, CPF_None)
	    .Replicated(TEXT("Look"), &AVandrelNpc::Look, COND_None, TEXT("OnRep_Look"))
	    .Function(TEXT("GetDisplayName"), &AVandrelNpc::GetDisplayName)
	    .Function(TEXT("GetMarker"), &AVandrelNpc::GetMarker)
	    .Function(TEXT("GetNpcId"), &AVandrelNpc::GetNpcId)
	    .Function(TEXT("GetPeopleId"), &AVandrelNpc::GetPeopleId)
	    .Function(TEXT("OnRep_Identity"), &AVandrelNpc::OnRep_Identity)
	    .Function(TEXT("OnRep_Look"), &AVandrelNpc::OnRep_Look);
}

FVandrelNpcPlayEvent AVandrelNpc::OnNpcBeginPlay;
FVandrelNpcPlayEvent AVandrelNpc::OnNpcEndPlay;

AVandrelNpc::AVandrelNpc()
{
	PrimaryActorTick.bCanEverTick = false;
	GetCapsuleComponent()->InitCapsuleSize(42.f, 96.f);
	VandrelPawnMovement::IgnoreControllerRotation(*this);

	UCharacterMovementComponent* Movement = GetCharacterMovement();
	// A person never walks, so movement mode, controllerless physics and the component's tick are
	// all off, and a standing crowd costs no movement updates.
	Movement->SetMovementMode(MOVE_None);
	Movement->bRunPhysicsWithNoController = false;
	Movement->SetComponentTickEnabled(false);

	if (USkeletalMeshComponent* Mesh = GetMesh())
	{
		// Drops the mesh origin to the capsule's bottom, 96 below its centre, and turns the mesh's
		// +Y to face forward.
		Mesh->SetRelativeLocation(FVector(0.0, 0.0, -96.0));
		Mesh->SetRelativeRotation(FRotator(0.0, -90.0, 0.0));
		Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		Mesh->SetGenerateOverlapEvents(false);
	}

	VisibleBody = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("VisibleBody"));
	VisibleBody->SetupAttachment(GetRootComponent());
	// Makes the 100-unit engine cube fill the capsule: 0.84 gives 84, twice the radius of 42, and
	// 1.92 gives 192, twice the half-height of 96.
	VisibleBody->SetRelativeScale3D(FVector(0.84, 0.84, 1.92));
	VisibleBody->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	VisibleBody->SetGenerateOverlapEvents(false);
	VisibleBody->SetComponentTickEnabled(false);
	static ConstructorHelpers::FObjectFinder<UStaticMesh> Cube(TEXT("/Engine/BasicShapes/Cube.Cube"),
	                                                           LOAD_NoWarn);
	if (Cube.Succeeded())
	{
		VisibleBody->SetStaticMesh(Cube.Object);
	}
	else
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("/Engine/BasicShapes/Cube.Cube did not load: a person with no people's body will be "
		            "invisible, "
		            "which looks like a networking fault and is not"));
	}

	Body = CreateDefaultSubobject<UVandrelBodyComponent>(TEXT("Body"));

	bReplicates = true;
	SetReplicateMovement(false);
	// At most one update is considered each second, which is enough for an actor that does not
	// move.
	SetNetUpdateFrequency(1.0f);
	// A person stands where the zone put it and changes only with its row.
	NetDormancy = DORM_Initial;
}

AVandrelNpc::~AVandrelNpc() = default;

// Needs authority and a row with an id. Both checks come before the first write, so a refused row
// leaves the person unchanged.
bool AVandrelNpc::InitialiseFromContent(const FVandrelNpcDefinition& Row)
{
	if (!HasAuthority())
	{
		UE_LOG(LogVandrel, Warning, TEXT("%s: InitialiseFromContent called without authority; ignored"),
		       *GetName());
		return false;
	}
	if (Row.Id.IsNone())
	{
		return false;
	}
	NpcId = Row.Id;
	DisplayName = Row.DisplayName;
	PeopleId = Row.PeopleId;
	Marker = Row.Marker;
	Look = Row.Appearance;
	// The actor starts dormant, so without this flush the fields just written would not be sent to
	// clients.
	FlushNetDormancy();
	return true;
}

// Can run repeatedly as identity and look arrive. Until PeopleId is known it leaves the fallback
// cube standing.
void AVandrelNpc::DressFromIdentity()
{
	if (GetNetMode() == NM_DedicatedServer)
	{
		return;
	}
	if (PeopleId.IsNone())
	{
		UE_LOG(LogVandrel, Warning,
		       TEXT("%s: person '%s' carries no people, so the fallback body stands; npcs.people_id is NULL "
		            "or the "
		            "row has not replicated yet"),
		       *GetName(), *NpcId.ToString());
		return;
	}
	if (Body == nullptr)
	{
		return;
	}
	// Passes LogLookApplied along as the callback, so what follows a worn look belongs there and
	// not after this call.
	Body->DressPawn(this, GetMesh(), &AVandrelNpc::LogLookApplied, Look, PeopleId);
}

void AVandrelNpc::OnRep_Identity()
{
	// The first replicated values arrive before BeginPlay, which dresses the person itself. Acting
	// only afterwards avoids dressing once for each notify during spawn.
	if (HasActorBegunPlay())
	{
		DressFromIdentity();
	}
}

void AVandrelNpc::OnRep_Look()
{
	if (HasActorBegunPlay())
	{
		DressFromIdentity();
	}
}

// Does more than log: the placeholder is handled first, ahead of the early return, so that step
// does not depend on the log level.
void AVandrelNpc::LogLookApplied(UVandrelBodyComponent* BodyComponent)
{
	const USkeletalMeshComponent* Mesh = GetMesh();
	VandrelBody::HidePlaceholderOnceWorn(Mesh, VisibleBody);
	LogWornBody();
	if (BodyComponent == nullptr || GetNetMode() == NM_DedicatedServer || !UE_LOG_ACTIVE(LogVandrel, Log))
	{
		return;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s"),
	       *VandrelLook::AppliedLine(TEXT("person"), NpcId.IsNone() ? FString() : NpcId.ToString(),
	                                 TEXT("remote"), Look.Revision, BodyComponent->GetCurrentPlan().PlanHash,
	                                 VandrelBody::FingerprintOf(BodyComponent->ReadFingerprint())));
}

void AVandrelNpc::LogWornBody()
{
	// Checked up front so that the strings are not built when the line would be dropped.
	if (!UE_LOG_ACTIVE(LogVandrel, Log))
	{
		return;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: person '%s' (%s, people '%s', marker '%s') wears %s"), *GetName(),
	       *NpcId.ToString(), *DisplayName, *PeopleId.ToString(), *Marker.ToString(),
	       *VandrelBody::WornWords(this));
}

void AVandrelNpc::BeginPlay()
{
	Super::BeginPlay();
	if (GetNetMode() != NM_DedicatedServer)
	{
		DressFromIdentity();
		OnNpcBeginPlay.Broadcast(this);
	}
	// Runs on a dedicated server too, where it reports whichever body the constructor left.
	LogWornBody();
}

void AVandrelNpc::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (GetNetMode() != NM_DedicatedServer)
	{
		OnNpcEndPlay.Broadcast(this);
	}
	Super::EndPlay(EndPlayReason);
}

namespace VandrelBody
{
// Names the skeletal mesh first, since it takes the cube's place once worn. The cube counts if it
// has a mesh, even while hidden.
FString WornWords(const AVandrelNpc* Person)
{
	if (Person == nullptr)
	{
		return TEXT("NOTHING");
	}
	const USkeletalMeshComponent* Mesh = Person->GetMesh();
	if (Mesh != nullptr && Mesh->GetSkeletalMeshAsset() != nullptr)
	{
		return Mesh->GetSkeletalMeshAsset()->GetPathName();
	}
	const UStaticMeshComponent* Cube = Person->GetVisibleBody();
	if (Cube != nullptr && Cube->GetStaticMesh() != nullptr)
	{
		return TEXT("the fallback cube");
	}
	return TEXT("NOTHING");
}
} // namespace VandrelBody
