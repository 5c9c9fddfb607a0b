/*
 * The player's pawn: its body, camera, input actions and replicated pools. The constructor gives
 * it a fallback body, a skeletal mesh or else a cube, before any player state is known. BeginPlay,
 * OnRep_PlayerState, PossessedBy and RefreshLook all lead to DressFromPlayerState, which hands the
 * look to the body component once the state names a people; LogLookApplied is the callback that
 * brings the pawn's own records up to date. Each tick UpdateLocomotion picks a clip by ground
 * speed, and goes idle when the body has none to play.
 */
#include "VandrelCharacter.h"

#include "Animation/AnimSequence.h"
#include "Animation/AnimSingleNodeInstance.h"
#include "Animation/Skeleton.h"
#include "Camera/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/TickIdle.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/SpringArmComponent.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "Internationalization/Text.h"
#include "TimerManager.h"
#include "UObject/ClassBuilder.h"
#include "UObject/ConstructorHelpers.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelActionCueComponent.h"
#include "VandrelBody.h"
#include "VandrelBodyComponent.h"
#include "VandrelLog.h"
#include "VandrelLookDocument.h"
#include "VandrelPawnMovement.h"
#include "VandrelPlayerState.h"

#include <iterator>

IMPLEMENT_VANDREL_CLASS(AVandrelCharacter, VandrelCore)
{
	// Reflection by name: Stats is replicated with a notify, and its name must match the
	// OnRep_Stats function registered below. The current and maximum pools replicate as separate
	// values without a notify.
	Class.ConfigFile(TEXT("Game"))
	    .Property(TEXT("CameraBoom"), &AVandrelCharacter::CameraBoom, CPF_None)
	    .Property(TEXT("FollowCamera"), &AVandrelCharacter::FollowCamera, CPF_None)
	    .Property(TEXT("VisibleBody"), &AVandrelCharacter::VisibleBody, CPF_None)
	    .Property(TEXT("Body"), &AVandrelCharacter::Body, CPF_None)
	    .Property(TEXT("PlayingLocomotion"), &AVandrelCharacter::PlayingLocomotion, CPF_Transient)
	    .Property(TEXT("DefaultMappingContext"), &AVandrelCharacter::DefaultMappingContext, CPF_None)
	    .Property(TEXT("MoveAction"), &AVandrelCharacter::MoveAction, CPF_None)
	    .Property(TEXT("LookAction"), &AVandrelCharacter::LookAction, CPF_None)
	    .Property(TEXT("JumpAction"), &AVandrelCharacter::JumpAction, CPF_None)
	    .Property(TEXT("CraftingAction"), &AVandrelCharacter::CraftingAction, CPF_None)
	    .Property(TEXT("AttackAction"), &AVandrelCharacter::AttackAction, CPF_None)
	    .Property(TEXT("BagAction"), &AVandrelCharacter::BagAction, CPF_None)
	    .Property(TEXT("CharacterAction"), &AVandrelCharacter::CharacterAction, CPF_None)
	    .Property(TEXT("TurnCameraAction"), &AVandrelCharacter::TurnCameraAction, CPF_None)
	    .Property(TEXT("SlotActions"), &AVandrelCharacter::SlotActions, CPF_None)
	    .Property(TEXT("ActionCue"), &AVandrelCharacter::ActionCue, CPF_None)
	    .Replicated(TEXT("Stats"), &AVandrelCharacter::Stats, COND_None, TEXT("OnRep_Stats"))
	    .Replicated(TEXT("Health"), &AVandrelCharacter::Health)
	    .Replicated(TEXT("MaxHealth"), &AVandrelCharacter::MaxHealth)
	    .Replicated(TEXT("Stamina"), &AVandrelCharacter::Stamina)
	    .Replicated(TEXT("MaxStamina"), &AVandrelCharacter::MaxStamina)
	    .Replicated(TEXT("Focus"), &AVandrelCharacter::Focus)
	    .Replicated(TEXT("MaxFocus"), &AVandrelCharacter::MaxFocus)
	    .Replicated(TEXT("Weave"), &AVandrelCharacter::Weave)
	    .Replicated(TEXT("MaxWeave"), &AVandrelCharacter::MaxWeave)
	    .Function(TEXT("OnRep_Stats"), &AVandrelCharacter::OnRep_Stats)
	    .Function(TEXT("GetHealth"), &AVandrelCharacter::GetHealth)
	    .Function(TEXT("GetHealthFraction"), &AVandrelCharacter::GetHealthFraction)
	    .Function(TEXT("GetMaxHealth"), &AVandrelCharacter::GetMaxHealth)
	    .Function(TEXT("GetPool"), &AVandrelCharacter::GetPool)
	    .Function(TEXT("GetPoolMaximum"), &AVandrelCharacter::GetPoolMaximum)
	    .Function(TEXT("GetStat"), &AVandrelCharacter::GetStat)
	    .Function(TEXT("IsDead"), &AVandrelCharacter::IsDead);
}

