/*
 * Stands a character's body in the menu world and keeps a camera, and on request a second face
 * capture, aimed at it. SpawnInWorld places the stage on a tagged mark, LookThrough makes it the
 * player's view, and StandLook passes a look to the dresser. When the dresser reports a look
 * applied, HandleLookApplied frames the body if its mesh has changed. Yaw and the measures of the
 * current mesh are shared by the main framing and the face capture, so a change to either places
 * the capture again. ReleaseViewTarget hands the view back, at the latest in EndPlay.
 */
#include "VandrelCreatorStage.h"

#include "Camera/CameraComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "UObject/ClassBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelCharacterSummary.h"
#include "VandrelUILog.h"
#include "VandrelUINames.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(AVandrelCreatorStage, VandrelUI)
{
	// The framing numbers come from the Game config, so they can be tuned without a rebuild.
	// FrameBody and StartFaceView refuse to work with a zero where they need a positive number.
	// The object pointers are transient: they are runtime state and are not saved.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("VerticalFieldOfViewDegrees"), &AVandrelCreatorStage::VerticalFieldOfViewDegrees)
	    .Config(TEXT("HeadTopScreenFraction"), &AVandrelCreatorStage::HeadTopScreenFraction)
	    .Config(TEXT("FeetScreenFraction"), &AVandrelCreatorStage::FeetScreenFraction)
	    .Config(TEXT("AxisScreenFraction"), &AVandrelCreatorStage::AxisScreenFraction)
	    .Config(TEXT("CloseHeadTopScreenFraction"), &AVandrelCreatorStage::CloseHeadTopScreenFraction)
	    .Config(TEXT("CloseFeetScreenFraction"), &AVandrelCreatorStage::CloseFeetScreenFraction)
	    .Config(TEXT("CloseAxisScreenFraction"), &AVandrelCreatorStage::CloseAxisScreenFraction)
	    .Config(TEXT("FaceViewYawDegrees"), &AVandrelCreatorStage::FaceViewYawDegrees)
	    .Config(TEXT("FaceViewFieldOfViewDegrees"), &AVandrelCreatorStage::FaceViewFieldOfViewDegrees)
	    .Config(TEXT("FaceViewSpanFraction"), &AVandrelCreatorStage::FaceViewSpanFraction)
	    .Config(TEXT("FaceViewCentreFraction"), &AVandrelCreatorStage::FaceViewCentreFraction)
	    .Property(TEXT("Root"), &AVandrelCreatorStage::Root, CPF_Transient)
	    .Property(TEXT("Body"), &AVandrelCreatorStage::Body, CPF_Transient)
	    .Property(TEXT("Camera"), &AVandrelCreatorStage::Camera, CPF_Transient)
	    .Property(TEXT("Dresser"), &AVandrelCreatorStage::Dresser, CPF_Transient)
	    .Property(TEXT("FaceView"), &AVandrelCreatorStage::FaceView, CPF_Transient)
	    .Property(TEXT("FaceViewTarget"), &AVandrelCreatorStage::FaceViewTarget, CPF_Transient);
}

namespace
{
// Half a degree in radians, pi / 360. Multiplying a full view angle in degrees by it gives the
// half angle that a tangent needs; doubled, it is the plain degree-to-radian factor.
constexpr float HalfDegree = 0.008726646f;
const FName HeadEnd(TEXT("head_end"));

FString Where(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}
} // namespace

AVandrelCreatorStage::AVandrelCreatorStage()
{
	// Nothing here runs per frame; the stage changes only when one of its methods is called or the
	// dresser reports back.
	PrimaryActorTick.bCanEverTick = false;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	SetRootComponent(Root);
	Body = CreateDefaultSubobject<USkeletalMeshComponent>(TEXT("Body"));
	Body->SetupAttachment(Root);
	// The camera stands on the stage's +X side, so the quarter turn makes a mesh modelled facing
	// +Y look at it when Yaw is zero. AddYaw repeats this offset and must stay in step with it.
	Body->SetRelativeRotation(FRotator(0.0f, Yaw - 90.0f, 0.0f));
	Camera = CreateDefaultSubobject<UCameraComponent>(TEXT("Camera"));
	Camera->SetupAttachment(Root);
	Camera->SetRelativeRotation(FRotator(0.0f, 180.0f, 0.0f));
	Dresser = CreateDefaultSubobject<UVandrelBodyComponent>(TEXT("Dresser"));
}