const TCHAR* const AVandrelCharacter::SkeletalBodyPath =
    TEXT("/Game/Characters/Rigged/Reedfolk/savfolk_rigged.savfolk_rigged");
const TCHAR* const AVandrelCharacter::PlaceholderBodyPath = TEXT("/Engine/BasicShapes/Cube.Cube");

namespace
{
// The locomotion clips by the ground speed from which each plays, fastest first.
struct FLocomotionRow
{
	const TCHAR* Clip;
	float ThresholdCmPerSecond;
};
// Keep the thresholds falling and the last one at 0: the search takes the first row that fits, so
// a slower row placed higher would hide the faster ones.
constexpr FLocomotionRow LocomotionRows[] = {
    {TEXT("VN_MF_Unarmed_Jog_Fwd"), 340.f},
    {TEXT("VN_MF_Unarmed_Walk_Fwd"), 10.f},
    {TEXT("VN_MM_Idle"), 0.f},
};

const TCHAR* ChooseLocomotionClip(float Speed)
{
	for (const FLocomotionRow& Row : LocomotionRows)
	{
		// At 200 cm/s the jog's 340 is too high and the walk's 10 fits; at 5 only the idle clip
		// does. The return after the loop covers a speed that matches no row, such as NaN.
		if (Row.ThresholdCmPerSecond <= Speed)
		{
			return Row.Clip;
		}
	}
	return LocomotionRows[std::size(LocomotionRows) - 1].Clip;
}

UAnimSequence* LoadLocomotionClip(const FString& PeopleFolder, const TCHAR* Clip)
{
	// An object path names the asset twice, as package and as object: folder Reedfolk and the idle
	// clip give /Game/Characters/Rigged/Anims/Reedfolk/VN_MM_Idle.VN_MM_Idle.
	const FString ClipPath =
	    FString::Printf(TEXT("/Game/Characters/Rigged/Anims/%s/%s.%s"), *PeopleFolder, Clip, Clip);
	// A missing clip is an expected case that UpdateLocomotion handles, so the loader is told to
	// keep quiet about it.
	return LoadObject<UAnimSequence>(nullptr, *ClipPath, nullptr, LOAD_NoWarn | LOAD_Quiet);
}

bool AnyLocomotionClipLoads(const FString& PeopleFolder)
{
	// Tells a body that lacks one pace from a body that lacks them all; UpdateLocomotion may go
	// idle only for the second. It stops at the first clip that loads.
	for (const FLocomotionRow& Row : LocomotionRows)
	{
		if (LoadLocomotionClip(PeopleFolder, Row.Clip) != nullptr)
		{
			return true;
		}
	}
	return false;
}

// What a skeletal mesh component plays as its single node, when that is a clip.
UAnimSequence* SingleNodeSequence(const USkeletalMeshComponent* Mesh)
{
	UAnimSingleNodeInstance* Instance = Mesh != nullptr ? Mesh->GetSingleNodeInstance() : nullptr;
	return Instance != nullptr ? Cast<UAnimSequence>(Instance->GetAnimationAsset()) : nullptr;
}

FString ObjectNameOrNone(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("None"));
}