AVandrelCreatorStage::~AVandrelCreatorStage() = default;

// Returns null without a world or when the spawn fails, and logs the reason under the caller's
// name. A map without a mark is not a failure: the stage then stands at the origin. OutMarkCount
// lets the caller notice a map with no mark or with several.
AVandrelCreatorStage* AVandrelCreatorStage::SpawnInWorld(UWorld* World, const FString& CallerName,
                                                         int32& OutMarkCount)
{
	OutMarkCount = 0;
	if (World == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("%s: no world to stand a stage in; the body is not shown"),
		       *CallerName);
		return nullptr;
	}
	const AActor* Mark = nullptr;
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		if (It->ActorHasTag(VandrelUINames::CreatorMark))
		{
			// The first mark found is kept, but the loop runs on so that the count covers them
			// all.
			Mark = Mark != nullptr ? Mark : *It;
			++OutMarkCount;
		}
	}
	FTransform Place;
	if (Mark == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: /Game/Maps/MainMenu carries no actor tagged %s, so the stage stands at the origin "
		            "with no set around it; run game/Scripts/make-menu-map"),
		       *CallerName, *VandrelUINames::CreatorMark.ToString());
	}
	else if (const USceneComponent* MarkRoot = Mark->GetRootComponent())
	{
		// Scale is left out on purpose of placement: a scaled mark would otherwise stretch the
		// body and the camera distance with it.
		Place = FTransform(MarkRoot->GetComponentRotation(), MarkRoot->GetComponentLocation());
	}
	FActorSpawnParameters Parameters;
	// The mark may stand among set pieces, and an overlap must neither block the spawn nor push
	// the stage off its place.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCreatorStage* Stage =
	    World->SpawnActor<AVandrelCreatorStage>(AVandrelCreatorStage::StaticClass(), Place, Parameters);
	if (Stage == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("%s: SpawnActor<AVandrelCreatorStage> returned null; the body is not shown"),
		       *CallerName);
		return nullptr;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: creator stage up at %s (%d mark(s) in the map)"), *CallerName,
	       *Where(Stage->GetActorLocation()), OutMarkCount);
	return Stage;
}

// Remembers what the controller was looking at, then takes over the view. The memory has to be
// taken before SetViewTarget, after which the controller would name this stage.
void AVandrelCreatorStage::LookThrough(APlayerController* Controller)
{
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("creator stage: no player controller to look through the stage with"));
		return;
	}
	AActor* Current = Controller->GetViewTarget();
	// A repeated call must not store the stage as its own previous view, or ReleaseViewTarget
	// would hand the view back to the stage itself.
	if (Current != this)
	{
		// Another stage's memory is the view from before any stage.
		if (const AVandrelCreatorStage* Other = Cast<AVandrelCreatorStage>(Current))
		{
			PreviousViewTarget = Other->PreviousViewTarget;
		}
		else
		{
			PreviousViewTarget = Current;
		}
	}
	ViewController = Controller;
	Controller->SetViewTarget(this);
}

// Can be called more than once: the first call clears both memories, so later ones find no
// controller and do nothing.
void AVandrelCreatorStage::ReleaseViewTarget()
{
	if (APlayerController* Controller = ViewController.Get())
	{
		// If something else has taken the view since, it keeps it.
		if (Controller->GetViewTarget() == this)
		{
			AActor* Previous = PreviousViewTarget.Get();
			// When the earlier target is gone, the controller becomes its own view target, so the
			// player is not left looking through this stage.
			Controller->SetViewTarget(Previous != nullptr ? Previous : Controller);
		}
	}
	PreviousViewTarget.Reset();
	ViewController.Reset();
}

// Gives the look to the dresser and reports where the body came from. Framing is not done here but
// in HandleLookApplied, once the dresser announces the look. OutLookup is filled on each path,
// waiting included.
EVandrelBodySource AVandrelCreatorStage::StandLook(const FVandrelLook& Look, FName PeopleId,
                                                   EVandrelBodyLookup& OutLookup)
{
	Dresser->SetLeader(Body);
	// AddUObject adds a further entry at each call, so the flag keeps it to a single binding.
	// Binding before DressFromLook lets a look applied during that very call be heard.
	if (!bListensToDresser)
	{
		Dresser->OnLookApplied.AddUObject(this, &AVandrelCreatorStage::HandleLookApplied);
		bListensToDresser = true;
	}
	const EVandrelBodySource Source = Dresser->DressFromLook(Look, PeopleId);
	OutLookup = Dresser->GetLastLookup();
	if (Source == EVandrelBodySource::Waiting)
	{
		if (GetBodyMesh() != nullptr)
		{
			Dresser->ClearLook();
		}
		// Forgetting the people makes the next successful stand write its log line again, even for
		// the same people.
		LastPeople = NAME_None;
		bShowsFallback = false;
		return Source;
	}
	// Logs once per change of people; moving a slider stands the same people again and would
	// otherwise fill the log.
	if (PeopleId != LastPeople)
	{
		LastPeople = PeopleId;
		const USkeletalMesh* Mesh = GetBodyMesh();
		UE_LOG(LogVandrelUI, Log,
		       TEXT("creator stage: people '%s' stands as %s (%s), look plan %s, yaw %.1f"),
		       *PeopleId.ToString(), Mesh != nullptr ? *Mesh->GetName() : TEXT("None"),
		       *VandrelBody::BodySourceWords(Source), *Dresser->GetCurrentPlan().PlanHash.Left(16), Yaw);
	}
	bShowsFallback = Source == EVandrelBodySource::PawnFallback;
	return Source;
}

EVandrelBodySource AVandrelCreatorStage::StandCharacter(const FVandrelCharacterSummary& Row,
                                                        EVandrelBodyLookup& OutLookup)
{
	return StandLook(Row.Look, FName(*Row.PeopleId), OutLookup);
}

// Leaves the stage in the same state as the waiting branch of StandLook: no people remembered and
// no fallback flagged.
void AVandrelCreatorStage::StandNobody()
{
	if (GetBodyMesh() != nullptr)
	{
		Dresser->ClearLook();
	}
	LastPeople = NAME_None;
	bShowsFallback = false;
}

// Frames only when the mesh is a different one, so changing a look on the same mesh does not
// disturb the camera.
void AVandrelCreatorStage::HandleLookApplied(UVandrelBodyComponent* Dressed)
{
	USkeletalMesh* Mesh = GetBodyMesh();
	if (Mesh == nullptr)
	{
		// With the memory cleared, the same mesh is framed afresh when it comes back after an
		// empty stage.
		LastFramedMesh.Reset();
		return;
	}
	if (Mesh != LastFramedMesh.Get())
	{
		LastFramedMesh = Mesh;
		FrameBody();
	}
}

// Shows the set pieces tagged for one side and hides those of the other. Returns the number shown,
// so zero means that no actor carries the chosen side's tag or that there is no world.
int32 AVandrelCreatorStage::ShowSide(bool bTearers)
{
	int32 Shown = 0;
	UWorld* World = GetWorld();
	const TPair<FName, bool> Sides[] = {{VandrelUINames::CreatorWeavers, !bTearers},
	                                    {VandrelUINames::CreatorTearers, bTearers}};
	for (const TPair<FName, bool>& Side : Sides)
	{
		if (World == nullptr)
		{
			break;
		}
		for (TActorIterator<AActor> It(World); It; ++It)
		{
			AActor* Piece = *It;
			if (!Piece->ActorHasTag(Side.Key))
			{
				continue;
			}
			Piece->SetActorHiddenInGame(!Side.Value);
			TArray<USceneComponent*> Components;
			Piece->GetComponents(Components);
			for (USceneComponent* Component : Components)
			{
				// Component visibility is a separate switch from the actor's hidden flag, so both
				// are set each way. The second argument carries the change on to attached
				// children.
				Component->SetVisibility(Side.Value, true);
			}
			Shown += Side.Value ? 1 : 0;
		}
	}
	UE_LOG(LogVandrelUI, Log, TEXT("creator stage: the %s side of the set, %d actor(s) shown"),
	       bTearers ? TEXT("Tearers'") : TEXT("Weavers'"), Shown);
	return Shown;
}