UInputAction* MakeAction(AVandrelCharacter* Pawn, const FString& Name, EInputActionValueType ValueType,
                         const FString& Description)
{
	// Works only while the pawn is being constructed, as the engine allows default subobjects
	// nowhere else. The name must be unique within the pawn.
	UInputAction* Action = Pawn->CreateDefaultSubobject<UInputAction>(FName(*Name));
	Action->ValueType = ValueType;
	Action->ActionDescription = FText::FromString(Description);
	return Action;
}
} // namespace

AVandrelCharacter::AVandrelCharacter()
{
	// UpdateLocomotion runs from the tick; it turns the tick idle itself when there is nothing to
	// play.
	PrimaryActorTick.bCanEverTick = true;
	// The half height of 96 is repeated in the mesh offset and in the cube's scale; change the
	// three together.
	GetCapsuleComponent()->InitCapsuleSize(42.f, 96.f);
	VandrelPawnMovement::FaceWhereItWalks(*this);
	UCharacterMovementComponent* Movement = GetCharacterMovement();
	Movement->JumpZVelocity = 500.f;
	Movement->MaxWalkSpeed = 500.f;
	Movement->MinAnalogWalkSpeed = 20.f;
	Movement->BrakingDecelerationWalking = 2000.f;
	Movement->AirControl = 0.35f;

	CameraBoom = CreateDefaultSubobject<USpringArmComponent>(TEXT("CameraBoom"));
	CameraBoom->SetupAttachment(GetRootComponent());
	CameraBoom->TargetArmLength = 400.f;
	// The boom follows the control rotation and the camera merely rides on its end. Turning on the
	// camera's own flag as well would have both follow the controller.
	CameraBoom->bUsePawnControlRotation = true;

	FollowCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("FollowCamera"));
	FollowCamera->SetupAttachment(CameraBoom, USpringArmComponent::SocketName);
	FollowCamera->bUsePawnControlRotation = false;

	// Has to exist before ConfigureBody, which either clears and hides it or gives it the cube.
	VisibleBody = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("VisibleBody"));
	VisibleBody->SetupAttachment(GetRootComponent());
	ConfigureBody();

	MoveAction = MakeAction(this, TEXT("MoveAction"), EInputActionValueType::Axis2D, TEXT("Move"));
	LookAction = MakeAction(this, TEXT("LookAction"), EInputActionValueType::Axis2D, TEXT("Look around"));
	JumpAction = MakeAction(this, TEXT("JumpAction"), EInputActionValueType::Boolean, TEXT("Jump"));
	CraftingAction = MakeAction(this, TEXT("CraftingAction"), EInputActionValueType::Boolean,
	                            TEXT("Open the crafting panel"));
	AttackAction = MakeAction(this, TEXT("AttackAction"), EInputActionValueType::Boolean, TEXT("Attack"));
	BagAction = MakeAction(this, TEXT("BagAction"), EInputActionValueType::Boolean, TEXT("Open the bag"));
	CharacterAction = MakeAction(this, TEXT("CharacterAction"), EInputActionValueType::Boolean,
	                             TEXT("Open the character pane"));
	TurnCameraAction = MakeAction(this, TEXT("TurnCameraAction"), EInputActionValueType::Boolean,
	                              TEXT("Turn the camera (hold)"));
	SlotActions.Reserve(12);
	// Names count from 0 and descriptions from 1: SlotAction0 reads Ability 1 and SlotAction11
	// reads Ability 12.
	for (int32 Slot = 0; Slot < 12; ++Slot)
	{
		SlotActions.Add(MakeAction(this, FString::Printf(TEXT("SlotAction%d"), Slot),
		                           EInputActionValueType::Boolean,
		                           FString::Printf(TEXT("Ability %d"), Slot + 1)));
	}

	DefaultMappingContext = CreateDefaultSubobject<UInputMappingContext>(TEXT("DefaultMappingContext"));
	ActionCue = CreateDefaultSubobject<UVandrelActionCueComponent>(TEXT("ActionCue"));
	Body = CreateDefaultSubobject<UVandrelBodyComponent>(TEXT("Body"));

	// The pools, the action cues and the movement reach clients only if the actor itself
	// replicates.
	bReplicates = true;
	SetReplicateMovement(true);
}

AVandrelCharacter::~AVandrelCharacter() = default;

void AVandrelCharacter::ConfigureBody()
{
	if (USkeletalMeshComponent* Mesh = GetMesh())
	{
		// The capsule's origin is its middle, so the mesh goes down by the half height of 96 to
		// put its feet on the ground. The yaw of -90 turns a mesh modelled facing Y to the pawn's
		// forward X.
		Mesh->SetRelativeLocation(FVector(0.0, 0.0, -96.0));
		Mesh->SetRelativeRotation(FRotator(0.0, -90.0, 0.0));
		// The capsule does the colliding; a colliding mesh inside it would get in the way of
		// movement and traces.
		Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		Mesh->SetGenerateOverlapEvents(false);
	}
	// The cube is set up only when no skeletal mesh could be. Both steps use constructor-only
	// finders, so this cannot be called again on a living pawn.
	if (ConfigureSkeletalBody())
	{
		return;
	}
	UsePlaceholderBody();
}

bool AVandrelCharacter::ConfigureSkeletalBody()
{
	// One lookup per process; every pawn shares what it found.
	static ConstructorHelpers::FObjectFinder<USkeletalMesh> SkeletalBody(SkeletalBodyPath, LOAD_NoWarn);
	USkeletalMeshComponent* Mesh = GetMesh();
	if (Mesh == nullptr)
	{
		UE_LOG(
		    LogVandrel, Error,
		    TEXT("a skeletal body is configured (%s) and ACharacter::GetMesh() is null -- the mesh subobject "
		         "was suppressed by a subclass. The pawn will fall back to the placeholder"),
		    SkeletalBodyPath);
		return false;
	}
	if (!SkeletalBody.Succeeded())
	{
		UE_LOG(
		    LogVandrel, Error,
		    TEXT(
		        "%s did not load: falling back to the placeholder body. A missing character asset looks like "
		        "a networking fault from a screenshot and is not one"),
		    SkeletalBodyPath);
		return false;
	}
	// The pawn's construction-time body: the one place outside the body
	// assembler that puts a mesh on a component.
	Mesh->SetSkeletalMeshAsset(SkeletalBody.Object);
	// Nothing has been started on the new mesh, so no clip may be recorded as playing.
	PlayingLocomotion = nullptr;
	if (VisibleBody != nullptr)
	{
		// Clears and hides the cube so that it is not drawn through the skeletal body.
		VisibleBody->SetStaticMesh(nullptr);
		VisibleBody->SetHiddenInGame(true, true);
	}
	return true;
}

void AVandrelCharacter::UsePlaceholderBody()
{
	if (VisibleBody == nullptr)
	{
		return;
	}
	// The engine's cube is 100 units a side, so these factors give 84 x 84 x 192: the capsule's
	// width of 2 * 42 and height of 2 * 96.
	VisibleBody->SetRelativeScale3D(FVector(0.84, 0.84, 1.92));
	VisibleBody->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	VisibleBody->SetComponentTickEnabled(false);
	// A function static, so the lookup happens once and later pawns reuse its result.
	static ConstructorHelpers::FObjectFinder<UStaticMesh> Cube(PlaceholderBodyPath, LOAD_NoWarn);
	if (Cube.Succeeded())
	{
		VisibleBody->SetStaticMesh(Cube.Object);
		return;
	}
	UE_LOG(
	    LogVandrel, Error,
	    TEXT(
	        "/Engine/BasicShapes/Cube.Cube did not load: the player character will be invisible, which looks "
	        "like a networking fault and is not"));
}

void AVandrelCharacter::BeginPlay()
{
	Super::BeginPlay();
	UE_LOG(LogVandrel, Verbose, TEXT("character spawned, authority=%d"), HasAuthority() ? 1 : 0);
	// The player state may or may not have arrived by now. If not, this only logs, and
	// OnRep_PlayerState or PossessedBy dresses the pawn later.
	DressFromPlayerState();
	// Reports the body even when nothing was dressed, so a pawn left in its fallback still shows
	// up in the log.
	LogWornBody();
	// A dedicated server does not run this trace, which would otherwise repeat for every pawn in
	// the zone.
	if (GetNetMode() != NM_DedicatedServer)
	{
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().SetTimer(PositionLogTimer, this, &AVandrelCharacter::LogPosition, 0.25f,
			                                  true, 0.25f);
		}
	}
}