// Turns the body in front of a still camera, so no new framing is needed. The face capture does
// have to move, because it circles with the body.
void AVandrelCreatorStage::AddYaw(float Degrees)
{
	Yaw = VandrelCreatorStage::NormaliseYaw(Degrees, Yaw);
	Body->SetRelativeRotation(FRotator(0.0f, Yaw - 90.0f, 0.0f));
	PlaceFaceCapture();
}

// Only a real change frames again, so a page may set its mode repeatedly without cost.
void AVandrelCreatorStage::SetCloseUp(bool bInCloseUp)
{
	if (bInCloseUp != bCloseUp)
	{
		bCloseUp = bInCloseUp;
		FrameBody();
	}
}

// Gives the height and the level of the soles relative to the body's origin, both after vertical
// scale. Bounds centred at 88 with a half height of 92 give 184 and -4; at half scale, 92 and -2.
// The outputs are untouched when it returns false.
bool AVandrelCreatorStage::BodyMeasures(float& OutHeight, float& OutSoles) const
{
	const USkeletalMesh* Mesh = GetBodyMesh();
	if (Mesh == nullptr)
	{
		return false;
	}
	// These are the bounds of the mesh asset, not of the current pose, so an animation does not
	// change the framing.
	const FBoxSphereBounds Bounds = Mesh->GetBounds();
	const float ScaleZ = static_cast<float>(Body->GetRelativeScale3D().Z);
	const float HalfHeight = static_cast<float>(Bounds.BoxExtent.Z);
	OutHeight = 2.0f * HalfHeight * ScaleZ;
	OutSoles = (static_cast<float>(Bounds.Origin.Z) - HalfHeight) * ScaleZ;
	return true;
}

// Solves the camera place from the body's height and the wanted screen fractions. Returns true
// only when the camera was moved; on each failure it stays where it was.
bool AVandrelCreatorStage::FrameBody()
{
	float Height = 0.0f;
	float Soles = 0.0f;
	if (!BodyMeasures(Height, Soles))
	{
		return false;
	}
	float Head = HeadTopScreenFraction;
	float Feet = FeetScreenFraction;
	float Axis = AxisScreenFraction;
	bool bUsedCloseUp = false;
	if (bCloseUp)
	{
		// The close-up is taken as a set: if one of its three numbers is not positive, the
		// full-body numbers stand for all three.
		if (CloseHeadTopScreenFraction > 0.0f && CloseFeetScreenFraction > 0.0f &&
		    CloseAxisScreenFraction > 0.0f)
		{
			Head = CloseHeadTopScreenFraction;
			Feet = CloseFeetScreenFraction;
			Axis = CloseAxisScreenFraction;
			bUsedCloseUp = true;
		}
		else
		{
			UE_LOG(
			    LogVandrelUI, Warning,
			    TEXT("creator stage: the close-up in DefaultGame.ini [/Script/VandrelUI.VandrelCreatorStage] "
			         "reads zero, so the appearance page frames the full body"));
		}
	}
	// The negated comparisons refuse NaN as well as zero. The full-body numbers are tested even
	// during a close-up, so a close-up does not work without them.
	if (!(VerticalFieldOfViewDegrees > 0.0f) || !(FeetScreenFraction > 0.0f) || !(AxisScreenFraction > 0.0f))
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT(
		        "creator stage: the framing in DefaultGame.ini [/Script/VandrelUI.VandrelCreatorStage] reads "
		        "zero (fov %.2f, head %.4f, feet %.4f, axis %.4f), so the camera is not moved"),
		    VerticalFieldOfViewDegrees, HeadTopScreenFraction, FeetScreenFraction, AxisScreenFraction);
		return false;
	}
	// 16:9 stands in until a viewport reports a real size, which also avoids a division by zero.
	float Aspect = 1.7777778f;
	if (const UWorld* World = GetWorld())
	{
		if (UGameViewportClient* Viewport = World->GetGameViewport())
		{
			FVector2D Size = FVector2D::ZeroVector;
			Viewport->GetViewportSize(Size);
			if (Size.X > 0.0 && Size.Y > 0.0)
			{
				Aspect = static_cast<float>(Size.X / Size.Y);
			}
		}
	}
	const FVandrelFramingSolution Solution =
	    VandrelCreatorStage::SolveFraming(Height, VerticalFieldOfViewDegrees, Aspect, Head, Feet, Axis);
	if (!Solution.bSolved)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("creator stage: the framing would not solve for a body %.1f uu tall; the camera is not "
		            "moved"),
		       Height);
		return false;
	}
	// The solution counts height from the soles, while the camera is placed from the stage root.
	// Soles at -4 and a camera 100 over them give a Z of 96.
	Camera->SetRelativeLocation(FVector(Solution.Distance, Solution.Across, Solution.OverSoles + Soles));
	Camera->SetRelativeRotation(FRotator(0.0f, 180.0f, 0.0f));
	// The config holds a vertical angle, but the camera component expects a horizontal one, so the
	// solved angle is used here.
	Camera->SetFieldOfView(Solution.HorizontalFieldOfViewDegrees);
	++Framings;
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("creator stage: framed a body %.1f uu tall at %.1f uu, camera %.1f uu over the soles and %.1f "
	         "across, %.2f deg wide (%.2f tall) on %.4f%s"),
	    Height, Solution.Distance, Solution.OverSoles, Solution.Across, Solution.HorizontalFieldOfViewDegrees,
	    VerticalFieldOfViewDegrees, Aspect, bUsedCloseUp ? TEXT(", close-up") : TEXT(""));
	// The capture's distance and height derive from the body's height, so a new mesh must place it
	// again too.
	PlaceFaceCapture();
	return true;
}