void AVandrelCharacter::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
}

void AVandrelCharacter::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UpdateLocomotion();
}

void AVandrelCharacter::OnRep_PlayerState()
{
	// The engine's notify makes the state name this pawn, so that a later
	// change of its people or look finds this pawn to dress.
	Super::OnRep_PlayerState();
	// The client's road to a dressed body, for a state that arrives after BeginPlay.
	DressFromPlayerState();
}

void AVandrelCharacter::PossessedBy(AController* NewController)
{
	Super::PossessedBy(NewController);
	// The road for the process with authority, where the state is set by possession and not by
	// replication. On a dedicated server the call returns at once.
	DressFromPlayerState();
}

void AVandrelCharacter::RefreshLook()
{
	DressFromPlayerState();
}

// May be called any number of times and in any order with the state's arrival: each missing piece
// ends it early and leaves the present body standing for a later call.
void AVandrelCharacter::DressFromPlayerState()
{
	if (GetNetMode() == NM_DedicatedServer)
	{
		UE_LOG(LogVandrel, Verbose,
		       TEXT("%s: dedicated server, so no body is looked up. This process draws nothing"), *GetName());
		return;
	}
	const AVandrelPlayerState* State = GetPlayerState<AVandrelPlayerState>();
	if (State == nullptr)
	{
		UE_LOG(LogVandrel, Verbose, TEXT("%s: no player state yet, so the people is unknown"), *GetName());
		return;
	}
	if (State->GetPeopleId().IsNone())
	{
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: no people on the player state, so the fallback body stands. An unticketed or editor "
		            "session produces this legitimately"),
		       *GetName());
		return;
	}
	if (Body == nullptr)
	{
		return;
	}
	// LogLookApplied goes along as the callback for the applied look; the pawn's record of its
	// clip and its tick are put right there, not here.
	Body->DressPawn(this, GetMesh(), &AVandrelCharacter::LogLookApplied, State->GetLook(),
	                State->GetPeopleId());
}

void AVandrelCharacter::LogLookApplied(UVandrelBodyComponent* BodyComponent)
{
	USkeletalMeshComponent* Mesh = GetMesh();
	// The order matters below: the placeholder is settled first, then the playing clip is read,
	// and only then is the worn body logged.
	VandrelBody::HidePlaceholderOnceWorn(Mesh, VisibleBody);
	// Read back from the mesh, because dressing may have changed what plays. Null when the mesh
	// has no single-node clip, and the next UpdateLocomotion then looks for one.
	PlayingLocomotion = SingleNodeSequence(Mesh);
	// Wakes a tick that UpdateLocomotion had put to rest for a body without clips; the new body
	// may have some.
	Vandrel::World::SetTickIdle(PrimaryActorTick, false);
	LogWornBody();
	if (BodyComponent == nullptr || GetNetMode() == NM_DedicatedServer)
	{
		return;
	}

	// Either test is enough. A client's own pawn has the autonomous role even before its
	// controller is known, while a listen server's own pawn has authority and is caught by the
	// second test.
	const bool bLocal = GetLocalRole() == ROLE_AutonomousProxy || IsLocallyControlled();
	const AVandrelPlayerState* State = GetPlayerState<AVandrelPlayerState>();
	const FString CharacterId = State != nullptr ? State->GetCharacterId() : FString();
	// Without a state the line is still written, with an empty character id and revision 0.
	const int32 Revision = State != nullptr ? State->GetLook().Revision : 0;
	const FString FingerprintText = BodyComponent->ReadFingerprint();
	const FString Fingerprint = VandrelBody::FingerprintOf(FingerprintText);
	LastLookLine =
	    VandrelLook::AppliedLine(TEXT("character"), CharacterId, bLocal ? TEXT("local") : TEXT("remote"),
	                             Revision, BodyComponent->GetCurrentPlan().PlanHash, Fingerprint);
	UE_LOG(LogVandrel, Log, TEXT("%s"), *LastLookLine);
	// The many-line fingerprint is joined into a single log line, and that work is done only when
	// Verbose is on.
	if (UE_LOG_ACTIVE(LogVandrel, Verbose))
	{
		TArray<FString> Lines;
		FingerprintText.ParseIntoArrayLines(Lines);
		UE_LOG(LogVandrel, Verbose, TEXT("look fingerprint %s: %s"),
		       Fingerprint.IsEmpty() ? TEXT("-") : *Fingerprint, *FString::Join(Lines, TEXT(" | ")));
	}
}

void AVandrelCharacter::LogWornBody()
{
	const USkeletalMeshComponent* Mesh = GetMesh();
	const USkeletalMesh* Skeletal = Mesh != nullptr ? Mesh->GetSkeletalMeshAsset() : nullptr;
	const UStaticMesh* Placeholder = VisibleBody != nullptr ? VisibleBody->GetStaticMesh() : nullptr;
	// Either mesh alone counts as a body. The skeletal one wins in the line below when both are
	// set.
	if (Skeletal == nullptr && Placeholder == nullptr)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: NO BODY -- neither a skeletal mesh nor the placeholder is set. This pawn collides, "
		            "replicates and moves, and nobody can see it. Look at ConfigureBody, not at the network"),
		       *GetName());
		return;
	}
	const FVector Location = Mesh != nullptr ? Mesh->GetRelativeLocation() : FVector::ZeroVector;
	const FRotator Rotation = Mesh != nullptr ? Mesh->GetRelativeRotation() : FRotator::ZeroRotator;
	// The height is negated so that the drop reads as a positive number: the usual offset of -96
	// is logged as 96.0.
	UE_LOG(LogVandrel, Log, TEXT("%s: wearing %s (%s), mesh drop=%.1f lateral=%.1f,%.1f yaw=%.1f pitch=%.1f"),
	       *GetName(), Skeletal != nullptr ? TEXT("a skeletal body") : TEXT("the PLACEHOLDER CUBE"),
	       Skeletal != nullptr ? *Skeletal->GetName() : *ObjectNameOrNone(Placeholder), -Location.Z,
	       Location.X, Location.Y, Rotation.Yaw, Rotation.Pitch);
}

void AVandrelCharacter::LogPosition()
{
	const USceneComponent* Root = GetRootComponent();
	// A pawn without a root is logged at the origin rather than skipped.
	const FVector Location = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
	// Four a second for the whole session: a trace to turn on (-LogCmds="LogVandrel Verbose"), never
	// the default log's story.
	UE_LOG(LogVandrel, Verbose, TEXT("pawn %s at %s"), *GetName(), *Location.ToString());
}