// Makes or reuses the render target and the capture, then starts capturing. Returns null when a
// face view setting or a size is not positive. The target is rebuilt only when the size changes,
// and a caller that held the old one must then take the returned one.
UTextureRenderTarget2D* AVandrelCreatorStage::StartFaceView(int32 Width, int32 Height)
{
	if (!(FaceViewFieldOfViewDegrees > 0.0f) || !(FaceViewSpanFraction > 0.0f) ||
	    !(FaceViewCentreFraction > 0.0f) || Width < 1 || Height < 1)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("creator stage: the face view in DefaultGame.ini [/Script/VandrelUI.VandrelCreatorStage] "
		            "reads "
		            "zero, so ref 4's second view draws nothing"));
		return nullptr;
	}
	if (FaceViewTarget == nullptr || FaceViewTarget->SizeX != Width || FaceViewTarget->SizeY != Height)
	{
		// The stage is the only holder of its target, so the old one goes
		// before the new one takes its name.
		if (FaceViewTarget != nullptr)
		{
			if (FaceView != nullptr)
			{
				// The capture must let go of the target before it is destroyed, or it would still
				// point at it.
				FaceView->TextureTarget = nullptr;
			}
			FaceViewTarget->ConditionalBeginDestroy();
		}
		FaceViewTarget = NewObject<UTextureRenderTarget2D>(this, FName(TEXT("CreatorFaceViewTarget")));
		FaceViewTarget->ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
		FaceViewTarget->InitAutoFormat(static_cast<uint32>(Width), static_cast<uint32>(Height));
		FaceViewTarget->UpdateResourceImmediate(true);
	}
	if (FaceView == nullptr)
	{
		FaceView = NewObject<USceneCaptureComponent2D>(this, FName(TEXT("FaceView")));
		FaceView->SetupAttachment(Root);
		FaceView->CaptureSource = SCS_FinalColorLDR;
		FaceView->bCaptureEveryFrame = true;
		FaceView->bCaptureOnMovement = false;
		FaceView->RegisterComponent();
	}
	FaceView->TextureTarget = FaceViewTarget;
	FaceView->FOVAngle = FaceViewFieldOfViewDegrees;
	FaceView->Activate();
	// StopFaceView clears this flag, so a capture that is being reused needs it set again.
	FaceView->bCaptureEveryFrame = true;
	// While no capture existed, earlier placements returned early; a new one still sits at the
	// root until this call.
	PlaceFaceCapture();
	UE_LOG(LogVandrelUI, Log, TEXT("creator stage: face view started at %dx%d, %.1f deg, yaw %.1f"), Width,
	       Height, FaceViewFieldOfViewDegrees, FaceViewYawDegrees);
	return FaceViewTarget;
}