void AVandrelCharacter::UpdateLocomotion()
{
	USkeletalMeshComponent* Mesh = GetMesh();
	USkeletalMesh* Skeletal = Mesh != nullptr ? Mesh->GetSkeletalMeshAsset() : nullptr;
	// The cube has no skeleton to animate, so a pawn wearing it has nothing to do here.
	if (Skeletal == nullptr)
	{
		return;
	}
	// What did not load is remembered for the body and the clip (a null clip:
	// for every pace, when none of the body's clips loads), so that it is asked
	// again only once either changes; a refused clip (below) is asked every
	// time. A zone's every character asks every frame, and a zone may carry no
	// clips at all: then nothing more is read, and the tick, which has nothing
	// else to do, is idle until the body changes (the mesh wakes it) or a look
	// plays something on it (LogLookApplied).
	if (PlayingLocomotion == nullptr && LocomotionFound.Sequence == nullptr &&
	    LocomotionFound.Clip == nullptr && Skeletal == LocomotionFound.Mesh)
	{
		Vandrel::World::SetTickIdle(PrimaryActorTick, true);
		return;
	}
	const FVector Velocity = GetVelocity();
	// Height is left out, so a pawn falling straight down counts as standing still and gets the
	// idle clip.
	const float Speed = static_cast<float>(FVector(Velocity.X, Velocity.Y, 0.0).Size());
	// The result is one of the table's own pointers, which is why comparing it by pointer with the
	// remembered clip below is enough.
	const TCHAR* Clip = ChooseLocomotionClip(Speed);
	// The same body at the same pace plays what it played, or still plays
	// nothing where that clip did not load: nothing to look up.
	if (PlayingLocomotion == LocomotionFound.Sequence && Skeletal == LocomotionFound.Mesh &&
	    Clip == LocomotionFound.Clip)
	{
		return;
	}
	const FString PeopleFolder = VandrelBody::PeopleFolderOf(Skeletal);
	if (PeopleFolder.IsEmpty())
	{
		// A body outside the people folders has no clips to look for. Recorded as a null clip and
		// a null sequence, it lets the next tick go idle if nothing is playing.
		LocomotionFound = {Skeletal, nullptr, nullptr};
		return;
	}
	UAnimSequence* Sequence = LoadLocomotionClip(PeopleFolder, Clip);
	if (Sequence == nullptr)
	{
		// Two kinds of miss. If another pace's clip loads, only this clip is remembered and a
		// change of pace looks again: a body with an idle but no jog still idles after running. If
		// none loads, the null clip stands for every pace and the tick can rest.
		LocomotionFound = {Skeletal, AnyLocomotionClipLoads(PeopleFolder) ? Clip : nullptr, nullptr};
	}
	else
	{
		const USkeleton* MeshSkeleton = Skeletal->GetSkeleton();
		// The skeletons must be the same object. LocomotionFound is left alone on a mismatch, so
		// the refusal is not remembered as an answer.
		if (Sequence->GetSkeleton() == MeshSkeleton)
		{
			// Playing the same clip again would restart it from its first frame, so only a change
			// starts one. The second argument makes it loop.
			if (Sequence != PlayingLocomotion)
			{
				PlayingLocomotion = Sequence;
				Mesh->PlayAnimation(Sequence, true);
			}
			// Remembers the answer even when the clip was already playing, so the next frame at
			// this pace returns before any lookup.
			LocomotionFound = {Skeletal, Clip, Sequence};
			return;
		}
		// Loud once per clip, then quiet: a refusal that repeats every frame
		// would wash every other line out of the recent log.
		const bool bFirstRefusal = !RefusedClips.Contains(Sequence);
		if (bFirstRefusal)
		{
			RefusedClips.Add(Sequence);
		}
		const FString Line =
		    FString::Printf(TEXT("%s: %s belongs to skeleton %s and this body is on %s -- refusing to play "
		                         "it; a clip retargeted "
		                         "for another people does not error, it lays the character on its face"),
		                    *GetName(), *Sequence->GetPathName(), *ObjectNameOrNone(Sequence->GetSkeleton()),
		                    *ObjectNameOrNone(MeshSkeleton));
		if (bFirstRefusal)
		{
			UE_LOG(LogVandrel, Error, TEXT("%s"), *Line);
		}
		else
		{
			UE_LOG(LogVandrel, Verbose, TEXT("%s"), *Line);
		}
	}
	// Reached when the clip is missing or refused. Forgetting the old clip keeps this warning to
	// the moment playback is lost, not every frame after it, and lets a later pace start its clip
	// afresh.
	if (PlayingLocomotion != nullptr)
	{
		PlayingLocomotion = nullptr;
		UE_LOG(
		    LogVandrel, Warning,
		    TEXT("%s: no locomotion animation would load; this build carries none, so the body will hold its "
		         "reference pose. game/Scripts/retarget_people_anims.py is what produces them"),
		    *GetName());
	}
}

bool AVandrelCharacter::CanJumpInternal_Implementation() const
{
	// A pawn whose maximum is still 0 has no stats yet and is not treated as dead: 0 of 0 may
	// jump, 0 of 100 may not.
	if (MaxHealth > 0.f && Health <= 0.f)
	{
		return false;
	}
	return Super::CanJumpInternal_Implementation();
}