// Ends the per-frame capture but keeps the component and its target, so a restart at the same size
// reuses both.
void AVandrelCreatorStage::StopFaceView()
{
	if (FaceView != nullptr)
	{
		FaceView->bCaptureEveryFrame = false;
		FaceView->Deactivate();
	}
}

// Puts the capture on a circle around the body's axis, looking inwards. It does nothing until a
// capture exists and a body stands, so callers need not check.
void AVandrelCreatorStage::PlaceFaceCapture()
{
	float Height = 0.0f;
	float Soles = 0.0f;
	if (FaceView == nullptr || !(FaceViewFieldOfViewDegrees > 0.0f) || !(FaceViewSpanFraction > 0.0f) ||
	    !BodyMeasures(Height, Soles))
	{
		return;
	}
	// The body's own yaw is included, so the capture keeps the same angle to the face however far
	// the body is turned.
	const float Degrees = Yaw + FaceViewYawDegrees;
	const float Angle = Degrees * 2.0f * HalfDegree;
	// The distance at which the wanted share of the height fills the view angle. For a height of
	// 180, a span of 0.2 and 30 degrees: 18 / tan(15) is about 67 units.
	const float Distance =
	    Height * FaceViewSpanFraction * 0.5f / std::tan(FaceViewFieldOfViewDegrees * HalfDegree);
	FaceView->SetRelativeLocation(FVector(std::cos(Angle) * Distance, std::sin(Angle) * Distance,
	                                      Soles + Height * FaceViewCentreFraction));
	// The half turn points the capture back at the axis from its place on the circle.
	FaceView->SetRelativeRotation(FRotator(0.0f, Degrees + 180.0f, 0.0f));
}

// Projects crown, soles and middle to screen positions. The projections stop at the first failure,
// so the outputs count only when it returns true.
bool AVandrelCreatorStage::MeasureBodyOnScreen(APlayerController* Controller, FVector2D& OutCrown,
                                               FVector2D& OutSoles, FVector2D& OutAxis) const
{
	const USkeletalMesh* Mesh = GetBodyMesh();
	if (Controller == nullptr || Mesh == nullptr)
	{
		return false;
	}
	const FVector Location = Body->GetComponentLocation();
	const FBoxSphereBounds Bounds = Mesh->GetBounds();
	const double Centre = Bounds.Origin.Z;
	const double HalfHeight = Bounds.BoxExtent.Z;
	// The head_end bone follows the pose and marks the real top of the head; the top of the bounds
	// serves for skeletons without it.
	const FVector Crown = Body->DoesSocketExist(HeadEnd) ? Body->GetBoneLocation(HeadEnd)
	                                                     : Location + FVector(0.0, 0.0, Centre + HalfHeight);
	const FVector Soles = Location + FVector(0.0, 0.0, Centre - HalfHeight);
	const FVector Axis = Location + FVector(0.0, 0.0, Centre);
	return Controller->ProjectWorldLocationToScreen(Crown, OutCrown) &&
	       Controller->ProjectWorldLocationToScreen(Soles, OutSoles) &&
	       Controller->ProjectWorldLocationToScreen(Axis, OutAxis);
}

// Null covers both a missing component and a component without a mesh; the other methods take it
// as "nobody stands here".
USkeletalMesh* AVandrelCreatorStage::GetBodyMesh() const
{
	return Body != nullptr ? Body->GetSkeletalMeshAsset() : nullptr;
}

void AVandrelCreatorStage::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Done before the base class ends play, so the controller is not left viewing through an actor
	// that is going away.
	ReleaseViewTarget();
	Super::EndPlay(EndPlayReason);
}
